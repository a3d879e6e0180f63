/*
 * Registers a program as handler of a file type on a freedesktop.org desktop by writing a MIME
 * package, themed icons and a desktop entry below one data folder. The steps run in that order: a
 * MIME package that cannot be written ends the writing, while a failed icon is noted and the rest
 * goes on. Every file passes through one compare-then-write helper, which raises a shared changed
 * flag. That flag, or a missing MIME cache, decides at the end whether the desktop's database
 * tools run, so repeating an identical registration normally leaves the disk alone.
 */
#include "platform/shell/FileAssociation.h"
#include "platform/stream/DurableSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

// May return an empty string for the current user when Qt finds no writable location;
// registerFileAssociation checks for that before it writes.
QString dataFolder(bool currentUser) {
    if (!currentUser)
        return QStringLiteral("/usr/local/share");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Also escapes double quotes, which the type and glob attributes need because their values stand
// between them.
QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Characters a desktop-entry string value may not carry raw.
QString desktopValue(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

// Writes the file when its content differs; false when it cannot be written.
bool writeIfDifferent(const QString& path, const QByteArray& content, bool& changed) {
    // A file that is missing or unreadable counts as different and goes on to the write. Equal
    // content returns true with `changed` untouched, so true means "in place", not "written now".
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile collects the bytes in a temporary file. After a short write the function returns
    // before the commit, and the old file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !platform::commitDurably(file))
        return false;
    // Only ever set, never cleared, so one flag can gather the outcome of several calls.
    changed = true;
    return true;
}

// Blocks the caller while the tool runs, for about 14 seconds at worst (3 to start, 10 to finish,
// 1 after the kill). A missing, failing or hanging tool is not reported.
void runTool(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(3000))
        return;
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

} // namespace

// Two layers of escaping apply in this order: first the Exec quoting, then the string-value
// escaping, which doubles the backslashes of the first. /opt/a$b becomes /opt/a\$b and ends as
// "/opt/a\\$b" %f; a % in the path is doubled, and only the final %f stays a field code.
QString desktopExecLine(const QString& programPath) {
    // Inside the quotes the Exec rules reserve " ` $ and \; '%' introduces a field code.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return desktopValue(QLatin1Char('"') + quoted + QLatin1Char('"')) + QStringLiteral(" %f");
}

// With type application/x-demo, extension .Demo and program /opt/viewer, the files are
// application-x-demo.xml and viewer-demo.desktop. Both paths are filled in even when the input is
// rejected.
FileAssociationResult registerFileAssociation(const FileAssociation& a) {
    FileAssociationResult result;
    const QString base = dataFolder(a.currentUser);
    const QString extension = a.extension.startsWith(QLatin1Char('.')) ? a.extension.mid(1) : a.extension;
    QString fileStem = a.mimeType;
    fileStem.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString mimeFolder = base + QStringLiteral("/mime");
    const QString applicationsFolder = base + QStringLiteral("/applications");
    result.mimePackagePath = mimeFolder + QStringLiteral("/packages/") + fileStem + QStringLiteral(".xml");
    const QString programName = QFileInfo(a.programPath).fileName();
    result.desktopEntryPath = applicationsFolder + QLatin1Char('/') + programName + QLatin1Char('-') +
                              extension.toLower() + QStringLiteral(".desktop");

    // The extension becomes part of a file name, so a slash in it is refused.
    const bool valid = !base.isEmpty() && !extension.isEmpty() && !a.mimeType.isEmpty() &&
                       !extension.contains(QLatin1Char('/')) && !programName.isEmpty() &&
                       !a.programPath.contains(QLatin1Char('\n'));
    if (!valid) {
        result.error = result.mimePackagePath;
    } else {
        // The three-argument arg() substitutes in one pass, so a %3 inside the description stays
        // literal text.
        const QString xml =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                           "  <mime-type type=\"%1\">\n"
                           "    <comment>%2</comment>\n"
                           "    <glob pattern=\"*.%3\" case-sensitive=\"false\"/>\n"
                           "  </mime-type>\n"
                           "</mime-info>\n")
                .arg(xmlEscaped(a.mimeType), xmlEscaped(a.description), xmlEscaped(extension));
        result.mimePackageWritten = writeIfDifferent(result.mimePackagePath, xml.toUtf8(), result.changed);
        if (!result.mimePackageWritten) {
            result.error = result.mimePackagePath;
        } else {
            const QString iconsFolder = base + QStringLiteral("/icons/hicolor");
            for (const ThemeIcon& icon : a.themeIcons) {
                QFile source(icon.source);
                const bool scalable = icon.size == QLatin1String("scalable");
                const QString target = iconsFolder + u'/' + icon.size + QStringLiteral("/apps/") +
                                       a.iconPath +
                                       (scalable ? QStringLiteral(".svg") : QStringLiteral(".png"));
                const bool safe =
                    !icon.size.contains(u'/') && !a.iconPath.contains(u'/') && !icon.size.isEmpty();
                // The name check comes first, so a size or icon name with a slash never opens the
                // source. Only the first failing target is kept in `error`.
                if (safe && source.open(QIODevice::ReadOnly) &&
                    writeIfDifferent(target, source.readAll(), result.changed))
                    result.iconPaths << target;
                else if (result.error.isEmpty())
                    result.error = target;
            }
            const QString name = a.applicationName.isEmpty() ? programName : a.applicationName;
            QString entry =
                QStringLiteral("[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=%1\n"
                               "Comment=%2\n"
                               "Exec=%3\n")
                    .arg(desktopValue(name), desktopValue(a.description), desktopExecLine(a.programPath));
            if (!a.iconPath.isEmpty())
                entry += QStringLiteral("Icon=%1\n").arg(desktopValue(a.iconPath));
            // NoDisplay keeps the entry out of the menus while it can still handle the type.
            entry += QStringLiteral("MimeType=%1;\nNoDisplay=true\nTerminal=false\n").arg(a.mimeType);
            result.desktopEntryWritten =
                writeIfDifferent(result.desktopEntryPath, entry.toUtf8(), result.changed);
            if (!result.desktopEntryWritten)
                result.error = result.desktopEntryPath;
        }
    }
    // Tell the desktop, whether or not the files could be written.
    const bool cacheMissing = !QFileInfo::exists(mimeFolder + QStringLiteral("/mime.cache"));
    // The cache test covers a package that was already in place but never indexed: nothing
    // changed, yet the tools must run.
    if (result.changed || (cacheMissing && result.mimePackageWritten)) {
        if (QFileInfo(mimeFolder).isDir())
            runTool(QStringLiteral("update-mime-database"), {mimeFolder});
        if (QFileInfo(applicationsFolder).isDir())
            runTool(QStringLiteral("update-desktop-database"), {applicationsFolder});
    }
    return result;
}

} // namespace platform
