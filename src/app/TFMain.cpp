/*
 * Runs the main window: the File menu, the document windows in the MDI area, import filters,
 * recent files, the start-up document and closing. Documents, loaded tests and import results all
 * end in CreateDocumentWindow, which starts, places and shows a TFDocument. Requests from the
 * command line pass through a timer and a signal before they are opened. Several commands run
 * through the shared hooks of mainWindowDialogs() and do nothing while their hook is empty.
 * Closing first asks every document, and only after all have agreed does it discard changes, close
 * them and save the recent list.
 */
#include "app/TFMain.h"
#include "platform/stream/DurableSave.h"

#include "app/InterfaceLanguage.h"
#include "app/MainWindowDialogs.h"
#include "app/SessionLog.h"
#include "app/TFDlg_Config.h"
#include "app/TFWebUpdate_APP.h"
#include "app/TWebUpdater.h"
#include "documents/FileUtils.h"
#include "documents/ProgramIcon.h"
#include "documents/TFDocument.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/UserData.h"
#include "documents/VnkDocumentFile.h"
#include "import/TFileImport.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/text/Cp1252.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/FileDialogFilter.h"
#include "platform/widgets/MessageSink.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <memory>

namespace {

// RecentFilesPath adds a file name directly to the result, so it depends on a folder path that
// ends with a slash. The argument is read as Latin-1.
QString userFolder(const char* relative) {
    return GetUserDataPath(QString::fromLatin1(relative));
}

// A menu caption that shows `text` literally ('&' marks no accelerator).
QString literalCaption(QString text) {
    // "Q&A" becomes "Q&&A", which Qt shows as "Q&A"; a single '&' would vanish and underline the
    // A.
    return text.replace(u'&', QStringLiteral("&&"));
}

// For comparing captions only: accelerator marks and doubled ampersands both disappear, so
// "I&mporta" and "Importa" are equal.
QString withoutAmpersands(QString text) {
    return text.remove(u'&');
}

void reportError(const std::exception& e) {
    platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
}

// Text of "lastfiles.dat": a byte-order mark selects the encoding; otherwise UTF-8 when valid, else
// Windows-1252.
QString decodeListFile(const QByteArray& bytes) {
    // Cp1252 is also the answer for bytes without a mark, so it is not trusted yet; UTF-8 is tried
    // first below.
    if (platform::detectTextEncoding(bytes) != platform::TextEncoding::Cp1252)
        return platform::decodeText(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // The decoder knows of errors only after the conversion above has run. A byte E9 followed by a
    // plain letter is invalid UTF-8, so such a list is read again as Windows-1252, where E9 is
    // "é".
    return utf8.hasError() ? platform::decodeText(bytes) : text;
}

// Removes the per-document sub-folders that OpenDocument makes in the Temp folder, with everything
// in them. Links are never followed; a link named like an earlier release's folder ("DOC_...") goes.
void DeleteDocumentFolders(const QString& tempFolder) {
    // The complete list is read before the loop, so deleting entries does not disturb it. Hidden
    // and system folders are asked for explicitly because QDir leaves them out otherwise.
    const QFileInfoList entries =
        QDir(tempFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : entries) {
        // This test must come first. A link to a folder is listed as a directory too, and
        // removeRecursively on it would delete the contents of the folder it points to.
        if (info.isSymLink()) {
            if (info.fileName().startsWith(QLatin1String("DOC_")))
                QFile::remove(info.absoluteFilePath());
        } else if (IsDocumentFolder(info)) {
            // Only folders that IsDocumentFolder recognises are deleted; other folders in Temp
            // stay.
            QDir(info.absoluteFilePath()).removeRecursively();
        }
    }
}

} // namespace

// One set of hooks for the whole process, made on first use. RunRegistrations fills it and the
// commands below read it, testing each hook before the call because it may be empty.
MainWindowDialogs& mainWindowDialogs() {
    static MainWindowDialogs dialogs;
    return dialogs;
}

// The IDS_ entries are fetched by text(), while the captions are keyed by the object names that
// createMenus gives. Both "%s" in IDS_0 must survive in each language, because the filter command
// replaces them with the file extension.
const platform::TranslationTable& TFMain::texts() {
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFMain"))
            .addText(QStringLiteral("IDS_0"), QStringLiteral("filtri importazione files (*%s)|*%s"),
                     QStringLiteral("Import filters files (*%s)|*%s"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("Filtro non valido!"),
                     QStringLiteral("Filter invalid!"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Filtro non trovato!"),
                     QStringLiteral("Filter not found!"))
            .addText(QStringLiteral("IDS_3"), QStringLiteral("Desideri terminare l'applicazione?"),
                     QStringLiteral("Do you want to terminate application?"))
            .addText(QStringLiteral("IDS_4"), QStringLiteral("Impossibile caricare il documento!"),
                     QStringLiteral("Errors on loading document!"))
            .addCaption(QStringLiteral("File1"), QStringLiteral("&File"), QStringLiteral("&File"))
            .addCaption(QStringLiteral("Open1"), QStringLiteral("&Carica Prova..."),
                        QStringLiteral("&Load Test..."))
            .addCaption(QStringLiteral("Confrontaprove1"), QStringLiteral("Confronta &Prove..."),
                        QStringLiteral("&Compare Tests..."))
            .addCaption(QStringLiteral("CaricaDocumento1"), QStringLiteral("Carica &Documento..."),
                        QStringLiteral("Load &Document..."))
            .addCaption(QStringLiteral("Visualizzaprova1"), QStringLiteral("&Visualizza prova..."),
                        QStringLiteral("&Edit test..."))
            .addCaption(QStringLiteral("Importa1"), QStringLiteral("I&mporta"), QStringLiteral("I&mport..."))
            .addCaption(QStringLiteral("Definiscifiltriimportazione1"),
                        QStringLiteral("Crea filtro impor&tazione..."),
                        QStringLiteral("Create impor&t filter..."))
            .addCaption(QStringLiteral("Impostazioni1"), QStringLiteral("&Impostazioni..."),
                        QStringLiteral("&Setup..."))
            .addCaption(QStringLiteral("MI_Proverecenti"), QStringLiteral("File &recenti"),
                        QStringLiteral("Last &Files"))
            .addCaption(QStringLiteral("Debug1"), QStringLiteral("Debug.."), QStringLiteral("Debug.."))
            .addCaption(QStringLiteral("Exit1"), QStringLiteral("E&sci"), QStringLiteral("E&xit")));
    return table;
}

QString TFMain::captionFor(const QString& version) {
    return QStringLiteral("Varnok Reader - v.%1").arg(version);
}

TFMain::TFMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FMain"));
    setWindowIcon(ProgramIcon());
    resize(1024, 720);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);

