/*
 * Pins down the date and time conversions, in which a TDateTime is a double: the whole part counts
 * days from 30 December 1899 and the fraction is the time of day. The tests go from encoding and
 * decoding to formatting and parsing, and check that text written with one FormatSettings reads
 * back with the same one. Separators, the order of day and month and the 12-hour clock come from
 * those settings, so many cases have an Italian and an English side.
 */
#include "platform/text/Conversions.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TDateTime, EpochEncodeDecode) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2026, 12, 21), 46377.0);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_THROW(EncodeDate(2026, 2, 29), ConvertError);
    EXPECT_THROW(EncodeDate(2026, 13, 1), ConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), ConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), ConvertError);

    // A leap day and the last millisecond of a second: the day fraction is binary, so a decoder
    // that cuts instead of rounding could return 998.
    const TDateTime v = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 999);
    int y, m, d, h, n, s, z;
    DecodeDate(v, y, m, d);
    DecodeTime(v, h, n, s, z);
    EXPECT_EQ(std::vector<int>({y, m, d, h, n, s, z}), std::vector<int>({2024, 2, 29, 23, 59, 58, 999}));
    // Days are numbered from Sunday as 1.
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 21)), 2); // a Monday

    // Below zero the fraction is still the time of day.
    DecodeDate(-1.25, y, m, d);
    // -1.25 is day -1, 29 December, plus a quarter of a day counted forwards, which gives 06:00
    // and not 18:00 of the day before.
    DecodeTime(-1.25, h, n, s, z);
    EXPECT_EQ(std::vector<int>({y, m, d, h}), std::vector<int>({1899, 12, 29, 6}));

    const QDateTime qt(QDate(2026, 12, 21), QTime(10, 30, 15, 250));
    EXPECT_DOUBLE_EQ(toTDateTime(qt), 46377 + (10 * 3600 + 30 * 60 + 15.25) / 86400);
    EXPECT_EQ(toQDateTime(toTDateTime(qt)), qt);
    EXPECT_EQ(toQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // The clock is read twice, one reading after the other, so the two may differ slightly; up to
    // a second is accepted.
    EXPECT_LT(std::abs(Now() - toTDateTime(QDateTime::currentDateTime())), 1.0 / 86400);
}

TEST(FormatDateTime, Patterns) {
    const TDateTime v = EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 9, 42);
    const FormatSettings it = FormatSettings::italian();
    const FormatSettings en = FormatSettings::english();
    // Each row holds a pattern, then its Italian and its English result. An am/pm mark turns the
    // hour before it to the 12-hour clock, so 14 becomes 02, and the pattern has to be searched
    // ahead for it. Before an hour, mm is still the month: "mm hh" gives 03 14.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"dd/mm/yyyy", "07/03/2026", "07/03/2026"},
        {"d/m/yy", "7/3/26", "7/3/26"},
        {"yyyy-mm-dd hh:nn:ss.zzz", "2026-03-07 14:05:09.042", "2026-03-07 14:05:09.042"},
        {"h:n:s z", "14:5:9 42", "14:5:9 42"},
        {"HH:MM", "14:05", "14:05"}, // m right after h means minutes, letters in either case
        {"hh mm", "14 05", "14 05"},
        {"mm hh", "03 14", "03 14"},
        {"hh:nn am/pm", "02:05 pm", "02:05 pm"},
        {"h:nn AM/PM", "2:05 PM", "2:05 PM"},
        {"h a/p", "2 p", "2 p"},
        {"ddddd", "07/03/2026", "3/7/2026"},
        {"tt", "14:05:09", "2:05:09 PM"},
        {"t", "14:05", "2:05 PM"},
        {"c", "07/03/2026 14:05:09", "3/7/2026 2:05:09 PM"},
        {"mmm mmmm", "mar marzo", "Mar March"},
        {"ddd dddd", "sab sabato", "Sat Saturday"},
        {"'at' hh\"h\"", "at 14h", "at 14h"},
    };
    for (const auto& [pattern, italian, english] : cases) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(pattern), v, it), QString::fromUtf8(italian));
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(pattern), v, en), QString::fromUtf8(english));
    }
    // The slash and the colon of a pattern are placeholders for the separators of the settings, so
    // the same pattern now prints points.
    FormatSettings dots = it;
    dots.dateSeparator = QLatin1Char('.');
    dots.timeSeparator = QLatin1Char('.');
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", v, dots), "07.03.2026 14.05");
    // The time is left out of "c" at midnight.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 7), it), "07/03/2026");
    EXPECT_EQ(DateToStr(v, it), "07/03/2026");
    EXPECT_EQ(TimeToStr(v, it), "14:05:09");
    // Hour 0 is written as 12 on the 12-hour clock.
    EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeTime(0, 30, 0, 0), en), "12:30 am");
    // Milliseconds round to the nearest and carry into the seconds.
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", EncodeTime(10, 0, 0, 0) + 0.9996 / 86400, it), "10:00:01.000");
}

