#pragma once

#include <QString>
#include <QStringList>

// A list of lines as one text, as the filter and selection files store lists: each line followed by
// CR LF. Reading splits at CR LF, CR or LF; a final line end gives no empty last line.
QString StringListText(const QStringList& lines);
QStringList StringListFromText(const QString& text);
