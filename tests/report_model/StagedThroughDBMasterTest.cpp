// A report bound as the document panel binds it, on tests staged by the temporary data base.
#include "documents/TDBMaster.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/text/FormatSettings.h"
#include "support/TestUi.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Ends every line with CR LF, the last one too, and writes the text as Latin-1. A file that cannot
// be opened or a short write returns false. The file is closed on return, so it is complete before
// the caller hands its path on.
bool writeTest(const QString& path, const QStringList& lines) {
    QFile f(path);
    const QByteArray bytes = (lines.join("\r\n") + "\r\n").toLatin1();
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(StagedThroughDBMaster, TheBoundReportReadsPlatesAndChannelsByTheirNames) {
    // The staged rows use a decimal comma, so the Italian settings must stay in force for the
    // whole test; 1,5 in a file is expected as 1.5 below.
    ScopedFormatSettings italian(FormatSettings::italian());
    testui::RecordingSink sink;
    QTemporaryDir dir;
    const QString dbFile = dir.filePath("A1.DB");
    SqliteConnection connection;
    TDBMaster dbm(connection);
    ASSERT_TRUE(dbm.CreateDB(dbFile));
    QString err;
    ASSERT_TRUE(dbm.Init(dbFile, err)) << qPrintable(err);
    // Both files share this header. The line of channel names stands above the line of units, and
    // the two combine into field names: Forza over N is read below as "Forza [N]".
    const QStringList header{"4", "Targa:\tAB123", "Operatore:\tRossi", "#\tForza\tCorsa", "#\tN\tmm", "-"};
    ASSERT_TRUE(writeTest(dir.filePath("run1.txt"), header + QStringList{"0\t1,5\t10", "1\t2,5\t20"}));
    ASSERT_TRUE(writeTest(dir.filePath("run2.txt"), header + QStringList{"0\t7\t30"}));
    ASSERT_TRUE(dbm.OpenFile(dir.filePath("run1.txt")));
    ASSERT_TRUE(dbm.OpenFile(dir.filePath("run2.txt")));
    const TFileProp* first = dbm.GetTestFile(0);
    ASSERT_TRUE(first);

    Report r;
    // Accepts just the staged data base, compared as an absolute path. It is set before the
    // connection is opened.
    r.setDatabaseFileFilter([&](const QString& p) { return p == QFileInfo(dbFile).absoluteFilePath(); });
    auto* db = static_cast<SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
    db->setName("VNK_DATADB");
    db->setParams({"Database=" + dbFile, "DriverName=SQLite", "FailIfMissing=False"});
    db->setLoginPrompt(false);
    db->setConnected(true);
    EXPECT_TRUE(db->tableNames().contains("Legenda"));
    auto* info = static_cast<SqliteQuery*>(r.createObject("SqliteQuery", r.dataPage()));
    info->setName("Test_Info");
    info->setSql("SELECT T.* FROM Info T");
    // The aliases come from the first test alone. They also fit the second, because both files
    // were written with the same header.
    info->setFieldAliases(QStringList{"IDKEY=IDKEY"} + first->TargaList());
    info->setDatabase(db);
    auto* data = static_cast<SqliteQuery*>(r.createObject("SqliteQuery", r.dataPage()));
    data->setName("Channels");
    // Unlike Test_Info, this query is given no data base, and its rows are still expected below.
    data->setSql("SELECT D.* FROM Data D ORDER BY D.IDKEY");
    data->setFieldAliases(first->CHNList());

    // The chart's walk: TAR_File_Name of every test through "TEST_INFO".
    ReportDataSet* tests = r.GetDataset("TEST_INFO");
    // The query was named Test_Info, so finding it here shows that the lookup ignores case.
    ASSERT_EQ(tests, info);
    QStringList names;
    for (tests->First(); !tests->Eof(); tests->Next())
        names << tests->GetValue("TAR_File_Name").toString() + "@" + tests->GetValue("Targa:").toString();
    tests->Close();
    EXPECT_EQ(names, (QStringList{"run1@AB123", "run2@AB123"}));

    QStringList rows;
    for (data->First(); !data->Eof(); data->Next())
        rows << data->GetValue("File_Index").toString() + ":" +
                    QString::number(data->GetValue("Forza [N]").toDouble()) + "/" +
                    QString::number(data->GetValue("Corsa [mm]").toDouble());
    // Each entry reads File_Index:Forza/Corsa. The two rows of run1 carry index 0 and the single
    // row of run2 carries index 1.
    EXPECT_EQ(rows, (QStringList{"0:1.5/10", "0:2.5/20", "1:7/30"}));
    EXPECT_TRUE(data->isNumericField("Forza [N]"));
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join("\n"));
}
