/*
 * Runs the report's data objects against a real SQLite file in a temporary directory, which the
 * fixture fills anew for each test. A query needs no explicit link: it finds the report's data
 * base, connects it on first use and then hands out rows by display name, by field index or
 * through number cells. Most tests follow one path, which is to create a query, set its SQL and
 * aliases, call First, read, and call Next until Eof. The others check what closes a query, which
 * statements and files are refused, and that the old DBX classes load without connecting.
 */
#include "platform/report/model/DataPage.h"
#include "platform/report/model/DbxDatabase.h"
#include "platform/report/model/DbxQuery.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/sqlite/SqliteConnection.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Two staged tests as the temporary data base holds them: the plate in Info, samples in Data.
class StagedTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("tests.DB");
        SqliteConnection c;
        c.open(path, SqliteConnection::Create);
        // Data.CHN_0 holds the File_Index of the test a sample belongs to: samples 1 and 2 go with
        // AB123, sample 3 with CD456. The column types matter too, since the number tests need an
        // integer, a text and a real column.
        c.exec("CREATE TABLE Info (IDKEY INTEGER PRIMARY KEY, File_Index INTEGER, TAR_File_Name TEXT,"
               " TAR_0_0 TEXT);"
               "INSERT INTO Info VALUES (1, 0, 'run1.txt', 'AB123'), (2, 1, 'run2.txt', 'CD456');"
               "CREATE TABLE Data (IDKEY INTEGER PRIMARY KEY, CHN_0 INTEGER, CHN_1 TEXT, CHN_2 REAL);"
               "INSERT INTO Data VALUES (1, 0, 'G1', 1.5), (2, 0, 'G2', 2.5), (3, 1, 'G1', 10.25);"
               "CREATE TABLE Legenda (FILEINDEX INTEGER, TEXT TEXT);");
        // Created before any query, so that it is the report's first data base, the one unlinked
        // queries fall back on.
        db = static_cast<SqliteDatabase*>(report.createObject("SqliteDatabase", report.dataPage()));
        db->setName("VNK_DATADB");
        db->setParams({"Database=" + path, "DriverName=SQLite", "FailIfMissing=False"});
        db->setLoginPrompt(false);
    }

    // Sets no data base on purpose: the tests rely on the query finding the first one by itself.
    // Names must be unique within the report, as setName refuses a taken one.
    SqliteQuery* query(const QString& name, const QString& sql, const QStringList& aliases = {}) {
        auto* q = static_cast<SqliteQuery*>(report.createObject("SqliteQuery", report.dataPage()));
        q->setName(name);
        q->setSql(sql);
        q->setFieldAliases(aliases);
        return q;
    }

    // Members are destroyed in reverse order, so the report goes, with its data base objects,
    // before the directory holding their file is removed.
    QTemporaryDir dir;
    QString path;
    Report report;
    // Points to an object on the report's data page; the fixture does not delete it.
    SqliteDatabase* db = nullptr;
};

} // namespace

