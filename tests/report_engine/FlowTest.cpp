// Where bands go when a page or a column is full: blocks kept together, footers kept with their
// last row, and pages of several columns. Every case runs in one and in two passes.
#include "EngineFixture.h"

using namespace platform;

namespace {

constexpr double mm = ReportPage::pixelsPerMillimetre;

class Flow : public EngineFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        report.setDoublePass(GetParam());
        // 107 mm of paper with 10 mm margins: 308.8 px of body above a 20 px page footer.
        page->setPaperHeight(107);
    }

    void prepare() { ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString(); }

    // The prepared object whose text is `text` (the first one), with its page.
    struct Found {
        int page = -1;
        PreparedObject object;
    };
    Found find(const QString& text) const {
        const PreparedReport& p = engine.preparedReport();
        for (int i = 0; i < p.pageCount(); ++i)
            for (const PreparedObject& o : p.page(i).objects)
                if (o.text == text)
                    return {i, o};
        return {};
    }
    QStringList texts(int pageIndex) const { return engine.preparedReport().pageTexts(pageIndex); }

    Band* pageFooter(const QString& text) {
        Band* f = band("PageFooter", 20);
        memo(f, text);
        return f;
    }

    ReportEngine engine{&report};
};

INSTANTIATE_TEST_SUITE_P(Passes, Flow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TwoPasses" : "OnePass"; });

} // namespace

TEST_P(Flow, AKeptGroupMovesWholeToTheNextPageAndPageTotalsCountItThere) {
    query("Samples", "SELECT CHN_2, CHN_3 FROM Data ORDER BY IDKEY", {"CHN_2=Load", "CHN_3=Phase"});
    Band* group = band("GroupHeader", 20);
    group->setCondition("[Samples.\"Phase\"]");
    memo(group, "G [Samples.\"Phase\"]");
    Band* rows = band("MasterData", 20, "Samples");
    memo(rows, "[Samples.\"Load\"]");
    memo(rows, "[Samples.\"Load\"] on [Page#]", 300);
    Band* groupEnd = band("GroupFooter", 20);
    memo(groupEnd, "E [Samples.\"Phase\"] [Line#] on page [Page#]");
    pageFooter(GetParam() ? "n=[COUNT(MasterData1)] [Page#]/[TotalPages#]" : "n=[COUNT(MasterData1)]");

    // Ramp (3 rows), Hold (5) and Release (2) per test: 100, 140 and 80 px a group.
    prepare();
    EXPECT_EQ(engine.preparedReport().pageCount(), 3);
    EXPECT_EQ(find("E Release 10 on page 2").page, 1) << "without keeping, the footer stands alone on page 2";

    group->setKeepTogether(true);
    prepare();
    ASSERT_EQ(engine.preparedReport().pageCount(), 3);
    const Found release = find("G Release");
    EXPECT_EQ(release.page, 1);
    EXPECT_NEAR(release.object.top, 10 * mm, 0.01) << "the group starts the page";
    EXPECT_EQ(find("8").page, 1);
    EXPECT_NEAR(find("8").object.top, 10 * mm + 20, 0.01);
    // The second test's Hold group does not fit below Release and Ramp: it moves to page 3.
    EXPECT_EQ(find("G Hold").page, 0);
    // Texts of the moved block show the page they stand on, with the rows they showed.
    EXPECT_EQ(find("8 on 2").page, 1);
    EXPECT_EQ(find("9 on 2").page, 1);
    EXPECT_EQ(find("E Release 10 on page 2").page, 1);
    EXPECT_EQ(find("8 on 1").page, -1);
    const QStringList third = texts(2);
    ASSERT_FALSE(third.isEmpty());
    EXPECT_EQ(third.first(), "G Hold");
    // Each moved row still shows its own value, not the row the data set stands on.
    for (const char* row : {"103 on 3", "104 on 3", "105 on 3", "106 on 3", "107 on 3"})
        EXPECT_EQ(find(row).page, 2) << row;
    // Page totals count the rows where they are printed.
    if (GetParam()) {
        EXPECT_EQ(texts(0).last(), "n=8 1/3");
        EXPECT_EQ(texts(1).last(), "n=5 2/3");
        EXPECT_EQ(third.last(), "n=7 3/3");
    } else {
        EXPECT_EQ(texts(0).last(), "n=8");
        EXPECT_EQ(texts(1).last(), "n=5");
        EXPECT_EQ(third.last(), "n=7");
    }
}

