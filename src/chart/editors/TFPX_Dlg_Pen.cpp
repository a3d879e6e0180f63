/*
 * Edits a pen in place and can undo the whole edit from a backup. Style, joint, colour and
 * visibility are written and reported as soon as they change, while the line width is read from
 * its text only when the dialog is accepted. SetupData must run with ThePen already set: it takes
 * the backup and loads the controls under loading_. Finish then either stores the width or
 * restores the backup, and acts once per setup. ExecutePenDialog wraps this for callers, among
 * them the panel and dot trace editors.
 */
#include "chart/editors/TFPX_Dlg_Pen.h"

#include "chart/TPXCPen.h"
#include "chart/editors/EditorSupport.h"
#include "chart/editors/StyleSamples.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/text/Conversions.h"
#include "platform/widgets/ColorButton.h"
#include "platform/widgets/DialogProvider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const platform::TranslationTable& texts() {
    // Registered on the first call and reused afterwards. The ampersands in the captions mark the
    // keyboard shortcuts.
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFPX_Dlg_Pen"))
            .addCaption(QStringLiteral("TFPX_Dlg_Pen"), QStringLiteral("Definisci tratto"),
                        QStringLiteral("Define Stroke"))
            .addCaption(QStringLiteral("LB_Style"), QStringLiteral("&Stile:"), QStringLiteral("&Style:"))
            .addCaption(QStringLiteral("LB_Dim"), QStringLiteral("S&pessore:"), QStringLiteral("&Width:"))
            .addCaption(QStringLiteral("LB_EndStyle"), QStringLiteral("&Giunzione:"),
                        QStringLiteral("&Joint:"))
            .addCaption(QStringLiteral("BColor"), QStringLiteral("&Colore..."), QStringLiteral("&Color:"))
            .addCaption(QStringLiteral("CBVisible"), QStringLiteral("&Visibile"), QStringLiteral("&Visible"))
            .addCaption(QStringLiteral("BitBtn1"), QStringLiteral("OK"), QStringLiteral("OK"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

// The list position is cast to platform::PenStyle, so both languages must keep the order of that
// enum, with Dash Dot Dot last.
QStringList styleNames(int language) {
    if (language == platform::LanguageItalian)
        return {"Solido", "trattino", "Punto", "Trattino punto", "Trattino punto punto"};
    return {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"};
}

// These follow the order of TPenEndStyle, because the index is stored as that enum.
QStringList endStyleNames(int language) {
    if (language == platform::LanguageItalian)
        return {"Arrotondato", "Quadrato", "Piatto"};
    return {"Rounded", "Squared", "Flat"};
}

} // namespace

TFPX_Dlg_Pen::TFPX_Dlg_Pen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFPX_Dlg_Pen"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    CBStyle = new QComboBox(this);
    CBStyle->setObjectName(QStringLiteral("CBStyle"));
    CBStyle->setItemDelegate(new PenStyleDelegate(CBStyle));
    CBStyle->setMinimumWidth(180);
    auto* lbStyle = label("LB_Style");
    // The buddy lets the label's shortcut move the focus to the combo, which has no caption of its
    // own.
    lbStyle->setBuddy(CBStyle);
    form->addRow(lbStyle, CBStyle);

    CB_Dim = new QComboBox(this);
    CB_Dim->setObjectName(QStringLiteral("CB_Dim"));
    // Widths outside the offered list can be typed, and NoInsert keeps such a text from being
    // added to the list when Enter is pressed. No handler is connected to this combo; Finish reads
    // its text.
    CB_Dim->setEditable(true);
    CB_Dim->setInsertPolicy(QComboBox::NoInsert);
    auto* lbDim = label("LB_Dim");
    lbDim->setBuddy(CB_Dim);
    form->addRow(lbDim, CB_Dim);

    CBEndStyle = new QComboBox(this);
    CBEndStyle->setObjectName(QStringLiteral("CBEndStyle"));
    auto* lbEnd = label("LB_EndStyle");
    lbEnd->setBuddy(CBEndStyle);
    form->addRow(lbEnd, CBEndStyle);

    BColor = new platform::ColorButton(this);
    BColor->setObjectName(QStringLiteral("BColor"));
    form->addRow(QString(), BColor);

    CBVisible = new QCheckBox(this);
    CBVisible->setObjectName(QStringLiteral("CBVisible"));
    form->addRow(QString(), CBVisible);

    // The platform pen's integer width: shown for the record, never edited here.
    SEWidth = new QSpinBox(this);
    SEWidth->setObjectName(QStringLiteral("SEWidth"));
    SEWidth->setRange(1, 1000000);
    SEWidth->setReadOnly(true);
    SEWidth->hide();

    AddOkCancel(this, layout, QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"));

    texts_ = new platform::FormTranslation(this, texts());
    // Rebuilds both lists in the given language and sets the style icons again once the new
    // entries are in. The first call here gives SetupData entries to select from.
    auto retranslate = [this](int language) {
        SetComboItems(CBStyle, styleNames(language));
        SetPenStyleIcons(CBStyle);
        SetComboItems(CBEndStyle, endStyleNames(language));
    };
    retranslate(texts_->language());
    connect(texts_, &platform::FormTranslation::languageChanged, this, retranslate);

    connect(CBStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 stands for no selection, as SetupData sets for an unlisted style, and
        // must not be cast to a style.
        if (loading_ || !ThePen || index < 0)
            return;
        ThePen->Style = platform::PenStyle(index);
        changed();
    });
    connect(CBEndStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (loading_ || !ThePen || index < 0)
            return;
        ThePen->EndStyle = TPenEndStyle(index);
        changed();
    });
    // toggled, unlike clicked, also fires on setChecked, so loading the check box would reach the
    // pen without the loading_ test.
    connect(CBVisible, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_ || !ThePen)
            return;
        ThePen->Visible = on;
        changed();
    });
    connect(BColor, &platform::ColorButton::colorChosen, this, [this](const QColor& c) {
        if (!ThePen)
            return;
        ThePen->Color = platform::fromQColor(c);
        changed();
    });
}

