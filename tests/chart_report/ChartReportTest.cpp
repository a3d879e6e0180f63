/*
 * Prepares reports over staged test files and checks what the chart receives from queries, fixed
 * tables and expressions, and what is drawn from it. Samples are compared by channel: 0 is X, 1 is
 * Y and 2 is the group number. Preparing fills both the report's chart and the one in the prepared
 * pages, so a test may look at either. Other tests cover class registration, saving, loading and
 * copying, and the conversion of single values.
 */
#include "ChartFixture.h"

#include "chart/TVirtualColumn.h"
#include "platform/report/view/InPlaceEditorRegistry.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/view/PageRenderer.h"
#include "platform/report/model/ReportError.h"
#include "platform/script/ScriptEngine.h"
#include "platform/text/FormatSettings.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

// Collects one channel over all samples, so a whole curve can be compared with a literal list.
QList<double> channel(const TCustomSeries& s, int chn) {
    QList<double> out;
    for (int i = 0; i < s.Data.Datacount(); ++i)
        out << s.Data.GetValue(chn, i);
    return out;
}

// Draws the first prepared page only. Pixel positions in the result grow with the scale, so
// regions must be taken at the same scale.
QImage renderPage(const platform::ReportEngine& e, double scale = 1.0) {
    const platform::PreparedPage& p = e.preparedReport().page(0);
    QImage img(int(p.widthPixels() * scale), int(p.heightPixels() * scale), QImage::Format_ARGB32);
    // A new QImage has undefined contents, and the pixel counts rely on a white background.
    img.fill(Qt::white);
    QPainter painter(&img);
    platform::PageRenderer r;
    r.drawPage(e.preparedReport(), 0, &painter, scale, QPointF(0, 0), false);
    return img;
}

int countPixels(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& pred) {
    int n = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence the <=.
    // The rectangle must lie within the image, as QImage::pixel needs valid coordinates.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (pred(img.pixel(x, y)))
                ++n;
    return n;
}

// Pure red half blended with white is about (255, 128, 128) and does not count, so pale curve
// edges are left out.
bool reddish(QRgb c) {
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

} // namespace

TEST_F(ChartFixture, RegistrationMakesTheChartAReportObject) {
    const platform::ObjectClassInfo* info = platform::objectRegistry().find("TfrxPX_Chart");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->hint, "Chart VNK");
    EXPECT_FALSE(info->icon.isNull());
    EXPECT_EQ(info->groupIndex, 0);
    // The chart has one editor for the preview and none for the designer.
    EXPECT_EQ(platform::inPlaceEditorRegistry()
                  .editorsFor("TfrxPX_Chart", platform::InPlaceEditorRegistry::Preview)
                  .size(),
              1);
    EXPECT_TRUE(platform::inPlaceEditorRegistry()
                    .editorsFor("TfrxPX_Chart", platform::InPlaceEditorRegistry::Designer)
                    .isEmpty());
    platform::ScriptEngine script;
    EXPECT_TRUE(script.hasClass("TfrxPX_Chart"));

    // An object made without a report shows the defaults that come from the constructor.
    TfrxPX_Chart object;
    EXPECT_EQ(object.GetDescription(), "PX_CHART");
    EXPECT_EQ(object.width(), 350);
    EXPECT_EQ(object.height(), 200);
    EXPECT_EQ(object.editable(), platform::ReportView::AllowInPreview);

    // The registries are shared by the whole process, while SetUp registers again before each
    // fixture test. Removing and adding the class must therefore work repeatedly, and the test
    // ends with it registered.
    UnregisterPyxChart();
    EXPECT_EQ(platform::objectRegistry().find("TfrxPX_Chart"), nullptr);
    EXPECT_TRUE(platform::inPlaceEditorRegistry()
                    .editorsFor("TfrxPX_Chart", platform::InPlaceEditorRegistry::Preview)
                    .isEmpty());
    RegisterPyxChart();
    EXPECT_NE(platform::objectRegistry().find("TfrxPX_Chart"), nullptr);
}

