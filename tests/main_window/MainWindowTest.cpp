/*
 * Drives the main window through its menu actions, command line and closing, and checks the
 * windows, messages and files that result. The fixture starts a test with an emptied Varnok folder
 * and English texts, and afterwards restores the dialog openers and Italian, because these are
 * shared by the whole process. Answers are queued first (file names, replies to questions,
 * handlers for dialogs), then the action is triggered, and the recording sink shows what was
 * reported. TFakeImport takes the place of a real import filter and is steered through static
 * fields. A restart is played by destroying the window and creating another on the same folders.
 */
#include "MainWindowTestSupport.h"
#include "app/MainWindowDialogs.h"
#include "app/TFDlg_Config.h"
#include "app/TFMain.h"
#include "documents/TFDocument.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/TVnkConfiguration.h"
#include "documents/UserData.h"
#include "import/TFileImport.h"
#include "platform/i18n/Translation.h"
#include "platform/report/view/PreviewTexts.h"
#include "platform/stream/LittleEndian.h"
#include "reports/DataWindows.h"
#include "reports/TFTestEditor.h"
#include "support/TestUi.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Answer = platform::DialogProvider::Answer;

// An import filter whose selection writes the test files it was told to, into a folder of its own.
class TFakeImport : public TFileImport {
public:
    // The local static gives one class object for the whole run, so its address identifies the
    // filter type; the tests look it up and compare it by pointer.
    static const TFileImportClass& Class() {
        static const TFileImportClass cls(QStringLiteral("TFakeImport"),
                                          [] { return std::make_unique<TFakeImport>(); });
        return cls;
    }
    const TFileImportClass& ClassType() const override { return Class(); }
    // Sets the title even when the answer is false, so a refusal differs from a confirmation by
    // the returned value alone.
    bool Configuration() override {
        FFilterTitle = QStringLiteral("configured");
        return configurationAnswer;
    }
    // Appends the paths in the order of their numbers, so with produced = 2 the list gains
    // TempFile0.TXT and TempFile1.TXT. The exception is thrown before anything is written, and the
    // main window is expected to turn it into a message.
    void Selection(QStringList& Filelist) override {
        if (failSelection)
            throw std::runtime_error("the data base cannot be opened");
        for (int i = 0; i < produced; ++i) {
            const QString path = QDir(outputFolder).filePath(QStringLiteral("TempFile%1.TXT").arg(i));
            mwtest::writeFile(path, mwtest::testFileBytes(QStringLiteral("import %1").arg(i)));
            Filelist << path;
        }
    }
    void SaveToFile(const QString& afile) override { SaveToFileWithStream(afile); }
    void LoadFromFile(const QString& afile) override { LoadFromFileWithStream(afile); }
    QString FilterName() const override { return QStringLiteral("Fake filter"); }

    // Static because the filter that runs is made by the factory in Class(), out of the reach of
    // the test. The values outlive a test, so SetUp must put them back.
    static inline bool configurationAnswer = true;
    static inline bool failSelection = false;
    static inline int produced = 2;
    static inline QString outputFolder;
};

// The base of the tests below: it owns the scratch folder, the scripted answers and the window,
// and builds the files the tests open.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testapp::ensureApplication();
        // Must come before a window is created, since creation reads and cleans these folders.
        mwtest::wipeVarnokFolder();
        platform::SetActiveLanguage(platform::LanguageEnglish);
        // The list of filter classes lasts as long as the process while the fixture is made anew
        // for each test, so a static flag keeps the class from being registered twice.
        static bool registered = false;
        if (!registered) {
            RegisterImportFilter(TFakeImport::Class());
            registered = true;
        }
        TFakeImport::configurationAnswer = true;
        TFakeImport::failSelection = false;
        TFakeImport::produced = 2;
        // The scratch folder is a new one for each test, so the path has to be set again here.
        TFakeImport::outputFolder = scratch.path();
    }
    void TearDown() override {
        // Destroyed before the openers and the language change, so the window never runs with the
        // restored settings.
        main.reset();
        mainWindowDialogs() = MainWindowDialogs();
        platform::SetActiveLanguage(platform::LanguageItalian);
    }

    // The new window is complete before the assignment destroys the old one, so for a moment both
    // exist. A test that plays a real restart calls main.reset() first.
    TFMain& makeMain() {
        main = std::make_unique<TFMain>();
        return *main;
    }

    // A document in the scratch folder with one section and the given stored test files.
    QString makeDocument(const QString& name, const QStringList& tests, bool compressed = true) {
        // The bytes of a stored test are derived from its name, so a later comparison can tell
        // which entry an extracted file came from.
        std::vector<std::pair<QString, QByteArray>> files;
        for (const QString& t : tests)
            files.emplace_back(t, mwtest::testFileBytes(t));
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(
            mwtest::writeFile(path, mwtest::documentBytes({QStringLiteral("Main")}, files, compressed)));
        return path;
    }

    QString makeTestFile(const QString& name) {
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(mwtest::writeFile(path, mwtest::testFileBytes(name)));
        return path;
    }

    // Answers the next configuration chooser with the entry `name` of the local list ("" for New).
    void chooseConfiguration(const QString& name = QString()) {
        // The name is captured by value, because the handler runs long after this method has
        // returned.
        dialogs.handlers.push_back([name](QDialog* d) {
            auto* chooser = qobject_cast<TFDlg_Config*>(d);
            EXPECT_NE(chooser, nullptr);
            if (!chooser)
                return int(QDialog::Rejected);
            // The button path lets the dialog close itself and passes on its own result; the list
            // path below only sets the current item and returns Accepted directly.
            if (name.isEmpty()) {
                chooser->SpeedButton1->click();
                return chooser->result();
            }
            const auto items = chooser->ListBox1->findItems(name, Qt::MatchExactly);
            EXPECT_EQ(items.size(), 1);
            if (!items.isEmpty())
                chooser->ListBox1->setCurrentItem(items.first());
            return int(QDialog::Accepted);
        });
    }

    // Gives the raw texts, with the & of the shortcut still in them, so comparisons must write
    // "&Editor".
    QStringList menuTitles() const {
        QStringList out;
        for (QAction* a : main->menuBar()->actions())
            out << a->text();
        return out;
    }

    // Searches by object name through all levels of children and gives nullptr when nothing
    // matches, so entries of submenus are found too.
    QAction* action(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }

    // Titles are trimmed because the window may pad them with blanks; what remains is the paths of
    // the tests, separated by a blank.
    static QStringList titles(const QList<TFDocument*>& windows) {
        QStringList out;
        for (TFDocument* w : windows)
            out << w->windowTitle().trimmed();
        return out;
    }

    // Members are destroyed in reverse order, so the window, declared last, goes before the
    // dialogs, the sink and the folder it works with.
    QTemporaryDir scratch;
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    std::unique_ptr<TFMain> main;
};

