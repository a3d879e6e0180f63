#pragma once

// The configuration chooser: before test files are shown the user picks the configuration (.CFG)
// that presents them, from the local configuration folder or from the shared remote folder named in
// the settings ("Setup"/"REMOTE_CFG_PATH").
//
//     QString cfg;
//     if (SelectConfigurationFile(cfg))      // no folder: "Varnok/Configurations"
//         openTests(files, cfg);             // cfg empty: a new, empty configuration
//
// The dialog runs through platform::dialogProvider(), so that tests can answer it.

#include <QDialog>
#include <QString>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QWidget;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TFDlg_Config : public QDialog {
    Q_OBJECT
public:
    // Fills the local list from `folder` (empty: "Varnok/Configurations") and, when the remote folder
    // of the settings exists, the remote list; the Remote tab is then shown and current, otherwise
    // hidden.
    explicit TFDlg_Config(const QString& folder = QString(), QWidget* parent = nullptr);

    // The form's texts, registered under "TFDlg_Config".
    static const platform::TranslationTable& texts();

    // The chosen configuration after the dialog was accepted: the full path of the entry selected
    // in the list of the current tab, or empty when that list has no selection or "New" was used.
    QString selectedPath() const;

    // The folders the two lists show (each ending with '/'); the remote one is empty when the
    // setting names no existing folder.
    QString localFolder() const { return m_localFolder; }
    QString remoteFolder() const { return m_remoteFolder; }
    bool remoteTabShown() const;

    QTabWidget* PageControl1;
    QWidget* TabLocal;
    QWidget* TabRemote;
    QListWidget* ListBox1;     // local configurations
    QListWidget* ListBox2;     // remote configurations
    QPushButton* SpeedButton1; // "New"
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void SpeedButton1Click();
    void ListDblClick(QListWidget* list);

    QString m_localFolder;
    QString m_remoteFolder;
    bool m_new = false;
    platform::FormTranslation* m_texts;
};

// Runs the chooser. True when the user confirmed: `path` then holds the full path of the chosen
// configuration, or the empty text for a new, empty configuration ("New", or nothing selected).
// False when cancelled; `path` is left unchanged.
bool SelectConfigurationFile(QString& path, const QString& folder = QString(), QWidget* parent = nullptr);
