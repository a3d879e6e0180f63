/*
 * Checks how a second start of the program finds the running one, hands over its command line and
 * ends. Token extraction, message coding and the choice of the document are tested as plain
 * functions, then the lock file, and last the whole exchange, with a guard in the test process as
 * first instance and the built program as second. Both meet through one runtime folder: the guard
 * must hold the lock and listen before the second start, and the test must keep processing events
 * so that it can answer. What arrives comes out as the signals commandLineReceived and
 * documentRequested.
 */
#include "platform/shell/SingleInstance.h"
#include "app/Application.h"
#include "app/TFMain.h"
#include "support/TestApplication.h"
#include "support/TestUi.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <utime.h>

using platform::ExtractQuotedToken;
using platform::SingleInstance;

namespace {

// Closed quoted tokens are counted from 0, so in x"a b"y"c" number 0 is a b and number 1 is c. An
// empty result can mean an empty token or no token with that number.
TEST(ExtractQuotedToken, Table) {
    const struct {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        {R"("C:\Prog\varnok.exe" "D:\doc.VNK")", 0, R"(C:\Prog\varnok.exe)"},
        {R"("C:\Prog\varnok.exe" "D:\doc.VNK")", 1, R"(D:\doc.VNK)"},
        {R"("C:\Prog\varnok.exe" "D:\doc.VNK")", 2, ""},
        // The registered open command: program unquoted, document quoted: one token only.
        {R"(C:\Prog\varnok.exe "D:\doc.VNK")", 0, R"(D:\doc.VNK)"},
        {R"(C:\Prog\varnok.exe "D:\doc.VNK")", 1, ""},
        {R"("C:\Prog\varnok.exe")", 1, ""}, // no document
        {R"("a" "b" "c")", 2, "c"},
        {R"("" "b")", 0, ""}, // an empty token counts
        {R"("" "b")", 1, "b"},
        {R"("a" "unclosed)", 1, ""}, // an unclosed token is dropped
        {R"(no quotes at all)", 0, ""},
        {R"(x"a b"y"c")", 1, "c"}, // text outside quotes is ignored
        {"", 0, ""},
        {R"("città è" "ü")", 0, "città è"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractQuotedToken(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.expected))
            << c.text << " #" << c.n;
    }
}

TEST(HandOverMessage, RoundTripsAndRejectsMalformedMessages) {
    // A blank, a non-ASCII letter, double quotes and an empty last argument: an encoding that
    // joined the arguments with separators or dropped empty ones would not give this list back.
    const QStringList args{QStringLiteral("/opt/varnok"), QStringLiteral("/home/ü ser/\"doc\".VNK"),
                           QString()};
    const QByteArray message = SingleInstance::encodeMessage(args, QStringLiteral("/home/user"));
    QStringList back;
    QString folder;
    ASSERT_TRUE(SingleInstance::decodeMessage(message, &back, &folder));
    EXPECT_EQ(back, args);
    EXPECT_EQ(folder, QStringLiteral("/home/user"));

    // No length limit: an argument far longer than 255 characters arrives whole.
    const QStringList longArgs{QStringLiteral("varnok"), QString(5000, QLatin1Char('x'))};
    ASSERT_TRUE(
        SingleInstance::decodeMessage(SingleInstance::encodeMessage(longArgs, QString()), &back, &folder));
    EXPECT_EQ(back, longArgs);

    // The last four bytes of a message without arguments and with an empty folder are replaced by
    // a number that, read as unsigned, is huge in either byte order. The decoder must refuse it
    // because no such amount of data follows.
    QByteArray hugeCount = SingleInstance::encodeMessage({}, QString());
    hugeCount.chop(4);
    hugeCount.append("\xff\xff\xff\x7f", 4);
    QByteArray wrongTag = message;
    wrongTag[0] = 'X';
    QByteArray trailing = message + "z";
    // Just one complete message is accepted: one byte short, three bytes in all, an impossible
    // number, a changed first byte, one byte too many and no bytes at all must each be refused.
    for (const QByteArray& bad :
         {message.left(message.size() - 1), message.left(3), hugeCount, wrongTag, trailing, QByteArray()}) {
        EXPECT_FALSE(SingleInstance::decodeMessage(bad, &back, &folder)) << bad.toHex().toStdString();
    }
}

TEST(HandOverMessage, RequestedDocumentIsTheFirstArgumentWhenItIsARegularFile) {
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("my doc.VNK"));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QDir(dir.path()).mkdir(QStringLiteral("folder.VNK"));
    const QString prog = QStringLiteral("/opt/varnok/varnok");
    // Index 0 is the program, and index 1 is the one place where a document is looked for. In the
    // last row that place holds -x, so the existing document at index 2 is not taken. Whatever
    // does not lead to a regular file gives an empty string.
    const struct {
        QStringList args;
        QString workingFolder;
        QString expected;
    } cases[] = {
        {{prog, doc}, QString(), doc},
        {{prog, QStringLiteral("my doc.VNK")}, dir.path(), doc},             // relative to the sender
        {{prog, QLatin1Char('"') + doc + QLatin1Char('"')}, QString(), doc}, // quoted or not
        {{prog, doc, QStringLiteral("/other")}, QString(), doc},
        {{prog}, QString(), QString()}, // no document
        {{prog, QString()}, QString(), QString()},
        {{prog, dir.filePath(QStringLiteral("missing.VNK"))}, QString(), QString()},
        {{prog, dir.filePath(QStringLiteral("folder.VNK"))}, QString(), QString()}, // not a regular file
        {{QStringLiteral("/opt/x"), QStringLiteral("-x"), doc}, QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::requestedDocument(c.args, c.workingFolder), c.expected)
            << c.args.join(u'|').toStdString();
}

TEST(SingleInstanceGuard, OneRunningInstancePerRuntimeFolder) {
    QTemporaryDir runtime;
    // Held by pointer so that the lock can be given up in the middle of the test.
    auto first = std::make_unique<SingleInstance>(QStringLiteral("varnok"), runtime.path());
    EXPECT_EQ(first->acquire(), SingleInstance::Role::First);
    EXPECT_EQ(first->lockFilePath(), runtime.filePath(QStringLiteral("varnok.exe.lock")));
    EXPECT_TRUE(QFileInfo::exists(first->lockFilePath()));

    // Another program file name still finds the same lock.
    SingleInstance other(QStringLiteral("varnok-copy"), runtime.path());
    // A second guard in the same process is refused just as another program would be. It stays
    // alive to the end of the test, so the later acquire also shows that a refused guard does not
    // block the lock.
    EXPECT_EQ(other.acquire(), SingleInstance::Role::Second);

    // Destroying the first guard releases the lock and removes its file, which lets the next one
    // become First.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(runtime.filePath(QStringLiteral("varnok.exe.lock"))));
    SingleInstance next(QStringLiteral("varnok"), runtime.path());
    EXPECT_EQ(next.acquire(), SingleInstance::Role::First);

    // The lock file cannot be created in a folder that does not exist. That is reported as a role
    // of its own, neither First nor Second, and such a guard refuses to listen.
    SingleInstance unguarded(QStringLiteral("varnok"), runtime.filePath(QStringLiteral("no/such/folder")));
    EXPECT_EQ(unguarded.acquire(), SingleInstance::Role::Unguarded);
    EXPECT_FALSE(unguarded.listen());
}

TEST(SingleInstanceGuard, LockOfADeadProcessIsTakenOver) {
    QTemporaryDir runtime;
    QProcess dead;
    dead.start(QStringLiteral("true"));
    ASSERT_TRUE(dead.waitForStarted());
    // Read while the process is still known to QProcess, which reports 0 once it has finished.
    const qint64 pid = dead.processId();
    ASSERT_TRUE(dead.waitForFinished());
    QFile lock(runtime.filePath(QStringLiteral("varnok.exe.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Three lines: process id, program name, host name. The host is this machine, because a
    // process id can be looked up only where it was given out. The process has ended by now, so
    // the lock has no living owner.
    lock.write(QByteArray::number(pid) + "\nvarnok\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    SingleInstance guard(QStringLiteral("varnok"), runtime.path());
    EXPECT_EQ(guard.acquire(), SingleInstance::Role::First);
}

// The first instance is a guard in this process; the second one is the real program.
class HandOverTest : public ::testing::Test {
protected:
    // The order matters: the application object comes first because the guard's socket needs an
    // event loop, and the guard must hold the lock and listen before a test calls runSecond.
    // Otherwise the started program would find no first instance and go on to start up itself.
    void SetUp() override {
        testapp::ensureApplication();
        ASSERT_TRUE(runtime.isValid());
        // The XDG specification asks for a runtime folder that its owner alone can access. Qt can
        // warn about other permissions on standard error, which one test expects to be empty.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char* sub : {"home", "data", "config", "cache", "work"})
            QDir(scratch.path()).mkpath(QString::fromLatin1(sub));
        guard = std::make_unique<SingleInstance>(QStringLiteral("varnok"), runtime.path());
        ASSERT_EQ(guard->acquire(), SingleInstance::Role::First);
        ASSERT_TRUE(guard->listen());
    }

    // Starts `program` with `args` as a second instance and waits until it ends.
    int runSecond(const QStringList& args,
                  const QString& program = QStringLiteral(VARNOK_BINARY_DIR "/src/varnok")) {
        QProcess p;
        // Built on the real environment so that library paths and the like stay valid; only the
        // folders and the windowing platform are replaced.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), scratch.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // No usable windowing platform: a second instance that tried to make a window would fail.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(scratch.filePath(QStringLiteral("work")));
        p.start(program, args);
        EXPECT_TRUE(p.waitForStarted(5000));
        // Keep serving the guard's socket while the second instance talks to it.
        QDeadlineTimer deadline(10000);
        // The guard lives in this thread, so a plain blocking wait would stop it from answering
        // while the second instance waits for it. Short turns of event processing and waiting
        // alternate until the process ends or ten seconds have passed.
        while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            p.waitForFinished(20);
        }
        // The loop also ends at the deadline, and this tells a program that hangs from one that
        // has finished.
        EXPECT_EQ(p.state(), QProcess::NotRunning);
        // Kept in a member for checks after the return; the next call overwrites it.
        stderrText = QString::fromLocal8Bit(p.readAllStandardError());
        // A crash becomes -1, so it cannot be mistaken for the expected exit code 0.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Every file under the scratch folders (home, XDG folders, working folder).
    QStringList filesWritten() const {
        QStringList files;
        // Hidden entries are included because programs often keep their settings in dot files and
        // dot folders.
        QDirIterator it(scratch.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // Just files are listed, so a folder that is merely created does not change the
            // result.
            if (!QFileInfo(f).isDir())
                files << f;
        }
        return files;
    }

    // Sorted by name, so a listing taken before a second start can be compared directly with one
    // taken after it. Unlike filesWritten, it counts folders too.
    QStringList runtimeEntries() const {
        return QDir(runtime.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // The name may contain subfolders, but these must exist already. The content is a single byte,
    // enough for a regular file but not a real document.
    QString makeDocument(const QString& name) {
        const QString path = scratch.filePath(QStringLiteral("work/") + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        return path;
    }

    // Lets the guard handle what has arrived.
    void drainEvents() {
        // Handling one event can queue another, hence several rounds. Each takes about 10 ms at
        // most and returns early when nothing is waiting.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Shared by both sides: the guard gets it as a path, the second instance as XDG_RUNTIME_DIR.
    QTemporaryDir runtime;
    QTemporaryDir scratch;
    // Declared after the runtime folder and therefore destroyed before it, so the lock is released
    // while its folder still exists.
    std::unique_ptr<SingleInstance> guard;
    QString stderrText;
};

TEST_F(HandOverTest, SecondStartHandsTheDocumentOverAndEndsWithoutWindowOrFiles) {
    const QString doc = makeDocument(QStringLiteral("test doc.VNK"));
    // Taken after the document is made, so that the document itself does not count as a file left
    // by the second start.
    const QStringList before = filesWritten();
    const QStringList runtimeBefore = runtimeEntries();
    // The spies must be in place before runSecond, because the guard can emit its signals while
    // that call is still processing events.
    QSignalSpy commandLines(guard.get(), &SingleInstance::commandLineReceived);
    QSignalSpy documents(guard.get(), &SingleInstance::documentRequested);

    // Relative to the second instance's working folder, as a shell would pass it.
    EXPECT_EQ(runSecond({QStringLiteral("test doc.VNK")}), 0) << stderrText.toStdString();
    drainEvents();
    ASSERT_EQ(commandLines.count(), 1);
    const QStringList received = commandLines.at(0).at(0).toStringList();
    // The program and its one argument, just as they were passed.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(QFileInfo(received.at(0)).fileName(), QStringLiteral("varnok"));
    ASSERT_EQ(documents.count(), 1);
    // The argument was relative, yet the request carries the full path: it was resolved against
    // the working folder of the sender, not that of this process.
    EXPECT_EQ(documents.at(0).at(0).toString(), doc);

    // The second instance must leave no trace: no new file in home, XDG or working folders, and no
    // entry of its own beside the lock.
    EXPECT_EQ(filesWritten(), before);
    EXPECT_EQ(runtimeEntries(), runtimeBefore);
    EXPECT_TRUE(stderrText.isEmpty()) << stderrText.toStdString();
}

TEST_F(HandOverTest, ALongPathIsHandedOverWhole) {
    QString folder = QStringLiteral("work");
    // Each round adds 26 characters to the 4 of "work", so twelve rounds give 316. The length
    // comes from nesting, which keeps each single folder name far below the usual file system
    // limit of 255 bytes.
    while (folder.size() < 300)
        folder += QStringLiteral("/a folder with a long name");
    ASSERT_TRUE(QDir(scratch.path()).mkpath(folder));
    // Drops the leading "work/", which makeDocument puts in front again.
    const QString doc = makeDocument(folder.mid(5) + QStringLiteral("/document.VNK"));
    // Guards the purpose of the test: a shorter path would pass without showing anything about
    // long ones.
    ASSERT_GT(doc.size(), 255);
    QSignalSpy documents(guard.get(), &SingleInstance::documentRequested);
    EXPECT_EQ(runSecond({doc}), 0);
    drainEvents();
    ASSERT_EQ(documents.count(), 1);
    EXPECT_EQ(documents.at(0).at(0).toString(), doc);
}

TEST_F(HandOverTest, SecondStartWithoutADocumentOpensNothing) {
    QDir(scratch.path()).mkpath(QStringLiteral("work/folder.VNK"));
    QSignalSpy commandLines(guard.get(), &SingleInstance::commandLineReceived);
    QSignalSpy documents(guard.get(), &SingleInstance::documentRequested);
    const QStringList long300{QStringLiteral("/no/such/") + QString(300, QLatin1Char('d')) +
                              QStringLiteral(".VNK")};
    // No argument, a folder with a document's suffix, and a missing file whose path has 313
    // characters. Each still ends with 0, because having nothing to open is no error.
    for (const QStringList& args : {QStringList(), QStringList{QStringLiteral("folder.VNK")}, long300})
        EXPECT_EQ(runSecond(args), 0);
    drainEvents();
    EXPECT_EQ(commandLines.count(), 3); // each start still brings the running instance to the front
    // The third command line arrives unshortened even though its path leads to no file. value(1)
    // gives an empty string if the argument is absent, so the comparison fails instead of reading
    // past the end.
    EXPECT_EQ(commandLines.at(2).at(0).toStringList().value(1), long300.at(0));
    EXPECT_EQ(documents.count(), 0);
}

TEST_F(HandOverTest, AnOldLockOfALiveInstanceStillGuards) {
    struct utimbuf longAgo {
        1000000000, 1000000000
    };
    // Sets access and modification time many years back. The lock must be judged by whether its
    // owner still runs, not by its age; otherwise the second start would take it over and no
    // request would arrive here.
    ASSERT_EQ(::utime(QFile::encodeName(guard->lockFilePath()).constData(), &longAgo), 0);
    const QString doc = makeDocument(QStringLiteral("a.VNK"));
    QSignalSpy documents(guard.get(), &SingleInstance::documentRequested);
    EXPECT_EQ(runSecond({doc}), 0);
    drainEvents();
    ASSERT_EQ(documents.count(), 1);
    EXPECT_EQ(documents.at(0).at(0).toString(), doc);
}

TEST_F(HandOverTest, ACopyUnderAnotherFileNameReachesNobody) {
    const QString copy = scratch.filePath(QStringLiteral("varnok2"));
    // The same program under another file name. The lock file name does not depend on the
    // program's name, but the message does not reach a guard that was created as "varnok".
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARNOK_BINARY_DIR "/src/varnok"), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString doc = makeDocument(QStringLiteral("b.VNK"));
    QSignalSpy commandLines(guard.get(), &SingleInstance::commandLineReceived);
    EXPECT_EQ(runSecond({doc}, copy), 0); // it still finds the lock: it ends as a second instance
    drainEvents();
    EXPECT_EQ(commandLines.count(), 0);
}

TEST_F(HandOverTest, TheRunningMainWindowComesToTheFrontAndOpensTheDocumentOneSecondLater) {
    testui::RecordingSink sink; // the handed-over file is no document: opening it is reported
    StartupOptions options;
    options.splashMilliseconds = 0;
    options.registerFileType = false;
    std::unique_ptr<TFMain> main = StartMainWindow(options);
    // Minimized first, so that coming to the front can be observed as a change.
    main->showMinimized();
    // Joins the guard to the window and must happen before the second start, or the request would
    // arrive with nobody to act on it.
    AttachHandOver(*guard, *main);
    QSignalSpy opened(main.get(), &TFMain::openDocumentRequested);

    const QString doc = makeDocument(QStringLiteral("handed.VNK"));
    EXPECT_EQ(runSecond({doc}), 0);
    drainEvents();
    EXPECT_FALSE(main->isMinimized());
    // At this point the path is only stored and the timer runs; openDocumentRequested follows when
    // the timer fires. That the timer is still active shows that the wait below cannot have missed
    // the signal.
    EXPECT_EQ(main->openDocumentRequest(), doc);
    EXPECT_TRUE(main->TimerOpenDoc->isActive());
    ASSERT_TRUE(opened.wait(3000));
    EXPECT_EQ(opened.at(0).at(0).toString(), doc);
}

} // namespace
