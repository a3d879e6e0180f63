#include "platform/stream/DurableSave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool commitDurably(QSaveFile& file) {
    // What is still buffered is written first: commit() closes the file without reporting a write
    // that fails only then (a disk that is full, a file-size limit), and would rename a short file
    // over the old one. Left uncommitted, the temporary goes with the QSaveFile.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return false;
    if (!file.commit())
        return false;
    syncFolder(QFileInfo(file.fileName()).absolutePath());
    return true;
}

void syncFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace platform
