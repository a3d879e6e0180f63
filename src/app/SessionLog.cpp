/*
 * Holds a flag and a folder in one static state that the setters, getters and reset share.
 * SwitchSessionLogOn ties them together: it picks the folder, stores and creates it, and sets the
 * flag last.
 */
#include "app/SessionLog.h"

#include "documents/UserData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

struct SessionLogState {
    bool on = false;
    QString folder;
};

SessionLogState& state() {
    static SessionLogState s;
    return s;
}

} // namespace

void SetSessionLogging(bool on) {
    state().on = on;
}

bool SessionLogging() {
    return state().on;
}

void SetSessionLogFolder(const QString& folder) {
    state().folder = folder;
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        QDir().mkpath(folder);
}

QString SessionLogFolder() {
    return state().folder;
}

void ResetSessionLog() {
    state() = SessionLogState();
}

QString SessionLogFolderFor(const QString& programFolder, const QString& userFolder) {
    const QString besideProgram = QDir(programFolder).filePath(QStringLiteral("SessionLog"));
    // An existing folder wins even when the program's folder is read-only.
    if (QFileInfo(besideProgram).isDir() || QFileInfo(programFolder).isWritable())
        return besideProgram;
    return QDir(userFolder).filePath(QStringLiteral("SessionLog"));
}

void SwitchSessionLogOn() {
    // The flag is off while the folder changes, so it is not on together with the previous folder.
    SetSessionLogging(false);
    SetSessionLogFolder(SessionLogFolderFor(QCoreApplication::applicationDirPath(),
                                            GetUserDataPath(QStringLiteral("Varnok"))));
    SetSessionLogging(true);
}
