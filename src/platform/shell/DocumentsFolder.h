#pragma once

#include <QString>

namespace platform {

enum class SpecialFolder { Documents, Desktop, Home, Config, Data, Cache, Temp };

// The folder's path as the desktop reports it (XDG user folders), without a trailing separator;
// empty when the folder cannot be determined.
QString specialFolder(SpecialFolder folder);
// The user's Documents folder (XDG_DOCUMENTS_DIR, by default ~/Documents); never empty: without a
// home folder it is the current folder's Documents.
QString documentsFolder();

} // namespace platform