TEST_F(ChartFixture, TwoTestsFillTheSeriesGroupedByTest) {
    stage("run1.txt", run1());
    stage("run2.txt", run2());
    buildReport();
    platform::ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();

    // The same checks run on the report's chart and on the prepared one, so samples lost on the
    // way into the prepared pages would show up.
    for (TfrxPX_Chart* object : {chartObject, preparedChart(engine)}) {
        ASSERT_NE(object, nullptr);
        const TPX_Chart& c = *object->PyxChart();
        EXPECT_EQ(c.TestFileList, (QStringList{"run1", "run2"}));
        const TCustomSeries& s = *c.Series.GetItem(0);
        // The samples follow the record order: three from run1, then four from run2.
        EXPECT_EQ(channel(s, 0), (QList<double>{10, 20, 30, 15, 25, 35, 45}));
        EXPECT_EQ(channel(s, 1), (QList<double>{1, 4, 9, 2, 3, 5, 8}));
        EXPECT_EQ(channel(s, 2), (QList<double>{0, 0, 0, 1, 1, 1, 1}));
        // buildReport leaves the group field alone; the preparation sets it, with the gap and the
        // global styles, because there are two tests.
        EXPECT_EQ(s.ClusterField, "File_Index");
        EXPECT_EQ(s.ClusterGap, 0.01);
        EXPECT_TRUE(s.Cluster_UseGlobalStyles);
    }

    // The page shows the curves: the second test in the second test style (red), and the legend
    // with both file names.
    const QImage img = renderPage(engine, 1.5);
    const TfrxPX_Chart* shown = preparedChart(engine);
    // The chart's bounds are read after drawing and used without scaling, as they are already in
    // the pixels of the 1.5 image.
    const QRect area(shown->FX, shown->FY, shown->FX1 - shown->FX, shown->FY1 - shown->FY);
    img.copy(area.adjusted(-10, -10, 10, 10)).save(QDir::temp().filePath("chart_report_page.png"));
    // The limits are low on purpose of being independent of fonts and smoothing: they tell a drawn
    // chart from an empty one, not an exact picture.
    EXPECT_GT(countPixels(img, area, [](QRgb c) { return c != qRgb(255, 255, 255); }), 500);
    EXPECT_GT(countPixels(img, area, reddish), 30);

    // A second preparation draws the new data, never the cached picture.
    data->setSql("SELECT * FROM Data WHERE CHN_0 = 0 ORDER BY IDKEY");
    ASSERT_TRUE(engine.PrepareReport());
    // The condition on CHN_0, which numbers the tests, keeps just the three rows of run1.
    EXPECT_EQ(channel(*chart()->Series.GetItem(0), 1), (QList<double>{1, 4, 9}));
    const QImage again = renderPage(engine, 1.5);
    again.copy(area.adjusted(-10, -10, 10, 10)).save(QDir::temp().filePath("chart_report_again.png"));
    // Only less red is required, not none. The region of the first drawing is reused so that both
    // counts cover the same area.
    EXPECT_EQ(countPixels(again, area, reddish) < countPixels(img, area, reddish), true);

    // The grouping settings are stored with the report.
    TPX_Chart stored;
    // The second preparation narrowed Data alone, while Test_Info still lists both tests, so the
    // group field is expected to be set still.
    stored.LoadFromBytes(chartObject->writeBinaryProperty("Chart"));
    EXPECT_EQ(stored.Series.GetItem(0)->ClusterField, "File_Index");
}

TEST_F(ChartFixture, OneTestIsNotGroupedButMultiLegendTakesGlobalStyles) {
    stage("run1.txt", run1());
    buildReport();
    platform::ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const TCustomSeries& s = *chart()->Series.GetItem(0);
    EXPECT_EQ(chart()->TestFileList, QStringList{"run1"});
    // A single test needs no grouping, yet the LT_Multi legend chosen in buildReport is enough to
    // turn the global styles on.
    EXPECT_TRUE(s.ClusterField.isEmpty());
    EXPECT_TRUE(s.Cluster_UseGlobalStyles);
    EXPECT_EQ(channel(s, 1), (QList<double>{1, 4, 9}));
}

TEST_F(ChartFixture, GroupFieldIsSetOnlyWhenTheDataSetHasIt) {
    stage("run1.txt", run1());
    stage("run2.txt", run2());
    buildReport();
    // Without CHN_0 the query has no File_Index field. The two remaining channels still answer to
    // their aliases, so the curve is filled with all seven samples but stays ungrouped.
    data->setSql("SELECT CHN_1, CHN_2 FROM Data ORDER BY IDKEY");
    platform::ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const TCustomSeries& s = *chart()->Series.GetItem(0);
    EXPECT_TRUE(s.ClusterField.isEmpty());
    EXPECT_EQ(channel(s, 1), (QList<double>{1, 4, 9, 2, 3, 5, 8}));
    // A group field set by the user stays, and its text values become labels in order.
    data->setSql("SELECT * FROM Data ORDER BY IDKEY");
    chart()->Series.GetItem(0)->ClusterField = "Fase []";
    chart()->Series.GetItem(0)->Cluster_UseGlobalStyles = false;
    // A multi legend would turn the global styles on, as the one-test case shows; LT_Single lets
    // the false set above stand.
    chart()->Legend.LegendType = LT_Single;
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const TCustomSeries& t = *chart()->Series.GetItem(0);
    EXPECT_EQ(t.ClusterField, "Fase []");
    EXPECT_EQ(t.ClusterGap, 0.0);
    EXPECT_FALSE(t.Cluster_UseGlobalStyles);
    // Labels are numbered as they first appear: Ramp 0, Hold 1, Release 2. run1 gives 0, 1, 0 and
    // run2 gives 1, 2, 1, 1.
    EXPECT_EQ(channel(t, 2), (QList<double>{0, 1, 0, 1, 2, 1, 1}));
    EXPECT_EQ(t.ClusterLabels, (QStringList{"Ramp", "Hold", "Release"}));
}

