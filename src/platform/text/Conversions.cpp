/*
 * Turns numbers into text and back, with separators from the settings or, for the C variants, a
 * plain '.'. A finite double becomes text by way of a Decimal: toDecimal takes its digits,
 * roundDigits cuts them, integerDigits and fractionDigits lay them out, so rounding happens on
 * decimal digits and not in binary. FormatFloat puts a pattern on top: splitSections, then analyse
 * to measure the chosen section, then applySection to fill it. TryStrToFloat and TryStrToInt parse
 * and return false on bad text; the StrTo functions build on them to throw or give a default.
 * Format picks among these helpers by directive letter.
 */
#include "platform/text/Conversions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

namespace {

// A finite value as decimal digits: |value| = 0.digits x 10^exponent. No leading or trailing zero
// digits; zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    // 123.45 is digits "12345" with exponent 3; 0.00123 is "123" with exponent -2.
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
};

Decimal toDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    // Without a precision to_chars gives the fewest digits that read back as the same double, at
    // most 17, so the text stays far below 64 characters.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    // The text has one digit before its point and Decimal has none, hence the + 1: "1.2345e+02"
    // becomes "12345" with exponent 3.
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps the first `count` digits, rounding half away from zero; a count of 0 or less keeps none.
void roundDigits(Decimal& d, int count) {
    if (d.isZero() || count >= int(d.digits.size()))
        return;
    // The value is below a tenth of the last kept place and cannot round up: 0.05 to 0 decimals
    // has exponent -1, so count is -1 and the result is zero.
    if (count < 0) {
        d.digits.clear();
        return;
    }
    // The first dropped digit decides alone. A count of 0 can still round up: 0.5 to 0 decimals is
    // "5" with exponent 0 and becomes "1" with exponent 1.
    const bool up = d.digits[std::size_t(count)] >= '5';
    d.digits.resize(std::size_t(count));
    if (up) {
        int i = count - 1;
        // The carry runs left through nines. 9.99 cut to two digits goes from "99" to "00", then
        // gains a leading '1' and exponent 2, which is 10.
        while (i >= 0 && d.digits[std::size_t(i)] == '9') {
            d.digits[std::size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[std::size_t(i)];
        }
    }
    // Restores the rule of no trailing zeros after a cut or carry; generalText derives its number
    // of decimals from the digit count and would print the zeros.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// The exponent is the number of integer digits, so the sum is how many digits to keep: 123.456 to
// 2 decimals keeps 3 + 2 and gives "12346".
void roundToDecimals(Decimal& d, int decimals) {
    roundDigits(d, d.exponent + decimals);
}

// Digit at the position of 10^power, '0' outside the digits.
char digitAt(const Decimal& d, int power) {
    // The first digit stands at power exponent - 1. For 123.45, power 1 gives index 1, the '2',
    // and power -3 gives index 5, past the end.
    const int index = d.exponent - 1 - power;
    if (index < 0 || index >= int(d.digits.size()))
        return '0';
    return d.digits[std::size_t(index)];
}

// Empty for a value below 1; fixedText and generalText then put in a '0', while applySection
// leaves it to the pattern.
QString integerDigits(const Decimal& d) {
    QString out;
    for (int p = d.exponent - 1; p >= 0; --p)
        out += QLatin1Char(digitAt(d, p));
    return out;
}

// Pads with zeros but cuts without rounding, so d must be rounded first. 0.05 with 3 decimals
// gives "050".
QString fractionDigits(const Decimal& d, int decimals) {
    QString out;
    for (int p = -1; p >= -decimals; --p)
        out += QLatin1Char(digitAt(d, p));
    return out;
}

QString groupThousands(const QString& digits, QChar separator) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += digits.at(i);
        const qsizetype left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out;
}

// NaN is tested first: it compares false with 0 and would otherwise come out as INF.
QString nonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString exponentText(int exponent, int minDigits, bool alwaysSign) {
    QString out;
    if (exponent < 0)
        out += QLatin1Char('-');
    else if (alwaysSign)
        out += QLatin1Char('+');
    out += QString::number(std::abs(exponent)).rightJustified(minDigits, QLatin1Char('0'));
    return out;
}

// Fixed notation with exactly `decimals` digits after the separator.
QString fixedText(double value, int decimals, QChar decimalSep, QChar thousandSep = QChar()) {
    if (!std::isfinite(value))
        return nonFinite(value);
    Decimal d = toDecimal(value);
    roundToDecimals(d, decimals);
    QString intPart = integerDigits(d);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    if (!thousandSep.isNull())
        intPart = groupThousands(intPart, thousandSep);
    // The sign is decided after rounding, so -0.001 at two decimals reads "0.00" and not "-0.00".
    QString out = (d.negative && !d.isZero()) ? QStringLiteral("-") : QString();
    out += intPart;
    if (decimals > 0)
        out += decimalSep + fractionDigits(d, decimals);
    return out;
}

// "d.ddddE+ddd": `precision` significant digits, at least `expDigits` exponent digits.
QString exponentNotation(double value, int precision, int expDigits, QChar decimalSep) {
    if (!std::isfinite(value))
        return nonFinite(value);
    Decimal d = toDecimal(value);
    roundDigits(d, precision);
    // Read after rounding, so a carry is included: 9.99 at two digits is "1" with exponent 2 and
    // prints as "1.0E+001".
    const int exponent = d.isZero() ? 0 : d.exponent - 1;
    QString out = (d.negative && !d.isZero()) ? QStringLiteral("-") : QString();
    out += QLatin1Char(d.isZero() ? '0' : d.digits[0]);
    if (precision > 1) {
        out += decimalSep;
        for (int i = 1; i < precision; ++i)
            out += QLatin1Char(i < int(d.digits.size()) ? d.digits[std::size_t(i)] : '0');
    }
    out += QLatin1Char('E') + exponentText(exponent, expDigits, true);
    return out;
}

// The general format: fixed when the value has at most `precision` integer digits and is not below
// 1E-4, else scientific; trailing zeros dropped.
QString generalText(double value, int precision, int expDigits, QChar decimalSep) {
    if (!std::isfinite(value))
        return nonFinite(value);
    Decimal d = toDecimal(value);
    // Rounding comes before the choice of notation because a carry can cross the limit: 999999.5
    // at 6 digits becomes "1" with exponent 7 and prints as 1E6.
    roundDigits(d, precision);
    if (d.isZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    const int n = int(d.digits.size());
    // 0.0001 is "1" with exponent -3 and stays fixed; 0.00001 has exponent -4 and becomes 1E-5. At
    // precision 15, 1E14 has exponent 15 and is fixed, 1E15 is not.
    if (d.exponent > precision || d.exponent < -3) {
        out += QLatin1Char(d.digits[0]);
        if (n > 1)
            out += decimalSep + QString::fromLatin1(d.digits.substr(1).c_str());
        out += QLatin1Char('E') + exponentText(d.exponent - 1, expDigits, false);
        return out;
    }
    QString intPart = integerDigits(d);
    out += intPart.isEmpty() ? QStringLiteral("0") : intPart;
    // 12.5 has 3 digits and exponent 2, so one decimal; 0.05 has 1 + 1 = 2; 1200 has 2 - 4 and
    // gets no separator.
    const int decimals = n - d.exponent;
    if (decimals > 0)
        out += decimalSep + fractionDigits(d, decimals);
    return out;
}

// ---- FormatFloat -----------------------------------------------------------------------------

QStringList splitSections(const QString& pattern) {
    // Cuts at ';' outside quotes. The quotes stay in the pieces, since analyse and applySection
    // need them to tell literals from placeholders. The last piece is added even when empty, so
    // there is at least one section.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// Totals that applySection must know before it emits a digit: the first placeholder depends on how
// many follow, and the rounding on maxFrac.
struct SectionLayout {
    int intPlaceholders = 0; // '0' and '#' before the decimal point
    int minIntDigits = 0;    // placeholders from the first '0' before the point
    int minFrac = 0;         // fraction placeholders up to the last '0'
    int maxFrac = 0;         // all fraction placeholders
    bool hasPoint = false;
    bool thousands = false;
    bool scientific = false;
    int expDigits = 0;
};

// Without a sign after it an E is literal text. Both passes use this test, so they agree on where
// the exponent starts.
bool isExponentAt(const QString& s, qsizetype i) {
    return (s.at(i) == QLatin1Char('E') || s.at(i) == QLatin1Char('e')) && i + 1 < s.size() &&
           (s.at(i + 1) == QLatin1Char('+') || s.at(i + 1) == QLatin1Char('-'));
}

// "#,##0.0#" gives intPlaceholders 4, minIntDigits 1, minFrac 1, maxFrac 2 and thousands.
SectionLayout analyse(const QString& s) {
    SectionLayout l;
    bool afterPoint = false;
    bool seenZero = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype j = s.indexOf(c, i + 1);
            i = j < 0 ? s.size() : j;
            continue;
        }
        // Otherwise the zeros of "E+00" would count as placeholders of the number itself.
        if (l.scientific)
            continue;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++l.maxFrac;
                // The running count makes a '#' before a later '0' mandatory too: ".#0" gives 2.
                if (c == QLatin1Char('0'))
                    l.minFrac = l.maxFrac;
            } else {
                ++l.intPlaceholders;
                if (c == QLatin1Char('0'))
                    seenZero = true;
                if (seenZero)
                    ++l.minIntDigits;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            l.hasPoint = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            l.thousands = true;
        } else if (isExponentAt(s, i)) {
            l.scientific = true;
            qsizetype j = i + 2;
            while (j < s.size() && s.at(j) == QLatin1Char('0')) {
                ++l.expDigits;
                ++j;
            }
            l.expDigits = std::min(l.expDigits, 4);
        }
    }
    return l;
}

