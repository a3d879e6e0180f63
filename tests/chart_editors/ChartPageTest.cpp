// The chart page: margins and legend read back by UpdateData, the frame, panel and style commands
// acting on the chart at once, each change visible in the chart drawn afterwards.

#include "EditorFixture.h"

#include "chart/TPXC_TestFormat.h"
#include "chart/editors/StyleSamples.h"
#include "chart/editors/TFDlg_Style.h"
#include "chart/editors/TFrm_ChartDlg.h"
#include "platform/widgets/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace editortest;

namespace {

// The leftmost column with at least `minimum` pixels of `color`, or -1.
int leftmostColumn(const QImage& image, const QColor& color, int minimum) {
    // Each column is counted as a strip one pixel wide. A high minimum, such as the 100 used for
    // the frame, keeps short runs of the colour from passing for a vertical side.
    for (int x = 0; x < image.width(); ++x)
        if (countColor(image, color, QRect(x, 0, 1, image.height())) >= minimum)
            return x;
    return -1;
}

// Emits the signal directly instead of sending mouse events, so the list's tab need not be in
// front. The assertion leaves only this helper when the row is missing; the calling test goes on.
void doubleClick(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    emit list->itemDoubleClicked(item);
}

// The page works on the fixture's chart itself, not on a copy. Button commands change it at once,
// while edits, check boxes, radio buttons and spin boxes wait for UpdateData. A value set directly
// in the chart reaches the controls through SetupData.
class ChartPage : public EditorTest {
protected:
    // Runs before SetUp, so the base class must have created the chart in its own constructor.
    ChartPage() {
        page.SetupData(chart.get(), nullptr);
        page.resize(520, 380);
        page.show();
    }
    void click(const char* name) { child<QAbstractButton>(&page, name)->click(); }
    // Answers the next stroke dialog by choosing `color`, and the next fill dialog likewise.
    void penColor(const QColor& color) {
        // The colour is captured by value because the handler runs after penColor has returned.
        // The colour answer is queued inside the handler, right before the click that asks for it.
        then([this, color](QDialog* d) {
            thenColor(color);
            child<platform::ColorButton>(d, "BColor")->click();
            return int(QDialog::Accepted);
        });
    }
    // The fill dialog's colour button is also called BColor, so the same script serves both
    // dialogs.
    void fillColor(const QColor& color) { penColor(color); }

    // Destroyed before the base class part, so the chart outlives the page that points to it.
    TFrm_ChartDlg page;
};

// Three distinct colours, so that frame, fill and legend pixels can be counted separately.
const QColor kFrame(200, 30, 120);
const QColor kFill(250, 240, 200);
const QColor kLegend(30, 200, 210);

} // namespace

TEST_F(ChartPage, SetupShowsTheChartAndOpensOnTheFirstTab) {
    chart->Margins.Top = 7;
    chart->Legend.Align = CA_Bottom;
    chart->Legend.Margin = 12;
    chart->Automatic_Axes_Position = true;
    // Leaves the first tab on purpose, so that the check below proves SetupData returns to it.
    child<QTabWidget>(&page, "PageControl1")->setCurrentIndex(3);
    page.SetupData(chart.get(), nullptr);
    EXPECT_EQ(child<QTabWidget>(&page, "PageControl1")->currentIndex(), 0);
    EXPECT_EQ(child<QLineEdit>(&page, "Ed_mrgtop")->text(), QStringLiteral("7"));
    EXPECT_TRUE(child<QRadioButton>(&page, "RB_Legend_Pos_B")->isChecked());
    EXPECT_EQ(child<QSpinBox>(&page, "Se_Legend_Margin")->value(), 12);
    EXPECT_TRUE(child<QCheckBox>(&page, "CB_Automatic_Pos")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(&page, "CB_ConfAuto")->isHidden());
    EXPECT_EQ(child<QListWidget>(&page, "LB_Styles")->count(), chart->TestStyles.Count());
}

