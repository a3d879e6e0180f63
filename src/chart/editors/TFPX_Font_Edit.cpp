/*
 * Builds a widget that edits a font through a borrowed pointer. Setup lists the system's font
 * families and then lets ShowFont copy the font's values into the controls; Apply copies size,
 * style and name the other way. Colour and the full font dialog bypass Apply: they write to the
 * font at once and then call OnChange. Hosts use the two free functions at the end:
 * AttachFontFrame binds and fills a frame, and ApplyFontFrame later finds it again by the address
 * of its font.
 */
#include "chart/editors/TFPX_Font_Edit.h"

#include "chart/editors/EditorSupport.h"
#include "platform/canvas/Font.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/widgets/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const platform::TranslationTable& texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFPX_Font_Edit"))
            .addCaption(QStringLiteral("LB_Size"), QStringLiteral("&Dimensione:"), QStringLiteral("Size:"))
            .addCaption(QStringLiteral("LB_Name"), QStringLiteral("&Nome:"), QStringLiteral("Name:"))
            .addCaption(QStringLiteral("GB_Style"), QStringLiteral("Stile:"), QStringLiteral("Style:"))
            .addCaption(QStringLiteral("CBItalic"), QStringLiteral("&Corsivo"), QStringLiteral("&Italic"))
            .addCaption(QStringLiteral("CBBold"), QStringLiteral("&Grassetto"), QStringLiteral("&Bold"))
            .addCaption(QStringLiteral("CBStrike"), QStringLiteral("&Barrato"), QStringLiteral("&Strikeout"))
            .addCaption(QStringLiteral("CBUnder"), QStringLiteral("&Sottolineato"),
                        QStringLiteral("&Underline"))
            .addCaption(QStringLiteral("BColor"), QStringLiteral("&Colore..."), QStringLiteral("Color..."))
            .addCaption(QStringLiteral("Button3"), QStringLiteral("&Modifica..."),
                        QStringLiteral("Edit...")));
    return table;
}

} // namespace

TFPX_Font_Edit::TFPX_Font_Edit(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFPX_Font_Edit"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    CBName = new QComboBox(this);
    CBName->setObjectName(QStringLiteral("CBName"));
    auto* lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("LB_Name"));
    lbName->setBuddy(CBName);
    form->addRow(lbName, CBName);

    ESize = new QSpinBox(this);
    ESize->setObjectName(QStringLiteral("ESize"));
    // The same limits as the clamp in ShowFont; change both together.
    ESize->setRange(1, 1500);
    auto* lbSize = new QLabel(this);
    lbSize->setObjectName(QStringLiteral("LB_Size"));
    lbSize->setBuddy(ESize);
    form->addRow(lbSize, ESize);

    auto* styleBox = new QGroupBox(this);
    styleBox->setObjectName(QStringLiteral("GB_Style"));
    auto* grid = new QGridLayout(styleBox);
    auto box = [&](QCheckBox*& cb, const char* name, int row, int col) {
        cb = new QCheckBox(styleBox);
        cb->setObjectName(QString::fromLatin1(name));
        grid->addWidget(cb, row, col);
    };
    box(CBItalic, "CBItalic", 0, 0);
    box(CBBold, "CBBold", 0, 1);
    box(CBStrike, "CBStrike", 1, 0);
    box(CBUnder, "CBUnder", 1, 1);
    layout->addWidget(styleBox);

    auto* row = new QHBoxLayout;
    BColor = new platform::ColorButton(this);
    BColor->setObjectName(QStringLiteral("BColor"));
    row->addWidget(BColor);
    auto* edit = new QPushButton(this);
    edit->setObjectName(QStringLiteral("Button3"));
    row->addWidget(edit);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    // Comes after the widgets have their object names, which the caption keys in texts() repeat.
    texts_ = new platform::FormTranslation(this, texts());

    connect(BColor, &platform::ColorButton::colorChosen, this, [this](const QColor& c) {
        if (!font_)
            return;
        font_->Color = platform::fromQColor(c);
        if (OnChange)
            OnChange();
    });
    connect(edit, &QPushButton::clicked, this, &TFPX_Font_Edit::editFont);
}

void TFPX_Font_Edit::Setup() {
    {
        // Clearing and refilling would otherwise signal index changes while the list is only half
        // built.
        const QSignalBlocker block(CBName);
        CBName->clear();
        CBName->addItems(QFontDatabase::families());
    }
    // The list must be full by now, because ShowFont looks the font's name up in it.
    ShowFont();
}

void TFPX_Font_Edit::ShowFont() {
    if (!font_)
        return;
    BColor->setColor(platform::toQColor(font_->Color));
    // A size outside the box's range is shown at the nearest limit: 0 becomes 1 and 2000 becomes
    // 1500.
    ESize->setValue(std::clamp(font_->size(), 1, 1500));
    CBItalic->setChecked(font_->Style & platform::fsItalic);
    CBBold->setChecked(font_->Style & platform::fsBold);
    CBStrike->setChecked(font_->Style & platform::fsStrikeOut);
    CBUnder->setChecked(font_->Style & platform::fsUnderline);
    // The match ignores case. A name missing from the list gives -1, which leaves the box without
    // a selection, and Apply then keeps the font's name.
    CBName->setCurrentIndex(CBName->findText(font_->Name, Qt::MatchFixedString));
}

void TFPX_Font_Edit::Apply() {
    if (!font_)
        return;
    font_->setSize(ESize->value());
    // The style is built up from zero, so an unticked box removes its flag; italic and underline
    // ticked give fsItalic | fsUnderline.
    quint8 style = 0;
    if (CBItalic->isChecked())
        style |= platform::fsItalic;
    if (CBBold->isChecked())
        style |= platform::fsBold;
    if (CBStrike->isChecked())
        style |= platform::fsStrikeOut;
    if (CBUnder->isChecked())
        style |= platform::fsUnderline;
    font_->Style = style;
    if (CBName->currentIndex() >= 0)
        font_->Name = CBName->currentText();
}

void TFPX_Font_Edit::editFont() {
    if (!font_ || !ExecuteFontDialog(this, *font_))
        return;
    // The controls are read again from the font, so that a later Apply writes the dialog's values
    // and not the ones shown before it.
    ShowFont();
    if (OnChange)
        OnChange();
}

// The frame keeps the address of `font`, so the font must outlive it. setMyFont has to come before
// Setup, since ShowFont does nothing without a font.
TFPX_Font_Edit* AttachFontFrame(QWidget* sheet, platform::Font& font, const std::function<void()>& changed) {
    auto* frame = new TFPX_Font_Edit(sheet);
    frame->setObjectName(UniqueFrameName(sheet));
    frame->setMyFont(&font);
    frame->OnChange = changed;
    PlaceOnSheet(sheet, frame);
    frame->Setup();
    return frame;
}

// Compares addresses, not contents, so two frames with equal fonts stay apart. The search covers
// direct children only; a frame nested deeper in the sheet is not found.
void ApplyFontFrame(QWidget* sheet, platform::Font& font) {
    for (auto* frame : sheet->findChildren<TFPX_Font_Edit*>(Qt::FindDirectChildrenOnly))
        if (frame->MyFont() == &font) {
            frame->Apply();
            return;
        }
}
