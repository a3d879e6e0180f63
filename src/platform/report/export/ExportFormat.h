#pragma once

#include "platform/report/export/ExportLayout.h"

#include <QString>

namespace platform {

// Turns a report display format (see ExportLayout.h) into a spreadsheet number format code, the
// form that both XLSX styles and BIFF FORMAT records hold ("0.00", "#,##0.0", "dd/mm/yyyy hh:mm").
class ExportFormat {
public:
    // The number format of a Number or Date item: true with the code in `code` (empty for the
    // General format); false when the display format has no spreadsheet equivalent (a hexadecimal
    // specifier, say), in which case the item is written as its shown text.
    // A Date with an empty display format shows the short date, and with `withTime` the time too,
    // as the report's default date-time text does for a value with a time of day.
    static bool numberFormat(ExportItem::Kind kind, const QString& displayFormat, QString* code,
                             bool withTime = false);
    // Which of a style's value formats an item takes: 0 for numbers, 1 for dates, 2 for dates with a
    // time of day under an empty display format.
    static int valueVariant(const ExportItem& item, const QString& displayFormat);

    // Whether a spreadsheet format code shows dates (its letters outside quotes include d, m, y, h
    // or s, as spreadsheet readers judge it).
    static bool isDateCode(const QString& code);

    // The spreadsheet serial of a date-time serial (days since 1899-12-30). Spreadsheets count a
    // 29 February 1900 that never was, so dates before March 1900 move back one; times of day
    // (below 1) and later dates stay as they are.
    static double spreadsheetSerial(double dateTime) {
        return dateTime >= 2 && dateTime < 61 ? dateTime - 1 : dateTime;
    }

private:
    static bool floatFormat(const QString& format, QString* code);
    static QString dateFormat(const QString& format);
};

} // namespace platform
