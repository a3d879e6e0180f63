/*
 * Splits report text into literal and expression parts, and replaces aggregate calls in an
 * expression with numbered calls to one function. Both jobs are single left-to-right scans that
 * step over quoted strings whole, so brackets, commas and names inside quotes have no effect. The
 * helpers find the end of a quoted string, the closing parenthesis and the top-level commas.
 * Nothing is reported as an error: input that does not fit a pattern is passed on as it stands.
 */
#include "platform/report/engine/EngineText.h"

#include <QStringList>

namespace platform::engine {

namespace {

bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The index just past the quoted string that starts at i (quote ' or ").
qsizetype skipQuoted(const QString& s, qsizetype i) {
    // A quote that never closes runs to the end of the text. A doubled quote, as in 'it''s', reads
    // as two strings side by side, so the callers still stop at the right place.
    const QChar q = s[i];
    for (++i; i < s.size(); ++i)
        if (s[i] == q)
            return i + 1;
    return s.size();
}

// The index of the ')' that closes the '(' at open, or -1.
qsizetype matchingParen(const QString& s, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < s.size();) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = skipQuoted(s, i);
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            return i;
        ++i;
    }
    return -1;
}

// Splits at commas outside quotes, parentheses and square brackets: "IIF(a, b), Band1" gives
// "IIF(a, b)" and "Band1".
QStringList splitArguments(const QString& s) {
    QStringList args;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = skipQuoted(s, i);
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            args << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
        ++i;
    }
    const QString last = s.mid(start).trimmed();
    // Blank input gives no arguments at all, but an empty piece after a comma counts: "a," gives
    // "a" and "".
    if (!last.isEmpty() || !args.isEmpty())
        args << last;
    return args;
}

} // namespace

QList<TextPart> splitExpressions(const QString& text, const QString& open, const QString& close) {
    QList<TextPart> parts;
    if (open.isEmpty() || close.isEmpty()) {
        parts.append({text, false});
        return parts;
    }
    // Only square brackets nest, so "[A[1]]" yields the expression "A[1]". With other delimiters
    // the first closing one outside quotes ends the expression.
    const bool nests = open == QLatin1String("[") && close == QLatin1String("]");
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text.mid(i, open.size()).startsWith(open)) {
            literal += text[i++];
            continue;
        }
        // Look for the closing delimiter.
        qsizetype j = i + open.size();
        int depth = 1;
        qsizetype end = -1;
        while (j < text.size()) {
            const QChar c = text[j];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                j = skipQuoted(text, j);
                continue;
            }
            if (nests && c == QLatin1Char('[')) {
                ++depth;
            } else if (text.mid(j, close.size()) == close) {
                if (!nests || --depth == 0) {
                    end = j;
                    break;
                }
            }
            ++j;
        }
        // Without a closing delimiter the rest of the text, opening delimiter included, stays
        // literal.
        if (end < 0) {
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty())
            parts.append({literal, false});
        literal.clear();
        parts.append({text.mid(i + open.size(), end - i - open.size()), true});
        i = end + close.size();
    }
    if (!literal.isEmpty())
        parts.append({literal, false});
    return parts;
}

// With callName "F", firstIndex 3 and an empty list, "SUM(a) + COUNT()" becomes "F(3) + F(4)" and
// two calls are appended. Entries already in the list shift the numbers too.
QString rewriteAggregates(const QString& e, const QString& callName, int firstIndex,
                          QList<AggregateCall>& calls,
                          const std::function<bool(const QString&)>& isBandName) {
    QString out;
    qsizetype i = 0;
    while (i < e.size()) {
        const QChar c = e[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype j = skipQuoted(e, i);
            out += e.mid(i, j - i);
            i = j;
            continue;
        }
        // A name after a dot is a member, so "x.Sum(a)" is left alone.
        const bool startsName = (c.isLetter() || c == QLatin1Char('_')) &&
                                (i == 0 || (!isIdentChar(e[i - 1]) && e[i - 1] != QLatin1Char('.')));
        if (!startsName) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < e.size() && isIdentChar(e[j]))
            ++j;
        const QString name = e.mid(i, j - i).toUpper();
        qsizetype k = j;
        while (k < e.size() && e[k].isSpace())
            ++k;
        // The position in this list is cast to AggregateCall::Kind, so the two must keep the same
        // order.
        static const QStringList kinds{"SUM", "COUNT", "AVG", "MIN", "MAX"};
        const int kind = int(kinds.indexOf(name));
        const qsizetype close =
            kind >= 0 && k < e.size() && e[k] == QLatin1Char('(') ? matchingParen(e, k) : -1;
        if (close < 0) {
            out += e.mid(i, j - i);
            i = j;
            continue;
        }
        const QStringList args = splitArguments(e.mid(k + 1, close - k - 1));
        AggregateCall call;
        call.kind = AggregateCall::Kind(kind);
        bool ok = false;
        if (call.kind == AggregateCall::Count) {
            ok = args.isEmpty() || isBandName(args[0]);
            if (ok && !args.isEmpty())
                call.bandName = args[0];
            if (ok && args.size() > 1)
                call.flags = args[1].toInt();
        } else {
            // Two arguments count as an aggregate only if the second names a band; otherwise
            // MAX(a, b) remains an ordinary call.
            ok = args.size() == 1 || (args.size() >= 2 && isBandName(args[1]));
            if (ok) {
                call.argument = args[0];
                if (args.size() >= 2)
                    call.bandName = args[1];
                if (args.size() >= 3)
                    call.flags = args[2].toInt();
            }
        }
        // Only the name is copied here, so the scan goes on into the arguments and can still
        // rewrite an aggregate inside them.
        if (!ok) {
            out += e.mid(i, j - i);
            i = j;
            continue;
        }
        out += QStringLiteral("%1(%2)").arg(callName).arg(firstIndex + int(calls.size()));
        calls.append(call);
        // Jumps past the whole call, so an aggregate nested in its argument stays unrewritten in
        // call.argument.
        i = close + 1;
    }
    return out;
}

} // namespace platform::engine