// Rounds a copy of the value, builds its integer and fraction strings, then walks the pattern and
// replaces placeholders with their characters. The layout must come from analyse on this same
// section. The sign is a separate argument because a negative section shows its own: -5 under
// "0;(0)" is "(5)".
QString applySection(const QString& s, const SectionLayout& l, const Decimal& value, bool minus,
                     const FormatSettings& fs) {
    Decimal d = value;
    int exponent = 0;
    int intDigitsWanted = std::max(l.intPlaceholders, 1);
    if (l.scientific) {
        roundDigits(d, intDigitsWanted + l.maxFrac);
        if (!d.isZero()) {
            // Shifts the point so that the wanted integer digits stand before it: 12345 under
            // "0.00E+00" rounds to "123" with exponent 5, and prints 1.23 with exponent 5 - 1 = 4.
            exponent = d.exponent - intDigitsWanted;
            d.exponent = intDigitsWanted;
        }
    } else {
        roundToDecimals(d, l.maxFrac);
    }
    QString intStr = integerDigits(d);
    // 0.5 has no integer digits: "0.0" pads them to "0" and gives "0.5", while "#.0" gives ".5".
    if (intStr.size() < l.minIntDigits)
        intStr = intStr.rightJustified(l.minIntDigits, QLatin1Char('0'));
    QString frac = fractionDigits(d, l.maxFrac);
    while (frac.size() > l.minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);

    QString out;
    if (minus && !d.isZero())
        out += QLatin1Char('-');
    const qsizetype intLen = intStr.size();
    qsizetype nextInt = 0; // next digit of intStr to emit
    int intSeen = 0;       // integer placeholders met so far
    int fracSeen = 0;
    bool afterPoint = false;
    bool exponentDone = false;
    // Grouping counts the digits still to come; the commas in the pattern merely switch it on.
    // Padding zeros are grouped as well: 12 under "0,000" gives "0012", shown as "0,012" with a
    // comma separator.
    auto emitIntDigit = [&](qsizetype index) {
        out += intStr.at(index);
        const qsizetype left = intLen - 1 - index;
        if (l.thousands && left > 0 && left % 3 == 0)
            out += fs.thousandSeparator;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = s.indexOf(c, i + 1);
            if (j < 0)
                j = s.size();
            out += s.mid(i + 1, j - i - 1);
            i = j;
            continue;
        }
        if (exponentDone) {
            out += c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                ++intSeen;
                // The first placeholder also carries the digits that have no placeholder of their own.
                const qsizetype owned = intLen - (l.intPlaceholders - intSeen);
                // 12345 under "000": the first placeholder owns 5 - (3 - 1) = 3 digits, "123", and
                // the others one each. 5 under "###": the first two own -1 and 0, so they emit
                // nothing, and the last emits the 5.
                while (nextInt < owned)
                    emitIntDigit(nextInt++);
            } else {
                if (fracSeen < frac.size())
                    out += frac.at(fracSeen);
                ++fracSeen;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            // Emits digits that no placeholder carried: 12.5 under ".0" still shows its 12.
            while (nextInt < intLen)
                emitIntDigit(nextInt++);
            afterPoint = true;
            // 3 under "0.##" has no fraction digits left and prints "3" without a separator.
            if (!frac.isEmpty())
                out += fs.decimalSeparator;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            // thousands grouping, placed by emitIntDigit
        } else if (l.scientific && isExponentAt(s, i)) {
            while (nextInt < intLen)
                emitIntDigit(nextInt++);
            out += c;
            out += exponentText(exponent, l.expDigits, s.at(i + 1) == QLatin1Char('+'));
            // Skips the sign and the zeros after it, which exponentText has already rendered; the
            // rest of the section is then copied as text.
            i += 1;
            while (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('0'))
                ++i;
            exponentDone = true;
        } else {
            out += c;
        }
    }
    while (nextInt < intLen && intSeen > 0)
        emitIntDigit(nextInt++);
    return out;
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

