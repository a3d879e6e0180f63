/*
 * Checks the file helpers and the desktop registration against real files, working in a "work"
 * folder below home() that the fixture creates for each test. Most tests lay out files with touch,
 * call one helper and compare what is left or listed with an exact, sorted list. The in-use test
 * needs a second process, so Holder forks a child that keeps a file open or locked while the
 * parent asks about it. The registration tests read back what was written below
 * home()/.local/share, and the last test compares plain strings without the fixture.
 */
#include "TempHome.h"

#include "documents/FileUtils.h"
#include "documents/ProgramIcon.h"
#include "platform/shell/FileAssociation.h"

#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Makes missing parent folders, then writes a single byte, truncating a file that already exists.
// Permissions come last because a read-only mode set earlier could block the write. The default {}
// leaves the mode the system gave. A failed ASSERT_TRUE returns from this helper only, so the
// calling test goes on.
void touch(const QString& path, QFileDevice::Permissions permissions = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
    f.close();
    if (permissions)
        f.setPermissions(permissions);
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Lists folders, hidden entries and broken links too, so a test sees all that a delete left
// behind. The sort compares character codes, which is why names starting with a dot come first in
// the expected lists.
QStringList namesIn(const QString& folder) {
    return sorted(
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// contains() check in the caller.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class FileUtils : public TempHome {
protected:
    // The base class goes first because the folder path is built from home().
    void SetUp() override {
        TempHome::SetUp();
        folder = home() + "/work";
        QDir().mkpath(folder);
    }
    QString folder;
};

TEST_F(FileUtils, NamesAndExtensions) {
    // The name is cut at its first dot, so "test.1.txt" gives "test" and ".hidden" gives an empty
    // name. Dots in folder names do not count: "/dir.d/name" gives "name".
    const std::pair<const char*, const char*> noExt[] = {
        {"C:\\x\\test.1.txt", "test"}, {"/home/u/a.b.txt", "a"}, {"plain", "plain"},
        {"/dir.d/name", "name"},       {"/x/.hidden", ""},       {"", ""},
    };
    for (const auto& [path, name] : noExt)
        EXPECT_EQ(FileNameNoExt(path), QString::fromLatin1(name)) << path;
    // Here the last dot counts instead: "a.tar.gz" becomes "a.tar.CFI". The new extension may come
    // with or without its dot, and the dot in the folder "u.d" must not be taken for the start of
    // one.
    const std::tuple<const char*, const char*, const char*> change[] = {
        {"out", "PDF", "out.PDF"},
        {"C:\\d\\doc.old", ".VNK", "C:\\d\\doc.VNK"},
        {"/home/u/doc.old", ".VNK", "/home/u/doc.VNK"},
        {"/home/u.d/doc", "CFG", "/home/u.d/doc.CFG"},
        {"a.tar.gz", ".CFI", "a.tar.CFI"},
    };
    for (const auto& [name, ext, result] : change)
        EXPECT_EQ(ChangeExtension(name, ext), QString::fromLatin1(result)) << name;
    // A backslash separates folders here although Linux allows it inside a file name, so Windows
    // paths are also reduced to their last part.
    EXPECT_EQ(ExtractFileName("C:\\stored\\T1.TXT"), "T1.TXT");
    EXPECT_EQ(ExtractFileName("..\\..\\evil.txt"), "evil.txt");
    EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
}

TEST_F(FileUtils, ShortenPathCountsSlashes) {
    // The text between the second slash and the second last one becomes "..." if it is longer than
    // two characters. In "/home/user/tests/2026/run/f.txt" that drops "user/tests/2026".
    // Backslashes are not counted, so the Windows form comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"C:/a/b/c/d/f.txt", "C:/a/.../d/f.txt"},
        {"/home/user/tests/2026/run/f.txt", "/home/.../run/f.txt"},
        {"C:/a/b/f.txt", "C:/a/b/f.txt"},     // three slashes
        {"/a/b/c/f.txt", "/a/b/c/f.txt"},     // four, but only "b" between
        {"/a/bc/d/f.txt", "/a/bc/d/f.txt"},   // two characters between
        {"/a/b/c/d/f.txt", "/a/.../d/f.txt"}, // "b/c": three
        {"C:\\a\\b\\c\\d\\f.txt", "C:\\a\\b\\c\\d\\f.txt"},
        {"", ""},
    };
    for (const auto& [path, shown] : cases)
        EXPECT_EQ(ShortenPath(path), QString::fromLatin1(shown)) << path;
}

TEST_F(FileUtils, UniqueTempFileName) {
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString name = UniqueTempFileName(folder + "/", "", ".DB");
        const QString file = QFileInfo(name).fileName();
        EXPECT_EQ(QFileInfo(name).absolutePath(), folder);
        // An "A", a 36-character UUID without its braces, a "Z" and the three characters of ".DB".
        EXPECT_EQ(file.size(), 1 + 36 + 1 + 3) << file.toStdString();
        EXPECT_TRUE(file.startsWith('A') && file.endsWith("Z.DB")) << file.toStdString();
        EXPECT_FALSE(name.contains('{') || name.contains('}'));
        EXPECT_EQ(file.mid(1, 36), file.mid(1, 36).toUpper());
        EXPECT_FALSE(QFileInfo::exists(name));
        EXPECT_FALSE(seen.contains(name));
        seen.insert(name);
        // Creating the file puts the earlier names on disk, so each later pass asks for a name in
        // a folder that is filling up.
        touch(name);
    }
    // Folder without a closing slash and extension without a dot: both are filled in, and the
    // prefix stands before the "A".
    EXPECT_TRUE(UniqueTempFileName(folder, "pre", "TXT").startsWith(folder + "/preA"));
    EXPECT_TRUE(UniqueTempFileName(folder, "pre", "TXT").endsWith("Z.TXT"));
}

