// Groups, master/detail, aggregates, stretching and children on the staged tests.
#include "EngineFixture.h"

#include "platform/report/view/PageRenderer.h"

using namespace platform;

// Prepares small templates and compares the printed texts, positions and page counts with values
// worked out by hand. The data are two files of ten samples, with loads 0 to 9 and 100 to 109.
// Bands are tied together by the order in which they are created, so moving a band call changes
// which group, detail or master a footer belongs to. Several tests alter the template and prepare
// again with the same engine, so results must be fetched anew after each preparation. This first
// test nests phases within files.
TEST_F(EngineFixture, GroupsPrintHeadersAndFootersWithTotalsOfTheirRows) {
    query("Samples", "SELECT CHN_0, CHN_2, CHN_3 FROM Data ORDER BY IDKEY",
          {"CHN_0=File_Index", "CHN_2=Load", "CHN_3=Phase"});
    band("Header", 20);
    memo(page->bands().last(), "Samples");
    Band* byFile = band("GroupHeader", 20);
    byFile->setCondition("Samples.\"File_Index\"");
    memo(byFile, "File [Samples.\"File_Index\"]");
    Band* byPhase = band("GroupHeader", 20);
    byPhase->setCondition("[Samples.\"Phase\"]");
    memo(byPhase, "Phase [Samples.\"Phase\"]");
    Band* rows = band("MasterData", 18, "Samples");
    memo(rows, "[Samples.\"Load\"]");
    // Footers are created from the inside out: the first closes the phase, the next one the file.
    Band* phaseEnd = band("GroupFooter", 20);
    // Both totals start again with each group: Ramp has the rows 0, 1 and 2, giving n=3 and sum=3.
    memo(phaseEnd, "end [Samples.\"Phase\"] n=[COUNT(MasterData1)] sum=[SUM(<Samples.\"Load\">)]");
    Band* fileEnd = band("GroupFooter", 20);
    memo(fileEnd, "file [Samples.\"File_Index\"] max=[MAX(Samples.\"Load\", MasterData1)] "
                  "min=[MIN(Samples.\"Load\")] avg=[AVG(Samples.\"Load\")]");
    Band* footer = band("Footer", 20);
    // This footer covers all rows: 45 from the first file and 1045 from the second make 1090. Min
    // with two plain numbers is an ordinary function and gives 3.
    memo(footer, "all [SUM(Samples.\"Load\", MasterData1)] [COUNT()] [Min(3, 4)]");

    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const QStringList t = allTexts(engine);
    const QStringList expectedStart{"Samples",
                                    "File 0",
                                    "Phase Ramp",
                                    "0",
                                    "1",
                                    "2",
                                    "end Ramp n=3 sum=3",
                                    "Phase Hold",
                                    "3",
                                    "4",
                                    "5",
                                    "6",
                                    "7",
                                    "end Hold n=5 sum=25",
                                    "Phase Release",
                                    "8",
                                    "9",
                                    "end Release n=2 sum=17",
                                    "file 0 max=9 min=0 avg=4.5",
                                    "File 1",
                                    "Phase Ramp",
                                    "100"};
    ASSERT_GE(t.size(), expectedStart.size());
    EXPECT_EQ(t.mid(0, expectedStart.size()), expectedStart);
    // The same phase in the second file holds 103 to 107, which add up to 525 with nothing carried
    // over from the first file.
    EXPECT_TRUE(t.contains("end Hold n=5 sum=525"));
    EXPECT_TRUE(t.contains("file 1 max=109 min=100 avg=104.5"));
    EXPECT_EQ(t.last(), "all 1090 20 3");
}

TEST_F(EngineFixture, DetailBandsPrintTheRowsOfTheirMasterRow) {
    // The parameter is filled from the current master row. File 0 keeps loads below 3 and file 1
    // those below 103, so each test has three rows.
    query("Samples",
          "SELECT CHN_2 FROM Data WHERE CHN_0 = :File_Index AND CHN_2 < 100 * :File_Index + 3 "
          "ORDER BY IDKEY",
          {"CHN_2=Load"})
        ->setMasterName("Test_Info");
    Band* master = band("MasterData", 20, "Test_Info");
    memo(master, "[Test_Info.\"TAR_File_Name\"] by [Test_Info.\"Operator\"]");
    Band* detail = band("DetailData", 18, "Samples");
    // The line number starts again at 1 under each master row.
    memo(detail, "[Line#]: [Samples.\"Load\"]");
    // Created right after the detail band, this footer closes the detail rows and prints once for
    // each test: 3, then 303.
    Band* detailFooter = band("Footer", 18);
    memo(detailFooter, "total [SUM(Samples.\"Load\")]");
    // The second footer belongs to the master and prints once at the end, where the fields still
    // show the last test.
    Band* masterFooter = band("Footer", 18);
    memo(masterFooter, "tests [COUNT(MasterData1)] last [Test_Info.\"Targa\"]");

    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    EXPECT_EQ(allTexts(engine),
              (QStringList{"run1.txt by Rossi", "1: 0", "2: 1", "3: 2", "total 3", "run2.txt by Bianchi",
                           "1: 100", "2: 101", "3: 102", "total 303", "tests 2 last CD456"}));
}

