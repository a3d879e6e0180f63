#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace platform::engine {

// One piece of a text object's text: literal text or the expression between two delimiters.
struct TextPart {
    QString text;
    bool expression = false;
};

// Splits a text at its expressions. With the delimiters "[" and "]" brackets nest
// ("[Copy([A], 1, 2)]" is one expression); quoted strings inside an expression may hold
// delimiters. An opening delimiter without its closing one stays literal text.
QList<TextPart> splitExpressions(const QString& text, const QString& open, const QString& close);

// An aggregate call found in an expression: SUM(expr, Band, flags), COUNT(Band, flags),
// AVG/MIN/MAX(expr, Band, flags); the band and the flags are optional.
struct AggregateCall {
    enum Kind { Sum, Count, Avg, Min, Max };
    Kind kind = Sum;
    QString argument; // the expression (empty for COUNT)
    QString bandName; // empty: the band the text stands in decides
    int flags = 0;    // 2: a running total, not started again after the band that shows it
};

// Replaces each aggregate call of an expression by `callName(n)`, n counting on from
// firstIndex, and appends the calls found to calls. isBandName tells a band name from another
// argument, so that Min(A, B) of two values stays the library's Min.
QString rewriteAggregates(const QString& expression, const QString& callName, int firstIndex,
                          QList<AggregateCall>& calls, const std::function<bool(const QString&)>& isBandName);

} // namespace platform::engine
