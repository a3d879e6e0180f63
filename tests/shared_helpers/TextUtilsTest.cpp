/*
 * Tests helpers that split name and value pairs, clean up names, count substrings and bring number
 * text to the decimal separator in force. That separator is set by an object living for one block,
 * and the last test checks that worker threads use it too.
 */
#include "documents/TextUtils.h"
#include "platform/parallel/ParallelFor.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

#include <vector>

using platform::FormatSettings;
using platform::ScopedFormatSettings;

TEST(TextUtils, Pairs) {
    // The first equals sign splits the text; without one, the whole text is both name and value.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"CHN_1=Force [kN]", "CHN_1", "Force [kN]"},
        {"a=b=c", "a", "b=c"},
        {"=x", "", "x"},
        {"x=", "x", ""},
        {"plain", "plain", "plain"},
        {"", "", ""},
    };
    for (const auto& [text, name, value] : cases) {
        EXPECT_EQ(PairName(text), QString::fromLatin1(name)) << text;
        EXPECT_EQ(PairValue(text), QString::fromLatin1(value)) << text;
    }
}

TEST(TextUtils, Sanitizing) {
    // The literal is split because the C would otherwise be read as a further hex digit of the
    // escape.
    EXPECT_EQ(SanitizeIdentifier(QString::fromUtf8("Temp. [\xC2\xB0"
                                                   "C]_1 \xC3\xA8x")),
              "TempC_1x");
    EXPECT_EQ(KeepDigitsAndDots("v1.2.3-beta4"), "1.2.34");
    // A dot or space is replaced just in first place, a reserved character such as a colon also
    // further on.
    const std::pair<QString, QString> cases[] = {
        {".a.b", "_a.b"},
        {"a:b", "a_b"},
        {" a b", "_a b"},
        {"a*b?c<d>e|f\"g/h\\i", "a_b_c_d_e_f_g_h_i"},
        {QString("a") + QChar(9) + "b", "a_b"},
        {QString(QChar(0)) + "a", "_a"},
        {QString("a") + QChar(0) + "b", QString("a") + QChar(0) + "b"}, // code 0 only counts first
        {QString("a") + QChar(0x80) + QChar(0x9D) + QChar(0xA0), QString("a__") + QChar(0xA0)},
        {QString(QChar(0x20AC)) + "x", QString(QChar(0x20AC)) + "x"}, // above 255: kept
        {"report 1.pdf", "report 1.pdf"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SanitizeFileName(text, QLatin1Char('_')), expected) << text.toStdString();
}

TEST(TextUtils, CountAndFormat) {
    EXPECT_EQ(CountSubstring("aaaa", "aa"), 2);
    // Matches do not overlap, so the middle letter is not used twice.
    EXPECT_EQ(CountSubstring("aaa", "aa"), 1);
    EXPECT_EQ(CountSubstring("abcabc", "c"), 2);
    EXPECT_EQ(CountSubstring("abc", ""), 0);
    EXPECT_EQ(CountSubstring("", "a"), 0);
    EXPECT_EQ(MakeFloatFormat("0.3"), "%0.3f");
}

TEST(TextUtils, NumberTextUnderBothSeparators) {
    // The two separators are not mirror images: "1.234.567,5" loses one period under the comma,
    // but under the period it loses both and ends as "1234567.5".
    const std::tuple<const char*, const char*, const char*> cases[] = {
        // text, with ',' as separator, with '.' as separator
        {"1.5", "1,5", "1.5"},
        {"1,5", "1,5", "1.5"},
        {"1,234,5", "1234,5", "1.234,5"},
        {"1.234.567,5", "1234.567,5", "1234567.5"},
        {"1.234,5", "1234,5", "1234.5"},
        {"-0.25", "-0,25", "-0.25"},
        {"12", "12", "12"},
        {"", "", ""},
    };
    {
        ScopedFormatSettings italian(FormatSettings::italian());
        // Just the first separator is exchanged.
        EXPECT_EQ(NormalizeDecimalSeparator("1.2.3"), "1,2.3");
        for (const auto& [text, comma, period] : cases)
            EXPECT_EQ(NormalizeNumberText(text), QString::fromLatin1(comma)) << text;
    }
    {
        ScopedFormatSettings english(FormatSettings::english());
        EXPECT_EQ(NormalizeDecimalSeparator("1,2,3"), "1.2,3");
        for (const auto& [text, comma, period] : cases)
            EXPECT_EQ(NormalizeNumberText(text), QString::fromLatin1(period)) << text;
    }
}

TEST(TextUtils, NumberTextOnWorkerThreads) {
    ScopedFormatSettings italian(FormatSettings::italian());
    // Sized beforehand, so the threads fill separate elements without a lock.
    std::vector<QString> out(20000);
    platform::parallelFor(out.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            out[i] = NormalizeNumberText(QString::number(i) + ".5");
    });
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], QString::number(i) + ",5");
}
