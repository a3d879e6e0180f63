/*
 * Runs one SQL text as a data set and, during a report's preparation, answers repeated runs from
 * memory. A statement is compiled once by prepare() and reused by later opens; doFirst binds the
 * parameters and then either replays a kept result or steps the statement while keepRow records
 * its rows. The reading methods therefore have two sources: m_replay when it is set, the statement
 * otherwise. Replaying and recording exclude each other, and a change of SQL or data base, or a
 * disconnect, drops both the statement and the kept results.
 */
#include "platform/report/model/SqliteQuery.h"

#include "platform/report/model/DataPage.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/sqlite/SqliteConnection.h"

#include <sqlite3.h>

namespace platform {

namespace {

// The order of the tests decides: "FLOATING POINT" contains INT and so counts as Integer, as in
// SQLite itself. DATE and TIME come after the text names, so "DATETIME" reaches them but a name
// with CHAR in it does not.
ReportDataSet::FieldType typeOfDeclared(const QString& declared) {
    // SQLite's affinity rules (section 3.1 of its data-type page), plus the date and boolean
    // names that tables made by other tools use.
    const QString t = declared.toUpper();
    // Expressions such as count(*) have no declared type.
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
    // Kept results are matched by parameter values alone, so rows of the old SQL would otherwise
    // be replayed for the new one.
    forgetResults();
    m_statement.reset();
    invalidateColumns();
    m_sql = v;
}

void SqliteQuery::setDatabaseName(const QString& v) {
    if (v == m_database)
        return;
    Close();
    forgetResults();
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
    // A name that finds nothing, or finds an object of another class, falls through to the search
    // below.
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
    // Stands outside the try block, so that a failure to connect keeps the message that names the
    // data-base object, not the query.
    SqliteConnection& connection = db->connection();
    try {
        connection.setReadOnlyAuthorizer(true);
        m_statement = std::make_unique<SqliteStatement>(connection.prepare(m_sql));
    } catch (const std::exception& e) {
        m_statement.reset();
        throw ReportError(QStringLiteral("%1: %2").arg(name(), QString::fromUtf8(e.what())));
    }
    // Connects the signal once for each data base, however often the query is prepared. The
    // handler destroys the statement before the connection goes; the next open then prepares a new
    // one.
    if (m_openOn != db) {
        if (m_openOn)
            disconnect(m_openOn, nullptr, this, nullptr);
        m_openOn = db;
        connect(db, &SqliteDatabase::aboutToDisconnect, this, [this] {
            Close();
            forgetResults();
            m_statement.reset();
        });
    }
}

void SqliteQuery::doOpen() {
    if (!m_statement)
        prepare();
}

void SqliteQuery::doClose() {
    m_replay = nullptr;
    m_recording = false;
    // Rewinds the statement but keeps it compiled for the next open; m_statement.reset() with a
    // dot would destroy it.
    if (m_statement)
        m_statement->reset();
}

void SqliteQuery::preparationStarted() {
    forgetResults();
    m_keeping = true;
}

void SqliteQuery::preparationEnded() {
    m_keeping = false;
    forgetResults();
}

void SqliteQuery::forgetResults() {
    // m_replay points into m_kept, so it is cleared before the vector is.
    m_replay = nullptr;
    m_recording = false;
    m_recorded = KeptResult();
    m_kept.clear();
    m_keptCells = 0;
}

// Takes the outcome of each step: true adds the current row to the recording, false marks the end
// and files it. A result that is not read to its end is never filed, as its replay would stop
// short.
void SqliteQuery::keepRow(bool row) {
    if (!m_recording)
        return;
    const int columns = m_statement->columnCount();
    if (!row) {
        m_recording = false;
        if (int(m_kept.size()) < kKeptResults) {
            m_keptCells += m_recorded.cells;
            // This may move the vector's elements, which m_replay would not survive; doFirst
            // starts a recording only when nothing is being replayed.
            m_kept.push_back(std::move(m_recorded));
        }
        m_recorded = KeptResult();
        return;
    }
    // Tested before the row is added: with 65000 cells kept, 530 recorded and 10 columns the sum
    // is 65540, over 65536, and the recording is given up. Reading goes on from the statement.
    if (m_recorded.rows.size() >= kKeptRows || m_keptCells + m_recorded.cells + columns > kKeptCells) {
        m_recording = false;
        m_recorded = KeptResult();
        return;
    }
    m_recorded.cells += columns;
    QVariantList values;
    values.reserve(columns);
    for (int c = 0; c < columns; ++c)
        values.append(m_statement->columnValue(c));
    m_recorded.rows.append(values);
}

namespace {

// The same parameter values: the same type and value each (an integer and a real are told apart,
// as SQLite binds them differently).
bool sameValues(const QVariantList& a, const QVariantList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].metaType() != b[i].metaType() || a[i].isNull() != b[i].isNull() || a[i] != b[i])
            return false;
    return true;
}

} // namespace

