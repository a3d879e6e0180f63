// The format panel and the layout actions on selections made in different orders.
#include "ToolsFixture.h"

#include "platform/report/model/DisplayFormat.h"
#include "platform/report/model/LineView.h"
#include "reports/DesignerTools.h"

using namespace platform;

namespace {

// Each test starts with an empty page and one band on it. Nothing is staged in a data base, since
// the functions under test work on the list of objects they are handed.
class Selection : public ::testing::Test {
protected:
    Selection() {
        page = report.addReportPage();
        band = static_cast<Band*>(report.createObject("MasterData", page));
    }
    // The kind is set before the format, and both go straight to the object, so a test can store a
    // format string that the panel itself would not offer.
    MemoView* memo(MemoView::FormatKind kind = MemoView::FormatText, const QString& format = QString()) {
        auto* m = static_cast<MemoView*>(report.createObject("Memo", band));
        m->setDisplayFormatKind(kind);
        m->setDisplayFormat(format);
        return m;
    }
    // The layout actions only look at the rectangle, so a memo serves as a box here. The height is
    // fixed, and the top matters only to the distribute actions.
    ReportComponent* box(double left, double width, double top = 0) {
        auto* m = static_cast<MemoView*>(report.createObject("Memo", band));
        m->setLeft(left);
        m->setWidth(width);
        m->setTop(top);
        m->setHeight(18);
        return m;
    }
    Report report;
    // Page and band are made through the report in the constructor, and the tests keep plain
    // pointers to them and never delete them.
    ReportPage* page;
    Band* band;
};

// The panel shows numeric formats in short form: "0.2" stands for the stored "%0.2f". Date formats
// are listed just as they are stored.
const QStringList numericList{"0.0", "0.1", "0.2", "0.3"};
const QStringList dateList{"yyyy.mm.dd", "hh:nn:ss", "nn:ss", "nn:ss:zzz"};

} // namespace

TEST_F(Selection, ThePanelShowsWhatTheSelectedTextsShare) {
    MemoView* a = memo(MemoView::FormatNumeric, "%0.2f");
    MemoView* b = memo(MemoView::FormatNumeric, "%0.2f");
    MemoView* c = memo(MemoView::FormatNumeric, "%0.3f");
    MemoView* d = memo(MemoView::FormatDateTime, "hh:nn:ss");
    auto* line = static_cast<ReportComponent*>(report.createObject("Line", band));

    FormatPanelState panel;
    // The line has no display format and is passed over, even as the first object selected, so the
    // two texts still count as agreeing. "%0.2f" is cut down to "0.2" for the box.
    SyncFormatPanel({line, a, b}, panel);
    EXPECT_EQ(panel.kind, 1);
    EXPECT_EQ(panel.format, "0.2");
    EXPECT_TRUE(panel.kindEnabled);
    EXPECT_TRUE(panel.formatEnabled);
    EXPECT_EQ(panel.formats, numericList);

    // Same kind but different formats: the kind is still shown, but neither "0.2" nor "0.3". The
    // panel is reused from the call before, so this also proves that the old "0.2" is cleared.
    SyncFormatPanel({a, c}, panel);
    EXPECT_EQ(panel.kind, 1);
    EXPECT_EQ(panel.format, "");

    SyncFormatPanel({d}, panel);
    EXPECT_EQ(panel.format, "hh:nn:ss");
    EXPECT_EQ(panel.formats, dateList);

    // Kinds that differ blank the kind box and disable the format box.
    SyncFormatPanel({a, d}, panel);
    // The value -1 stands for no common kind. The kind box stays enabled, so one kind can still be
    // chosen for both texts.
    EXPECT_EQ(panel.kind, -1);
    EXPECT_TRUE(panel.kindEnabled);
    EXPECT_FALSE(panel.formatEnabled);

    // No text object: both boxes disabled, what they show stays.
    panel = FormatPanelState{1, "0.1", true, true, numericList};
    SyncFormatPanel({line}, panel);
    EXPECT_FALSE(panel.kindEnabled);
    EXPECT_FALSE(panel.formatEnabled);
    EXPECT_EQ(panel.format, "0.1");
}

