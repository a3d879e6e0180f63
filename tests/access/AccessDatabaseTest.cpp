// Reading tables through libmdb: catalog, column types and raw values.

#include "AccessFixture.h"

#include "platform/access/AccessDatabase.h"
#include "platform/access/AccessError.h"
#include "platform/access/AccessQuery.h"

#include <QDir>

#include <gtest/gtest.h>

#include <QFile>

using platform::AccessDatabase;
using platform::AccessDataType;
using platform::AccessError;
using platform::AccessValue;

// Reads the structure of the fixture file: the format, the table names in the order they were
// written, and the column types of "Prove" and its nine columns.
TEST(AccessDatabase, ListsUserTablesAndTheirColumns) {
    accesstest::Fixture f;
    AccessDatabase db(f.path);
    EXPECT_EQ(db.formatName(), QStringLiteral("Jet 4"));
    EXPECT_EQ(db.tableNames(), QStringList({QStringLiteral("Prove"), QStringLiteral("Empty")}));
    const auto& t = db.tableColumns(QStringLiteral("pROVE")); // names match without regard to case
    // Fatal on purpose: the checks below index the columns up to 8.
    ASSERT_EQ(t.columns.size(), 9);
    const AccessDataType types[] = {
        AccessDataType::Integer,  AccessDataType::Text,   AccessDataType::Text,
        AccessDataType::DateTime, AccessDataType::Double, AccessDataType::Boolean,
        AccessDataType::Currency, AccessDataType::Memo,   AccessDataType::SmallInt};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(t.columns[i].type, types[i]) << i;
    EXPECT_EQ(t.columns[1].name, QStringLiteral("Name"));
    // The fixture declares Name as Text 20, and the size is counted in bytes.
    EXPECT_EQ(t.columns[1].size, 40); // two bytes per character
    EXPECT_TRUE(t.columns[3].isDateTime());
    // Asking for the columns must not read the rows, so this check comes before anything calls
    // table() on "Prove".
    EXPECT_FALSE(t.rowsLoaded);
    EXPECT_TRUE(db.table(QStringLiteral("Empty")).rows.empty());
}

// Compares stored values by kind and content, so a number that arrived as formatted text would
// fail. Row indexes count from 0: t.rows[2] is the record with Id 3.
TEST(AccessDatabase, ReadsRawValuesWithoutLocaleFormatting) {
    accesstest::Fixture f;
    AccessDatabase db(f.path);
    const auto& t = db.table(QStringLiteral("Prove"));
    ASSERT_EQ(t.rows.size(), 6u);
    const auto& r1 = t.rows[0];
    EXPECT_EQ(r1[0], AccessValue::number(1));
    EXPECT_EQ(r1[1], AccessValue::text(QStringLiteral("Alpha")));
    // The fraction is the time of day: 0.4375 of 24 hours is 10:30.
    EXPECT_EQ(r1[3], AccessValue::dateTime(45000.4375));
    EXPECT_EQ(r1[4], AccessValue::number(7.5));
    EXPECT_EQ(r1[5], AccessValue::boolean(true));
    EXPECT_EQ(r1[6], AccessValue::number(12.75));
    EXPECT_EQ(r1[7], AccessValue::text(QStringLiteral("x")));
    EXPECT_EQ(r1[8], AccessValue::number(-5));
    // NULLs of every kind; a boolean is never NULL.
    const auto& r3 = t.rows[2];
    EXPECT_TRUE(r3[3].isNull());
    EXPECT_TRUE(r3[4].isNull());
    EXPECT_TRUE(r3[8].isNull());
    // An unset boolean has to come back as false, while the Cost of the same record is NULL.
    EXPECT_EQ(t.rows[1][5], AccessValue::boolean(false));
    EXPECT_TRUE(t.rows[1][6].isNull());
    // Dates far outside libmdb's string range come through as the stored doubles.
    EXPECT_EQ(t.rows[4][3], AccessValue::dateTime(2958465));
    // Days before 1899-12-30 are negative; -728 is 1898-01-01.
    EXPECT_EQ(t.rows[5][3], AccessValue::dateTime(-728));
    // Day 0 is a real date and must not be mistaken for NULL.
    EXPECT_EQ(t.rows[3][3], AccessValue::dateTime(0));
    // Accented text, currency to four decimals, the largest small integer.
    EXPECT_EQ(t.rows[4][1].textValue(), QString::fromUtf8("Épée"));
    EXPECT_EQ(t.rows[4][2].textValue(), QString::fromUtf8("Zürich"));
    // One unit of the fourth decimal, the smallest step Currency can hold.
    EXPECT_DOUBLE_EQ(t.rows[3][6].numberValue(), 0.0001);
    EXPECT_EQ(t.rows[3][8], AccessValue::number(32767));
    // An empty memo is an empty text, not NULL.
    EXPECT_EQ(t.rows[4][7], AccessValue::text(QString()));
}

// Tries five paths that are no database: a missing file, a file of plain bytes, an empty file, a
// folder and an empty path. Each must raise AccessError with a message; any other exception type
// would escape the handler and fail the test.
TEST(AccessDatabase, RefusesMissingAndForeignFiles) {
    accesstest::Fixture f;
    const QString notMdb = f.dir.filePath(QStringLiteral("not.mdb"));
    QFile out(notMdb);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(8192, 'x'));
    // Closed first so that the bytes are on disk when the reader opens the file.
    out.close();
    const QString empty = f.dir.filePath(QStringLiteral("empty.mdb"));
    // The temporary QFile creates the file and closes it at the end of the statement, leaving it
    // with no bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    for (const QString& path :
         {f.dir.filePath(QStringLiteral("missing.mdb")), notMdb, empty, f.dir.path(), QString()}) {
        try {
            AccessDatabase db(path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const AccessError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // With a valid file the error can only come from the unknown table name.
    AccessDatabase db(f.path);
    EXPECT_THROW(db.table(QStringLiteral("Nope")), AccessError);
}

// A Single holding 1.1f widens to about 1.10000002 as a double. Both the WHERE clause and the
// exact comparison with 1.1 pass only if the value is read as the short decimal it stands for.
TEST(AccessDatabase, SinglesReadAsTheDecimalsTheyHold) {
    using T = testsupport::JetWriter::Type;
    testsupport::JetWriter w;
    const int t =
        w.addTable(QStringLiteral("S"), {{QStringLiteral("F"), T::Single}, {QStringLiteral("B"), T::Byte}});
    w.addRow(t, {1.1f, 200});
    w.addRow(t, {-0.3f, 0});
    // A folder name with ';' still reaches the query through a connection string.
    QTemporaryDir dir;
    // The folder must exist before the writer can create a file in it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a;b")));
    const QString path = dir.filePath(QStringLiteral("a;b/s.mdb"));
    ASSERT_TRUE(w.write(path));
    platform::AccessQuery q;
    q.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
            .arg(path));
    EXPECT_EQ(q.databaseFile(), path);
    q.setSql(QStringLiteral("SELECT * FROM S WHERE F = 1.1"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("F")).asFloat(), 1.1);
    // A Byte has no sign: read as a signed value, 200 would come out as -56.
    EXPECT_EQ(q.fieldByName(QStringLiteral("B")).asFloat(), 200);
    // The same path in double quotes must come back without them, and the ';' inside must not end
    // the value.
    q.setConnectionString(QStringLiteral("Data Source=\"%1\"").arg(path));
    EXPECT_EQ(q.databaseFile(), path);
}
