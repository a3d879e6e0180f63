#pragma once

#include <QString>

// The per-user folders under the user's Documents folder, the settings file "VNKDATA.INI" in
// "Varnok/System" and the interface language (1 Italian, 2 English).

// Shell folder identifiers accepted by GetSpecialFolder (creation flags in the high byte are ignored).
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_PROFILE = 0x0028;

// The folder's current path, without a trailing separator; empty for an unknown identifier.
QString GetSpecialFolder(int csidl);
// The Documents folder + "/" + the relative path (with '\' read as '/'), ending with exactly one '/'.
// Creates nothing. Callers pass "Varnok/System", "Varnok\\Temp" and the like.
QString GetUserDataPath(const QString& relative);
// The full path of "VNKDATA.INI".
QString GetSetupFileName();

// "Setup"/"Language" as stored; 1 for a missing file or key, a value that is not a number, or any
// failure. No range check.
int GetLanguage();
// Stores the language; a value below 1 is stored as 1. Failures are ignored.
void SetLanguage(int language);

// The value of a section and key of "VNKDATA.INI"; empty when the file, section or key is missing.
QString ReadSetupString(const QString& section, const QString& key);
// Raises platform::IniError when the file cannot be written.
void WriteSetupString(const QString& section, const QString& key, const QString& value);
