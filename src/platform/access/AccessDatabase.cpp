#include "platform/access/AccessDatabase.h"

#include "platform/access/AccessError.h"
#include "platform/access/MdbFile.h"

#include <QFileInfo>

namespace platform {

namespace {

AccessDataType dataType(mdb::ColumnType t) {
    switch (t) {
    case mdb::ColumnType::Boolean:
        return AccessDataType::Boolean;
    case mdb::ColumnType::Byte:
        return AccessDataType::Byte;
    case mdb::ColumnType::SmallInt:
        return AccessDataType::SmallInt;
    case mdb::ColumnType::Integer:
        return AccessDataType::Integer;
    case mdb::ColumnType::Currency:
        return AccessDataType::Currency;
    case mdb::ColumnType::Single:
        return AccessDataType::Single;
    case mdb::ColumnType::Double:
        return AccessDataType::Double;
    case mdb::ColumnType::DateTime:
        return AccessDataType::DateTime;
    case mdb::ColumnType::Text:
        return AccessDataType::Text;
    case mdb::ColumnType::Memo:
        return AccessDataType::Memo;
    case mdb::ColumnType::Numeric:
        return AccessDataType::Numeric;
    case mdb::ColumnType::Guid:
        return AccessDataType::Guid;
    case mdb::ColumnType::Binary:
    case mdb::ColumnType::Ole:
        return AccessDataType::Binary;
    case mdb::ColumnType::Other:
        break;
    }
    return AccessDataType::Other;
}

} // namespace

AccessDatabase::AccessDatabase(const QString& path) {
    const QFileInfo info(path);
    // libmdb searches $MDBPATH for a name it cannot open as given: hand it only an absolute path
    // that names an existing regular file.
    if (path.isEmpty() || !info.exists() || !info.isFile())
        throw AccessError(QStringLiteral("Could not find file '%1'.").arg(path));
    path_ = info.absoluteFilePath();
    modified_ = info.lastModified();
    size_ = info.size();
    try {
        file_ = std::make_unique<mdb::MdbFile>(path_.toStdString());
        for (const std::string& name : file_->tableNames())
            tableNames_ << QString::fromStdString(name);
    } catch (const mdb::MdbError& e) {
        throw AccessError(QString::fromStdString(e.what()));
    }
}

AccessDatabase::~AccessDatabase() = default;

QString AccessDatabase::formatName() const {
    return QString::fromStdString(file_->formatName());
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
    AccessTable t;
    t.name = tableNames_[index];
    try {
        for (const mdb::ColumnInfo& c : file_->columns(static_cast<std::size_t>(index)))
            t.columns.append({QString::fromStdString(c.name), dataType(c.type), c.size});
    } catch (const mdb::MdbError& e) {
        throw AccessError(QString::fromStdString(e.what()));
    }
    return tables_.emplace(index, std::move(t)).first->second;
}

const AccessTable& AccessDatabase::tableColumns(const QString& table) {
    return entry(tableIndex(table));
}

const AccessTable& AccessDatabase::table(const QString& name) {
    AccessTable& t = entry(tableIndex(name));
    if (t.rowsLoaded)
        return t;
    std::vector<AccessDataType> types;
    for (const AccessColumn& c : t.columns)
        types.push_back(c.type);
    try {
        file_->scan(static_cast<std::size_t>(tableIndex(name)), [&](std::vector<mdb::RawValue>& raw) {
            std::vector<AccessValue> row;
            row.reserve(raw.size());
            for (std::size_t i = 0; i < raw.size(); ++i) {
                const mdb::RawValue& v = raw[i];
                const AccessDataType type = i < types.size() ? types[i] : AccessDataType::Other;
                if (v.kind == mdb::RawValue::Kind::Null)
                    row.push_back(AccessValue::null());
                else if (v.kind == mdb::RawValue::Kind::Text)
                    row.push_back(AccessValue::text(QString::fromStdString(v.text)));
                else if (type == AccessDataType::Boolean)
                    row.push_back(AccessValue::boolean(v.number != 0));
                else if (type == AccessDataType::DateTime)
                    row.push_back(AccessValue::dateTime(v.number));
                else
                    row.push_back(AccessValue::number(v.number));
            }
            row.resize(types.size());
            t.rows.push_back(std::move(row));
        });
    } catch (const mdb::MdbError& e) {
        t.rows.clear();
        throw AccessError(QString::fromStdString(e.what()));
    }
    t.rowsLoaded = true;
    return t;
}

} // namespace platform
