#pragma once

// The built demo document, opened as the program opens a document: its configuration read, its test
// files written into a folder and staged in a data base of their own, and each section's report
// bound to that data base as the document panel binds it.

#include "documents/TDBMaster.h"
#include "documents/TVnkConfiguration.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/sqlite/SqliteConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

class DemoFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // Loads section `index` into `report`, binds it and prepares it with `engine`.
    static void prepareSection(int index, platform::Report& report, platform::ReportEngine& engine);
    // Every prepared text of every page.
    static QStringList allTexts(const platform::PreparedReport& prepared);
    // One number of the staged data, by an SQL query.
    static double scalar(const QString& sql);

    struct Opened;
    static Opened* opened;
};

struct DemoFixture::Opened {
    QTemporaryDir dir;
    QStringList testFiles;
    platform::SqliteConnection connection;
    std::unique_ptr<TDBMaster> dbm;
    TVnkConfiguration cfg;
    QString dbFile;
};