// The locked text comes last in one pass and first in the other. Either way it is skipped, and the
// panel must follow the text that was changed, not the first one in the list.
TEST_F(Selection, KindsAndFormatsApplyToTextsThatMayBeModified) {
    MemoView* text = memo(MemoView::FormatText, "%0.2f");
    MemoView* locked = memo(MemoView::FormatText, "x");
    locked->setRestrictions(ReportView::DontModify);
    auto* line = static_cast<ReportComponent*>(report.createObject("Line", band));

    for (const QList<ReportComponent*>& selection :
         {QList<ReportComponent*>{text, line, locked}, QList<ReportComponent*>{locked, line, text}}) {
        // The pass before leaves the text numeric with "%0.3f". Without this reset the second pass
        // would find "0.3" in the panel where "0.2" is expected.
        text->setDisplayFormatKind(MemoView::FormatText);
        text->setDisplayFormat("%0.2f");
        FormatPanelState panel;
        EXPECT_TRUE(ApplyFormatKind(selection, MemoView::FormatNumeric, panel));
        EXPECT_EQ(text->displayFormatKind(), MemoView::FormatNumeric);
        EXPECT_EQ(text->displayFormat(), "%0.2f") << "the format string is kept";
        EXPECT_EQ(locked->displayFormatKind(), MemoView::FormatText);
        // The panel is filled from the string the text already had, so a "%0.2f" stored while the
        // kind was still text shows up as "0.2" as soon as the kind is numeric.
        EXPECT_EQ(panel.format, "0.2");
        EXPECT_TRUE(panel.formatEnabled);
        EXPECT_EQ(panel.formats, numericList);

        // The short form is completed according to the kind of the text: "0.3" becomes "%0.3f"
        // here, while the date format further down is stored unchanged.
        EXPECT_TRUE(ApplyFormatString(selection, "0.3"));
        EXPECT_EQ(text->displayFormat(), "%0.3f");
        EXPECT_EQ(locked->displayFormat(), "x");
    }
    FormatPanelState panel;
    EXPECT_FALSE(ApplyFormatKind({}, 1, panel));
    // A kind of -1, which the panel holds for mixed selections, is refused and not written to the
    // text.
    EXPECT_FALSE(ApplyFormatKind({text}, -1, panel));
    EXPECT_TRUE(ApplyFormatKind({text}, MemoView::FormatDateTime, panel));
    EXPECT_EQ(panel.formats, dateList);
    EXPECT_TRUE(ApplyFormatString({text}, "hh:nn:ss"));
    EXPECT_EQ(text->displayFormat(), "hh:nn:ss");
    // A format of blanks only is refused.
    EXPECT_FALSE(ApplyFormatString({text}, "   "));
    // The kind is applied, but a boolean has no format to choose, so the format box is disabled.
    EXPECT_TRUE(ApplyFormatKind({text}, MemoView::FormatBoolean, panel));
    EXPECT_FALSE(panel.formatEnabled);
}

// Italian settings must be in force during the loop, as both the formatted and the raw value are
// expected with a decimal comma.
TEST(StoredFormats, AreReadByOurOwnFormatterAndShowTheRawValueWhenMalformed) {
    ScopedFormatSettings italian(FormatSettings::italian());
    struct Case {
        const char* format;
        const char* expected;
    };
    // Unsuitable conversions, a lone percent sign and excessive widths or precisions all give the
    // raw "3,14159". "%x.2f" is taken as a complete "%x" with ".2f" copied behind it, hence
    // "3.2f". "%8.2f" pads the four characters of "3,14" with four blanks.
    for (const Case& c : {Case{"%0.2f", "3,14"}, Case{"%0.0f", "3"}, Case{"%s%s%s%n", "3,14159"},
                          Case{"%0.2q", "3,14159"}, Case{"%x.2f", "3.2f"}, Case{"%99999999.2f", "3,14159"},
                          Case{"%0.300f", "3,14159"}, Case{"%8.2f", "    3,14"}, Case{"%", "3,14159"}}) {
        EXPECT_EQ(formatDisplayValue(MemoView::FormatNumeric, c.format, QVariant(3.14159)), c.expected)
            << c.format;
    }
}

