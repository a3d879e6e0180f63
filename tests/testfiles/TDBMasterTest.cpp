#include "Fixtures.h"

#include "documents/TDBMaster.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"
#include "platform/text/Conversions.h"
#include "platform/text/FormatSettings.h"
#include "support/TestUi.h"

#include <QBuffer>
#include <sqlite3.h>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::FormatSettings;
using platform::ScopedFormatSettings;
using platform::SqliteConnection;
using platform::SqliteStatement;

namespace {

class TDBMasterTest : public ::testing::Test {
protected:
    // CreateDB has to come first, as it makes the file that Init then opens on the shared
    // connection. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        dbPath = dir.filePath(QStringLiteral("A0Z.DB"));
        ASSERT_TRUE(dbm.CreateDB(dbPath));
        QString err;
        ASSERT_TRUE(dbm.Init(dbPath, err)) << qPrintable(err);
    }

    // The name may contain folders, such as "a/T.txt", which are created first; this lets two
    // files share a name. A failed write is reported with EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    QString file(const QString& name, const QStringList& lines,
                 platform::TextEncoding encoding = platform::TextEncoding::Cp1252) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(fixtures::writeLines(path, lines, encoding));
        return path;
    }

    // Every row of the query, each value with its SQLite type: "real:1.5", "integer:0", "text:abc".
    QStringList typed(const QString& sql, SqliteConnection* on = nullptr) {
        SqliteStatement st = (on ? *on : connection).prepare(sql);
        QStringList out;
        while (st.step()) {
            QStringList row;
            for (int c = 0; c < st.columnCount(); ++c) {
                switch (st.columnType(c)) {
                case platform::SqliteType::Integer:
                    row << QStringLiteral("integer:%1").arg(st.columnInt64(c));
                    break;
                case platform::SqliteType::Float:
                    row << QStringLiteral("real:") + platform::FloatToStrC(st.columnDouble(c));
                    break;
                case platform::SqliteType::Text:
                    row << QStringLiteral("text:") + st.columnText(c);
                    break;
                case platform::SqliteType::Null:
                    row << QStringLiteral("null");
                    break;
                case platform::SqliteType::Blob:
                    row << QStringLiteral("blob");
                    break;
                }
            }
            out << row.join(QStringLiteral(" | "));
        }
        return out;
    }

    QStringList columnsOf(const QString& table) {
        QStringList out;
        // In each row of table_info, column 1 is the name and column 2 the declared type. A table
        // that does not exist gives no rows and so an empty list.
        SqliteStatement st = connection.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (st.step())
            out << st.columnText(1) + QLatin1Char(' ') + st.columnText(2);
        return out;
    }

    qint64 count(const QString& table) {
        SqliteStatement st = connection.prepare(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
        // A count without grouping yields exactly one row, even for an empty table, so the result
        // of step is not looked at.
        st.step();
        return st.columnInt64(0);
    }

    // The order of the members matters: dbm is built on connection, so connection must come before
    // it and outlive it. The folder is declared first and so removed last, after the connection to
    // the database inside it is gone.
    QTemporaryDir dir;
    QString dbPath;
    SqliteConnection connection;
    TDBMaster dbm{connection};
    testui::RecordingSink sink;
};

// A test in Windows-1252 with accented labels and channel names, decimal commas, a date-time
// channel, a text channel, legends, quotes and apostrophes.
QStringList firstTest() {
    // The first line counts the lines that follow up to the dashes: three plate rows, the channel
    // names and the units make 5. Plate rows hold pairs of label and value in columns 0 to 5, then
    // a channel name and its legend in columns 6 and 7. Data rows start with a running number that
    // is not stored as a channel.
    return {
        "5",
        "Prova:\tTrazione \"A\"\tOperatore:\tD'Amico\tData:\t21/12/2026\tForza\tLa forza \"vera\"",
        "Qualit\u00e0:\tOttima\tProva:\tbis\t\t\tCorsa\tl'allungamento",
        "Temperatura:\t21,5\t\t\t\t\t\t",
        "#\tForza\tCorsa\tOra\tEsito\tMat\u00e9riau",
        "#\tN\tmm\t\t\t",
        "-----",
        "0\t1,5\t\t10:30:00\tnan\tacciaio",
        "1\t2,25\t3\t10:30:01\tl'\"ok\"\tACCIAIO \u20ac",
        "2\t\tx\tnone\t\t",
    };
}