TEST_F(ChartPage, MarginsAreRoundedClampedAndEachReadOnItsOwn) {
    struct Case {
        const char* edit;
        QString text;
        // A pointer to member pairs each edit with the margin it should fill, so one loop can
        // check all four.
        qint32 TRectZone::*margin;
        qint32 expected;
    };
    // 120 is cut to 100 and -5 is raised to 0. Text that is no number leaves the margin alone, so
    // the expected bottom value is read from the chart here, before UpdateData runs.
    const Case cases[] = {
        {"Ed_mrgtop", QStringLiteral("120"), &TRectZone::Top, 100},
        {"Ed_mrgleft", QStringLiteral("-5"), &TRectZone::Left, 0},
        {"Ed_mrgright", QStringLiteral("12,5"), &TRectZone::Right, 12},
        {"Ed_mrgbottom", QStringLiteral("abc"), &TRectZone::Bottom, chart->Margins.Bottom},
    };
    // All four texts are in place before the single UpdateData, which shows that the unreadable
    // one does not stop the others from being stored.
    for (const Case& c : cases)
        child<QLineEdit>(&page, c.edit)->setText(c.text);
    page.UpdateData();
    for (const Case& c : cases)
        EXPECT_EQ(chart->Margins.*c.margin, c.expected) << c.edit;

    // Halves go to the even neighbour: 12,5 gave 12 above and 13,5 gives 14 here. The comma is the
    // decimal separator, and blanks around a number are ignored.
    child<QLineEdit>(&page, "Ed_mrgright")->setText(QStringLiteral("13,5"));
    child<QLineEdit>(&page, "Ed_mrgbottom")->setText(QStringLiteral(" 8 "));
    page.UpdateData();
    EXPECT_EQ(chart->Margins.Right, 14);
    EXPECT_EQ(chart->Margins.Bottom, 8);
}

TEST_F(ChartPage, FramePenAndMarginsShowInTheDrawnChart) {
    QSignalSpy changed(&page, &TFrm_ChartDlg::chartChanged);
    child<QCheckBox>(&page, "CB_Legend_Vis")->setChecked(false);
    page.UpdateData();
    (void)draw(); // a cached picture that the edits must replace

    penColor(kFrame);
    click("Button2"); // inner border stroke
    EXPECT_GT(changed.count(), 0);
    const QImage before = draw();
    // The inner frame's left side serves as the marker for where the left margin ends.
    const int x0 = leftmostColumn(before, kFrame, 100);
    ASSERT_GE(x0, 0) << "the inner frame is drawn in the chosen colour";

    child<QLineEdit>(&page, "Ed_mrgleft")->setText(QStringLiteral("30"));
    // The typed margin stays in the edit until UpdateData stores it, so drawing earlier would show
    // the old position.
    page.UpdateData();
    const int x1 = leftmostColumn(draw(), kFrame, 100);
    EXPECT_GT(x1, x0 + 40);

    fillColor(kFill);
    click("Button1"); // outer border fill
    // The outer fill must cover over a quarter of the picture: 400 * 300 / 4 is 30000 pixels.
    EXPECT_GT(countColor(draw(), kFill), 400 * 300 / 4);

    // Cancelling a stroke dialog leaves the chart as it was, in bytes and in pixels.
    const QByteArray bytesBefore = bytes();
    const QImage pixelsBefore = draw();
    // A colour is picked before the dialog is rejected, so this covers undoing a choice and not
    // merely closing an untouched dialog.
    then([this](QDialog* d) {
        thenColor(QColor(0, 255, 0));
        child<platform::ColorButton>(d, "BColor")->click();
        return int(QDialog::Rejected);
    });
    click("Button2");
    EXPECT_EQ(bytes(), bytesBefore);
    EXPECT_EQ(draw(), pixelsBefore);
}

TEST_F(ChartPage, LegendSettingsAreReadBackAndDrawn) {
    // The background button needs no UpdateData, whereas the controls set further down are read
    // only by that call.
    fillColor(kLegend);
    click("Btn_Legend_Back");
    EXPECT_GT(countColor(draw(), kLegend), 50);

    child<QRadioButton>(&page, "RB_Legend_Multi")->setChecked(true);
    child<QRadioButton>(&page, "RB_Legend_Pos_R")->setChecked(true);
    child<QSpinBox>(&page, "Se_Legend_Margin")->setValue(9);
    child<QSpinBox>(&page, "Se_Legend_Scost")->setValue(15);
    child<QSpinBox>(&page, "Se_Legend_ColorW")->setValue(40);
    child<QCheckBox>(&page, "CB_Automatic_Pos")->setChecked(true);
    page.UpdateData();
    EXPECT_EQ(chart->Legend.LegendType, LT_Multi);
    EXPECT_EQ(chart->Legend.Align, CA_Right);
    EXPECT_EQ(chart->Legend.Margin, 9);
    EXPECT_EQ(chart->Legend.Scostamento, 15);
    EXPECT_EQ(chart->Legend.ColorWidth, 40);
    EXPECT_TRUE(chart->Automatic_Axes_Position);
    const QImage right = draw();
    // Legend pixels must appear at x 200 to 399 and be absent at x 0 to 149. The strip between the
    // two is left unchecked.
    EXPECT_GT(countColor(right, kLegend, QRect(200, 0, 200, 300)), 50);
    EXPECT_EQ(countColor(right, kLegend, QRect(0, 0, 150, 300)), 0);

    child<QCheckBox>(&page, "CB_Legend_Vis")->setChecked(false);
    page.UpdateData();
    EXPECT_FALSE(chart->Legend.Visible);
    EXPECT_EQ(countColor(draw(), kLegend), 0);

    // The font button takes the chosen font.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(13);
    f.setItalic(true);
    thenFont(f);
    click("Btn_Legend_Font");
    EXPECT_EQ(chart->Legend.Font.size(), 13);
    // Equality with the italic flag also means that no other style flag, such as bold, was set.
    EXPECT_EQ(chart->Legend.Font.Style, platform::fsItalic);
}

