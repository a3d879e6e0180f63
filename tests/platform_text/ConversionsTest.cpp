/*
 * Checks the conversions between numbers and text. Where a function takes FormatSettings, a table
 * often runs twice, with English and Italian settings, to show that the same input differs just in
 * its decimal and thousands marks. Calls without settings follow the process-wide ones, which
 * ScopedFormatSettings replaces for a block. FormatFixedC and FloatToStrC do not follow them, and
 * RoundHalfEven treats ties differently from the formatting functions.
 */
#include "platform/text/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

struct FloatCase {
    const char* pattern;
    double value;
    const char* english;
    const char* italian;
};

} // namespace

TEST(FormatFloat, DelphiPatterns) {
    // The stored 2.675 lies slightly below that number, so rounding the binary value would give
    // 2.67; 2.68 comes from rounding its decimal digits. Sign, grouping and the zero section are
    // settled after rounding: -0.01 prints without a minus, 999.6 becomes 1,000, and 0.01 takes
    // the third section. An empty second section falls back to the first with a minus sign, as -3
    // shows. With "00.0E+00" two digits stand before the mark, so 12345 is 12.345E+03 and prints
    // 12.3E+03.
    const FloatCase cases[] = {
        {"0.00", 3.14159, "3.14", "3,14"},
        {"0.00", -3.14159, "-3.14", "-3,14"},
        {"0.00", 2.675, "2.68", "2,68"}, // the decimal digits the user sees round half away from zero
        {"0.00", 0.125, "0.13", "0,13"},
        {"0", 2.5, "3", "3"},
        {"0", -2.5, "-3", "-3"},
        {"0.0", -0.01, "0.0", "0,0"}, // no sign for a value that rounds to zero
        {"#,##0.0", 1234567.89, "1,234,567.9", "1.234.567,9"},
        {"#,##0", 999.6, "1,000", "1.000"},
        {"#,##0", 12, "12", "12"},
        {"#.##", 0.5, ".5", ",5"},
        {"#", 0, "", ""},
        {"0.###", 1.5, "1.5", "1,5"},
        {"0.###", 2, "2", "2"},
        {"000", 7, "007", "007"},
        {"0", 123456, "123456", "123456"},
        {"0.00#", 1.2, "1.20", "1,20"},
        {"0.00#", 1.2345, "1.235", "1,235"},
        {"0.###E+00", 1234.5, "1.235E+03", "1,235E+03"},
        {"0.00E+00", 0.000123, "1.23E-04", "1,23E-04"},
        {"0.0E-0", 12345, "1.2E4", "1,2E4"},
        {"0.0E-0", 0.5, "5.0E-1", "5,0E-1"},
        {"00.0E+00", 12345, "12.3E+03", "12,3E+03"},
        {"\"x=\"0.0 'mm'", 2.25, "x=2.3 mm", "x=2,3 mm"},
        {"0.0;(0.0)", -4.25, "(4.3)", "(4,3)"},
        {"0.0;(0.0);\"zero\"", 0.01, "zero", "zero"},
        {"0.0;;\"zero\"", -3, "-3.0", "-3,0"},
        {"", 1.5, "1.5", "1,5"},
        {"0.00", 1e20, "100000000000000000000.00", "100000000000000000000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + std::to_string(c.value));
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value, FormatSettings::english()),
                  QString::fromUtf8(c.english));
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value, FormatSettings::italian()),
                  QString::fromUtf8(c.italian));
    }
    EXPECT_EQ(FormatFloat("0.00", std::nan(""), FormatSettings::english()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -INFINITY, FormatSettings::english()), "-INF");
}

