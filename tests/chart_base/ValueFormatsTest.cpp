/*
 * Checks how axis values, dates and times turn into text and back, which formats are offered for
 * each kind of value, and which input masks follow from them. Separators come from the current
 * format settings, so the tests that handle text install fixed ones first and do not depend on the
 * machine's locale. Many expected values pin down how odd input is treated: unreadable parts count
 * as zero or make a date invalid.
 */
#include "chart/ValueFormats.h"
#include "chart/ChartMath.h"
#include "platform/text/DateTime.h"
#include "platform/text/FormatSettings.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// The decimal comma and thousands point differ from the signs used in the format strings. A sign
// copied straight from the format would therefore show up as a wrong result.
platform::FormatSettings colonSlash() {
    platform::FormatSettings fs;
    fs.timeSeparator = ':';
    fs.dateSeparator = '/';
    fs.decimalSeparator = ',';
    fs.thousandSeparator = '.';
    fs.shortTimeFormat = "hh:nn";
    return fs;
}

} // namespace

TEST(ValueFormats, TokensAndUnits) {
    // Tokens are found regardless of case: H gives the hour index. An unknown letter gives -1.
    EXPECT_EQ(TimeTokenIndex("H"), 3);
    EXPECT_EQ(TimeTokenIndex("u"), 6);
    EXPECT_EQ(TimeTokenIndex("x"), -1);
    // Index 4 is minutes, 3 x 60 = 180, and index 3 is hours, 2 x 3600 = 7200. Index 0 has no
    // length in seconds and gives 0.
    EXPECT_EQ(TimeUnitToSeconds(4, 3), 180);
    EXPECT_EQ(TimeUnitToSeconds(3, 2), 7200);
    EXPECT_EQ(TimeUnitToSeconds(0, 5), 0);
    EXPECT_EQ(TimeUnitToSeconds(6, 500), 0.5); // not lost to an integer division
}

TEST(ValueFormats, FormatListsAndMasks) {
    platform::ScopedFormatSettings settings(colonSlash());
    // The old entry must be gone after filling: the list is replaced, not extended.
    QStringList list{"old"};
    FillFormatList(list, FK_Value);
    EXPECT_EQ(list, (QStringList{"0", "0.0", "0.#", "#.#", "#,##0.00;(#,##0.00)", "00e-0", "#.0 \"x10\" E+0",
                                 "#.# x10E-#"}));
    FillFormatList(list, FK_DateTime);
    EXPECT_EQ(list, (QStringList{"dd/mm/yy", "dd/mm/yyyy", "hh:nn:ss"}));
    FillFormatList(list, FK_MillisecNum);
    EXPECT_EQ(list, (QStringList{"hh:nn:ss", "nn:ss:uuu"}));

    struct Case {
        const char* format;
        const char* mask;
    };
    // The first and last groups of a format begin with 9 and a middle one with 0. So hh:nn:ss
    // gives 90:00:90, while hh:nn has no middle group and gives 90:90. Longer groups are filled up
    // with zeros.
    for (const Case& c : QList<Case>{{"hh:nn:ss", "90:00:90"},
                                     {"nn:ss:uuu", "90:00:900"},
                                     {"dd/mm/yyyy", "90/00/9000"},
                                     {"ss", "90"},
                                     {"hh:nn", "90:90"}})
        EXPECT_EQ(TimeFormatToMask(c.format), c.mask) << c.format;

    platform::FormatSettings dots = colonSlash();
    dots.timeSeparator = '.';
    // These settings take over from the first ones while they live. The list follows the separator
    // in force at the time of the call.
    platform::ScopedFormatSettings other(dots);
    FillFormatList(list, FK_SecondsNum);
    EXPECT_EQ(list, (QStringList{"hh.nn.ss", "nn.ss.uuu"}));
}