TEST_F(ChartPage, PanelCommandsActAtOnce) {
    auto* list = child<QListWidget>(&page, "LB_panels");
    click("SpeedButton1");
    click("SpeedButton1");
    ASSERT_EQ(chart->Panels.Count(), 2);
    // The list shows each panel's text in square brackets, so an empty text leaves the bare pair.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("[]"));
    child<QTabWidget>(&page, "PageControl1")->setCurrentIndex(3);

    then([](QDialog* d) {
        child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("Nota"));
        return int(QDialog::Accepted);
    });
    doubleClick(list, 1);
    EXPECT_EQ(chart->Panels.GetItem(1)->Text, QStringLiteral("Nota"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("[Nota]"));

    // An empty text stays "[]" after editing; a cancelled edit changes nothing.
    then([](QDialog* d) {
        child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("x"));
        return int(QDialog::Rejected);
    });
    doubleClick(list, 0);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("[]"));
    EXPECT_EQ(chart->Panels.GetItem(0)->Text, QString());

    list->setCurrentRow(0);
    // Removes the selected panel. "Nota" moves from index 1 to 0, in the chart and in the list
    // alike.
    click("SpeedButton2");
    ASSERT_EQ(chart->Panels.Count(), 1);
    EXPECT_EQ(chart->Panels.GetItem(0)->Text, QStringLiteral("Nota"));
    EXPECT_EQ(list->count(), 1);
    click("SpeedButton3");
    EXPECT_EQ(chart->Panels.Count(), 0);
    EXPECT_EQ(list->count(), 0);
    click("SpeedButton2"); // nothing selected, nothing left
    EXPECT_EQ(chart->Panels.Count(), 0);
}

TEST_F(ChartPage, StyleCommandsChangeTheChartsOrder) {
    auto* list = child<QListWidget>(&page, "LB_Styles");
    ASSERT_EQ(chart->TestStyles.Count(), 3);
    // Addresses are kept rather than values, since the move commands must reorder the style
    // objects themselves and not copy settings between them.
    TPXC_TestFormat* first = &chart->TestStyles.GetStyle(0);
    TPXC_TestFormat* second = &chart->TestStyles.GetStyle(1);

    // From first, second, third the order becomes second, first, third, and the selection follows
    // the moved style to row 0.
    list->setCurrentRow(1);
    click("SpeedButton7"); // up
    EXPECT_EQ(&chart->TestStyles.GetStyle(0), second);
    EXPECT_EQ(&chart->TestStyles.GetStyle(1), first);
    EXPECT_EQ(list->currentRow(), 0);
    click("SpeedButton7"); // already first
    EXPECT_EQ(&chart->TestStyles.GetStyle(0), second);
    list->setCurrentRow(2);
    TPXC_TestFormat* last = &chart->TestStyles.GetStyle(2);
    click("SpeedButton8"); // already last
    EXPECT_EQ(&chart->TestStyles.GetStyle(2), last);
    // Moving row 0 down restores the starting order, so the second style is at row 1 again, where
    // it is deleted below.
    list->setCurrentRow(0);
    click("SpeedButton8");
    EXPECT_EQ(&chart->TestStyles.GetStyle(1), second);
    EXPECT_EQ(list->currentRow(), 1);

    click("SpeedButton4"); // create
    EXPECT_EQ(chart->TestStyles.Count(), 4);
    EXPECT_EQ(list->count(), 4);
    list->setCurrentRow(1);
    click("SpeedButton5"); // delete the selected one
    EXPECT_EQ(chart->TestStyles.Count(), 3);
    // From here on the pointer serves only as an address to look up; it must not be dereferenced
    // once its style is deleted.
    EXPECT_EQ(chart->TestStyles.IndexOf(second), -1);
    click("SpeedButton6");
    EXPECT_EQ(chart->TestStyles.Count(), 0);
    EXPECT_EQ(list->count(), 0);
    // Deleting from an empty list has no effect, and creating still works afterwards.
    click("SpeedButton5"); // empty list
    click("SpeedButton4");
    EXPECT_EQ(chart->TestStyles.Count(), 1);
}