    TimerOpenDoc = new QTimer(this);
    TimerOpenDoc->setObjectName(QStringLiteral("TimerOpenDoc"));
    TimerOpenDoc->setInterval(OpenDocDelayMs);
    // Single-shot, so one request leads to one signal.
    TimerOpenDoc->setSingleShot(true);
    connect(TimerOpenDoc, &QTimer::timeout, this, &TFMain::TimerOpenDocTimer);
    connect(this, &TFMain::openDocumentRequested, this, &TFMain::OpenRequestedDocument);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TFMain::MergeDocumentMenus);

    Timer_WebUpdate = new QTimer(this);
    Timer_WebUpdate->setObjectName(QStringLiteral("Timer_WebUpdate"));
    connect(Timer_WebUpdate, &QTimer::timeout, this, &TFMain::Timer_WebUpdateTimer);

    // The menus must exist before FormCreate, which hides some of their actions, hands them to the
    // translation and adds the import filters.
    createMenus();
    FormCreate();
}

TFMain::~TFMain() {
    // The client area's sub-windows go while this window is half destroyed: no menu merging then.
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

void TFMain::createMenus() {
    // The internal name serves as a first caption and as the object name, which the translation
    // table uses as its key. A null handler leaves the action unconnected for the caller to wire
    // up.
    const auto action = [this](QMenu* menu, const char* name, void (TFMain::*handler)()) {
        QAction* a = menu->addAction(QString::fromLatin1(name));
        a->setObjectName(QString::fromLatin1(name));
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    const auto subMenu = [this](QMenu* menu, const char* name) {
        QMenu* sub = menu->addMenu(QString::fromLatin1(name));
        sub->setObjectName(QString::fromLatin1(name));
        // The submenu's action carries the name too, since the caption and the visibility belong
        // to that action.
        sub->menuAction()->setObjectName(QString::fromLatin1(name));
        return sub;
    };

    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    File1->menuAction()->setObjectName(QStringLiteral("File1"));
    // Refreshes the recent files each time the menu is about to open, so AddRecentFile need not
    // touch the menu.
    connect(File1, &QMenu::aboutToShow, this, &TFMain::File1Click);

    Open1 = action(File1, "Open1", &TFMain::Open1Click);
    Confrontaprove1 = action(File1, "Confrontaprove1", &TFMain::Confrontaprove1Click);
    CaricaDocumento1 = action(File1, "CaricaDocumento1", &TFMain::CaricaDocumento1Click);
    CaricaDocumento1->setShortcut(QKeySequence::Open);
    Visualizzaprova1 = action(File1, "Visualizzaprova1", &TFMain::Visualizzaprova1Click);
    Importa1 = subMenu(File1, "Importa1");
    Definiscifiltriimportazione1 =
        action(Importa1, "Definiscifiltriimportazione1", &TFMain::Definiscifiltriimportazione1Click);
    // Marks where the filter items begin: importFilterActions() returns what stands after it.
    // Fixed commands of this submenu must be added before this line.
    m_importSeparator = Importa1->addSeparator();
    Impostazioni1 = action(File1, "Impostazioni1", &TFMain::Impostazioni1Click);
    MI_Proverecenti = subMenu(File1, "MI_Proverecenti");
    // Stays hidden until File1Click finds at least one entry.
    MI_Proverecenti->menuAction()->setVisible(false);
    Debug1 = action(File1, "Debug1", &TFMain::Debug1Click);
    Debug1->setVisible(false); // by the form's setting
    File1->addSeparator();
    Exit1 = action(File1, "Exit1", nullptr);
    // Goes through close(), so leaving by the menu asks the same questions as closing the window.
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
}

// The order counts: the folders are made and emptied first, then the captions are set up, and only
// then are the filter menu and the recent list filled.
void TFMain::FormCreate() {
    // This edition hides these commands at every creation; their handlers stay complete.
    for (QAction* hidden : {Open1, Confrontaprove1, Importa1->menuAction(), Visualizzaprova1})
        hidden->setVisible(false);

    SwitchSessionLogOn();

    const QString system = userFolder("Varnok/System");
    const QString temp = userFolder("Varnok/Temp");
    QDir().mkpath(system);
    QDir().mkpath(temp);
    DeleteFilesByExt(system, QStringLiteral(".DB"));
    QDir().mkpath(userFolder("Varnok/Configurations"));
    QDir().mkpath(userFolder("Varnok/Templates"));
    // Temp must be emptied before any document is opened, because OpenDocument unpacks into it.
    // Files go first, then the folders left by documents.
    DeleteFilesByMask(temp, QStringLiteral("*.*"));
    DeleteDocumentFolders(temp);

    // The report engine's own texts (preview captions and the like) follow the active language.
    LoadReportEngineTexts(platform::ActiveLanguage());

    // text() dereferences this object, so no message text can be fetched before this line. It also
    // precedes BuildImportMenu, which compares filter names with the caption of the fixed command.
    siLang_FMain = new platform::FormTranslation(this, texts());

    BuildImportMenu();
    LoadRecentFiles();
    m_remoteCfgPath = ReadSetupString(QStringLiteral("Setup"), QStringLiteral("REMOTE_CFG_PATH"));
    // Only "1", with or without blanks around it, switches updates on; a missing entry, "0" or
    // "true" leaves them off.
    m_webUpdate = ReadSetupString(QStringLiteral("Setup"), QStringLiteral("WEB_UPDATE")).trimmed() ==
                  QLatin1String("1");
}

QString TFMain::text(const char* id) const {
    return siLang_FMain->GetTextOrDefault(QString::fromLatin1(id));
}

namespace {

// How long the main window waits for its first activation before it opens the command-line
// document without one.
constexpr int kActivationGraceMs = 2000;

} // namespace

// ---- open-document request ----------------------------------------------------------------------

void TFMain::RequestOpenDocument(const QString& path) {
    // There is one slot for a request. A second call within the delay replaces the path and
    // restarts the timer, so only the later document opens.
    m_openDocRequest = path;
    TimerOpenDoc->start();
}

void TFMain::setCommandLineArguments(const QStringList& arguments) {
    m_arguments = arguments;
    // The flag tells an empty list that was set on purpose from no list at all; only in the second
    // case does FormActivate read the process's own arguments. Call this before the first
    // activation, as the arguments are looked at once.
    m_argumentsSet = true;
}

void TFMain::TimerOpenDocTimer() {
    // Has an effect when the method is called directly during the countdown: the request is then
    // not sent a second time.
    TimerOpenDoc->stop();
    emit openDocumentRequested(m_openDocRequest);
}

// Runs from a timer signal, so standard exceptions are caught here and shown instead of passing
// into Qt's event loop. A plain false has no text of its own and gets IDS_4.
void TFMain::OpenRequestedDocument(const QString& path) {
    try {
        if (!OpenDocument(path))
            platform::showMessage(text("IDS_4"), platform::MessageKind::Warning);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

bool TFMain::ForceForegroundWindow() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // Reports the state right after the request. The desktop may activate the window a moment
    // later or refuse, so false is not a final answer.
    return isActiveWindow();
}

void TFMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The event comes for losing activation as well as for gaining it, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Some desktops never make a new window active (focus-stealing prevention, or no window
    // manager at all): the command-line document then opens once all the same, a little later.
    if (!m_commandLineHandled)
        QTimer::singleShot(kActivationGraceMs, this, [this] { FormActivate(); });
}

void TFMain::FormActivate() {
    // The command-line document opens once, on the first activation: later activations (after a
    // dialog closes, for instance) would open it again in another window.
    if (m_commandLineHandled)
        return;
    // Set before the checks below, so that a missing argument or file also counts as handled and
    // is not tried again.
    m_commandLineHandled = true;
    const QStringList arguments = m_argumentsSet ? m_arguments : QCoreApplication::arguments();
    // Entry 0 is the program itself. From {program, a.vnk, b.vnk} only a.vnk is opened.
    if (arguments.size() < 2)
        return;
    const QFileInfo file(arguments.at(1));
    if (!file.isFile())
        return;
    // A request still pending from a hand-over is not replaced.
    if (TimerOpenDoc->isActive() && m_openDocRequest != file.absoluteFilePath())
        return;
    RequestOpenDocument(file.absoluteFilePath());
}

// ---- documents and tests ------------------------------------------------------------------------

bool TFMain::OpenDocument(const QString& path) {
    // Each document is written into a sub-folder of its own in Temp, so that two documents holding
    // test files of the same name do not overwrite each other's files while both are open.
    QStringList files;
    QString configuration;
    // Fills both lists on success, and on false no window is made. The result of OpenDocument
    // speaks of loading only: it is true even when the new window closed itself during Init.
    if (!TFDocument::LoadDocument(path, files, configuration, userFolder("Varnok/Temp")))
        return false;
    CreateDocumentWindow(files, configuration);
    return true;
}

void TFMain::LoadTests(const QStringList& files) {
    QString configuration;
    // A cancel opens nothing. An empty configuration with a true result is a valid choice and is
    // passed on.
    if (!SelectConfigurationFile(configuration, QString(), this))
        return;
    CreateDocumentWindow(files, configuration);
}

TFDocument* TFMain::CreateDocumentWindow(const QStringList& files, const QString& configuration) {
    // Init can make the window close and free itself, which sets the QPointer to null; a raw
    // pointer would dangle. The pointer is therefore tested after Init even when that returned
    // true.
    QPointer<TFDocument> document = new TFDocument(m_mdiArea);
    if (!document->Init(files, configuration) || !document)
        return nullptr; // it has closed itself
    // Placed before it is shown, so it does not first appear elsewhere and then jump.
    PlaceDocumentWindow(document);
    document->show();
    return document;
}

void TFMain::PlaceDocumentWindow(QMdiSubWindow* window) const {
    // A new window takes most of the client area, so that its preview shows a page, and stands
    // wholly inside it: each one a title bar lower and to the right of the one before, back at the
    // corner when the next step would not fit.
    const QRect area = m_mdiArea->viewport()->rect();
    // At least 1, because the step is a divisor below.
    const int step = std::max(1, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    // At least 640 x 480 where the area leaves room for three steps besides.
    QSize size(std::max(std::min(640, area.width() - 3 * step), area.width() * 4 / 5),
               std::max(std::min(480, area.height() - 3 * step), area.height() * 4 / 5));
    // The area is applied last, so a minimum size larger than the area cannot push the window
    // outside it.
    size = size.expandedTo(window->minimumSize()).boundedTo(area.size());
    window->resize(size);
    // For 800 x 560 in 1000 x 700 and a step of 30 this is min(200 / 30, 140 / 30) = min(6, 4) =
    // 4, which gives five positions counting the corner.
    const int steps = std::max(
        0, std::min((area.width() - window->width()) / step, (area.height() - window->height()) / step));
    // The list is expected to hold the new window already, hence the minus 1. With four steps, the
    // first window gets 0, the fifth 4 and the sixth 5 % 5 = 0, the corner again.
    const int index = std::max(0, int(m_mdiArea->subWindowList().size()) - 1) % (steps + 1);
    window->move(area.topLeft() + QPoint(index * step, index * step));
}

QList<TFDocument*> TFMain::documentWindows() const {
    QList<TFDocument*> windows;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        // Other windows, such as the test editor, share the client area; the cast leaves them out,
        // so closing does not ask them here.
        if (auto* document = qobject_cast<TFDocument*>(sub))
            windows << document;
    }
    return windows;
}

// ---- commands -------------------------------------------------------------------------------------

void TFMain::Open1Click() {
    try {
        const QStringList files = platform::dialogProvider().openFileNames(
            this, QString(), ReadSetupString(QStringLiteral("PATH"), QStringLiteral("LASTPATH")),
            platform::qtFileDialogFilter(QStringLiteral("Test files (*.txt)|*.TXT")));
        if (files.isEmpty())
            return;
        // absolutePath() has no closing slash, so one is added: for /data/tests/a.txt the stored
        // folder is /data/tests/.
        WriteSetupString(QStringLiteral("PATH"), QStringLiteral("LASTPATH"),
                         QFileInfo(files.first()).absolutePath() + u'/');
        // Only the first of several files enters the recent list, and it stays there even if the
        // configuration chooser is then cancelled.
        AddRecentFile(files.first());
        LoadTests(files);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void TFMain::Confrontaprove1Click() {
    const auto& dialog = mainWindowDialogs().compareTests;
    if (!dialog)
        return;
    QStringList files;
    // The hook fills the list; a refused dialog and an empty selection both end without opening
    // anything.
    if (dialog(this, files) && !files.isEmpty())
        LoadTests(files);
}

void TFMain::CaricaDocumento1Click() {
    const QString file = platform::dialogProvider().openFileName(
        this, QString(), userFolder("Varnok/Documents"),
        platform::qtFileDialogFilter(QStringLiteral("Document files (*.VNK)|*.VNK")));
    if (file.isEmpty())
        return;
    // Added before the attempt to open, so a document that fails to load is listed too.
    AddRecentFile(file);
    try {
        if (!OpenDocument(file))
            platform::showMessage(text("IDS_4"), platform::MessageKind::Warning);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void TFMain::Visualizzaprova1Click() {
    const auto& editor = mainWindowDialogs().editTest;
    if (!editor)
        return;
    // Starts in the folder last used by Open1Click but does not store a new one.
    const QString file = platform::dialogProvider().openFileName(
        this, QString(), ReadSetupString(QStringLiteral("PATH"), QStringLiteral("LASTPATH")),
        platform::qtFileDialogFilter(QStringLiteral("Test files (*.txt)|*.TXT")));
    if (!file.isEmpty())
        editor(*this, file);
}

void TFMain::Definiscifiltriimportazione1Click() {
    const auto& chooseType = mainWindowDialogs().chooseFilterType;
    if (!chooseType)
        return;
    try {
        const int index = chooseType(this);
        // A negative index means that no type was chosen. The others are positions in the import
        // filter registry, which can still answer null below.
        if (index < 0)
            return;
        const TFileImportClass* filterClass = ImportFilterClassAt(index);
        if (!filterClass)
            return;
        const std::unique_ptr<TFileImport> filter = filterClass->Create();
        // The filter asks for its own settings; when that is refused, nothing is written.
        if (!filter->Configuration())
            return;
        const QString folder = userFolder("Varnok/Filters");
        QDir().mkpath(folder);
        // The English text becomes "Import filters files (*.CFI)|*.CFI". text() returns a string
        // by value, so the replacement does not alter the table.
        const QString filter0 =
            text("IDS_0").replace(QLatin1String("%s"), QLatin1String(".CFI")); // both placeholders
        const QString name = platform::dialogProvider().saveFileName(this, QString(), folder,
                                                                     platform::qtFileDialogFilter(filter0));
        if (name.isEmpty())
            return;
        // The extension is set whatever the user typed, because BuildImportMenu lists only .CFI
        // files.
        filter->SaveToFile(ChangeExtension(name, QStringLiteral(".CFI")));
        BuildImportMenu();
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// Adds what is missing and removes nothing, so it can be run again after each saved filter. An
// item whose file has since gone stays in the menu, and RunImportFilter reports it when clicked.
void TFMain::BuildImportMenu() {
    QStringList names;
    ListFilesByExt(userFolder("Varnok/Filters"), QStringLiteral(".CFI"), LF_NamesOnly, names);
    for (const QString& name : names) {
        const QString caption = FileNameNoExt(name);
        // The fixed command counts as well, so a filter bearing its caption gets no item. The
        // comparison heeds case but not ampersands.
        bool present = withoutAmpersands(Definiscifiltriimportazione1->text()) == withoutAmpersands(caption);
        for (const QAction* item : importFilterActions())
            present = present ||
                      withoutAmpersands(item->property("caption").toString()) == withoutAmpersands(caption);
        if (present)
            continue;
        // The item keeps the path of the file it was listed for: its caption alone would not find
        // "a.b.CFI" again, nor a name holding '&'.
        QAction* item = Importa1->addAction(literalCaption(caption));
        item->setObjectName(QStringLiteral("MI_Filter%1").arg(importFilterActions().size() + 1));
        // The unescaped name is kept beside the shown text, as the text may hold doubled
        // ampersands and may be changed by the desktop style.
        item->setProperty("caption", caption);
        item->setData(QDir(userFolder("Varnok/Filters")).filePath(name));
        connect(item, &QAction::triggered, this, [this, item] { RunImportFilter(item); });
    }
}

QList<QAction*> TFMain::importFilterActions() const {
    QList<QAction*> items;
    const QList<QAction*> all = Importa1->actions();
    // For the actions {command, separator, A, B} the separator is at 1, so the loop starts at 2
    // and returns A and B.
    for (qsizetype i = all.indexOf(m_importSeparator) + 1; i < all.size(); ++i)
        items << all.at(i);
    return items;
}

void TFMain::RunImportFilter(QAction* item) {
    const QString path = item->data().toString();
    // The file may have been moved or deleted since the menu was built.
    if (!QFileInfo(path).isFile()) {
        platform::showMessage(text("IDS_2"), platform::MessageKind::Warning);
        return;
    }
    try {
        // The file itself names its class. An object of that class is then made and reads its
        // settings from the same file.
        const TFileImportClass* filterClass = TFileImport::ReadClass(path);
        if (!filterClass) {
            platform::showMessage(text("IDS_1"), platform::MessageKind::Warning);
            return;
        }
        const std::unique_ptr<TFileImport> filter = filterClass->Create();
        filter->LoadFromFile(path);
        QStringList files;
        filter->Selection(files);
        QString configuration;
        // The configuration is asked for only when files were selected, and once for all of them.
        if (files.isEmpty() || !SelectConfigurationFile(configuration, QString(), this))
            return;
        // Each file gets a window of its own, so three files open three windows. LoadTests, by
        // contrast, puts all its files into one.
        for (const QString& file : files)
            CreateDocumentWindow({file}, configuration);
    } catch (const std::exception&) {
        platform::showMessage(text("IDS_1"), platform::MessageKind::Warning);
    }
}

void TFMain::Impostazioni1Click() {
    if (const auto& setup = mainWindowDialogs().setup)
        setup(*this);
}

void TFMain::Debug1Click() {
    if (const auto& debug = mainWindowDialogs().debugWindow)
        debug(*this);
}

void TFMain::Timer_WebUpdateTimer() {
    // The timer is not set to single-shot, so without this it would prompt again and again.
    Timer_WebUpdate->stop();
    ShowUpdatePrompt();
}

// Returns null when there is no factory, no updater or no newer version. Otherwise the prompt owns
// the updater and frees itself on closing, so the caller must not delete it or use the pointer
// after that.
TFWebUpdate_APP* TFMain::ShowUpdatePrompt() {
    const TWebUpdaterFactory& factory = webUpdaterFactory();
    std::unique_ptr<TWebUpdater> updater = factory ? factory() : nullptr;
    if (!updater)
        return nullptr;
    auto* prompt = new TFWebUpdate_APP(std::move(updater));
    if (prompt->NewVersionAvailable()) {
        prompt->show();
        return prompt;
    }
    prompt->close(); // it frees itself
    return nullptr;
}

// ---- recent files -----------------------------------------------------------------------------------

QString TFMain::RecentFilesPath() {
    return userFolder("Varnok/System") + QStringLiteral("lastfiles.dat");
}

void TFMain::AddRecentFile(const QString& path) {
    for (const QString& entry : Last_file_open) {
        // A path already listed keeps its place and is not moved to the top. Paths that differ
        // only in case count as the same.
        if (entry.compare(path, Qt::CaseInsensitive) == 0)
            return;
    }
    // A loop, because LoadRecentFiles sets no limit: a list read with two entries too many is cut
    // down here until one place is free for the new path, which goes to the front.
    while (Last_file_open.size() >= MaxRecentFiles)
        Last_file_open.removeLast();
    Last_file_open.prepend(path);
}

void TFMain::File1Click() {
    QList<QAction*> items = MI_Proverecenti->actions();
    for (qsizetype i = 0; i < Last_file_open.size(); ++i) {
        // Items are made only when the list outgrows them and are otherwise reused, so each is
        // connected exactly once.
        if (items.size() < i + 1) {
            QAction* item = MI_Proverecenti->addAction(QString());
            item->setObjectName(QStringLiteral("MI_Recent%1").arg(i + 1));
            connect(item, &QAction::triggered, this, [this, item] { RecentFileClick(item); });
            items << item;
        }
        // The number is filled in before the path is appended, so a "%1" within a path is left
        // alone. The first entry starts with "1>" and has 1 as its accelerator.
        items.at(i)->setText(QStringLiteral("&%1>").arg(i + 1) +
                             literalCaption(ShortenPath(Last_file_open.at(i))));
        // The shown path is shortened and cannot be opened, so the item carries the position in
        // Last_file_open instead.
        items.at(i)->setData(int(i));
    }
    MI_Proverecenti->menuAction()->setVisible(!MI_Proverecenti->actions().isEmpty());
}

void TFMain::RecentFileClick(QAction* item) {
    const int i = item->data().toInt();
    // Guards against a position that the list no longer has.
    if (i < 0 || i >= Last_file_open.size())
        return;
    const QString entry = Last_file_open.at(i);
    // Upper-casing lets ".vnk" and ".VNK" both pass.
    if (QFileInfo(entry).suffix().toUpper() != QLatin1String("VNK"))
        return; // a test file added by Load Test
    try {
        if (!OpenDocument(entry))
            platform::showMessage(text("IDS_4"), platform::MessageKind::Warning);
    } catch (const std::exception& e) {
        // Reported: a failed open must not look as if nothing happened.
        platform::showMessage(text("IDS_4") + u'\n' + QString::fromUtf8(e.what()),
                              platform::MessageKind::Warning);
    }
}

void TFMain::LoadRecentFiles() {
    Last_file_open.clear();
    QFile file(RecentFilesPath());
    // No file, as on a first start, simply leaves the list empty.
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (QString line : decodeListFile(file.readAll()).split(u'\n')) {
        // Splitting at the line feed leaves the carriage return behind, so files with either kind
        // of line end are read. The empty piece after the last line end is dropped below.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            Last_file_open << line;
    }
}

void TFMain::SaveRecentFiles() const {
    // Written as UTF-8 with a byte-order mark, so that every path survives; a failure is ignored.
    QString text;
    for (const QString& entry : Last_file_open)
        text += entry + QStringLiteral("\r\n");
    // QSaveFile writes beside the old list and replaces it only on commit, so a failed write
    // leaves the previous list in place.
    QSaveFile file(RecentFilesPath());
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(platform::encodeText(text, platform::TextEncoding::Utf8Bom));
    platform::commitDurably(file);
}

// ---- closing ------------------------------------------------------------------------------------------

void TFMain::closeEvent(QCloseEvent* event) {
    // All questions are asked before anything is closed, so a single refusal leaves every document
    // open and unchanged.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TFMain::FormCloseQuery() {
    const QList<TFDocument*> documents = documentWindows();
    // Each document answers once, as its own close would: it refuses while its report is being
    // prepared, and a changed document asks whether to close without saving.
    for (TFDocument* document : documents) {
        TF_VnkDocPanel* panel = document->VnkDoc();
        // Refuses at once and without a question, even if later documents would have agreed.
        if (panel->isPreparing())
            return false;
        if (panel->ischanged() &&
            platform::dialogProvider().question(document, document->Text(QStringLiteral("IDS_5")),
                                                platform::DialogProvider::YesNo) !=
                platform::DialogProvider::Answer::Yes)
            return false;
    }
    // With no document open the program ends unasked. With two open and one of them changed there
    // are two questions: one for the changed document and the final IDS_3.
    if (documents.isEmpty())
        return true;
    return platform::dialogProvider().question(this, text("IDS_3"), platform::DialogProvider::YesNo) ==
           platform::DialogProvider::Answer::Yes;
}

void TFMain::FormClose() {
    // The documents have answered already: their changes are given up and they close without
    // asking again.
    for (TFDocument* document : documentWindows()) {
        // Must come before close(), which would otherwise ask about the changes a second time.
        document->VnkDoc()->setischanged(false);
        document->close();
    }
    SaveRecentFiles();
}

// Called whenever the active child window changes. With null, when no child is active, it only
// takes the old menus away.
void TFMain::MergeDocumentMenus(QMdiSubWindow* window) {
    // The active document's menus stand in the menu bar after File, in the order of their groups.
    for (const QPointer<QAction>& merged : std::as_const(m_mergedMenus)) {
        // The actions belong to their child windows and may have been deleted with them; the
        // QPointer is then null and there is nothing to remove.
        if (merged)
            menuBar()->removeAction(merged);
    }
    m_mergedMenus.clear();
    // A document gives its menus; another child window (the test editor) offers the menus it owns
    // directly that carry a merge group.
    QList<QMenu*> menus;
    if (auto* document = qobject_cast<TFDocument*>(window)) {
        menus = document->Menus();
    } else if (window) {
        for (QMenu* menu : window->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            if (menu->property("group").isValid())
                menus << menu;
    }
    if (menus.isEmpty())
        return;
    // Stable, so menus of equal group keep their order: groups 2, 1, 2 become 1, first 2, second
    // 2. A document menu without the property counts as 0 and comes first.
    std::stable_sort(menus.begin(), menus.end(), [](const QMenu* a, const QMenu* b) {
        return a->property("group").toInt() < b->property("group").toInt();
    });
    for (QMenu* menu : menus) {
        // The bar only shows the action; the menu still belongs to its window. Each one is noted
        // so that the next activation can take it out again.
        menuBar()->addAction(menu->menuAction());
        m_mergedMenus << menu->menuAction();
    }
}