TEST_P(Flow, AKeptDataRowMovesWithItsChildBand) {
    Band* rows = band("MasterData", 20);
    rows->setRowCount(10);
    memo(rows, "r[Line#]");
    Band* child = band("Child", 20);
    memo(child, "c[Line#]");
    rows->setChildBandName(child->name());
    pageFooter("[Page#]");

    // Seven rows with their children take 280 px; the eighth row fits, its child does not.
    prepare();
    EXPECT_EQ(find("r8").page, 0);
    EXPECT_EQ(find("c8").page, 1);

    rows->setKeepTogether(true);
    prepare();
    ASSERT_EQ(engine.preparedReport().pageCount(), 2);
    EXPECT_EQ(texts(0).mid(texts(0).size() - 3), (QStringList{"r7", "c7", "1"}));
    EXPECT_EQ(find("r8").page, 1);
    EXPECT_NEAR(find("r8").object.top, 10 * mm, 0.01);
    EXPECT_NEAR(find("c8").object.top, 10 * mm + 20, 0.01);
    EXPECT_EQ(texts(1).mid(0, 4), (QStringList{"r8", "c8", "r9", "c9"}));
}

TEST_P(Flow, KeepFooterTakesTheLastRowAlongAndABlockTallerThanAPageStillPrints) {
    Band* rows = band("MasterData", 20);
    rows->setRowCount(15);
    memo(rows, "r[Line#]");
    Band* footer = band("Footer", 20);
    memo(footer, "end [COUNT(MasterData1)]");
    pageFooter("[Page#]");

    // Fifteen rows fill 300 px; the footer does not fit below them.
    prepare();
    EXPECT_EQ(texts(1).first(), "end 15");

    rows->setKeepFooter(true);
    prepare();
    ASSERT_EQ(engine.preparedReport().pageCount(), 2);
    EXPECT_EQ(texts(0).mid(texts(0).size() - 2), (QStringList{"r14", "1"}));
    EXPECT_EQ(texts(1).mid(0, 2), (QStringList{"r15", "end 15"}));
    EXPECT_NEAR(find("r15").object.top, 10 * mm, 0.01);

    // A kept row taller than the body cannot move to a better place: it prints and the report ends.
    rows->setKeepFooter(false);
    rows->setKeepTogether(true);
    rows->setRowCount(2);
    Band* child = band("Child", 400);
    memo(child, "tall [Line#]");
    rows->setChildBandName(child->name());
    prepare();
    EXPECT_EQ(find("r1").page, 0);
    EXPECT_EQ(find("tall 1").page, 1);
    EXPECT_EQ(find("r2").page, 2);
    EXPECT_EQ(find("tall 2").page, 3);
    EXPECT_EQ(find("end 2").page, 4);
}

