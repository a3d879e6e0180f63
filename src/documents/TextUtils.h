#pragma once

#include <QChar>
#include <QString>

// Small text helpers. NormalizeDecimalSeparator and NormalizeNumberText are safe on worker threads:
// they read only their argument and the process-wide number format.

// The text before / after the first '='; the whole text when it holds none.
QString PairName(const QString& text);
QString PairValue(const QString& text);
// Keeps only 0-9, A-Z, a-z and '_'.
QString SanitizeIdentifier(const QString& text);
// Replaces the characters that may not appear in a file name: for the first character the codes 0-32,
// " * . / : < > ? \ | and 128 129 141 142 143 144 157 158; for the others the same without 0, the
// blank and the period. Characters above 255 stay.
QString SanitizeFileName(const QString& text, QChar replacement);
// Keeps only 0-9 and '.'.
QString KeepDigitsAndDots(const QString& text);
// "%" + precision + "f".
QString MakeFloatFormat(const QString& precision);
// Non-overlapping occurrences from the left; 0 for an empty part.
int CountSubstring(const QString& text, const QString& part);
// With D the decimal separator of the number format: when D is '.', the first ',' becomes '.';
// otherwise the first '.' becomes D.
QString NormalizeDecimalSeparator(const QString& text);
// NormalizeDecimalSeparator, then every D but the last one removed.
QString NormalizeNumberText(const QString& text);