TEST_F(TDBMasterTest, FirstTestMakesTheTables) {
    ScopedFormatSettings italian(FormatSettings::italian());
    ASSERT_TRUE(dbm.OpenFile(file(QStringLiteral("Prova \u00e0.txt"), firstTest())));
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join('\n'));
    ASSERT_EQ(dbm.Count(), 1);
    EXPECT_EQ(dbm.TabellaTarga(), QStringLiteral("Info"));
    EXPECT_EQ(dbm.TabellaDati(), QStringLiteral("Data"));
    EXPECT_EQ(connection.tableNames(), (QStringList{"Data", "Info", "Legenda"}));

    // A field is named after its value's column and its plate row: TAR_3_1 is column 3 of row 1.
    // An empty label makes no field, so there is no TAR_5_1.
    EXPECT_EQ(columnsOf(QStringLiteral("Info")),
              (QStringList{"IDKEY INTEGER", "File_Name TEXT", "File_Index TEXT", "TAR_1_0 TEXT",
                           "TAR_1_1 TEXT", "TAR_1_2 TEXT", "TAR_3_0 TEXT", "TAR_3_1 TEXT", "TAR_5_0 TEXT"}));
    // Double quotes are dropped from plate values (Trazione "A" becomes Trazione A), while the
    // apostrophe in D'Amico stays.
    EXPECT_EQ(
        typed(QStringLiteral("SELECT * FROM \"Info\"")),
        QStringList{"integer:1 | text:Prova \u00e0 | text:0 | text:Trazione A | text:Ottima | text:21,5 | "
                    "text:D'Amico | text:bis | text:21/12/2026"});
    const TFileProp* prop = dbm.GetTestFile(0);
    // An ASSERT, because the pointer is used below. An index outside the list gives a null
    // pointer, as the next two checks show.
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(dbm.GetTestFile(1), nullptr);
    EXPECT_EQ(dbm.GetTestFile(-1), nullptr);
    EXPECT_EQ(prop->filename(), QStringLiteral("Prova \u00e0"));
    // Six plate fields plus File_Name and File_Index; the table's IDKEY is not counted.
    EXPECT_EQ(prop->TargaColsCount(), 8);
    // The second "Prova:" label is made unique.
    EXPECT_EQ(prop->TargaList(),
              (QStringList{"File_Name=TAR_File_Name", "File_Index=TAR_File_Index",
                           "TAR_1_0=Prova:", "TAR_1_1=Qualit\u00e0:", "TAR_1_2=Temperatura:",
                           "TAR_3_0=Operatore:", "TAR_3_1=Prova:_1", "TAR_5_0=Data:"}));
    EXPECT_EQ(dbm.FiledTargaList(), (QStringList{"File_Name", "File_Index", "TAR_1_0", "TAR_1_1", "TAR_1_2",
                                                 "TAR_3_0", "TAR_3_1", "TAR_5_0"}));

    // Legends are stored as they stand, quotes included.
    EXPECT_EQ(typed(QStringLiteral("SELECT \"FILEINDEX\", \"CHNNAME\", \"LEGENDA\" FROM \"Legenda\" ORDER BY "
                                   "\"IDKEY\"")),
              (QStringList{"integer:0 | text:Forza | text:La forza \"vera\"",
                           "integer:0 | text:Corsa | text:l'allungamento"}));

    // Kinds from the first data row: numeric, numeric (empty), date-time, text, text.
    EXPECT_EQ(columnsOf(QStringLiteral("Data")),
              (QStringList{"IDKEY INTEGER", "CHN_0 INTEGER", "CHN_1 REAL", "CHN_2 REAL", "CHN_3 REAL",
                           "CHN_4 TEXT", "CHN_5 TEXT"}));
    // CHN_0 is the index of the test file, so the file's own channels start at CHN_1. A channel
    // without a unit keeps empty brackets.
    EXPECT_EQ(prop->CHNList(), (QStringList{"CHN_0=File_Index", "CHN_1=Forza [N]", "CHN_2=Corsa [mm]",
                                            "CHN_3=Ora []", "CHN_4=Esito []", "CHN_5=Mat\u00e9riau []"}));
    // Date-times are stored through text with eight decimals, so the expected values are rounded
    // the same way: 10:30:01 is 0.4375 + 1/86400, written 0.43751157.
    const QString t1 = platform::FormatFixedC(EncodeTime(10, 30, 0, 0), 8);
    const QString t2 = platform::FormatFixedC(EncodeTime(10, 30, 1, 0), 8);
    EXPECT_EQ(
        typed(QStringLiteral("SELECT * FROM \"Data\" ORDER BY \"IDKEY\"")),
        (QStringList{
            QStringLiteral("integer:1 | integer:0 | real:1.5 | real:0 | real:%1 | text:nan | text:acciaio")
                .arg(platform::FloatToStrC(t1.toDouble())),
            QStringLiteral(
                "integer:2 | integer:0 | real:2.25 | real:3 | real:%1 | text:l'\"ok\" | text:ACCIAIO \u20ac")
                .arg(platform::FloatToStrC(t2.toDouble())),
            // An empty numeric cell is 0, a word in a numeric column 0, a date that does not
            // convert 0, an empty text the empty text.
            QStringLiteral("integer:3 | integer:0 | real:0 | real:0 | real:0 | text: | text:"),
        }));
    // These are the first channel's cells as written in the file, decimal comma and empty cell
    // included, not the numbers stored.
    EXPECT_EQ(prop->ListTipi(), (QStringList{"1,5", "2,25", ""}));
    EXPECT_EQ(dbm.FiledChnList(), (QStringList{"CHN_0", "CHN_1", "CHN_2", "CHN_3", "CHN_4", "CHN_5"}));
}

// A test with more distinct groups than are kept reads them from its file when they are asked for:
// the same list while the file is there; once it is gone or no longer a test file, none, and the
// user is told why.
TEST_F(TDBMasterTest, GroupsTooManyToKeepAreReadFromTheFile) {
    dbm.DistinctBytes = 0;
    const QString path = file(QStringLiteral("many.txt"), firstTest());
    ASSERT_TRUE(dbm.OpenFile(path));
    const TFileProp* prop = dbm.GetTestFile(0);
    EXPECT_EQ(prop->ListTipi(), (QStringList{"1,5", "2,25", ""}));
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join('\n'));

    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
    EXPECT_TRUE(prop->ListTipi().isEmpty());
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].contains(QDir::toNativeSeparators(path))) << qPrintable(sink.messages[0]);

    file(QStringLiteral("many.txt"), QStringList{QStringLiteral("no plate here")});
    EXPECT_TRUE(prop->ListTipi().isEmpty());
    ASSERT_EQ(sink.messages.size(), 2);
    EXPECT_TRUE(sink.messages[1].contains(QDir::toNativeSeparators(path))) << qPrintable(sink.messages[1]);

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".away"), path));
    EXPECT_EQ(prop->ListTipi(), (QStringList{"1,5", "2,25", ""}));
    EXPECT_EQ(sink.messages.size(), 2);
}