TEST_F(ChartFixture, BandsOverTheChartsDataSetsAreNotDisturbed) {
    stage("run1.txt", run1());
    stage("run2.txt", run2());
    buildReport();
    // The chart sits in a band that walks "Data"; another band walks "Test_Info".
    platform::Band* master = band("MasterData", 230, "Data");
    auto* memo = static_cast<platform::MemoView*>(report.createObject("Memo", master));
    // The field name is quoted because it contains a space and brackets.
    memo->setText("[Data.\"Forza [N]\"]");
    memo->setWidth(100);
    memo->setHeight(18);
    // Moved out of the report title, the chart is now prepared while the band stands on a record
    // of the very data set the chart has to read.
    chartObject->setParentComponent(master);
    chartObject->setTop(20);
    platform::ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    QStringList texts;
    for (int p = 0; p < engine.preparedReport().pageCount(); ++p)
        texts << engine.preparedReport().pageTexts(p);
    // If filling the chart moved the band's record, values would be missing or repeated in this
    // list.
    EXPECT_EQ(texts, (QStringList{"1", "4", "9", "2", "3", "5", "8"}));
    // The chart still takes all seven records, not only the band's current one.
    EXPECT_EQ(chart()->Series.GetItem(0)->Data.Datacount(), 7);
}

TEST_F(ChartFixture, FixedTableAndBandSeries) {
    stage("run1.txt", run1());
    buildReport();
    TCustomSeries* s = chart()->Series.GetItem(0);
    s->DataType = dtFixedData;
    // The three columns are X, Y and group, matching channels 0 to 2.
    s->VirtualTab.Redim(3);
    // Cells are expressions: 1+1 yields 2, and '3,5' is a text whose comma is read by the current
    // format settings.
    s->VirtualTab.Column(0).DataExp = QStringList{"1", "1+1", "'3,5'", "4"};
    // The column is one cell short of the others and its last cell cannot be evaluated. Both cases
    // give 0, so Y becomes 10, 20, 0, 0.
    s->VirtualTab.Column(1).DataExp = QStringList{"10", "20", "bad(("};
    // Group texts match without regard to case, so 't1' falls into T1, and the label keeps the
    // spelling seen first.
    s->VirtualTab.Column(2).DataExp = QStringList{"'T1'", "'T2'", "'t1'", "'T2'"};
    platform::ReportEngine engine(&report);
    {
        // The settings last until the end of the block, so the English ones below do not overlap
        // them.
        platform::ScopedFormatSettings italian(platform::FormatSettings::italian());
        ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    }
    EXPECT_EQ(channel(*s, 0), (QList<double>{1, 2, 3.5, 4}));
    EXPECT_EQ(channel(*s, 1), (QList<double>{10, 20, 0, 0}));
    EXPECT_EQ(channel(*s, 2), (QList<double>{0, 1, 0, 1}));
    EXPECT_EQ(s->ClusterLabels, (QStringList{"T1", "T2"}));
    {
        platform::ScopedFormatSettings english(platform::FormatSettings::english());
        ASSERT_TRUE(engine.PrepareReport());
    }
    // With a decimal point in force the text 3,5 is no number and turns into 0; the other cells
    // are unaffected.
    EXPECT_EQ(channel(*s, 0), (QList<double>{1, 2, 0, 4}));

    s->DataType = dtBandData;
    s->DataSetName = "Page1";
    ASSERT_TRUE(engine.PrepareReport());
    // The four samples of the fixed table are gone, so a source that yields nothing clears the
    // series, and the preparation still succeeds.
    EXPECT_EQ(s->Data.Datacount(), 0);
}

