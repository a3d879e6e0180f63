/*
 * Edits the caller's brush directly while the dialog is open, so the owner can redraw through
 * OnChange after each choice. SetupData copies the brush aside and loads the controls, the control
 * handlers write to the brush, and Finish either keeps the result or puts the copy back. TheBrush
 * therefore has to be set before SetupData runs. The style list and the brush style enumeration
 * share one numbering, which links rows, icons and stored values.
 */
#include "chart/editors/Tf_Dlg_Brush.h"

#include "chart/TPXCBrush.h"
#include "chart/editors/EditorSupport.h"
#include "chart/editors/StyleSamples.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/widgets/ColorButton.h"
#include "platform/widgets/DialogProvider.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const platform::TranslationTable& texts() {
    // The static reference registers the table once, on first use. Its keys repeat the object
    // names set in the constructor, so rename both together.
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("Tf_Dlg_Brush"))
            .addCaption(QStringLiteral("Tf_Dlg_Brush"), QStringLiteral("Definisci riempimento"),
                        QStringLiteral("Define fill"))
            .addCaption(QStringLiteral("LB_Style"), QStringLiteral("Stile"), QStringLiteral("Style"))
            .addCaption(QStringLiteral("BColor"), QStringLiteral("&Colore..."), QStringLiteral("&Color..."))
            .addCaption(QStringLiteral("BitBtn1"), QStringLiteral("OK"), QStringLiteral("OK"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

// A row's position is cast straight to platform::BrushStyle, so both lists need the same order as
// that enumeration. Row 2, for example, is stored as style 2 in either language.
QStringList styleNames(int language) {
    if (language == platform::LanguageItalian)
        return {"Solido",    "Nessuno",       "Orizzontale", "Verticale",
                "Diagonale", "Back Diagonal", "Cross",       "Diagonal Cross"};
    return {"Solid",    "None",          "Horizontal", "Vertical",
            "Diagonal", "Back Diagonal", "Cross",      "Diagonal Cross"};
}

} // namespace

Tf_Dlg_Brush::Tf_Dlg_Brush(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tf_Dlg_Brush"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    // Not editable: typed text would leave no style chosen.
    CB_Style = new QComboBox(this);
    CB_Style->setObjectName(QStringLiteral("CB_Style"));
    CB_Style->setMinimumWidth(180);
    auto* lb = new QLabel(this);
    lb->setObjectName(QStringLiteral("LB_Style"));
    lb->setBuddy(CB_Style);
    form->addRow(lb, CB_Style);

    BColor = new platform::ColorButton(this);
    BColor->setObjectName(QStringLiteral("BColor"));
    form->addRow(QString(), BColor);

    AddOkCancel(this, layout, QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"));

    texts_ = new platform::FormTranslation(this, texts());
    auto retranslate = [this](int language) {
        SetComboItems(CB_Style, styleNames(language));
        // Each row shows its fill, drawn as the chart draws it.
        CB_Style->setIconSize(QSize(28, 12));
        for (int i = 0; i < CB_Style->count(); ++i) {
            TPXCBrush brush;
            brush.Color = platform::clBlack;
            brush.Style = platform::BrushStyle(i);
            CB_Style->setItemIcon(i, QIcon(BrushSample(brush, CB_Style->iconSize())));
        }
    };
    // Fills the list for the current language now; the connection below repeats it, icons
    // included, at each later language change.
    retranslate(texts_->language());
    connect(texts_, &platform::FormTranslation::languageChanged, this, retranslate);

    connect(CB_Style, &QComboBox::currentIndexChanged, this, [this](int index) {
        // While SetupData selects the row, loading_ stops this handler from reporting an edit
        // nobody made. Index -1 means no row is selected and has no matching style.
        if (loading_ || !TheBrush || index < 0)
            return;
        TheBrush->Style = platform::BrushStyle(index);
        changed();
    });
    connect(BColor, &platform::ColorButton::colorChosen, this, [this](const QColor& c) {
        if (!TheBrush)
            return;
        TheBrush->Color = platform::fromQColor(c);
        changed();
    });
}

Tf_Dlg_Brush::~Tf_Dlg_Brush() = default;

void Tf_Dlg_Brush::SetupData() {
    if (!backup_)
        backup_ = std::make_unique<TPXCBrush>();
    // Set even without a brush, so showEvent does not run the set-up again. Clearing finished_
    // lets a reused dialog be finished once more.
    setUp_ = true;
    finished_ = false;
    if (!TheBrush)
        return;
    backup_->Assign(*TheBrush);
    loading_ = true;
    BColor->setColor(platform::toQColor(TheBrush->Color));
    CB_Style->setCurrentIndex(int(TheBrush->Style));
    loading_ = false;
}

void Tf_Dlg_Brush::Finish(bool ok) {
    // The first call decides. ExecuteBrushDialog calls Finish again after done has already done
    // so, and this second call must not restore or notify twice.
    if (finished_ || !TheBrush)
        return;
    finished_ = true;
    // OK needs no write, since the brush already holds the edits. Otherwise the owner is notified
    // too, because it may still show the discarded look.
    if (!ok && backup_) {
        TheBrush->Assign(*backup_);
        changed();
    }
}

void Tf_Dlg_Brush::done(int result) {
    // Restores before the base class closes the dialog and emits its signals, so their receivers
    // already see the final brush.
    Finish(result == QDialog::Accepted);
    QDialog::done(result);
}

void Tf_Dlg_Brush::showEvent(QShowEvent* event) {
    // Covers a dialog shown without SetupData. Showing it again takes no new copy; a second edit
    // needs its own SetupData call.
    if (!setUp_)
        SetupData();
    QDialog::showEvent(event);
}

void Tf_Dlg_Brush::changed() {
    if (OnChange)
        OnChange();
}

bool ExecuteBrushDialog(QWidget* owner, TPXCBrush& brush, const std::function<void()>& changed) {
    Tf_Dlg_Brush dialog(owner);
    dialog.TheBrush = &brush;
    dialog.OnChange = changed;
    dialog.SetupData();
    const bool ok = platform::dialogProvider().exec(&dialog) == QDialog::Accepted;
    dialog.Finish(ok);
    return ok;
}
