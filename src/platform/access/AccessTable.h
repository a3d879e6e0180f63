#pragma once

#include "platform/access/AccessValue.h"

#include <QList>
#include <QString>

#include <vector>

namespace platform {

struct AccessColumn {
    QString name;
    AccessDataType type = AccessDataType::Other;
    int size = 0; // bytes as stored

    bool isDateTime() const { return type == AccessDataType::DateTime; }
};

// A snapshot of one table: its columns and, once loaded, its rows in table-scan order.
struct AccessTable {
    QString name;
    QList<AccessColumn> columns;
    std::vector<std::vector<AccessValue>> rows;
    bool rowsLoaded = false;

    // Position of the column named `name` (without regard to case), or -1.
    int columnIndex(const QString& name) const;
};

} // namespace platform
