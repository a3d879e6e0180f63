/*
 * Holds one SELECT and its parameters, runs it over an Access table and serves the result from
 * memory. setSql rebuilds the parameter list, open parses the text, gets the table and lets
 * JetQueryEngine build the rows; from then on every read goes to result_, not to the file. A
 * record is chosen by row_, which AccessField reads through its pointer to the query, so a field
 * object follows the cursor as it moves. Changing the SQL or the data base closes the query first.
 */
#include "platform/access/AccessQuery.h"

#include "platform/access/AccessDatabase.h"
#include "platform/access/AccessError.h"
#include "platform/access/JetQueryEngine.h"
#include "platform/access/JetSqlParser.h"

#include <QRegularExpression>

namespace platform {

// Defined here so that the header needs only the name and does not pull in the engine's types.
struct AccessQuery::Result {
    jet::QueryResult data;
};

namespace {

AccessError notActive() {
    return AccessError(QStringLiteral("Operation not allowed when the query is closed."));
}

// Accessors return values by reference, so the NULL they hand out must outlive the call.
const AccessValue& nullValue() {
    static const AccessValue v;
    return v;
}

} // namespace

QString AccessField::name() const {
    return query_->fieldDefs().at(index_).name;
}

// Needs an open query: result_ is null after close.
AccessDataType AccessField::dataType() const {
    return query_->result_->data.fields.at(index_).type;
}

bool AccessField::isDateTime() const {
    return dataType() == AccessDataType::DateTime;
}

// Past the last record, or after close, the field reads as NULL instead of failing.
const AccessValue& AccessField::value() const {
    if (query_->eof())
        return nullValue();
    return query_->value(query_->row_, index_);
}

double AccessField::asFloat() const {
    const AccessValue& v = value();
    if (v.isNull())
        throw AccessError(QStringLiteral("Field '%1' is NULL and has no numeric value.").arg(name()));
    if (!v.isText())
        return v.numberValue();
    double d = 0;
    if (!parseAccessNumber(v.textValue(), d))
        throw AccessError(QStringLiteral("'%1' is not a valid floating point value").arg(v.textValue()));
    return d;
}

// Constructor and destructor are defined here because unique_ptr can delete Result only where that
// type is complete.
AccessQuery::AccessQuery() = default;
AccessQuery::~AccessQuery() = default;

// Naming the same file again keeps the open data base, and with it the tables already read.
void AccessQuery::setDatabaseFile(const QString& path) {
    close();
    if (database_ && database_->path() != path)
        database_.reset();
    file_ = path;
}

void AccessQuery::setConnectionString(const QString& connection) {
    // The value of "Data Source=" runs to the next ";" that starts another known key, so that a file
    // name may hold ";" itself; a value in double quotes is taken without them.
    static const QRegularExpression source(QStringLiteral("(?:^|;)\\s*Data Source\\s*="),
                                           QRegularExpression::CaseInsensitiveOption);
    // For "Data Source=C:\a;b.mdb;Mode=Read" the value ends at ";Mode=", which gives "C:\a;b.mdb";
    // the first ";" is kept because no known key follows it.
    static const QRegularExpression nextKey(
        QStringLiteral(";\\s*(?:Provider|Persist Security Info|User ID|Password|Mode|Extended Properties|"
                       "Jet OLEDB:[^=;]*|Data Source|Initial Catalog)\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    QString path;
    const QRegularExpressionMatch m = source.match(connection);
    if (m.hasMatch()) {
        const qsizetype start = m.capturedEnd();
        const QRegularExpressionMatch end = nextKey.match(connection, start);
        // A length of -1 makes mid take the rest of the string when no other key follows.
        path = connection.mid(start, end.hasMatch() ? end.capturedStart() - start : -1).trimmed();
        // Only a value that runs to the end of the string can still carry the closing ";".
        if (path.endsWith(QLatin1Char(';')) && !end.hasMatch())
            path.chop(1);
        if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
            path = path.mid(1, path.size() - 2);
    }
    // Without a "Data Source" key the path is empty, and the previous file is dropped all the
    // same.
    setDatabaseFile(path);
}

void AccessQuery::setDatabase(std::shared_ptr<AccessDatabase> database) {
    close();
    database_ = std::move(database);
    if (database_)
        file_ = database_->path();
}

// Replaces the whole vector, so a reference from an earlier paramByName is no longer valid
// afterwards.
void AccessQuery::setSql(const QString& sql) {
    close();
    sql_ = sql;
    std::vector<AccessParameter> params;
    for (const QString& name : jet::JetSqlParser::parameterNames(sql)) {
        AccessParameter p;
        p.name_ = name;
        // An old value is carried over under the spelling used in the new text.
        for (const AccessParameter& old : params_)
            if (old.name_.compare(name, Qt::CaseInsensitive) == 0)
                p = old, p.name_ = name;
        params.push_back(p);
    }
    params_ = std::move(params);
}

QStringList AccessQuery::parameterNames() const {
    QStringList names;
    for (const AccessParameter& p : params_)
        names << p.name_;
    return names;
}

AccessParameter& AccessQuery::paramByName(const QString& name) {
    for (AccessParameter& p : params_)
        if (p.name_.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    throw AccessError(QStringLiteral("Parameter '%1' not found.").arg(name));
}

// Replaces only this query's pointer; other queries that share the old data base keep it.
std::shared_ptr<AccessDatabase> AccessQuery::database() {
    // A file changed on disk since it was read is read again.
    if (!database_ || !database_->isCurrent())
        database_ = std::make_shared<AccessDatabase>(file_);
    return database_;
}

// Leaves an already open result and its position untouched.
QList<AccessColumn> AccessQuery::describe() {
    jet::SelectStatement statement = jet::JetSqlParser::parse(sql_);
    auto db = database();
    return jet::JetQueryEngine::resultFields(statement, db->tableColumns(statement.table));
}

void AccessQuery::open() {
    close();
    jet::SelectStatement statement = jet::JetSqlParser::parse(sql_);
    auto db = database();
    // Fields are checked before the rows are read, so that a wrong name costs no scan.
    jet::JetQueryEngine::resultFields(statement, db->tableColumns(statement.table));
    const AccessTable& table = db->table(statement.table);
    // Only assigned parameters are found; one set to NULL counts as assigned, one never set makes
    // the engine throw.
    auto lookup = [this](const QString& name, AccessValue& value) {
        for (const AccessParameter& p : params_)
            if (p.name_.compare(name, Qt::CaseInsensitive) == 0 && p.assigned_) {
                value = p.value_;
                return true;
            }
        return false;
    };
    // The result is stored only after run has succeeded, so an exception leaves the query closed.
    auto result = std::make_unique<Result>();
    result->data = jet::JetQueryEngine::run(statement, table, lookup);
    result_ = std::move(result);
    active_ = true;
    row_ = 0;
}

void AccessQuery::close() {
    result_.reset();
    active_ = false;
    row_ = 0;
}

int AccessQuery::recordCount() const {
    return active_ ? static_cast<int>(result_->data.rows.size()) : 0;
}

void AccessQuery::first() {
    if (!active_)
        throw notActive();
    row_ = 0;
}

// Stops at recordCount(), one past the last record, where eof() is true.
void AccessQuery::next() {
    if (!active_)
        throw notActive();
    if (row_ < recordCount())
        ++row_;
}

bool AccessQuery::eof() const {
    return !active_ || row_ >= recordCount();
}

void AccessQuery::setRecNo(int row) {
    if (!active_)
        throw notActive();
    // The upper bound is the eof position: with 3 records, 10 becomes 3 and -5 becomes 0.
    row_ = std::clamp(row, 0, recordCount());
}

int AccessQuery::fieldCount() const {
    return active_ ? static_cast<int>(result_->data.fields.size()) : 0;
}

QList<AccessColumn> AccessQuery::fieldDefs() const {
    return active_ ? result_->data.fields : QList<AccessColumn>();
}

AccessField AccessQuery::field(int index) const {
    if (!active_)
        throw notActive();
    if (index < 0 || index >= fieldCount())
        throw AccessError(QStringLiteral("Field index %1 out of range.").arg(index));
    return AccessField(this, index);
}

// If two result fields share a name, the first one is found.
int AccessQuery::fieldIndex(const QString& name) const {
    if (!active_)
        return -1;
    const auto& fields = result_->data.fields;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

AccessField AccessQuery::fieldByName(const QString& name) const {
    if (!active_)
        throw notActive();
    const int i = fieldIndex(name);
    if (i < 0)
        throw AccessError(QStringLiteral("Field '%1' not found.").arg(name));
    return AccessField(this, i);
}

// Any position outside the result gives NULL, also when the query is closed.
const AccessValue& AccessQuery::value(int row, int column) const {
    if (!active_ || row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return nullValue();
    return result_->data.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

} // namespace platform