TEST(ChartValues, VariantMapping) {
    TChartCategories cats;
    QList<double> got;
    // The texts run through one category list: b opens 0, A opens 1, a finds 1 and B finds 0.
    for (const char* t : {"b", "A", "a", "B"})
        got << TfrxPX_Chart::VariantToChartValue(QString::fromLatin1(t), &cats);
    EXPECT_EQ(got, (QList<double>{0, 1, 1, 0}));
    EXPECT_EQ(cats.Items(), (QStringList{"b", "A"}));
    // Empty values count as 0 in three forms: an invalid variant, a null pointer and a typed null
    // double.
    EXPECT_EQ(TfrxPX_Chart::VariantToChartValue(QVariant(), &cats), 0);
    EXPECT_EQ(TfrxPX_Chart::VariantToChartValue(QVariant::fromValue(nullptr), nullptr), 0);
    EXPECT_EQ(TfrxPX_Chart::VariantToChartValue(QVariant(QMetaType(QMetaType::Double)), nullptr), 0);
    // Without a category list a text is read as a number, and one that cannot be read gives 0.
    EXPECT_EQ(TfrxPX_Chart::VariantToChartValue(QString("abc"), nullptr), 0);
    EXPECT_EQ(TfrxPX_Chart::VariantToChartValue(qint64(42), nullptr), 42);
    EXPECT_EQ(TfrxPX_Chart::VariantToChartValue(true, nullptr), 1);
    // Set last because it applies to the rest of the test; under it the text 3,5 is read as 3.5.
    platform::ScopedFormatSettings italian(platform::FormatSettings::italian());
    EXPECT_EQ(TfrxPX_Chart::VariantToChartValue(QString("3,5"), nullptr), 3.5);
}

TEST_F(ChartFixture, ChartPropertySurvivesSaveLoadAndCopy) {
    stage("run1.txt", run1());
    buildReport();
    // The panel gives the saved chart content beyond its series, so the round trip covers that as
    // well.
    chart()->Panels.Add(std::make_unique<TPXCPanel>(chart()));
    chart()->Panels.GetItem(0)->Text = "Nota";
    const QByteArray bytes = chartObject->writeBinaryProperty("Chart");
    const QByteArray xml = report.saveToXml();
    platform::Report loaded;
    loaded.loadFromXml(xml);
    auto* object = qobject_cast<TfrxPX_Chart*>(loaded.FindObject(chartObject->name()));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->writeBinaryProperty("Chart"), bytes);
    // Saving the loaded report must give the same XML, which catches properties that are written
    // but not read back.
    EXPECT_EQ(loaded.saveToXml(), xml);
    EXPECT_EQ(object->PyxChart()->Panels.GetItem(0)->Text, "Nota");

    platform::Report copy;
    copy.Assign(report);
    EXPECT_EQ(copy.saveToXml(), xml);

    // A damaged chart is refused and leaves the object's chart as it was.
    TPX_Chart* before = object->PyxChart();
    // Cutting the data to 40 bytes makes reading fail part way. The pointer check then shows that
    // the old chart was not replaced before the new one had been read in full.
    EXPECT_THROW(object->readBinaryProperty("Chart", bytes.left(40)), platform::ReportError);
    EXPECT_EQ(object->PyxChart(), before);
}

TEST_F(ChartFixture, ACopyOfAFilledChartKeepsItsOwnSamples) {
    stage("run1.txt", run1());
    stage("run2.txt", run2());
    buildReport();
    platform::ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    // Taken after the preparation, so the bytes include samples as well as settings.
    const QByteArray filled = chartObject->writeBinaryProperty("Chart");
    // The clone belongs to the caller, and the unique_ptr deletes it at the end of the test.
    std::unique_ptr<platform::ReportComponent> copy(chartObject->cloneTree());
    auto* c = qobject_cast<TfrxPX_Chart*>(copy.get());
    ASSERT_NE(c, nullptr);
    // The copy writes the same bytes, settings and samples; the source keeps its own.
    EXPECT_EQ(c->writeBinaryProperty("Chart"), filled);
    EXPECT_EQ(chartObject->writeBinaryProperty("Chart"), filled);
    // Changing the source's samples leaves the copy's alone, and the other way round.
    chart()->Series.GetItem(0)->Data.Clear();
    EXPECT_EQ(channel(*c->PyxChart()->Series.GetItem(0), 1), (QList<double>{1, 4, 9, 2, 3, 5, 8}));
    // The arguments are channel, sample and value: the first Y of the copy changes from 1 to 99.
    c->PyxChart()->Series.GetItem(0)->Data.SetValue(1, 0, 99);
    EXPECT_EQ(chart()->Series.GetItem(0)->Data.Datacount(), 0);
    EXPECT_EQ(c->PyxChart()->Series.GetItem(0)->Data.GetValue(1, 0), 99);
}

TEST_F(ChartFixture, ExpressionsTakeTheCurrentRecord) {
    stage("run1.txt", run1());
    buildReport();
    TCustomSeries* s = chart()->Series.GetItem(0);
    // The expressions win over the YField and XField set in buildReport: Forza 1, 4, 9 arrives as
    // 10, 40, 90.
    s->Y_Data_Exp = "<Data.\"Forza [N]\"> * 10";
    s->X_Data_Exp = "<Data.\"Fase []\">";
    platform::ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    EXPECT_EQ(channel(*s, 1), (QList<double>{10, 40, 90}));
    EXPECT_EQ(channel(*s, 0), (QList<double>{0, 1, 0})); // texts become categories
}
