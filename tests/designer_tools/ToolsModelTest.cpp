// The designer's tools on the report model: generated data sources and bands, the change of data
// source, display formats and layout actions.
#include "ToolsFixture.h"

#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/DisplayFormat.h"
#include "platform/report/model/LineView.h"
#include "reports/DesignerTools.h"

using namespace platform;

namespace {

// Expected positions are worked out in millimetres and multiplied by this, as the objects are
// placed in pixels.
constexpr double mm = ReportPage::pixelsPerMillimetre;

// Views that are not text objects are skipped; the order is that of the band's views.
QStringList textsOf(const Band* band) {
    QStringList out;
    for (ReportView* v : band->views())
        if (auto* m = qobject_cast<MemoView*>(v))
            out << m->text();
    return out;
}

// Walks the views just as textsOf() does, so an index means the same object in both lists.
QList<MemoView*> memosOf(const Band* band) {
    QList<MemoView*> out;
    for (ReportView* v : band->views())
        if (auto* m = qobject_cast<MemoView*>(v))
            out << m;
    return out;
}

// Returns the texts of all prepared pages as one flat list, page after page. A function with a
// result cannot use ASSERT, so a failed preparation is recorded and the list is still built.
QStringList preparedTexts(Report& report) {
    ReportEngine engine(&report);
    EXPECT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    QStringList out;
    for (int i = 0; i < engine.preparedReport().pageCount(); ++i)
        out << engine.preparedReport().pageTexts(i);
    return out;
}

} // namespace

