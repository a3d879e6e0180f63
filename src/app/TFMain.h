#pragma once

// The program's main window: a multiple-document frame whose client area holds the document
// windows. Start-up creates it and captions it "Varnok Reader - v.<version>".
//
// Its only menu, File, loads test files and saved documents, runs and creates import filters, keeps
// the list of recent files, opens the setup dialog and the debug window, and closes the program.
// Every command is a named QAction (the ones this edition hides, too). Creating the window prepares
// the per-user folders under "Varnok" in the Documents folder and clears what an earlier run left
// behind: the temporary data bases of "Varnok/System" and the files and per-document sub-folders of
// "Varnok/Temp".
//
// The open-document request: a path and the timer TimerOpenDoc (1000 ms, single shot). The
// single-instance hand-over fills the path and arms the timer; so does the first activation of the
// window when the first command-line argument names an existing file (once only: later activations,
// after a dialog closes for instance, do not open it again). When the timer fires it switches itself
// off and emits openDocumentRequested, which opens the path as a document.
//
// Recent files: "lastfiles.dat" in "Varnok/System", one path a line, newest first, at most 10 entries;
// read at creation and written when the window closes.
//
// Document windows (TFDocument) live in the client area; the active one's menus stand in the menu
// bar after File. Closing asks each changed document once whether to close it without saving, then,
// while documents are open, "Do you want to terminate application?"; after Yes the documents close
// without asking again.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QTimer;
class TFDocument;
class TFWebUpdate_APP;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TFMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int OpenDocDelayMs = 1000;
    static constexpr int MaxRecentFiles = 10;

    explicit TFMain(QWidget* parent = nullptr);
    ~TFMain() override;

    // The form's texts, registered under "TFMain".
    static const platform::TranslationTable& texts();
    // "Varnok Reader - v.%s" filled with `version`.
    static QString captionFor(const QString& version);

    QMdiArea* mdiArea() const { return m_mdiArea; }
    platform::FormTranslation* translation() const { return siLang_FMain; }

    // Makes `path` the open-document request and (re)arms TimerOpenDoc.
    void RequestOpenDocument(const QString& path);
    QString openDocumentRequest() const { return m_openDocRequest; }

    // The command line the first activation looks at (the program path first); the process's own
    // arguments unless set.
    void setCommandLineArguments(const QStringList& arguments);

    // Brings the window to the front: restores it when minimised, raises and activates it. True
    // when it ends up as the active window. Changes no system-wide setting.
    bool ForceForegroundWindow();

    // Opens a saved document: its configuration and test files are written into a new sub-folder of
    // "Varnok/Temp" and a document window is opened on them. False (having written nothing) when the
    // file is not a document; a document that cannot be read raises (DocumentFileError,
    // platform::StreamReadError).
    bool OpenDocument(const QString& path);
    // Lets the user choose a configuration and opens the test files in one document window with it.
    void LoadTests(const QStringList& files);
    // Opens a document window on the test files and the configuration file (empty: one empty
    // section). Returns the window, or nullptr when it could not open them (it has closed itself).
    TFDocument* CreateDocumentWindow(const QStringList& files, const QString& configuration);
    // The open document windows, in the order of the client area.
    QList<TFDocument*> documentWindows() const;

    // Puts `path` at the head of the recent list unless the list holds it already (compared without
    // regard to case); the list keeps at most MaxRecentFiles entries.
    void AddRecentFile(const QString& path);
    const QStringList& recentFiles() const { return Last_file_open; }
    // "lastfiles.dat" in "Varnok/System".
    static QString RecentFilesPath();
    // Refreshes the "Last Files" sub-menu from the list (run whenever the File menu opens).
    void File1Click();

    // Appends one item to the Import sub-menu per filter file of "Varnok/Filters" whose caption (the
    // file name up to its first period) no item has yet.
    void BuildImportMenu();
    // The items the Import sub-menu holds for filter files, in menu order.
    QList<QAction*> importFilterActions() const;

    // "Setup"/"REMOTE_CFG_PATH", read when the window was created; the setup dialog changes it.
    QString RemoteConfigurationFolder() const { return m_remoteCfgPath; }
    void setRemoteConfigurationFolder(const QString& folder) { m_remoteCfgPath = folder; }
    // The automatic-update switch: "Setup"/"WEB_UPDATE" ("1"), read when the window was created.
    bool AutomaticUpdate() const { return m_webUpdate; }
    void setAutomaticUpdate(bool on) { m_webUpdate = on; }

    // Makes the update prompt (a window of its own) with webUpdaterFactory()'s updater and shows it,
    // without waiting, when a newer version is offered; otherwise it is freed at once. Returns the
    // prompt when shown.
    TFWebUpdate_APP* ShowUpdatePrompt();

    // The File menu and its items.
    QMenu* File1;
    QAction* Open1;                        // Load Test (hidden in this edition)
    QAction* Confrontaprove1;              // Compare Tests (hidden in this edition)
    QAction* CaricaDocumento1;             // Load Document
    QAction* Visualizzaprova1;             // Edit test (hidden in this edition)
    QMenu* Importa1;                       // import filters (hidden in this edition)
    QAction* Definiscifiltriimportazione1; // Create import filter
    QAction* Impostazioni1;                // Setup
    QMenu* MI_Proverecenti;                // Last Files
    QAction* Debug1;                       // the debug window (hidden)
    QAction* Exit1;

    QTimer* TimerOpenDoc;    // the open-document timer
    QTimer* Timer_WebUpdate; // the update-check timer, created disabled: it calls ShowUpdatePrompt

signals:
    // TimerOpenDoc fired: open `path` as a document.
    void openDocumentRequested(const QString& path);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void FormCreate();
    void FormActivate();
    void TimerOpenDocTimer();
    void OpenRequestedDocument(const QString& path);
    bool FormCloseQuery();
    void FormClose();
    void MergeDocumentMenus(QMdiSubWindow* window);
    void PlaceDocumentWindow(QMdiSubWindow* window) const;

    void Open1Click();
    void Confrontaprove1Click();
    void CaricaDocumento1Click();
    void Visualizzaprova1Click();
    void Definiscifiltriimportazione1Click();
    void RunImportFilter(QAction* item);
    void RecentFileClick(QAction* item);
    void Impostazioni1Click();
    void Debug1Click();
    void Timer_WebUpdateTimer();

    void LoadRecentFiles();
    void SaveRecentFiles() const;
    QString text(const char* id) const;

    QMdiArea* m_mdiArea;
    platform::FormTranslation* siLang_FMain;
    QAction* m_importSeparator;
    QList<QPointer<QAction>> m_mergedMenus;
    QString m_openDocRequest;
    QStringList m_arguments;
    bool m_argumentsSet = false;
    bool m_commandLineHandled = false;
    QStringList Last_file_open;
    QString m_remoteCfgPath;
    bool m_webUpdate = false;
};