TEST_F(EngineFixture, StretchedBandsGrowWithTheirTextAndPushWhatFollows) {
    Band* title = band("ReportTitle", 20);
    title->setStretched(true);
    // 300 characters in a box 120 wide and 18 high, so the text has to wrap far beyond its design
    // height.
    MemoView* longText = memo(title, QString("word ").repeated(60), 0, 120, 18);
    longText->setStretchMode(MemoView::Stretch);
    MemoView* side = memo(title, "side", 130, 60, 18);
    side->setStretchMode(MemoView::MaxHeight);
    Band* after = band("MasterData", 20);
    // The band has no data set, so the row count is what makes it print, here once.
    after->setRowCount(1);
    memo(after, "after");

    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const auto& objects = engine.preparedReport().page(0).objects;
    ASSERT_EQ(objects.size(), 3u);
    const double needed = PageRenderer::textHeight(*longText, objects[0].text);
    EXPECT_GT(needed, 100); // sixty words in 120 px wrap into many lines
    EXPECT_FLOAT_EQ(objects[0].height, float(needed));
    EXPECT_FLOAT_EQ(objects[1].height, float(needed)); // MaxHeight: to the bottom of the band
    // The band ends exactly where its text does. The 2 pixels between the text's 18 and the band's
    // 20 in the design are not added to the grown height.
    EXPECT_NEAR(objects[2].top, objects[0].top + needed, 0.01);

    // Not stretched: the design height stays.
    title->setStretched(false);
    ASSERT_TRUE(engine.PrepareReport());
    // The page is fetched again because the reference taken above belongs to the earlier
    // preparation.
    EXPECT_FLOAT_EQ(engine.preparedReport().page(0).objects[0].height, 18);
}

TEST_F(EngineFixture, TitleSummaryChildrenAndStartNewPage) {
    Band* title = band("ReportTitle", 20);
    memo(title, "Title");
    Band* header = band("PageHeader", 20);
    memo(header, "Header [Page#]");
    header->setPrintOnFirstPage(false);
    Band* rows = band("MasterData", 20, "Test_Info");
    // The first row still follows the title on page one; the break comes before the second row,
    // giving two pages.
    rows->setStartNewPage(true);
    // The link is by name, and the band that bears it is created only below, so the name must
    // match by the time of preparation.
    rows->setChildBandName("Child1");
    memo(rows, "[Test_Info.\"Targa\"]");
    Band* child = band("Child", 20);
    child->setName("Child1");
    memo(child, "child of [Test_Info.\"Targa\"]");
    Band* summary = band("ReportSummary", 20);
    memo(summary, "Summary");

    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const PreparedReport& p = engine.preparedReport();
    ASSERT_EQ(p.pageCount(), 2);
    EXPECT_EQ(p.pageTexts(0), (QStringList{"Title", "AB123", "child of AB123"}));
    // The page header, held back on page one, appears here with its own page number, and the
    // summary follows the last child.
    EXPECT_EQ(p.pageTexts(1), (QStringList{"Header 2", "CD456", "child of CD456", "Summary"}));
}

