/*
 * Runs the program's start-up inside the test process and checks what a user would meet: splash,
 * main window, file type registration, delayed opening of a document, session log folder and the
 * report of an exception. The fixture makes the application object first and puts the active
 * language at Italian around each test. The start-up calls block while the splash is up, so the
 * tests look inside them with a single-shot timer that fires in the splash's event loop. The
 * stored language and the session log are shared by the whole process, so what one test leaves
 * there is what the next one finds.
 */
#include "app/Application.h"
#include "app/MainWindowDialogs.h"
#include "app/Registration.h"
#include "app/SessionLog.h"
#include "app/TFMain.h"
#include "app/TFRM_Splash.h"
#include "app/VarnokApplication.h"
#include "documents/FileUtils.h"
#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "support/TestApplication.h"
#include "support/TestUi.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object must exist before a test builds a widget; Qt aborts on a widget
        // made without one.
        testapp::ensureApplication();
        platform::SetActiveLanguage(platform::LanguageItalian);
    }
    // Only the active language is put back here; a test that stores another language has to
    // restore the setting itself.
    void TearDown() override { platform::SetActiveLanguage(platform::LanguageItalian); }

    // Pictures of the windows go here for looking at; no test compares them.
    static QString outputFolder() {
        const QString dir = QStringLiteral(VARNOK_BINARY_DIR "/tests/app/rendered");
        QDir().mkpath(dir);
        return dir;
    }
};

// The probe is built under Italian and never shown, so it gives the form's own state; the splash
// of ShowSplash is a second object, built under English.
TEST_F(StartupTest, SplashShowsEditionAndVersionAndClosesItself) {
    TFRM_Splash probe;
    EXPECT_EQ(probe.duration(), 3000);
    EXPECT_TRUE(probe.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(probe.isModal());
    EXPECT_TRUE(probe.LB_Reader->isHidden()); // hidden in the form; start-up shows it
    EXPECT_EQ(probe.LB_Reader->text(), QStringLiteral("READER  "));
    EXPECT_EQ(probe.Label1->text(), QStringLiteral("Versione"));

    // Captured while it is shown: start-up's splash, with its labels, centred on the screen.
    QString version, label, caption;
    // Both start as false, so the checks below also fail if the timer never finds a visible
    // splash.
    bool readerVisible = false, centred = false;
    // Set before ShowSplash, which returns only once the splash has closed; at 100 ms of its 400
    // the splash is still up.
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* splash = qobject_cast<TFRM_Splash*>(w);
            // The probe is a top-level widget of the same class and is passed over because it is
            // hidden.
            if (!splash || !splash->isVisible())
                continue;
            version = splash->LB_Version->text();
            label = splash->Label1->text();
            readerVisible = splash->LB_Reader->isVisible();
            const QPoint centre = splash->screen()->geometry().center();
            // Two pixels in all, over x and y together, allow for the rounding of odd and even
            // sizes.
            centred = (splash->frameGeometry().center() - centre).manhattanLength() <= 2;
            splash->grab().save(outputFolder() + QStringLiteral("/splash.png"));
        }
    });
    platform::SetActiveLanguage(platform::LanguageEnglish);
    QElapsedTimer clock;
    clock.start();
    ShowSplash(400);
    // 50 ms less than asked for allows for a coarse timer firing early; the upper bound shows that
    // the argument is used and not the default of 3000.
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(version, GetExeVersion());
    EXPECT_EQ(version, QStringLiteral(VARNOK_VERSION));
    EXPECT_EQ(label, QStringLiteral("Version"));
    EXPECT_TRUE(readerVisible);
    EXPECT_TRUE(centred);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TFRM_Splash*>(w) && w != &probe) << "the splash is freed when it closes";
}