TEST_F(FileUtils, ListFilesByExt) {
    touch(folder + "/one.CFG");
    touch(folder + "/two.cfg");
    touch(folder + "/three.CFI");
    touch(folder + "/noext");
    touch(folder + "/.hidden.cfg");
    QDir().mkpath(folder + "/folder.CFG"); // a folder is never offered
    touch(folder + "/sub/inner.CFG");
    touch(folder + "/sub/deeper/deep.CFG");
    touch(folder + "/.hiddendir/skip.CFG");

    QStringList names;
    ListFilesByExt(folder, "CFG", LF_NamesOnly, names);
    // Case is ignored and hidden files count, but the files in sub-folders stay out without
    // LF_Recursive.
    EXPECT_EQ(names, QStringList({".hidden.cfg", "one.CFG", "two.cfg"}));
    QStringList dotted;
    ListFilesByExt(folder + "/", ".CFG", LF_NamesOnly, dotted);
    EXPECT_EQ(dotted, names);

    // Results are appended, so the entry already in the list must survive. Without LF_NamesOnly
    // each result carries its folder.
    QStringList full{"kept"};
    ListFilesByExt(folder, "CFI", 0, full);
    EXPECT_EQ(full, QStringList({"kept", folder + "/three.CFI"}));

    QStringList everything;
    // An empty extension selects every file, including "noext". Sorting first keeps this check
    // independent of the order of the results.
    ListFilesByExt(folder, "", LF_NamesOnly, everything);
    EXPECT_EQ(sorted(everything), QStringList({".hidden.cfg", "noext", "one.CFG", "three.CFI", "two.cfg"}));

    QStringList recursive;
    // Each folder's sub-folders are listed before its own files, so "deeper" precedes "inner.CFG".
    // Hidden files are reported, yet the hidden folder is not entered.
    ListFilesByExt(folder, "CFG", LF_Recursive, recursive);
    // Sub-folder results come first.
    EXPECT_EQ(recursive, QStringList({folder + "/sub/deeper/deep.CFG", folder + "/sub/inner.CFG",
                                      folder + "/.hidden.cfg", folder + "/one.CFG", folder + "/two.cfg"}));

    QStringList none;
    ListFilesByExt(folder + "/missing", "CFG", LF_NamesOnly | LF_Recursive, none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(FileUtils, DeleteFilesByMaskAndByExt) {
    for (const char* name : {"a.DB", "b.db", "c.txt", "noext", ".hidden.db"})
        touch(folder + "/" + name);
    QDir().mkpath(folder + "/dir.db");
    // The mask ignores case and reaches hidden files, so ".hidden.db" goes as well. "*.*" below
    // has its DOS meaning and also removes "noext", which has no dot.
    DeleteFilesByMask(folder, "*.DB");
    EXPECT_EQ(namesIn(folder), QStringList({"c.txt", "dir.db", "noext"}));
    DeleteFilesByMask(folder + "/", "*.*");
    EXPECT_EQ(namesIn(folder), QStringList({"dir.db"})); // folders stay
    DeleteFilesByMask(folder + "/missing", "*.*");       // nothing to do, no error

    for (const char* name : {"a.TXT", "b.txt", "c.dat", ".hidden.txt"})
        touch(folder + "/" + name);
    touch(folder + "/ro.txt", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QFile::link(folder + "/c.dat", folder + "/link.txt");
    QDir().mkpath(folder + "/dir.txt");
    // Deleting by extension is more careful than deleting by mask: hidden files, read-only files
    // and links stay, and only "a.TXT" and "b.txt" go. On Linux the mode of a file does not stop
    // its removal, so the helper itself has to spare "ro.txt".
    DeleteFilesByExt(folder + "/", ".TXT");
    EXPECT_EQ(namesIn(folder),
              QStringList({".hidden.txt", "c.dat", "dir.db", "dir.txt", "link.txt", "ro.txt"}));
}

TEST_F(FileUtils, VersionFromTheBuild) {
    // The call has to overwrite the 9s; an output left alone would keep its 9 and show in the
    // joined string, unless the build has a 9 in that place.
    quint16 major = 9, minor = 9, release = 9, build = 9;
    GetExeVersionNumbers(major, minor, release, build);
    EXPECT_EQ(QString("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build), QString(VARNOK_VERSION));
    EXPECT_EQ(GetExeVersion(), QString(VARNOK_VERSION));
    EXPECT_EQ(GetExeVersion().count('.'), 3);
}

// ---- file in use -----------------------------------------------------------------------------------

namespace {

// A child process that opens the file (and locks it, when asked), reports through a pipe, and waits
// to be killed.
class Holder {
public:
    // PosixLock opens for reading and writing because a write lock through fcntl needs a writable
    // descriptor. Both flock modes open read-only, so there only the lock can make the file count
    // as in use.
    enum Mode { ReadOnly, WriteOnly, ReadWrite, PosixLock, Flock, ReadSharedFlock };

    // Returns once the child has reported, so after a ready() of true the file is already open and
    // any lock is held.
    Holder(const QString& path, Mode mode) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        // Converted before the fork, which leaves the child with plain system calls only.
        const QByteArray native = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int flags = mode == WriteOnly                          ? O_WRONLY
                              : (mode == ReadWrite || mode == PosixLock) ? O_RDWR
                                                                         : O_RDONLY;
            const int fd = ::open(native.constData(), flags);
            bool ok = fd >= 0;
            if (ok && mode == PosixLock) {
                // The zeroed start and length cover the whole file, since a length of 0 reaches to
                // its end. F_SETLK fails at once instead of waiting for another lock.
                struct flock lock {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                ok = ::fcntl(fd, F_SETLK, &lock) == 0;
            }
            if (ok && mode == Flock)
                ok = ::flock(fd, LOCK_EX) == 0;
            if (ok && mode == ReadSharedFlock)
                ok = ::flock(fd, LOCK_SH) == 0;
            const char c = ok ? '1' : '0';
            (void)!::write(fds[1], &c, 1);
            // The child must not leave this constructor, or it would run the rest of the test as a
            // second copy. Staying here also keeps the descriptor and its lock alive.
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        // The parent has closed its own write end, so a child that dies early makes read return 0
        // instead of blocking forever. After a failed fork pid_ is -1 and the read is skipped.
        char c = 0;
        ready_ = pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c == '1';
        ::close(fds[0]);
    }
    // Waiting after the kill matters twice: it leaves no zombie, and the child's handle and lock
    // are gone before the next case opens the same file.
    ~Holder() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace

TEST_F(FileUtils, IsFileInUse) {
    const QString path = folder + "/test.TXT";
    EXPECT_FALSE(IsFileInUse(path)); // missing
    touch(path);
    EXPECT_FALSE(IsFileInUse(path));
    EXPECT_FALSE(IsFileInUse(folder)); // a folder is not a file in use

    // Another process that only reads does not make the file busy; a writable handle or a lock
    // does, even a shared flock held by a reader.
    const std::pair<Holder::Mode, bool> cases[] = {
        {Holder::ReadOnly, false}, {Holder::WriteOnly, true}, {Holder::ReadWrite, true},
        {Holder::PosixLock, true}, {Holder::Flock, true},     {Holder::ReadSharedFlock, true},
    };
    for (const auto& [mode, inUse] : cases) {
        Holder holder(path, mode);
        // Without this check a child that failed to open the file would let the ReadOnly case pass
        // for the wrong reason.
        ASSERT_TRUE(holder.ready()) << mode;
        EXPECT_EQ(IsFileInUse(path), inUse) << mode;
    }
    EXPECT_FALSE(IsFileInUse(path)); // released when the holders ended

    // Our own open handle does not count; a file that can be read but not written is not in use.
    {
        QFile own(path);
        ASSERT_TRUE(own.open(QIODevice::ReadWrite));
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(own.handle(), F_SETLK, &lock), 0);
        EXPECT_FALSE(IsFileInUse(path));
    }
    const QString readOnly = folder + "/ro.TXT";
    touch(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_FALSE(IsFileInUse(readOnly));
    {
        Holder reader(readOnly, Holder::ReadOnly);
        ASSERT_TRUE(reader.ready());
        EXPECT_FALSE(IsFileInUse(readOnly));
    }
}

// ---- file association ---------------------------------------------------------------------------

TEST_F(FileUtils, RegisterFileTypeWritesMimePackageAndDesktopEntry) {
    // The space in the path makes the quotes in the Exec line matter.
    const QString program = home() + "/My Apps/varnok";
    RegisterFileType("VNK", "Varnok document file", program, program, true);
    const QString data = home() + "/.local/share";
    const QString xml = readText(data + "/mime/packages/application-x-varnok-document.xml");
    EXPECT_TRUE(xml.contains("<mime-type type=\"application/x-varnok-document\">")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<comment>Varnok document file</comment>"));
    // The pattern keeps the extension as given and leaves case to the attribute, while the name of
    // the desktop file uses it in lower case.
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.VNK\" case-sensitive=\"false\"/>"));
    const QString entry = readText(data + "/applications/varnok-vnk.desktop");
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n")) << entry.toStdString();
    // The leading line break ties each key to the start of a line, so the tail of a longer key
    // cannot match. Only Exec quotes the path; Icon takes it bare.
    EXPECT_TRUE(entry.contains("\nExec=\"" + program + "\" %f\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nIcon=" + program + "\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-varnok-document;\n"));
    EXPECT_TRUE(entry.contains("\nComment=Varnok document file\n"));
    // The data base is built by this tool, so without it just the source files can be checked.
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        // The desktop was told: the mime data base now knows the type, in either case of the name.
        EXPECT_TRUE(QFileInfo::exists(data + "/mime/mime.cache"));
        const QString globs = readText(data + "/mime/globs2");
        EXPECT_TRUE(globs.contains("application/x-varnok-document:*.vnk")) << globs.toStdString();
    }

    // A second registration with the same data leaves the files alone.
    const QDateTime written = QFileInfo(data + "/applications/varnok-vnk.desktop").lastModified();
    // Calls the platform layer directly to see its result. The two written flags are true even
    // though nothing is rewritten, so they mean "in place", and changed tells whether a file was
    // touched.
    const auto again = platform::registerFileAssociation({"VNK",
                                                          "application/x-varnok-document",
                                                          "Varnok document file",
                                                          program,
                                                          program,
                                                          "Varnok Reader",
                                                          true,
                                                          {}});
    EXPECT_TRUE(again.mimePackageWritten && again.desktopEntryWritten);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(QFileInfo(data + "/applications/varnok-vnk.desktop").lastModified(), written);
}

// The program's icon goes into the hicolor theme of the data home, and the entry names it there.
TEST_F(FileUtils, RegisterFileTypeInstallsTheProgramIconIntoTheIconTheme) {
    // The icon is given by theme name instead of a path, and the entry must carry that name.
    RegisterFileType("VNK", "Varnok document file", kProgramIconName, "/usr/bin/varnok", true);
    const QString icons = home() + "/.local/share/icons/hicolor/";
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // An image that is missing or unreadable has size 0x0, so the size check covers both. One
        // arg() fills both places, as in "16x16".
        const QImage png(icons + QString("%1x%1/apps/varnok-reader.png").arg(size));
        EXPECT_EQ(png.size(), QSize(size, size)) << size;
    }
    const QString svg = readText(icons + "scalable/apps/varnok-reader.svg");
    EXPECT_TRUE(svg.contains("<svg")) << svg.toStdString();
    const QString entry = readText(home() + "/.local/share/applications/varnok-vnk.desktop");
    EXPECT_TRUE(entry.contains("\nIcon=varnok-reader\n")) << entry.toStdString();
}

TEST_F(FileUtils, RegisterFileTypeStopsAtTheFirstFailure) {
    // The mime folder cannot be made: nothing is registered and nothing raises.
    const QString data = home() + "/.local/share";
    QDir().mkpath(data);
    // A plain file occupies the name of the folder, so nothing can be created below it.
    touch(data + "/mime");
    const auto result = platform::registerFileAssociation({"VNK",
                                                           "application/x-varnok-document",
                                                           "Varnok document file",
                                                           "/usr/bin/varnok",
                                                           "/usr/bin/varnok",
                                                           "",
                                                           true,
                                                           {}});
    EXPECT_FALSE(result.mimePackageWritten);
    EXPECT_FALSE(result.desktopEntryWritten);
    // The mime package comes first; when it fails, not even the folder for the desktop entry is
    // made.
    EXPECT_FALSE(QFileInfo::exists(data + "/applications"));
    EXPECT_FALSE(result.error.isEmpty());
    // The wrapper meets the same obstacle and passes by returning without an exception.
    RegisterFileType("VNK", "Varnok document file", "/usr/bin/varnok", "/usr/bin/varnok", true);
}

// Two escapes apply in turn: inside the quotes, a backslash goes before $, ", ` and backslash,
// then the desktop file format doubles each backslash. So "$" ends up behind two backslashes, and
// a single backslash becomes four. A percent sign is doubled because it would otherwise begin a
// field code such as %f.
TEST(DesktopExecLine, QuotesAndEscapesTheProgramPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/varnok", "\"/usr/bin/varnok\" %f"},
        {"/opt/My Apps/varnok", "\"/opt/My Apps/varnok\" %f"},
        {"/opt/a$b/v\"q`x", "\"/opt/a\\\\$b/v\\\\\"q\\\\`x\" %f"},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\" %f"},
        {"/opt/100%/v", "\"/opt/100%%/v\" %f"},
    };
    for (const auto& [path, exec] : cases)
        EXPECT_EQ(platform::desktopExecLine(path), QString::fromLatin1(exec)) << path;
}
