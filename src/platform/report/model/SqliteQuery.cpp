#include "platform/report/model/SqliteQuery.h"

#include "platform/report/model/DataPage.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/sqlite/SqliteConnection.h"

#include <sqlite3.h>

namespace platform {

namespace {

ReportDataSet::FieldType typeOfDeclared(const QString& declared) {
    // SQLite's affinity rules (section 3.1 of its data-type page), plus the date and boolean
    // names that tables made by other tools use.
    const QString t = declared.toUpper();
    if (t.isEmpty())
        return ReportDataSet::FieldType::Unknown;
    if (t.contains(QLatin1String("INT")))
        return ReportDataSet::FieldType::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return ReportDataSet::FieldType::Text;
    if (t.contains(QLatin1String("BLOB")))
        return ReportDataSet::FieldType::Blob;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return ReportDataSet::FieldType::DateTime;
    if (t.contains(QLatin1String("BOOL")))
        return ReportDataSet::FieldType::Boolean;
    return ReportDataSet::FieldType::Float; // REAL, FLOA, DOUB, NUMERIC, DECIMAL
}

} // namespace

SqliteQuery::SqliteQuery(QObject* parent) : ReportDataSet(parent) {}

SqliteQuery::~SqliteQuery() {
    Close();
}

void SqliteQuery::setSql(const QString& v) {
    if (v == m_sql)
        return;
    Close();
    m_statement.reset();
    invalidateColumns();
    m_sql = v;
}

void SqliteQuery::setDatabaseName(const QString& v) {
    if (v == m_database)
        return;
    Close();
    m_statement.reset();
    invalidateColumns();
    m_database = v;
}

void SqliteQuery::setDatabase(SqliteDatabase* db) {
    setDatabaseName(db ? db->name() : QString());
}

SqliteDatabase* SqliteQuery::database() const {
    Report* r = report();
    if (!r)
        return nullptr;
    if (!m_database.isEmpty())
        if (auto* db = qobject_cast<SqliteDatabase*>(r->FindObject(m_database)))
            return db;
    // The page the query stands on first, then the report's data page.
    for (ReportComponent* p = parentComponent(); p; p = p->parentComponent())
        if (qobject_cast<DataPage*>(p))
            for (ReportComponent* c : p->allObjects())
                if (auto* db = qobject_cast<SqliteDatabase*>(c))
                    return db;
    if (DataPage* page = r->dataPage())
        for (ReportComponent* c : page->allObjects())
            if (auto* db = qobject_cast<SqliteDatabase*>(c))
                return db;
    return nullptr;
}

void SqliteQuery::prepare() {
    SqliteDatabase* db = database();
    if (!db)
        throw ReportError(QStringLiteral("%1: no data-base object").arg(name()));
    if (m_sql.trimmed().isEmpty())
        throw ReportError(QStringLiteral("%1: the query has no SQL text").arg(name()));
    SqliteConnection& connection = db->connection();
    try {
        connection.setReadOnlyAuthorizer(true);
        m_statement = std::make_unique<SqliteStatement>(connection.prepare(m_sql));
    } catch (const std::exception& e) {
        m_statement.reset();
        throw ReportError(QStringLiteral("%1: %2").arg(name(), QString::fromUtf8(e.what())));
    }
    if (m_openOn != db) {
        if (m_openOn)
            disconnect(m_openOn, nullptr, this, nullptr);
        m_openOn = db;
        connect(db, &SqliteDatabase::aboutToDisconnect, this, [this] {
            Close();
            m_statement.reset();
        });
    }
}

void SqliteQuery::doOpen() {
    if (!m_statement)
        prepare();
}

void SqliteQuery::doClose() {
    if (m_statement)
        m_statement->reset();
}

void SqliteQuery::bindParameters() {
    sqlite3_stmt* h = m_statement->handle();
    const int count = m_statement->parameterCount();
    ReportDataSet* m = master();
    Report* r = report();
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(h, i);
        const QString pname = raw ? QString::fromUtf8(raw + 1) : QString();
        QVariant value;
        bool found = false;
        for (const QString& line : m_params) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && line.left(eq).trimmed().compare(pname, Qt::CaseInsensitive) == 0) {
                if (!r)
                    throw ReportError(QStringLiteral("%1: parameter %2 needs a report").arg(name(), pname));
                value = r->Calc(line.mid(eq + 1));
                found = true;
                break;
            }
        }
        if (!found && m && !pname.isEmpty() && m->HasField(pname))
            value = m->GetValue(pname);
        m_statement->bindValue(i, value);
    }
}

bool SqliteQuery::doFirst() {
    try {
        m_statement->reset();
        bindParameters();
        return m_statement->step();
    } catch (const ReportError&) {
        throw;
    } catch (const std::exception& e) {
        throw ReportError(QStringLiteral("%1: %2").arg(name(), QString::fromUtf8(e.what())));
    }
}

bool SqliteQuery::doNext() {
    try {
        return m_statement->step();
    } catch (const std::exception& e) {
        throw ReportError(QStringLiteral("%1: %2").arg(name(), QString::fromUtf8(e.what())));
    }
}

QVariant SqliteQuery::doValue(int column) const {
    return m_statement->columnValue(column);
}

bool SqliteQuery::doNumber(int column, double& out) const {
    switch (m_statement->columnType(column)) {
    case SqliteType::Integer:
        out = double(m_statement->columnInt64(column));
        return true;
    case SqliteType::Float:
        out = m_statement->columnDouble(column);
        return true;
    default:
        return false;
    }
}

bool SqliteQuery::doDouble(int column, double& out) const {
    if (m_statement->columnType(column) != SqliteType::Float)
        return false;
    out = m_statement->columnDouble(column);
    return true;
}

QList<ReportDataSet::Column> SqliteQuery::describe() {
    if (!m_statement)
        prepare();
    QList<Column> out;
    for (int i = 0; i < m_statement->columnCount(); ++i) {
        Column c;
        c.name = m_statement->columnName(i);
        c.type = typeOfDeclared(m_statement->columnDeclaredType(i));
        out << c;
    }
    return out;
}

} // namespace platform