TEST_F(StartupTest, MainWindowIsCreatedAfterTheSplashAndCaptioned) {
    RunRegistrations();
    EXPECT_TRUE(RegistrationsDone());
    EXPECT_TRUE(mainWindowDialogs().chooseFilterType); // the filter-type dialog of Create import filter
    // The folder comes before SetLanguage so that the setting has a place to be stored; the check
    // after it makes sure it can be read back.
    ASSERT_TRUE(QDir().mkpath(GetUserDataPath(QStringLiteral("Varnok/System"))));
    SetLanguage(platform::LanguageEnglish);
    ASSERT_EQ(GetLanguage(), platform::LanguageEnglish);

    // The main window must not exist while the splash is up.
    bool mainWhileSplash = true;
    // Fires at 100 ms of a 300 ms splash. The flag starts as true and is cleared only here, so a
    // timer that never ran fails the test.
    QTimer::singleShot(100, [&] {
        mainWhileSplash = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            mainWhileSplash = mainWhileSplash || qobject_cast<TFMain*>(w);
    });
    StartupOptions options;
    options.splashMilliseconds = 300;
    // Registration has a test of its own and is left out here.
    options.registerFileType = false;
    std::unique_ptr<TFMain> main = StartMainWindow(options);
    EXPECT_FALSE(mainWhileSplash);
    EXPECT_EQ(platform::ActiveLanguage(), platform::LanguageEnglish); // from the settings file
    EXPECT_EQ(main->translation()->language(), platform::LanguageEnglish);
    EXPECT_EQ(main->objectName(), QStringLiteral("FMain"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Varnok Reader - v.") + GetExeVersion());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Varnok Reader - v." VARNOK_VERSION));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->centralWidget(), main->mdiArea());
    EXPECT_TRUE(main->findChild<QMdiArea*>());
    main->grab().save(outputFolder() + QStringLiteral("/main.png"));

    // Creating the main window switched the session log on beside the program (the test binary).
    EXPECT_TRUE(SessionLogging());
    EXPECT_EQ(SessionLogFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/SessionLog"));
    ASSERT_TRUE(QFileInfo(SessionLogFolder()).isDir());
    // Hidden entries count too: at this point the folder exists and holds nothing.
    EXPECT_TRUE(QDir(SessionLogFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // TearDown does not touch the stored language, and a later StartMainWindow would read English
    // from it.
    SetLanguage(platform::LanguageItalian);
}

TEST_F(StartupTest, FileTypeIsRegisteredForTheCurrentUserAtStart) {
    StartupOptions options;
    options.splashMilliseconds = 0;
    options.showMainWindow = false;
    const QString data = testapp::homeFolder() + QStringLiteral("/data");
    // Removed first, so that the files found afterwards come from this start and not from an
    // earlier one.
    QDir(data).removeRecursively();
    std::unique_ptr<TFMain> main = StartMainWindow(options);
    QStringList files;
    QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    EXPECT_FALSE(files.filter(QStringLiteral(".xml")).isEmpty()) << files.join(u' ').toStdString();
    EXPECT_FALSE(files.filter(QStringLiteral(".desktop")).isEmpty()) << files.join(u' ').toStdString();
}

// Two requests within the delay share one timer and end in one signal.
TEST_F(StartupTest, OpenDocumentRequestFiresOnceAfterItsDelay) {
    testui::RecordingSink sink; // the requested files do not exist: opening them is reported
    StartupOptions options;
    options.splashMilliseconds = 0;
    options.registerFileType = false;
    std::unique_ptr<TFMain> main = StartMainWindow(options);
    ASSERT_EQ(main->TimerOpenDoc->objectName(), QStringLiteral("TimerOpenDoc"));
    EXPECT_EQ(main->TimerOpenDoc->interval(), 1000);
    EXPECT_TRUE(main->TimerOpenDoc->isSingleShot());
    EXPECT_FALSE(main->TimerOpenDoc->isActive());

    QSignalSpy opened(main.get(), &TFMain::openDocumentRequested);
    // Nothing is opened yet: the name waits until the event loop has run for the timer's second.
    main->RequestOpenDocument(QStringLiteral("/tmp/first.VNK"));
    main->RequestOpenDocument(QStringLiteral("/tmp/second.VNK")); // the later request wins
    EXPECT_TRUE(main->TimerOpenDoc->isActive());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(opened.wait(3000));
    // 100 ms below the interval, for the timer's tolerance.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("/tmp/second.VNK"));
    EXPECT_FALSE(main->TimerOpenDoc->isActive());
    // Lets events run a little longer, so that a second signal waiting in the queue would be
    // counted.
    QTest::qWait(50);
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(StartupTest, SessionLogFolderBesideTheProgramOrPerUser) {
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("Varnok/"));
    EXPECT_EQ(SessionLogFolderFor(dir.path(), user), dir.filePath(QStringLiteral("SessionLog")));
    // This folder is never created, so the log cannot go beside the program and falls back to the
    // user's folder.
    const QString missing = dir.filePath(QStringLiteral("no-such-program-folder"));
    EXPECT_EQ(SessionLogFolderFor(missing, user), dir.filePath(QStringLiteral("Varnok/SessionLog")));

    ResetSessionLog();
    EXPECT_FALSE(SessionLogging());
    EXPECT_TRUE(SessionLogFolder().isEmpty());
    // Neither a nor b exists, so setting the folder has to create the whole path.
    const QString nested = dir.filePath(QStringLiteral("a/b/SessionLog"));
    SetSessionLogFolder(nested);
    EXPECT_EQ(SessionLogFolder(), nested);
    EXPECT_TRUE(QFileInfo(nested).isDir());
    SetSessionLogging(true);
    EXPECT_TRUE(SessionLogging());
}

class Throwing : public QObject {
public:
    bool event(QEvent* e) override {
        // Other events, such as those Qt sends by itself, keep their normal handling.
        if (e->type() == QEvent::User)
            throw std::runtime_error("Stream read error");
        return QObject::event(e);
    }
};

// sendEvent passes through the application's notify and returns its result, so the exception has
// to be stopped there; the event then counts as not handled and the text of what() reaches the
// sink.
TEST_F(StartupTest, AnExceptionFromAnEventHandlerIsShownAndTheProgramGoesOn) {
    ASSERT_TRUE(qobject_cast<VarnokApplication*>(QCoreApplication::instance()));
    testui::RecordingSink sink;
    Throwing target;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
    EXPECT_EQ(sink.messages, QStringList{QStringLiteral("Stream read error")});
}

} // namespace
