#pragma once

#include "platform/sqlite/SqliteError.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace platform {

// One connection to an SQLite data-base file. Every failure throws SqliteError carrying SQLite's
// message. Extension loading is off on every connection this class opens. A connection (and its
// statements) serves one thread at a time: SQLite does not lock it on every call.
//
//     SqliteConnection db;
//     db.open(path, SqliteConnection::Create);
//     SqliteStatement ins = db.prepare("INSERT INTO \"T\" (\"A\") VALUES (?)");
//     ins.bindText(1, value);
//     ins.execute();
class SqliteConnection {
public:
    enum OpenMode {
        ReadOnly,  // the file must exist; nothing can be written through this connection
        ReadWrite, // the file must exist
        Create     // read and write, the file is made when missing
    };

    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens the file (closing any file open before). Throws SqliteError when it cannot be opened;
    // the connection is then closed.
    void open(const QString& path, OpenMode mode = ReadWrite);
    // Closes the connection; statements still alive are finalized first by SQLite's rules
    // (sqlite3_close_v2), so close never fails on them.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Runs one or more statements that return no rows of interest.
    void exec(const QString& sql);
    // Prepares one statement; text after the first statement is an error.
    SqliteStatement prepare(const QString& sql);

    qint64 lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    // The tables of the main data base (SQLite's own excluded), sorted by name.
    QStringList tableNames();
    // Whether a transaction is open (not in autocommit mode).
    bool inTransaction() const;

    // While on, statements prepared on this connection may only read: SELECT, reading columns,
    // calling functions (load_extension excepted), WITH, and the pragmas that only report. Writes,
    // schema changes, transactions, ATTACH, DETACH and pragmas that change state fail to prepare
    // with "not authorized". Used for the SQL text of reports.
    void setReadOnlyAuthorizer(bool on);
    bool readOnlyAuthorizer() const { return m_readOnly; }

    sqlite3* handle() const { return m_db; }

    // Quotes an identifier for SQL text: "name" with inner quotes doubled.
    static QString quoteIdentifier(const QString& name);

private:
    void requireOpen() const;
    [[noreturn]] void fail() const;

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
};

// BEGIN ... COMMIT. A transaction neither committed nor rolled back is rolled back when the
// object goes (errors there are swallowed: a destructor must not throw).
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    SqliteConnection& m_db;
    bool m_active = false;
};

// SAVEPOINT name ... RELEASE name; nests inside transactions and other savepoints. Not released,
// it is rolled back to and released when the object goes, undoing only its own work.
class SqliteSavepoint {
public:
    SqliteSavepoint(SqliteConnection& db, const QString& name);
    ~SqliteSavepoint();
    SqliteSavepoint(const SqliteSavepoint&) = delete;
    SqliteSavepoint& operator=(const SqliteSavepoint&) = delete;

    void release();
    void rollback();
    bool isActive() const { return m_active; }

private:
    SqliteConnection& m_db;
    QString m_name;
    bool m_active = false;
};

} // namespace platform
