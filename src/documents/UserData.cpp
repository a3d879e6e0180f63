/*
 * Finds the user's folders and reads and writes the settings kept in one INI file.
 * GetSetupFileName builds on GetUserDataPath, which builds on GetSpecialFolder; the path is worked
 * out again for each access and nothing is cached here. The language functions swallow exceptions,
 * while ReadSetupString and WriteSetupString let them reach the caller.
 */
#include "documents/UserData.h"

#include "platform/ini/IniFile.h"
#include "platform/shell/DocumentsFolder.h"
#include "platform/text/Conversions.h"

#include <limits>

QString GetSpecialFolder(int csidl) {
    using platform::SpecialFolder;
    // The mask keeps the low byte, so 0x8005 is handled as CSIDL_PERSONAL.
    switch (csidl & 0xFF) {
    case CSIDL_PERSONAL:
        return platform::documentsFolder();
    case CSIDL_DESKTOPDIRECTORY:
        return platform::specialFolder(SpecialFolder::Desktop);
    case CSIDL_APPDATA:
        return platform::specialFolder(SpecialFolder::Config);
    case CSIDL_LOCAL_APPDATA:
        return platform::specialFolder(SpecialFolder::Data);
    case CSIDL_PROFILE:
        return platform::specialFolder(SpecialFolder::Home);
    default:
        return QString();
    }
}

QString GetUserDataPath(const QString& relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading slashes go because one is added when joining: "\\Varnok" and "Varnok" give the same
    // path.
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    QString path = GetSpecialFolder(CSIDL_PERSONAL) + QLatin1Char('/') + rel;
    // Shortens a run of slashes at the end to one; an empty relative path leaves just the folder
    // and its slash.
    while (path.endsWith(QStringLiteral("//")))
        path.chop(1);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString GetSetupFileName() {
    return GetUserDataPath(QStringLiteral("Varnok/System")) + QStringLiteral("VNKDATA.INI");
}

int GetLanguage() {
    try {
        const QString text = platform::IniFile(GetSetupFileName())
                                 .readString(QStringLiteral("Setup"), QStringLiteral("Language"));
        qint64 value = 0;
        // The range is checked on the 64-bit value, before the cast to int could change it:
        // 3000000000 gives 1.
        if (!platform::TryStrToInt(text, value) || value < std::numeric_limits<int>::min() ||
            value > std::numeric_limits<int>::max())
            return 1;
        // Zero and negative numbers in the file are returned as they are; only SetLanguage raises
        // them to 1.
        return int(value);
    } catch (...) {
        return 1;
    }
}

void SetLanguage(int language) {
    try {
        platform::IniFile(GetSetupFileName())
            .writeInteger(QStringLiteral("Setup"), QStringLiteral("Language"), language < 1 ? 1 : language);
    } catch (...) {
        // the language stays as it was
    }
}

QString ReadSetupString(const QString& section, const QString& key) {
    return platform::IniFile(GetSetupFileName()).readString(section, key);
}

void WriteSetupString(const QString& section, const QString& key, const QString& value) {
    platform::IniFile(GetSetupFileName()).writeString(section, key, value);
}
