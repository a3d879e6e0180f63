/*
 * Writes an export through a hidden temporary file in the target's own folder. open() creates that
 * file and keeps only its path, the caller fills it by that path, and commit() renames it over the
 * target. Until a commit succeeds, the destructor is responsible for deleting it.
 */
#include "platform/report/export/ExportFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

// Made absolute at once, so that a later change of the working directory cannot move the target.
ExportFile::ExportFile(const QString& target) : m_target(QFileInfo(target).absoluteFilePath()) {}

ExportFile::~ExportFile() {
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

bool ExportFile::open(QString* error) {
    const QFileInfo info(m_target);
    if (info.isDir()) {
        *error = QCoreApplication::translate("ExportFile", "%1 is a folder.")
                     .arg(QDir::toNativeSeparators(m_target));
        return false;
    }
    // Staying in the same folder keeps the later rename within one file system; std::rename() does
    // not move files across them.
    QTemporaryFile file(info.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    // The QTemporaryFile object ends with this function and would otherwise take the file with it.
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = QCoreApplication::translate("ExportFile", "Cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(m_target), file.errorString());
        return false;
    }
    // A temporary file is private to its owner; the export gets the permissions of a new file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    m_temporary = file.fileName();
    return true;
}

bool ExportFile::commit(QString* error) {
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) !=
        0) {
        *error = QCoreApplication::translate("ExportFile", "Cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(m_target), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Set only after the rename, so that a failed one leaves the temporary file for the destructor
    // to remove.
    m_committed = true;
    return true;
}

QDateTime ExportFile::creationTime(const ExportOptions& options) {
    bool ok = false;
    // An unset, empty or non-numeric variable leaves ok false, and the options' time is tried
    // next.
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").trimmed().toLongLong(&ok);
    if (ok)
        return QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC);
    if (options.creationTime.isValid())
        return options.creationTime;
    return QDateTime::currentDateTimeUtc();
}

QString ExportFile::cancelledMessage() {
    return QCoreApplication::translate("ExportFile", "The export was cancelled; no file was written.");
}

} // namespace platform
