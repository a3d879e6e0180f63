/*
 * Runs one prepared SQLite statement from binding through stepping to reading columns, and turns
 * failed binds and steps into SqliteError. Values are bound first, step() then moves to a row, and
 * the column readers look at that row until the next step or reset. The statement handle and its
 * connection handle are either both set or both null, as in a default-constructed or moved-from
 * object. Bind results pass through check(), while column readers pass through checkColumn()
 * first.
 */
#include "platform/sqlite/SqliteStatement.h"

#include "platform/sqlite/SqliteError.h"

#include <sqlite3.h>
#include <utility>

namespace platform {

SqliteStatement::~SqliteStatement() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// Emptying the source keeps its destructor from finalizing the handle a second time.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // Without this test, a self-move would finalize the very statement it is meant to keep.
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

// The text comes from the connection's most recent error, so no other SQLite call may come between
// the failing one and this. An object without a connection falls back to the generic text for rc.
void SqliteStatement::check(int rc) const {
    if (rc == SQLITE_OK)
        return;
    const char* msg = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    throw SqliteError(QString::fromUtf8(msg), m_db ? sqlite3_extended_errcode(m_db) : rc);
}

void SqliteStatement::checkColumn(int column) const {
    if (!m_stmt)
        throw SqliteError(QStringLiteral("statement not prepared"), SQLITE_MISUSE);
    // SQLite leaves the result of an index outside the range undefined. With 3 columns, 0 to 2
    // pass; whether a row is current is not tested.
    if (column < 0 || column >= sqlite3_column_count(m_stmt))
        throw SqliteError(QStringLiteral("column index %1 out of range").arg(column), SQLITE_RANGE);
}

QString SqliteStatement::sql() const {
    return m_stmt ? QString::fromUtf8(sqlite3_sql(m_stmt)) : QString();
}

int SqliteStatement::parameterCount() const {
    // SQLite reports the largest parameter index, so numbering with gaps counts the gaps: "?5"
    // alone gives 5.
    return m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0;
}

int SqliteStatement::parameterIndex(const QString& name) const {
    const int index = m_stmt ? sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData()) : 0;
    // SQLite numbers parameters from 1, which leaves 0 to mean not found; an unprepared statement
    // ends here too.
    if (index == 0)
        throw SqliteError(QStringLiteral("no such parameter: %1").arg(name), SQLITE_RANGE);
    return index;
}

void SqliteStatement::bindInt64(int index, qint64 value) {
    check(sqlite3_bind_int64(m_stmt, index, value));
}

void SqliteStatement::bindDouble(int index, double value) {
    check(sqlite3_bind_double(m_stmt, index, value));
}

void SqliteStatement::bindText(int index, QStringView value) {
    // A null view would bind NULL; an empty text must stay an empty text.
    static const char16_t empty = 0;
    const void* data = value.isNull() ? &empty : static_cast<const void*>(value.utf16());
    // The length is in bytes, so "abc" passes 6. SQLITE_TRANSIENT makes SQLite copy the text, so
    // the view need not outlive the call.
    check(sqlite3_bind_text16(m_stmt, index, data, int(value.size() * sizeof(char16_t)), SQLITE_TRANSIENT));
}

void SqliteStatement::bindUtf8(int index, const char* data, qsizetype size, bool copy) {
    static const char empty = 0;
    check(sqlite3_bind_text64(m_stmt, index, data ? data : &empty, sqlite3_uint64(size),
                              copy ? SQLITE_TRANSIENT : SQLITE_STATIC, SQLITE_UTF8));
}

void SqliteStatement::bindNull(int index) {
    check(sqlite3_bind_null(m_stmt, index));
}

void SqliteStatement::bindBlob(int index, const QByteArray& value) {
    check(sqlite3_bind_blob64(m_stmt, index, value.constData(), sqlite3_uint64(value.size()),
                              SQLITE_TRANSIENT));
}

void SqliteStatement::bindValue(int index, const QVariant& value) {
    // Must come first: an invalid variant would otherwise reach the default case and be stored as
    // empty text.
    if (value.isNull()) {
        bindNull(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        bindInt64(index, value.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // SQLite integers are signed 64-bit, so values above 9223372036854775807 turn negative:
        // 18446744073709551615 is stored as -1.
        bindInt64(index, qint64(value.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        bindDouble(index, value.toDouble());
        break;
    case QMetaType::QByteArray:
        bindBlob(index, value.toByteArray());
        break;
    default:
        bindText(index, value.toString());
        break;
    }
}

bool SqliteStatement::step() {
    if (!m_stmt)
        throw SqliteError(QStringLiteral("statement not prepared"), SQLITE_MISUSE);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Keep the message before reset() can replace it, and leave the statement ready to run again.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int code = sqlite3_extended_errcode(m_db);
    sqlite3_reset(m_stmt);
    throw SqliteError(msg, code);
}

// Rows are discarded. Call reset() before binding new values, because SQLite refuses to bind to a
// statement that was stepped and not reset.
void SqliteStatement::execute() {
    while (step()) {
    }
}

void SqliteStatement::reset() {
    // The return code only repeats the failure of the last step, which step() has already thrown.
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

void SqliteStatement::clearBindings() {
    // Parameters become NULL until bound again; reset() alone keeps their values.
    if (m_stmt)
        sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const {
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString SqliteStatement::columnName(int column) const {
    checkColumn(column);
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString SqliteStatement::columnDeclaredType(int column) const {
    checkColumn(column);
    // An expression column has no declared type: SQLite returns null, which becomes an empty
    // string.
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

SqliteType SqliteStatement::columnType(int column) const {
    checkColumn(column);
    // The enumerators equal SQLite's own type codes, so the cast needs no table. Ask before a
    // converting read, which can change the reported type.
    return static_cast<SqliteType>(sqlite3_column_type(m_stmt, column));
}

QVariant SqliteStatement::columnValue(int column) const {
    switch (columnType(column)) {
    case SqliteType::Integer:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SqliteType::Float:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SqliteType::Text:
        return QVariant(columnText(column));
    case SqliteType::Blob: {
        const void* data = sqlite3_column_blob(m_stmt, column);
        const int size = sqlite3_column_bytes(m_stmt, column);
        // Copies the bytes, since SQLite's pointer does not survive the next step.
        return QVariant(QByteArray(static_cast<const char*>(data), size));
    }
    case SqliteType::Null:
        break;
    }
    return QVariant();
}

qint64 SqliteStatement::columnInt64(int column) const {
    checkColumn(column);
    // SQLite converts other types: NULL gives 0 and the text "12abc" gives 12. columnNumber()
    // refuses both.
    return sqlite3_column_int64(m_stmt, column);
}

bool SqliteStatement::columnNumber(int column, double& out) const {
    checkColumn(column);
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        out = double(sqlite3_column_int64(m_stmt, column));
        return true;
    case SQLITE_FLOAT:
        out = sqlite3_column_double(m_stmt, column);
        return true;
    default:
        return false;
    }
}

double SqliteStatement::columnDouble(int column) const {
    checkColumn(column);
    return sqlite3_column_double(m_stmt, column);
}

QString SqliteStatement::columnText(int column) const {
    checkColumn(column);
    const auto* data = static_cast<const char16_t*>(sqlite3_column_text16(m_stmt, column));
    // Asked after the text call, which may convert the value to UTF-16 and so settles the byte
    // count.
    const int bytes = sqlite3_column_bytes16(m_stmt, column);
    if (!data)
        return QString();
    // Two bytes per unit: 6 bytes give 3. The explicit length keeps embedded zero characters.
    return QString::fromUtf16(data, bytes / 2);
}

} // namespace platform
