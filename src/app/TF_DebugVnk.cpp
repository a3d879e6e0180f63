/*
 * Builds the window's widgets in code and wires its two buttons: one reloads the configuration
 * list, the other passes a chosen file and configuration to the exported VNK functions. The
 * constructor does the whole set-up and fills the list once; after that the click handlers do the
 * work. The panel handle in VnkDoc carries over from one open click to the next, and the list
 * selection decides whether a click goes further than making the panel.
 */
#include "app/TF_DebugVnk.h"

#include "documents/FileUtils.h"
#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/FileDialogFilter.h"
#include "varnok/panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Listing and opening both start from this path. SB_VnkClick appends the list entry to it without
// adding a separator.
QString configurationFolder() {
    return GetUserDataPath(QStringLiteral("Varnok/Configurations"));
}

} // namespace

// The table is registered on the first call, and later calls return the same reference. Its keys
// are the object names set in the constructor, so a renamed button needs the same change here.
const platform::TranslationTable& TF_DebugVnk::texts() {
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TF_DebugVnk"))
            .addCaption(QStringLiteral("SB_Vnk"), QStringLiteral("Apri prova..."),
                        QStringLiteral("Open test..."), "toolTip")
            .addCaption(QStringLiteral("SpeedButton16"), QStringLiteral("Aggiorna l'elenco"),
                        QStringLiteral("Refresh the list"), "toolTip"));
    return table;
}

TF_DebugVnk::TF_DebugVnk(QMdiArea* area) : QMdiSubWindow(nullptr) {
    setObjectName(QStringLiteral("FDebugVnk"));
    // Closing deletes the object, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Debug"));

    auto* central = new QWidget;
    Pnl_Vnk = new QWidget(central);
    Pnl_Vnk->setObjectName(QStringLiteral("Pnl_Vnk"));
    Pnl_Vnk->setMinimumSize(200, 120);

    auto* strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("Panel1"));
    SB_Vnk = new QToolButton(strip);
    SB_Vnk->setObjectName(QStringLiteral("SB_Vnk"));
    SB_Vnk->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    Label1 = new QLabel(QStringLiteral("Configurazioni"), strip);
    Label1->setObjectName(QStringLiteral("Label1"));
    CB_VnkCfglist = new QComboBox(strip);
    CB_VnkCfglist->setObjectName(QStringLiteral("CB_VnkCfglist"));
    CB_VnkCfglist->setMinimumContentsLength(24);
    SpeedButton16 = new QToolButton(strip);
    SpeedButton16->setObjectName(QStringLiteral("SpeedButton16"));
    SpeedButton16->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    stripLayout->addWidget(SB_Vnk);
    stripLayout->addWidget(Label1);
    stripLayout->addWidget(CB_VnkCfglist);
    stripLayout->addWidget(SpeedButton16);
    stripLayout->addStretch();

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Pnl_Vnk, 1);
    layout->addWidget(strip);
    // Hands over ownership of central, which had no parent until now, together with everything
    // built inside it.
    setWidget(central);

    m_texts = new platform::FormTranslation(this, texts());
    connect(SB_Vnk, &QToolButton::clicked, this, &TF_DebugVnk::SB_VnkClick);
    connect(SpeedButton16, &QToolButton::clicked, this, &TF_DebugVnk::RefreshConfigurations);
    RefreshConfigurations();

    resize(720, 520);
    if (area)
        area->addSubWindow(this);
    show();
}

void TF_DebugVnk::RefreshConfigurations() {
    CB_VnkCfglist->clear();
    QStringList names;
    ListFilesByExt(configurationFolder(), QStringLiteral(".CFG"), LF_NamesOnly, names);
    CB_VnkCfglist->addItems(names);
    // Filling an empty combo box selects its first entry. Resetting the index makes the user
    // choose, and a refresh therefore also drops an earlier choice.
    CB_VnkCfglist->setCurrentIndex(-1);
}

void TF_DebugVnk::SB_VnkClick() {
    if (!VnkDoc)
        VnkDoc = VNK_Create_Panel(Pnl_Vnk);
    // The panel is made before this check, so a first click without a selected configuration still
    // shows it. If making it failed, the next click tries again.
    if (!VnkDoc || CB_VnkCfglist->currentIndex() < 0)
        return;
    const QString file = platform::dialogProvider().openFileName(
        this, QString(), QString(), platform::qtFileDialogFilter(QStringLiteral("Test files (*.txt)|*.TXT")));
    if (file.isEmpty())
        return;
    // Kept in a local because VNK_Init gets raw pointers into both strings, which must outlive the
    // call.
    const QString configuration = configurationFolder() + CB_VnkCfglist->currentText();
    VNK_Init(VnkDoc, reinterpret_cast<const char16_t*>(file.utf16()),
             reinterpret_cast<const char16_t*>(configuration.utf16()));
}