TEST_F(ChartPage, StyleRowsShowTheirNumberAndSample) {
    chart->TestStyles.Clear();
    page.SetupData(chart.get(), nullptr);
    click("SpeedButton4");
    TPXC_TestFormat& style = chart->TestStyles.GetStyle(0);
    // The colour is stored as blue, green, red from the high byte down: A8, 61, 2A, which is the
    // reverse of the usual notation. It is set after the row was added, so the sample has to be
    // painted from the style's current pen.
    style.Pen.Color = 0x00A8612A; // #2A61A8
    child<QTabWidget>(&page, "PageControl1")->setCurrentIndex(4);
    auto* list = child<QListWidget>(&page, "LB_Styles");
    // Neither a selection nor a current row may remain, as a highlight could change the pixels
    // counted below.
    list->clearSelection();
    list->setCurrentRow(-1);
    const QImage row = list->viewport()->grab(list->visualItemRect(list->item(0))).toImage();
    EXPECT_GT(countColor(row, QColor(0x2A, 0x61, 0xA8)), 5) << "the sample is drawn in the style's pen";
    // The row number "1>" at the row's left, before the sample.
    int ink = 0;
    // The scan is limited to the width of "1>" in the list's font, so that the sample beside it
    // does not count. Pixels darker than half lightness are taken as writing.
    const QFontMetrics fm(list->font());
    for (int y = 0; y < row.height(); ++y)
        for (int x = 0; x < fm.horizontalAdvance(QStringLiteral("1>")); ++x)
            ink += row.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(ink, 5) << "the row number is written";
}

TEST_F(ChartPage, StyleDialogCopiesBackOnlyOnOk) {
    auto* list = child<QListWidget>(&page, "LB_Styles");
    child<QTabWidget>(&page, "PageControl1")->setCurrentIndex(4);
    TPXC_TestFormat& style = chart->TestStyles.GetStyle(0);
    const QByteArray before = bytes();
    // The same edits serve the cancelled and the accepted run. The stroke and fill dialogs inside
    // are accepted both times, so rejecting the outer dialog must also discard pen and brush
    // changes that were already confirmed.
    auto edit = [this](QDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TFDlg_Style"));
        child<QSpinBox>(d, "SE_Size")->setValue(9);
        child<QComboBox>(d, "CB_Shape")->setCurrentIndex(DS_TriangleUP);
        then([](QDialog* pd) {
            child<QComboBox>(pd, "CBStyle")->setCurrentIndex(4);
            return int(QDialog::Accepted);
        });
        child<QPushButton>(d, "Button2")->click();
        then([](QDialog* bd) {
            child<QComboBox>(bd, "CB_Style")->setCurrentIndex(2);
            return int(QDialog::Accepted);
        });
        child<QPushButton>(d, "Button3")->click();
    };
    // Capturing by reference works because the double click below runs the handler while these
    // locals still exist.
    then([&](QDialog* d) {
        edit(d);
        return int(QDialog::Rejected);
    });
    doubleClick(list, 0);
    EXPECT_EQ(bytes(), before);

    then([&](QDialog* d) {
        edit(d);
        return int(QDialog::Accepted);
    });
    doubleClick(list, 0);
    EXPECT_EQ(style.Shape_Dim, 9);
    EXPECT_EQ(style.Shape, DS_TriangleUP);
    // Row 4 of the stroke styles is DashDotDot, and row 2 of the fill styles is Horizontal.
    EXPECT_EQ(style.Pen.Style, platform::PenStyle::DashDotDot);
    EXPECT_EQ(style.Brush.Style, platform::BrushStyle::Horizontal);
}

