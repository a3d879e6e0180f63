// The demo section on tests staged by the temporary data base, bound as the document panel binds
// a section: the data-base object on the panel's file, the aliases of the first test.
#include "documents/TDBMaster.h"
#include "platform/report/model/Report.h"
#include "platform/report/engine/ReportEngine.h"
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

// Writes two small test files, stages them in a temporary data base and prepares the demo section
// on the result. writeTest ends each line with CR LF and reports success only if every byte was
// accepted. The test then creates and opens the data base, loads both files, points the section's
// objects at the data and compares the printed texts. The order matters, because the field aliases
// come from the first staged test.
bool writeTest(const QString& path, const QStringList& lines) {
    QFile f(path);
    const QByteArray bytes = (lines.join("\r\n") + "\r\n").toLatin1();
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(StagedDemoSection, PreparesOnTestsStagedByTheTemporaryDataBase) {
    // The samples are written with a decimal comma and the expected texts have one too, so these
    // settings must hold for the whole test.
    ScopedFormatSettings italian(FormatSettings::italian());
    testui::RecordingSink sink;
    QTemporaryDir dir;
    const QString dbFile = dir.filePath("A1.DB");
    SqliteConnection connection;
    // The master works on this connection, which is declared first and therefore outlives it.
    TDBMaster dbm(connection);
    ASSERT_TRUE(dbm.CreateDB(dbFile));
    QString err;
    ASSERT_TRUE(dbm.Init(dbFile, err)) << qPrintable(err);
    const QStringList header{"4", "Specimen\tAB123", "Operator\tRossi", "#\tTime\tLoad\tPhase", "#\ts\tkN\t",
                             "-"};
    QStringList samples;
    // The first marker is used twice: row 0 becomes 0, 0,5, 100, Ramp and row 69 becomes 69, 69,5,
    // 169, Hold.
    for (int i = 0; i < 70; ++i)
        samples << QString("%1\t%1,5\t%2\t%3").arg(i).arg(100 + i).arg(i < 10 ? "Ramp" : "Hold");
    ASSERT_TRUE(writeTest(dir.filePath("run1.txt"), header + samples));
    // A single sample with a load of 7 raises the count to 71 but leaves the largest load at 169.
    ASSERT_TRUE(writeTest(dir.filePath("run2.txt"), header + QStringList{"0\t0\t7\tBreak"}));
    ASSERT_TRUE(dbm.OpenFile(dir.filePath("run1.txt")));
    ASSERT_TRUE(dbm.OpenFile(dir.filePath("run2.txt")));
    const TFileProp* first = dbm.GetTestFile(0);
    ASSERT_TRUE(first);

    Report report;
    report.LoadFromFile(VARNOK_SOURCE_DIR "/docs/demo-section.xml");
    report.setDatabaseFileFilter([&](const QString& p) { return p == QFileInfo(dbFile).absoluteFilePath(); });
    // The section must contain objects with these names and types, since the cast results are used
    // directly.
    qobject_cast<SqliteDatabase*>(report.FindObject("VNK_DATADB"))->setDatabaseFile(dbFile);
    // IDKEY is listed under its own name, ahead of the aliases taken from the test.
    qobject_cast<SqliteQuery*>(report.FindObject("Test_Info"))
        ->setFieldAliases(QStringList{"IDKEY=IDKEY"} + first->TargaList());
    qobject_cast<SqliteQuery*>(report.FindObject("Channels"))
        ->setFieldAliases(QStringList{"IDKEY=IDKEY"} + first->CHNList());
    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString() << "\n"
                                        << first->CHNList().join("|").toStdString() << "\n"
                                        << first->TargaList().join("|").toStdString();
    const PreparedReport& p = engine.preparedReport();
    ASSERT_EQ(p.pageCount(), 2);
    const QStringList page1 = p.pageTexts(0);
    EXPECT_EQ(page1.mid(0, 5), (QStringList{"Test run1", "Specimen", "AB123", "Operator", "Rossi"}));
    // The first sample: 0,5 is printed with two decimals and 100 with one.
    EXPECT_EQ(page1.mid(10, 4), (QStringList{"1", "0,50", "100,0", "Ramp"}));
    EXPECT_EQ(page1.last(), "Page 1 of 2");
    const QStringList page2 = p.pageTexts(1);
    // The summary follows the last row and the page footer comes after it, so these are the final
    // two texts.
    EXPECT_EQ(page2.mid(page2.size() - 2), (QStringList{"71 samples, largest load 169 kN", "Page 2 of 2"}));
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join("\n"));
}
