// The built-in routines of the language. They compute only: nothing here reads or writes files,
// starts processes, opens connections or reads the environment.

#include "platform/script/ScriptConversions.h"
#include "platform/script/ScriptParser.h"
#include "platform/script/ScriptRuntime.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace platform::script {

namespace {

using V = ScriptValue;
using T = ScriptValue::Type;

const char* const kConv = "Conversion routines";
const char* const kString = "String routines";
const char* const kMath = "Math routines";
const char* const kDate = "Date & Time routines";
const char* const kOther = "Other routines";

[[noreturn]] void invalidFloat() {
    runtimeError(QStringLiteral("Invalid floating point operation"));
}

// Lets a finite result through and turns infinity or NaN into a script error, so Exp(1000), which
// overflows a double, fails here instead of passing infinity on to later arithmetic.
double checked(double r) {
    if (!std::isfinite(r))
        invalidFloat();
    return r;
}

// Casting a double outside the qint64 range is undefined in C++, so NaN, infinity and sizes from
// 9.2e18 up are refused first; the bound lies a little below 2^63, about 9.223e18. The cast then
// cuts toward zero: -2.7 gives -2.
qint64 truncated(double d) {
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        invalidFloat();
    return qint64(d);
}

QString str(const V& v) {
    return v.toString();
}

// ---- strings ----

V fLength(ExecContext&, V* a, int) {
    // An array is measured in elements. Other values are turned into text and measured in UTF-16
    // units, so a character outside the basic plane counts as two.
    if (a[0].isArray())
        return V(qint64(a[0].items().size()));
    return V(qint64(str(a[0]).size()));
}

// Script positions start at 1 and Qt's at 0, hence index - 1. An index below 1 moves to 1 without
// shortening count; one past the end gives an empty string. For 'abc', index 2 and count 10, count
// is cut to 3 and mid(1, 3) returns 'bc'.
V fCopy(ExecContext&, V* a, int n) {
    const QString s = str(a[0]);
    qint64 index = a[1].toInt64();
    qint64 count = n > 2 ? a[2].toInt64() : std::numeric_limits<qint32>::max();
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return V(QString());
    return V(s.mid(qsizetype(index - 1), qsizetype(std::min<qint64>(count, s.size()))));
}

// indexOf returns -1 when nothing matches, so adding 1 gives both the script position and the 0
// for not found. The text searched is the second argument: Pos('c', 'abc') is 2 + 1 = 3.
V fPos(ExecContext&, V* a, int) {
    return V(qint64(str(a[1]).indexOf(str(a[0])) + 1));
}

// An index outside the text leaves it unchanged, where fInsert would clamp it. The result is
// stored back in a[0] because S is a var parameter.
V fDelete(ExecContext&, V* a, int) {
    QString s = str(a[0]);
    const qint64 index = a[1].toInt64(), count = a[2].toInt64();
    if (index >= 1 && index <= s.size() && count > 0)
        s.remove(qsizetype(index - 1), qsizetype(std::min<qint64>(count, s.size())));
    a[0] = V(s);
    return V();
}

// The index is clamped to 1..size + 1, so 0 inserts in front and Insert('X', 'abc', 99) clamps to
// 4 and gives 'abcX'. The combined length goes to checkStringLength before the string grows. The
// result is stored in a[1], the var parameter.
V fInsert(ExecContext&, V* a, int) {
    QString s = str(a[1]);
    qint64 index = a[2].toInt64();
    index = std::clamp<qint64>(index, 1, s.size() + 1);
    const QString source = str(a[0]);
    checkStringLength(qint64(s.size()) + source.size());
    s.insert(qsizetype(index - 1), source);
    a[1] = V(s);
    return V();
}

V fUpperCase(ExecContext&, V* a, int) {
    return V(str(a[0]).toUpper());
}
V fLowerCase(ExecContext&, V* a, int) {
    return V(str(a[0]).toLower());
}

// The space and the control characters below it count as blank. QString::trimmed() would also
// strip Unicode spaces such as the no-break space (160), which this test keeps.
bool isTrimmed(QChar c) {
    return c.unicode() <= 32;
}

V fTrim(ExecContext&, V* a, int) {
    const QString s = str(a[0]);
    qsizetype b = 0, e = s.size();
    while (b < e && isTrimmed(s[b]))
        ++b;
    while (e > b && isTrimmed(s[e - 1]))
        --e;
    return V(s.mid(b, e - b));
}
V fTrimLeft(ExecContext&, V* a, int) {
    const QString s = str(a[0]);
    qsizetype b = 0;
    while (b < s.size() && isTrimmed(s[b]))
        ++b;
    return V(s.mid(b));
}
V fTrimRight(ExecContext&, V* a, int) {
    const QString s = str(a[0]);
    qsizetype e = s.size();
    while (e > 0 && isTrimmed(s[e - 1]))
        --e;
    return V(s.left(e));
}

// The flags are separate bits, so the list [rfReplaceAll, rfIgnoreCase] combines by OR to 3 and
// each can be tested alone. Scripts get the same values from fReplaceAllFlag and fIgnoreCaseFlag.
constexpr qint64 kReplaceAll = 1;
constexpr qint64 kIgnoreCase = 2;

V fStringReplace(ExecContext&, V* a, int n) {
    QString s = str(a[0]);
    const QString from = str(a[1]), to = str(a[2]);
    qint64 flags = 0;
    // Flags can be a list, whose members are ORed, or one integer. Left out, it is 0: only the
    // first match is replaced and case matters.
    if (n > 3) {
        if (a[3].isArray()) {
            for (const V& f : a[3].items())
                flags |= f.toInt64();
        } else {
            flags = a[3].toInt64();
        }
    }
    // In Qt an empty pattern matches at every position, so it is answered here with the unchanged
    // text.
    if (from.isEmpty())
        return V(s);
    const Qt::CaseSensitivity cs = (flags & kIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags & kReplaceAll) {
        // count() includes overlapping matches, so the estimate can only be too high: in 'aaa' it
        // finds 'aa' twice, where replace() changes one. For 10 characters and 3 matches growing
        // from 1 to 4 characters, the length tested is 10 + 3 * 3 = 19.
        if (to.size() > from.size())
            checkStringLength(qint64(s.size()) + qint64(s.count(from, cs)) * (to.size() - from.size()));
        return V(s.replace(from, to, cs));
    }
    const qsizetype at = s.indexOf(from, 0, cs);
    if (at >= 0)
        s.replace(at, from.size(), to);
    return V(s);
}

V fReplaceAllFlag(ExecContext&, V*, int) {
    return V(kReplaceAll);
}
V fIgnoreCaseFlag(ExecContext&, V*, int) {
    return V(kIgnoreCase);
}

// Checks the pattern and the arguments, then leaves the formatting to scriptconv::format. A value
// that is not an array becomes a list of one, so Format('%d', 5) works like Format('%d', [5]).
V fFormat(ExecContext&, V* a, int n) {
    // widths and precisions are bounded so that a pattern cannot ask for gigabytes of padding
    static const QRegularExpression hugeWidth(QStringLiteral("%[-0-9:.*]*[0-9]{6,}"));
    const QString pattern = str(a[0]);
    // The expression looks for % and then a run of six or more digits, so %99999d passes and
    // %100000d is refused.
    if (pattern.contains(hugeWidth))
        runtimeError(QStringLiteral("Format width or precision too large"));
    QVariantList args;
    if (n > 1) {
        if (a[1].isArray()) {
            for (const V& v : a[1].items())
                args << v.toVariant();
        } else {
            args << a[1].toVariant();
        }
    }
    // A * takes its width from the argument list, where the pattern test cannot see it. The loop
    // does not work out which arguments are widths, so once a * is present an integer beyond 99999
    // is refused even when it is meant as a value.
    if (pattern.contains(QLatin1Char('*')))
        for (const QVariant& v : args)
            if (v.metaType().id() == QMetaType::LongLong && std::llabs(v.toLongLong()) > 99999)
                runtimeError(QStringLiteral("Format width or precision too large"));
    return V(scriptconv::format(pattern, args));
}

// A QString unit holds 16 bits, so codes end at 0xFFFF; the cast would cut off a larger one.
// Chr(65) is 'A'.
V fChr(ExecContext&, V* a, int) {
    const qint64 c = a[0].toInt64();
    if (c < 0 || c > 0xFFFF)
        runtimeError(QStringLiteral("Character code %1 out of range").arg(c));
    return V(QString(QChar(char16_t(c))));
}

// The type decides: a Boolean gives 0 or 1, a string must be exactly one UTF-16 unit, and other
// values are converted to an integer. Ord('A') is 65, while '' and 'AB' raise an error.
V fOrd(ExecContext&, V* a, int) {
    if (a[0].type() == T::Boolean)
        return V(qint64(a[0].boolValue() ? 1 : 0));
    if (a[0].isString()) {
        const QString s = a[0].stringValue();
        if (s.size() != 1)
            runtimeError(QStringLiteral("Ord needs a single character"));
        return V(qint64(s[0].unicode()));
    }
    return V(a[0].toInt64());
}

// Inner quotes are doubled first, so that it's becomes 'it''s', a literal the script lexer can
// read back. Adding the outer quotes earlier would double them too.
V fQuotedStr(ExecContext&, V* a, int) {
    QString s = str(a[0]);
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return V(QLatin1Char('\'') + s + QLatin1Char('\''));
}

V fCompareText(ExecContext&, V* a, int) {
    return V(qint64(str(a[0]).compare(str(a[1]), Qt::CaseInsensitive)));
}
V fSameText(ExecContext&, V* a, int) {
    return V(str(a[0]).compare(str(a[1]), Qt::CaseInsensitive) == 0);
}

// Only the first unit of C is repeated: StringOfChar('ab', 3) is 'aaa'. The empty test protects
// c[0], and the length is checked before the string is allocated.
V fStringOfChar(ExecContext&, V* a, int) {
    const QString c = str(a[0]);
    const qint64 count = a[1].toInt64();
    if (c.isEmpty() || count <= 0)
        return V(QString());
    checkStringLength(count);
    return V(QString(qsizetype(count), c[0]));
}

// ---- conversions ----

V fIntToStr(ExecContext&, V* a, int) {
    return V(QString::number(a[0].toInt64()));
}

V fStrToInt(ExecContext&, V* a, int) {
    qint64 i = 0;
    if (!scriptconv::tryStrToInt(str(a[0]), i))
        runtimeError(QStringLiteral("'%1' is not a valid integer value").arg(str(a[0])));
    return V(i);
}

V fStrToIntDef(ExecContext&, V* a, int) {
    qint64 i = 0;
    if (!scriptconv::tryStrToInt(str(a[0]), i))
        return V(a[1].toInt64());
    return V(i);
}

V fFloatToStr(ExecContext&, V* a, int) {
    return V(scriptconv::floatToStr(a[0].toDouble()));
}

V fStrToFloat(ExecContext&, V* a, int) {
    double d = 0;
    if (!scriptconv::tryStrToFloat(str(a[0]), d))
        runtimeError(QStringLiteral("'%1' is not a valid floating point value").arg(str(a[0])));
    return V(d);
}

V fStrToFloatDef(ExecContext&, V* a, int) {
    double d = 0;
    if (!scriptconv::tryStrToFloat(str(a[0]), d))
        return V(a[1].toDouble());
    return V(d);
}

V fFormatFloat(ExecContext&, V* a, int) {
    return V(scriptconv::formatFloat(str(a[0]), a[1].toDouble()));
}
V fDateToStr(ExecContext&, V* a, int) {
    return V(scriptconv::dateToStr(a[0].toDateTime()));
}
V fTimeToStr(ExecContext&, V* a, int) {
    return V(scriptconv::timeToStr(a[0].toDateTime()));
}
V fDateTimeToStr(ExecContext&, V* a, int) {
    return V(scriptconv::dateTimeToStr(a[0].toDateTime()));
}

// V::dateTime marks the double as a date; a plain V(d), as in fStrToFloat, would give an ordinary
// number.
V fStrToDate(ExecContext&, V* a, int) {
    double d = 0;
    if (!scriptconv::tryStrToDate(str(a[0]), d))
        runtimeError(QStringLiteral("'%1' is not a valid date").arg(str(a[0])));
    return V::dateTime(d);
}

V fStrToTime(ExecContext&, V* a, int) {
    double d = 0;
    if (!scriptconv::tryStrToTime(str(a[0]), d))
        runtimeError(QStringLiteral("'%1' is not a valid time").arg(str(a[0])));
    return V::dateTime(d);
}

V fStrToDateTime(ExecContext&, V* a, int) {
    double d = 0;
    if (!scriptconv::tryStrToDateTime(str(a[0]), d))
        runtimeError(QStringLiteral("'%1' is not a valid date and time").arg(str(a[0])));
    return V::dateTime(d);
}

V fFormatDateTime(ExecContext&, V* a, int) {
    return V(scriptconv::formatDateTime(str(a[0]), a[1].toDateTime()));
}

V fVarToStr(ExecContext&, V* a, int) {
    if (a[0].isObject())
        return V(a[0].toObject() ? a[0].toObject()->objectName() : QString());
    return V(a[0].toString());
}

// The value is shown as its unsigned 64-bit pattern, so -1 becomes sixteen F digits. Digits is a
// minimum: IntToHex(255, 4) is 00FF, and a longer number is not cut. Sixteen digits cover the
// widest value, so the clamp loses nothing.
V fIntToHex(ExecContext&, V* a, int) {
    const qint64 digits = std::clamp<qint64>(a[1].toInt64(), 0, 16);
    return V(
        QString::number(quint64(a[0].toInt64()), 16).toUpper().rightJustified(int(digits), QLatin1Char('0')));
}

V fBoolToStr(ExecContext&, V* a, int n) {
    const bool b = a[0].toBool();
    if (n > 1 && a[1].toBool())
        return V(b ? QStringLiteral("True") : QStringLiteral("False"));
    return V(b ? QStringLiteral("-1") : QStringLiteral("0"));
}

// ---- math ----

V fAbs(ExecContext&, V* a, int) {
    // The smallest 64-bit integer has no positive counterpart and llabs would overflow on it, so
    // it goes to the double branch and comes back as about 9.22e18.
    if (a[0].type() == T::Integer && a[0].integerValue() != std::numeric_limits<qint64>::min())
        return V(qint64(std::llabs(a[0].integerValue())));
    return V(std::fabs(a[0].toDouble()));
}

// Integers come back unchanged, because a trip through double would lose digits above 2^53. A tie
// goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range test is the one in
// truncated().
V fRound(ExecContext&, V* a, int) {
    if (a[0].type() == T::Integer)
        return a[0];
    const double d = a[0].toDouble();
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        invalidFloat();
    return V(scriptconv::roundHalfEven(d));
}

V fTrunc(ExecContext&, V* a, int) {
    return a[0].type() == T::Integer ? a[0] : V(truncated(a[0].toDouble()));
}
V fInt(ExecContext&, V* a, int) {
    return V(std::trunc(a[0].toDouble()));
}
// The fraction keeps the sign of X, since trunc goes toward zero: -2.75 - (-2) = -0.75.
V fFrac(ExecContext&, V* a, int) {
    const double d = a[0].toDouble();
    return V(d - std::trunc(d));
}

V fSqrt(ExecContext&, V* a, int) {
    const V& x = a[0];
    const double d = x.type() == T::Double ? x.doubleValue() : x.toDouble();
    if (d < 0)
        invalidFloat();
    return V(std::sqrt(d));
}

V fSqr(ExecContext&, V* a, int) {
    // The builtin returns true on overflow. 3000000000 squared is 9e18 and stays an integer, while
    // 4000000000 squared is 1.6e19, past the 64-bit limit, and is computed as a double.
    if (a[0].type() == T::Integer) {
        qint64 r = 0;
        if (!__builtin_mul_overflow(a[0].integerValue(), a[0].integerValue(), &r))
            return V(r);
    }
    const double d = a[0].toDouble();
    return V(d * d);
}

V fSin(ExecContext&, V* a, int) {
    return V(checked(std::sin(a[0].toDouble())));
}
V fCos(ExecContext&, V* a, int) {
    return V(checked(std::cos(a[0].toDouble())));
}
V fTan(ExecContext&, V* a, int) {
    return V(checked(std::tan(a[0].toDouble())));
}
V fArcTan(ExecContext&, V* a, int) {
    return V(std::atan(a[0].toDouble()));
}
V fExp(ExecContext&, V* a, int) {
    return V(checked(std::exp(a[0].toDouble())));
}

V fLn(ExecContext&, V* a, int) {
    const double d = a[0].toDouble();
    if (d <= 0)
        invalidFloat();
    return V(std::log(d));
}

// Zero to a negative exponent is caught first so that the message names the division; pow would
// return infinity and checked() would report it in general words. A negative base with a
// fractional exponent, as in Power(-8, 0.5), gives NaN, which checked() turns into an error.
V fPower(ExecContext&, V* a, int) {
    const double b = a[0].toDouble(), e = a[1].toDouble();
    if (b == 0.0 && e < 0)
        runtimeError(QStringLiteral("Division by zero"));
    return V(checked(std::pow(b, e)));
}

// The chosen operand is returned as it is and keeps its own type; on a tie the first one wins,
// here and in fMin.
V fMax(ExecContext&, V* a, int) {
    bool unordered = false;
    return compareValues(a[0], a[1], unordered) >= 0 ? a[0] : a[1];
}

V fMin(ExecContext&, V* a, int) {
    bool unordered = false;
    return compareValues(a[0], a[1], unordered) <= 0 ? a[0] : a[1];
}

// Without an argument the result is a double from 0 to below 1; with one it is an integer below
// Range, so Random(6) gives 0 to 5. A range of zero or less holds no value to draw and gives 0.
// The cast picks the 64-bit bounded(), so large ranges are not narrowed.
V fRandom(ExecContext&, V* a, int n) {
    if (n == 0)
        return V(QRandomGenerator::global()->generateDouble());
    const qint64 range = a[0].toInt64();
    if (range <= 0)
        return V(qint64(0));
    return V(qint64(QRandomGenerator::global()->bounded(quint64(range))));
}

V fRandomize(ExecContext&, V*, int) {
    return V();
}
V fPi(ExecContext&, V*, int) {
    return V(M_PI);
}

// ---- dates ----

V fNow(ExecContext&, V*, int) {
    return V::dateTime(scriptconv::now());
}
V fDate(ExecContext&, V*, int) {
    return V::dateTime(std::floor(scriptconv::now()));
}
V fTime(ExecContext&, V*, int) {
    // A date-time is a double with whole days before the point and the time of day after it:
    // 45000.75 leaves 0.75. The clock is read once, because two reads on either side of midnight
    // would not fit together.
    const double n = scriptconv::now();
    return V::dateTime(n - std::floor(n));
}

// A plain cast to int would wrap, and 4294967297 would pass as month 1, so the range is tested
// first. what names the argument in the message.
int intArg(const V& v, const char* what) {
    const qint64 i = v.toInt64();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        runtimeError(QStringLiteral("%1 out of range").arg(QLatin1String(what)));
    return int(i);
}

V fEncodeDate(ExecContext&, V* a, int) {
    return V::dateTime(
        scriptconv::encodeDate(intArg(a[0], "Year"), intArg(a[1], "Month"), intArg(a[2], "Day")));
}

// Each field must lie in its clock range, so hour 24 or second 60 is refused instead of carrying
// into the next unit.
V fEncodeTime(ExecContext&, V* a, int) {
    const int h = intArg(a[0], "Hour"), m = intArg(a[1], "Minute"), s = intArg(a[2], "Second"),
              ms = intArg(a[3], "MSec");
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        runtimeError(QStringLiteral("Invalid argument to time encode"));
    return V::dateTime(scriptconv::encodeTime(h, m, s, ms));
}

// The parts go out through a[1] to a[3], and in fDecodeTime through a[1] to a[4]. These indexes
// must match the order of the var parameters in kEntries.
V fDecodeDate(ExecContext&, V* a, int) {
    int y = 0, m = 0, d = 0;
    scriptconv::decodeDate(a[0].toDateTime(), y, m, d);
    a[1] = V(qint64(y));
    a[2] = V(qint64(m));
    a[3] = V(qint64(d));
    return V();
}

V fDecodeTime(ExecContext&, V* a, int) {
    int h = 0, m = 0, s = 0, ms = 0;
    scriptconv::decodeTime(a[0].toDateTime(), h, m, s, ms);
    a[1] = V(qint64(h));
    a[2] = V(qint64(m));
    a[3] = V(qint64(s));
    a[4] = V(qint64(ms));
    return V();
}

V fDayOfWeek(ExecContext&, V* a, int) {
    const qint64 day = truncated(std::floor(a[0].toDateTime()));
    // Day 1 is a Sunday: (1 + 6) % 7 + 1 = 1, and day 0 gives 6 + 1 = 7, Saturday. In C++ % keeps
    // the sign of its left side, so + 7 and the second % 7 bring negative days into 0..6: day -7
    // goes from -1 to 6 and gives 7.
    return V(qint64(((day + 6) % 7 + 7) % 7 + 1));
}

// ---- other ----

V fIIF(ExecContext&, V* a, int) {
    return a[0].toBool() ? a[1] : a[2];
}
V fNull(ExecContext&, V*, int) {
    return V::null();
}
V fUnassigned(ExecContext&, V*, int) {
    return V();
}
V fVarIsNull(ExecContext&, V* a, int) {
    return V(a[0].isNull());
}
V fAssigned(ExecContext&, V* a, int) {
    // An object value can hold a null pointer, so both tests are needed. Numbers and strings give
    // False.
    return V(a[0].isObject() && a[0].toObject() != nullptr);
}

// The one routine here that reads the execution context. With no exception recorded there it gives
// an empty string, not an error.
V fExceptionMessage(ExecContext& ctx, V*, int) {
    return V(ctx.exception ? ctx.exception->message() : QString());
}

// The kind Raised lets code that catches ScriptError see that the script raised the error itself.
V fRaiseException(ExecContext&, V* a, int) {
    throw ScriptError(ScriptError::Kind::Raised, str(a[0]));
}

// Uses the same binaryOperation as the + operator in constant folding, so both follow one set of
// type rules. The sum goes back into a[0], the var parameter.
V fInc(ExecContext&, V* a, int n) {
    a[0] = binaryOperation(BinOp::Add, a[0], n > 1 ? a[1] : V(qint64(1)));
    return V();
}

V fDec(ExecContext&, V* a, int n) {
    a[0] = binaryOperation(BinOp::Sub, a[0], n > 1 ? a[1] : V(qint64(1)));
    return V();
}

// Ties a declaration, written as script text, to its C++ function. The text fixes the parameters,
// their defaults and the var marks, so its parameter order must match the a[] indexes the function
// uses.
struct Entry {
    const char* declaration;
    const char* category;
    const char* description;
    BuiltinFn fn;
};

// The row order is the order of builtins(). Defaults must be constants the parser can fold, apart
// from Unassigned, which Library treats separately. If a name came twice, byName would keep the
// later row.
const Entry kEntries[] = {
    {"function Length(S: Variant): Integer", kString, "Returns the length of the string S", fLength},
    {"function Copy(S: String; Index: Integer; Count: Integer = 2147483647): String", kString,
     "Returns Count characters of S starting at Index (from 1)", fCopy},
    {"function Pos(SubStr: String; S: String): Integer", kString,
     "Returns the position (from 1) of SubStr in S, or 0", fPos},
    {"procedure Delete(var S: String; Index: Integer; Count: Integer)", kString,
     "Removes Count characters from S starting at Index", fDelete},
    {"procedure Insert(Source: String; var S: String; Index: Integer)", kString,
     "Inserts Source into S at Index", fInsert},
    {"function UpperCase(S: String): String", kString, "Converts S to upper case", fUpperCase},
    {"function LowerCase(S: String): String", kString, "Converts S to lower case", fLowerCase},
    {"function Trim(S: String): String", kString,
     "Removes leading and trailing blanks and control characters", fTrim},
    {"function TrimLeft(S: String): String", kString, "Removes leading blanks and control characters",
     fTrimLeft},
    {"function TrimRight(S: String): String", kString, "Removes trailing blanks and control characters",
     fTrimRight},
    {"function StringReplace(S: String; OldPattern: String; NewPattern: String; Flags: Variant = 0): String",
     kString, "Replaces OldPattern by NewPattern in S; Flags [rfReplaceAll, rfIgnoreCase]", fStringReplace},
    {"function rfReplaceAll: Integer", kString, "Flag of StringReplace: replace every occurrence",
     fReplaceAllFlag},
    {"function rfIgnoreCase: Integer", kString, "Flag of StringReplace: ignore letter case", fIgnoreCaseFlag},
    {"function Format(Fmt: String; Args: array of const = 0): String", kString,
     "Formats the values of Args by the pattern Fmt (%d %s %f %e %g %n %m %x)", fFormat},
    {"function Chr(Code: Integer): String", kString, "Returns the character of a code", fChr},
    {"function Ord(C: Variant): Integer", kString, "Returns the code of a character", fOrd},
    {"function QuotedStr(S: String): String", kString, "Returns S in single quotes", fQuotedStr},
    {"function CompareText(S1: String; S2: String): Integer", kString,
     "Compares two strings without regard to case", fCompareText},
    {"function SameText(S1: String; S2: String): Boolean", kString,
     "True when two strings are equal without regard to case", fSameText},
    {"function StringOfChar(C: String; Count: Integer): String", kString,
     "Returns a string of Count characters C", fStringOfChar},

    {"function IntToStr(I: Int64): String", kConv, "Converts an integer to a string", fIntToStr},
    {"function StrToInt(S: String): Int64", kConv, "Converts a string to an integer", fStrToInt},
    {"function StrToIntDef(S: String; Default: Int64): Int64", kConv,
     "Converts a string to an integer, or gives Default", fStrToIntDef},
    {"function FloatToStr(E: Extended): String", kConv, "Converts a number to a string", fFloatToStr},
    {"function StrToFloat(S: String): Extended", kConv, "Converts a string to a number", fStrToFloat},
    {"function StrToFloatDef(S: String; Default: Extended): Extended", kConv,
     "Converts a string to a number, or gives Default", fStrToFloatDef},
    {"function FormatFloat(Fmt: String; Value: Extended): String", kConv,
     "Formats a number by a pattern such as 0.00 or #,##0.0", fFormatFloat},
    {"function DateToStr(D: TDateTime): String", kConv, "Converts a date to a string", fDateToStr},
    {"function TimeToStr(T: TDateTime): String", kConv, "Converts a time to a string", fTimeToStr},
    {"function DateTimeToStr(DT: TDateTime): String", kConv, "Converts a date and time to a string",
     fDateTimeToStr},
    {"function StrToDate(S: String): TDateTime", kConv, "Converts a string to a date", fStrToDate},
    {"function StrToTime(S: String): TDateTime", kConv, "Converts a string to a time", fStrToTime},
    {"function StrToDateTime(S: String): TDateTime", kConv, "Converts a string to a date and time",
     fStrToDateTime},
    {"function FormatDateTime(Fmt: String; DateTime: TDateTime): String", kConv,
     "Formats a date and time by a pattern such as dd/mm/yyyy hh:nn:ss", fFormatDateTime},
    {"function VarToStr(V: Variant): String", kConv, "Converts any value to a string (Null gives '')",
     fVarToStr},
    {"function IntToHex(Value: Int64; Digits: Integer = 1): String", kConv,
     "Converts an integer to hexadecimal digits", fIntToHex},
    {"function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): String", kConv,
     "Converts a Boolean to a string", fBoolToStr},

    {"function Abs(X: Variant): Variant", kMath, "Returns the absolute value of X", fAbs},
    {"function Round(X: Variant): Int64", kMath, "Rounds X to the nearest integer, a half to even", fRound},
    {"function Trunc(X: Variant): Int64", kMath, "Cuts off the fraction of X", fTrunc},
    {"function Int(X: Extended): Extended", kMath, "Returns the integer part of X", fInt},
    {"function Frac(X: Extended): Extended", kMath, "Returns the fraction of X", fFrac},
    {"function Sqrt(X: Variant): Extended", kMath, "Returns the square root of X", fSqrt},
    {"function Sqr(X: Variant): Variant", kMath, "Returns the square of X", fSqr},
    {"function Sin(X: Extended): Extended", kMath, "Returns the sine of X (radians)", fSin},
    {"function Cos(X: Extended): Extended", kMath, "Returns the cosine of X (radians)", fCos},
    {"function Tan(X: Extended): Extended", kMath, "Returns the tangent of X (radians)", fTan},
    {"function ArcTan(X: Extended): Extended", kMath, "Returns the arc tangent of X", fArcTan},
    {"function Exp(X: Extended): Extended", kMath, "Returns e to the power X", fExp},
    {"function Ln(X: Extended): Extended", kMath, "Returns the natural logarithm of X", fLn},
    {"function Power(Base: Extended; Exponent: Extended): Extended", kMath,
     "Returns Base to the power Exponent", fPower},
    {"function Max(A: Variant; B: Variant): Variant", kMath, "Returns the larger of A and B", fMax},
    {"function Min(A: Variant; B: Variant): Variant", kMath, "Returns the smaller of A and B", fMin},
    {"function Random(Range: Variant = Unassigned): Variant", kMath,
     "Returns a random number from 0 below 1, or an integer from 0 below Range", fRandom},
    {"procedure Randomize", kMath, "Starts a new sequence of random numbers", fRandomize},
    {"function Pi: Extended", kMath, "Returns 3.14159...", fPi},

    {"function Now: TDateTime", kDate, "Returns the current date and time", fNow},
    {"function Date: TDateTime", kDate, "Returns the current date", fDate},
    {"function Time: TDateTime", kDate, "Returns the current time", fTime},
    {"function EncodeDate(Year: Integer; Month: Integer; Day: Integer): TDateTime", kDate,
     "Makes a date from year, month and day", fEncodeDate},
    {"function EncodeTime(Hour: Integer; Min: Integer; Sec: Integer; MSec: Integer): TDateTime", kDate,
     "Makes a time from hours, minutes, seconds and milliseconds", fEncodeTime},
    {"procedure DecodeDate(Date: TDateTime; var Year: Integer; var Month: Integer; var Day: Integer)", kDate,
     "Splits a date into year, month and day", fDecodeDate},
    {"procedure DecodeTime(Time: TDateTime; var Hour: Integer; var Min: Integer; var Sec: Integer; "
     "var MSec: Integer)",
     kDate, "Splits a time into hours, minutes, seconds and milliseconds", fDecodeTime},
    {"function DayOfWeek(Date: TDateTime): Integer", kDate, "Returns the day of the week, 1 for Sunday",
     fDayOfWeek},

    {"function IIF(Expr: Boolean; TrueValue: Variant; FalseValue: Variant): Variant", kOther,
     "Returns TrueValue when Expr is true, else FalseValue", fIIF},
    {"function Null: Variant", kOther, "Returns the Null value", fNull},
    {"function Unassigned: Variant", kOther, "Returns the Empty value", fUnassigned},
    {"function VarIsNull(V: Variant): Boolean", kOther, "True when V is Null", fVarIsNull},
    {"function Assigned(Obj: Variant): Boolean", kOther, "True when Obj is an object", fAssigned},
    {"function ExceptionMessage: String", kOther, "The message of the error handled by an except block",
     fExceptionMessage},
    {"procedure RaiseException(Msg: String)", kOther, "Raises an error with the message Msg",
     fRaiseException},
    {"procedure Inc(var X: Variant; N: Variant = 1)", kOther, "Adds N (1) to X", fInc},
    {"procedure Dec(var X: Variant; N: Variant = 1)", kOther, "Subtracts N (1) from X", fDec},
};

// defs owns the definitions; list and byName hold plain pointers to them. These stay valid while
// defs grows, because the vector moves the unique_ptrs and not the objects behind them.
struct Library {
    std::vector<std::unique_ptr<FunctionDef>> defs;
    std::vector<const FunctionDef*> list;
    QHash<QString, const FunctionDef*> byName;