TEST_P(Flow, PagesOfSeveralColumnsFillEachColumnBeforeTheNext) {
    struct Case {
        int columns;
        double columnWidth;    // mm; 0 shares the printable width
        double secondColumnAt; // mm from the paper's left edge
    };
    for (const Case& c : {Case{3, 0, 10 + 190.0 / 3}, Case{2, 60, 10 + 60}, Case{2, 0, 10 + 95}}) {
        SCOPED_TRACE(c.columns * 1000 + c.columnWidth);
        delete page;
        page = report.addReportPage();
        page->setPaperHeight(107);
        nextTop = 0;
        page->setColumns(c.columns);
        page->setColumnWidth(c.columnWidth);
        Band* title = band("ReportTitle", 20);
        memo(title, "title");
        Band* header = band("ColumnHeader", 20);
        memo(header, "ch");
        Band* rows = band("MasterData", 20);
        rows->setRowCount(60);
        memo(rows, "r[Line#]");
        Band* footer = band("ColumnFooter", 20);
        memo(footer, "cf [COUNT(MasterData1)]");
        Band* summary = band("ReportSummary", 20);
        memo(summary, "summary");
        prepare();

        // Below the title and the column header, 308.8 + 20 - 20 - 20 - 20 px: 13 rows a column.
        const Found first = find("r1");
        const Found second = find("r14");
        EXPECT_EQ(first.page, 0);
        EXPECT_EQ(second.page, 0);
        EXPECT_NEAR(first.object.left, 10 * mm, 0.01);
        EXPECT_NEAR(second.object.left, c.secondColumnAt * mm, 0.01);
        EXPECT_NEAR(second.object.top, first.object.top, 0.01);
        EXPECT_NEAR(first.object.top, 10 * mm + 40, 0.01);
        EXPECT_NEAR(find("title").object.left, 10 * mm, 0.01);
        EXPECT_EQ(texts(0).count("ch"), c.columns);
        EXPECT_EQ(texts(0).count("cf 13"), c.columns);
        // Without the title, the next page has room for 14 rows a column.
        EXPECT_EQ(find("r" + QString::number(13 * c.columns + 15)).page, 1);
        // The summary spans the page below the lowest column.
        const Found s = find("summary");
        ASSERT_GE(s.page, 0);
        EXPECT_NEAR(s.object.left, 10 * mm, 0.01);
        const PreparedPage& last = engine.preparedReport().page(s.page);
        for (const PreparedObject& o : last.objects)
            if (o.text != "summary") {
                EXPECT_LE(o.top + o.height, s.object.top + 0.01) << o.text.toStdString();
            }
        const QStringList all = allTexts(engine);
        EXPECT_TRUE(all.contains("r60"));
        EXPECT_FALSE(all.contains("r61"));
    }
    // The last case stands: two full pages of two columns (26 and 28 rows): the summary goes alone onto a
    // page that has no columns, so neither column header nor footer.
    qobject_cast<Band*>(report.FindObject("MasterData1"))->setRowCount(54);
    prepare();
    ASSERT_EQ(engine.preparedReport().pageCount(), 3);
    EXPECT_EQ(texts(2), QStringList{"summary"});
    EXPECT_EQ(texts(1).count("cf 14"), 2);
}

TEST_P(Flow, AKeptRowMovesToTheNextColumn) {
    page->setColumns(2);
    Band* rows = band("MasterData", 20);
    rows->setRowCount(10);
    rows->setKeepTogether(true);
    memo(rows, "r[Line#]");
    Band* child = band("Child", 20);
    memo(child, "c[Line#]");
    rows->setChildBandName(child->name());
    Band* footer = band("ColumnFooter", 20);
    memo(footer, "cf [COUNT(MasterData1)]");
    prepare();
    // 308.8 + 20 (no page footer) - 20 (column footer) px: seven rows with their children.
    const Found r8 = find("r8");
    EXPECT_EQ(r8.page, 0);
    EXPECT_NEAR(r8.object.left, (10 + 95) * mm, 0.01);
    EXPECT_NEAR(r8.object.top, 10 * mm, 0.01);
    EXPECT_NEAR(find("c8").object.top, 10 * mm + 20, 0.01);
    EXPECT_EQ(texts(0).count("cf 7"), 1);
    EXPECT_EQ(texts(0).count("cf 3"), 1);
}

TEST_F(EngineFixture, KeepingAndColumnsAreStoredInTheTemplate) {
    page->setColumns(3);
    page->setColumnWidth(55.5);
    Band* rows = band("MasterData", 20);
    rows->setKeepTogether(true);
    rows->setKeepFooter(true);
    const QByteArray xml = report.saveToXml();
    EXPECT_TRUE(xml.contains("Columns=\"3\""));
    EXPECT_TRUE(xml.contains("ColumnWidth=\"55.5\""));
    EXPECT_TRUE(xml.contains("KeepTogether=\"True\""));
    EXPECT_TRUE(xml.contains("KeepFooter=\"True\""));
    Report copy;
    copy.loadFromXml(xml);
    EXPECT_EQ(copy.saveToXml(), xml);
    auto* loaded = qobject_cast<ReportPage*>(copy.page(1));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->columns(), 3);
    EXPECT_DOUBLE_EQ(loaded->columnWidth(), 55.5);
}
