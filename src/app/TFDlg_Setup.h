#pragma once

// The setup dialog of the main window's Setup command: the interface language, the shared (remote)
// configuration folder and the automatic-update switch.
//
// RunSetupCommand does the whole command: it fills the dialog from the main window and the
// settings, runs it through platform::dialogProvider(), and on OK keeps the values in the main
// window, stores them in "VNKDATA.INI" ("Setup": WEB_UPDATE, REMOTE_CFG_PATH, Language) and makes
// the language active at once (the open windows follow it). A settings file that cannot be written
// is reported; the language then stays as it was.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFMain;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TFDlg_Setup : public QDialog {
    Q_OBJECT
public:
    explicit TFDlg_Setup(QWidget* parent = nullptr);

    static const platform::TranslationTable& texts();

    // The folder button: a folder chooser (run through the dialog provider; object name
    // "FolderDialog") that starts in the edit's folder when it exists, else in the program's folder;
    // on OK the edit takes the chosen folder.
    void SpeedButton1Click();

    QLabel* Label1;
    QComboBox* CB_Languages;
    QLabel* Label2;
    QLineEdit* ED_CFGRemotePath;
    QToolButton* SpeedButton1;
    QCheckBox* CheckBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    platform::FormTranslation* m_texts;
};

// The Setup command of `main`.
void RunSetupCommand(TFMain& main);
