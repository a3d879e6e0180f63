/*
 * Collects the file helpers: file type registration, deleting and listing by name, path text
 * handling and the program version. The folder functions all read a directory through entries and
 * then apply their own filters, so they differ in how they treat hidden files, links and read-only
 * files. The path functions work on the text alone and do not touch the disk, apart from
 * UniqueTempFileName, which checks that its result is free.
 */
#include "documents/FileUtils.h"

#include "documents/ProgramIcon.h"
#include "platform/shell/FileAssociation.h"
#include "platform/shell/FileInUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace {

// An empty folder stays empty and so means the working directory; adding a slash would turn it
// into the root.
QString withSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// Translates a file mask into an expression that must match the whole name, ignoring case. "*.t?t"
// becomes ".*\.t.t", and "*.*" also matches names without a dot.
QRegularExpression maskExpression(const QString& mask) {
    QString m = mask;
    if (m == QLatin1String("*.*"))
        m = QStringLiteral("*");
    QString pattern;
    for (const QChar c : m) {
        if (c == QLatin1Char('*'))
            pattern += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

bool endsWithExtension(const QString& name, const QString& extension) {
    // "*" + ".*" matches every name, as the Windows program's mask did.
    if (extension == QLatin1String(".*"))
        return true;
    // The extension is compared with its dot, so ".tmp" matches "a.TMP" but not "atmp". A file
    // named just ".tmp" matches as well.
    return name.size() > extension.size() - 1 && name.endsWith(extension, Qt::CaseInsensitive);
}

QFileInfoList entries(const QString& folder) {
    QDir dir(folder);
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryInfoList();
}

// Gives -1 when there is no separator, so callers adding 1 get position 0, the start of a bare
// file name.
qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

void RegisterFileType(const QString& extension, const QString& description, const QString& iconPath,
                      const QString& programPath, bool currentUser) {
    platform::FileAssociation a;
    a.extension = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    // The comparison ignores case, so "vnk" and ".VNK" get the same document type. Other
    // extensions are put in lower case to form theirs.
    a.mimeType = a.extension.compare(QLatin1String("VNK"), Qt::CaseInsensitive) == 0
                     ? QStringLiteral("application/x-varnok-document")
                     : QStringLiteral("application/x-varnok-") + a.extension.toLower();
    a.description = description;
    a.iconPath = iconPath;
    // The program's own icon is installed into the icon theme with the file type.
    if (iconPath == QLatin1String(kProgramIconName))
        a.themeIcons = ProgramThemeIcons();
    a.programPath = programPath;
    a.applicationName = QStringLiteral("Varnok Reader");
    a.currentUser = currentUser;
    platform::registerFileAssociation(a);
}

void DeleteFilesByMask(const QString& folder, const QString& mask) {
    const QRegularExpression re = maskExpression(mask);
    for (const QFileInfo& info : entries(withSeparator(folder))) {
        if (!re.match(info.fileName()).hasMatch())
            continue;
        // Real folders are kept, but a link to a folder is removed as a link, leaving its target
        // alone.
        if (info.isDir() && !info.isSymLink())
            continue;
        QFile::remove(info.absoluteFilePath());
    }
}

void DeleteFilesByExt(const QString& folder, const QString& extension) {
    QStringList doomed;
    for (const QFileInfo& info : entries(withSeparator(folder))) {
        // Stricter than deleting by mask: links, hidden files and files their owner cannot write
        // are kept. The extension must come with its dot, as none is added here.
        if (info.isSymLink() || !info.isFile() || info.isHidden() ||
            !(info.permissions() & QFileDevice::WriteOwner))
            continue;
        if (endsWithExtension(info.fileName(), extension))
            doomed << info.absoluteFilePath();
    }
    for (const QString& path : doomed)
        QFile::remove(path);
}

void ListFilesByExt(const QString& folder, const QString& extension, int flags, QStringList& list) {
    const QString base = withSeparator(folder);
    // An empty extension becomes "*" and then ".*", which matches every name.
    QString ext = extension.isEmpty() ? QStringLiteral("*") : extension;
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    const QFileInfoList all = entries(base);
    // Files from subfolders are added before the folder's own. Linked and hidden folders are not
    // entered, so a link cannot lead the recursion in a circle. The list is appended to, never
    // cleared.
    if (flags & LF_Recursive) {
        QStringList subfolders;
        for (const QFileInfo& info : all)
            if (info.isDir() && !info.isSymLink() && !info.isHidden())
                subfolders << info.fileName();
        for (const QString& sub : subfolders)
            ListFilesByExt(base + sub, ext, flags, list);
    }
    for (const QFileInfo& info : all) {
        if (!info.isFile() || !endsWithExtension(info.fileName(), ext))
            continue;
        list << ((flags & LF_NamesOnly) ? info.fileName() : base + info.fileName());
    }
}

bool IsFileInUse(const QString& path) {
    return platform::isFileInUse(path);
}

QString UniqueTempFileName(const QString& folder, const QString& prefix, const QString& extension) {
    const QString base = withSeparator(folder) + prefix;
    for (;;) {
        QString path =
            ChangeExtension(base + QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), extension);
        path.replace(QLatin1Char('{'), QLatin1Char('A')).replace(QLatin1Char('}'), QLatin1Char('Z'));
        const QFileInfo info(path);
        // A broken link does not count as existing, so links are tested separately to keep their
        // names from being reused.
        if (!info.exists() && !info.isSymLink())
            return path;
    }
}

QString ExtractFileName(const QString& path) {
    return path.mid(lastSeparator(path) + 1);
}

QString FileNameNoExt(const QString& path) {
    const QString name = ExtractFileName(path);
    // Cuts at the first dot, unlike ChangeExtension: "a.tar.gz" gives "a", and ".profile" gives an
    // empty name.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString ChangeExtension(const QString& fileName, const QString& extension) {
    const QString ext = extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
    const qsizetype nameStart = lastSeparator(fileName) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder: "v1.2/data" with "txt" gives
    // "v1.2/data.txt". Otherwise the last dot counts, so "a.tar.gz" becomes "a.tar.txt".
    if (dot >= nameStart)
        return fileName.left(dot) + ext;
    return fileName + ext;
}

QString ShortenPath(const QString& path) {
    QList<qsizetype> slashes;
    for (qsizetype i = 0; i < path.size(); ++i)
        if (path.at(i) == QLatin1Char('/'))
            slashes << i;
    if (slashes.size() <= 3)
        return path;
    // Keeps the text through the second slash and from the second-last one on:
    // "/home/user/docs/reports/a.vnk" becomes "/home/.../reports/a.vnk". If fewer than three
    // characters would go, the dots would save nothing.
    const qsizetype p = slashes.at(1);
    const qsizetype q = slashes.at(slashes.size() - 2);
    if (q - p - 1 < 3)
        return path;
    return path.left(p + 1) + QStringLiteral("...") + path.mid(q);
}

void GetExeVersionNumbers(quint16& major, quint16& minor, quint16& release, quint16& build) {
#if defined(VARNOK_VERSION_MAJOR) && defined(VARNOK_VERSION_MINOR)
    // The "+ 0" keeps the expression valid when a macro is defined but empty, giving 0.
    major = quint16(VARNOK_VERSION_MAJOR + 0);
    minor = quint16(VARNOK_VERSION_MINOR + 0);
#if defined(VARNOK_VERSION_PATCH)
    release = quint16(VARNOK_VERSION_PATCH + 0);
#else
    release = 0;
#endif
#if defined(VARNOK_VERSION_TWEAK)
    build = quint16(VARNOK_VERSION_TWEAK + 0);
#else
    build = 0;
#endif
#else
    Q_UNUSED(major);
    Q_UNUSED(minor);
    Q_UNUSED(release);
    Q_UNUSED(build);
#endif
}

QString GetExeVersion() {
    quint16 major = 0, minor = 0, release = 0, build = 0;
    GetExeVersionNumbers(major, minor, release, build);
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}