TEST_F(TDBMasterTest, LaterTestsMapOntoTheFirstTestsColumns) {
    ScopedFormatSettings italian(FormatSettings::italian());
    ASSERT_TRUE(dbm.OpenFile(file(QStringLiteral("a/T.txt"), firstTest())));
    // Fewer plate fields, fewer channels, more data cells than channels.
    ASSERT_TRUE(dbm.OpenFile(file(QStringLiteral("b/T.txt"),
                                  {"3", "Solo:\tuno", "#\tF", "#\tkN", "-", "0\t7,5\textra\t9", "1\tabc"})));
    // More plate fields and channels than the first test.
    QStringList more{"6",
                     "P1:\t1\tP2:\t2\tP3:\t3",
                     "P4:\t4\tP5:\t5\tP6:\t6",
                     "P7:\t7",
                     "Note:\tn",
                     "#\tA\tB\tC\tD\tE\tF\tG",
                     "#\t\t\t\t\t\t\t",
                     "-",
                     "0\t1\t2\t3\t4\t5\t6\t7"};
    ASSERT_TRUE(dbm.OpenFile(file(QStringLiteral("t.TXT"), more)));
    ASSERT_EQ(dbm.Count(), 3);
    EXPECT_EQ(dbm.GetTestFile(1)->filename(), QStringLiteral("T_1"));
    EXPECT_EQ(dbm.GetTestFile(2)->filename(), QStringLiteral("t_2")); // names compare without regard to case
    EXPECT_EQ(dbm.FindTestFile(QStringLiteral("t_1")), 1);
    EXPECT_EQ(dbm.FindTestFile(QStringLiteral("nothing")), -1);
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join('\n'));

    // Plate values fill the first test's six fields in order, whatever their labels. The second
    // file has one value, so the other five become "---". The third file's list runs down the
    // first pair of columns (1, 4, 7, n) and then the second (2, 5); 3 and 6 find no field left
    // and are dropped. In the Data check that follows, SQLite's column types show: "extra" stays
    // text in a REAL column, and the number 4 becomes "4.0" in a TEXT column.
    EXPECT_EQ(
        typed(QStringLiteral("SELECT * FROM \"Info\" WHERE \"File_Index\" <> '0' ORDER BY \"IDKEY\"")),
        (QStringList{
            "integer:2 | text:T_1 | text:1 | text:uno | text:--- | text:--- | text:--- | text:--- | "
            "text:---",
            "integer:3 | text:t_2 | text:2 | text:1 | text:4 | text:7 | text:n\r\n | text:2 | text:5"}));
    // Channel values by position: a missing channel is 0 (kept as text in a text column), extra
    // cells are dropped; a later test's own kinds decide how its cells are read.
    EXPECT_EQ(typed(QStringLiteral("SELECT * FROM \"Data\" WHERE \"CHN_0\" > 0 ORDER BY \"IDKEY\"")),
              (QStringList{"integer:4 | integer:1 | real:7.5 | text:extra | real:9 | text:0 | text:0",
                           "integer:5 | integer:1 | real:0 | text: | real:0 | text:0 | text:0",
                           "integer:6 | integer:2 | real:1 | real:2 | real:3 | text:4.0 | text:5.0"}));
    // The file's own list keeps all seven channels plus File_Index, although the table has room
    // for only five.
    EXPECT_EQ(dbm.GetTestFile(2)->CHNList().size(), 8);
    // Still the two legends of the first test: the plates of the later files end before the legend
    // columns.
    EXPECT_EQ(count(QStringLiteral("Legenda")), 2);
}

// Labels are made unique column by column, without regard to case. The "x" of the second pair
// meets "X", then "x_1" meets "X_1", so it ends as "x_1_1". A label of blanks only, like the one
// before "vuoto", makes no field.
TEST_F(TDBMasterTest, DuplicateLabelsNotesAndChannels) {
    ASSERT_TRUE(
        dbm.OpenFile(file(QStringLiteral("dup.txt"),
                          {"8", "X\t1\tx\t2", "X\t3\t \tvuoto", "Note:\tprima riga\tNote:\tbis", " A \t B ",
                           "C\t", "\t\tD\t4", "#\tF\tf\tF", "#\tN\tn\tN", "-", "0\t1\t2\t3"})));
    // The lists start with the two file fields, and mid(2) below skips them. Labels are trimmed
    // but plate values are not: " A " becomes "A", while " B " keeps its blanks. Rows below the
    // note still make fields of their own as well as feeding it. The second note, renamed
    // "Note:_1", is an ordinary field and holds just "bis".
    const TFileProp* prop = dbm.GetTestFile(0);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->TargaList().mid(2),
              (QStringList{"TAR_1_0=X", "TAR_1_1=X_1", "TAR_1_2=Note:", "TAR_1_3=A", "TAR_1_4=C",
                           "TAR_3_0=x_1_1", "TAR_3_2=Note:_1", "TAR_3_5=D"}));
    // The note gathers every later row of its columns, trimmed and joined, each line ended by CR LF.
    EXPECT_EQ(typed(QStringLiteral("SELECT \"TAR_1_2\", \"TAR_3_2\", \"TAR_1_3\" FROM \"Info\"")),
              QStringList{"text:prima riga\r\nAB\r\nC\r\n\r\n | text:bis | text: B "});
    // Two channels of one name and unit: the second gets "_1"; case does not matter.
    EXPECT_EQ(prop->CHNList().mid(1), (QStringList{"CHN_1=F [N]", "CHN_2=f [n]_1", "CHN_3=F [N]_2"}));
}