    // A declaration that does not parse makes the constructor throw, so a typing mistake in one
    // row stops every lookup and not just that routine.
    Library() {
        for (const Entry& e : kEntries) {
            auto def = std::make_unique<FunctionDef>();
            QString text = QString::fromLatin1(e.declaration);
            // "= Unassigned" is not a constant the parser folds; it stands for an Empty default
            const bool emptyDefault = text.contains(QLatin1String("= Unassigned"));
            if (emptyDefault)
                text.replace(QLatin1String(" = Unassigned"), QLatin1String(" = 0"));
            def->declaration = ScriptParser::parseDeclaration(text);
            // Every parameter of such a row gets the Empty default, so a row cannot combine
            // Unassigned with another default value. hasDefault is left as parsed, so the text
            // still decides which arguments may be left out.
            if (emptyDefault)
                for (ScriptParameter& p : def->declaration.parameters)
                    p.defaultValue = V();
            // The parser stored the text it was given, with = 0 in place of = Unassigned, so the
            // declaration as written is put back.
            def->declaration.text = QString::fromLatin1(e.declaration);
            def->category = QString::fromLatin1(e.category);
            def->description = QString::fromLatin1(e.description);
            def->builtin = e.fn;
            for (const ScriptParameter& p : def->declaration.parameters)
                def->hasReferenceParameter = def->hasReferenceParameter || p.byReference;
            // The plain pointers must be taken before def is moved into defs, which leaves it
            // null.
            list.push_back(def.get());
            byName.insert(def->declaration.upperName, def.get());
            defs.push_back(std::move(def));
        }
    }
};

// The table is built on first use. C++ makes this initialisation thread-safe, and if the
// constructor throws, the next call tries again.
const Library& library() {
    static const Library lib;
    return lib;
}

} // namespace

// The key must already be in upper case: COPY is found, Copy is not. An unknown name gives null.
// The result belongs to the library and must not be deleted.
const FunctionDef* findBuiltin(const QString& upper) {
    return library().byName.value(upper, nullptr);
}

const std::vector<const FunctionDef*>& builtins() {
    return library().list;
}

} // namespace platform::script
