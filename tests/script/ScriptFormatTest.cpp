// Number and date conversions follow the process-wide FormatSettings: the same expressions under an
// Italian and an English setting.

#include "platform/script/ScriptEngine.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

using platform::FormatSettings;
using platform::ScopedFormatSettings;
using platform::ScriptEngine;
using platform::ScriptError;
using platform::ScriptValue;

namespace {

// One expression with the text expected under each setting; both columns belong to the same row so
// that a difference between them comes from the setting alone.
struct Case {
    const char* expression;
    const char* italian; // nullptr: an error
    const char* english;
};

// Some rows pin rounding too. 0.1 + 0.2 must print as 0.3 without its binary error, 1/3 stops at
// fifteen decimals, and Round of 2.5 gives 2, the even neighbour. '1x' is no number under either
// setting, so StrToFloatDef falls back to 1.5.
const Case kCases[] = {
    {"FloatToStr(3.5)", "3,5", "3.5"},
    {"FloatToStr(0.1 + 0.2)", "0,3", "0.3"},
    {"FloatToStr(1/3)", "0,333333333333333", "0.333333333333333"},
    {"VarToStr(2.25)", "2,25", "2.25"},
    {"FloatToStr(StrToFloat('3,5'))", "3,5", nullptr},
    {"FloatToStr(StrToFloat('3.5'))", nullptr, "3.5"},
    {"FloatToStr('2,5' * 2)", "5", nullptr}, // text read as a number with the setting
    {"FloatToStr('2.5' * 2)", nullptr, "5"},
    {"FormatFloat('0.00', 3.14159)", "3,14", "3.14"},
    {"FormatFloat('#,##0.0', 1234.56)", "1.234,6", "1,234.6"},
    {"Format('%0.2f|%d|%s', [2.5, 7, 'x'])", "2,50|7|x", "2.50|7|x"},
    {"DateToStr(EncodeDate(2024, 3, 5))", "05/03/2024", "3/5/2024"},
    {"FormatDateTime('dd/mm/yyyy hh:nn:ss', EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0))",
     "05/03/2024 14:07:09", "05/03/2024 14:07:09"},
    {"DateToStr(StrToDate('05/03/2024'))", "05/03/2024", "5/3/2024"},
    {"TimeToStr(EncodeTime(9, 5, 0, 0))", "09:05:00", "9:05:00 AM"},
    {"FloatToStr(StrToFloatDef('1x', 1.5))", "1,5", "1.5"},
    {"IntToStr(Round(StrToFloat('2,5')))", "2", nullptr},
};

// Runs the whole table on one engine while the setting is in force. The flag only picks the
// expected column, so it has to agree with the settings passed in.
void runUnder(const FormatSettings& settings, bool italian) {
    ScopedFormatSettings scoped(settings);
    ScriptEngine engine;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expression);
        const char* expected = italian ? c.italian : c.english;
        if (!expected) {
            EXPECT_THROW(engine.evaluate(QString::fromUtf8(c.expression)), ScriptError);
            continue;
        }
        // An unexpected ScriptError is recorded as a failure of this row, and the loop goes on
        // with the next expression.
        try {
            EXPECT_EQ(engine.evaluate(QString::fromUtf8(c.expression)).toString().toStdString(), expected);
        } catch (const ScriptError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

} // namespace

TEST(ScriptFormat, ConversionsUnderItalianSettings) {
    runUnder(FormatSettings::italian(), true);
}

TEST(ScriptFormat, ConversionsUnderEnglishSettings) {
    runUnder(FormatSettings::english(), false);
}

TEST(ScriptFormat, TypedVariablesAndValueTextFollowTheSetting) {
    ScopedFormatSettings scoped(FormatSettings::italian());
    ScriptEngine engine;
    // Both assignments convert to the declared type: the number 2.5 becomes the text 2,5 and the
    // text 1,25 becomes the number 1.25.
    engine.compile(QStringLiteral("var S: String; D: Double; begin S := 2.5; D := '1,25'; end."));
    engine.execute();
    EXPECT_EQ(engine.variable(QStringLiteral("S")).toString(), QStringLiteral("2,5"));
    EXPECT_EQ(engine.variable(QStringLiteral("D")).toDouble(), 1.25);
    EXPECT_EQ(ScriptValue(0.5).toString(), QStringLiteral("0,5"));
    EXPECT_EQ(ScriptValue(QStringLiteral("0,5")).toDouble(), 0.5);
    // The trailing x makes this unreadable as a number whatever the decimal separator is.
    EXPECT_THROW(ScriptValue(QStringLiteral("0.5x")).toDouble(), ScriptError);
}
