#include "platform/sqlite/SqliteConnection.h"

#include <QFile>
#include <sqlite3.h>

#include <cstring>

namespace platform {
namespace {

// Pragmas whose argument names an object and which only report on it.
bool isQueryPragma(const char* name) {
    static const char* const names[] = {
        "table_info",  "table_xinfo",      "table_list",      "index_list",     "index_info",
        "index_xinfo", "foreign_key_list", "database_list",   "collation_list", "function_list",
        "module_list", "pragma_list",      "compile_options",
    };
    for (const char* n : names) {
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    }
    return false;
}

// Pragmas that report a setting when called without an argument (and change it with one).
bool isSettingPragma(const char* name) {
    static const char* const names[] = {
        "user_version",   "schema_version", "application_id", "page_size",          "page_count",
        "encoding",       "freelist_count", "journal_mode",   "foreign_keys",       "data_version",
        "max_page_count", "auto_vacuum",    "cache_size",     "synchronous",        "temp_store",
        "busy_timeout",   "locking_mode",   "query_only",     "recursive_triggers",
    };
    for (const char* n : names) {
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    }
    return false;
}

int authorizeReadOnly(void*, int action, const char* arg1, const char* arg2, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // arg2 is the function's name. load_extension is off on every connection anyway; the
        // two-argument fts3_tokenizer can install native code.
        if (arg2 &&
            (sqlite3_stricmp(arg2, "load_extension") == 0 || sqlite3_stricmp(arg2, "fts3_tokenizer") == 0))
            return SQLITE_DENY;
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        // arg1 is the pragma's name, arg2 its argument (null when it has none).
        if (arg1 && isQueryPragma(arg1))
            return SQLITE_OK;
        if (arg1 && !arg2 && isSettingPragma(arg1))
            return SQLITE_OK;
        return SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// Process-wide settings, made once before SQLite's first use. SQLite keeps statistics on its memory
// by default, under a global mutex taken on every allocation and release; nothing here reads them
// (nor sets a heap limit, which needs them), and they took about a sixth of the time of a bulk
// insert. Should SQLite have been started already elsewhere in the process, the call fails and the
// default stays.
void configureSqliteOnce() {
    static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)configured;
}

} // namespace

SqliteConnection::~SqliteConnection() {
    close();
}

void SqliteConnection::open(const QString& path, OpenMode mode) {
    close();
    int flags = 0;
    switch (mode) {
    case ReadOnly:
        flags = SQLITE_OPEN_READONLY;
        break;
    case ReadWrite:
        flags = SQLITE_OPEN_READWRITE;
        break;
    case Create:
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    configureSqliteOnce();
    sqlite3* db = nullptr;
    // A connection serves one thread at a time: SQLite need not lock it on every call.
    flags |= SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw SqliteError(msg, code);
    }
    m_db = db;
    m_path = path;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (m_readOnly)
        sqlite3_set_authorizer(m_db, authorizeReadOnly, nullptr);
}

void SqliteConnection::close() {
    if (!m_db)
        return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
}

void SqliteConnection::requireOpen() const {
    if (!m_db)
        throw SqliteError(QStringLiteral("data base not open"), SQLITE_MISUSE);
}

void SqliteConnection::fail() const {
    throw SqliteError(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_extended_errcode(m_db));
}

void SqliteConnection::exec(const QString& sql) {
    requireOpen();
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw SqliteError(msg, sqlite3_extended_errcode(m_db));
    }
}

SqliteStatement SqliteConnection::prepare(const QString& sql) {
    requireOpen();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           &tail) != SQLITE_OK)
        fail();
    SqliteStatement result(m_db, stmt);
    if (!stmt)
        throw SqliteError(QStringLiteral("no statement in: %1").arg(sql), SQLITE_MISUSE);
    // Only white space and comments may follow the statement.
    const char* end = text.constData() + text.size();
    if (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &next, nullptr);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next)
            throw SqliteError(QStringLiteral("more than one statement in: %1").arg(sql), SQLITE_MISUSE);
    }
    return result;
}

qint64 SqliteConnection::lastInsertRowId() const {
    requireOpen();
    return sqlite3_last_insert_rowid(m_db);
}

qint64 SqliteConnection::changes() const {
    requireOpen();
    return sqlite3_changes64(m_db);
}

QStringList SqliteConnection::tableNames() {
    SqliteStatement st = prepare(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY name"));
    QStringList names;
    while (st.step())
        names << st.columnText(0);
    return names;
}

bool SqliteConnection::inTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void SqliteConnection::setReadOnlyAuthorizer(bool on) {
    m_readOnly = on;
    if (m_db)
        sqlite3_set_authorizer(m_db, on ? authorizeReadOnly : nullptr, nullptr);
}

QString SqliteConnection::quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// --- SqliteTransaction

SqliteTransaction::SqliteTransaction(SqliteConnection& db) : m_db(db) {
    m_db.exec(QStringLiteral("BEGIN TRANSACTION"));
    m_active = true;
}

SqliteTransaction::~SqliteTransaction() {
    if (!m_active)
        return;
    try {
        m_db.exec(QStringLiteral("ROLLBACK TRANSACTION"));
    } catch (const SqliteError&) {
        // SQLite may have rolled back already (after a full disk, for instance).
    }
}

void SqliteTransaction::commit() {
    if (!m_active)
        return;
    m_db.exec(QStringLiteral("COMMIT TRANSACTION"));
    m_active = false;
}

void SqliteTransaction::rollback() {
    if (!m_active)
        return;
    m_active = false;
    m_db.exec(QStringLiteral("ROLLBACK TRANSACTION"));
}

// --- SqliteSavepoint

SqliteSavepoint::SqliteSavepoint(SqliteConnection& db, const QString& name)
    : m_db(db), m_name(SqliteConnection::quoteIdentifier(name)) {
    m_db.exec(QStringLiteral("SAVEPOINT ") + m_name);
    m_active = true;
}

SqliteSavepoint::~SqliteSavepoint() {
    if (!m_active)
        return;
    try {
        rollback();
    } catch (const SqliteError&) {
        // Nothing more can be done from a destructor.
    }
}

void SqliteSavepoint::release() {
    if (!m_active)
        return;
    m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    m_active = false;
}

void SqliteSavepoint::rollback() {
    if (!m_active)
        return;
    m_active = false;
    m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name + QStringLiteral("; RELEASE SAVEPOINT ") +
              m_name);
}

} // namespace platform