TEST_F(EngineFixture, HeadersReprintOnNewPagesEmptyDetailsPrintNothingAndFootersKeepTheirFlags) {
    // No load is negative, so the detail is empty for both tests, and neither its rows nor its
    // footer may print.
    query("Samples", "SELECT CHN_2 FROM Data WHERE CHN_0 = :File_Index AND CHN_2 < 0", {"CHN_2=Load"})
        ->setMasterName("Test_Info");
    query("Rows", "SELECT CHN_2 FROM Data ORDER BY IDKEY", {"CHN_2=Load"});
    Band* title = band("ReportTitle", 20);
    memo(title, "[Engine.TotalPages] pages, final [Engine.FinalPass]");
    Band* tests = band("MasterData", 20, "Test_Info");
    memo(tests, "[Test_Info.\"Targa\"]");
    Band* none = band("DetailData", 20, "Samples");
    memo(none, "never [Samples.\"Load\"]");
    Band* noneFooter = band("Footer", 20);
    memo(noneFooter, "never a footer");
    Band* header = band("Header", 20);
    header->setReprintOnNewPage(true);
    memo(header, "Load column");
    // Twenty rows of 100 pixels need 2000, which spreads them over three pages with the header
    // repeated on each.
    Band* rows = band("MasterData", 100, "Rows");
    memo(rows, "[Rows.\"Load\"]");
    Band* pageFooter = band("PageFooter", 20);
    pageFooter->setPrintOnLastPage(false);
    memo(pageFooter, "more on page [Page#]");
    // The title states the page total on the first page, so the pages have to be counted in a pass
    // before the one that prints.
    report.setDoublePass(true);

    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const PreparedReport& p = engine.preparedReport();
    ASSERT_EQ(p.pageCount(), 3);
    EXPECT_EQ(p.pageTexts(0).mid(0, 4),
              (QStringList{"3 pages, final True", "AB123", "CD456", "Load column"}));
    // Both texts of the empty detail begin with this word, so one search covers the row and the
    // footer.
    EXPECT_FALSE(allTexts(engine).join('|').contains("never"));
    EXPECT_EQ(p.pageTexts(1).first(), "Load column");
    EXPECT_EQ(p.pageTexts(1).last(), "more on page 2");
    EXPECT_EQ(p.pageTexts(2).first(), "Load column");
    EXPECT_FALSE(p.pageTexts(2).last().startsWith("more on page")); // not on the last page

    // KeepHeader: a header that would stand alone at the bottom moves to the next page with its row.
    tests->setHeight(480); // two tests: 960 px, the header fits below them, its first row does not
    // Title, tests and header take 20 + 960 + 20 = 1000 pixels, and the row of 100 no longer fits
    // under them.
    header->setKeepHeader(true);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    EXPECT_FALSE(engine.preparedReport().pageTexts(0).contains("Load column"));
    EXPECT_EQ(engine.preparedReport().pageTexts(1).mid(0, 2), (QStringList{"Load column", "0"}));
    header->setKeepHeader(false);
    ASSERT_TRUE(engine.PrepareReport());
    // The same layout without the flag leaves the header alone at the foot of page one, so the
    // move above was the flag's doing.
    EXPECT_TRUE(engine.preparedReport().pageTexts(0).contains("Load column"));

    // A repeated header and a row that together exceed a page: one row a page, no endless paging.
    header->setHeight(600);
    rows->setHeight(500);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    // The tests; the header alone (the first row does not fit under it); then a row a page.
    EXPECT_EQ(engine.preparedReport().pageCount(), 22);
    EXPECT_EQ(engine.preparedReport().pageTexts(21), (QStringList{"Load column", "109"}));
}

TEST_F(EngineFixture, AGroupHeaderThatStartsANewPageIsNotRepeatedThere) {
    query("Samples", "SELECT CHN_0, CHN_2 FROM Data ORDER BY IDKEY", {"CHN_0=File_Index", "CHN_2=Load"});
    Band* group = band("GroupHeader", 20);
    group->setCondition("Samples.\"File_Index\"");
    group->setStartNewPage(true);
    // Both flags apply at the same moment: the group's own break opens a page, on which the header
    // is then due for printing and for reprinting.
    group->setReprintOnNewPage(true);
    memo(group, "File [Samples.\"File_Index\"]");
    // Ten rows of 60 pixels fit on one page with their header, so the only page break is the one
    // between the files.
    Band* rows = band("MasterData", 60, "Samples");
    memo(rows, "[Samples.\"Load\"]");
    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    ASSERT_EQ(engine.preparedReport().pageCount(), 2);
    // The break before the first group leaves no empty page in front of it.
    EXPECT_EQ(engine.preparedReport().pageTexts(0).mid(0, 2), (QStringList{"File 0", "0"}));
    EXPECT_EQ(engine.preparedReport().pageTexts(1).mid(0, 2), (QStringList{"File 1", "100"}));
    EXPECT_EQ(engine.preparedReport().pageTexts(1).count("File 1"), 1);
}
