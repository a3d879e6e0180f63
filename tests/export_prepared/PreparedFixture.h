#pragma once

// A prepared section on staged tests: a portrait page with a framed, filled title, a master band
// over ten samples (a phase name, a load under "%2.2f", a time stamp under "dd/mm/yyyy hh:nn",
// a line number) and a picture, a drawn object that exports only as a picture ("ChartStandIn",
// its text "CHARTTEXT" drawn inside), and a landscape page with a summary text, a line and a
// rich text. Numbers and
// dates are shown with the Italian settings (',' decimal separator, '.' thousands).

#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/PictureView.h"
#include "platform/report/model/Report.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/RichView.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "platform/text/FormatSettings.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the namespace of the argument, so it has to stand in the one
// QString lives in, which these macros open if Qt was built with one. Without it a failed
// comparison would print the string as a list of characters.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

// Stands for the chart: drawn by its own code, exported only as a picture.
class ChartStandIn : public platform::ReportView {
public:
    ChartStandIn() { setAllowVectorExport(false); }

protected:
    void drawContent() override {
        QPainter* p = painter();
        // The whole rectangle is filled, corners included: the conversion test samples this red at
        // pixel (10, 10), clear of the centred text.
        p->fillRect(QRect(FX, FY, FX1 - FX, FY1 - FY), QColor(200, 30, 30));
        QFont f(QStringLiteral("Liberation Sans"));
        // The font follows the drawn height, so the text grows with the resolution: a height of
        // 180 gives 45 pixels. The minimum of 4 keeps the size positive, as Qt requires, for a
        // very low rectangle.
        f.setPixelSize(std::max(4, (FY1 - FY) / 4));
        p->setFont(f);
        p->setPen(Qt::white);
        p->drawText(QRect(FX, FY, FX1 - FX, FY1 - FY), Qt::AlignCenter, QStringLiteral("CHARTTEXT"));
    }
};

class PreparedFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::ObjectClassInfo info;
        info.className = QStringLiteral("ChartStandIn");
        info.baseName = info.className;
        info.factory = [] { return new ChartStandIn; };
        // createObject finds the class by this name, so it must be registered before the chart is
        // created further down.
        platform::objectRegistry().registerClass(info);

        const QString path = dir.filePath("tests.DB");
        platform::SqliteConnection c;
        c.open(path, platform::SqliteConnection::Create);
        c.exec("CREATE TABLE Data (IDKEY INTEGER PRIMARY KEY AUTOINCREMENT, CHN_0 REAL, CHN_1 REAL, CHN_2 "
               "TEXT)");
        auto st = c.prepare("INSERT INTO Data (CHN_0, CHN_1, CHN_2) VALUES (?, ?, ?)");
        for (int i = 0; i < 10; ++i) {
            // SQLite refuses new bindings on a statement that has run and was not reset.
            // Parameters count from 1.
            st.reset();
            // Days since 30 December 1899 with the time as a fraction: 0.4375 * 24 is 10.5 hours.
            // The last row, i = 9, falls at 19:30.
            st.bindDouble(1, 45296.4375 + i / 24.0); // 05/01/2024 10:30, then hourly
            st.bindDouble(2, 1000 + i * 12.345);
            // Three rows of Ramp, five of Hold and two of Release.
            st.bindText(3, QString(i < 3 ? "Ramp" : i < 8 ? "Hold" : "Release"));
            st.execute();
        }
        c.close();
        // static_cast checks nothing at run time, so here and below the class name in the string
        // and the type in the cast must agree.
        auto* db =
            static_cast<platform::SqliteDatabase*>(report.createObject("SqliteDatabase", report.dataPage()));
        db->setName("VNK_DATADB");
        db->setParams({"Database=" + path, "DriverName=SQLite", "FailIfMissing=False"});
        db->setLoginPrompt(false);
        auto* q = static_cast<platform::SqliteQuery*>(report.createObject("SqliteQuery", report.dataPage()));
        // This name links three things: the query, the data set of the master band and the prefix
        // in expressions such as [Samples."Load"].
        q->setName("Samples");
        // The order of insertion must hold, since tests expect the first load to be 1000 and the
        // first time to be 10:30.
        q->setSql("SELECT CHN_0, CHN_1, CHN_2 FROM Data ORDER BY IDKEY");
        // The memos address the columns by these aliases, not by their names in the table.
        q->setFieldAliases({"CHN_0=Time", "CHN_1=Load", "CHN_2=Phase"});

        page = report.addReportPage();
        platform::Band* title = band(page, "ReportTitle", 60);
        platform::MemoView* heading = memo(title, "Test report AB123", 0, 400, 30);
        heading->setFontStyle(platform::MemoView::Bold);
        heading->setFontSize(14);
        heading->setFillColor(QColor(255, 255, 0));
        heading->setFrameSides(platform::ReportView::Left | platform::ReportView::Top |
                               platform::ReportView::Right | platform::ReportView::Bottom);
        heading->setHAlign(platform::MemoView::AlignCenter);
        auto* picture = static_cast<platform::PictureView*>(report.createObject("Picture", title));
        picture->setLeft(420);
        picture->setWidth(80);
        picture->setHeight(40);
        // Placed at 80 by 40 but only 40 by 20 pixels, so a test can tell the picture's own data
        // from a redrawn copy. PNG is lossless, so the blue reads back exactly.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        picture->setPictureData(png);

        platform::Band* rows = band(page, "MasterData", 24, "Samples");
        memo(rows, "[Samples.\"Phase\"]", 0, 120);
        platform::MemoView* load = memo(rows, "[Samples.\"Load\"]", 120, 120);
        load->setDisplayFormatKind(platform::MemoView::FormatNumeric);
        load->setDisplayFormat("%2.2f");
        load->setHAlign(platform::MemoView::AlignRight);
        platform::MemoView* when = memo(rows, "[Samples.\"Time\"]", 240, 160);
        when->setDisplayFormatKind(platform::MemoView::FormatDateTime);
        when->setDisplayFormat("dd/mm/yyyy hh:nn");
        memo(rows, "Row [Line#]", 400, 100);

        platform::Band* summary = band(page, "ReportSummary", 200);
        auto* chart = static_cast<ChartStandIn*>(report.createObject("ChartStandIn", summary));
        // At 300 dpi this size gives 1250 pixels by 562.5, rounded up to 563, the size the
        // conversion test expects.
        chart->setWidth(400);
        chart->setHeight(180);

        landscape = report.addReportPage();
        landscape->setOrientation(platform::ReportPage::Landscape);
        platform::Band* second = band(landscape, "ReportTitle", 40);
        memo(second, "Landscape summary page", 0, 600, 30);
        memo(second, "", 610, 50); // shows nothing: no item, no edges
        auto* rule = static_cast<platform::ReportView*>(report.createObject("Line", second));
        rule->setTop(32);
        rule->setWidth(600);
        auto* rich = static_cast<platform::RichView*>(report.createObject("Rich", second));
        rich->setTop(36);
        rich->setWidth(600);
        rich->setHeight(20);
        // The markup and the expression let the conversion test check that plain text comes out,
        // without tags.
        rich->setRichText("<p>Rich <b>[Samples.\"Phase\"]</b> text</p>");
    }

    // The registry outlives the fixture, and the next test's SetUp registers the same name again.
    void TearDown() override { platform::objectRegistry().unregisterClass(QStringLiteral("ChartStandIn")); }

    // nextTop is never reset, so bands are stacked in the order of the calls, 10 apart, even
    // across pages: 0, 70 and 104 on the first page, then 314 on the landscape one.
    platform::Band* band(platform::ReportPage* on, const QString& kind, double height,
                         const QString& dataSet = QString()) {
        auto* b = static_cast<platform::Band*>(report.createObject(kind, on));
        b->setHeight(height);
        b->setTop(nextTop);
        nextTop += height + 10;
        b->setDataSetName(dataSet);
        return b;
    }

    platform::MemoView* memo(platform::Band* b, const QString& text, double left, double width,
                             double height = 20) {
        auto* m = static_cast<platform::MemoView*>(report.createObject("Memo", b));
        m->setText(text);
        m->setLeft(left);
        m->setWidth(width);
        m->setHeight(height);
        // Without wrapping each text stays on one line, so the tests can search for it whole.
        m->setWordWrap(false);
        return m;
    }

    // The engine runs on the first call only; changes to the report after that do not show in the
    // result. The returned reference belongs to the engine and is good as long as the fixture
    // lives.
    const platform::PreparedReport& prepare() {
        if (!engine) {
            engine = std::make_unique<platform::ReportEngine>(&report);
            EXPECT_TRUE(engine->PrepareReport()) << engine->lastError().toStdString();
        }
        return engine->preparedReport();
    }

    // Runs a command line tool; its standard output, or an empty text with a test failure.
    static QString run(const QString& program, const QStringList& args) {
        // No shell is involved, so the arguments need no quoting. A program that cannot start,
        // runs over 60 seconds or exits with another code than 0 counts as failed.
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
            return QString();
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Declared first, so the settings are in place before SetUp runs and last until the other
    // members are gone.
    platform::ScopedFormatSettings italian{platform::FormatSettings::italian()};
    // Members are destroyed in reverse order: the engine goes before the report it was built on,
    // and the report before the directory that holds its database.
    QTemporaryDir dir;
    platform::Report report;
    platform::ReportPage* page = nullptr;
    platform::ReportPage* landscape = nullptr;
    std::unique_ptr<platform::ReportEngine> engine;
    double nextTop = 0;
};