TEST(ValueFormats, SecondsToTextAndBack) {
    platform::ScopedFormatSettings settings(colonSlash());
    struct Case {
        const char* format;
        double seconds;
        const char* text;
    };
    // Values are cut and not rounded: 59.999 seconds show as 59. The time separator comes from the
    // settings, so hh.nn.ss still gives colons. An unknown token vanishes together with its
    // separator, whereas dd in a time leaves its place empty, as in 01::05.
    const QList<Case> toText{
        {"hh:nn:ss", 3725.5, "01:02:05"},
        {"ss", 59.999, "59"},
        {"hh:nn", 7322, "02:02"},
        {"nn:ss:uuu", 61.25, "01:01:250"},
        {"hh.nn.ss", 3661, "01:01:01"},
        {"h:n:s", 36000, "10:0:0"},
        {"xx:ss", 5, "05"},
        {"hh:dd:ss", 3605, "01::05"},
        {"ss", -5, "-05"},
    };
    for (const Case& c : toText)
        EXPECT_EQ(SecondsToStrFmt(c.format, c.seconds), c.text) << c.format << " " << c.seconds;
    EXPECT_THROW(SecondsToStrFmt("ss", NAN), ChartArithmeticError);

    // 5415 is 3600 + 30 x 60 + 15. An unreadable or missing part counts as 0, so 01:xx:15 gives
    // 3615 and a lone 1 gives one hour. Text beyond the format is ignored: 12:34 read as ss is 12.
    const QList<Case> toSeconds{
        {"hh:nn:ss", 5415, "01:30:15"},   {"hh:nn:ss", 3615, "01:xx:15"},
        {"nn:ss:uuu", 61.5, "01:01:500"}, {"ss", 12, "12:34"},
        {"hh:nn:ss", 3600, "1"},
    };
    for (const Case& c : toSeconds)
        EXPECT_DOUBLE_EQ(StrToSecondsFmt(c.format, c.text), c.seconds) << c.format << " " << c.text;
}

TEST(ValueFormats, DateTimeText) {
    platform::ScopedFormatSettings settings(colonSlash());
    EXPECT_DOUBLE_EQ(StrToDateTimeFmt("dd/mm/yyyy", "21/12/2026"), EncodeDate(2026, 12, 21));
    EXPECT_DOUBLE_EQ(StrToDateTimeFmt("mm/dd/yyyy", "12/21/2026"), EncodeDate(2026, 12, 21));
    EXPECT_DOUBLE_EQ(StrToDateTimeFmt("dd/mm/yyyy/hh:nn", "21/12/2026/10:30"),
                     EncodeDate(2026, 12, 21) + EncodeTime(10, 30, 0, 0));
    EXPECT_EQ(StrToDateTimeFmt("hh:nn:ss", "10:30:00"), 0); // no date: invalid
    EXPECT_EQ(StrToDateTimeFmt("dd/mm/yyyy", "32/12/2026"), 0);
    EXPECT_EQ(StrToDateTimeFmt("dd/mm/yyyy", "xx/12/2026"), 0); // the day is skipped, so missing
}

TEST(ValueFormats, AxisValuesAsTextAndBack) {
    platform::ScopedFormatSettings settings(colonSlash());
    struct Case {
        TFormatKind kind;
        const char* format;
        double value;
        const char* text;
    };
    const TDateTime when = EncodeDate(2026, 12, 21) + EncodeTime(14, 5, 0, 0);
    // An empty date format falls back to the short time format, so 14:05 appears without its date.
    // Values of FK_MillisecNum count milliseconds: 61500 is one minute, one second and 500.
    const QList<Case> cases{
        {FK_Value, "0.0", 3.14159, "3,1"},
        {FK_Value, "0", 1234, "1234"},
        {FK_Value, "#,##0.00", 1234.5, "1.234,50"},
        {FK_DateTime, "dd/mm/yyyy", EncodeDate(2026, 12, 21), "21/12/2026"},
        {FK_DateTime, "", when, "14:05"},
        {FK_SecondsNum, "hh:nn:ss", 5415, "01:30:15"},
        {FK_MillisecNum, "nn:ss:uuu", 61500, "01:01:500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AxeValueToText(c.kind, c.format, c.value), c.text) << c.format;

    EXPECT_DOUBLE_EQ(TextToAxeValue(FK_Value, "", "3,5"), 3.5);
    // Text that is not a number gives 0 and no error.
    EXPECT_EQ(TextToAxeValue(FK_Value, "", "abc"), 0);
    EXPECT_DOUBLE_EQ(TextToAxeValue(FK_DateTime, "dd/mm/yyyy", "21/12/2026"), EncodeDate(2026, 12, 21));
    EXPECT_DOUBLE_EQ(TextToAxeValue(FK_SecondsNum, "hh:nn:ss", "01:30:15"), 5415);
    EXPECT_DOUBLE_EQ(TextToAxeValue(FK_MillisecNum, "nn:ss:uuu", "01:01:500"), 61500);
}
