/*
 * Turns short text files into a filled data base and a report whose chart reads it, so that a test
 * can compare samples with known rows. SetUp registers the chart class and opens the data base; a
 * test then calls stage, buildReport and finally a ReportEngine. That order matters, because
 * buildReport takes the field aliases from the first staged file. The report's own chart comes
 * from chart(), the one in the prepared pages from preparedChart().
 */
#pragma once

// Two small test files staged by TDBMaster in a temporary data base, and a report on them with
// the data sets the document panel makes ("Test_Info" on Info, "Data" on Data, by display names)
// and a chart in its report title.

#include "chart/PyxChartRegistration.h"
#include "chart/TCustomSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TfrxPX_Chart.h"
#include "documents/TDBMaster.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/Report.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/sqlite/SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads must live in the
// namespace of the Qt types, which is not the global one in a namespaced Qt build.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join("|").toStdString() << ']';
}
QT_END_NAMESPACE

class ChartFixture : public ::testing::Test {
protected:
    // Behind the dash each row holds index, Forza, Corsa and Fase, so this file gives Forza 1, 4,
    // 9 over Corsa 10, 20, 30. Many expected lists in the tests are these numbers.
    static QStringList run1() {
        return {"3", "Prova:\tTrazione", "#\tForza\tCorsa\tFase", "#\tN\tmm\t",
                "-", "0\t1\t10\tRamp",   "1\t4\t20\tHold",        "2\t9\t30\tRamp"};
    }
    // Four rows against three in run1 make the split between the tests visible, and Release occurs
    // only here.
    static QStringList run2() {
        return {"3",
                "Prova:\tTrazione bis",
                "#\tForza\tCorsa\tFase",
                "#\tN\tmm\t",
                "-",
                "0\t2\t15\tHold",
                "1\t3\t25\tRelease",
                "2\t5\t35\tHold",
                "3\t8\t45\tHold"};
    }

    void SetUp() override {
        // The class must be registered before createObject can make a TfrxPX_Chart by name.
        RegisterPyxChart();
        ASSERT_TRUE(dir.isValid());
        dbPath = dir.filePath("A0Z.DB");
        ASSERT_TRUE(dbm.CreateDB(dbPath));
        QString err;
        ASSERT_TRUE(dbm.Init(dbPath, err)) << err.toStdString();
    }

    void stage(const QString& name, const QStringList& lines) {
        const QString path = dir.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join("\r\n") + "\r\n").toLatin1());
        // Closing flushes the lines to disk before OpenFile reads them.
        f.close();
        ASSERT_TRUE(dbm.OpenFile(path));
    }

    // The report: data base, "Test_Info", "Data" and a report title holding the chart, whose
    // series draws Forza over Corsa.
    void buildReport() {
        auto* db =
            static_cast<platform::SqliteDatabase*>(report.createObject("SqliteDatabase", report.dataPage()));
        // The queries find the data base by this name, so it must match the one passed to
        // setDatabaseName in query().
        db->setName("VNK_DATADB");
        db->setParams({"Database=" + dbPath, "DriverName=SQLite"});
        db->setLoginPrompt(false);
        // At least one file must have been staged here. The aliases of file 0 serve the rows of
        // all staged files.
        info = query("Test_Info", "SELECT * FROM Info", dbm.GetTestFile(0)->TargaList());
        data = query("DataQuery", "SELECT * FROM Data ORDER BY IDKEY", dbm.GetTestFile(0)->CHNList());
        // The series asks for the data set by this display name, not by the object name DataQuery.
        data->setUserName("Data");
        page = report.addReportPage();
        title = band("ReportTitle", 240);
        chartObject = static_cast<TfrxPX_Chart*>(report.createObject("TfrxPX_Chart", title));
        chartObject->setLeft(10);
        chartObject->setTop(10);
        chartObject->setWidth(500);
        chartObject->setHeight(220);
        TPX_Chart* c = chart();
        TCustomSeries* s = c->Series.GetItem(0);
        s->DataType = dtDBData;
        s->DataSetName = "Data";
        // An alias is the channel name with its unit in brackets; a channel without a unit, such
        // as Fase, becomes "Fase []".
        s->XField = "Corsa [mm]";
        s->YField = "Forza [N]";
        // A series refers to its axes by their IDs, not by their positions in the list.
        s->YAxis = c->Axeslist.GetAxes(0)->IDAsse;
        s->XAxis = c->Axeslist.GetAxes(1)->IDAsse;
        s->Trends.front()->UseAxeAttrib = false; // each test in its own style
        c->Legend.Visible = true;
        c->Legend.LegendType = LT_Multi;
        c->Legend.Align = CA_Right;
    }

    platform::SqliteQuery* query(const QString& name, const QString& sql, const QStringList& aliases) {
        auto* q = static_cast<platform::SqliteQuery*>(report.createObject("SqliteQuery", report.dataPage()));
        q->setName(name);
        q->setDatabaseName("VNK_DATADB");
        q->setSql(sql);
        q->setFieldAliases(aliases);
        return q;
    }

    platform::Band* band(const QString& kind, double height, const QString& dataSet = QString()) {
        // The band goes on the current page, so buildReport must have created it.
        auto* b = static_cast<platform::Band*>(report.createObject(kind, page));
        b->setHeight(height);
        b->setTop(nextTop);
        // Bands are stacked with a gap of 10: the title is 240 high, so the next band starts at
        // 250.
        nextTop += height + 10;
        b->setDataSetName(dataSet);
        return b;
    }

    TPX_Chart* chart() const { return chartObject->PyxChart(); }

    // The chart of the first prepared chart object.
    TfrxPX_Chart* preparedChart(const platform::ReportEngine& e) const {
        const platform::PreparedReport& pr = e.preparedReport();
        for (int p = 0; p < pr.pageCount(); ++p)
            for (const platform::PreparedObject& o : pr.page(p).objects)
                if (auto* c = qobject_cast<TfrxPX_Chart*>(pr.viewOf(o)))
                    return c;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the report, the TDBMaster and the connection are
    // gone before the directory is removed. The connection must also stay ahead of dbm, which is
    // built from it.
    QTemporaryDir dir;
    QString dbPath;
    platform::SqliteConnection connection;
    TDBMaster dbm{connection};
    platform::Report report;
    platform::SqliteQuery* info = nullptr;
    platform::SqliteQuery* data = nullptr;
    platform::ReportPage* page = nullptr;
    platform::Band* title = nullptr;
    TfrxPX_Chart* chartObject = nullptr;
    double nextTop = 0;
};
