/*
 * Tests the SQLite wrapper on a data base file in a temporary folder. The fixture opens a
 * connection and creates one table; tests then prepare statements, bind parameters, step through
 * rows and read columns, with SqliteError as the sign of failure. Further tests cover transactions
 * and savepoints, which roll back when left without commit or release, and the authorizer that
 * limits a connection to reading. That limit belongs to the connection object and is applied again
 * when it reopens.
 */
#include "platform/sqlite/SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using platform::SqliteConnection;
using platform::SqliteError;
using platform::SqliteSavepoint;
using platform::SqliteStatement;
using platform::SqliteTransaction;
using platform::SqliteType;

namespace {

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("test.db"));
        db.open(path, SqliteConnection::Create);
        // AUTOINCREMENT makes SQLite add its own sqlite_sequence table, which tableNames() has to
        // leave out.
        db.exec(QStringLiteral("CREATE TABLE \"T\" (\"IDKEY\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "\"A\" INTEGER, \"B\" REAL, \"C\" TEXT, \"D\" BLOB)"));
    }

    // The name goes into the SQL as it is, so the caller adds quotes where needed. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    qint64 count(const QString& table = QStringLiteral("T")) {
        SqliteStatement st = db.prepare(QStringLiteral("SELECT count(*) FROM ") + table);
        EXPECT_TRUE(st.step());
        return st.columnInt64(0);
    }

    // Declared before the connection and so destroyed after it: the data base is closed before its
    // folder is removed.
    QTemporaryDir dir;
    QString path;
    SqliteConnection db;
};

TEST_F(SqliteTest, BoundValuesComeBackWithTheirTypes) {
    SqliteStatement ins =
        db.prepare(QStringLiteral("INSERT INTO \"T\" (\"A\", \"B\", \"C\", \"D\") VALUES (?, ?, ?, ?)"));
    EXPECT_EQ(ins.parameterCount(), 4);
    // Parameters are counted from 1, while the columns read further down are counted from 0.
    ins.bindInt64(1, 9007199254740993LL); // not representable as a double
    ins.bindDouble(2, 0.1);
    ins.bindText(3, u"caf\u00e9 'x' \"y\"");
    // The length is given because the first byte is zero and would otherwise end the data.
    ins.bindBlob(4, QByteArray("\0\1\2", 3));
    // False means that no row is waiting; an INSERT without RETURNING has none to give.
    EXPECT_FALSE(ins.step());
    EXPECT_EQ(db.lastInsertRowId(), 1);
    EXPECT_EQ(db.changes(), 1);

    // The statement is reused: reset keeps the bindings until they are replaced.
    ins.reset();
    // Just A and C get new values, so the second row repeats 0.1 and the blob of the first.
    ins.bindNull(1);
    ins.bindUtf8(3, "", 0);
    ins.execute();
    EXPECT_EQ(db.lastInsertRowId(), 2);

    SqliteStatement sel =
        db.prepare(QStringLiteral("SELECT \"A\", \"B\", \"C\", \"D\" FROM \"T\" ORDER BY \"IDKEY\""));
    ASSERT_EQ(sel.columnCount(), 4);
    EXPECT_EQ(sel.columnName(2), QStringLiteral("C"));
    EXPECT_EQ(sel.columnDeclaredType(1), QStringLiteral("REAL"));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.columnType(0), SqliteType::Integer);
    // The number is 2^53 + 1; on a way through double it would come back as 9007199254740992.
    EXPECT_EQ(sel.columnValue(0), QVariant(qlonglong(9007199254740993LL)));
    EXPECT_EQ(sel.columnType(1), SqliteType::Float);
    EXPECT_EQ(sel.columnValue(1).toDouble(), 0.1);
    EXPECT_EQ(sel.columnValue(2).toString(), QStringView(u"caf\u00e9 'x' \"y\"").toString());
    EXPECT_EQ(sel.columnType(3), SqliteType::Blob);
    EXPECT_EQ(sel.columnValue(3).toByteArray(), QByteArray("\0\1\2", 3));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.columnType(0), SqliteType::Null);
    EXPECT_TRUE(sel.columnValue(0).isNull());
    EXPECT_EQ(sel.columnType(2), SqliteType::Text); // an empty text is not NULL
    EXPECT_EQ(sel.columnText(2), QString(""));
    EXPECT_FALSE(sel.step());
    // The four columns have the indexes 0 to 3, so 4 must raise an error; SQLite itself would hand
    // back a NULL.
    EXPECT_THROW(sel.columnValue(4), SqliteError);
}