TEST_F(TDBMasterTest, ValuesThroughEightDecimals) {
    // Even with English settings "1,5" reads as 1.5.
    ScopedFormatSettings english(FormatSettings::english());
    ASSERT_TRUE(
        dbm.OpenFile(file(QStringLiteral("n.txt"), {"2", "#\tA", "#\tu", "-", "0\t0.1", "1\t0.123456789",
                                                    "2\t-1234567890123.987654321", "3\t1e-9", "4\t1,5",
                                                    "5\t12345678901234567890", "6\t 7 ", "7\t1.5e3"})));
    // Each value is the number SQLite reads from its eight-decimal text.
    SqliteStatement st = connection.prepare(QStringLiteral(
        "SELECT count(*) FROM \"Data\" d JOIN (SELECT 1 k, 0.10000000 v UNION ALL SELECT 2, 0.12345679 UNION "
        "ALL "
        "SELECT 3, -1234567890123.98767090 UNION ALL SELECT 4, 0.00000000 UNION ALL SELECT 5, 1.50000000 "
        "UNION "
        "ALL SELECT 6, 12345678901234567168.00000000 UNION ALL SELECT 7, 7.00000000 UNION ALL SELECT 8, "
        "1500.00000000) e ON d.\"IDKEY\" = e.k WHERE d.\"CHN_1\" = e.v AND typeof(d.\"CHN_1\") = 'real'"));
    ASSERT_TRUE(st.step());
    // The join counts only rows that are equal and stored as real, so one wrong value or type
    // lowers the count. The message then lists what was stored.
    EXPECT_EQ(st.columnInt64(0), 8) << qPrintable(
        typed(QStringLiteral("SELECT \"CHN_1\" FROM \"Data\"")).join(' '));
}

// Rows go to the data base many to a statement: a long test stages every row with the values and
// types a short test of the same rows gets (whose few rows go one to a statement).
TEST_F(TDBMasterTest, LongTestsStageAsShortOnesRowForRow) {
    const QStringList head = {"2", "#\tForza\tCorsa\tOra\tEsito", "#\tN\tmm\t\t", "-----"};
    const QStringList pattern = {"0\t1,5\t3\t10:30:00\tok",      "1\t2,25\t\t10:30:01\tl'\"ok\"",
                                 "2\t\tx\tnone\t",               "3\t-7\t1e-3\t10:30:03\tACCIAIO \u20ac",
                                 "4\t12345678901\t0,1\t\tnan",    "5\t0\t-0,5\t10:30:05\t 7 ",
                                 "6\t3,75\t8\t10:30:06\t1,5"};
    QStringList shortFile = head + pattern;
    ASSERT_TRUE(dbm.OpenFile(file(QStringLiteral("short.txt"), shortFile)));
    const QString rows = QStringLiteral("SELECT * FROM \"Data\" ORDER BY \"IDKEY\"");
    QStringList expected;
    for (const QString& row : typed(rows))
        expected << row.section(QStringLiteral(" | "), 1); // without the key
    ASSERT_EQ(expected.size(), pattern.size());

    // Past one pass of the reader and not a whole number of statements.
    const int n = 70001;
    QStringList longFile = head;
    for (int r = 0; r < n; ++r)
        longFile << pattern[r % pattern.size()];
    SqliteConnection other;
    TDBMaster second(other);
    const QString path = dir.filePath(QStringLiteral("B0Z.DB"));
    ASSERT_TRUE(second.CreateDB(path));
    QString err;
    ASSERT_TRUE(second.Init(path, err)) << qPrintable(err);
    ASSERT_TRUE(second.OpenFile(file(QStringLiteral("long.txt"), longFile)));
    const QStringList got = typed(rows, &other);
    ASSERT_EQ(got.size(), n);
    for (int r = 0; r < n; ++r) {
        ASSERT_EQ(got[r], QStringLiteral("integer:%1 | ").arg(r + 1) + expected[r % expected.size()]) << "row " << r;
    }
}

TEST_F(TDBMasterTest, TestsWithoutDataRowsOrLegends) {
    // A first test without data rows: text channels, its Info and legend rows, no Data rows.
    ASSERT_TRUE(dbm.OpenFile(file(QStringLiteral("empty.txt"),
                                  {"3", "Prova:\tvuota\t\t\t\t\tF\tlegenda", "#\tF\tG", "#\tN\tM", "-"})));
    // With no data row to judge the kinds by, the channels become TEXT, and this stays so for the
    // files that follow.
    EXPECT_EQ(columnsOf(QStringLiteral("Data")),
              (QStringList{"IDKEY INTEGER", "CHN_0 INTEGER", "CHN_1 TEXT", "CHN_2 TEXT"}));
    EXPECT_EQ(count(QStringLiteral("Data")), 0);
    EXPECT_EQ(count(QStringLiteral("Info")), 1);
    EXPECT_EQ(count(QStringLiteral("Legenda")), 1);
    EXPECT_TRUE(dbm.GetTestFile(0)->ListTipi().isEmpty());
    // A plate of six columns has no legends.
    ASSERT_TRUE(dbm.OpenFile(
        file(QStringLiteral("six.txt"), {"3", "a\t1\tb\t2\tc\t3", "#\tF", "#\tN", "-", "0\t5"})));
    // The number 5 then lands in a TEXT column and reads "5.0", and the channel this file lacks is
    // stored as "0".
    EXPECT_EQ(count(QStringLiteral("Legenda")), 1);
    EXPECT_EQ(typed(QStringLiteral("SELECT \"CHN_1\", \"CHN_2\" FROM \"Data\"")),
              QStringList{"text:5.0 | text:0"});
}

TEST_F(TDBMasterTest, SixColumnFirstTestStillMakesTheLegendTable) {
    ASSERT_TRUE(dbm.OpenFile(
        file(QStringLiteral("six.txt"), {"3", "a\t1\tb\t2\tc\t3", "#\tF", "#\tN", "-", "0\t5"})));
    // The table is made along with the others even though this plate has no legend to put in it.
    EXPECT_TRUE(connection.tableNames().contains(QStringLiteral("Legenda")));
    EXPECT_EQ(count(QStringLiteral("Legenda")), 0);
}

