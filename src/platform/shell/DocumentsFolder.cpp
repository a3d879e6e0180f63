/*
 * Maps each folder kind to a QStandardPaths location and returns its writable path with trailing
 * slashes trimmed. The Documents lookup goes through the same mapping and adds a fallback for an
 * empty answer.
 */
#include "platform/shell/DocumentsFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {

QString withoutTrailingSeparator(QString path) {
    // The size test keeps the root folder "/" intact and lets an empty path through unchanged.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString specialFolder(SpecialFolder folder) {
    QStandardPaths::StandardLocation location = QStandardPaths::DocumentsLocation;
    switch (folder) {
    case SpecialFolder::Documents:
        location = QStandardPaths::DocumentsLocation;
        break;
    case SpecialFolder::Desktop:
        location = QStandardPaths::DesktopLocation;
        break;
    case SpecialFolder::Home:
        location = QStandardPaths::HomeLocation;
        break;
    case SpecialFolder::Config:
        location = QStandardPaths::GenericConfigLocation;
        break;
    case SpecialFolder::Data:
        location = QStandardPaths::GenericDataLocation;
        break;
    case SpecialFolder::Cache:
        location = QStandardPaths::GenericCacheLocation;
        break;
    case SpecialFolder::Temp:
        location = QStandardPaths::TempLocation;
        break;
    }
    return withoutTrailingSeparator(QStandardPaths::writableLocation(location));
}

QString documentsFolder() {
    const QString documents = specialFolder(SpecialFolder::Documents);
    if (!documents.isEmpty())
        return documents;
    // Depends on the working directory at the time of the call, so the result can change between
    // calls. The path is only composed; no folder is created.
    return withoutTrailingSeparator(QDir::current().absoluteFilePath(QStringLiteral("Documents")));
}

} // namespace platform