// ---- creation --------------------------------------------------------------------------------------

TEST_F(MainWindowTest, CreationMakesTheFoldersAndClearsWhatTheLastRunLeft) {
    const QString system = mwtest::varnokFolder(QStringLiteral("System"));
    const QString temp = mwtest::varnokFolder(QStringLiteral("Temp"));
    // The extension appears in both cases on purpose: AXYZ.DB and old.db must both go, while
    // VNKDATA.INI beside them stays.
    ASSERT_TRUE(mwtest::writeFile(system + QStringLiteral("AXYZ.DB"), "db"));
    ASSERT_TRUE(mwtest::writeFile(system + QStringLiteral("old.db"), "db"));
    ASSERT_TRUE(mwtest::writeFile(system + QStringLiteral("VNKDATA.INI"), "[Setup]\r\nLanguage=2\r\n"));
    ASSERT_TRUE(mwtest::writeFile(temp + QStringLiteral("x.CFG"), "cfg"));
    ASSERT_TRUE(mwtest::writeFile(temp + QStringLiteral("no extension"), "t"));
    // Document folders are known by the prefix DOC_ or by the marker file .varnok-document, as in
    // Demo, and go with all they contain. The folder "mine" has neither and must survive; loose
    // files go with or without an extension.
    ASSERT_TRUE(mwtest::writeFile(temp + QStringLiteral("DOC_1234/test.txt"), "t"));
    ASSERT_TRUE(mwtest::writeFile(temp + QStringLiteral("DOC_1234/deeper/a.txt"), "t"));
    ASSERT_TRUE(mwtest::writeFile(temp + QStringLiteral("mine/keep.txt"), "t"));
    ASSERT_TRUE(mwtest::writeFile(temp + QStringLiteral("Demo/.varnok-document"), ""));
    ASSERT_TRUE(mwtest::writeFile(temp + QStringLiteral("Demo/Trazione.TXT"), "t"));
    // A link named like a document folder goes, what it points to stays.
    QTemporaryDir outside;
    ASSERT_TRUE(mwtest::writeFile(outside.filePath(QStringLiteral("precious.txt")), "p"));
    ASSERT_TRUE(QFile::link(outside.path(), temp + QStringLiteral("DOC_link")));
    // A "Configurations" folder directly in Documents does not count.
    QDir().mkpath(GetUserDataPath(QStringLiteral("Configurations")));

    makeMain();
    for (const char* sub : {"System", "Temp", "Configurations", "Templates"})
        EXPECT_TRUE(QFileInfo(mwtest::varnokFolder(QString::fromLatin1(sub))).isDir()) << sub;
    EXPECT_EQ(QDir(system).entryList(QDir::Files), QStringList{"VNKDATA.INI"});
    // QDir::System makes the listing include links whose target is missing, so a leftover link
    // could not hide from this check.
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{"mine"});
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("precious.txt"))));
}