// DS_Null has no row in the shape list, so the box shows no selection, index -1. Accepting must
// then leave the shape alone instead of storing -1, while the new size is still taken.
TEST_F(ChartPage, StyleWithoutAListedShapeKeepsIt) {
    TPXC_TestFormat style;
    style.Shape = DS_Null;
    then([](QDialog* d) {
        EXPECT_EQ(child<QComboBox>(d, "CB_Shape")->currentIndex(), -1);
        child<QSpinBox>(d, "SE_Size")->setValue(4);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ExecuteStyleDialog(nullptr, style));
    EXPECT_EQ(style.Shape, DS_Null);
    EXPECT_EQ(style.Shape_Dim, 4);
}

TEST_F(ChartPage, PaperShowsWhatTheScreenShows) {
    // The comparison needs an external program to turn the PDF into pixels, so the test is skipped
    // where that program is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    fillColor(kFill);
    click("Button1");
    penColor(kFrame);
    click("Button2");
    const QImage screen = draw(400, 300);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    {
        // The inner block ends the painter first and then the writer, so the PDF is complete
        // before pdftoppm reads it.
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QSizeF(300, 225), QPageSize::Point)); // 400 x 300 pixels at 96 dpi
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        chart->CreateMetafile(96, 96, TRect{0, 0, 400, 300}).play(p, QRectF(0, 0, 400, 300));
    }
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // At 60 dpi the 300 by 225 point page becomes roughly 250 by 188 pixels. With -singlefile the
    // output name is the prefix plus ".png", without a page number.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                       QStringLiteral("-singlefile"), pdf, prefix});
    const QImage paper(prefix + QStringLiteral(".png"));
    // The exit code of the conversion is not looked at; a failed run shows up here as an image
    // that cannot be loaded.
    ASSERT_FALSE(paper.isNull());
    // The fill covers the same share of the page on both; the inner frame's colour is on paper.
    const double onScreen = double(countColor(screen, kFill)) / (screen.width() * screen.height());
    // Shares are compared because the two pictures differ in size, so raw pixel counts would not
    // match.
    const double onPaper = double(countColor(paper, kFill)) / (paper.width() * paper.height());
    EXPECT_GT(onScreen, 0.25);
    EXPECT_NEAR(onPaper, onScreen, 0.1);
    int frameInk = 0;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x) {
            const QColor c = paper.pixelColor(x, y);
            // Each channel may be off by up to 39, for instance red from 161 to 239, because thin
            // lines blend with their surroundings when the page is rasterised.
            frameInk += std::abs(c.red() - kFrame.red()) < 40 && std::abs(c.green() - kFrame.green()) < 40 &&
                        std::abs(c.blue() - kFrame.blue()) < 40;
        }
    EXPECT_GT(frameInk, 50);
    paper.save(QStringLiteral(VARNOK_BINARY_DIR "/screenshots/chart_editors/chart_paper.png"));
    screen.save(QStringLiteral(VARNOK_BINARY_DIR "/screenshots/chart_editors/chart_screen.png"));
}

TEST_F(ChartPage, EveryStrokeAndFillButtonEditsItsOwnObject) {
    struct Case {
        const char* button;
        TPXCPen* pen;
        TPXCBrush* brush;
    };
    // Exactly one of the two pointers is set in each row, and it tells which kind of object the
    // button has to change.
    const Case cases[] = {
        {"Button5", &chart->ExternalPanel.Pen, nullptr},
        {"Button1", nullptr, &chart->ExternalPanel.Brush},
        {"Button2", &chart->InternalPanel.Pen, nullptr},
        {"Button3", nullptr, &chart->InternalPanel.Brush},
        {"Btn_Legend_Border", &chart->Legend.Pen, nullptr},
        {"Btn_Legend_Back", nullptr, &chart->Legend.Brush},
        {"Btn_Legend_LinesSub", &chart->Legend.LinesDiv, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QByteArray before = bytes();
        // The rejected run comes first, while the object does not have the test colour yet; after
        // an accepted run, cancelling the same colour would prove nothing.
        then([this](QDialog* d) {
            thenColor(QColor(1, 2, 3));
            child<platform::ColorButton>(d, "BColor")->click();
            return int(QDialog::Rejected);
        });
        click(c.button);
        EXPECT_EQ(bytes(), before) << "Cancel puts it back";
        penColor(QColor(1, 2, 3));
        click(c.button);
        // The colour is read from the object named in the row, so a button that edited another
        // object would fail here.
        const platform::TColor got = c.pen ? c.pen->Color : c.brush->Color;
        EXPECT_EQ(got, platform::fromQColor(QColor(1, 2, 3)));
        // A handler left over would mean that a dialog did not open, and it would then answer the
        // next button's dialog.
        EXPECT_TRUE(dialogs.handlers.empty());
    }
}

// The check box is hidden from the user but still connected: UpdateData stores its state in
// AutoCompar, and SetupData sets it from there.
TEST_F(ChartPage, TheHiddenComparisonSwitchIsReadBack) {
    child<QCheckBox>(&page, "CB_ConfAuto")->setChecked(true);
    page.UpdateData();
    EXPECT_TRUE(chart->AutoCompar);
    chart->AutoCompar = false;
    page.SetupData(chart.get(), nullptr);
    EXPECT_FALSE(child<QCheckBox>(&page, "CB_ConfAuto")->isChecked());
}