TEST_F(StagedTests, QueriesReadRowsByDisplayName) {
    // An alias reads "column=display name". Only TAR_0_0 really changes here; columns without an
    // alias, such as File_Index, show their own name.
    SqliteQuery* info = query("Test_Info", "SELECT T.* FROM Info T", {"IDKEY=IDKEY", "TAR_0_0=Targa"});
    EXPECT_FALSE(db->isConnected()); // nothing connects before it is needed
    // The designer's field list, with types, before the query is open.
    EXPECT_EQ(info->GetFieldList(), (QStringList{"IDKEY", "File_Index", "TAR_File_Name", "Targa"}));
    // Asking for types needs no open query and ignores the case of the name.
    EXPECT_TRUE(info->isNumericField("file_index"));
    EXPECT_EQ(info->fieldType("Targa"), ReportDataSet::FieldType::Text);
    EXPECT_TRUE(info->HasField("TARGA"));
    EXPECT_TRUE(info->HasField("TAR_0_0")); // the column name still reaches the field
    EXPECT_FALSE(info->HasField("Nothing"));
    EXPECT_EQ(info->columnOf("targa"), "TAR_0_0");

    ReportDataSet* ds = report.GetDataset("TEST_INFO");
    ASSERT_EQ(ds, info);
    QStringList plates;
    // The usual walk: First opens the query and stands on the first row, Next moves on, and Eof
    // turns true after the last row.
    for (ds->First(); !ds->Eof(); ds->Next())
        plates << ds->GetValue("Targa").toString() + "/" + ds->GetValue("TAR_File_Name").toString();
    EXPECT_EQ(plates, (QStringList{"AB123/run1.txt", "CD456/run2.txt"}));
    // With no current row a known field reads as null, while an unknown name still throws.
    EXPECT_TRUE(ds->GetValue("Targa").isNull()); // past the end
    EXPECT_THROW(ds->GetValue("Nothing"), ReportError);
    // First again re-runs the query.
    ds->First();
    EXPECT_EQ(ds->GetValue("IDKEY").toInt(), 1);
    // Record numbers count from 0.
    EXPECT_EQ(ds->recNo(), 0);
    // Closing the query ends its rows but leaves the data base connected for the others.
    ds->Close();
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(db->isConnected());
    // Sorted by name, not in order of creation, which was Info, Data, Legenda.
    EXPECT_EQ(db->tableNames(), (QStringList{"Data", "Info", "Legenda"}));
}

TEST_F(StagedTests, FieldsResolvedOnceFollowNewAliasesAndSql) {
    SqliteQuery* q = query("Q", "SELECT IDKEY, TAR_0_0 FROM Info ORDER BY IDKEY", {"TAR_0_0=Targa"});
    q->First();
    // The index is the field's position in the result: IDKEY is 0 and TAR_0_0 is 1. It can be kept
    // for the whole walk to spare the look-up by name on each row.
    const int plate = q->fieldIndex("targa");
    EXPECT_EQ(q->valueAt(plate), q->GetValue("Targa"));
    EXPECT_EQ(q->valueAt(plate).toString(), "AB123");
    EXPECT_THROW(q->fieldIndex("Nothing"), ReportError);
    // An index out of range gives null, unlike an unknown name, which throws.
    EXPECT_TRUE(q->valueAt(99).isNull());
    // Numbers read directly, as valueAt gives them; anything else is not a number.
    double d = -1;
    // The result tells whether the field holds a number, and the value comes back through the
    // second argument. Integers count here, whereas number cells show nothing for them.
    EXPECT_TRUE(q->numberAt(q->fieldIndex("IDKEY"), d));
    EXPECT_EQ(d, q->GetValue("IDKEY").toDouble());
    EXPECT_FALSE(q->numberAt(plate, d));
    EXPECT_FALSE(q->numberAt(99, d));
    SqliteQuery* data = query("D", "SELECT CHN_2, CHN_1, NULL AS N FROM Data ORDER BY IDKEY");
    data->First();
    EXPECT_TRUE(data->numberAt(0, d));
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(data->numberAt(1, d)); // text
    EXPECT_FALSE(data->numberAt(2, d)); // null
    // A name asked before follows a change of the aliases and of the query.
    q->setFieldAliases({"IDKEY=Targa"});
    // The query is still open on its first row, where IDKEY is 1. A remembered link from Targa to
    // TAR_0_0 would give "AB123" instead.
    EXPECT_EQ(q->GetValue("Targa").toInt(), 1);
    q->Close();
    // The aliases are cleared so that Targa can now come only from the SQL's own AS name. It then
    // moves to index 0.
    q->setFieldAliases({});
    q->setSql("SELECT TAR_File_Name AS Targa FROM Info ORDER BY IDKEY");
    q->First();
    EXPECT_EQ(q->GetValue("Targa").toString(), "run1.txt");
    EXPECT_EQ(q->fieldIndex("Targa"), 0);
    // Info has two rows, so the second Next leaves the last one.
    q->Next();
    q->Next();
    EXPECT_TRUE(q->valueAt(0).isNull()); // past the end
}