TEST_F(MainWindowTest, MenusCarryTheirNamesAndTextsAndTheEditionHidesFourCommands) {
    // Pairs the object name of each command with its text in both languages and its visibility;
    // the loop below runs through the table once per language.
    const struct {
        const char* name;
        const char* english;
        const char* italian;
        bool visible;
    } items[] = {
        {"Open1", "&Load Test...", "&Carica Prova...", false},
        {"Confrontaprove1", "&Compare Tests...", "Confronta &Prove...", false},
        {"CaricaDocumento1", "Load &Document...", "Carica &Documento...", true},
        {"Visualizzaprova1", "&Edit test...", "&Visualizza prova...", false},
        {"Importa1", "I&mport...", "I&mporta", false},
        {"Definiscifiltriimportazione1", "Create impor&t filter...", "Crea filtro impor&tazione...", true},
        {"Impostazioni1", "&Setup...", "&Impostazioni...", true},
        {"MI_Proverecenti", "Last &Files", "File &recenti", false}, // no recent files yet
        {"Debug1", "Debug..", "Debug..", false},
        {"Exit1", "E&xit", "E&sci", true},
    };
    makeMain();
    // Separators have no place in the expected order and are skipped. Definiscifiltriimportazione1
    // is not in the list because it is no direct entry of File1, though action() still finds it
    // further down.
    QStringList order;
    for (QAction* a : main->File1->actions())
        if (!a->isSeparator())
            order << a->objectName();
    EXPECT_EQ(order, (QStringList{"Open1", "Confrontaprove1", "CaricaDocumento1", "Visualizzaprova1",
                                  "Importa1", "Impostazioni1", "MI_Proverecenti", "Debug1", "Exit1"}));
    // The language changes while the window exists, so the texts must follow without a new window,
    // and the visibility must not change with them.
    for (int language : {platform::LanguageEnglish, platform::LanguageItalian}) {
        platform::SetActiveLanguage(language);
        for (const auto& item : items) {
            QAction* a = action(item.name);
            ASSERT_NE(a, nullptr) << item.name;
            EXPECT_EQ(a->text(),
                      QString::fromUtf8(language == platform::LanguageEnglish ? item.english : item.italian))
                << item.name;
            EXPECT_EQ(a->isVisible(), item.visible) << item.name;
        }
    }
    EXPECT_EQ(main->objectName(), QStringLiteral("FMain"));
    // Creating the window must not start this timer.
    EXPECT_FALSE(main->Timer_WebUpdate->isActive());
    EXPECT_TRUE(QFileInfo(testapp::homeFolder() + QStringLiteral("/Documents")).isDir());
}

TEST_F(MainWindowTest, ReportEngineTextsFollowTheActiveLanguage) {
    using platform::PreviewTexts;
    // The language is set before creation, since these checks concern what a new window hands to
    // the preview. The second window replaces the first and must overwrite its setting.
    platform::SetActiveLanguage(platform::LanguageItalian);
    makeMain();
    EXPECT_EQ(PreviewTexts::language(), PreviewTexts::Language::Italian);
    platform::SetActiveLanguage(platform::LanguageEnglish);
    makeMain();
    EXPECT_EQ(PreviewTexts::language(), PreviewTexts::Language::English);
}

// ---- import menu -------------------------------------------------------------------------------------

TEST_F(MainWindowTest, ImportMenuListsFilterFilesByCaptionAndOpensTheListedFile) {
    const QString filters = mwtest::varnokFolder(QStringLiteral("Filters"));
    TFakeImport saved;
    QDir().mkpath(filters);
    // The caption is the file name up to its first dot, so a.b.CFI and a.c.CFI both become "a",
    // and the entry opens the first of them.
    saved.SaveToFile(filters + QStringLiteral("a.b.CFI"));
    saved.SaveToFile(filters + QStringLiteral("a.c.CFI")); // same caption: one item
    // The menu text doubles the &, giving "R&&D tests", because a single one would be shown as a
    // shortcut underline. Opening the entry must still find the file with one &.
    saved.SaveToFile(filters + QStringLiteral("R&D tests.CFI"));
    // This file and gone.CFI hold no valid filter and are listed all the same, so building the
    // menu goes by names and leaves errors to the moment an entry is chosen.
    ASSERT_TRUE(mwtest::writeFile(filters + QStringLiteral("broken.CFI"), "not a filter"));
    ASSERT_TRUE(mwtest::writeFile(filters + QStringLiteral("gone.CFI"), "x"));
    ASSERT_TRUE(mwtest::writeFile(filters + QStringLiteral("ignored.txt"), "x"));
    QDir().mkpath(mwtest::varnokFolder(QStringLiteral("Configurations")));
    {
        TVnkConfiguration standard;
        standard.addSection(QStringLiteral("Standard"));
        standard.SaveCFG(mwtest::varnokFolder(QStringLiteral("Configurations")) + QStringLiteral("Std.CFG"));
    }

    makeMain();
    QStringList captions;
    for (QAction* a : main->importFilterActions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"a", "broken", "gone", "R&&D tests"}));
    main->BuildImportMenu(); // again: nothing new
    ASSERT_EQ(main->importFilterActions().size(), 4);
    // These pointers are used until the end of the test, so running a filter must not replace the
    // entries of the menu.
    QAction* a = main->importFilterActions().at(0);
    QAction* broken = main->importFilterActions().at(1);
    QAction* gone = main->importFilterActions().at(2);
    QAction* ampersand = main->importFilterActions().at(3);

    // "a" is a.b.CFI: found, read, run; each produced file gets its own window with the chosen configuration.
    chooseConfiguration(QStringLiteral("Std.CFG"));
    a->trigger();
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
    EXPECT_EQ(titles(main->documentWindows()),
              (QStringList{scratch.filePath(QStringLiteral("TempFile0.TXT")),
                           scratch.filePath(QStringLiteral("TempFile1.TXT"))}));
    // A name holding '&' opens too.
    chooseConfiguration();
    // Two more files are produced, which takes the count from two windows to four.
    ampersand->trigger();
    EXPECT_EQ(main->documentWindows().size(), 4);

    // Failures: an unreadable filter, a filter that fails, a deleted file.
    broken->trigger();
    // The filter file is valid, but its selection now throws; the exception must end in the same
    // message as an unreadable file and open no window.
    TFakeImport::failSelection = true;
    a->trigger();
    // Removed after the menu was built, so the entry is still there and the file has to be looked
    // for again when it is triggered.
    QFile::remove(filters + QStringLiteral("gone.CFI"));
    gone->trigger();
    EXPECT_EQ(sink.messages, (QStringList{"Filter invalid!", "Filter invalid!", "Filter not found!"}));
    EXPECT_EQ(main->documentWindows().size(), 4);

    // Nothing produced, or the chooser cancelled: no window.
    TFakeImport::failSelection = false;
    // With no files there is nothing to configure, so the chooser must not even open.
    TFakeImport::produced = 0;
    a->trigger();
    TFakeImport::produced = 1;
    a->trigger(); // no chooser answer queued: cancelled
    EXPECT_EQ(main->documentWindows().size(), 4);
    // Three choosers in all: two answered runs and the cancelled one. The failed runs and the
    // empty one never got that far.
    EXPECT_EQ(dialogs.dialogs.size(), 3);
}

