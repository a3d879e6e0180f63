/*
 * Tests the helpers that bring older reports up to date and add queries to a data page. The two
 * conversions replace DBX objects by SQLite ones under the same names, data bases first, so that
 * the queries can be linked to the new objects. The name look-ups ignore case, and the last test
 * covers how AddFDQuery chooses a data base and refuses bad names.
 */
#include "documents/ReportFixUps.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/DbxDatabase.h"
#include "platform/report/model/DbxQuery.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A configuration section of an older release: DBX objects on the data page.
void buildLegacy(Report& r) {
    // Each object covers a case: Q1 names DB2, which comes after it on the page, Q2 names no data
    // base, and DB1 spells its driver differently from the new class. The &#10; entities are line
    // breaks that split an attribute into several lines.
    r.loadFromXml(R"(<Report Version="1">
  <DataPage Name="Data">
    <DBXDatabase Name="DB1" DriverName="Sqlite" Params="Database=C:\old\a.db&#10;HostName=x"/>
    <DBXQuery Name="Q1" Database="DB2" SQL="SELECT * FROM Data" FieldAliases="CHN_1=Force&#10;CHN_2=Time"/>
    <DBXDatabase Name="DB2" Params="Database=C:\old\b.db"/>
    <DBXQuery Name="Q2" SQL="SELECT * FROM Info" UserName="Plate"/>
  </DataPage>
  <ReportPage Name="Page1"><MasterData Name="MasterData1" DataSet="Q1"/></ReportPage>
</Report>)");
}

} // namespace

TEST(ReportFixUps, ConvertingDbxObjectsKeepsNamesSettingsAndLinks) {
    Report r;
    buildLegacy(r);
    ConvertDBXDatabases(r);
    ConvertDBXQueries(r);
    const QList<ReportComponent*> objects = r.dataPage()->childComponents();
    QStringList kinds;
    for (ReportComponent* c : objects)
        kinds << c->className() + ":" + c->name();
    // The old order was DB1, Q1, DB2, Q2. The data bases now stand before the queries, and within
    // each kind the order is kept.
    EXPECT_EQ(kinds,
              (QStringList{"SqliteDatabase:DB1", "SqliteDatabase:DB2", "SqliteQuery:Q1", "SqliteQuery:Q2"}));
    auto* db1 = qobject_cast<SqliteDatabase*>(r.FindObject("DB1"));
    auto* db2 = qobject_cast<SqliteDatabase*>(r.FindObject("DB2"));
    ASSERT_TRUE(db1 && db2);
    // Lines the new class may have no use for, such as HostName, are carried over as well.
    EXPECT_EQ(db1->params(), (QStringList{"Database=C:\\old\\a.db", "HostName=x"}));
    // The old "Sqlite" becomes the name the new class uses.
    EXPECT_EQ(db1->driverName(), "SQLite");
    EXPECT_FALSE(db1->loginPrompt());
    // Converting must not open anything: the paths belong to another machine and need not exist.
    EXPECT_FALSE(db1->isConnected());
    auto* q1 = qobject_cast<SqliteQuery*>(r.FindObject("Q1"));
    auto* q2 = qobject_cast<SqliteQuery*>(r.FindObject("Q2"));
    ASSERT_TRUE(q1 && q2);
    EXPECT_EQ(q1->sql(), "SELECT * FROM Data");
    EXPECT_EQ(q1->fieldAliases(), (QStringList{"CHN_1=Force", "CHN_2=Time"}));
    // Linked to the object that replaced its old data base, else to the first one.
    EXPECT_EQ(q1->databaseName(), "DB2");
    EXPECT_EQ(q2->databaseName(), "DB1");
    // The user name Plate is carried over too, so expressions that use it still find the query.
    EXPECT_EQ(r.GetDataset("plate"), q2);
    // The band still finds its data set by name.
    EXPECT_EQ(r.GetDataset("Q1"), q1);
    // The converted report stores and loads as any other.
    Report copy;
    copy.loadFromXml(r.saveToXml());
    // Saving the loaded copy gives the same bytes, so the converted objects leave nothing unsaved
    // that would show on the second pass.
    EXPECT_EQ(copy.saveToXml(), r.saveToXml());
}

TEST(ReportFixUps, ConvertingAReportWithoutLegacyObjectsChangesNothing) {
    Report r;
    r.addReportPage();
    const QByteArray before = r.saveToXml();
    // Both conversions may be run on any report, including one already up to date, without marking
    // it as changed.
    ConvertDBXDatabases(r);
    ConvertDBXQueries(r);
    EXPECT_EQ(r.saveToXml(), before);
}

