/*
 * Builds an editor dialog that writes straight into a panel owned by the caller, so the chart can
 * follow the edits through OnChange while the dialog is open. SetupData copies the bound panel
 * into a backup and loads the controls; from then on the signal handlers write to the panel and
 * report. Finish ends the edit once and, unless it was accepted, assigns the backup to the panel
 * again. ThePanel has to be set before SetupData and must outlive the dialog, which keeps only a
 * raw pointer to it. ExecutePanelDialog carries out this order for its callers.
 */
#include "chart/editors/TFPXC_Dlg_Panel.h"

#include "chart/TPXCPanel.h"
#include "chart/editors/EditorSupport.h"
#include "chart/editors/StyleSamples.h"
#include "chart/editors/TFPX_Dlg_Pen.h"
#include "chart/editors/Tf_Dlg_Brush.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/widgets/DialogProvider.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const platform::TranslationTable& texts() {
    // The function-local static registers the table on the first call only, and later calls return
    // the same one. Its keys are the object names given to the widgets below, so a widget and its
    // key must be renamed together.
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFPXC_Dlg_Panel"))
            .addCaption(QStringLiteral("TFPXC_Dlg_Panel"), QStringLiteral("Definisci pannello"),
                        QStringLiteral("Define panel"))
            .addCaption(QStringLiteral("LB_Text"), QStringLiteral("Testo:"), QStringLiteral("Text:"))
            .addCaption(QStringLiteral("Button1"), QStringLiteral("Font..."), QStringLiteral("Font..."))
            .addCaption(QStringLiteral("Button2"), QStringLiteral("Tratto..."), QStringLiteral("Stroke..."))
            .addCaption(QStringLiteral("Button3"), QStringLiteral("Riempimento..."),
                        QStringLiteral("Fill..."))
            .addCaption(QStringLiteral("RG_Halign"), QStringLiteral("Allineamento orizzontale"),
                        QStringLiteral("Horizontal alignment"))
            .addCaption(QStringLiteral("RB_HLeft"), QStringLiteral("Sinistra"), QStringLiteral("Left"))
            .addCaption(QStringLiteral("RB_HCenter"), QStringLiteral("Centrato"), QStringLiteral("Centered"))
            .addCaption(QStringLiteral("RB_HRight"), QStringLiteral("Destra"), QStringLiteral("Right"))
            .addCaption(QStringLiteral("RG_Valign"), QStringLiteral("Allineamento verticale"),
                        QStringLiteral("Vertical alignment"))
            .addCaption(QStringLiteral("RB_VTop"), QStringLiteral("Alto"), QStringLiteral("Top"))
            .addCaption(QStringLiteral("RB_VCenter"), QStringLiteral("Centrato"), QStringLiteral("Centered"))
            .addCaption(QStringLiteral("RB_VBottom"), QStringLiteral("Basso"), QStringLiteral("Bottom"))
            .addCaption(QStringLiteral("BitBtn1"), QStringLiteral("OK"), QStringLiteral("OK"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

// A group box of three radios; the group's ids are the item indexes.
QButtonGroup* radioGroup(QWidget* parent, QBoxLayout* layout, const QString& name,
                         const QStringList& radioNames) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    // The button group is a child of the box, so Qt deletes both together and the returned pointer
    // needs no owner.
    auto* group = new QButtonGroup(box);
    group->setObjectName(name + QStringLiteral("_Group"));
    for (int i = 0; i < radioNames.size(); ++i) {
        auto* rb = new QRadioButton(box);
        rb->setObjectName(radioNames[i]);
        // The position becomes the value: the third name gets id 2, which the click handlers cast
        // straight to the alignment enum. The names must therefore be passed in the order of that
        // enum.
        group->addButton(rb, i);
        row->addWidget(rb);
    }
    layout->addWidget(box);
    return group;
}

} // namespace