TEST_F(MainWindowTest, CreateImportFilterSavesAFilterFileAndRebuildsTheMenu) {
    makeMain();
    // The type dialog answers with a position in the list of registered classes, so the position
    // of the fake is looked up rather than assumed.
    const int fakePosition = ImportFilterClasses().IndexOf(&TFakeImport::Class());
    ASSERT_GE(fakePosition, 0);
    mainWindowDialogs().chooseFilterType = [&](QWidget*) { return fakePosition; };
    // The extension typed by the user is replaced, not kept: Tensile.flt is saved as Tensile.CFI.
    dialogs.fileNames.push_back(mwtest::varnokFolder(QStringLiteral("Filters")) +
                                QStringLiteral("Tensile.flt"));
    main->Definiscifiltriimportazione1->trigger();
    const QString saved = mwtest::varnokFolder(QStringLiteral("Filters")) + QStringLiteral("Tensile.CFI");
    ASSERT_TRUE(QFileInfo::exists(saved));
    // The file names its class, and reading it back must give the very object that was registered.
    EXPECT_EQ(TFileImport::ReadClass(saved), &TFakeImport::Class());
    ASSERT_EQ(main->importFilterActions().size(), 1);
    EXPECT_EQ(main->importFilterActions().at(0)->text(), QStringLiteral("Tensile"));

    // A filter whose definition is not confirmed, or a cancelled type dialog, saves nothing.
    TFakeImport::configurationAnswer = false;
    // A name is queued although none should be needed; if the unconfirmed filter were saved after
    // all, Other.CFI would exist and the check below would fail.
    dialogs.fileNames.push_back(mwtest::varnokFolder(QStringLiteral("Filters")) + QStringLiteral("Other"));
    main->Definiscifiltriimportazione1->trigger();
    // A position of -1 stands for a cancelled type dialog.
    mainWindowDialogs().chooseFilterType = [](QWidget*) { return -1; };
    main->Definiscifiltriimportazione1->trigger();
    EXPECT_FALSE(
        QFileInfo::exists(mwtest::varnokFolder(QStringLiteral("Filters")) + QStringLiteral("Other.CFI")));
    EXPECT_EQ(main->importFilterActions().size(), 1);
    EXPECT_TRUE(sink.messages.isEmpty());
}

// ---- documents ---------------------------------------------------------------------------------------

