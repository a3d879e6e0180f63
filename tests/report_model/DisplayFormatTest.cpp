/*
 * Checks formatDisplayValue with one table of cases, each giving a format kind, a format string, a
 * value, the regional settings and the text expected. Values that do not fit their kind come back
 * as plain text, and a null value gives an empty string.
 */
#include "platform/report/model/DisplayFormat.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace platform;

TEST(DisplayFormat, ValuesUnderEachKind) {
    const FormatSettings it = FormatSettings::italian();
    const FormatSettings en = FormatSettings::english();
    const struct {
        // The kind decides how the format string is read: under FormatText "%0.2f" is ignored and
        // 2.5 stays "2.5".
        MemoView::FormatKind kind;
        const char* format;
        // Numbers may arrive as text in the regional form: "2,25" is read with the Italian comma
        // and rounds up to "2,3". "%d" cuts 7.9 to 7. A number used as a time counts days, so 0.5
        // plus 1/86400 is one second past noon.
        QVariant value;
        const FormatSettings* settings;
        const char* expected;
    } cases[] = {
        {MemoView::FormatNumeric, "%0.2f", 3.14159, &en, "3.14"},
        {MemoView::FormatNumeric, "%0.2f", 3.14159, &it, "3,14"},
        {MemoView::FormatNumeric, "%0.1f", QVariant("2,25"), &it, "2,3"},
        {MemoView::FormatNumeric, "%d", 7.9, &en, "7"},
        {MemoView::FormatNumeric, "Total %0.1f dollars", 2.0, &en, "Total 2.0 dollars"},
        {MemoView::FormatNumeric, "#,##0.0", 1234.56, &en, "1,234.6"},
        {MemoView::FormatNumeric, "", 0.5, &it, "0,5"},
        {MemoView::FormatNumeric, "%0.2f", QVariant("n/a"), &en, "n/a"},
        {MemoView::FormatNumeric, "%0.2f", QVariant(), &en, ""},
        {MemoView::FormatDateTime, "dd/mm/yyyy", QVariant(QDate(2024, 2, 29)), &en, "29/02/2024"},
        {MemoView::FormatDateTime, "hh:nn:ss", 0.5 + 1.0 / 86400, &en, "12:00:01"},
        {MemoView::FormatDateTime, "yyyy", QVariant("text"), &en, "text"},
        {MemoView::FormatBoolean, "No,Yes", true, &en, "Yes"},
        {MemoView::FormatBoolean, "No,Yes", 0, &en, "No"},
        {MemoView::FormatBoolean, "", QVariant("true"), &en, "True"},
        {MemoView::FormatText, "%0.2f", 2.5, &en, "2.5"},
        {MemoView::FormatText, "", QVariant("abc"), &en, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDisplayValue(c.kind, c.format, c.value, *c.settings), QString::fromUtf8(c.expected))
            << c.kind << " " << c.format << " " << c.value.toString().toStdString();
}
