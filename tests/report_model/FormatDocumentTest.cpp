// The example of docs/report-format.md loads, means what the text says and runs on staged tests.
#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/sqlite/SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

QByteArray documentedExample() {
    QFile f(QStringLiteral(VARNOK_SOURCE_DIR "/docs/report-format.md"));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray text = f.readAll();
    const qsizetype start = text.indexOf("```xml\n");
    const qsizetype end = text.indexOf("```", start + 7);
    return start < 0 || end < 0 ? QByteArray() : text.mid(start + 7, end - start - 7);
}

} // namespace

TEST(FormatDocument, TheExampleLoadsAndRunsOnStagedTests) {
    const QByteArray xml = documentedExample();
    ASSERT_FALSE(xml.isEmpty());
    Report r;
    r.loadFromXml(xml);
    EXPECT_TRUE(r.doublePass());
    ASSERT_EQ(r.pageCount(), 2);
    auto* page = qobject_cast<ReportPage*>(r.page(1));
    ASSERT_TRUE(page);
    QStringList bands;
    for (Band* b : page->bands())
        bands << Band::kindClassName(b->kind());
    EXPECT_EQ(bands, (QStringList{"ReportTitle", "MasterData", "PageFooter"}));
    auto* footer = qobject_cast<MemoView*>(r.FindObject("PageNumber"));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->text(), "Page [Page#] of [TotalPages#]");
    auto* force = qobject_cast<MemoView*>(r.FindObject("ForceText"));
    ASSERT_TRUE(force);
    EXPECT_EQ(force->text(), "[Channels.\"Force [N]\"]");
    EXPECT_EQ(force->displayFormatKind(), MemoView::FormatNumeric);
    EXPECT_EQ(force->frameSides(), ReportView::Right | ReportView::Bottom);
    EXPECT_EQ(page->bands()[1]->dataSetName(), "Channels");

    // Pointed at a staged data base, the query reads its channels by their display names.
    QTemporaryDir dir;
    const QString path = dir.filePath("staged.DB");
    {
        SqliteConnection c;
        c.open(path, SqliteConnection::Create);
        c.exec("CREATE TABLE Info (IDKEY INTEGER PRIMARY KEY, File_Index INTEGER, TAR_0_0 TEXT);"
               "INSERT INTO Info VALUES (1, 0, 'AB123');"
               "CREATE TABLE Data (IDKEY INTEGER PRIMARY KEY, CHN_0 INTEGER, CHN_1 TEXT, CHN_2 REAL, CHN_3 "
               "REAL);"
               "INSERT INTO Data VALUES (1, 0, 'G', 0.1, 5), (2, 0, 'G', 0.2, 7.5), (3, 1, 'G', 0.1, 99);");
    }
    auto* db = qobject_cast<SqliteDatabase*>(r.FindObject("VNK_DATADB"));
    ASSERT_TRUE(db);
    db->setDatabaseFile(path);
    ReportDataSet* channels = r.GetDataset("channels");
    ASSERT_TRUE(channels);
    EXPECT_TRUE(channels->HasField("Force [N]"));
    QStringList rows;
    for (channels->First(); !channels->Eof(); channels->Next())
        rows << QString::number(channels->GetValue("Time [s]").toDouble()) + ";" +
                    QString::number(channels->GetValue("Force [N]").toDouble());
    EXPECT_EQ(rows, (QStringList{"0.1;5", "0.2;7.5"}));
    ReportDataSet* info = r.GetDataset("TEST_INFO");
    info->First();
    EXPECT_EQ(info->GetValue("Targa").toString(), "AB123");

    // What the program writes back loads to the same bytes.
    const QByteArray saved = r.saveToXml();
    Report again;
    again.loadFromXml(saved);
    EXPECT_EQ(again.saveToXml(), saved);
}