TEST_F(SqliteTest, NamedParametersAndVariants) {
    // SQLite accepts all three prefixes and treats them as part of the name. Numbers follow the
    // order of first appearance, which makes @b the second.
    SqliteStatement ins =
        db.prepare(QStringLiteral("INSERT INTO \"T\" (\"A\", \"B\", \"C\") VALUES (:a, @b, $c)"));
    EXPECT_EQ(ins.parameterIndex(QStringLiteral("@b")), 2);
    EXPECT_THROW(ins.parameterIndex(QStringLiteral(":zz")), SqliteError);
    // SQLite has no boolean type; the value is stored as the integer 1.
    ins.bindValue(QStringLiteral(":a"), QVariant(true));
    ins.bindValue(QStringLiteral("@b"), QVariant(2.5));
    ins.bindValue(QStringLiteral("$c"), QVariant(42)); // a column of TEXT affinity keeps it as text
    ins.execute();
    ins.reset();
    const char utf8[] = "d\xC3\xA9j\xC3\xA0 vu";
    // The array size includes the closing zero, which must not become part of the text, so one is
    // taken off. A and B keep their bindings from the first row.
    ins.bindUtf8(3, utf8, qsizetype(sizeof utf8 - 1), false);
    ins.execute();
    SqliteStatement sel = db.prepare(QStringLiteral("SELECT \"A\", \"B\", \"C\", typeof(\"C\") FROM \"T\""));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.columnInt64(0), 1);
    EXPECT_EQ(sel.columnDouble(1), 2.5);
    EXPECT_EQ(sel.columnText(2), QStringLiteral("42"));
    EXPECT_EQ(sel.columnText(3), QStringLiteral("text"));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.columnText(2), QString::fromUtf8("d\xC3\xA9j\xC3\xA0 vu"));
}

TEST_F(SqliteTest, ErrorsCarrySqliteMessage) {
    try {
        db.exec(QStringLiteral("INSERT INTO \"Missing\" VALUES (1)"));
        // FAIL() records the failure and returns from the test, so the handler below is not
        // entered by it.
        FAIL() << "no error";
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("no such table: Missing"));
    }
    try {
        db.prepare(QStringLiteral("SELEC 1"));
        FAIL() << "no error";
    } catch (const SqliteError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("syntax error"))) << e.what();
    }
    // A constraint failure at step leaves the statement usable.
    db.exec(QStringLiteral("CREATE TABLE \"U\" (\"K\" INTEGER UNIQUE)"));
    SqliteStatement ins = db.prepare(QStringLiteral("INSERT INTO \"U\" VALUES (?)"));
    ins.bindInt64(1, 1);
    ins.execute();
    ins.reset();
    // The value 1 is still bound after the reset, so this second insert breaks the UNIQUE rule.
    EXPECT_THROW(ins.execute(), SqliteError);
    // SQLite refuses to bind to a statement that was stepped and not reset. No reset is called
    // here, so the wrapper must have done it by this point.
    ins.bindInt64(1, 2);
    ins.execute();
    EXPECT_EQ(count(QStringLiteral("\"U\"")), 2);

    // SQLite compiles one statement at a time and would leave the second one unrun, so the wrapper
    // refuses it. A comment after the semicolon is no statement and is accepted.
    EXPECT_THROW(db.prepare(QStringLiteral("SELECT 1; SELECT 2")), SqliteError);
    EXPECT_NO_THROW(db.prepare(QStringLiteral("SELECT 1; -- trailing comment")));

    SqliteConnection missing;
    // Create makes a missing file but not a missing folder, and ReadWrite makes neither. After a
    // failed open the object counts as closed, and running SQL on it raises an error.
    EXPECT_THROW(missing.open(dir.filePath(QStringLiteral("none/x.db")), SqliteConnection::Create),
                 SqliteError);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_THROW(missing.open(dir.filePath(QStringLiteral("absent.db")), SqliteConnection::ReadWrite),
                 SqliteError);
    EXPECT_THROW(missing.exec(QStringLiteral("SELECT 1")), SqliteError);
}

