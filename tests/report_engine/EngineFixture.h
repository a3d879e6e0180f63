/*
 * Writes a small SQLite file into a temporary directory and wires a report to it, so that a test
 * only adds bands and texts and prepares them. SetUp fills the file first, then creates the data
 * base object, the Test_Info query and an empty report page. The helpers query, band and memo add
 * to that same report, and band also depends on the current page and on nextTop. Derived fixtures
 * call this SetUp before their own steps, since path, page and the tables exist only after it.
 */
#pragma once

// Staged tests as the temporary data base holds them (the plate in Info, samples in Data) and
// helpers that build reports on them.

#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "support/TestUi.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo by the namespace of the argument's type, so the overloads must stand in
// Qt's own namespace, which is the global one unless Qt was built with another.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join("|").toStdString() << ']';
}
QT_END_NAMESPACE

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("tests.DB");
        platform::SqliteConnection c;
        c.open(path, platform::SqliteConnection::Create);
        // File_Index '0' and '1' match the CHN_0 values of the samples below, which lets a detail
        // query select the samples of one plate.
        c.exec("CREATE TABLE Info (IDKEY INTEGER PRIMARY KEY AUTOINCREMENT, File_Name TEXT, File_Index TEXT,"
               " TAR_1_0 TEXT, TAR_1_1 TEXT);"
               "INSERT INTO Info (File_Name, File_Index, TAR_1_0, TAR_1_1) VALUES"
               " ('run1.txt', '0', 'AB123', 'Rossi'), ('run2.txt', '1', 'CD456', 'Bianchi');"
               "CREATE TABLE Data (IDKEY INTEGER PRIMARY KEY AUTOINCREMENT, CHN_0 INTEGER, CHN_1 REAL,"
               " CHN_2 REAL, CHN_3 TEXT);"
               "CREATE TABLE Legenda (IDKEY INTEGER PRIMARY KEY AUTOINCREMENT, FILEINDEX INTEGER,"
               " CHNNAME TEXT, LEGENDA TEXT);");
        // Ten samples per test: time, a load that rises, a phase name in three groups.
        platform::SqliteTransaction t(c);
        auto st = c.prepare("INSERT INTO Data (CHN_0, CHN_1, CHN_2, CHN_3) VALUES (?, ?, ?, ?)");
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < 10; ++i) {
                // SQLite refuses new bindings on a statement that has run until it is reset, so
                // this comes before the binds.
                st.reset();
                st.bindInt64(1, f);
                st.bindDouble(2, double(i) * 0.5);
                // The hundreds tell the tests apart: the first has loads 0 to 9, the second 100 to
                // 109.
                st.bindDouble(3, double(f * 100 + i));
                st.bindText(4, QString(i < 3 ? "Ramp" : i < 8 ? "Hold" : "Release"));
                st.execute();
            }
        t.commit();
        c.close();
        // The cast is unchecked, so the class name in the string must agree with the type; the
        // same holds in the helpers below.
        db = static_cast<platform::SqliteDatabase*>(report.createObject("SqliteDatabase", report.dataPage()));
        db->setName("VNK_DATADB");
        db->setParams({"Database=" + path, "DriverName=SQLite", "FailIfMissing=False"});
        db->setLoginPrompt(false);
        // Each alias reads column=name, so an expression writes Test_Info."Targa" for TAR_1_0.
        info = query("Test_Info", "SELECT T.* FROM Info T",
                     {"IDKEY=IDKEY", "File_Name=TAR_File_Name", "File_Index=TAR_File_Index", "TAR_1_0=Targa",
                      "TAR_1_1=Operator"});
        page = report.addReportPage();
    }

    platform::SqliteQuery* query(const QString& name, const QString& sql, const QStringList& aliases = {}) {
        auto* q = static_cast<platform::SqliteQuery*>(report.createObject("SqliteQuery", report.dataPage()));
        q->setName(name);
        q->setSql(sql);
        q->setFieldAliases(aliases);
        return q;
    }

    // Bands are stacked in the order they are made.
    platform::Band* band(const QString& kind, double height = 20, const QString& dataSet = QString()) {
        auto* b = static_cast<platform::Band*>(report.createObject(kind, page));
        b->setHeight(height);
        b->setTop(nextTop);
        // The gap of 10 only spaces the bands in the template. Bands of height 20 get the tops 0,
        // 30, 60, yet their prepared rows follow each other without it. A test that replaces page
        // must also set nextTop back to 0.
        nextTop += height + 10;
        b->setDataSetName(dataSet);
        return b;
    }

    platform::MemoView* memo(platform::Band* b, const QString& text, double left = 0, double width = 200,
                             double height = 18) {
        auto* m = static_cast<platform::MemoView*>(report.createObject("Memo", b));
        m->setText(text);
        m->setLeft(left);
        m->setWidth(width);
        m->setHeight(height);
        return m;
    }

    // Every prepared text of every page, page by page.
    QStringList allTexts(const platform::ReportEngine& e) const {
        QStringList out;
        for (int i = 0; i < e.preparedReport().pageCount(); ++i)
            out << e.preparedReport().pageTexts(i);
        return out;
    }

    // Nothing modal: an error of a preparation that is not silent lands here.
    testui::RecordingSink messages;
    // Declared before report, so it is destroyed after it: the directory and the data base file go
    // only once the report is gone.
    QTemporaryDir dir;
    QString path;
    platform::Report report;
    platform::SqliteDatabase* db = nullptr;
    platform::SqliteQuery* info = nullptr;
    platform::ReportPage* page = nullptr;
    double nextTop = 0;
};