// Number cells follow the current row: the value while the row holds a floating-point number there,
// nothing for an integer, a text, NULL, no current row or while held; the cells given out before
// the aliases or the SQL change hold nothing from then on.
TEST_F(StagedTests, NumberCellsFollowTheCurrentRow) {
    // One column of each sort: real, integer, text and NULL, so only the first cell can ever show
    // a value.
    SqliteQuery* q = query("D", "SELECT CHN_2, CHN_0, CHN_1, NULL AS N FROM Data ORDER BY IDKEY");
    // The cells are asked for before First and read through the same pointers to the end of the
    // test, so the query must keep them at a fixed address, even after they are retired.
    std::vector<const ScriptNumberSlot*> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(q->numberCell(i));
    // Asking again for the same field gives the same cell; valid indexes here are 0 to 3.
    EXPECT_EQ(q->numberCell(0), cells[0]);
    EXPECT_EQ(q->numberCell(4), nullptr);
    EXPECT_EQ(q->numberCell(-1), nullptr);
    // Prints one entry per cell, with a dash where isNumber is false; value has meaning only while
    // isNumber is true.
    auto shown = [&] {
        QStringList out;
        for (const ScriptNumberSlot* c : cells)
            out << (c->isNumber ? QString::number(c->value) : QStringLiteral("-"));
        return out.join(' ');
    };
    EXPECT_EQ(shown(), "- - - -");
    q->First();
    // CHN_0 is 0 on this row but is stored as an integer, so its cell stays blank.
    EXPECT_EQ(shown(), "1.5 - - -");
    q->Next();
    EXPECT_EQ(shown(), "2.5 - - -");
    q->First();
    EXPECT_EQ(shown(), "1.5 - - -");
    // Holding blanks the cells at once, but the query goes on moving underneath: two Next calls
    // lead from row 1 to row 3.
    q->holdNumberCells(true);
    EXPECT_EQ(shown(), "- - - -");
    q->Next();
    q->Next();
    EXPECT_EQ(shown(), "- - - -");
    q->holdNumberCells(false);
    // Releasing shows the row the query stands on now, 10.25, not the 1.5 it had when the hold
    // began.
    EXPECT_EQ(shown(), "10.25 - - -");
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(shown(), "- - - -");
    q->First();
    // Closing must blank the cells as well, or a reader would go on seeing the last row's number.
    q->Close();
    EXPECT_EQ(shown(), "- - - -");

    // New aliases: the old cell holds nothing, a new one reads the row.
    q->First();
    q->setFieldAliases({"CHN_2=Force"});
    // The old cell can still be read, but stays blank although the row has a number; holders have
    // to ask for a new one.
    EXPECT_FALSE(cells[0]->isNumber);
    const ScriptNumberSlot* force = q->numberCell(q->fieldIndex("Force"));
    ASSERT_NE(force, cells[0]);
    EXPECT_TRUE(force->isNumber);
    EXPECT_EQ(force->value, 1.5);
    // New SQL: the same.
    q->setSql("SELECT CHN_1, CHN_2 AS CHN_2 FROM Data ORDER BY IDKEY DESC");
    EXPECT_FALSE(force->isNumber);
    // Opening the new query does not bring the old cell back to life.
    q->First();
    EXPECT_FALSE(force->isNumber);
    // The alias CHN_2=Force outlives the change of SQL, so Force is found at its new position. The
    // order is now descending, so the first row is sample 3 with 10.25.
    const ScriptNumberSlot* again = q->numberCell(q->fieldIndex("Force"));
    EXPECT_TRUE(again->isNumber);
    EXPECT_EQ(again->value, 10.25);
    EXPECT_FALSE(q->numberCell(0)->isNumber); // text
}