TEST_F(MainWindowTest, LoadDocumentOpensItFromItsOwnTempFolderAndRemembersIt) {
    makeMain();
    // The stored name climbs two folders up; only its last part, t1.txt, may be used when the file
    // is written out. The two documents also cover both spellings of the extension and both the
    // compressed and the plain form.
    const QString doc = makeDocument(QStringLiteral("Report.vnk"),
                                     {QStringLiteral("..\\..\\t1.txt"), QStringLiteral("t2.txt")});
    const QString old = makeDocument(QStringLiteral("Old.VNK"), {QStringLiteral("t1.txt")}, false);

    // Each load takes one name from the queue, so the first trigger opens Report.vnk and the
    // second Old.VNK.
    dialogs.fileNames = {doc, old};
    main->CaricaDocumento1->trigger();
    main->CaricaDocumento1->trigger();
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
    // The file opened last stands first.
    EXPECT_EQ(main->recentFiles(), (QStringList{old, doc}));

    const QList<TFDocument*> windows = main->documentWindows();
    ASSERT_EQ(windows.size(), 2);
    // Both documents hold a t1.txt: each has a folder of its own under Temp.
    const QStringList first = windows.at(0)->windowTitle().split(u' ', Qt::SkipEmptyParts);
    // Splitting at blanks works here because neither the folders nor the test names contain one.
    // Two parts mean two tests in the window, one part a single test.
    const QStringList second = windows.at(1)->windowTitle().split(u' ', Qt::SkipEmptyParts);
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(second.size(), 1);
    const QString folder = QFileInfo(first.at(0)).absolutePath();
    EXPECT_NE(folder, QFileInfo(second.at(0)).absolutePath());
    // The folder must lie directly in Temp and, as checked next, carry the document's name without
    // its extension.
    EXPECT_EQ(QFileInfo(folder).dir().absolutePath() + u'/', mwtest::varnokFolder(QStringLiteral("Temp")));
    EXPECT_EQ(QFileInfo(folder).fileName(), QStringLiteral("Report"));
    EXPECT_EQ(QFileInfo(second.at(0)).dir().dirName(), QStringLiteral("Old"));
    EXPECT_EQ(QFileInfo(first.at(0)).fileName(), QStringLiteral("t1.txt"));
    // The content was built from the full stored name, so equal bytes prove that this file came
    // from the entry with the climbing path.
    EXPECT_EQ(mwtest::readFile(first.at(0)), mwtest::testFileBytes(QStringLiteral("..\\..\\t1.txt")));
    // The configuration is written beside them as a configuration file.
    TVnkConfiguration cfg;
    cfg.LoadCFG(folder + QStringLiteral("/Report.CFG"));
    EXPECT_EQ(cfg.Sections(), QStringList{"Main"});

    // The next start clears them all.
    main.reset();
    // The old window is already gone here, so nothing it had open can keep the folders in Temp
    // alive.
    makeMain();
    EXPECT_TRUE(QDir(mwtest::varnokFolder(QStringLiteral("Temp"))).isEmpty());
}

TEST_F(MainWindowTest, DocumentsThatDoNotOpenAreReported) {
    makeMain();
    const QString cfgFile = scratch.filePath(QStringLiteral("conf.VNK"));
    {
        TVnkConfiguration cfg;
        cfg.addSection(QStringLiteral("A"));
        cfg.SaveCFG(cfgFile); // a configuration file given as a document
    }
    QByteArray truncated = mwtest::documentBytes({QStringLiteral("A")}, {{QStringLiteral("t.txt"), "1\t2"}});
    // Cuts the last five bytes, so the document starts correctly and ends in the middle of its
    // data.
    truncated.chop(5);
    const QString shortDoc = scratch.filePath(QStringLiteral("short.VNK"));
    ASSERT_TRUE(mwtest::writeFile(shortDoc, truncated));
    const QString missing = scratch.filePath(QStringLiteral("missing.VNK"));

    // One name per trigger, and the messages are expected in the same order: wrong kind of file,
    // cut file, missing file. Just the first text is fixed; the last must name the path.
    dialogs.fileNames = {cfgFile, shortDoc, missing};
    for (int i = 0; i < 3; ++i)
        main->CaricaDocumento1->trigger();
    ASSERT_EQ(sink.messages.size(), 3);
    EXPECT_EQ(sink.messages.at(0), QStringLiteral("Errors on loading document!"));
    EXPECT_FALSE(sink.messages.at(1).isEmpty());
    EXPECT_TRUE(sink.messages.at(2).contains(missing)) << sink.messages.at(2).toStdString();
    EXPECT_TRUE(main->documentWindows().isEmpty());
    // The wrong tag wrote nothing into Temp.
    EXPECT_EQ(main->recentFiles().size(), 3);
    // A cancelled dialog does nothing.
    main->CaricaDocumento1->trigger();
    // Still three: the documents that failed were remembered as well, and the cancelled dialog,
    // for which no name was queued, added nothing.
    EXPECT_EQ(main->recentFiles().size(), 3);
}

