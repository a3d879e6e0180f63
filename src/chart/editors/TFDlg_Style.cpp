/*
 * Builds the style dialog and moves a style's values through it. LoadStyle copies the style into
 * the controls and into the dialog's own Pen and Brush, the two buttons edit those copies, and
 * StoreStyle writes everything back. ExecuteStyleDialog runs these steps in that order and skips
 * the last one unless the dialog was accepted.
 */
#include "chart/editors/TFDlg_Style.h"

#include "chart/TPXC_TestFormat.h"
#include "chart/editors/EditorSupport.h"
#include "chart/editors/StyleSamples.h"
#include "chart/editors/TFPX_Dlg_Pen.h"
#include "chart/editors/Tf_Dlg_Brush.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/widgets/DialogProvider.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Registered once, on the first call. The caption keys equal the object names set in the
// constructor, so a renamed widget needs its key renamed too.
const platform::TranslationTable& texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFDlg_Style"))
            .addCaption(QStringLiteral("TFDlg_Style"), QStringLiteral("Definisci stile"),
                        QStringLiteral("Define style"))
            .addCaption(QStringLiteral("LB_Size"), QStringLiteral("Dimensione"), QStringLiteral("Dimension"))
            .addCaption(QStringLiteral("LB_Shape"), QStringLiteral("Forma"), QStringLiteral("Shape"))
            .addCaption(QStringLiteral("Button2"), QStringLiteral("Tratto..."), QStringLiteral("Stroke..."))
            .addCaption(QStringLiteral("Button3"), QStringLiteral("Riempimento..."),
                        QStringLiteral("Fill..."))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("OK"), QStringLiteral("OK"))
            .addCaption(QStringLiteral("BitBtn1"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

} // namespace

TFDlg_Style::TFDlg_Style(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFDlg_Style"));
    setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    SE_Size = new QSpinBox(this);
    SE_Size->setObjectName(QStringLiteral("SE_Size"));
    // setValue clamps to this range: a stored size of 0 shows as 1, and OK then writes 1 back.
    SE_Size->setRange(1, 999);
    auto* lbSize = new QLabel(this);
    lbSize->setObjectName(QStringLiteral("LB_Size"));
    form->addRow(lbSize, SE_Size);
    CB_Shape = new QComboBox(this);
    CB_Shape->setObjectName(QStringLiteral("CB_Shape"));
    CB_Shape->setMinimumWidth(170);
    auto* lbShape = new QLabel(this);
    lbShape->setObjectName(QStringLiteral("LB_Shape"));
    form->addRow(lbShape, CB_Shape);
    auto* buttons = new QHBoxLayout;
    auto* stroke = new QPushButton(this);
    stroke->setObjectName(QStringLiteral("Button2"));
    auto* fill = new QPushButton(this);
    fill->setObjectName(QStringLiteral("Button3"));
    buttons->addWidget(stroke);
    buttons->addWidget(fill);
    layout->addLayout(buttons);
    AddOkCancel(this, layout, QStringLiteral("BitBtn2"), QStringLiteral("BitBtn1"));

    texts_ = new platform::FormTranslation(this, texts());
    // The shape names are not in the caption table, so the list is filled here once for the
    // current language and again at each language change.
    auto retranslate = [this](int language) { SetupShapeCombo(CB_Shape, ShapeNames::Style, language); };
    retranslate(texts_->language());
    connect(texts_, &platform::FormTranslation::languageChanged, this, retranslate);

    connect(stroke, &QPushButton::clicked, this, [this, stroke] {
        // The result of the pen dialog is not needed: the button is redrawn from Pen whether or
        // not it changed.
        ExecutePenDialog(this, Pen);
        ShowPenOnButton(stroke, Pen);
    });
    connect(fill, &QPushButton::clicked, this, [this, fill] {
        ExecuteBrushDialog(this, Brush);
        ShowBrushOnButton(fill, Brush);
    });
}

void TFDlg_Style::LoadStyle(const TPXC_TestFormat& style) {
    Pen.Assign(style.Pen);
    Brush.Assign(style.Brush);
    SE_Size->setValue(style.Shape_Dim);
    // The list position is the numeric value of the shape. With 5 entries, shape 3 selects entry
    // 3, while shape 7 selects nothing (-1), which StoreStyle takes as "keep the old shape".
    CB_Shape->setCurrentIndex(int(style.Shape) < CB_Shape->count() ? int(style.Shape) : -1);
    // The buttons are locals of the constructor, so they are found again by object name.
    ShowPenOnButton(findChild<QPushButton*>(QStringLiteral("Button2")), Pen);
    ShowBrushOnButton(findChild<QPushButton*>(QStringLiteral("Button3")), Brush);
}

void TFDlg_Style::StoreStyle(TPXC_TestFormat& style) const {
    style.Pen.Assign(Pen);
    style.Brush.Assign(Brush);
    // The spin box stops at 999, so the cast to quint16 cuts nothing off.
    style.Shape_Dim = quint16(SE_Size->value());
    // A stored shape that the list lacks (no marker) stays as it is.
    if (CB_Shape->currentIndex() >= 0)
        style.Shape = TDotShape(CB_Shape->currentIndex());
}

bool ExecuteStyleDialog(QWidget* owner, TPXC_TestFormat& style) {
    TFDlg_Style dialog(owner);
    dialog.LoadStyle(style);
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return false;
    dialog.StoreStyle(style);
    return true;
}