TEST_F(SqliteTest, TransactionsAndSavepoints) {
    {
        SqliteTransaction t(db);
        EXPECT_TRUE(db.inTransaction());
        db.exec(QStringLiteral("INSERT INTO \"T\" (\"A\") VALUES (1)"));
        // An abandoned transaction is rolled back.
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 0);
    {
        SqliteTransaction t(db);
        db.exec(QStringLiteral("INSERT INTO \"T\" (\"A\") VALUES (1)"));
        {
            // The space in the name is valid SQL just inside a quoted identifier, so the class has
            // to quote it.
            SqliteSavepoint sp(db, QStringLiteral("test 1"));
            db.exec(QStringLiteral("INSERT INTO \"T\" (\"A\") VALUES (2)"));
            // not released: only its own row goes
        }
        {
            SqliteSavepoint sp(db, QStringLiteral("test 2"));
            db.exec(QStringLiteral("INSERT INTO \"T\" (\"A\") VALUES (3)"));
            sp.release();
        }
        // Rows 1 and 3 are stored. Row 2 went with its savepoint, while the outer transaction
        // stayed open and usable.
        t.commit();
    }
    SqliteStatement sel = db.prepare(QStringLiteral("SELECT group_concat(\"A\") FROM \"T\""));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.columnText(0), QStringLiteral("1,3"));

    // A savepoint outside a transaction is one of its own, and a DDL statement rolls back with it.
    {
        SqliteSavepoint sp(db, QStringLiteral("solo"));
        db.exec(QStringLiteral("CREATE TABLE \"V\" (\"X\")"));
        // In SQLite, ROLLBACK TO undoes the changes but keeps the savepoint open. It must be
        // released as well, or the connection would still be inside a transaction at the check
        // below.
        sp.rollback();
        EXPECT_FALSE(sp.isActive());
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.tableNames(), QStringList({QStringLiteral("T")})); // sqlite_sequence not listed
}

TEST_F(SqliteTest, ReopenedFileKeepsData) {
    // Outside a transaction SQLite commits each statement by itself, so the row is in the file
    // before the connection closes.
    db.exec(QStringLiteral("INSERT INTO \"T\" (\"C\") VALUES ('kept')"));
    db.close();
    EXPECT_FALSE(db.isOpen());
    SqliteConnection ro;
    ro.open(path, SqliteConnection::ReadOnly);
    EXPECT_EQ(ro.path(), path);
    SqliteStatement sel = ro.prepare(QStringLiteral("SELECT \"C\" FROM \"T\""));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.columnText(0), QStringLiteral("kept"));
    // The connection was opened read-only, so SQLite refuses the write without any authorizer.
    EXPECT_THROW(ro.exec(QStringLiteral("DELETE FROM \"T\"")), SqliteError);
}