TEST_F(MainWindowTest, RecentListKeepsTenNewestFirstWithoutDuplicatesAndSurvivesARestart) {
    makeMain();
    for (int i = 0; i < 12; ++i)
        main->AddRecentFile(QStringLiteral("/data/doc%1.VNK").arg(i));
    main->AddRecentFile(QStringLiteral("/DATA/Doc11.vnk")); // held already, whatever the case: not moved
    // Held already too, so the list stays as it was: of doc0 to doc11 the ten newest remain, from
    // doc11 at the front to doc2 at the end.
    main->AddRecentFile(QStringLiteral("/data/doc5.VNK"));
    ASSERT_EQ(main->recentFiles().size(), 10);
    EXPECT_EQ(main->recentFiles().first(), QStringLiteral("/data/doc11.VNK"));
    EXPECT_EQ(main->recentFiles().last(), QStringLiteral("/data/doc2.VNK"));

    // The submenu is filled when the File menu is about to open, so the signal is sent by hand
    // before its entries are read.
    emit main->File1->aboutToShow();
    QList<QAction*> items = main->MI_Proverecenti->actions();
    ASSERT_EQ(items.size(), 10);
    EXPECT_TRUE(main->MI_Proverecenti->menuAction()->isVisible());
    // Entries are numbered from 1 and the & stands before the number, so the tenth begins with
    // "&10>".
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("&1>/data/doc11.VNK"));
    EXPECT_EQ(items.at(9)->text(), QStringLiteral("&10>/data/doc2.VNK"));

    // Written at close, read at the next creation; paths of any script survive.
    main->AddRecentFile(QStringLiteral("/x/y/z/w/città & co.VNK")); // a new entry drops the oldest
    EXPECT_EQ(main->recentFiles().size(), 10);
    // The new entry goes to the front and pushes doc2 out, which leaves doc3 as the oldest.
    EXPECT_EQ(main->recentFiles().last(), QStringLiteral("/data/doc3.VNK"));
    main->close();
    // Copied before the window is destroyed; the next window can get the same list only from the
    // file.
    const QStringList before = main->recentFiles();
    main.reset();
    makeMain();
    EXPECT_EQ(main->recentFiles(), before);
    // Calls the slot directly, with the same effect on the submenu as opening the menu.
    main->File1Click();
    // Long paths are shortened in the middle for display, here y/z becomes "...", and the & is
    // doubled. The list itself keeps the full path, as compared above.
    EXPECT_EQ(main->MI_Proverecenti->actions().at(0)->text(), QStringLiteral("&1>/x/.../w/città && co.VNK"));
}

TEST_F(MainWindowTest, RecentListFileIsReadInItsEncoding) {
    // The byte E0 followed by a dot is not valid UTF-8, so that case must fall back to
    // Windows-1252, while C3 A0 is read as one letter with or without the leading mark. Both line
    // ends are accepted, and the blank line in the second case yields no entry.
    const struct {
        QByteArray bytes;
        QStringList entries;
    } cases[] = {
        {"\xEF\xBB\xBF/a/citt\xC3\xA0.VNK\r\n/b.VNK\r\n", {"/a/citt\u00e0.VNK", "/b.VNK"}},
        {"/a/citt\xC3\xA0.VNK\n\n/b.VNK", {"/a/citt\u00e0.VNK", "/b.VNK"}}, // UTF-8 without a mark
        {"C:\\Prove\\citt\xE0.VNK\r\n", {"C:\\Prove\\citt\u00e0.VNK"}},     // Windows-1252
        {"", {}},
    };
    for (const auto& c : cases) {
        // The file has to be in place before the window is created, because the list is read
        // during creation.
        ASSERT_TRUE(mwtest::writeFile(
            mwtest::varnokFolder(QStringLiteral("System")) + QStringLiteral("lastfiles.dat"), c.bytes));
        makeMain();
        // The bytes are reported in hex, since some of the cases are not printable as text.
        EXPECT_EQ(main->recentFiles(), c.entries) << c.bytes.toHex().toStdString();
    }
}

TEST_F(MainWindowTest, RecentEntriesOpenDocumentsOnlyAndReportFailures) {
    makeMain();
    const QString doc = makeDocument(QStringLiteral("Recent.VNK"), {QStringLiteral("r.txt")});
    const QString test = makeTestFile(QStringLiteral("plain.TXT"));
    // Added oldest first, so the menu shows them reversed: item 0 is the document, item 1 the test
    // file and item 2 the missing document.
    main->AddRecentFile(scratch.filePath(QStringLiteral("vanished.VNK")));
    main->AddRecentFile(test);
    main->AddRecentFile(doc);
    main->File1Click();
    const QList<QAction*> items = main->MI_Proverecenti->actions();
    ASSERT_EQ(items.size(), 3);
    items.at(1)->trigger(); // a test file: nothing
    EXPECT_TRUE(main->documentWindows().isEmpty());
    EXPECT_TRUE(sink.messages.isEmpty());
    items.at(0)->trigger();
    ASSERT_EQ(main->documentWindows().size(), 1);
    EXPECT_TRUE(main->documentWindows().at(0)->windowTitle().contains(QStringLiteral("r.txt")));
    items.at(2)->trigger();
    ASSERT_EQ(sink.messages.size(), 1);
    // Compares the beginning alone, because the message may go on with the cause.
    EXPECT_TRUE(sink.messages.at(0).startsWith(QStringLiteral("Errors on loading document!")));
    EXPECT_EQ(main->documentWindows().size(), 1);
}

