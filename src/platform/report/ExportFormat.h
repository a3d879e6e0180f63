#pragma once

#include "platform/report/ExportLayout.h"

#include <QString>

namespace platform {

// Turns a report display format (see ExportLayout.h) into a spreadsheet number format code, the
// form that both XLSX styles and BIFF FORMAT records hold ("0.00", "#,##0.0", "dd/mm/yyyy hh:mm").
class ExportFormat {
public:
    // The number format of a Number or Date item: true with the code in `code` (empty for the
    // General format); false when the display format has no spreadsheet equivalent (a hexadecimal
    // specifier, say), in which case the item is written as its shown text.
    static bool numberFormat(ExportItem::Kind kind, const QString& displayFormat, QString* code);

    // Whether a spreadsheet format code shows dates (its letters outside quotes include d, m, y, h
    // or s, as spreadsheet readers judge it).
    static bool isDateCode(const QString& code);

private:
    static bool floatFormat(const QString& format, QString* code);
    static QString dateFormat(const QString& format);
};

} // namespace platform