QString trimBlanks(const QString& text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text.at(b)))
        ++b;
    while (e > b && isBlank(text.at(e - 1)))
        --e;
    return text.mid(b, e - b);
}

ConvertError floatError(const QString& text) {
    return ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

ConvertError integerError(const QString& text) {
    return ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

} // namespace

// ---- parsing numbers ---------------------------------------------------------------------------

bool TryStrToFloat(const QString& text, double& value, const FormatSettings& settings) {
    const QString s = trimBlanks(text);
    std::string ascii;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        // A '+' is dropped because from_chars accepts no leading plus.
        if (s.at(i) == QLatin1Char('-'))
            ascii += '-';
        ++i;
    }
    // Counts both sides of the separator together, so "5." and ".5" pass while a lone separator
    // does not.
    int digits = 0;
    while (i < n && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9')) {
        ascii += char(s.at(i).unicode());
        ++i;
        ++digits;
    }
    if (i < n && s.at(i) == settings.decimalSeparator) {
        ascii += '.';
        ++i;
        while (i < n && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9')) {
            ascii += char(s.at(i).unicode());
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
            ascii += char(s.at(i).unicode());
            ++i;
        }
        int expDigits = 0;
        while (i < n && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9')) {
            ascii += char(s.at(i).unicode());
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Anything left over rejects the text, thousands separators and inner blanks included.
    if (i != n)
        return false;
    double result = 0;
    const char* begin = ascii.data();
    const char* end = ascii.data() + ascii.size();
    const auto res = std::from_chars(begin, end, result);
    if (res.ptr != end)
        return false;
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a valid value.
        const auto e = ascii.find('e');
        // The exponent's sign tells the two apart: "1e-400" reads as zero, "1e400" fails.
        // from_chars leaves the result untouched here, so the zero is set by hand with its sign.
        if (e == std::string::npos || ascii[e + 1] != '-')
            return false;
        result = ascii[0] == '-' ? -0.0 : 0.0;
    } else if (res.ec != std::errc()) {
        return false;
    }
    value = result;
    return true;
}

double StrToFloat(const QString& text, const FormatSettings& settings) {
    double value = 0;
    if (!TryStrToFloat(text, value, settings))
        throw floatError(text);
    return value;
}

double StrToFloatDef(const QString& text, double def, const FormatSettings& settings) {
    double value = 0;
    return TryStrToFloat(text, value, settings) ? value : def;
}

// Reads the sign, then the base prefix, then an unsigned magnitude, so "-$10" is -16. A sign or
// prefix without digits fails, and value is written on success only.
bool TryStrToInt(const QString& text, qint64& value) {
    const QString s = trimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < s.size() && s.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s.at(i) == QLatin1Char('0') &&
               (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return false;
    quint64 magnitude = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const bool isDigit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool isHex = base == 16 && ((c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                                          (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
        if (!isDigit && !isHex)
            return false;
        const int digit = isDigit ? c.unicode() - '0' : (c.unicode() | 0x20) - 'a' + 10;
        // Tested before multiplying, since a wrapped product would make an overlong number look
        // small.
        if (magnitude > (std::numeric_limits<quint64>::max() - quint64(digit)) / quint64(base))
            return false;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // The negative side reaches one further: 9223372036854775808 is accepted only with a minus.
    // Hexadecimal obeys the same limit, so "$FFFFFFFFFFFFFFFF" fails and is not read as -1.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return false;
    // Unsigned subtraction wraps, which turns 2^63 into the lowest qint64 where a signed negation
    // would overflow.
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

qint64 StrToInt64(const QString& text) {
    qint64 value = 0;
    if (!TryStrToInt(text, value))
        throw integerError(text);
    return value;
}

// The range is checked in 64 bits before the cast, so "$FFFFFFFF" raises and does not become -1.
int StrToInt(const QString& text) {
    const qint64 value = StrToInt64(text);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw integerError(text);
    return int(value);
}

int StrToIntDef(const QString& text, int def) {
    qint64 value = 0;
    if (!TryStrToInt(text, value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return def;
    return int(value);
}

// ---- number text --------------------------------------------------------------------------------

QString FloatToStr(double value, const FormatSettings& settings) {
    // Cutting to 15 digits hides binary noise: 0.1 + 0.2 has the shortest form 0.30000000000000004
    // and prints "0.3".
    return generalText(value, 15, 0, settings.decimalSeparator);
}

QString FormatFloat(const QString& pattern, double value, const FormatSettings& settings) {
    if (!std::isfinite(value))
        return nonFinite(value);
    if (pattern.isEmpty())
        return FloatToStr(value, settings);
    const QStringList sections = splitSections(pattern);
    const Decimal d = toDecimal(value);
    const bool negative = d.negative && !d.isZero();
    int index = 0;
    // An empty second section, as in "0.0;", leaves a negative value with the first one, where
    // applySection adds the '-'.
    if (negative && sections.size() >= 2 && !sections.at(1).isEmpty())
        index = 1;
    // The zero section serves a value that is zero once rounded for the section that would show it.
    if (sections.size() >= 3 && !sections.at(2).isEmpty()) {
        // This rounding must match applySection's, or a value could show as all zeros outside the
        // zero section. Under "0.00;(0.00);0", -0.001 rounds to zero at two decimals and takes the
        // third section.
        const SectionLayout l = analyse(sections.at(index));
        Decimal r = d;
        if (l.scientific)
            roundDigits(r, std::max(l.intPlaceholders, 1) + l.maxFrac);
        else
            roundToDecimals(r, l.maxFrac);
        if (r.isZero())
            index = 2;
    }
    const QString& section = sections.at(index);
    return applySection(section, analyse(section), d, negative && index == 0, settings);
}

qint64 RoundHalfEven(double value) {
    // 2^63 is the first double beyond the range.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        throw ConvertError(QStringLiteral("Invalid floating point operation"));
    // By hand, so that no floating-point rounding mode can change the result.
    const double floorValue = std::floor(value);
    // Comparing the difference keeps 0.49999999999999994 at 0, where adding 0.5 first would round
    // up to 1.
    const double diff = value - floorValue;
    double result = 0;
    // 2.5 has the even floor 2 and stays there; 3.5 goes to 4; -2.5 has floor -3 and goes to -2.
    // fmod gives -1 for -3, hence the comparison with 0.
    if (diff == 0.5)
        result = std::fmod(floorValue, 2.0) == 0 ? floorValue : floorValue + 1;
    else if (diff < 0.5)
        result = floorValue;
    else
        result = floorValue + 1;
    if (result >= 9223372036854775808.0)
        throw ConvertError(QStringLiteral("Invalid floating point operation"));
    return qint64(result);
}

QString FormatFixedC(double value, int decimals) {
    return fixedText(value, std::max(decimals, 0), QLatin1Char('.'));
}

QString FloatToStrC(double value) {
    // No shortest form exceeds 17 digits, so nothing is rounded away. Large values still turn
    // scientific: 1E17 has exponent 18 and prints "1E17".
    return generalText(value, 17, 0, QLatin1Char('.'));
}

// ---- Format ----------------------------------------------------------------------------------------

namespace {

// Goes by the stored type, so a bool or a string of digits is refused even where QVariant could
// convert it.
bool isIntegerVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatVariant(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || isIntegerVariant(v);
}

bool isStringVariant(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar ||
           v.typeId() == QMetaType::QByteArray;
}

} // namespace

// argIndex is a cursor shared by the directives: "index:" sets it, and each '*' and each converted
// argument moves it on. After "%1:s" a plain "%s" therefore takes argument 2, counted from 0.
QString Format(const QString& format, const QVariantList& args, const FormatSettings& settings) {
    const auto fail = [&]() {
        return ConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
    };
    QString out;
    qsizetype argIndex = 0;
    const qsizetype n = format.size();
    auto isDigitAt = [&](qsizetype i) {
        return i < n && format.at(i) >= QLatin1Char('0') && format.at(i) <= QLatin1Char('9');
    };
    // A '*' consumes its argument before the directive's own: "%*d" with 5 and 42 pads 42 to width
    // 5. With no digits the result is 0, so "%.f" shows no decimals.
    auto readNumber = [&](qsizetype& i) -> int {
        if (i < n && format.at(i) == QLatin1Char('*')) {
            ++i;
            if (argIndex >= args.size() || !isIntegerVariant(args.at(argIndex)))
                throw fail();
            return int(args.at(argIndex++).toLongLong());
        }
        int value = 0;
        while (isDigitAt(i)) {
            value = std::min(value * 10 + (format.at(i).unicode() - '0'), 100000);
            ++i;
        }
        return value;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        ++i;
        if (i >= n)
            throw fail();
        if (format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // [index:]
        {
            // Digits here may be an index or a width, and only a following ':' tells. Without it i
            // stays put and the width step reads them again. "%:d" means index 0.
            qsizetype j = i;
            bool digits = false;
            while (isDigitAt(j)) {
                ++j;
                digits = true;
            }
            if (j < n && format.at(j) == QLatin1Char(':')) {
                const int index = digits ? format.mid(i, j - i).toInt() : 0;
                argIndex = index;
                i = j + 1;
            }
        }
        bool left = false;
        if (i < n && format.at(i) == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = -1;
        if (i < n && (isDigitAt(i) || format.at(i) == QLatin1Char('*')))
            width = readNumber(i);
        // -1 stands for absent and differs from an explicit 0: "%f" shows two decimals, "%.0f"
        // none. A negative value from '*' acts as absent too.
        int precision = -1;
        if (i < n && format.at(i) == QLatin1Char('.')) {
            ++i;
            precision = readNumber(i);
        }
        if (i >= n)
            throw fail();
        const QChar type = format.at(i).toLower();
        if (argIndex >= args.size())
            throw fail();
        const QVariant arg = args.at(argIndex++);
        QString text;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (!isIntegerVariant(arg))
                throw fail();
            qint64 v = arg.toLongLong();
            const bool neg = v < 0;
            // Negating in unsigned arithmetic gives the magnitude even of the lowest qint64.
            QString digits = QString::number(neg ? -(quint64(v)) : quint64(v));
            if (type == QLatin1Char('u') && neg)
                digits = QString::number(quint32(v));
            if (precision > digits.size())
                digits = digits.rightJustified(precision, QLatin1Char('0'));
            text = (neg && type == QLatin1Char('d')) ? QLatin1Char('-') + digits : digits;
            break;
        }
        case 'x': {
            if (!isIntegerVariant(arg))
                throw fail();
            const qint64 v = arg.toLongLong();
            // A value that fits 32 bits, signed or unsigned, shows as 32 bits: -1 is "FFFFFFFF". A
            // lower value shows its 64-bit pattern.
            QString digits =
                v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<quint32>::max()
                    ? QString::number(quint32(v), 16)
                    : QString::number(quint64(v), 16);
            digits = digits.toUpper();
            if (precision > digits.size())
                digits = digits.rightJustified(precision, QLatin1Char('0'));
            text = digits;
            break;
        }
        case 's': {
            if (!isStringVariant(arg))
                throw fail();
            text = arg.toString();
            if (precision >= 0 && precision < text.size())
                text.truncate(precision);
            break;
        }
        case 'f':
        case 'n':
        case 'm':
            if (!isFloatVariant(arg))
                throw fail();
            // The null QChar for 'f' turns grouping off in fixedText; 'n' and 'm' both group.
            text = fixedText(arg.toDouble(), precision < 0 ? 2 : std::min(precision, 18),
                             settings.decimalSeparator,
                             type == QLatin1Char('f') ? QChar() : settings.thousandSeparator);
            break;
        case 'e':
            if (!isFloatVariant(arg))
                throw fail();
            text = exponentNotation(arg.toDouble(), precision < 0 ? 15 : std::clamp(precision, 1, 18), 3,
                                    settings.decimalSeparator);
            break;
        case 'g':
            if (!isFloatVariant(arg))
                throw fail();
            // The exponent takes at least three digits and no plus: 1E20 prints "1E020", where
            // FloatToStr gives "1E20".
            text = generalText(arg.toDouble(), precision < 0 ? 15 : std::clamp(precision, 1, 18), 3,
                               settings.decimalSeparator);
            break;
        default:
            throw fail();
        }
        if (width > text.size())
            text = left ? text.leftJustified(width, QLatin1Char(' '))
                        : text.rightJustified(width, QLatin1Char(' '));
        out += text;
    }
    return out;
}

} // namespace platform
