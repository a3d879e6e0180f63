/*
 * Writes small measurement files, has them imported into a data base in a temporary folder, and
 * binds a report to that data base. A test calls stage() first: until then there is no page, no
 * TDBMaster and no data object in the report. Afterwards queries can be added to the report and
 * read back through rows() as plain strings. The order of the members matters, since they are
 * destroyed from last to first.
 */
#pragma once

// Tests staged by the temporary data base as the document panel stages them, and a report bound to
// it as a loaded section is bound: the data-base object "VNK_DATADB" and the query "Test_Info".

#include "documents/TDBMaster.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/text/FormatSettings.h"
#include "support/TestUi.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Googletest finds PrintTo through the namespace of the argument, so these overloads must stand in
// the one that holds the Qt types. They make failed comparisons print readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// The bar between the entries shows where one string ends and the next begins, even if they
// contain blanks.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join("|").toStdString() << ']';
}
QT_END_NAMESPACE

class ToolsFixture : public ::testing::Test {
protected:
    // Each test: a phase (the group: Ramp, Hold), a force [N] and a stroke [mm].
    void stage(int tests = 2) {
        // The ASSERT macros return from the function they stand in, so stage() has to return void.
        ASSERT_TRUE(dir.isValid());
        dbFile = dir.filePath("T1.DB");
        dbm = std::make_unique<TDBMaster>(connection);
        ASSERT_TRUE(dbm->CreateDB(dbFile));
        QString err;
        ASSERT_TRUE(dbm->Init(dbFile, err)) << qPrintable(err);
        for (int t = 0; t < tests; ++t) {
            // Names and units stand in two parallel rows and are joined on import: "Forza" over
            // "N" becomes the channel "Forza [N]", and "Fase" with no unit becomes "Fase []".
            QStringList lines{"4",
                              "Targa:\tAB" + QString::number(t),
                              "Operatore:\tRossi",
                              "#\tFase\tForza\tCorsa",
                              "#\t\tN\tmm",
                              "-"};
            // Samples 0 and 1 are Ramp, 2 to 4 are Hold. The force tells the tests apart: 10,5 to
            // 50,5 in the first and 110,5 to 150,5 in the second.
            for (int i = 0; i < 5; ++i)
                lines << QStringLiteral("%1\t%2\t%3\t%4")
                             .arg(i)
                             .arg(i < 2 ? "Ramp" : "Hold")
                             .arg(QString::number(10 * (i + 1) + 100 * t) + ",5")
                             .arg(i);
            const QString path = dir.filePath(QStringLiteral("run%1.txt").arg(t + 1));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write((lines.join("\r\n") + "\r\n").toLatin1());
            // Closing writes out what is still buffered, so the import reads the complete file.
            f.close();
            ASSERT_TRUE(dbm->OpenFile(path));
        }
        auto* db =
            static_cast<platform::SqliteDatabase*>(report.createObject("SqliteDatabase", report.dataPage()));
        db->setName("VNK_DATADB");
        db->setParams({"Database=" + dbFile, "DriverName=SQLite", "FailIfMissing=False"});
        db->setLoginPrompt(false);
        const QString allowed = QFileInfo(dbFile).absoluteFilePath();
        // The filter lets through exactly the file staged here. The path is captured by value,
        // because the report keeps the filter after stage() has returned.
        report.setDatabaseFileFilter([allowed](const QString& p) { return p == allowed; });
        auto* info =
            static_cast<platform::SqliteQuery*>(report.createObject("SqliteQuery", report.dataPage()));
        info->setName("Test_Info");
        info->setSql("SELECT T.* FROM Info T");
        // The aliases come from the first imported test, so at least one must be staged.
        info->setFieldAliases(QStringList{"IDKEY=IDKEY"} + dbm->GetTestFile(0)->TargaList());
        info->setDatabase(db);
        page = report.addReportPage();
    }

    // The rows of a query of the report, as "field=value" joined by blanks, one string per row.
    QStringList rows(const QString& dataSet, const QStringList& fields) {
        QStringList out;
        // An unknown name gives an empty list, just like a data set without rows.
        platform::ReportDataSet* ds = report.GetDataset(dataSet);
        if (!ds)
            return out;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QStringList row;
            for (const QString& f : fields)
                row << ds->GetValue(f).toString();
            out << row.join(' ');
        }
        ds->Close();
        return out;
    }

    // Declared first, so the Italian settings are in force before any other member exists and
    // until the last is gone.
    platform::ScopedFormatSettings italian{platform::FormatSettings::italian()};
    testui::RecordingSink sink;
    // Must stay above the connection, the TDBMaster and the report: the folder is then removed
    // only after they are destroyed.
    QTemporaryDir dir;
    QString dbFile;
    // The TDBMaster is built on this connection, which therefore has to outlive it.
    platform::SqliteConnection connection;
    std::unique_ptr<TDBMaster> dbm;
    platform::Report report;
    platform::ReportPage* page = nullptr;
};
