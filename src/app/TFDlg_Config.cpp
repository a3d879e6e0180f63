/*
 * Builds the dialog that picks a .CFG file and turns the user's answer into a path. The
 * constructor lays out two tabs with a list each, fills them from a local and a remote folder and
 * decides which tab is in front. The buttons or a double-click end the dialog, and selectedPath
 * then derives the path from the current tab, the selection in its list and the flag set by "New".
 * SelectConfigurationFile wraps these steps and keeps a cancel apart from an accepted empty path.
 */
#include "app/TFDlg_Config.h"

#include "documents/FileUtils.h"
#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/widgets/DialogProvider.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// selectedPath joins folder and entry by plain concatenation, so "D:/Cfg" must become "D:/Cfg/"
// here. An empty folder stays empty, since "/" alone would name the root.
QString withTrailingSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// The entries must be bare file names, because selectedPath puts the folder in front of them
// again.
void fillList(QListWidget* list, const QString& folder) {
    QStringList names;
    ListFilesByExt(folder, QStringLiteral(".CFG"), LF_NamesOnly, names);
    list->addItems(names);
}

} // namespace

const platform::TranslationTable& TFDlg_Config::texts() {
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFDlg_Config"))
            .addCaption(QStringLiteral("FDlg_Config"), QStringLiteral("Seleziona configurazione"),
                        QStringLiteral("Select configuration"))
            .addCaption(QStringLiteral("TabLocal"), QStringLiteral("Locale"), QStringLiteral("Local"))
            .addCaption(QStringLiteral("TabRemote"), QStringLiteral("Remota"), QStringLiteral("Remote"))
            .addCaption(QStringLiteral("SpeedButton1"), QStringLiteral("Nuova"), QStringLiteral("New"))
            .addCaption(QStringLiteral("CancelBtn"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

TFDlg_Config::TFDlg_Config(const QString& folder, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FDlg_Config"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages start without a parent; addTab below hands them over to the tab widget, which then
    // owns them.
    TabLocal = new QWidget;
    TabLocal->setObjectName(QStringLiteral("TabLocal"));
    TabRemote = new QWidget;
    TabRemote->setObjectName(QStringLiteral("TabRemote"));
    ListBox1 = new QListWidget(TabLocal);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(TabRemote);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    for (auto [page, list] : {std::pair{TabLocal, ListBox1}, std::pair{TabRemote, ListBox2}}) {
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(list);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // The capture "list = list" copies the pointer: before C++20 a lambda cannot capture a
        // structured binding by its name alone.
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list = list] { ListDblClick(list); });
    }
    PageControl1->addTab(TabLocal, QStringLiteral("Local"));
    PageControl1->addTab(TabRemote, QStringLiteral("Remote"));

    SpeedButton1 = new QPushButton(QStringLiteral("New"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(SpeedButton1, &QPushButton::clicked, this, &TFDlg_Config::SpeedButton1Click);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    resize(360, 320);

    m_texts = new platform::FormTranslation(this, texts());

    m_localFolder = withTrailingSlash(
        folder.isEmpty() ? GetUserDataPath(QStringLiteral("Varnok/Configurations")) : folder);
    fillList(ListBox1, m_localFolder);

    const QString remote = ReadSetupString(QStringLiteral("SETUP"), QStringLiteral("REMOTE_CFG_PATH"));
    if (!remote.isEmpty() && QFileInfo(remote).isDir()) {
        m_remoteFolder = withTrailingSlash(remote);
        fillList(ListBox2, m_remoteFolder);
        PageControl1->setTabVisible(PageControl1->indexOf(TabRemote), true);
        PageControl1->setCurrentWidget(TabRemote);
    } else {
        // The tab is hidden, not removed, so indexOf still finds it, here and in remoteTabShown.
        PageControl1->setTabVisible(PageControl1->indexOf(TabRemote), false);
        PageControl1->setCurrentWidget(TabLocal);
    }
}

bool TFDlg_Config::remoteTabShown() const {
    return PageControl1->isTabVisible(PageControl1->indexOf(TabRemote));
}

QString TFDlg_Config::selectedPath() const {
    // "New" asks for a new configuration whatever tab is current.
    if (m_new)
        return QString();
    const bool remote = PageControl1->currentWidget() == TabRemote;
    const QListWidget* list = remote ? ListBox2 : ListBox1;
    // The current item alone does not prove a choice: clearing the selection leaves the current
    // item in place, so isSelected() is asked as well.
    const QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected())
        return QString();
    return (remote ? m_remoteFolder : m_localFolder) + item->text();
}

void TFDlg_Config::SpeedButton1Click() {
    ListBox1->clearSelection();
    // Set before accept(), because the caller reads selectedPath as soon as the dialog has ended.
    // The flag is not reset, so one dialog object serves one run.
    m_new = true;
    accept();
}

void TFDlg_Config::ListDblClick(QListWidget* list) {
    // A Ctrl+click can deselect an entry, so a double-click may leave nothing selected; the dialog
    // then stays open.
    if (!list->selectedItems().isEmpty())
        accept();
}

bool SelectConfigurationFile(QString& path, const QString& folder, QWidget* parent) {
    TFDlg_Config dialog(folder, parent);
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return false;
    path = dialog.selectedPath();
    return true;
}