TEST_F(TDBMasterTest, FilesThatDoNotLoad) {
    // One file does not exist and the other does not start with a number. Both are refused before
    // any table is made, and without a message.
    EXPECT_FALSE(dbm.OpenFile(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(dbm.OpenFile(file(QStringLiteral("bad.txt"), {"x", "y"})));
    EXPECT_EQ(dbm.Count(), 0);
    EXPECT_TRUE(connection.tableNames().isEmpty());
    EXPECT_TRUE(sink.messages.isEmpty());

    // A closed connection stages nothing and says so by the result.
    const QString ok = file(QStringLiteral("ok.txt"), {"2", "#\tF", "#\tN", "-", "0\t1"});
    connection.close();
    EXPECT_FALSE(dbm.OpenFile(ok));
    EXPECT_EQ(dbm.Count(), 0);
}

TEST_F(TDBMasterTest, FailedStatementsRollTheTestBack) {
    // The plate has a legend, so the load writes to all three tables and the rollback has rows to
    // undo in two of them.
    const QString one =
        file(QStringLiteral("one.txt"), {"3", "P:\t1\t\t\t\t\tF\tl", "#\tF", "#\tN", "-", "0\t1", "1\t2"});
    ASSERT_TRUE(dbm.OpenFile(one));
    // Something else broke the data table: the second test fails on its data rows.
    connection.exec(QStringLiteral("DROP TABLE \"Data\""));
    // The missing table is met only when the data rows are written. By then the Info and legend
    // rows are in, so the unchanged counts below come from the rollback.
    EXPECT_FALSE(dbm.OpenFile(one));
    EXPECT_EQ(sink.messages, QStringList{"Exception raised with messageno such table: Data"});
    EXPECT_EQ(dbm.Count(), 1);
    EXPECT_EQ(count(QStringLiteral("Info")), 1);    // its Info row went with it
    EXPECT_EQ(count(QStringLiteral("Legenda")), 1); // and its legend rows
    // A transaction left open would hold over into whatever the connection does next.
    EXPECT_FALSE(connection.inTransaction());

    // A first test that fails leaves no tables and no column lists behind.
    SqliteConnection readOnly;
    // A second master on its own connection, so that the tables of the first play no part.
    TDBMaster other(readOnly);
    const QString fresh = dir.filePath(QStringLiteral("fresh.DB"));
    QString err;
    ASSERT_TRUE(other.CreateDB(fresh));
    ASSERT_TRUE(other.Init(fresh, err));
    // The file has to be created and opened normally first; opening the shared connection again as
    // read-only then makes the first write fail.
    readOnly.open(fresh, SqliteConnection::ReadOnly);
    // Drops the message of the failure above, since the sink records messages from both masters.
    sink.messages.clear();
    EXPECT_FALSE(other.OpenFile(one));
    ASSERT_EQ(sink.messages.size(), 1);
    // Only the beginning is compared; what follows the prefix is SQLite's own text.
    EXPECT_TRUE(
        sink.messages.first().startsWith(QStringLiteral("Exception raised with messageattempt to write")))
        << qPrintable(sink.messages.first());
    EXPECT_EQ(other.Count(), 0);
    EXPECT_TRUE(other.FiledTargaList().isEmpty());
    EXPECT_TRUE(other.FiledChnList().isEmpty());
}

// A plain TEST without the fixture, since these checks need a connection that has not been opened
// yet.
TEST(TDBMasterInit, ErrorsOfCreateAndOpen) {
    QTemporaryDir dir;
    SqliteConnection connection;
    TDBMaster dbm(connection);
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.DB"));
    EXPECT_FALSE(dbm.CreateDB(nowhere));
    QString err;
    // The folder does not exist, so nothing can be created or opened there. Init returns the
    // reason through err and leaves the connection closed.
    EXPECT_FALSE(dbm.Init(nowhere, err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(connection.isOpen());

    const QString notADb = dir.filePath(QStringLiteral("text.DB"));
    ASSERT_TRUE(fixtures::writeBytes(notADb, QByteArray(4096, 'x')));
    // Cleared so that the next check sees the text of this call alone.
    err.clear();
    EXPECT_FALSE(dbm.Init(notADb, err));
    EXPECT_EQ(err, QStringLiteral("file is not a database"));
    // CreateDB refuses a path that holds such a file instead of replacing it; the bytes read back
    // below are unchanged.
    EXPECT_FALSE(dbm.CreateDB(notADb));
    EXPECT_EQ(fixtures::readBytes(notADb), QByteArray(4096, 'x')); // left as it was
    EXPECT_FALSE(dbm.Init(notADb, err));

    const QString good = dir.filePath(QStringLiteral("good.DB"));
    EXPECT_TRUE(dbm.CreateDB(good));
    EXPECT_TRUE(QFileInfo::exists(good));
    // An empty file is enough: SQLite accepts it as an empty database and writes its header with
    // the first change.
    EXPECT_EQ(QFileInfo(good).size(), 0);
    EXPECT_TRUE(dbm.Init(good, err));
    EXPECT_EQ(dbm.MainDB(), good);
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(TDBMasterTest, TestFilesIntoAStream) {
    QBuffer none;
    none.open(QIODevice::WriteOnly);
    dbm.SaveFileToStream(none);
    // Two little-endian 32-bit numbers, a 1 and the count of files, here 0. The length is given
    // because the bytes contain zeros, which would otherwise end the string early.
    EXPECT_EQ(none.data(), QByteArray("\x01\0\0\0\0\0\0\0", 8));

    const QString a = dir.filePath(QStringLiteral("sub/A.txt"));
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    // LF line ends, a lone CR inside a cell, Windows-1252 bytes.
    ASSERT_TRUE(fixtures::writeBytes(a, QByteArray("2\n#\tF\xe9\n#\tN\n-\n0\t1\rx\n")));
    // Same name but for case, in another folder, so the two do not collide where file names ignore
    // case.
    const QString b =
        file(QStringLiteral("A.TXT"), {"2", "#\t\u00e9", "#\tN", "-"}, platform::TextEncoding::Utf8Bom);
    ASSERT_TRUE(dbm.OpenFile(a));
    ASSERT_TRUE(dbm.OpenFile(b));
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    dbm.SaveFileToStream(out);
    // Writing left the position at the end; reading has to start from the front.
    out.seek(0);
    EXPECT_EQ(platform::readInt32(out), 1);
    ASSERT_EQ(platform::readInt32(out), 2);
    // Each file follows as name, 64-bit size and content. The name is the one on disk with its
    // extension, not the unique name kept for the Info table.
    EXPECT_EQ(ReadStreamString(out), QStringLiteral("A.txt"));
    qint64 size = platform::readInt64(out);
    // The size counts the bytes after LF has become CR LF: 19 bytes with five line ends give 24.
    // The lone CR inside the cell is left alone, and the file's encoding is kept, as the
    // byte-order mark of the second file shows.
    EXPECT_EQ(platform::readBytes(out, size), QByteArray("2\r\n#\tF\xe9\r\n#\tN\r\n-\r\n0\t1\rx\r\n"));
    EXPECT_EQ(ReadStreamString(out), QStringLiteral("A.TXT"));
    size = platform::readInt64(out);
    EXPECT_EQ(platform::readBytes(out, size), QByteArray("\xEF\xBB\xBF"
                                                         "2\r\n#\t\xC3\xA9\r\n#\tN\r\n-\r\n"));
    // Nothing may follow the last file, so the sizes account for the whole stream.
    EXPECT_TRUE(out.atEnd());

    // A file that went away: the call fails and writes nothing.
    ASSERT_TRUE(QFile::remove(b));
    QBuffer failed;
    failed.open(QIODevice::WriteOnly);
    // The first file is still there, so an empty stream shows that nothing is written before all
    // files could be read.
    EXPECT_THROW(dbm.SaveFileToStream(failed), std::runtime_error);
    EXPECT_TRUE(failed.data().isEmpty());
}

TEST_F(TDBMasterTest, ClearForgetsTheTests) {
    ASSERT_TRUE(dbm.OpenFile(file(QStringLiteral("c.txt"), {"2", "#\tF", "#\tN", "-", "0\t1"})));
    dbm.Clear();
    EXPECT_EQ(dbm.Count(), 0);
    EXPECT_TRUE(dbm.FiledChnList().isEmpty());
    QString err;
    // Clear drops the list of tests and the column lists, not the stored rows. Opening the same
    // database again finds the data row written before.
    ASSERT_TRUE(dbm.Init(dbPath, err));
    EXPECT_EQ(count(QStringLiteral("Data")), 1); // the tables stay in the file
}

} // namespace

// Files that used to take minutes to stage for their size: many clashing plate labels, many
// clashing channel names, and data rows that keep getting wider. Each is named and staged as the
// small cases are.
TEST_F(TDBMasterTest, ClashingLabelsAndChannelsStageInLinearTime) {
    const int n = 1900; // below SQLite's limit of 2,000 columns a table
    QStringList labels{QString::number(n + 2)};
    for (int i = 0; i < n; ++i)
        labels << QStringLiteral("X\t%1").arg(i);
    QString names = QStringLiteral("#"), units = QStringLiteral("#");
    for (int i = 0; i < n; ++i) {
        names += QStringLiteral("\tF");
        units += QStringLiteral("\tN");
    }
    labels << names << units << QStringLiteral("-") << QStringLiteral("0\t1");
    ASSERT_TRUE(dbm.OpenFile(file(QStringLiteral("clash.txt"), labels)));
    const TFileProp* prop = dbm.GetTestFile(0);
    ASSERT_NE(prop, nullptr);
    ASSERT_EQ(prop->TargaList().size(), n + 2);
    EXPECT_EQ(prop->TargaList().at(3), QStringLiteral("TAR_1_1=X_1"));
    EXPECT_EQ(prop->TargaList().last(),
              QStringLiteral("TAR_1_%1=X").arg(n - 1) + QStringLiteral("_1").repeated(n - 1));
    ASSERT_EQ(prop->CHNList().size(), n + 1);
    EXPECT_EQ(prop->CHNList().at(2), QStringLiteral("CHN_2=F [N]_1"));
    EXPECT_EQ(prop->CHNList().last(), QStringLiteral("CHN_%1=F [N]_%2").arg(n).arg(n - 1));
    EXPECT_EQ(typed(QStringLiteral("SELECT \"TAR_1_%1\" FROM \"Info\"").arg(n - 1)),
              QStringList{QStringLiteral("text:%1").arg(n - 1)});

}

// Rows of 1, 2, 3, ... cells (2 MB): the block takes the widest row's width at once, and every row
// is staged with the header's channels.
TEST_F(TDBMasterTest, RowsThatKeepGettingWider) {
    QStringList lines{"2", "#\tA\tB", "#\ta\tb", "-"};
    const int rows = 1500;
    for (int r = 0; r < rows; ++r) {
        QStringList cells{QString::number(r % 7)};
        for (int c = 1; c <= r; ++c)
            cells << QString::number(c % 10);
        lines << cells.join(QLatin1Char('\t'));
    }
    ASSERT_TRUE(dbm.OpenFile(file(QStringLiteral("wide.txt"), lines)));
    EXPECT_EQ(count(QStringLiteral("Data")), rows);
    // The same values as when the block was widened row by row (the first row decides the kinds).
    EXPECT_EQ(typed(QStringLiteral("SELECT * FROM \"Data\" WHERE rowid IN (1, 2, 3, 1500)")),
              (QStringList{"integer:1 | integer:0 | text: | real:0", "integer:2 | integer:0 | text:1 | real:0",
                           "integer:3 | integer:0 | text:1 | real:2", "integer:1500 | integer:0 | text:1 | real:2"}));
}

namespace {

// Every statement the connection runs, as prepared (the text with its parameters, not their values).
int collectStatement(unsigned, void* context, void* statement, void*) {
    static_cast<QStringList*>(context)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
    return 0;
}

} // namespace

// Labels, channel names and values that look like SQL, with quotes, semicolons, comments, NUL and
// 10 kB names: they reach the tables as data only. No statement holds any of them; the schema and
// the values are the ones the file gives.
TEST_F(TDBMasterTest, HostileNamesAndValuesStayData) {
    const QString longName = QStringLiteral("N").repeated(10 * 1024);
    const QString nul = QString(QChar(0));
    const QStringList hostile = {QStringLiteral("x'); DROP TABLE Info; --"), QStringLiteral("\"; DELETE FROM Data"),
                                 QStringLiteral("a") + nul + QStringLiteral("b"), QStringLiteral("-- ;'\""), longName};
    QStringList lines{QString::number(hostile.size() + 2)};
    for (const QString& h : hostile)
        lines << h + QLatin1Char('\t') + h;
    lines << QStringLiteral("#\t") + hostile.join(QLatin1Char('\t')) << QStringLiteral("#\t;\t'\t\"\t--\tu")
          << QStringLiteral("-") << QStringLiteral("0\t") + hostile.join(QLatin1Char('\t'));
    QStringList statements;
    sqlite3_trace_v2(connection.handle(), SQLITE_TRACE_STMT, collectStatement, &statements);
    ASSERT_TRUE(dbm.OpenFile(file(QStringLiteral("hostile.txt"), lines, platform::TextEncoding::Utf8Bom)));
    sqlite3_trace_v2(connection.handle(), 0, nullptr, nullptr);

    EXPECT_EQ(connection.tableNames(), (QStringList{"Data", "Info", "Legenda"}));
    ASSERT_FALSE(statements.isEmpty());
    for (const QString& sql : statements)
        for (const QString& h : hostile)
            EXPECT_FALSE(sql.contains(h.left(12))) << qPrintable(sql.left(200));
    const TFileProp* prop = dbm.GetTestFile(0);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->TargaList().at(2), QStringLiteral("TAR_1_0=x'); DROP TABLE Info; --"));
    EXPECT_EQ(prop->TargaList().at(6), QStringLiteral("TAR_1_4=") + longName);
    EXPECT_EQ(prop->CHNList().at(1), QStringLiteral("CHN_1=x'); DROP TABLE Info; -- [;]"));
    EXPECT_EQ(prop->CHNList().at(5), QStringLiteral("CHN_5=") + longName + QStringLiteral(" [u]"));
    // Values as typed; the plate's double quotes are dropped, as for every plate value.
    EXPECT_EQ(typed(QStringLiteral("SELECT \"TAR_1_0\", \"TAR_1_1\", \"TAR_1_3\" FROM \"Info\"")),
              QStringList{QStringLiteral("text:x'); DROP TABLE Info; -- | text:; DELETE FROM Data | text:-- ;'")});
    EXPECT_EQ(typed(QStringLiteral("SELECT \"CHN_1\", \"CHN_2\", \"CHN_4\" FROM \"Data\"")),
              QStringList{QStringLiteral("text:x'); DROP TABLE Info; -- | text:\"; DELETE FROM Data | text:-- ;'\"")});
    EXPECT_EQ(count(QStringLiteral("Data")), 1);
}

// More channels than a table can have: the test is refused with SQLite's message and leaves no table.
TEST_F(TDBMasterTest, TenThousandChannelsAreRefusedWhole) {
    QString names = QStringLiteral("#"), units = QStringLiteral("#"), row = QStringLiteral("0");
    for (int i = 0; i < 10000; ++i) {
        names += QStringLiteral("\tC%1").arg(i);
        units += QStringLiteral("\tu");
        row += QStringLiteral("\t%1").arg(i);
    }
    EXPECT_FALSE(dbm.OpenFile(file(QStringLiteral("wide.txt"), {"3", "Prova:\t1", names, units, "-", row})));
    ASSERT_FALSE(sink.messages.isEmpty());
    EXPECT_TRUE(sink.messages.last().contains(QLatin1String("too many columns"))) << qPrintable(sink.messages.last());
    EXPECT_EQ(dbm.GetTestFile(0), nullptr);
    EXPECT_FALSE(connection.tableNames().contains(QStringLiteral("Data")));
}

namespace {

// A test whose rows change width (the first rows narrower than later ones, none as wide as the
// header), with quotes, decimal commas, date-times, accented text, groups that differ in case only,
// rows without channel cells, LF and CR LF line ends and a last line without its line break.
QByteArray unevenTest(platform::TextEncoding encoding, int rows, int seed) {
    QStringList lines{"4",
                      "Prova:\t\"Trazione\"\tOperatore:\tD'Amico\t\t\tForza\tLa forza \"vera\"",
                      "Note:\tuno\t\t\t\t\tOra\tl'ora",
                      "#\tGruppo\tForza\tOra\tEsito\tMat\u00e9riau\tVuoto",
                      "#\t\tN\t\t\t\t",
                      "-----"};
    const QStringList groups{"A", "a", "Lotto \"7\"", "lotto \"7\"", "b", "\u00e8", "\u00c8"};
    for (int r = 0; r < rows; ++r) {
        const int k = (r * 7 + seed) % 13;
        QStringList cells{QString::number(r)};
        cells << groups[(r + seed) % groups.size()];
        if (r < 40)
            cells << QStringLiteral("%1,%2").arg(r).arg(k) << QStringLiteral("10:30:%1").arg(r % 60, 2, 10, QChar('0'));
        else if (k == 0)
            cells = QStringList{QString::number(r)}; // no channel cells at all
        else if (k < 4)
            cells << QStringLiteral("-%1,25").arg(k) << QString() << QStringLiteral("l'\"ok\" %1").arg(r);
        else if (k < 8)
            cells << QString::number(k) << QStringLiteral("none") << QStringLiteral("nan")
                  << QStringLiteral("ACCIAIO \u20ac");
        else
            cells << QStringLiteral("1e-3") << QString() << QString() << QString() << QString();
        lines << cells.join(QLatin1Char('\t'));
    }
    QString text;
    for (int i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size())
            text += (i % 3 == 0) ? QStringLiteral("\n") : QStringLiteral("\r\n");
    }
    return platform::encodeText(text, encoding);
}

} // namespace

// Staging reads the data a stretch after another; whatever the stretch, the tables are the ones
// that reading the whole data block at once gives: every row, every value's type, the column
// types, the legends and the groups of the first column.
TEST_F(TDBMasterTest, TestsReadInStretchesStageAsOneBlock) {
    struct Staged {
        QStringList data, info, legends, columns, groups;
    };
    const auto stage = [&](qsizetype chunk, const QString& tag, const QList<QByteArray>& files,
                           qsizetype distinctBytes = qsizetype(16) << 20) {
        SqliteConnection db;
        TDBMaster master(db);
        const QString path = dir.filePath(tag + QStringLiteral(".DB"));
        EXPECT_TRUE(master.CreateDB(path));
        QString err;
        EXPECT_TRUE(master.Init(path, err)) << qPrintable(err);
        master.ChunkBytes = chunk;
        master.DistinctBytes = distinctBytes;
        Staged out;
        for (int i = 0; i < files.size(); ++i) {
            const QString name = dir.filePath(QStringLiteral("%1_%2.txt").arg(tag).arg(i));
            EXPECT_TRUE(fixtures::writeBytes(name, files[i]));
            EXPECT_TRUE(master.OpenFile(name)) << qPrintable(tag);
            out.groups << master.GetTestFile(i)->ListTipi().join(QStringLiteral("|"));
        }
        out.data = typed(QStringLiteral("SELECT * FROM \"Data\" ORDER BY \"IDKEY\""), &db);
        out.info = typed(QStringLiteral("SELECT * FROM \"Info\" ORDER BY \"IDKEY\""), &db);
        out.legends = typed(QStringLiteral("SELECT * FROM \"Legenda\" ORDER BY \"IDKEY\""), &db);
        SqliteStatement st = db.prepare(QStringLiteral("PRAGMA table_info(\"Data\")"));
        while (st.step())
            out.columns << st.columnText(1) + QLatin1Char(' ') + st.columnText(2);
        return out;
    };
    using platform::TextEncoding;
    for (const TextEncoding encoding : {TextEncoding::Cp1252, TextEncoding::Utf8Bom, TextEncoding::Utf16LeBom}) {
        // The first test decides the column types; the second is staged onto them.
        const QList<QByteArray> files{unevenTest(encoding, 900, 0), unevenTest(encoding, 333, 5)};
        const Staged whole = stage(qsizetype(1) << 30, QStringLiteral("whole%1").arg(int(encoding)), files);
        ASSERT_EQ(whole.data.size(), 900 + 333);
        // The rows as the whole block gives them, spot-checked against the file.
        EXPECT_EQ(whole.columns, (QStringList{"IDKEY INTEGER", "CHN_0 INTEGER", "CHN_1 TEXT", "CHN_2 REAL",
                                              "CHN_3 REAL", "CHN_4 REAL", "CHN_5 REAL", "CHN_6 TEXT"}));
        // Read from the file: decimal commas, date-times, quotes, a row without channel cells
        // (its group empty), channels beyond every row (0), groups that differ in case only.
        EXPECT_EQ(whole.data[1], "integer:2 | integer:0 | text:a | real:1.7 | real:0.43751157 | real:0 | real:0 | text:0");
        EXPECT_EQ(whole.data[41], QString::fromUtf8("integer:42 | integer:0 | text:\u00c8 | real:-1.25 | real:0 | "
                                                    "real:0 | real:0 | text:0"));
        EXPECT_EQ(whole.data[899], "integer:900 | integer:0 | text:lotto \"7\" | real:-1.25 | real:0 | real:0 | "
                                   "real:0 | text:0");
        EXPECT_EQ(whole.groups, (QStringList{QString::fromUtf8("A|Lotto \"7\"|b|\u00e8|"),
                                             QString::fromUtf8("\u00e8|A|Lotto \"7\"|b|")}));
        EXPECT_EQ(whole.legends.size(), 4);
        // Stretches of every size; groups kept, or too many to keep (at once or in a later
        // stretch) and read again from the file.
        struct Run {
            qsizetype chunk, distinctBytes;
        };
        const qsizetype kept = qsizetype(16) << 20;
        for (const Run run : {Run{1, kept}, Run{61, kept}, Run{4096, kept}, Run{1, 0}, Run{61, 40},
                              Run{qsizetype(1) << 30, 0}}) {
            const qsizetype chunk = run.chunk;
            SCOPED_TRACE(testing::Message() << "encoding " << int(encoding) << ", stretch " << chunk
                                            << ", groups kept up to " << run.distinctBytes << " bytes");
            const QString tag =
                QStringLiteral("part%1_%2_%3").arg(int(encoding)).arg(chunk).arg(run.distinctBytes);
            const Staged parts = stage(chunk, tag, files, run.distinctBytes);
            EXPECT_EQ(parts.columns, whole.columns);
            EXPECT_EQ(parts.groups, whole.groups);
            EXPECT_EQ(parts.legends, whole.legends);
            EXPECT_EQ(parts.info.size(), whole.info.size());
            for (int i = 0; i < parts.info.size() && i < whole.info.size(); ++i)
                EXPECT_EQ(parts.info[i].section(" | ", 2), whole.info[i].section(" | ", 2)); // without the file name
            ASSERT_EQ(parts.data.size(), whole.data.size());
            for (int r = 0; r < whole.data.size(); ++r)
                ASSERT_EQ(parts.data[r], whole.data[r]) << "row " << r;
        }
    }
}
