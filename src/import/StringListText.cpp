/*
 * Turns string lists into CR LF text and back, with an empty list and an empty text standing for
 * each other.
 */
#include "import/StringListText.h"

#include <QRegularExpression>

QString StringListText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QStringList StringListFromText(const QString& text) {
    if (text.isEmpty())
        return {};
    // The pair comes first, so CR LF counts as one break.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        lines.removeLast();
    return lines;
}