TEST_F(MainWindowTest, LoadTestAndCompareTestsOpenTheTestsWithTheChosenConfiguration) {
    makeMain();
    const QString a = makeTestFile(QStringLiteral("a.TXT"));
    const QString b = makeTestFile(QStringLiteral("b.TXT"));
    // Here one dialog returns both names, unlike loading documents, where a trigger takes a single
    // one.
    dialogs.fileNames = {a, b};
    chooseConfiguration();
    main->Open1->trigger();
    // The folder of the chosen files is stored with a trailing slash.
    EXPECT_EQ(ReadSetupString(QStringLiteral("PATH"), QStringLiteral("LASTPATH")), scratch.path() + u'/');
    // Just the first of the chosen tests is remembered, while the window that opens holds both.
    EXPECT_EQ(main->recentFiles(), QStringList{a});
    EXPECT_EQ(titles(main->documentWindows()), QStringList{a + u' ' + b});

    // Cancelling the chooser opens nothing.
    dialogs.fileNames = {b};
    // No chooser handler is queued, which counts as cancelling.
    main->Open1->trigger();
    EXPECT_EQ(main->documentWindows().size(), 1);

    // Compare Tests runs its dialog; an empty list opens nothing.
    QStringList dropped{b, a};
    // The stub checks that the list arrives empty and then fills it from dropped, captured by
    // reference so that the second run can deliver an empty list.
    mainWindowDialogs().compareTests = [&](QWidget*, QStringList& files) {
        EXPECT_TRUE(files.isEmpty());
        files = dropped;
        return true;
    };
    chooseConfiguration();
    main->Confrontaprove1->trigger();
    // The dialog still answers true, so it is the empty list and not a refusal that must keep a
    // window from opening. No chooser is queued for this run either.
    dropped.clear();
    main->Confrontaprove1->trigger();
    // The tests keep the order in which the dialog gave them: b before a in the second window.
    EXPECT_EQ(titles(main->documentWindows()), (QStringList{a + u' ' + b, b + u' ' + a}));

    // Edit test hands the chosen file to the test editor.
    QString edited;
    mainWindowDialogs().editTest = [&](TFMain&, const QString& file) { edited = file; };
    dialogs.fileNames = {a};
    // The file goes straight to the opener; no configuration is asked for, so none is queued.
    main->Visualizzaprova1->trigger();
    EXPECT_EQ(edited, a);
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_F(MainWindowTest, EditTestOpensTheEditorWithItsMenuInTheMenuBar) {
    makeMain();
    // Puts the editor itself behind the command, in place of the stub used in the test above.
    mainWindowDialogs().editTest = [](TFMain& m, const QString& file) { OpenTestEditor(m.mdiArea(), file); };
    const QString a = makeTestFile(QStringLiteral("a.TXT"));
    dialogs.fileNames = {a};
    main->Visualizzaprova1->trigger();
    mainWindowDialogs().editTest = nullptr;
    const QList<QMdiSubWindow*> children = main->mdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    auto* editor = qobject_cast<TFTestEditor*>(children.first());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isMaximized());
    EXPECT_EQ(editor->windowTitle(), a);
    // The menu bar follows the active window, so the editor is activated explicitly rather than
    // relying on the platform to do it.
    main->mdiArea()->setActiveSubWindow(editor);
    EXPECT_TRUE(menuTitles().contains(QStringLiteral("&Editor")));
    editor->close();
    // Closing deletes the window later through the event queue. No event loop runs here, so the
    // pending deletion is delivered by hand before the list of windows is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(menuTitles().contains(QStringLiteral("&Editor")));
    EXPECT_TRUE(sink.messages.isEmpty());
}

// ---- command line, hand-over, closing ----------------------------------------------------------------

