// Saves that survive a kill and a full disk: a child process saves a file over an older one and is
// killed with SIGKILL at many points of the save; afterwards the path holds the old file or the new
// one, whole, and nothing else is left in the folder. A save onto a full file system fails with a
// message that names the file, and the old file stays whole.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/mount.h>

namespace {

struct ChildRun {
    int exitCode = -1;
    bool crashed = false;
    QString errors;
};

ChildRun runChild(const QStringList& args, qint64 killAfterUs = -1) {
    QProcess p;
    p.setProgram(QStringLiteral(SAVE_CHILD));
    p.setArguments(args);
    p.start();
    EXPECT_TRUE(p.waitForStarted()) << p.errorString().toStdString();
    if (killAfterUs >= 0) {
        QThread::usleep(static_cast<unsigned long>(killAfterUs));
        p.kill();
    }
    EXPECT_TRUE(p.waitForFinished(60000));
    ChildRun run;
    run.crashed = p.exitStatus() == QProcess::CrashExit;
    run.exitCode = p.exitCode();
    run.errors = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void putFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    ASSERT_TRUE(f.commit());
}

// The contents the child writes for a kind and variant, made once in a folder of their own, and how
// long the save takes.
QByteArray contents(const QString& kind, int variant, qint64* microseconds = nullptr) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    QElapsedTimer timer;
    timer.start();
    const ChildRun run = runChild({kind, path, QString::number(variant)});
    if (microseconds)
        *microseconds = timer.nsecsElapsed() / 1000;
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    return readAll(path);
}

class DurableSave : public ::testing::TestWithParam<const char*> {};

TEST_P(DurableSave, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
    const QString kind = QString::fromLatin1(GetParam());
    const QByteArray before = contents(kind, 0);
    qint64 duration = 0;
    const QByteArray after = contents(kind, 1, &duration);
    ASSERT_NE(before, after);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.file"));
    const int points = 24;
    int sawOld = 0, sawNew = 0, betweenLinkAndRename = 0;
    for (int i = 0; i < points; ++i) {
        putFile(path, before);
        // From before the child's first instruction to half as long again as a save took alone (a
        // busy machine stretches it); the last run is not killed.
        const qint64 at = i + 1 < points ? duration * i * 3 / (2 * (points - 2)) : -1;
        runChild({kind, path, QStringLiteral("1")}, at);
        const QByteArray now = readAll(path);
        ASSERT_TRUE(now == before || now == after) << "killed after " << at << " us: " << now.size() << " bytes";
        (now == before ? sawOld : sawNew)++;
        // The new file is written without a name (O_TMPFILE), synced, linked under a temporary
        // name and renamed over the old one. A kill between the last two system calls leaves that
        // whole copy of the new file behind: Linux cannot link a file over another, so no save can
        // close this window. Anything else left over (a partial temporary) is a fault.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (name == QLatin1String("saved.file"))
                continue;
            const QString leftover = dir.filePath(name);
            EXPECT_TRUE(name.startsWith(QLatin1String("saved.file.")) && readAll(leftover) == after)
                << "killed after " << at << " us, left " << qPrintable(name);
            ++betweenLinkAndRename;
            QFile::remove(leftover);
        }
    }
    // That window is two system calls wide: hardly any kill lands in it.
    EXPECT_LE(betweenLinkAndRename, 2);
    // The first kills landed before the save's end.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DurableSave, ::testing::Values("document", "small-document", "ini", "cfg"));

// A folder where at most `bytes` can be written: a small tmpfs when this process may mount one,
// else the child's own file-size limit does the same to its writes.
struct SmallDisk {
    QTemporaryDir dir;
    bool mounted = false;
    explicit SmallDisk(const char* size) {
        const QByteArray options = QByteArray("size=") + size;
        mounted = ::mount("varnok-test", QFile::encodeName(dir.path()).constData(), "tmpfs", 0,
                          options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
};

TEST(DurableSaveFullDisk, ASaveThatDoesNotFitFailsClearlyAndKeepsTheOldFile) {
    const QByteArray old = contents(QStringLiteral("small-document"), 0);
    SmallDisk disk("2m");
    const QString path = disk.dir.filePath(QStringLiteral("Demo.VNK"));
    putFile(path, old);
    QStringList args{QStringLiteral("document"), path, QStringLiteral("1")};
    if (!disk.mounted)
        args << QStringLiteral("2097152");
    const ChildRun run = runChild(args);
    EXPECT_EQ(run.exitCode, 3) << "the save did not fail: " << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(path)) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Cannot write"))) << run.errors.toStdString();
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(QDir(disk.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Demo.VNK")});

    // The same for a configuration, written in one piece.
    const QString cfg = disk.dir.filePath(QStringLiteral("Prove.CFG"));
    const QByteArray oldCfg = contents(QStringLiteral("cfg"), 0);
    putFile(cfg, oldCfg);
    const ChildRun cfgRun = runChild({QStringLiteral("cfg"), cfg, QStringLiteral("1"), QStringLiteral("8")});
    EXPECT_EQ(cfgRun.exitCode, 3) << cfgRun.errors.toStdString();
    EXPECT_TRUE(cfgRun.errors.contains(cfg)) << cfgRun.errors.toStdString();
    EXPECT_EQ(readAll(cfg), oldCfg);
}

} // namespace
