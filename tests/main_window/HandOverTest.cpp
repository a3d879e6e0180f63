/*
 * Checks the hand-over of a document from a second program start to the window that is already
 * open. The test process holds the single-instance guard and the main window, then launches the
 * real program with a document name. Both sides share one runtime folder, which is how the second
 * finds the first. The guard has to be acquired, listening and attached to the window before the
 * second process starts.
 */
#include "MainWindowTestSupport.h"
#include "app/Application.h"
#include "app/TFMain.h"
#include "documents/TFDocument.h"
#include "platform/i18n/Translation.h"
#include "platform/shell/SingleInstance.h"
#include "support/TestUi.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The running instance is this process (a guard and the main window); the second start is the
// real program, run with the same runtime folder.
TEST(MainWindowHandOver, ADocumentHandedOverBySecondStartOpensInTheRunningWindow) {
    testapp::ensureApplication();
    mwtest::wipeVarnokFolder();
    testui::RecordingSink sink;
    QTemporaryDir runtime;
    QTemporaryDir work;
    // Access for the owner alone, set before the guard starts to use the folder.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::SingleInstance guard(QStringLiteral("varnok"), runtime.path());
    ASSERT_EQ(guard.acquire(), platform::SingleInstance::Role::First);
    ASSERT_TRUE(guard.listen());

    StartupOptions options;
    options.splashMilliseconds = 0;
    options.registerFileType = false;
    std::unique_ptr<TFMain> main = StartMainWindow(options);
    main->setCommandLineArguments({QStringLiteral("varnok")});
    AttachHandOver(guard, *main);

    const QString doc = work.filePath(QStringLiteral("handed over.VNK"));
    ASSERT_TRUE(mwtest::writeFile(
        doc, mwtest::documentBytes({QStringLiteral("S")},
                                   {{QStringLiteral("h.txt"), mwtest::testFileBytes("h")}})));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), testapp::homeFolder());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Qt cannot create a GUI application on this platform name, so exit code 0 shows that the
    // second start finished without one.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    second.setProcessEnvironment(env);
    // The argument is a bare file name, so it has to be resolved against the second process's
    // folder, not this one's.
    second.setWorkingDirectory(work.path());
    second.start(QStringLiteral(VARNOK_BINARY_DIR "/src/varnok"), {QStringLiteral("handed over.VNK")});
    ASSERT_TRUE(second.waitForStarted(5000));
    QDeadlineTimer deadline(10000);
    // Events are processed between short waits because the listening side lives in this thread;
    // one long blocking wait would keep it from answering.
    while (second.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(20);
    }
    ASSERT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_TRUE(QTest::qWaitFor([&] { return main->documentWindows().size() == 1; }, 4000));
    ASSERT_EQ(main->documentWindows().size(), 1);
    EXPECT_TRUE(main->documentWindows().at(0)->windowTitle().contains(QStringLiteral("h.txt")));
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
    platform::SetActiveLanguage(platform::LanguageItalian);
}

} // namespace
