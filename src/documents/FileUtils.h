#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// File, folder and path helpers. Paths are native ('/'); where a routine takes the file-name part of a
// path, '\' separates too, so that names stored by the Windows program ("C:\x\test.txt") work.
// Name and extension matching is without regard to case.

// Binds the extension (without its period) to the program on the desktop: shared-mime-info package
// and desktop entry, under the XDG data home when currentUser is set, else under /usr/local/share;
// the desktop is then told. The document type "VNK" is application/x-varnok-document, any other
// extension application/x-varnok-<extension>. An iconPath of kProgramIconName installs the program's
// icon into the hicolor icon theme there and names it in the entry. Stops at the first file it
// cannot write; never raises.
void RegisterFileType(const QString& extension, const QString& description, const QString& iconPath,
                      const QString& programPath, bool currentUser);

// Deletes every entry of the folder matching the mask ('*' and '?'; "*.*" matches every name); entries
// that cannot be deleted (folders, files without permission) are skipped silently.
void DeleteFilesByMask(const QString& folder, const QString& mask);
// Deletes the plain files of the folder whose name ends with the extension (given with its period):
// hidden files, read-only files, links, folders and special files are left alone; failures are
// skipped silently.
void DeleteFilesByExt(const QString& folder, const QString& extension);

enum ListFilesFlags { LF_Recursive = 1, LF_NamesOnly = 2 };
// Appends the regular files of the folder whose extension matches ("CFG", ".CFG"; empty means any)
// to the list: the name alone with LF_NamesOnly, else folder + '/' + name. With LF_Recursive the
// sub-folders (not hidden, not links) are listed first, by the same rules. Names come in the order of
// their names, ignoring case. A missing folder lists nothing.
void ListFilesByExt(const QString& folder, const QString& extension, int flags, QStringList& list);

// True when another process holds the file open for writing or locks it; false for a missing file.
bool IsFileInUse(const QString& path);

// folder + prefix + a new GUID in its registry form with '{' turned into 'A' and '}' into 'Z', with the
// extension; never the name of an existing entry.
QString UniqueTempFileName(const QString& folder, const QString& prefix, const QString& extension);

// The file-name part of a path ('/' or '\' separate).
QString ExtractFileName(const QString& path);
// The file-name part cut before its first period: "a.b.txt" gives "a".
QString FileNameNoExt(const QString& path);
// The extension of the file-name part replaced by (or, without one, completed with) the extension;
// a leading period is added to the extension when missing.
QString ChangeExtension(const QString& fileName, const QString& extension);
// With more than three '/', the text strictly between the second and the last-but-one '/' becomes
// "..." when it has at least three characters: "/a/b/c/d/f.txt" gives "/a/.../d/f.txt".
QString ShortenPath(const QString& path);

// The program version from the build ("a.b.c.d"); the outputs stay as given when the build carries
// no version.
void GetExeVersionNumbers(quint16& major, quint16& minor, quint16& release, quint16& build);
QString GetExeVersion();