TEST_F(StagedTests, DetailQueriesTakeTheirParametersFromTheMaster) {
    SqliteQuery* master = query("Tests", "SELECT File_Index, TAR_0_0 FROM Info ORDER BY File_Index");
    // :File_Index has no Params line, so its value comes from the field of that name in the
    // master's current row.
    SqliteQuery* detail = query("Samples", "SELECT CHN_2 FROM Data WHERE CHN_0 = :File_Index ORDER BY IDKEY",
                                {"CHN_2=Force [N]"});
    // The master is found by name, ignoring case.
    detail->setMasterName("tests");
    EXPECT_EQ(detail->master(), master);
    QStringList seen;
    for (master->First(); !master->Eof(); master->Next()) {
        QStringList values;
        // Each First on the detail runs it again with the master's present row: File_Index 0 gives
        // 1.5 and 2.5, File_Index 1 gives 10.25.
        for (detail->First(); !detail->Eof(); detail->Next())
            values << QString::number(detail->GetValue("Force [N]").toDouble());
        seen << master->GetValue("TAR_0_0").toString() + ":" + values.join(",");
    }
    EXPECT_EQ(seen, (QStringList{"AB123:1.5,2.5", "CD456:10.25"}));

    // A Params line is evaluated with the report's Calc.
    SqliteQuery* byParam = query("ByParam", "SELECT COUNT(*) AS N FROM Data WHERE CHN_1 = :grp");
    // The part after "=" is an expression, handed to the calculator with its quotes.
    byParam->setParams({"grp='G1'"});
    report.setCalculator([](const QString& e) { return QVariant(e == "'G1'" ? "G1" : "?"); });
    byParam->First();
    EXPECT_EQ(byParam->GetValue("N").toInt(), 2);
}

TEST_F(StagedTests, ReportSqlCanOnlyRead) {
    const char* refused[] = {
        "INSERT INTO Info (IDKEY) VALUES (9)",
        "DELETE FROM Data",
        "UPDATE Data SET CHN_2 = 0",
        "DROP TABLE Data",
        "CREATE TABLE X (A)",
        "ATTACH DATABASE 'other.db' AS other",
        "DETACH DATABASE main",
        "PRAGMA journal_mode = OFF",
        "PRAGMA writable_schema = 1",
        "SELECT load_extension('libx')",
        "BEGIN",
    };
    for (const char* sql : refused) {
        SqliteQuery* q = query(report.makeUniqueName("Q"), QString::fromLatin1(sql));
        // Setting such SQL is accepted; the refusal comes when the query is opened.
        EXPECT_THROW(q->First(), ReportError) << sql;
        delete q;
    }
    // Nothing changed; reading still works and read-only pragmas are allowed.
    SqliteQuery* count = query("Count", "SELECT COUNT(*) AS N FROM Data");
    count->First();
    EXPECT_EQ(count->GetValue("N").toInt(), 3);
    SqliteQuery* pragma = query("Pragma", "PRAGMA table_info(Data)");
    EXPECT_NO_THROW(pragma->First());
    EXPECT_FALSE(pragma->Eof());
}

