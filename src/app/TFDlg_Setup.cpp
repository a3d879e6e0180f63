/*
 * Builds the settings form in code and carries its values both ways for the Setup command. The
 * constructor creates and names the controls, then hands the form to its translation object.
 * RunSetupCommand loads the controls from the main window and the stored language, and after OK
 * writes to the main window, then to the settings, then switches the language. That order matters,
 * because a failed settings write returns before the language step. Language numbers start at 1
 * and combo box rows at 0, so the code shifts by one in each direction.
 */
#include "app/TFDlg_Setup.h"

#include "app/InterfaceLanguage.h"
#include "app/TFMain.h"
#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

// The table is registered on the first call and the same one is returned afterwards. Its keys
// repeat the object names set in the constructor, so rename both together. OKBtn and SpeedButton1
// have no entry; their texts are fixed in the constructor.
const platform::TranslationTable& TFDlg_Setup::texts() {
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFDlg_Setup"))
            .addCaption(QStringLiteral("FDlg_Setup"), QStringLiteral("Impostazioni"), QStringLiteral("Setup"))
            .addCaption(QStringLiteral("Label1"), QStringLiteral("Lingua"), QStringLiteral("Language"))
            .addCaption(QStringLiteral("Label2"), QStringLiteral("Cartella configurazioni remota"),
                        QStringLiteral("Remote configuration folder"))
            .addCaption(QStringLiteral("CheckBox1"), QStringLiteral("Attiva aggiornamento automatico"),
                        QStringLiteral("Enable automatic update"))
            .addCaption(QStringLiteral("CancelBtn"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

TFDlg_Setup::TFDlg_Setup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FDlg_Setup"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CB_Languages = new QComboBox(this);
    CB_Languages->setObjectName(QStringLiteral("CB_Languages"));
    // The rows must stay in the order of the language numbers, as RunSetupCommand turns row 0 into
    // language 1 and row 1 into language 2.
    CB_Languages->addItems(platform::LanguageNames());
    Label1->setBuddy(CB_Languages);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ED_CFGRemotePath = new QLineEdit(this);
    ED_CFGRemotePath->setObjectName(QStringLiteral("ED_CFGRemotePath"));
    ED_CFGRemotePath->setMinimumWidth(300);
    Label2->setBuddy(ED_CFGRemotePath);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(CB_Languages, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(ED_CFGRemotePath, 1, 1);
    grid->addWidget(SpeedButton1, 1, 2);
    grid->addWidget(CheckBox1, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The layout holds the dialog at its preferred size, so the window follows when captions of
    // another language need more or less room.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFDlg_Setup::SpeedButton1Click);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Made last, when the controls exist and carry their object names.
    m_texts = new platform::FormTranslation(this, texts());
}

void TFDlg_Setup::SpeedButton1Click() {
    const QString current = ED_CFGRemotePath->text();
    // A folder that no longer exists, such as an unreachable share, is not used as the starting
    // point.
    const QString start =
        !current.isEmpty() && QFileInfo(current).isDir() ? current : QCoreApplication::applicationDirPath();
    QFileDialog chooser(this, QStringLiteral("Selct folder"), start);
    chooser.setObjectName(QStringLiteral("FolderDialog"));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    // Runs through the provider instead of calling exec() directly, so that the answer can be
    // supplied without a user. A cancel leaves the edit as it was.
    if (platform::dialogProvider().exec(&chooser) != QDialog::Accepted)
        return;
    const QStringList chosen = chooser.selectedFiles();
    // The result is checked again because the name may not be an existing folder; the edit then
    // keeps its old text.
    if (!chosen.isEmpty() && QFileInfo(chosen.first()).isDir())
        ED_CFGRemotePath->setText(chosen.first());
}

void RunSetupCommand(TFMain& main) {
    TFDlg_Setup dialog(&main);
    dialog.CheckBox1->setChecked(main.AutomaticUpdate());
    const int index = GetLanguage() - 1;
    // Language 2 selects row 1. A stored 0 gives -1, and a number beyond the list is also turned
    // into -1, which shows no selection instead of a wrong language.
    dialog.CB_Languages->setCurrentIndex(index >= 0 && index < dialog.CB_Languages->count() ? index : -1);
    dialog.ED_CFGRemotePath->setText(main.RemoteConfigurationFolder());
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return;

    // The main window takes the new values before they are stored, and the writes below read them
    // back from it. If a write fails, the window still keeps them for this session.
    main.setAutomaticUpdate(dialog.CheckBox1->isChecked());
    main.setRemoteConfigurationFolder(dialog.ED_CFGRemotePath->text());
    try {
        WriteSetupString(QStringLiteral("Setup"), QStringLiteral("WEB_UPDATE"),
                         main.AutomaticUpdate() ? QStringLiteral("1") : QStringLiteral("0"));
        WriteSetupString(QStringLiteral("Setup"), QStringLiteral("REMOTE_CFG_PATH"),
                         main.RemoteConfigurationFolder());
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
        // Leaving here skips SetLanguage as well, so neither the stored nor the active language
        // changes after an error.
        return;
    }
    // No selection stores 1, and the dispatcher gets the same language.
    const int language = std::max(1, dialog.CB_Languages->currentIndex() + 1);
    SetLanguage(language);
    ApplyInterfaceLanguage(language);
}
