/*
 * Opens an Access file through a reader process and caches what it returns. The constructor loads
 * the list of tables; the columns of a table are fetched when first asked for, and its rows only
 * when table() is called. A table's position in tableNames_ serves both as the cache key and as
 * its number for the reader, so that list must keep the reader's order.
 */
#include "platform/access/AccessDatabase.h"

#include "platform/access/AccessError.h"
#include "platform/access/MdbReaderProcess.h"

#include <QFileInfo>

namespace platform {

AccessDatabase::AccessDatabase(const QString& path) {
    const QFileInfo info(path);
    // libmdb searches $MDBPATH for a name it cannot open as given: hand it only an absolute path
    // that names an existing regular file.
    if (path.isEmpty() || !info.exists() || !info.isFile())
        throw AccessError(QStringLiteral("Could not find file '%1'.").arg(path));
    path_ = info.absoluteFilePath();
    // Taken before the reader starts, so that isCurrent can also notice a change made while the
    // catalog was being read.
    modified_ = info.lastModified();
    size_ = info.size();
    reader_ = std::make_unique<MdbReaderProcess>(path_);
    const MdbReaderProcess::Info catalog = reader_->info();
    format_ = catalog.format;
    tableNames_ = catalog.tables;
}

AccessDatabase::~AccessDatabase() = default;

QString AccessDatabase::formatName() const {
    return format_;
}

bool AccessDatabase::isCurrent() const {
    const QFileInfo info(path_);
    return info.exists() && info.size() == size_ && info.lastModified() == modified_;
}

int AccessDatabase::tableIndex(const QString& table) const {
    for (int i = 0; i < tableNames_.size(); ++i)
        if (QString::compare(tableNames_[i], table, Qt::CaseInsensitive) == 0)
            return i;
    throw AccessError(
        QStringLiteral("The Microsoft Jet database engine cannot find the input table or "
                       "query '%1'. Make sure it exists and that its name is spelled correctly.")
            .arg(table));
}

AccessTable& AccessDatabase::entry(int index) {
    auto it = tables_.find(index);
    if (it != tables_.end())
        return it->second;
    AccessTable t = reader_->table(index, false);
    t.name = tableNames_[index];
    return tables_.emplace(index, std::move(t)).first->second;
}

const AccessTable& AccessDatabase::tableColumns(const QString& table) {
    return entry(tableIndex(table));
}

const AccessTable& AccessDatabase::table(const QString& name) {
    const int index = tableIndex(name);
    AccessTable& t = entry(index);
    if (t.rowsLoaded)
        return t;
    AccessTable full = reader_->table(index, true);
    // The columns cached earlier stay in use, so the fresh read must have as many: 5 cached and 6
    // read now is refused.
    if (full.columns.size() != t.columns.size())
        throw AccessError(QStringLiteral("The table '%1' changed while it was read.").arg(t.name));
    t.rows = std::move(full.rows);
    // Set last, so a failed read leaves the entry marked as without rows and the next call tries
    // again.
    t.rowsLoaded = true;
    return t;
}

} // namespace platform