TEST(ReportFixUps, MakeComponentNameKeepsTheLength) {
    // Each character other than an ASCII letter, digit or underscore becomes one underscore. In
    // "perché-così" the é and the hyphen give two in a row, and the final ì gives one.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Prova 1.2", "Prova_1_2"}, {"perché-così", "perch__cos_"}, {"Abc_09", "Abc_09"}, {"", ""},
        {"3 tests", "3_tests"}, // a leading digit stays: setting it as a name is refused
    };
    for (const auto& c : cases) {
        // Decoded from UTF-8 first, so that an accented letter counts as one character and not as
        // two bytes.
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(MakeComponentName(in), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(MakeComponentName(in).size(), in.size());
    }
    Report r;
    ReportPage* p = r.addReportPage();
    // The result has no forbidden characters but is not a valid name in every case, so callers
    // must be ready for setName to throw.
    EXPECT_THROW(p->setName(MakeComponentName("3 tests")), ReportError);
}

TEST(ReportFixUps, NameLookUps) {
    Report r;
    r.createObject("SqliteDatabase", r.dataPage())->setName("VNK_DATADB");
    // The last argument is a pointer to the aliases; null means none.
    EXPECT_TRUE(AddFDQuery(r.dataPage(), "Test_Info", "SELECT T.* FROM Info T", nullptr));
    r.createObject("Memo", r.createObject("MasterData", r.addReportPage()))->setName("Field");
    // Only queries on the data page count here, while ReportHasObject looks at every object of the
    // report.
    EXPECT_TRUE(DataPageHasFDQuery(r, "test_info"));
    EXPECT_TRUE(DataPageHasFDQuery(r, "TEST_INFO"));
    EXPECT_FALSE(DataPageHasFDQuery(r, "VNK_DATADB")); // not a query
    EXPECT_FALSE(DataPageHasFDQuery(r, "Field"));      // not on the data page
    EXPECT_TRUE(ReportHasObject(r, "field"));
    EXPECT_FALSE(ReportHasObject(r, "nothing"));
    const QList<ReportComponent*> list = r.dataPage()->childComponents();
    EXPECT_TRUE(ComponentListHasName(list, "test_INFO"));
    EXPECT_FALSE(ComponentListHasName(list, "Field"));
    EXPECT_EQ(FindDataPage(r), r.page(0));
    Report noData;
    noData.loadFromXml("<Report><ReportPage Name=\"P\"/></Report>");
    delete noData.page(0); // a report without a data page
    EXPECT_EQ(FindDataPage(noData), nullptr);
    // Without a data page the answer is simply false.
    EXPECT_FALSE(DataPageHasFDQuery(noData, "Test_Info"));
}

TEST(ReportFixUps, AddFDQueryLinksToTheFirstDataBaseWhenThereIsOne) {
    Report r;
    // A null page gives false, whereas a bad name, further down, throws.
    EXPECT_FALSE(AddFDQuery(nullptr, "Q", "SELECT 1", nullptr));
    const QStringList aliases{"CHN_1=Force [N]"};
    ASSERT_TRUE(AddFDQuery(r.dataPage(), "Unlinked", "SELECT 1", &aliases));
    auto* unlinked = qobject_cast<SqliteQuery*>(r.FindObject("Unlinked"));
    ASSERT_TRUE(unlinked);
    // There was no data base yet when this query was added, so its link stays empty.
    EXPECT_TRUE(unlinked->databaseName().isEmpty());
    EXPECT_EQ(unlinked->fieldAliases(), aliases);
    EXPECT_EQ(unlinked->sql(), "SELECT 1");

    r.createObject("SqliteDatabase", r.dataPage())->setName("First");
    r.createObject("SqliteDatabase", r.dataPage())->setName("Second");
    ASSERT_TRUE(AddFDQuery(r.dataPage(), "Linked", "SELECT 2", nullptr));
    // The first in page order is taken, not the one added last.
    EXPECT_EQ(qobject_cast<SqliteQuery*>(r.FindObject("Linked"))->databaseName(), "First");
    // A taken or invalid name is refused and nothing is added.
    const int before = int(r.dataPage()->childComponents().size());
    // "linked" differs from the existing "Linked" only in case, and "9x" begins with a digit.
    EXPECT_THROW(AddFDQuery(r.dataPage(), "linked", "SELECT 3", nullptr), ReportError);
    EXPECT_THROW(AddFDQuery(r.dataPage(), "9x", "SELECT 3", nullptr), ReportError);
    // The same count as before shows that the refused query was not left behind under another
    // name.
    EXPECT_EQ(r.dataPage()->childComponents().size(), before);
}
