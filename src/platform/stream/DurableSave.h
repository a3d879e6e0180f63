#pragma once

#include <QString>

class QSaveFile;

namespace platform {

// Ends a save made through QSaveFile so that it survives a crash or a power cut: commit() writes the
// new file under a temporary name, syncs it and renames it over the old one; then the folder is
// synced too, so that the rename itself is on disk. Afterwards the path holds either the old file
// or the new one, whole, and no temporary is left. Returns false (the old file untouched) when the
// commit fails; the file's errorString() says why.
bool commitDurably(QSaveFile& file);

// Syncs a folder's entries (new, renamed and removed names) to disk. Errors are ignored: not every
// file system can sync a folder, and the data themselves are synced already.
void syncFolder(const QString& folder);

} // namespace platform
