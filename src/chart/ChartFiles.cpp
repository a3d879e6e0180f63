/*
 * Works on file names, lists the files of a folder and supplies a millisecond clock. The routines
 * are independent of each other; FindFiles calls itself for sub-folders and appends to the
 * caller's list without clearing it.
 */
#include "chart/ChartFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

QString ForceFileExt(const QString& fileName, const QString& extension) {
    if (extension.isEmpty())
        return fileName;
    const QString ext = extension.startsWith('.') ? extension : '.' + extension;
    qsizetype dot = -1;
    // The search runs backwards and stops at a separator, so a dot in a folder name does not
    // count: "a.b/file" with "txt" gives "a.b/file.txt", and "x.tar.gz" with "zip" gives
    // "x.tar.zip".
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName[i];
        if (c == '/' || c == '\\' || c == ':')
            break;
        if (c == '.') {
            dot = i;
            break;
        }
    }
    return (dot < 0 ? fileName : fileName.left(dot)) + ext;
}

bool IsValidName(const QString& name) {
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Characters above 255 are accepted before the other tests.
        if (c > 255)
            continue;
        if (c < 32 || forbidden.contains(QChar(c)))
            return false;
        if (c == 128 || c == 129 || (c >= 141 && c <= 144) || c == 157 || c == 158)
            return false;
        if (i == 0 && (c == ' ' || c == '.'))
            return false;
    }
    return true;
}

void FindFiles(const QString& folder, const QString& extension, bool recursive, QStringList& list) {
    QString dir = folder;
    while (dir.size() > 1 && (dir.endsWith('/') || dir.endsWith('\\')))
        dir.chop(1);
    QString ext = extension;
    // A lone "*" also means every file. The added dot keeps "txt" from matching a name like
    // "mytxt".
    if (ext.isEmpty() || ext == "*")
        ext.clear();
    else if (!ext.startsWith('.'))
        ext.prepend('.');

    const QDir d(dir);
    if (recursive) {
        const QFileInfoList subs =
            d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
        for (const QFileInfo& sub : subs)
            FindFiles(sub.filePath(), extension, true, list);
    }
    const QFileInfoList files = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& f : files)
        if (ext.isEmpty() || f.fileName().endsWith(ext, Qt::CaseInsensitive))
            list.append(dir + '/' + f.fileName());
}

qint64 GetTimerTicks() {
    // The clock starts at the first call, so use differences between two results, not single
    // values.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
