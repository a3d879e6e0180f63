/*
 * Finds out whether some other process is using a regular file, by probing its advisory locks and
 * then searching /proc for descriptors open for writing. isFileInUse() resolves the path once with
 * stat(); the lock probe opens the path itself, while the /proc search compares device and inode.
 * A probe that cannot be carried out counts as "not in use", so the answer false means no use was
 * detected.
 */
#include "platform/shell/FileInUse.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool allDigits(const char* s) {
    // Without this test an empty string would pass as a number.
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

// The access mode of an open descriptor from its fdinfo ("flags:\t0100002", octal).
bool openForWriting(const std::string& fdinfoPath) {
    const int fd = ::open(fdinfoPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[512];
    // One byte is kept back for the terminator that strstr() and strtol() need.
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buf[n] = '\0';
    const char* flags = std::strstr(buf, "flags:");
    if (!flags)
        return false;
    // Skips the 6 characters of "flags:"; strtol() passes over the tab itself. For 0100002 the
    // access-mode bits are 2, which is O_RDWR.
    const long value = std::strtol(flags + 6, nullptr, 8);
    const long mode = value & O_ACCMODE;
    return mode == O_WRONLY || mode == O_RDWR;
}

bool writtenByAnotherProcess(const struct stat& target) {
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    const std::string self = std::to_string(::getpid());
    bool found = false;
    while (!found) {
        const dirent* entry = ::readdir(proc);
        if (!entry)
            break;
        // Only numeric entries are processes. This process is left out, so its own write
        // descriptors do not count.
        if (!allDigits(entry->d_name) || self == entry->d_name)
            continue;
        const std::string base = std::string("/proc/") + entry->d_name;
        DIR* fds = ::opendir((base + "/fd").c_str());
        if (!fds)
            continue; // another user's process, or gone
        while (const dirent* fdEntry = ::readdir(fds)) {
            if (!allDigits(fdEntry->d_name))
                continue;
            struct stat st {};
            // stat() follows the descriptor's link to the open file, so the device and inode match
            // even if the other process opened it under another name, such as a hard link.
            if (::stat((base + "/fd/" + fdEntry->d_name).c_str(), &st) != 0)
                continue;
            if (st.st_dev == target.st_dev && st.st_ino == target.st_ino &&
                openForWriting(base + "/fdinfo/" + fdEntry->d_name)) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return found;
}

bool lockedByAnotherProcess(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    bool locked = false;
    struct flock probe {};
    // A write lock conflicts with read and write locks alike, and length 0 reaches to the end of
    // the file however far it grows, so the probe meets a lock on any part.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
#ifdef F_OFD_GETLK
    // Reports POSIX record locks and open-file-description locks alike; a POSIX lock of this process
    // (l_pid is ours) does not count.
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0)
        locked = probe.l_type != F_UNLCK && probe.l_pid != ::getpid();
    else
#endif
    {
        // F_GETLK does not report the calling process's own record locks, so no comparison of
        // process ids is needed here.
        probe.l_type = F_WRLCK;
        if (::fcntl(fd, F_GETLK, &probe) == 0)
            locked = probe.l_type != F_UNLCK;
    }
    if (!locked) {
        // flock() locks are separate from the record locks probed above, and they have no query
        // call: the lock is tried without waiting and given back at once. Errors other than
        // EWOULDBLOCK do not count as a lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            locked = errno == EWOULDBLOCK;
        else
            ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return locked;
}

} // namespace

bool isFileInUse(const QString& path) {
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat target {};
    if (::stat(native.constData(), &target) != 0 || !S_ISREG(target.st_mode))
        return false;
    // The lock probe goes first because it touches one file, whereas the search walks the
    // descriptors of every readable process.
    return lockedByAnotherProcess(native) || writtenByAnotherProcess(target);
}

} // namespace platform
