/*
 * Stores and reads small integers in one INI file, opened anew for each call, and passes the
 * program's language to a form's translations, catching standard exceptions so that a page can
 * open without its settings.
 */
#include "chart/editors/ChartPageSettings.h"

#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/ini/IniFile.h"

QString ChartPagesIniFile() {
    return GetUserDataPath(QStringLiteral("Varnok\\System")) + QStringLiteral("PyxChart.INI");
}

int ReadLastTab(const QString& section, const QString& key, int def) {
    try {
        // The path is built inside the try as well, so a failed folder lookup also ends in `def`.
        return platform::IniFile(ChartPagesIniFile()).readInteger(section, key, def);
    } catch (const std::exception&) {
        return def;
    }
}

void WriteLastTab(const QString& section, const QString& key, int index) {
    try {
        platform::IniFile(ChartPagesIniFile()).writeInteger(section, key, index);
    } catch (const std::exception&) {
        // The tab memory is a convenience; a folder that cannot be written keeps the old value.
    }
}

void UseSettingsLanguage(platform::FormTranslation& texts) {
    int language = 1;
    try {
        language = GetLanguage();
    } catch (const std::exception&) {
        language = 1;
    }
    texts.setLanguage(language);
}
