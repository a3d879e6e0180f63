#include "EngineFixture.h"

#include "platform/report/model/ReportError.h"

#include <QRegularExpression>

using namespace platform;

namespace {

// A list report: a master band over the samples, page header and footer with page numbers.
class ListReport : public EngineFixture {
protected:
    void build(double rowHeight = 20) {
        data = query("Samples", "SELECT CHN_0, CHN_1, CHN_2, CHN_3 FROM Data ORDER BY IDKEY",
                     {"CHN_0=File_Index", "CHN_1=Time", "CHN_2=Load", "CHN_3=Phase"});
        header = band("PageHeader", 30);
        memo(header, "Plate [Test_Info.\"Targa\"]");
        master = band("MasterData", rowHeight, "Samples");
        memo(master, "[Line#]", 0, 40);
        memo(master, "[Samples.\"Load\"]", 50, 100);
        footer = band("PageFooter", 20);
        memo(footer, "Page [Page#] of [TotalPages#]");
    }
    SqliteQuery* data = nullptr;
    Band* header = nullptr;
    Band* master = nullptr;
    Band* footer = nullptr;
};

} // namespace

TEST_F(ListReport, MasterBandPrintsEveryRowWithFieldsAndLineNumbers) {
    build();
    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    ASSERT_EQ(engine.preparedReport().pageCount(), 1);
    const QStringList texts = engine.preparedReport().pageTexts(0);
    ASSERT_EQ(texts.size(), 1 + 20 * 2 + 1);
    EXPECT_EQ(texts[0], "Plate AB123");
    EXPECT_EQ(texts[1], "1");
    EXPECT_EQ(texts[2], "0");
    EXPECT_EQ(texts[39], "20");
    EXPECT_EQ(texts[40], "109");
    EXPECT_EQ(texts.last(), "Page 1 of 0");
    EXPECT_FALSE(report.isPreparing());
}

TEST_F(ListReport, PagesBreakWhereABandDoesNotFitAndTwoPassesGiveTheTotal) {
    build(100); // 20 rows of 100 px: about 10 per A4 page
    report.setDoublePass(true);
    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const PreparedReport& p = engine.preparedReport();
    // Printable height 277 mm = 1047 px, less header 30 and footer 20: 9 rows a page.
    ASSERT_EQ(p.pageCount(), 3);
    for (int i = 0; i < p.pageCount(); ++i) {
        const QStringList t = p.pageTexts(i);
        EXPECT_EQ(t.first(), "Plate AB123");
        EXPECT_EQ(t.last(), QString("Page %1 of 3").arg(i + 1));
        // No object stands below the footer's top or past the bottom margin.
        for (const PreparedObject& o : p.page(i).objects)
            EXPECT_LE(o.top + o.height, (297 - 10) * ReportPage::pixelsPerMillimetre + 0.01);
    }
    EXPECT_EQ(p.pageTexts(1)[1], "10"); // the second page starts with row 10

    // One pass: the total is not known yet while the pages are made.
    report.setDoublePass(false);
    ASSERT_TRUE(engine.PrepareReport());
    EXPECT_EQ(engine.preparedReport().pageTexts(0).last(), "Page 1 of 0");
}

TEST_F(ListReport, ClearLastReportFalseAppendsAndFailureKeepsThePagesThatWereThere) {
    build();
    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport());
    ASSERT_TRUE(engine.PrepareReport(false));
    EXPECT_EQ(engine.preparedReport().pageCount(), 2);
    ASSERT_TRUE(engine.PrepareReport(true));
    EXPECT_EQ(engine.preparedReport().pageCount(), 1);

    // A bad expression: the error is reported once, the last prepared report stays whole.
    report.setSilentMode(true);
    QStringList errors;
    QObject::connect(&engine, &ReportEngine::preparationFailed, [&](const QString& m) { errors << m; });
    memo(master, "[Samples.\"NoSuchField\"]", 160, 40);
    EXPECT_FALSE(engine.PrepareReport());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("NoSuchField")) << errors[0].toStdString();
    EXPECT_EQ(engine.lastError(), errors[0]);
    EXPECT_EQ(engine.preparedReport().pageCount(), 1);
    EXPECT_EQ(engine.preparedReport().pageTexts(0)[1], "1");
    EXPECT_FALSE(report.isPreparing());
}

TEST_F(ListReport, UnknownDataSetIsAnError) {
    build();
    report.setSilentMode(true);
    master->setDataSetName("Nothing");
    ReportEngine engine(&report);
    EXPECT_FALSE(engine.PrepareReport());
    EXPECT_TRUE(engine.lastError().contains("Nothing"));
}

TEST_F(ListReport, FilterSkipsRowsAndRowCountBandsNeedNoDataSet) {
    build();
    master->setFilter("Samples.\"Load\" >= 105");
    auto* fixed = band("MasterData", 20);
    fixed->setRowCount(3);
    memo(fixed, "Row [Line#]");
    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const QStringList t = engine.preparedReport().pageTexts(0);
    EXPECT_EQ(t.mid(1, 4), (QStringList{"1", "105", "2", "106"}));
    EXPECT_TRUE(t.contains("Row 3"));
    EXPECT_FALSE(t.contains("Row 4"));
    EXPECT_EQ(t.filter(QRegularExpression("^10[5-9]$")).size(), 5);
}

// A row that does not fit moves to the next page and counts there: in the page totals of the page
// it prints on, while running totals and the report's total count every row once, in one pass or two.
TEST_F(ListReport, ARowThatMovesToTheNextPageCountsInThatPagesTotals) {
    build(100); // 9 rows a page: loads 0..8 | 9, 100..107 | 108, 109
    memo(master, "run [SUM(<Samples.\"Load\">)]", 160, 100);
    memo(footer, "rows [COUNT(MasterData1)] sum [SUM(<Samples.\"Load\">)] max [MAX(<Samples.\"Load\">)]", 300,
         400);
    auto* summary = band("ReportSummary", 20);
    memo(summary, "total [SUM(Samples.\"Load\", MasterData1)] of [COUNT(MasterData1)]");
    ReportEngine engine(&report);
    for (const bool twoPasses : {false, true}) {
        SCOPED_TRACE(twoPasses ? "two passes" : "one pass");
        report.setDoublePass(twoPasses);
        ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
        const PreparedReport& p = engine.preparedReport();
        ASSERT_EQ(p.pageCount(), 3);
        const QStringList expected{"rows 9 sum 36 max 8", "rows 9 sum 837 max 107", "rows 2 sum 217 max 109"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p.pageTexts(i).filter(QRegularExpression("^rows ")), QStringList{expected[i]})
                << "page " << i + 1;
        EXPECT_EQ(p.pageTexts(1).mid(1, 3), (QStringList{"10", "9", "run 45"}));
        EXPECT_TRUE(p.pageTexts(2).contains("run 1090"));
        EXPECT_TRUE(p.pageTexts(2).contains("total 1090 of 20"));
    }
}