TEST_F(MainWindowTest, CommandLineDocumentOpensOnceOnTheFirstActivation) {
    const QString doc = makeDocument(QStringLiteral("Command line.VNK"), {QStringLiteral("cl.txt")});
    main = std::make_unique<TFMain>();
    // Set before the window is shown, because the first activation acts on the arguments. The
    // first entry is the program name, the second the document.
    main->setCommandLineArguments({QStringLiteral("varnok"), doc});
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // Activation merely starts the timer; the document opens when it fires, hence the waiting that
    // follows.
    EXPECT_TRUE(main->TimerOpenDoc->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->documentWindows().size() == 1; }, 3000));
    ASSERT_EQ(main->documentWindows().size(), 1);

    // Another window takes the focus and gives it back: nothing opens again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    EXPECT_FALSE(main->TimerOpenDoc->isActive());
    // Gives a wrongly restarted timer time to fire, so the count below would show a second window.
    QTest::qWait(1300);
    EXPECT_EQ(main->documentWindows().size(), 1);
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_F(MainWindowTest, CommandLineDocumentOpensOnceEvenWhenTheWindowIsNeverActivated) {
    const QString doc = makeDocument(QStringLiteral("Never active.VNK"), {QStringLiteral("na.txt")});
    // The window never hears that it became active, as on a desktop that keeps new windows in
    // the background.
    struct SwallowActivation : QObject {
        // Returning true stops the event before the window sees it; other events pass through
        // unchanged.
        bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ActivationChange; }
    } swallow;
    main = std::make_unique<TFMain>();
    // Installed before show(), otherwise the first activation could slip past the filter.
    main->installEventFilter(&swallow);
    main->setCommandLineArguments({QStringLiteral("varnok"), doc});
    main->show();
    // Without any activation the document still has to open, so showing the window must be enough
    // to get it started.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->documentWindows().size() == 1; }, 5000));
    ASSERT_EQ(main->documentWindows().size(), 1);
    // A later activation opens nothing more.
    main->removeEventFilter(&swallow);
    // This is the first activation the window hears of, and it must recognise that the arguments
    // have been used already.
    main->activateWindow();
    QTest::qWait(1300);
    EXPECT_EQ(main->documentWindows().size(), 1);
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_F(MainWindowTest, ClosingAsksOnceAndSavesTheRecentList) {
    makeMain();
    main->AddRecentFile(QStringLiteral("/data/one.VNK"));
    // No documents: closes without asking.
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    // The list is written by closing, while the window object still exists.
    EXPECT_TRUE(mwtest::readFile(TFMain::RecentFilesPath()).contains("/data/one.VNK"));

    makeMain();
    const QString doc = makeDocument(QStringLiteral("Close.VNK"), {QStringLiteral("c.txt")});
    // The same document may be opened twice, which gives two windows with their own changed state.
    ASSERT_TRUE(main->OpenDocument(doc));
    ASSERT_TRUE(main->OpenDocument(doc));
    const QList<TFDocument*> documents = main->documentWindows();
    ASSERT_EQ(documents.size(), 2);
    for (TFDocument* d : documents)
        d->VnkDoc()->setischanged(true);
    const QString changed =
        QStringLiteral("The document has changed! Do you want to exit without saving it?");
    const QString terminate = QStringLiteral("Do you want to terminate application?");

    // Keeping the first document stops at once.
    dialogs.answers = {Answer::No};
    // One answer is enough: after No for the first document neither the second nor the program is
    // asked about.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(dialogs.questions, QStringList{changed});
    // Both may go, but the program is to stay.
    dialogs.questions.clear();
    dialogs.answers = {Answer::Yes, Answer::Yes, Answer::No};
    EXPECT_FALSE(main->close());
    EXPECT_EQ(dialogs.questions, (QStringList{changed, changed, terminate}));
    EXPECT_EQ(main->documentWindows().size(), 2);
    // A refused close must leave the changed mark in place, or the next attempt would close the
    // document without asking.
    EXPECT_TRUE(documents.at(0)->VnkDoc()->ischanged());

    // Each changed document asks once, then the program; nothing asks again while they close.
    dialogs.questions.clear();
    dialogs.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    // Any question beyond the three expected would get No, so a document asking again on its way
    // out could not pass unnoticed.
    dialogs.defaultAnswer = Answer::No;
    main->AddRecentFile(QStringLiteral("/data/two.VNK"));
    EXPECT_TRUE(main->close());
    EXPECT_EQ(dialogs.questions, (QStringList{changed, changed, terminate}));
    // The document windows disappear through later events, so their number is polled and not read
    // at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->documentWindows().isEmpty(); }, 5000));
    // Added just before the close that succeeded, so its presence shows the list was saved by that
    // close.
    EXPECT_TRUE(mwtest::readFile(TFMain::RecentFilesPath()).contains("/data/two.VNK"));
}

TEST_F(MainWindowTest, TheActiveDocumentsMenusJoinTheMenuBar) {
    makeMain();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // Reads object names and not texts, so the comparison does not depend on the language.
    const auto barMenus = [this] {
        QStringList names;
        for (QAction* a : main->menuBar()->actions())
            names << a->objectName();
        return names;
    };
    EXPECT_EQ(barMenus(), QStringList{"File1"});
    const QString doc = makeDocument(QStringLiteral("Menus.VNK"), {QStringLiteral("m.txt")});
    ASSERT_TRUE(main->OpenDocument(doc));
    ASSERT_TRUE(main->OpenDocument(doc));
    const QList<TFDocument*> documents = main->documentWindows();
    ASSERT_EQ(documents.size(), 2);
    main->mdiArea()->setActiveSubWindow(documents.at(0));
    const QStringList expected{"File1", "Doc1Menu", "Report1Menu", "Help1Menu"};
    EXPECT_EQ(barMenus(), expected);
    // Both documents have menus with the same names, so names cannot tell whose are shown;
    // comparing the action itself does.
    ASSERT_EQ(main->menuBar()->actions().at(1), documents.at(0)->Menus().at(0)->menuAction());
    main->mdiArea()->setActiveSubWindow(documents.at(1));
    EXPECT_EQ(barMenus(), expected);
    // Switching must exchange the menus, not add to them: the names stay the same four while the
    // action now belongs to the second document.
    EXPECT_EQ(main->menuBar()->actions().at(1), documents.at(1)->Menus().at(0)->menuAction());
    for (TFDocument* d : documents)
        d->close();
    (void)QTest::qWaitFor([&] { return barMenus() == QStringList{"File1"}; }, 5000);
    // Compared again after the wait, whose result is ignored, so that a failure prints the menus
    // that were left over.
    EXPECT_EQ(barMenus(), QStringList{"File1"});
}

} // namespace
