#pragma once

// The report engine's own interface texts for the chosen language. They live in the folder "System"
// beside the program file (not the per-user one): "Italian.frc" for language 1, "English.frc" for
// language 2. Each file holds one text a line as "identifier=text", UTF-8 (a byte-order mark is
// honoured; a file that is not valid UTF-8 is read as Windows-1252); empty lines and lines without
// "=" are skipped, and "\n" in a text stands for a line break.
//
// Loading replaces the texts held so far. A missing file, or a language other than 1 and 2, loads
// nothing and keeps what was loaded before.

#include <QString>

// "<programFolder>/System/Italian.frc" or ".../English.frc"; empty for any other language.
QString ReportEngineTextFile(const QString& programFolder, int language);
// Loads the file of `language` from `programFolder`. True when a file was read.
bool LoadReportEngineTexts(const QString& programFolder, int language);
// The loaded text `id`, or `defaultText` when none was loaded under that identifier.
QString ReportEngineText(const QString& id, const QString& defaultText = QString());
// How many texts are loaded.
int ReportEngineTextCount();