TEST_F(ToolsFixture, SourceQueriesGetTheirSqlAliasesAndLinkOrAReasonWhyNot) {
    stage();
    Band* band = static_cast<Band*>(report.createObject("MasterData", page));
    // Gives the band a name that a refused query name clashes with further down.
    band->setName("Rows");

    // The filter goes behind WHERE unchanged and names the stored column CHN_1, which holds the
    // phase. The aliases are what lets rows() ask for "Forza [N]" instead.
    EXPECT_EQ(CreateSourceQuery(report, dbm.get(), "Ramps", "((D.CHN_1='Ramp'))"), SQ_Created);
    auto* q = qobject_cast<SqliteQuery*>(report.FindObject("Ramps"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->sql(), "SELECT D.* FROM Data D WHERE ((D.CHN_1='Ramp'))");
    EXPECT_EQ(q->fieldAliases(), dbm->GetTestFile(0)->CHNList());
    ASSERT_TRUE(q->database());
    EXPECT_EQ(q->database()->name(), "VNK_DATADB");
    // Two ramp samples from each of the two tests, with File_Index 0 and 1 telling the tests
    // apart. The numbers carry a period because rows() converts the plain values without a display
    // format.
    EXPECT_EQ(rows("Ramps", {"File_Index", "Forza [N]"}),
              (QStringList{"0 10.5", "0 20.5", "1 110.5", "1 120.5"}));

    // A blank filter selects every row instead of making a WHERE without condition.
    EXPECT_EQ(CreateSourceQuery(report, dbm.get(), "Everything", "  \r\n"), SQ_Created);
    EXPECT_EQ(qobject_cast<SqliteQuery*>(report.FindObject("Everything"))->sql(), "SELECT D.* FROM Data D");
    // Two tests of five samples each make ten rows.
    EXPECT_EQ(rows("Everything", {"Corsa [mm]"}).size(), 10);

    // Taken after the successful calls, so that the comparison below covers the refused names
    // alone.
    const QString before = QString::fromUtf8(report.saveToXml());
    struct Case {
        const char* name;
        int result;
    };
    // Names of existing data sets are recognised in any case and answered with SQ_Exists. A name
    // held by a band or a page, or one such as "2019", gives SQ_NameUsed instead.
    for (const Case& c : {Case{"ramps", SQ_Exists}, Case{"test_info", SQ_Exists}, Case{"ROWS", SQ_NameUsed},
                          Case{"2019", SQ_NameUsed}, Case{"", SQ_NameUsed}, Case{"Page1", SQ_NameUsed}}) {
        EXPECT_EQ(CreateSourceQuery(report, dbm.get(), c.name, "(1=1)"), c.result) << c.name;
    }
    EXPECT_EQ(QString::fromUtf8(report.saveToXml()), before) << "a refused name changes nothing";

    // This has to come last, as no further query can be created once the data page is gone.
    delete report.dataPage();
    EXPECT_EQ(CreateSourceQuery(report, dbm.get(), "Late", "(1=1)"), SQ_NoDataPage);
}

TEST_F(ToolsFixture, GeneratedBandsListTheChannelsInEqualColumnsWithTheirFramesAndFormats) {
    stage();
    // The query must exist before the data band is made, because the band is only bound to a data
    // set that can be found.
    ASSERT_EQ(CreateSourceQuery(report, dbm.get(), "Ramps", "((D.CHN_1='Ramp'))"), SQ_Created);
    TGrp_Info info;
    info.setNumericColumn(true);
    info.setGridV(true);
    info.setGridH(true);
    info.setFormatoDec("%0.2f");
    // The first caption is not a channel: in the data band it turns into the row counter [Line#]
    // instead of a field of the query.
    const QStringList channels{"N°.", "Fase []", "Forza [N]", "Corsa [mm]"};

    Band* header = AddHeaderBand(*page, "Ramps", channels, info);
    Band* data = AddDataBand(*page, "Ramps", channels, info);
    Band* footer = AddFooterBand(*page);
    EXPECT_EQ(header->kind(), Band::Kind::Header);
    EXPECT_TRUE(header->reprintOnNewPage());
    EXPECT_DOUBLE_EQ(header->top(), 0);
    EXPECT_DOUBLE_EQ(header->height(), 20);
    // Bands are stacked with one pixel between them: the header takes 0 to 20, the data band
    // starts at 21 and is 20 high, and the footer follows at 42.
    EXPECT_DOUBLE_EQ(data->top(), 21);
    EXPECT_DOUBLE_EQ(footer->top(), 42);
    EXPECT_EQ(footer->kind(), Band::Kind::Footer);
    EXPECT_TRUE(footer->views().isEmpty());
    EXPECT_TRUE(data->keepHeader());
    EXPECT_TRUE(data->keepTogether());
    EXPECT_EQ(data->dataSetName(), "Ramps");

    EXPECT_EQ(textsOf(header), channels);
    EXPECT_EQ(textsOf(data), (QStringList{"[Line#]", "[Ramps.\"Fase []\"]", "[Ramps.\"Forza [N]\"]",
                                          "[Ramps.\"Corsa [mm]\"]"}));
    // 100 % of 210 mm less both margins, in four columns edge to edge from the band's left edge.
    const double w = 190 * mm / 4;
    for (const Band* b : {header, data}) {
        const QList<MemoView*> memos = memosOf(b);
        ASSERT_EQ(memos.size(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(memos[i]->text().toStdString());
            EXPECT_NEAR(memos[i]->left(), i * w, 1e-9);
            EXPECT_NEAR(memos[i]->width(), w, 1e-9);
            EXPECT_DOUBLE_EQ(memos[i]->height(), 20);
            EXPECT_EQ(memos[i]->hAlign(), MemoView::AlignCenter);
            EXPECT_EQ(memos[i]->vAlign(), MemoView::AlignMiddle);
            // Each cell draws its right side and only the first its left, so neighbours share one
            // vertical line. In the same way a data row draws only its bottom, as the header or
            // the row above has already drawn the line over it.
            ReportView::FrameSides sides = ReportView::Right;
            if (i == 0)
                sides |= ReportView::Left;
            sides |= b == header ? ReportView::Top | ReportView::Bottom : ReportView::Bottom;
            EXPECT_EQ(memos[i]->frameSides(), sides);
            EXPECT_DOUBLE_EQ(memos[i]->frameWidth(), b == header ? 3 : 1);
        }
        if (b == header) {
            // Captions such as "Forza [N]" contain square brackets, which mark expressions in the
            // data band. Other delimiters keep the header from evaluating the unit.
            EXPECT_EQ(memos[1]->expressionDelimiters(), "<%,%>");
        }
    }
    const QList<MemoView*> fields = memosOf(data);
    EXPECT_EQ(fields[1]->displayFormatKind(), MemoView::FormatText) << "the phase is text";
    // The decimal format goes to the channel with numeric values, while the phase column beside it
    // stays text.
    EXPECT_EQ(fields[2]->displayFormatKind(), MemoView::FormatNumeric);
    EXPECT_EQ(fields[2]->displayFormat(), "%0.2f");

    // The section lists the ramp samples of both tests under the captions.
    const QStringList prepared = preparedTexts(report);
    // The first four texts are the captions, then come four cells for each of the four rows. The
    // row counter runs on from the first test into the second, and "%0.2f" turns 10.5 into "10,50"
    // under the Italian settings.
    EXPECT_EQ(prepared.mid(0, 4), channels);
    EXPECT_EQ(prepared.mid(4), (QStringList{"1", "Ramp", "10,50", "0,00", "2", "Ramp", "20,50", "1,00", "3",
                                            "Ramp", "110,50", "0,00", "4", "Ramp", "120,50", "1,00"}));
}

TEST_F(ToolsFixture, TitlesUnitsAlignmentsAndPageSharePlaceTheGroup) {
    stage();
    struct Case {
        TGrp_Info::TAlignment alignment;
        // A percentage of the whole page width of 210 mm, not of the 190 mm between the margins.
        float share;
        // Shifts the group inwards from the side it is aligned to: 15 moves a left-aligned group
        // to 15, 12 moves a right-aligned one to -12. A centred group ignores it.
        double offset; // mm
        // Follows from the span in a band of 190 mm: centred (190 - 85) / 2 = 52.5, right-aligned
        // 190 - 32 = 158. It may be negative, when a full-width group is shifted to the left.
        double x;      // mm, the first column's left edge in the band
        // The share of the page less both margins of 10 mm: 50 % gives 105 - 20 = 85, and 25 %
        // gives 52 - 20 = 32.
        double span;   // mm, the width of all columns
    };
    // 25 % of 210 mm is 52.5 mm, which rounds to the even 52.
    for (const Case& c :
         {Case{TGrp_Info::taLeftJustify, 100, 0, 0, 190}, Case{TGrp_Info::taLeftJustify, 100, 15, 15, 190},
          Case{TGrp_Info::taRightJustify, 100, 12, -12, 190}, Case{TGrp_Info::taCenter, 50, 7, 52.5, 85},
          Case{TGrp_Info::taRightJustify, 25, 0, 158, 32}}) {
        // Combines alignment and share into one number, so that a failure message tells which case
        // it belongs to.
        SCOPED_TRACE(int(c.alignment) * 1000 + c.share);
        TGrp_Info info;
        info.setAlignment(c.alignment);
        info.setPageDimension(c.share);
        info.setOffsetX(c.offset);
        info.setTitle("Samples");
        info.setUMis_Under(true);
        Band* header = AddHeaderBand(*page, "Nowhere", {"Forza [N]", "Corsa [mm]"}, info);
        Band* data = AddDataBand(*page, "Nowhere", {"Forza [N]", "Corsa [mm]"}, info);
        // The title takes 30 and the captions with the unit on a second line take 40, against 20
        // for a plain header.
        EXPECT_DOUBLE_EQ(header->height(), 70);
        const QList<MemoView*> h = memosOf(header);
        // The title is the first text object, so the captions start at index 1 and h[2] stands
        // over d[1].
        ASSERT_EQ(h.size(), 3);
        EXPECT_EQ(h[0]->text(), "Samples");
        EXPECT_NEAR(h[0]->left(), c.x * mm, 1e-6);
        EXPECT_NEAR(h[0]->width(), c.span * mm, 1e-6);
        EXPECT_EQ(h[0]->hAlign(), MemoView::AlignCenter);
        // The break goes in front of the unit, and the blank that separated it from the name is
        // kept.
        EXPECT_EQ(h[1]->text(), "Forza \r\n[N]");
        EXPECT_DOUBLE_EQ(h[1]->top(), 30);
        EXPECT_DOUBLE_EQ(h[1]->height(), 40);
        EXPECT_NEAR(h[1]->left(), c.x * mm, 1e-6);
        EXPECT_NEAR(h[2]->left(), (c.x + c.span / 2) * mm, 1e-6);
        // Neither grid was switched on in the settings, so the cells have no frame.
        EXPECT_EQ(h[1]->frameSides(), ReportView::FrameSides());
        const QList<MemoView*> d = memosOf(data);
        ASSERT_EQ(d.size(), 2);
        EXPECT_NEAR(d[1]->left(), h[2]->left(), 1e-9) << "captions and fields line up";
        // No data set of that name: the band gets none and its fields all the same.
        EXPECT_TRUE(data->dataSetName().isEmpty());
        EXPECT_EQ(d[0]->text(), "[Nowhere.\"Forza [N]\"]");
        // Bands from earlier cases stay on the page, so the header's top is reckoned back from the
        // bottom: the gap of 1, the data band of 20, another gap and the header of 70. In the
        // first case that is 92 - 92 = 0.
        EXPECT_DOUBLE_EQ(header->top(), BottomOfObjects(*page) - 1 - 20 - 1 - 70);
    }
    // Margins that are not whole millimetres: header and data columns still line up.
    page->setLeftMargin(12.5);
    TGrp_Info info;
    Band* header = AddHeaderBand(*page, "Nowhere", {"a", "b", "c"}, info);
    Band* data = AddDataBand(*page, "Nowhere", {"a", "b", "c"}, info);
    // Only the agreement of the two bands is checked here, not the positions themselves.
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(memosOf(header)[i]->left(), memosOf(data)[i]->left());
}

// The name matches in any case and is written back in the new spelling. "MYQ1" and "XQ1" merely
// end in it, and "Q1_" goes on after it, so they stay as they are, as does a name with no period
// behind it.
TEST(DataSetPrefix, OnlyWholeDataSetNamesFollowedByAPeriodAreReplaced) {
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c :
         {Case{"[Q1.\"Forza [N]\"]", "[Q2.\"Forza [N]\"]"},
          Case{"<q1.\"a\"> + [Q1.\"b\"]", "<Q2.\"a\"> + [Q2.\"b\"]"},
          Case{"[MYQ1.\"a\"] [XQ1.\"b\"] [Q1_.\"c\"]", "[MYQ1.\"a\"] [XQ1.\"b\"] [Q1_.\"c\"]"},
          Case{"Q1.Q1.", "Q2.Q2."}, Case{"Q1 without a period", "Q1 without a period"}, Case{"", ""}}) {
        EXPECT_EQ(ReplaceDataSetPrefix(QString(c.text), "Q1", "Q2"), c.expected) << c.text;
    }
}

TEST_F(ToolsFixture, AChangeOfDataSourceMovesSelectedBandsAndTextsOnly) {
    stage();
    ASSERT_EQ(CreateSourceQuery(report, dbm.get(), "Q1", "((D.CHN_1='Ramp'))"), SQ_Created);
    ASSERT_EQ(CreateSourceQuery(report, dbm.get(), "Q2", "((D.CHN_1='Hold'))"), SQ_Created);
    // Its name ends in "Q1", so a plain text replacement would damage references to it.
    ASSERT_EQ(CreateSourceQuery(report, dbm.get(), "MYQ1", ""), SQ_Created);
    TGrp_Info info;
    Band* data = AddDataBand(*page, "Q1", {"Forza [N]", "Corsa [mm]"}, info);
    // Mixes a reference in lower case, which must change, with one to MYQ1, which must not.
    memosOf(data)[1]->setText("[q1.\"Corsa [mm]\"] of [MYQ1.\"Corsa [mm]\"]");
    // A second band on the same source. It is never selected itself; only its first text is, while
    // the other text in it must keep its reference.
    Band* other = AddDataBand(*page, "Q1", {"Forza [N]"}, info);
    MemoView* lone = memosOf(other)[0];
    MemoView* untouched = static_cast<MemoView*>(report.createObject("Memo", other));
    untouched->setText("[Q1.\"Forza [N]\"]");

    // The text in front is passed over, as only bands count in this search.
    EXPECT_EQ(FirstBandDataSetName({lone, other, data}), "Q1");
    EXPECT_EQ(FirstBandDataSetName({lone}), "");
    // Test_Info and the three queries created above; the data-base object is not counted.
    EXPECT_EQ(DatabaseDataSets(report).size(), 4);

    auto* q2 = FindDataSetByName(report, "q2");
    ASSERT_TRUE(q2) << "found without regard to case";
    // Selecting a band takes the texts on it along, although they are not in the list. A text
    // selected by itself changes alone and leaves its band bound to Q1.
    EXPECT_TRUE(ChangeDataSource({data, lone}, "Q1", q2));
    EXPECT_EQ(data->dataSetName(), "Q2");
    EXPECT_EQ(textsOf(data),
              (QStringList{"[Q2.\"Forza [N]\"]", "[Q2.\"Corsa [mm]\"] of [MYQ1.\"Corsa [mm]\"]"}));
    EXPECT_EQ(lone->text(), "[Q2.\"Forza [N]\"]");
    EXPECT_EQ(other->dataSetName(), "Q1") << "the lone text's band was not selected";
    EXPECT_EQ(untouched->text(), "[Q1.\"Forza [N]\"]");
    EXPECT_FALSE(ChangeDataSource({data}, "Q1", q2)) << "nothing left to change";
    // Without a target data set the call is refused.
    EXPECT_FALSE(ChangeDataSource({data}, "Q1", nullptr));
}