TEST(FloatToStr, FifteenSignificantDigits) {
    // Fifteen digits hide the binary tail: 0.1 + 0.2 is stored as 0.30000000000000004 and prints
    // 0.3. 999999999999999 still fits as plain digits, while 1e15 would need sixteen and switches
    // to an exponent; at the small end 0.0001 stays plain and 0.00001 does not.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {1.5, "1.5"},
        {-1.5, "-1.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {100, "100"},
        {1e15 - 1, "999999999999999"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1e-6, "1E-6"},
        {123456.789, "123456.789"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FloatToStr(value, FormatSettings::english()), QString::fromLatin1(text)) << value;
    EXPECT_EQ(FloatToStr(-2.25, FormatSettings::italian()), "-2,25");
}

TEST(StrToFloat, ItalianAndEnglishSettings) {
    struct Case {
        const char* text;
        bool okEnglish;
        double english;
        bool okItalian;
        double italian;
    };
    // Each setting accepts its own decimal mark and rejects the other. Outer spaces, a plus sign
    // and a missing digit on one side of the mark pass. A number too large for a double fails,
    // while 1e-999 underflows to 0 and passes.
    const Case cases[] = {
        {"1.5", true, 1.5, false, 0},
        {"1,5", false, 0, true, 1.5},
        {"  -2.25e3 ", true, -2250, false, 0},
        {"-2,25E-1", false, 0, true, -0.225},
        {"+7", true, 7, true, 7},
        {".5", true, 0.5, false, 0},
        {",5", false, 0, true, 0.5},
        {"5.", true, 5, false, 0},
        {"1,234.5", false, 0, false, 0}, // thousands separators are not accepted
        {"", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {"1e", false, 0, false, 0},
        {"1e+", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"1.5x", false, 0, false, 0},
        {"1e999", false, 0, false, 0},
        {"1e-999", true, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), v, FormatSettings::english()), c.okEnglish);
        if (c.okEnglish) {
            EXPECT_DOUBLE_EQ(v, c.english);
        }
        // Reset so that a value left by the English call cannot pass for an Italian result.
        v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), v, FormatSettings::italian()), c.okItalian);
        if (c.okItalian) {
            EXPECT_DOUBLE_EQ(v, c.italian);
        }
    }
    try {
        StrToFloat("abc", FormatSettings::english());
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

TEST(StrToFloat, UsesProcessWideSettings) {
    {
        ScopedFormatSettings italian(FormatSettings::italian());
        EXPECT_DOUBLE_EQ(StrToFloat("3,5"), 3.5);
        EXPECT_EQ(FormatFloat("0.0", 3.5), "3,5");
    }
    {
        ScopedFormatSettings english(FormatSettings::english());
        EXPECT_DOUBLE_EQ(StrToFloat("3.5"), 3.5);
        EXPECT_THROW(StrToFloat("3,5"), ConvertError);
    }
}

TEST(StrToInt, DecimalHexSignAndRange) {
    // The magnitude of the lowest value, 9223372036854775808, does not fit a qint64 itself, which
    // is why the same digits without the minus are in the bad list below.
    const std::pair<const char*, qint64> good[] = {
        {"0", 0},
        {"42", 42},
        {" -17 ", -17},
        {"+5", 5},
        {"$FF", 255},
        {"0x1a", 26},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
    };
    for (const auto& [text, value] : good) {
        qint64 v = 0;
        EXPECT_TRUE(TryStrToInt(QString::fromLatin1(text), v)) << text;
        EXPECT_EQ(v, value) << text;
    }
    for (const char* bad : {"", "-", "1.0", "12a", "$", "9223372036854775808", "0x", "1 2"}) {
        qint64 v = 0;
        EXPECT_FALSE(TryStrToInt(QString::fromLatin1(bad), v)) << bad;
    }
    EXPECT_EQ(StrToInt("123"), 123);
    // StrToInt is narrower than TryStrToInt: 3000000000 fits 64 bits but exceeds the 32-bit
    // maximum 2147483647.
    EXPECT_THROW(StrToInt("3000000000"), ConvertError);
    try {
        StrToInt("x1");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
    }
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    // 2.5 gives 2 and 3.5 gives 4, while FormatFloat turns 2.5 into 3. 1e15 + 0.5 is exact in a
    // double, so it is a true tie and goes down to the even 1e15.
    const std::pair<double, qint64> cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},   {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7},    {1e15 + 0.5, 1000000000000000},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
    EXPECT_THROW(RoundHalfEven(std::nan("")), ConvertError);
    EXPECT_THROW(RoundHalfEven(1e19), ConvertError);
}