TEST_F(StagedTests, DataBaseObjectsOpenOnlyTheirFirstFileWhenAllowed) {
    // Only the first "Database=" line counts.
    const QString other = dir.filePath("other.DB");
    {
        // This file has a single table named Other, so the table list tells which of the two files
        // was opened.
        SqliteConnection c;
        c.open(other, SqliteConnection::Create);
        c.exec("CREATE TABLE Other (A)");
    }
    db->setParams({"DriverName=SQLite", "Database=" + path, "Database=" + other});
    EXPECT_EQ(db->databaseFile(), path);
    EXPECT_EQ(db->tableNames(), (QStringList{"Data", "Info", "Legenda"}));
    // The table list connected the data base; it must be disconnected for the next attempt to
    // reach the filter.
    db->setConnected(false);

    // The host's filter has the last word.
    QStringList asked;
    // The filter gets the absolute path and answers whether it may be opened; this one admits just
    // the second file.
    report.setDatabaseFileFilter([&](const QString& p) {
        asked << p;
        return p == QFileInfo(other).absoluteFilePath();
    });
    EXPECT_THROW(db->setConnected(true), ReportError);
    // One attempt asks once, about the first Database line, and does not go on to the second line
    // even though the filter would accept it.
    EXPECT_EQ(asked, QStringList{QFileInfo(path).absoluteFilePath()});
    EXPECT_FALSE(db->isConnected());
    // The new file's line goes to the head of the parameters, ahead of the driver line.
    db->setDatabaseFile(other);
    EXPECT_EQ(db->params().first(), "Database=" + other);
    EXPECT_NO_THROW(db->setConnected(true));

    // Other drivers, no file, a missing file: clear errors; a missing file is not created.
    db->setConnected(false);
    // The file set at this point is one the filter allows, so the refusal can only come from the
    // driver.
    db->setDriverName("MSSQL");
    EXPECT_THROW(db->setConnected(true), ReportError);
    db->setDriverName("SQLite");
    db->setParams({});
    EXPECT_THROW(db->setConnected(true), ReportError);
    // With the filter still in place the missing file would be refused for its path, and the check
    // below would prove nothing about creation.
    report.setDatabaseFileFilter(nullptr);
    db->setParams({"Database=" + dir.filePath("missing.DB")});
    EXPECT_THROW(db->setConnected(true), ReportError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.DB")));
}

TEST_F(StagedTests, UnlinkedQueriesUseTheFirstDataBaseAndDisconnectingClosesThem) {
    auto* second = static_cast<SqliteDatabase*>(report.createObject("SqliteDatabase", report.dataPage()));
    // A path that cannot be opened, so First succeeds or fails according to which data base the
    // query is linked to.
    second->setParams({"Database=/nonexistent/x.db"});
    SqliteQuery* q = query("Q", "SELECT * FROM Info");
    EXPECT_EQ(q->database(), db);
    q->setDatabase(second);
    EXPECT_EQ(q->database(), second);
    EXPECT_THROW(q->First(), ReportError);
    q->setDatabase(db);
    q->First();
    EXPECT_FALSE(q->Eof());
    // Disconnecting closes the open queries of this data base; they keep their SQL and can be
    // opened again.
    db->setConnected(false);
    EXPECT_FALSE(q->isActive());
    q->First(); // reconnects on demand
    EXPECT_FALSE(q->Eof());
    // New SQL gives new fields.
    EXPECT_TRUE(q->HasField("TAR_File_Name"));
    // Changing the SQL closes the query, and the field list is then resolved from the new text
    // without calling First.
    q->setSql("SELECT CHN_2 FROM Data");
    EXPECT_FALSE(q->isActive());
    EXPECT_EQ(q->GetFieldList(), QStringList{"CHN_2"});
}

TEST_F(StagedTests, LegacyDbxObjectsLoadAndListButNeverConnect) {
    auto* dbx = static_cast<DbxDatabase*>(report.createObject("DBXDatabase", report.dataPage()));
    // The file exists and is readable by the SQLite classes, so the refusal is due to the DBX
    // class and not to the path.
    dbx->setParams({"Database=" + path});
    auto* q = static_cast<DbxQuery*>(report.createObject("DBXQuery", report.dataPage()));
    q->setSql("SELECT * FROM Info");
    q->setDatabaseName(dbx->name());
    EXPECT_THROW(dbx->setConnected(true), ReportError);
    EXPECT_FALSE(dbx->isConnected());
    EXPECT_THROW(q->First(), ReportError);
    // A query that cannot open is still listed as a data set, so old reports can be shown and
    // edited.
    EXPECT_TRUE(report.GetDataSetList().contains(q->name()));

    Report copy;
    // Saving and loading must keep the SQL and the link by name, which a later conversion to
    // SQLite objects needs.
    copy.loadFromXml(report.saveToXml());
    auto* q2 = qobject_cast<DbxQuery*>(copy.FindObject(q->name()));
    ASSERT_TRUE(q2);
    EXPECT_EQ(q2->sql(), "SELECT * FROM Info");
    EXPECT_EQ(q2->databaseName(), dbx->name());
}