TFPX_Dlg_Pen::~TFPX_Dlg_Pen() = default;

QStringList TFPX_Dlg_Pen::WidthChoices() {
    QStringList out;
    // The steps are 0.25 up to 2.0 and 0.5 from there to 3.0. They are only suggestions, since the
    // combo also accepts typed text.
    for (double w : {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
        out << platform::FloatToStr(w);
    return out;
}

void TFPX_Dlg_Pen::SetupData() {
    // Runs on the first call only: later calls reuse the backup object and the width list and just
    // refresh their contents. The blocker keeps the combo silent while it is filled.
    if (!backup_) {
        backup_ = std::make_unique<TPXCPen>();
        const QSignalBlocker block(CB_Dim);
        CB_Dim->clear();
        CB_Dim->addItems(WidthChoices());
    }
    // Set even without a pen, so showEvent does not try again; a pen bound later needs an explicit
    // SetupData call.
    setUp_ = true;
    finished_ = false;
    if (!ThePen)
        return;
    // Copied before the controls are loaded, so a cancel returns to exactly this state.
    backup_->Assign(*ThePen);
    loading_ = true;
    BColor->setColor(platform::toQColor(ThePen->Color));
    CBVisible->setChecked(ThePen->Visible);
    // A style past DashDotDot, the last one listed, shows as no selection. The pen keeps it unless
    // the user picks another.
    CBStyle->setCurrentIndex(int(ThePen->Style) <= int(platform::PenStyle::DashDotDot) ? int(ThePen->Style)
                                                                                       : -1);
    SEWidth->setValue(std::max(1, int(ThePen->Width)));
    CBEndStyle->setCurrentIndex(int(ThePen->EndStyle));
    // setEditText shows the width even when it is not among the choices: 0.35 appears as 0.35 with
    // no matching entry. It comes after the list is filled, because adding items to an empty combo
    // selects the first one.
    CB_Dim->setEditText(platform::Format(QStringLiteral("%0.2f"), {double(ThePen->Dimension)}));
    loading_ = false;
}

// Acts once per SetupData, so the call from done() and the one from ExecutePenDialog do not apply
// the result twice.
void TFPX_Dlg_Pen::Finish(bool ok) {
    if (finished_ || !ThePen)
        return;
    finished_ = true;
    if (ok) {
        double width = 0;
        // Text that is not a number leaves the pen's width unchanged, and the dialog still counts
        // as accepted; the other edits stay.
        if (platform::TryStrToFloat(CB_Dim->currentText().trimmed(), width))
            ThePen->Dimension = float(width);
    } else if (backup_) {
        ThePen->Assign(*backup_);
    }
    // Reported on both paths, since accepting may have stored a new width and cancelling has put
    // the old pen back.
    changed();
}

void TFPX_Dlg_Pen::done(int result) {
    // Runs before the base class closes the dialog and emits its signals, so receivers find the
    // pen in its final state. Escape and Cancel arrive here as a rejected result.
    Finish(result == QDialog::Accepted);
    QDialog::done(result);
}

void TFPX_Dlg_Pen::showEvent(QShowEvent* event) {
    // Loads the controls for a dialog shown without a prior SetupData. Otherwise it is skipped,
    // which protects the backup from being retaken after edits.
    if (!setUp_)
        SetupData();
    QDialog::showEvent(event);
}

void TFPX_Dlg_Pen::changed() {
    if (OnChange)
        OnChange();
}

bool ExecutePenDialog(QWidget* owner, TPXCPen& pen, const std::function<void()>& changed) {
    TFPX_Dlg_Pen dialog(owner);
    dialog.ThePen = &pen;
    dialog.OnChange = changed;
    // Needs the pen and the callback assigned above. The pen stays the caller's and is edited
    // through its address until this function returns.
    dialog.SetupData();
    const bool ok = platform::dialogProvider().exec(&dialog) == QDialog::Accepted;
    // Has no effect if closing already went through done(); otherwise it applies the provider's
    // result here.
    dialog.Finish(ok);
    return ok;
}
