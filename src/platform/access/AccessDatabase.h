#pragma once

#include "platform/access/AccessTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace platform {

class MdbReaderProcess;

// An Access data base (.mdb of Jet 3/4, .accdb) opened read-only, read by the helper process of
// MdbReaderProcess. Its catalog is read once; tables are read on first use and kept, so that several
// queries on one table scan it once.
class AccessDatabase {
public:
    // Throws AccessError when the file does not exist or is not an Access data base.
    explicit AccessDatabase(const QString& path);
    ~AccessDatabase();
    AccessDatabase(const AccessDatabase&) = delete;
    AccessDatabase& operator=(const AccessDatabase&) = delete;

    QString path() const { return path_; }
    QString formatName() const;
    // True while the file on disk is the one that was opened (same size and modification time).
    bool isCurrent() const;

    // User tables, in catalog order.
    QStringList tableNames() const { return tableNames_; }
    // Columns of a table (name matched without regard to case); reads no rows.
    const AccessTable& tableColumns(const QString& table);
    // The table with all its rows.
    const AccessTable& table(const QString& table);

private:
    int tableIndex(const QString& table) const;
    AccessTable& entry(int index);

    QString path_;
    QDateTime modified_;
    qint64 size_ = 0;
    std::unique_ptr<MdbReaderProcess> reader_;
    QString format_;
    QStringList tableNames_;
    std::map<int, AccessTable> tables_;
};

} // namespace platform
