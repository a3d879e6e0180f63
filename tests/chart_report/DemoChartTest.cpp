// The documented demo chart section (docs/demo-chart.xml) prepared on two staged tests.
#include "ChartFixture.h"

#include "platform/report/view/PageRenderer.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

// load() takes the place of buildReport, so the base class pointers to the queries, page and title
// stay null here; only chartObject is set.
class DemoChart : public ChartFixture {
protected:
    // Writes n rows with time i * 0.5 and load i * load. For n = 4 and load = 3 the last row is
    // index 3, time 1.5, load 9.
    static QStringList test(const QString& name, int n, double load) {
        QStringList lines{"3", "Prova:\t" + name, "#\tTime\tLoad", "#\ts\tkN", "-"};
        for (int i = 0; i < n; ++i)
            lines << QString("%1\t%2\t%3").arg(i).arg(i * 0.5).arg(load * i);
        return lines;
    }
    void load() {
        // VARNOK_SOURCE_DIR has to be a string literal from the build, as it is joined to the path
        // at compile time.
        report.LoadFromFile(VARNOK_SOURCE_DIR "/docs/demo-chart.xml");
        auto* database = qobject_cast<platform::SqliteDatabase*>(report.FindObject("VNK_DATADB"));
        ASSERT_TRUE(database);
        // The data base named in the document is replaced before the report is prepared, so the
        // queries read the staged files.
        database->setDatabaseFile(dbPath);
        chartObject = qobject_cast<TfrxPX_Chart*>(report.FindObject("LoadChart"));
        ASSERT_TRUE(chartObject);
    }
};

} // namespace

TEST_F(DemoChart, TwoTestsDrawTwoCurvesWithALegend) {
    stage("first.txt", test("uno", 6, 2));
    stage("second.txt", test("due", 4, 3));
    load();
    platform::ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    TfrxPX_Chart* shown = preparedChart(engine);
    ASSERT_TRUE(shown);
    const TPX_Chart& c = *shown->PyxChart();
    EXPECT_EQ(c.TestFileList, (QStringList{"first", "second"}));
    const TCustomSeries& s = *c.Series.GetItem(0);
    // Six samples plus four. The count is asserted because the lines below read up to index 9.
    ASSERT_EQ(s.Data.Datacount(), 10);
    EXPECT_EQ(s.Data.GetValue(0, 5), 2.5);  // time of the sixth sample of the first test
    EXPECT_EQ(s.Data.GetValue(1, 5), 10.0); // its load
    EXPECT_EQ(s.Data.GetValue(1, 9), 9.0);  // the last load of the second test
    EXPECT_EQ(s.Data.GetValue(2, 9), 1.0);  // in group 1
    EXPECT_EQ(s.ClusterField, "File_Index");

    const platform::PreparedPage& page = engine.preparedReport().page(0);
    QImage img(int(page.widthPixels()), int(page.heightPixels()), QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The block ends the painter before the image is copied and its pixels are read.
        QPainter p(&img);
        platform::PageRenderer().drawPage(engine.preparedReport(), 0, &p, 1.0, QPointF(), false);
    }
    // The image is drawn at scale 1.0, and the chart's bounds are used as its pixel coordinates.
    const QRect area(shown->FX, shown->FY, shown->FX1 - shown->FX, shown->FY1 - shown->FY);
    img.copy(area).save(QDir::temp().filePath("demo_chart.png"));
    int black = 0, red = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x) {
            const QRgb px = img.pixel(x, y);
            // The first test's curve is expected in black and the second's in red. Axes and texts
            // may count as black too, hence the higher limit for it.
            if (qRed(px) < 60 && qGreen(px) < 60 && qBlue(px) < 60)
                ++black;
            else if (qRed(px) > 180 && qGreen(px) < 90 && qBlue(px) < 90)
                ++red;
        }
    EXPECT_GT(black, 300);
    EXPECT_GT(red, 60);

    // One test alone: one curve, not grouped.
    TDBMaster single(connection);
    QString err;
    const QString other = dir.filePath("single.DB");
    // Init runs only if the data base was created, since && stops at the first failure.
    ASSERT_TRUE(single.CreateDB(other) && single.Init(other, err));
    // The file is written by hand because stage() would open it with dbm and add it to the two
    // tests already there.
    const QString path = dir.filePath("only.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((test("solo", 3, 1).join("\r\n") + "\r\n").toLatin1());
    f.close();
    ASSERT_TRUE(single.OpenFile(path));
    // A new report is loaded so that no samples or group settings from the first preparation carry
    // over.
    platform::Report again;
    again.LoadFromFile(VARNOK_SOURCE_DIR "/docs/demo-chart.xml");
    qobject_cast<platform::SqliteDatabase*>(again.FindObject("VNK_DATADB"))->setDatabaseFile(other);
    platform::ReportEngine e2(&again);
    ASSERT_TRUE(e2.PrepareReport()) << e2.lastError().toStdString();
    const TPX_Chart& one = *qobject_cast<TfrxPX_Chart*>(again.FindObject("LoadChart"))->PyxChart();
    EXPECT_EQ(one.TestFileList, QStringList{"only"});
    EXPECT_TRUE(one.Series.GetItem(0)->ClusterField.isEmpty());
    EXPECT_EQ(one.Series.GetItem(0)->Data.Datacount(), 3);
}
