#pragma once

// The session-log switch. The program keeps an on/off flag and a folder for a session log; nothing
// in the program writes a log, so switching it on only makes sure the folder exists.

#include <QString>

// Sets the session-log flag.
void SetSessionLogging(bool on);
bool SessionLogging();

// Stores `folder` and creates it, with any missing parents, when it does not exist. A folder that
// cannot be created is still stored; nothing is reported.
void SetSessionLogFolder(const QString& folder);
QString SessionLogFolder();

// Back to the state at process start: off, no folder.
void ResetSessionLog();

// Where the session log goes: "SessionLog" beside the program when that folder exists or the
// program's folder is writable, otherwise "SessionLog" inside `userFolder` (the per-user Varnok
// folder, ending with '/').
QString SessionLogFolderFor(const QString& programFolder, const QString& userFolder);

// The switch run when the main window is created: logging off, the folder (see SessionLogFolderFor,
// with the running program's folder and the per-user Varnok folder), logging on.
void SwitchSessionLogOn();