TFPXC_Dlg_Panel::TFPXC_Dlg_Panel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFPXC_Dlg_Panel"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(260);
    auto* lb = new QLabel(this);
    lb->setObjectName(QStringLiteral("LB_Text"));
    lb->setBuddy(Edit1);
    form->addRow(lb, Edit1);

    auto* buttons = new QHBoxLayout;
    for (const char* name : {"Button1", "Button2", "Button3"}) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    RG_Halign =
        radioGroup(this, layout, QStringLiteral("RG_Halign"),
                   {QStringLiteral("RB_HLeft"), QStringLiteral("RB_HCenter"), QStringLiteral("RB_HRight")});
    RG_Valign =
        radioGroup(this, layout, QStringLiteral("RG_Valign"),
                   {QStringLiteral("RB_VTop"), QStringLiteral("RB_VCenter"), QStringLiteral("RB_VBottom")});

    AddOkCancel(this, layout, QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"));
    // The widgets above get names but no captions; their texts come from this table, so it is
    // attached once they all exist.
    texts_ = new platform::FormTranslation(this, texts());

    // textChanged also fires when SetupData calls setText. Without the loading_ test, merely
    // showing a panel would write to it and report a change.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (loading_ || !ThePanel)
            return;
        ThePanel->Text = text;
        changed();
    });
    // idClicked comes from user clicks and not from setChecked, so the two alignment handlers need
    // no loading_ test.
    connect(RG_Halign, &QButtonGroup::idClicked, this, [this](int id) {
        if (!ThePanel)
            return;
        ThePanel->Halign = THalignment(id);
        changed();
    });
    connect(RG_Valign, &QButtonGroup::idClicked, this, [this](int id) {
        if (!ThePanel)
            return;
        ThePanel->Valign = TValignment(id);
        changed();
    });
    // The buttons were kept in no member, so they are found again by the names set in the loop
    // above. The names must agree, or findChild returns null and nothing is connected.
    connect(findChild<QPushButton*>(QStringLiteral("Button1")), &QPushButton::clicked, this,
            &TFPXC_Dlg_Panel::editFont);
    // The pen is edited in place by its own dialog, which passes each of its changes on through
    // this dialog's changed(). A cancel there undoes only that pen edit; this dialog's backup
    // still covers the whole session.
    connect(findChild<QPushButton*>(QStringLiteral("Button2")), &QPushButton::clicked, this, [this] {
        if (ThePanel)
            ExecutePenDialog(this, ThePanel->Pen, [this] { changed(); });
    });
    connect(findChild<QPushButton*>(QStringLiteral("Button3")), &QPushButton::clicked, this, [this] {
        if (ThePanel)
            ExecuteBrushDialog(this, ThePanel->Brush, [this] { changed(); });
    });
}

// Defined here, where TPXCPanel is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete the backup.
TFPXC_Dlg_Panel::~TFPXC_Dlg_Panel() = default;

// Starts a new edit: the backup object is created once and refilled on later calls, and clearing
// finished_ lets Finish act again.
void TFPXC_Dlg_Panel::SetupData() {
    if (!backup_)
        backup_ = std::make_unique<TPXCPanel>(nullptr);
    // Set even when no panel is bound, so showEvent will not load the controls later. A panel
    // bound after that needs its own SetupData call.
    setUp_ = true;
    finished_ = false;
    if (!ThePanel)
        return;
    // The copy is taken before any control is touched, so it holds the state that a cancel must
    // bring back.
    backup_->Assign(*ThePanel);
    loading_ = true;
    Edit1->setText(ThePanel->Text);
    // button() returns null for an id that the group lacks. A stored alignment outside the three
    // choices then leaves the radios as they are and the panel unchanged.
    if (auto* b = RG_Halign->button(int(ThePanel->Halign)))
        b->setChecked(true);
    if (auto* b = RG_Valign->button(int(ThePanel->Valign)))
        b->setChecked(true);
    loading_ = false;
}

void TFPXC_Dlg_Panel::editFont() {
    // The font dialog gets no callback, so a font change is reported once, after it returns true.
    if (ThePanel && ExecuteFontDialog(this, ThePanel->Font))
        changed();
}

// Callable more than once: the first call with a panel bound decides the outcome and later ones
// return at once. Accepting needs no work, because the edits are already in the panel and
// reported. If the text went from "A" to "B" and the dialog is cancelled, Assign brings back "A"
// and changed() lets the caller redraw.
void TFPXC_Dlg_Panel::Finish(bool ok) {
    if (finished_ || !ThePanel)
        return;
    finished_ = true;
    if (!ok && backup_) {
        ThePanel->Assign(*backup_);
        changed();
    }
}

void TFPXC_Dlg_Panel::done(int result) {
    // The panel is restored before QDialog::done emits its signals, so their receivers already see
    // the final state.
    Finish(result == QDialog::Accepted);
    QDialog::done(result);
}

void TFPXC_Dlg_Panel::showEvent(QShowEvent* event) {
    // Covers a dialog shown directly. After ExecutePanelDialog has called SetupData, this does
    // nothing and the first backup stays in force.
    if (!setUp_)
        SetupData();
    QDialog::showEvent(event);
}

void TFPXC_Dlg_Panel::changed() {
    if (OnChange)
        OnChange();
}

bool ExecutePanelDialog(QWidget* owner, TPXCPanel& panel, const std::function<void()>& changed) {
    TFPXC_Dlg_Panel dialog(owner);
    dialog.ThePanel = &panel;
    dialog.OnChange = changed;
    dialog.SetupData();
    const bool ok = platform::dialogProvider().exec(&dialog) == QDialog::Accepted;
    // When the close went through done(), this second Finish has no effect. It settles the edit if
    // the provider returns a result without closing the dialog that way.
    dialog.Finish(ok);
    return ok;
}