// The authorizer that report queries run under: each statement either prepares and runs, or fails
// to prepare with "not authorized" and leaves the data base as it was.
TEST_F(SqliteTest, ReadOnlyAuthorizerAllowsOnlyReading) {
    // The rows and the index must exist before the authorizer is switched on, since it would
    // refuse both statements. The index gives REINDEX and DROP INDEX a real target, so their
    // failure comes from the authorizer and not from a missing name.
    db.exec(QStringLiteral("INSERT INTO \"T\" (\"A\", \"C\") VALUES (1, 'a'), (2, 'b')"));
    db.exec(QStringLiteral("CREATE INDEX \"TA\" ON \"T\" (\"A\")"));
    // A full path inside the temporary folder, put into the ATTACH statement below. Had that
    // statement run, the last check of this test could find the file.
    const QString other = dir.filePath(QStringLiteral("other.db"));
    db.setReadOnlyAuthorizer(true);
    EXPECT_TRUE(db.readOnlyAuthorizer());

    struct Case {
        const char* sql;
        bool allowed;
    };
    const Case cases[] = {
        {"SELECT * FROM \"T\" WHERE \"A\" > 1 ORDER BY \"C\"", true},
        {"SELECT upper(\"C\"), count(*), avg(\"A\") FROM \"T\" GROUP BY 1", true},
        {"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3) SELECT x FROM n", true},
        {"SELECT name FROM sqlite_schema", true},
        {"PRAGMA table_info(\"T\")", true},
        {"PRAGMA user_version", true},
        {"INSERT INTO \"T\" (\"A\") VALUES (3)", false},
        {"UPDATE \"T\" SET \"A\" = 0", false},
        {"DELETE FROM \"T\"", false},
        {"REPLACE INTO \"T\" (\"IDKEY\", \"A\") VALUES (1, 9)", false},
        {"CREATE TABLE \"X\" (\"a\")", false},
        {"CREATE TEMP TABLE \"X\" (\"a\")", false},
        {"CREATE VIEW \"W\" AS SELECT 1", false},
        {"CREATE INDEX \"I\" ON \"T\" (\"A\")", false},
        {"DROP TABLE \"T\"", false},
        {"ALTER TABLE \"T\" ADD COLUMN \"E\"", false},
        {"ATTACH DATABASE 'other.db' AS o", false},
        {"DETACH DATABASE main", false},
        {"BEGIN TRANSACTION", false},
        {"SAVEPOINT s", false},
        {"PRAGMA user_version = 7", false},
        {"PRAGMA journal_mode = DELETE", false},
        {"PRAGMA writable_schema = 1", false},
        {"PRAGMA query_only = 0", false},
        {"PRAGMA foreign_keys = ON", false},
        {"VACUUM", false},
        {"VACUUM INTO 'copy.db'", false},
        {"ANALYZE", false},
        {"REINDEX \"TA\"", false},
        {"DROP INDEX \"TA\"", false},
        {"SELECT load_extension('libm.so.6')", false},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql).replace(QStringLiteral("other.db"), other);
        if (c.allowed) {
            // Each allowed query is run to its last row, because a refusal or error could also
            // come while stepping.
            EXPECT_NO_THROW({
                SqliteStatement st = db.prepare(sql);
                while (st.step()) {
                }
            }) << c.sql;
        } else {
            try {
                SqliteStatement st = db.prepare(sql);
                // Kept inside the try block, so that a refusal which comes at run time and not
                // while preparing is caught as well.
                st.execute();
                // Records the failure without leaving the test, so the remaining statements are
                // still tried.
                ADD_FAILURE() << "allowed: " << c.sql;
            } catch (const SqliteError& e) {
                // "not authorized", or "authorization denied" for VACUUM
                EXPECT_TRUE(e.message().contains(QStringLiteral("authoriz"))) << c.sql << ": " << e.what();
            }
        }
    }
    // The two rows from the start are still there, so neither the INSERT nor the DELETE had an
    // effect.
    EXPECT_EQ(count(), 2);

    // Once switched off, the connection writes again; the setting survives a reopen.
    db.setReadOnlyAuthorizer(false);
    EXPECT_NO_THROW(db.exec(QStringLiteral("PRAGMA user_version = 7")));
    db.setReadOnlyAuthorizer(true);
    // Opened again without a call to close(). A new SQLite handle starts with no authorizer, so
    // the object has to remember the setting and install it again.
    db.open(path, SqliteConnection::ReadWrite);
    EXPECT_THROW(db.exec(QStringLiteral("DELETE FROM \"T\"")), SqliteError);
    EXPECT_FALSE(QFile::exists(other));
}

// SQLite keeps this SQL function disabled until a program enables it, and the wrapper must not do
// so. The message is the same as the authorizer's, although none is set here.
TEST_F(SqliteTest, ExtensionLoadingIsOffWithoutAuthorizer) {
    try {
        db.exec(QStringLiteral("SELECT load_extension('libm.so.6')"));
        FAIL() << "load_extension ran";
    } catch (const SqliteError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not authorized"))) << e.what();
    }
}

// A quote inside the name is written twice, so that it does not end the identifier early.
TEST(SqliteQuote, IdentifierQuotesAreDoubled) {
    EXPECT_EQ(SqliteConnection::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

} // namespace
