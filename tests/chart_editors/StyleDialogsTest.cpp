// The stroke, fill and panel dialogs edit in place and restore on Cancel; the font frame writes
// only when applied.

#include "EditorFixture.h"

#include "chart/TDotTrend.h"
#include "chart/TPXAxe.h"
#include "chart/editors/TFPXC_Dlg_Panel.h"
#include "chart/editors/TFPXC_PNL_DotTrend.h"
#include "chart/editors/TFPX_Dlg_Pen.h"
#include "chart/editors/TFPX_Font_Edit.h"
#include "chart/editors/Tf_Dlg_Brush.h"
#include "platform/widgets/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace editortest;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class StyleDialogs : public EditorTest {};

} // namespace

// Changes the pen through the dialog, checks the pen while the dialog is still open, then cancels
// and compares the stored bytes of the whole chart.
TEST_F(StyleDialogs, PenDialogEditsLiveAndRestoresOnCancel) {
    TPXCPen& pen = chart->ExternalPanel.Pen;
    // The list shows this width rounded, as 0,33. Cancel must bring back 0.333 itself, not the
    // number read from the text.
    pen.Dimension = 0.333f;
    const QByteArray before = bytes();
    int changes = 0;
    QString shownWidth;
    QStringList choices;
    // The handler runs inside ExecutePenDialog(), so the locals it captures by reference are still
    // alive.
    then([&](QDialog* d) {
        shownWidth = child<QComboBox>(d, "CB_Dim")->currentText();
        auto* dim = child<QComboBox>(d, "CB_Dim");
        for (int i = 0; i < dim->count(); ++i)
            choices << dim->itemText(i);
        child<QComboBox>(d, "CBStyle")->setCurrentIndex(1);
        child<QComboBox>(d, "CBEndStyle")->setCurrentIndex(2);
        child<QCheckBox>(d, "CBVisible")->setChecked(false);
        // Queued before the click, because the click opens the colour dialog and the pen is
        // expected to be red as soon as click() returns.
        thenColor(QColor(255, 0, 0));
        child<platform::ColorButton>(d, "BColor")->click();
        // Live: the pen has changed while the dialog is open.
        EXPECT_EQ(pen.Style, platform::PenStyle::Dash);
        EXPECT_EQ(pen.EndStyle, esFlat);
        EXPECT_FALSE(pen.Visible);
        EXPECT_EQ(pen.Color, platform::clRed);
        // A width typed just before Cancel must not reach the pen either; the byte comparison
        // after the dialog covers it.
        child<QComboBox>(d, "CB_Dim")->setEditText(QStringLiteral("2,5"));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ExecutePenDialog(nullptr, pen, [&] { ++changes; }));
    EXPECT_EQ(shownWidth, QStringLiteral("0,33"));
    EXPECT_EQ(choices.first(), QStringLiteral("0,25"));
    EXPECT_EQ(choices.size(), 10);
    // Style, end style, visibility and colour make four edits. The check is a lower bound, so
    // further notifications, for instance for the typed width, are allowed.
    EXPECT_GE(changes, 4);
    EXPECT_EQ(bytes(), before);
}

TEST_F(StyleDialogs, PenDialogOkKeepsEditsAndReadsTheWidth) {
    TPXCPen& pen = chart->InternalPanel.Pen;
    struct Case {
        QString typed;
        float expected;
    };
    // The cases share one pen and depend on their order: "1,3" stores 1.3, "abc" is not a number
    // and leaves that 1.3, and " 0,75 " is read despite its spaces. The decimal comma comes from
    // the fixture's format settings.
    for (const Case& c : {Case{QStringLiteral("1,3"), 1.3f}, Case{QStringLiteral("abc"), 1.3f},
                          Case{QStringLiteral(" 0,75 "), 0.75f}}) {
        then([&](QDialog* d) {
            child<QComboBox>(d, "CBStyle")->setCurrentIndex(2);
            child<QComboBox>(d, "CB_Dim")->setEditText(c.typed);
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(ExecutePenDialog(nullptr, pen));
        EXPECT_FLOAT_EQ(pen.Dimension, c.expected) << c.typed.toStdString();
        EXPECT_EQ(pen.Style, platform::PenStyle::Dot);
    }
}

// Closes the dialog through its own buttons instead of a fixed answer: BitBtn2 must end it as
// Cancel and BitBtn1 as OK.
TEST_F(StyleDialogs, PenDialogClosedByItsOwnButtons) {
    TPXCPen& pen = chart->Legend.Pen;
    const QByteArray before = bytes();
    // Accepting through the dialog's button and returning the result, as a real run would.
    then([&](QDialog* d) {
        child<QComboBox>(d, "CBStyle")->setCurrentIndex(3);
        child<QPushButton>(d, "BitBtn2")->click();
        // The click has already set the dialog's result, so returning it passes on what the button
        // decided.
        return d->result();
    });
    EXPECT_FALSE(ExecutePenDialog(nullptr, pen));
    EXPECT_EQ(bytes(), before);
    then([&](QDialog* d) {
        // The same style is chosen again because the first run was cancelled and the pen is back
        // at its old one.
        child<QComboBox>(d, "CBStyle")->setCurrentIndex(3);
        child<QPushButton>(d, "BitBtn1")->click();
        return d->result();
    });
    EXPECT_TRUE(ExecutePenDialog(nullptr, pen));
    EXPECT_EQ(pen.Style, platform::PenStyle::DashDot);
}

TEST_F(StyleDialogs, FillDialogEditsLiveAndRestoresOnCancel) {
    TPXCBrush& brush = chart->ExternalPanel.Brush;
    const QByteArray before = bytes();
    bool editable = true;
    // Shared by the Cancel and the OK run. It queues its own colour answer each time, since a
    // queued handler serves one dialog.
    auto edit = [&](QDialog* d) {
        auto* style = child<QComboBox>(d, "CB_Style");
        editable = style->isEditable();
        EXPECT_EQ(style->count(), 8);
        // List positions follow the brush styles; entry 4 is FDiagonal, as the check after the
        // colour change confirms.
        style->setCurrentIndex(4);
        thenColor(QColor(0, 0, 255));
        child<platform::ColorButton>(d, "BColor")->click();
        EXPECT_EQ(brush.Style, platform::BrushStyle::FDiagonal);
        EXPECT_EQ(brush.Color, platform::clBlue);
        // Nothing chosen stores nothing.
        style->setCurrentIndex(-1);
        EXPECT_EQ(brush.Style, platform::BrushStyle::FDiagonal);
    };
    then([&](QDialog* d) {
        edit(d);
        return int(QDialog::Rejected);
    });
    // Cancel goes first, so the OK run below starts again from the original brush.
    EXPECT_FALSE(ExecuteBrushDialog(nullptr, brush));
    EXPECT_FALSE(editable);
    EXPECT_EQ(bytes(), before);

    then([&](QDialog* d) {
        edit(d);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ExecuteBrushDialog(nullptr, brush));
    EXPECT_EQ(brush.Style, platform::BrushStyle::FDiagonal);
    EXPECT_EQ(brush.Color, platform::clBlue);
}

// Edits text, alignment, stroke, fill and font of one panel, partly through dialogs opened from
// the panel dialog, and does so once with Cancel and once with OK.
TEST_F(StyleDialogs, PanelDialogEditsEveryPartAndRestoresOnCancel) {
    // The list takes over the panel and Add() returns its index; p is a plain pointer to the panel
    // now held by the chart, so its changes show up in bytes().
    TPXCPanel* p = chart->Panels.GetItem(chart->Panels.Add(std::make_unique<TPXCPanel>(chart.get())));
    p->Text = QStringLiteral("Nota");
    const QByteArray before = bytes();

    auto edit = [&](QDialog* d) {
        EXPECT_EQ(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("Nota"));
        child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("Carico massimo"));
        child<QRadioButton>(d, "RB_HRight")->click();
        child<QRadioButton>(d, "RB_VBottom")->click();
        // The stroke and fill dialogs, each confirmed.
        then([&](QDialog* pd) {
            child<QComboBox>(pd, "CBStyle")->setCurrentIndex(1);
            return int(QDialog::Accepted);
        });
        child<QPushButton>(d, "Button2")->click();
        then([&](QDialog* bd) {
            child<QComboBox>(bd, "CB_Style")->setCurrentIndex(1);
            return int(QDialog::Accepted);
        });
        child<QPushButton>(d, "Button3")->click();
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPointSize(14);
        f.setBold(true);
        thenFont(f);
        child<QPushButton>(d, "Button1")->click();
        // Read while the panel dialog is still open, so every part, text included, must already be
        // in the panel.
        EXPECT_EQ(p->Text, QStringLiteral("Carico massimo"));
        EXPECT_EQ(p->Halign, Ha_Right);
        EXPECT_EQ(p->Valign, Hv_Bottom);
        EXPECT_EQ(p->Pen.Style, platform::PenStyle::Dash);
        EXPECT_EQ(p->Brush.Style, platform::BrushStyle::Clear);
        EXPECT_EQ(p->Font.Name, QStringLiteral("Liberation Serif"));
        EXPECT_EQ(p->Font.size(), 14);
        EXPECT_EQ(p->Font.Style, platform::fsBold);
    };
    then([&](QDialog* d) {
        edit(d);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ExecutePanelDialog(nullptr, *p));
    // The stroke, fill and font dialogs were each confirmed, yet cancelling the outer dialog has
    // to undo their changes too.
    EXPECT_EQ(bytes(), before);

    then([&](QDialog* d) {
        edit(d);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ExecutePanelDialog(nullptr, *p));
    EXPECT_EQ(p->Text, QStringLiteral("Carico massimo"));
    EXPECT_EQ(p->Halign, Ha_Right);
    EXPECT_EQ(p->Brush.Style, platform::BrushStyle::Clear);
    EXPECT_NE(bytes(), before);
}

// Follows the two ways of writing: name, size and style wait for ApplyFontFrame(), while the font
// button and the colour button write straight away.
TEST_F(StyleDialogs, FontFrameWritesOnlyWhenApplied) {
    QTabWidget tabs;
    // addTab() makes the tab widget the owner, so the sheet is not deleted here.
    auto* sheet = new QWidget;
    tabs.addTab(sheet, QStringLiteral("Font"));
    platform::Font& font = chart->Axeslist.GetAxes(0)->Font;
    // A copy with the same values but a different address. Applying with it must do nothing, which
    // shows that the frame is matched to its font object and not to equal contents.
    platform::Font other = font;
    TFPX_Font_Edit* frame = AttachFontFrame(sheet, font);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->objectName().startsWith(QStringLiteral("panel")));
    EXPECT_EQ(frame->parentWidget(), sheet);

    // Taken after the frame is attached and before the controls change, so the comparisons isolate
    // what the edits and the apply calls write.
    const QByteArray before = bytes();
    child<QSpinBox>(frame, "ESize")->setValue(17);
    child<QCheckBox>(frame, "CBItalic")->setChecked(true);
    child<QCheckBox>(frame, "CBBold")->setChecked(false);
    child<QCheckBox>(frame, "CBUnder")->setChecked(true);
    child<QCheckBox>(frame, "CBStrike")->setChecked(true);
    child<QComboBox>(frame, "CBName")->setCurrentText(QStringLiteral("Liberation Mono"));
    EXPECT_EQ(bytes(), before);

    ApplyFontFrame(sheet, other); // not this frame's font
    EXPECT_EQ(bytes(), before);
    ApplyFontFrame(sheet, font);
    EXPECT_EQ(font.size(), 17);
    // An exact comparison: the three ticked styles are set and bold, which was unticked, is
    // absent.
    EXPECT_EQ(font.Style, platform::fsItalic | platform::fsUnderline | platform::fsStrikeOut);
    EXPECT_EQ(font.Name, QStringLiteral("Liberation Mono"));

    // "Edit..." takes the whole font at once and shows it.
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(21);
    chosen.setBold(true);
    thenFont(chosen);
    // There is no ApplyFontFrame() after this click. The controls must be refreshed as well,
    // because stale ones would write size 17 and italic back over the chosen font at the next
    // apply.
    child<QPushButton>(frame, "Button3")->click();
    EXPECT_EQ(font.Name, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(font.size(), 21);
    EXPECT_EQ(font.Style, platform::fsBold);
    EXPECT_EQ(child<QSpinBox>(frame, "ESize")->value(), 21);
    EXPECT_TRUE(child<QCheckBox>(frame, "CBBold")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(frame, "CBItalic")->isChecked());

    // The colour writes at once.
    thenColor(QColor(0, 128, 0));
    child<platform::ColorButton>(frame, "BColor")->click();
    // The chosen 0, 128, 0 is clGreen, and it is in the font without an apply.
    EXPECT_EQ(font.Color, platform::clGreen);
}

TEST_F(StyleDialogs, FontFrameKeepsAFontNameThatIsNotInstalled) {
    QWidget sheet;
    platform::Font font;
    font.Name = QStringLiteral("No Such Face 42");
    font.setSize(9);
    TFPX_Font_Edit* frame = AttachFontFrame(&sheet, font);
    // Index -1 means that no list entry matches the name. Applying in that state must keep the
    // stored name instead of replacing it with an empty or different one.
    EXPECT_EQ(child<QComboBox>(frame, "CBName")->currentIndex(), -1);
    ApplyFontFrame(&sheet, font);
    EXPECT_EQ(font.Name, QStringLiteral("No Such Face 42"));
    EXPECT_EQ(font.size(), 9);
}

namespace {

// The rows of a combo box's list, drawn by its own delegate.
QImage listRows(QComboBox* combo, const QString& name) {
    // A separate view draws the rows without opening the combo box's popup. It borrows the model
    // and the delegate and does not own them, so both stay with the combo box.
    QListView view;
    view.setModel(combo->model());
    view.setItemDelegate(combo->itemDelegate());
    view.setFrameShape(QFrame::NoFrame);
    // Allows 18 pixels per row plus 4, so five rows give a height of 94.
    view.resize(220, 18 * combo->count() + 4);
    grab(&view, name);
    // The viewport is returned rather than the whole view, so the picture uses the same
    // coordinates as visualRect().
    return view.viewport()->grab().toImage();
}

// Lightness runs from 0 to 255, and a pixel counts as dark below 128. The rect is not clipped to
// the image, so callers must pass one that lies inside it.
int darkPixels(const QImage& image, const QRect& rect) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.pixelColor(x, y).lightness() < 128;
    return n;
}

} // namespace

// Checks the drawn samples by counting dark pixels instead of comparing stored pictures: dashed
// lines need less ink than the solid one, and different markers need different amounts.
TEST_F(StyleDialogs, StyleListsDrawTheirSamplesWithTheChartsPens) {
    platform::SetActiveLanguage(platform::LanguageEnglish);
    TFPX_Dlg_Pen pen;
    auto* styles = child<QComboBox>(&pen, "CBStyle");
    // This view is not drawn; it only tells where each row lies. It shares the model and the
    // delegate with the view in listRows(), so the row positions agree.
    QListView probe;
    probe.setModel(styles->model());
    probe.setItemDelegate(styles->itemDelegate());
    probe.resize(220, 100);
    const QImage rows = listRows(styles, QStringLiteral("pen_styles_en"));
    // Measures a strip 29 pixels wide and one pixel high, starting 2 pixels in and 8 down from the
    // row's corner, where it runs along the line sample.
    auto lineInk = [&](int row) {
        const QRect r = probe.visualRect(styles->model()->index(row, 0));
        return darkPixels(rows, QRect(r.left() + 2, r.top() + 8, 29, 1));
    };
    const int solid = lineInk(0);
    // Allows for two light pixels at most among the 29 of a solid line.
    EXPECT_GE(solid, 27);
    for (int row = 1; row < 5; ++row) {
        EXPECT_GT(lineInk(row), 0) << row;
        EXPECT_LT(lineInk(row), solid) << "row " << row << " is broken into dashes";
    }
    EXPECT_NE(lineInk(1), lineInk(2)) << "dash and dot differ";

    // The frame only needs a trace to show, so this one is created without a series.
    TDotTrend dot(nullptr);
    QWidget sheet;
    AttachDotFrame(&sheet, dot);
    auto* shapes = sheet.findChild<QComboBox*>(QStringLiteral("CB_Shape"));
    ASSERT_NE(shapes, nullptr);
    const QImage markers = listRows(shapes, QStringLiteral("dot_shapes_en"));
    QListView probe2;
    probe2.setModel(shapes->model());
    probe2.resize(220, 200);
    // Counts only the leftmost 16 pixels of the row, over its full height, which is the part
    // holding the marker.
    auto markerInk = [&](int row) {
        const QRect r = probe2.visualRect(shapes->model()->index(row, 0));
        return darkPixels(markers, QRect(r.left(), r.top(), 16, r.height()));
    };
    QList<int> ink;
    for (int row = 0; row < 10; ++row)
        ink << markerInk(row);
    for (int row = 0; row < 10; ++row)
        EXPECT_GT(ink[row], 4) << "marker " << row;
    // The shape values serve as row numbers here, so the list must keep the order of the
    // enumeration. Equal counts would mean that the two shapes cannot be told apart this way.
    EXPECT_NE(ink[DS_Circle], ink[DS_Square]);
    EXPECT_NE(ink[DS_X], ink[DS_Xquad]);
    platform::SetActiveLanguage(platform::LanguageItalian);
}
