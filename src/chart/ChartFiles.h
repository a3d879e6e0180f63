#pragma once

#include <QString>
#include <QStringList>

// The name with the extension (a dot put in front when missing) appended, or in place of its
// extension. An empty extension leaves the name as it is.
QString ForceFileExt(const QString& fileName, const QString& extension);

// True when every character may stand in a file name: not a control character, '"', '*', '/',
// ':', '<', '>', '?', '\', '|' nor one of the code points 128, 129, 141-144, 157, 158; the first
// character also not a blank or a dot. True for the empty name.
bool IsValidName(const QString& name);

// Appends the paths of the files in `folder` whose names end in `extension` (matched without
// regard to case; empty: every file). With `recursive` the sub-folders' files come first, each
// sub-folder searched the same way; symbolic links to folders are not followed, so a link loop
// cannot make the search endless. Entries are taken in name order.
void FindFiles(const QString& folder, const QString& extension, bool recursive, QStringList& list);

// A monotonic tick count in milliseconds.
qint64 GetTimerTicks();