QVariantList SqliteQuery::bindParameters() {
    sqlite3_stmt* h = m_statement->handle();
    const int count = m_statement->parameterCount();
    ReportDataSet* m = master();
    Report* r = report();
    QVariantList bound;
    for (int i = 1; i <= count; ++i) {
        // SQLite counts parameters from 1 and gives the name with its prefix, ":id", which raw + 1
        // strips. A plain "?" has no name.
        const char* raw = sqlite3_bind_parameter_name(h, i);
        const QString pname = raw ? QString::fromUtf8(raw + 1) : QString();
        QVariant value;
        bool found = false;
        for (const QString& line : m_params) {
            const int eq = line.indexOf(QLatin1Char('='));
            // The first "=" splits the line, so "ID = a=b" serves ":id" with the expression "
            // a=b". The first matching line wins.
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
        // Also done for a null value, because resetting a SQLite statement keeps its earlier
        // bindings.
        m_statement->bindValue(i, value);
        bound.append(value);
    }
    return bound;
}

bool SqliteQuery::doFirst() {
    try {
        m_replay = nullptr;
        m_recording = false;
        // SQLite refuses to bind to a statement that is still running.
        m_statement->reset();
        QVariantList bound = bindParameters();
        if (m_keeping) {
            for (const KeptResult& kept : m_kept)
                if (sameValues(kept.parameters, bound)) {
                    // An empty result is kept too, so a repeated lookup without rows is answered
                    // without a step.
                    m_replay = &kept;
                    m_replayRow = 0;
                    return !kept.rows.isEmpty();
                }
            m_recording = true;
            m_recorded = KeptResult();
            m_recorded.parameters = std::move(bound);
        }
        const bool row = m_statement->step();
        keepRow(row);
        return row;
    } catch (const ReportError&) {
        m_recording = false;
        throw;
    } catch (const std::exception& e) {
        m_recording = false;
        throw ReportError(QStringLiteral("%1: %2").arg(name(), QString::fromUtf8(e.what())));
    }
}

bool SqliteQuery::doNext() {
    // With three kept rows the index goes to 1, 2 and then 3, where false ends the reading; no
    // value may be read at that point.
    if (m_replay)
        return ++m_replayRow < m_replay->rows.size();
    try {
        const bool row = m_statement->step();
        keepRow(row);
        return row;
    } catch (const std::exception& e) {
        m_recording = false;
        throw ReportError(QStringLiteral("%1: %2").arg(name(), QString::fromUtf8(e.what())));
    }
}

QVariant SqliteQuery::doValue(int column) const {
    if (m_replay)
        return m_replay->rows[m_replayRow].value(column);
    return m_statement->columnValue(column);
}

// Looks at the stored type and converts no text, so a kept "12" gives false. An integer 3 gives
// 3.0 for doNumber and false for doDouble.
bool SqliteQuery::keptNumber(int column, bool integers, double& out) const {
    const QVariant& v = m_replay->rows[m_replayRow][column];
    if (v.typeId() == QMetaType::Double) {
        out = v.toDouble();
        return true;
    }
    if (integers && v.typeId() == QMetaType::LongLong) {
        out = double(v.toLongLong());
        return true;
    }
    return false;
}

bool SqliteQuery::doNumber(int column, double& out) const {
    if (m_replay)
        return keptNumber(column, true, out);
    return m_statement->columnNumber(column, out);
}

bool SqliteQuery::doDouble(int column, double& out) const {
    if (m_replay)
        return keptNumber(column, false, out);
    if (m_statement->columnType(column) != SqliteType::Float)
        return false;
    out = m_statement->columnDouble(column);
    return true;
}

QList<ReportDataSet::Column> SqliteQuery::describe() {
    // Columns are known once the statement is compiled, so no row is read. The types come from the
    // table declarations, not from the values.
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