TEST(StrToDateTime, ParsesInTheOrderOfTheShortDate) {
    const FormatSettings it = FormatSettings::italian();
    const FormatSettings en = FormatSettings::english();
    // A date without a year takes the current one, so the expected value for "7/3" cannot be a
    // constant.
    const int year = QDate::currentDate().year();
    struct Case {
        const char* text;
        const FormatSettings* settings;
        bool ok;
        TDateTime expected;
    };
    // Extra spaces are accepted, and so is a date that starts with the year, even under day-first
    // settings. The digits after the seconds are a decimal fraction: ",5" is 500 ms, not 5.
    // Impossible dates and hours, a separator other than that of the settings, trailing text and
    // 13 with PM are refused.
    const Case cases[] = {
        {"07/03/2026", &it, true, EncodeDate(2026, 3, 7)},
        {"3/7/2026", &en, true, EncodeDate(2026, 3, 7)},
        {" 7/3/2026  14:05:09 ", &it, true, EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 9, 0)},
        {"3/7/2026 2:05 PM", &en, true, EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 0, 0)},
        {"3/7/2026 12:00 am", &en, true, EncodeDate(2026, 3, 7)},
        {"2026/03/07 10:00", &it, true, EncodeDate(2026, 3, 7) + EncodeTime(10, 0, 0, 0)},
        {"7/3", &it, true, EncodeDate(year, 3, 7)},
        {"14:05:09,5", &it, true, EncodeTime(14, 5, 9, 500)},
        {"14:05:09.123", &en, true, EncodeTime(14, 5, 9, 123)},
        {"31/02/2026", &it, false, 0},
        {"07/03/2026 25:00", &it, false, 0},
        {"07-03-2026", &it, false, 0},
        {"abc", &it, false, 0},
        {"", &it, false, 0},
        {"07/03/2026 x", &it, false, 0},
        {"13:00 PM", &en, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TDateTime v = -1;
        EXPECT_EQ(TryStrToDateTime(QString::fromLatin1(c.text), v, *c.settings), c.ok);
        if (c.ok) {
            // 1e-9 of a day is under a tenth of a millisecond: enough for rounding in the sum, too
            // little to hide an error of one millisecond.
            EXPECT_NEAR(v, c.expected, 1e-9);
        }
    }
    // Two-digit years fall into the fifty-year window around the current year.
    TDateTime v = 0;
    ASSERT_TRUE(TryStrToDate("1/1/00", v, it));
    int y, m, d;
    DecodeDate(v, y, m, d);
    // The first multiple of 100 not below year - 50. For 2026 the limit is 1976: the division
    // gives 1900, which is too early, so it becomes 2000.
    int century = (year - 50) / 100 * 100;
    if (century < year - 50)
        century += 100;
    EXPECT_EQ(y, century);
    EXPECT_GE(y, year - 50);
    EXPECT_LE(y, year + 49);
    // The upper end of the window: in 2026 the text ends in 75 and means 2075. The padding keeps
    // two digits when the remainder is below 10.
    ASSERT_TRUE(
        TryStrToDate(QStringLiteral("1/1/%1").arg((year + 49) % 100, 2, 10, QLatin1Char('0')), v, it));
    DecodeDate(v, y, m, d);
    EXPECT_EQ(y, year + 49);
    // The lower end: in 2026 the text ends in 76 and means 1976, 99 years before its neighbour 75.
    ASSERT_TRUE(
        TryStrToDate(QStringLiteral("1/1/%1").arg((year - 50) % 100, 2, 10, QLatin1Char('0')), v, it));
    DecodeDate(v, y, m, d);
    EXPECT_EQ(y, year - 50);

    // The narrower parsers take their own part alone: a date followed by a time is no date, and a
    // date is no time.
    EXPECT_FALSE(TryStrToDate("07/03/2026 10:00", v, it));
    EXPECT_TRUE(TryStrToTime("10:00", v, it));
    EXPECT_FALSE(TryStrToTime("07/03/2026", v, it));
    EXPECT_THROW(StrToDateTime("nope", it), ConvertError);
    // Round trip through the short formats.
    const TDateTime t = EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0);
    EXPECT_NEAR(StrToDateTime(DateTimeToStr(t, it), it), t, 1e-9);
    EXPECT_NEAR(StrToDateTime(DateTimeToStr(t, en), en), t, 1e-9);
}

TEST(FormatSettings, FromLocale) {
    const FormatSettings de = FormatSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.decimalSeparator, QLatin1Char(','));
    EXPECT_EQ(de.thousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(de.dateSeparator, QLatin1Char('.'));
    // Zeros are removed so that the check holds whether the locale data pads day and month or not.
    // A four-digit year would still fail, as it would leave 226.
    EXPECT_EQ(FormatDateTime("ddddd", EncodeDate(2026, 3, 7), de).remove(QLatin1Char('0')), "7.3.26");
    const FormatSettings us = FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.decimalSeparator, QLatin1Char('.'));
    TDateTime v = 0;
    EXPECT_TRUE(TryStrToDateTime(DateTimeToStr(EncodeDate(2026, 3, 7) + EncodeTime(15, 4, 5, 0), us), v, us));
    EXPECT_NEAR(v, EncodeDate(2026, 3, 7) + EncodeTime(15, 4, 5, 0), 1e-9);
}
