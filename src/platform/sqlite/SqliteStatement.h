#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The storage class of a result column's value in the current row.
enum class SqliteType { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

// One prepared statement of a SqliteConnection. Move-only; the statement is finalized when the
// object goes. Parameters are numbered from 1 as in SQLite; named parameters are looked up with
// their prefix (":name", "@name", "$name"). Result columns are numbered from 0.
//
// A failed bind or step throws SqliteError with SQLite's message. The connection must outlive its
// statements.
class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    QString sql() const;

    int parameterCount() const;
    // 1-based index of a named parameter; throws SqliteError when the statement has no such name.
    int parameterIndex(const QString& name) const;

    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, QStringView value);
    // Text given as UTF-8 bytes; with copy false the bytes must stay valid until the statement is
    // reset, rebound or finalized.
    void bindUtf8(int index, const char* data, qsizetype size, bool copy = true);
    void bindNull(int index);
    void bindBlob(int index, const QByteArray& value);
    // Binds by the variant's type: null, integer types, double, bool (as 0/1), QByteArray (blob),
    // anything else as its text.
    void bindValue(int index, const QVariant& value);

    void bindInt64(const QString& name, qint64 value) { bindInt64(parameterIndex(name), value); }
    void bindDouble(const QString& name, double value) { bindDouble(parameterIndex(name), value); }
    void bindText(const QString& name, QStringView value) { bindText(parameterIndex(name), value); }
    void bindNull(const QString& name) { bindNull(parameterIndex(name)); }
    void bindBlob(const QString& name, const QByteArray& value) { bindBlob(parameterIndex(name), value); }
    void bindValue(const QString& name, const QVariant& value) { bindValue(parameterIndex(name), value); }

    // Runs the statement one step: true when a result row is available, false when it is done.
    bool step();
    // Steps to the end, for statements that return no rows.
    void execute();
    // Makes the statement ready to run again; the bound values stay.
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int column) const;
    // The declared type of a result column that comes straight from a table column, else empty.
    QString columnDeclaredType(int column) const;
    SqliteType columnType(int column) const;
    // The value of the current row: null QVariant for NULL, qlonglong, double, QString or
    // QByteArray for a blob.
    QVariant columnValue(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    // An integer or real value of the column as a double (the column checked once); false, with
    // `out` unchanged, for text, a blob or NULL.
    bool columnNumber(int column, double& out) const;
    QString columnText(int column) const;
    bool columnIsNull(int column) const { return columnType(column) == SqliteType::Null; }

    sqlite3_stmt* handle() const { return m_stmt; }

private:
    friend class SqliteConnection;
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    void check(int rc) const;
    void checkColumn(int column) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace platform
