/*
 * Finds a column by name, ignoring case; the first match wins, -1 means none.
 */
#include "platform/access/AccessTable.h"

namespace platform {

int AccessTable::columnIndex(const QString& wanted) const {
    for (int i = 0; i < columns.size(); ++i)
        if (QString::compare(columns[i].name, wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace platform
