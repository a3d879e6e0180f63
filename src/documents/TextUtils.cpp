/*
 * Takes name=value pairs apart, filters characters, counts substrings and fits number text to the
 * current decimal separator. The helpers keep no state and return their results, leaving the
 * argument as it is. The two number helpers ask platform::formatSettings() at each call, so their
 * result follows the separator in force at that moment.
 */
#include "documents/TextUtils.h"

#include "platform/text/FormatSettings.h"

QString PairName(const QString& text) {
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return eq < 0 ? text : text.left(eq);
}

QString PairValue(const QString& text) {
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // Only the first '=' splits: "a=b=c" has the name "a" and the value "b=c".
    return eq < 0 ? text : text.mid(eq + 1);
}

QString SanitizeIdentifier(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_')
            out += c;
    }
    return out;
}

namespace {

// The position matters: with '_' as replacement, ".a b" becomes "_a b", since the period is
// refused only in first place and the blank is accepted after it.
bool forbiddenInFileName(char16_t c, bool first) {
    if (c > 255)
        return false;
    switch (c) {
    case 128:
    case 129:
    case 141:
    case 142:
    case 143:
    case 144:
    case 157:
    case 158:
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
        return true;
    case '.':
        return first;
    default:
        break;
    }
    if (first)
        return c <= 32;
    return c >= 1 && c <= 31;
}

} // namespace

QString SanitizeFileName(const QString& text, QChar replacement) {
    QString out = text;
    // Each character is replaced one for one, so the length stays the same. The replacement itself
    // is not checked.
    for (qsizetype i = 0; i < out.size(); ++i)
        if (forbiddenInFileName(out.at(i).unicode(), i == 0))
            out[i] = replacement;
    return out;
}

QString KeepDigitsAndDots(const QString& text) {
    QString out;
    for (const QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            out += c;
    return out;
}

QString MakeFloatFormat(const QString& precision) {
    // A precision of ".2" gives "%.2f"; the text is not checked.
    return QLatin1Char('%') + precision + QLatin1Char('f');
}

int CountSubstring(const QString& text, const QString& part) {
    // An empty part would match without moving `from` forward, and the loop below would not end.
    if (part.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0)
            return count;
        ++count;
        // Going on behind the whole match keeps matches apart: "aa" is counted twice in "aaaa",
        // not three times.
        from = at + part.size();
    }
}

QString NormalizeDecimalSeparator(const QString& text) {
    const QChar d = platform::formatSettings().decimalSeparator;
    const QChar from = d == QLatin1Char('.') ? QChar(QLatin1Char(',')) : QChar(QLatin1Char('.'));
    const qsizetype at = text.indexOf(from);
    if (at < 0)
        return text;
    QString out = text;
    // Only one character changes: with ',' as separator, "1.234.5" becomes "1,234.5".
    out[at] = d;
    return out;
}

QString NormalizeNumberText(const QString& text) {
    const QChar d = platform::formatSettings().decimalSeparator;
    QString out = NormalizeDecimalSeparator(text);
    // The last separator is taken as the decimal one, those before it as grouping. With '.',
    // "1,234.5" first becomes "1.234.5" and then "1234.5".
    const qsizetype last = out.lastIndexOf(d);
    if (last < 0)
        return out;
    QString kept;
    kept.reserve(out.size());
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out.at(i) != d || i == last)
            kept += out.at(i);
    return kept;
}
