#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// One file type bound to the program on the freedesktop desktop: a shared-mime-info package
// ("<mime type>.xml" under mime/packages, a case-insensitive "*.<extension>" glob and the comment)
// and a hidden desktop entry ("<program>-<extension>.desktop" under applications, with the program
// path quoted in Exec, the icon and the mime type), written under the XDG data home for the current
// user or under /usr/local/share otherwise. With theme icons, the icon is installed into the hicolor
// icon theme of that data folder (icons/hicolor/<size>/apps/<iconPath>.<png|svg>) and iconPath is its
// name in the theme.
struct ThemeIcon {
    QString size;   // "48x48", or "scalable" for an SVG
    QString source; // the file to install (a resource path will do)
};

struct FileAssociation {
    QString extension;   // without its period: "VNK"
    QString mimeType;    // "application/x-varnok-document"
    QString description; // "Varnok document file"
    QString iconPath;    // an icon file, or the name of the installed theme icons
    QString programPath;
    QString applicationName; // the desktop entry's Name; the program file's name when empty
    bool currentUser = true;
    QList<ThemeIcon> themeIcons;
};

struct FileAssociationResult {
    bool mimePackageWritten = false;  // the package is in place (written now or already the same)
    bool desktopEntryWritten = false; // the same for the desktop entry
    bool changed = false;             // a file was written now
    QString mimePackagePath;
    QString desktopEntryPath;
    QStringList iconPaths; // the theme icons installed (written now or already the same)
    QString error;         // the first file that could not be written
};

// Writes the mime package, then (only when that worked) the theme icons and the desktop entry, each
// only when its content
// differs from what is there (an icon that cannot be installed is reported and the entry names it
// anyway: the desktop falls back to its own). Then, when a file changed or the mime cache is missing, runs
// update-mime-database and update-desktop-database on those folders if they are installed (each
// bounded to a few seconds); this tells the desktop that the association changed.
FileAssociationResult registerFileAssociation(const FileAssociation& association);

// The Exec value for a program path: the path in double quotes with the characters that the desktop
// entry format reserves escaped, followed by " %f".
QString desktopExecLine(const QString& programPath);

} // namespace platform