TEST(FormatFixedC, LocaleFreeWithExactDecimals) {
    // With Italian settings in force, a decimal comma would show if these functions looked at
    // them.
    ScopedFormatSettings italian(FormatSettings::italian());
    EXPECT_EQ(FormatFixedC(1234.5, 2), "1234.50");
    EXPECT_EQ(FormatFixedC(-0.004, 2), "0.00");
    // -1.005 is stored slightly nearer to zero, yet its decimal digits are what counts, and they
    // round away from zero.
    EXPECT_EQ(FormatFixedC(-1.005, 2), "-1.01");
    EXPECT_EQ(FormatFixedC(3.7, 0), "4");
    EXPECT_EQ(FormatFixedC(0.1, 8), "0.10000000");
    EXPECT_EQ(FloatToStrC(0.1), "0.1");
    // Uses seventeen digits where needed, against the fifteen of FloatToStr, so that the text
    // reads back as the same double, as checked below with 1.0 / 3.
    EXPECT_EQ(FloatToStrC(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(FloatToStrC(-2.5e-7), "-2.5E-7");
    double back = 0;
    EXPECT_TRUE(TryStrToFloat(FloatToStrC(1.0 / 3), back, FormatSettings::english()));
    EXPECT_EQ(back, 1.0 / 3);
}

TEST(Format, Directives) {
    const FormatSettings en = FormatSettings::english();
    const FormatSettings it = FormatSettings::italian();
    struct Case {
        const char* format;
        QVariantList args;
        const char* english;
        const char* italian;
    };
    // %f without a precision gives two decimals. In %e the precision counts all digits, so %.3e
    // gives 1.20; in %d it is the least number of digits, sign apart. An index moves the argument
    // position: in "%1:s %0:s %s" the last %s follows argument 0 and takes argument 1 again. A
    // star takes the width from the list, so {4, 1} prints 1 in four columns.
    const Case cases[] = {
        {"TAR_%0.0d_%0.0d", {3, 12}, "TAR_3_12", "TAR_3_12"},
        {"CHN_%0.0d", {qint64(7)}, "CHN_7", "CHN_7"},
        {"%0.8f", {1.0 / 3}, "0.33333333", "0,33333333"},
        {"%f", {2.5}, "2.50", "2,50"},
        {"%.1f", {2}, "2.0", "2,0"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |", "   42|42   |"},
        {"%.4d", {-7}, "-0007", "-0007"},
        {"%x %.4x", {255, 10}, "FF 000A", "FF 000A"},
        {"%s and %.2s", {QString("abc"), QString("xyz")}, "abc and xy", "abc and xy"},
        {"%8s|", {QString("ab")}, "      ab|", "      ab|"},
        {"%n", {1234567.891}, "1,234,567.89", "1.234.567,89"},
        {"%e", {1234.5}, "1.23450000000000E+003", "1,23450000000000E+003"},
        {"%.3e", {-0.00012}, "-1.20E-004", "-1,20E-004"},
        {"%g", {0.5}, "0.5", "0,5"},
        {"%g", {1e20}, "1E020", "1E020"},
        {"100%%", {}, "100%", "100%"},
        {"%1:s %0:s %s", {QString("a"), QString("b")}, "b a b", "b a b"},
        {"%*d", {4, 1}, "   1", "   1"},
        {"Varnok Reader - v.%s",
         {QString("1.0.0.0")},
         "Varnok Reader - v.1.0.0.0",
         "Varnok Reader - v.1.0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(QString::fromLatin1(c.format), c.args, en), QString::fromLatin1(c.english));
        EXPECT_EQ(Format(QString::fromLatin1(c.format), c.args, it), QString::fromLatin1(c.italian));
    }
    // In turn: a fraction for %d, no argument, a number for %s, an unknown letter, a lone % at the
    // end, and text for %f. An integer for %f is accepted, as "%.1f" with 2 shows above.
    const std::pair<const char*, QVariantList> bad[] = {
        {"%d", {1.5}}, {"%d", {}}, {"%s", {3}}, {"%q", {1}}, {"abc%", {}}, {"%f", {QString("1")}},
    };
    for (const auto& [format, args] : bad) {
        SCOPED_TRACE(format);
        try {
            Format(QString::fromLatin1(format), args, en);
            ADD_FAILURE() << "no error";
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
        }
    }
}