TEST_F(Selection, DistributeLeftAndRightLineObjectsUpEdgeToEdge) {
    ReportComponent* a = box(100, 20, 5);
    ReportComponent* b = box(10, 30, 7);
    ReportComponent* c = box(50, 40, 9);
    for (const QList<ReportComponent*>& order :
         {QList<ReportComponent*>{a, b, c}, QList<ReportComponent*>{c, a, b},
          QList<ReportComponent*>{b, c, a}}) {
        // Both actions move the objects, so each pass must put them back before it tries another
        // selection order.
        a->setLeft(100), b->setLeft(10), c->setLeft(50);
        a->setTop(5), b->setTop(7), c->setTop(9);
        // The leftmost object stays and the others follow by position, not by selection order: b
        // covers 10 to 40, c moves to 40 and ends at 80, a moves to 80. All take the top of b,
        // which is 7.
        EXPECT_TRUE(DistributeLeft(order));
        EXPECT_DOUBLE_EQ(b->left(), 10);
        EXPECT_DOUBLE_EQ(c->left(), 40);
        EXPECT_DOUBLE_EQ(a->left(), 80);
        for (ReportComponent* o : {a, b, c})
            EXPECT_DOUBLE_EQ(o->top(), 7);
        EXPECT_FALSE(DistributeLeft(order)) << "already in place";

        a->setLeft(100), b->setLeft(10), c->setLeft(50);
        // All tops are 7 after the first action. Giving only a another value proves that
        // DistributeRight takes the top from the rightmost object.
        a->setTop(5);
        // The mirror image: a stays at 100, c ends there and starts at 100 - 40 = 60, b ends at 60
        // and starts at 60 - 30 = 30.
        EXPECT_TRUE(DistributeRight(order));
        EXPECT_DOUBLE_EQ(a->left(), 100);
        EXPECT_DOUBLE_EQ(c->left(), 60);
        EXPECT_DOUBLE_EQ(b->left(), 30);
        for (ReportComponent* o : {a, b, c})
            EXPECT_DOUBLE_EQ(o->top(), 5);
    }
    // Fewer than two objects leave nothing to line up, so both actions report no change.
    EXPECT_FALSE(DistributeLeft({a}));
    EXPECT_FALSE(DistributeRight({}));
}

TEST_F(Selection, ResizingSharesTheSpanOrEndsWhereTheNextBegins) {
    ReportComponent* a = box(0, 10);
    ReportComponent* b = box(100, 50);
    for (const QList<ReportComponent*>& order :
         {QList<ReportComponent*>{a, b}, QList<ReportComponent*>{b, a}}) {
        a->setLeft(0), a->setWidth(10), b->setLeft(100), b->setWidth(50);
        // The span runs from the left edge of a at 0 to the right edge of b at 100 + 50 = 150, and
        // each of the two gets half of it, 75.
        EXPECT_TRUE(DoRedimbyside(order));
        EXPECT_DOUBLE_EQ(a->left(), 0);
        EXPECT_DOUBLE_EQ(a->width(), 75);
        EXPECT_DOUBLE_EQ(b->left(), 75);
        EXPECT_DOUBLE_EQ(b->width(), 75);
    }
    EXPECT_FALSE(DoRedimbyside({a}));

    // Three objects, two of them less than half a pixel apart: they share the span in thirds.
    ReportComponent* c = box(0.3, 30);
    a->setLeft(0), a->setWidth(10), b->setLeft(100), b->setWidth(50);
    // The first of the level two in selection order starts the span.
    EXPECT_TRUE(DoRedimbyside({b, c, a}));
    // The span is 150 - 0.3 = 149.7 wide, so each object gets 49.9. That puts c at 0.3, a at 50.2
    // and b at 100.1, although a began further left than c.
    const double w = (150 - 0.3) / 3;
    EXPECT_DOUBLE_EQ(c->left(), 0.3);
    EXPECT_DOUBLE_EQ(a->left(), 0.3 + w);
    EXPECT_DOUBLE_EQ(b->left(), 0.3 + 2 * w);
    for (ReportComponent* o : {a, b, c})
        EXPECT_DOUBLE_EQ(o->width(), w);

    a->setLeft(0), a->setWidth(10), b->setLeft(100), b->setWidth(50);
    // The first selected object is widened until it meets the left edge of the second: from 0 to
    // 100 makes a width of 100. Unlike in the actions above, the selection order decides which
    // object changes.
    EXPECT_TRUE(ResizeUpTo({a, b}));
    EXPECT_DOUBLE_EQ(a->width(), 100);
    // Stretching b from 100 to the left edge of a at 0 would give a negative width, so the call is
    // refused and b keeps its 50.
    EXPECT_FALSE(ResizeUpTo({b, a})) << "the first selected stands to the right";
    EXPECT_DOUBLE_EQ(b->width(), 50);
    EXPECT_FALSE(ResizeUpTo({a}));
}
