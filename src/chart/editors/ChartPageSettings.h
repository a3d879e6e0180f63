#pragma once

// What the chart's editor pages keep between two showings: the last open tab of each page, in
// "PyxChart.INI" in the user's System folder. Reading and writing never fail: a missing or damaged
// file reads as the default, and a file that cannot be written is left as it is.

#include <QString>

class QObject;

namespace platform {
class FormTranslation;
}

// The full path of "PyxChart.INI".
QString ChartPagesIniFile();
// The stored tab index of section/key, `def` when there is none or it cannot be read.
int ReadLastTab(const QString& section, const QString& key, int def = 0);
// Stores the tab index; errors are ignored.
void WriteLastTab(const QString& section, const QString& key, int index);

// The interface language of the settings file for a chart form's translation component (1 when it
// cannot be read).
void UseSettingsLanguage(platform::FormTranslation& texts);
