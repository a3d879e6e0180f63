/*
 * Edits a trace in place and can take the edit back. SetupData copies the trace into a backup,
 * fills the controls and adds a second tab that suits the trace's kind; after that, check boxes
 * and sub-dialogs work on the trace itself and report through OnChange. Finish ends the edit once,
 * either writing the late values or restoring the backup. TheTrend must be set before SetupData
 * runs, and the trace must outlive the dialog.
 */
#include "chart/editors/TFPXC_DLG_CTrend.h"

#include "chart/TCustomTrend.h"
#include "chart/TDotTrend.h"
#include "chart/TFitTrend.h"
#include "chart/editors/EditorSupport.h"
#include "chart/editors/TFPXC_PNL_DotTrend.h"
#include "chart/editors/TFPXC_PNL_FitTrend.h"
#include "chart/editors/TFPX_Dlg_Pen.h"
#include "chart/editors/Tf_Dlg_Brush.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/widgets/DialogProvider.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The two IDS texts title the second tab, which is created at run time and changes with the
// trace's kind; the captions go by object name.
const platform::TranslationTable& texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFPXC_DLG_CTrend"))
            .addText(QStringLiteral("IDS_0"), QStringLiteral("Interpolazione"),
                     QStringLiteral("Interpolation"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("Punti"), QStringLiteral("Points"))
            .addCaption(QStringLiteral("TFPXC_DLG_CTrend"), QStringLiteral("Definisci Andamento"),
                        QStringLiteral("Define trend"))
            .addCaption(QStringLiteral("TS_Options"), QStringLiteral("Opzioni"), QStringLiteral("Options"))
            .addCaption(QStringLiteral("LB_Title"), QStringLiteral("Titolo"), QStringLiteral("Title"))
            .addCaption(QStringLiteral("CB_Visible"), QStringLiteral("Visibile"), QStringLiteral("Visible"))
            .addCaption(QStringLiteral("CB_useAxe"), QStringLiteral("usa attributi asse"),
                        QStringLiteral("Use axis attribute"))
            .addCaption(QStringLiteral("CB_ShowLCluster"), QStringLiteral("Visualizza etichetta gruppo"),
                        QStringLiteral("Show group label"))
            .addCaption(QStringLiteral("CB_ShowArea"), QStringLiteral("Visualizza area"),
                        QStringLiteral("Show area"))
            .addCaption(QStringLiteral("Button1"), QStringLiteral("Tracciato"), QStringLiteral("Stroke"))
            .addCaption(QStringLiteral("Button2"), QStringLiteral("Riempimento"), QStringLiteral("Fill"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("OK"), QStringLiteral("OK"))
            .addCaption(QStringLiteral("BitBtn1"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

} // namespace

TFPXC_DLG_CTrend::TFPXC_DLG_CTrend(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFPXC_DLG_CTrend"));
    auto* layout = new QVBoxLayout(this);
    PC_1 = new QTabWidget(this);
    PC_1->setObjectName(QStringLiteral("PC_1"));
    layout->addWidget(PC_1);
    auto* page = new QWidget(PC_1);
    page->setObjectName(QStringLiteral("TS_Options"));
    PC_1->addTab(page, QString());
    auto* column = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    column->addLayout(form);
    EdTitle = new QLineEdit(page);
    EdTitle->setObjectName(QStringLiteral("EdTitle"));
    EdTitle->setMinimumWidth(240);
    auto* lb = new QLabel(page);
    lb->setObjectName(QStringLiteral("LB_Title"));
    lb->setBuddy(EdTitle);
    form->addRow(lb, EdTitle);
    auto check = [&](QCheckBox*& cb, const char* name) {
        cb = new QCheckBox(page);
        cb->setObjectName(QString::fromLatin1(name));
        column->addWidget(cb);
    };
    check(CB_Visible, "CB_Visible");
    check(CB_useAxe, "CB_useAxe");
    check(CB_ShowLCluster, "CB_ShowLCluster");
    check(CB_ShowArea, "CB_ShowArea");
    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(page);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(page);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    AddOkCancel(this, layout, QStringLiteral("BitBtn2"), QStringLiteral("BitBtn1"));
    texts_ = new platform::FormTranslation(this, texts());
    // The title of the second tab is set by code, so a language change has to set it again. A
    // trace without that tab needs nothing.
    connect(texts_, &platform::FormTranslation::languageChanged, this, [this] {
        if (optionsTab_ && TheTrend)
            PC_1->setTabText(PC_1->indexOf(optionsTab_),
                             texts_->GetTextOrDefault(TheTrend->TrendKind() == TKDot
                                                          ? QStringLiteral("IDS_1")
                                                          : QStringLiteral("IDS_0")));
    });

    // Connects a check box to one bool member of the trace. It listens to clicked, not toggled,
    // because setChecked in SetupData does not emit clicked: loading the controls neither writes
    // to the trace nor calls OnChange.
    auto flag = [this](QCheckBox* cb, bool TCustomTrend::*member) {
        connect(cb, &QCheckBox::clicked, this, [this, member](bool on) {
            if (!TheTrend)
                return;
            TheTrend->*member = on;
            changed();
        });
    };
    flag(CB_Visible, &TCustomTrend::Visible);
    flag(CB_useAxe, &TCustomTrend::UseAxeAttrib);
    flag(CB_ShowLCluster, &TCustomTrend::ShowClusterLabel);
    flag(CB_ShowArea, &TCustomTrend::ShowArea);
    // The pen dialog gets the trace's own pen, not a copy, and passes its changes on through the
    // same callback as the check boxes.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (TheTrend)
            ExecutePenDialog(this, TheTrend->Pen, [this] { changed(); });
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (TheTrend)
            ExecuteBrushDialog(this, TheTrend->Brush, [this] { changed(); });
    });
}

// Defined here because destroying backup_ needs the complete TCustomTrend, which the header only
// declares.
TFPXC_DLG_CTrend::~TFPXC_DLG_CTrend() = default;

void TFPXC_DLG_CTrend::SetupData() {
    // Set first, so that showEvent does not run the setup a second time and replace the backup
    // with a trace already edited.
    setUp_ = true;
    finished_ = false;
    if (!TheTrend)
        return;
    // The copy has no owner: in the series it would be drawn, stored and counted.
    if (!backup_)
        backup_ = TheTrend->Newistance(nullptr);
    // Refreshed on every setup, so a cancel returns to the state at the latest SetupData.
    backup_->Assign(*TheTrend);

    EdTitle->setText(TheTrend->Title);
    CB_Visible->setChecked(TheTrend->Visible);
    CB_useAxe->setChecked(TheTrend->UseAxeAttrib);
    CB_ShowLCluster->setChecked(TheTrend->ShowClusterLabel);
    CB_ShowArea->setChecked(TheTrend->ShowArea);

    // removeTab only takes the page out of the tab widget and does not delete it, hence the
    // explicit delete. The index must be looked up while the pointer is still valid.
    if (optionsTab_) {
        PC_1->removeTab(PC_1->indexOf(optionsTab_));
        delete optionsTab_;
        optionsTab_ = nullptr;
    }
    const auto onChange = [this] { changed(); };
    // TrendKind decides the static_cast in each branch, so a class must report TKDot or TKFIT only
    // if it really is a TDotTrend or TFitTrend.
    switch (TheTrend->TrendKind()) {
    case TKDot:
        optionsTab_ = new QWidget(PC_1);
        optionsTab_->setObjectName(QStringLiteral("TS_Kind"));
        PC_1->addTab(optionsTab_, texts_->GetTextOrDefault(QStringLiteral("IDS_1")));
        AttachDotFrame(optionsTab_, static_cast<TDotTrend&>(*TheTrend), onChange);
        Button1->hide();
        CB_useAxe->hide();
        CB_ShowArea->hide();
        Button2->hide();
        break;
    case TKFIT:
        optionsTab_ = new QWidget(PC_1);
        optionsTab_->setObjectName(QStringLiteral("TS_Kind"));
        PC_1->addTab(optionsTab_, texts_->GetTextOrDefault(QStringLiteral("IDS_0")));
        AttachFitFrame(optionsTab_, static_cast<TFitTrend&>(*TheTrend), onChange);
        CB_ShowArea->show();
        Button2->show();
        break;
    // Other kinds get no second tab; optionsTab_ stays null, which the language handler and Finish
    // check for.
    default:
        CB_ShowArea->show();
        Button2->show();
        break;
    }
}

void TFPXC_DLG_CTrend::Finish(bool ok) {
    // Only the first call after a setup counts. On OK, done calls Finish(true), and the later
    // Finish(true) in ExecuteTrendDialog returns here without a second notification.
    if (finished_ || !TheTrend)
        return;
    finished_ = true;
    if (ok) {
        // The title box has no change handler, so its text reaches the trace only here.
        TheTrend->Title = EdTitle->text();
        if (TheTrend->TrendKind() == TKFIT && optionsTab_)
            ApplyFitFrame(optionsTab_, static_cast<TFitTrend&>(*TheTrend));
    } else if (backup_) {
        TheTrend->Assign(*backup_);
    }
    // Also called after a restore, so that a listener which followed the live edits sees the old
    // values come back.
    changed();
}

// OK, Cancel, Escape and the window's close button all pass through here, and any result but
// Accepted restores the trace. Finish runs before the base class, so the trace is final when the
// finished signal goes out.
void TFPXC_DLG_CTrend::done(int result) {
    Finish(result == QDialog::Accepted);
    QDialog::done(result);
}

void TFPXC_DLG_CTrend::showEvent(QShowEvent* event) {
    // Covers a dialog shown directly, without a prior SetupData call.
    if (!setUp_)
        SetupData();
    QDialog::showEvent(event);
}

void TFPXC_DLG_CTrend::changed() {
    // Calling an empty std::function throws, and OnChange is empty when the caller passes no
    // callback.
    if (OnChange)
        OnChange();
}

bool ExecuteTrendDialog(QWidget* owner, TCustomTrend& trend, const std::function<void()>& changed) {
    TFPXC_DLG_CTrend dialog(owner);
    dialog.TheTrend = &trend;
    dialog.OnChange = changed;
    dialog.SetupData();
    const bool ok = platform::dialogProvider().exec(&dialog) == QDialog::Accepted;
    // Has an effect only if the dialog provider returned a result without going through done;
    // otherwise the edit is finished already.
    dialog.Finish(ok);
    return ok;
}
