#pragma once

#include <QString>

namespace platform {

// True when another process holds the file open for writing (its /proc/<pid>/fd entries and their
// fdinfo access mode, where readable) or holds an advisory lock on it (POSIX, open-file-description or
// flock). False for a missing path, for something that is not a regular file, and for a file that can
// be read but not written (read-only medium, permissions) when nobody else writes or locks it.
bool isFileInUse(const QString& path);

} // namespace platform
