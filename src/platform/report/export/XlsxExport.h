#pragma once

#include "platform/report/export/ExportLayout.h"

#include <QString>

#include <functional>

namespace platform {

// Writes an ExportLayout as an Excel 2007 workbook (.xlsx) with libxlsxwriter: one sheet per page
// or one for the whole report (ExportOptions::sheets), cells placed by ExportGrid, numbers and dates
// as numbers with their number format, fonts, fills, frames and alignment from the items' styles,
// pictures at their place. Rows stream out in libxlsxwriter's constant-memory mode, so a large
// export does not hold its sheets in memory. A sheet holds 1,048,576 rows and 16,384 columns;
// longer reports continue on further sheets.
//
// The file is written beside the target and renamed at the end: a failed or cancelled export
// (progress callback returning false) leaves no file and returns false with a message. With
// SOURCE_DATE_EPOCH set, the same layout gives the same bytes.
class XlsxExport {
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    static bool write(const ExportLayout& layout, const QString& fileName, const ExportOptions& options,
                      QString* error);
    // As above, with the pages' items loaded one page at a time: `loadPage(i, error)` fills the
    // items of page i of `layout` (which holds every page with its size) and may drop those of the
    // pages before; returning false stops the export. With a sheet per page each page is loaded
    // once, before its sheet is made; with one sheet every page is loaded twice in order (for the
    // rows and columns, then as the rows are written). The file is the one that the filled layout
    // gives.
    static bool write(const ExportLayout& layout, const std::function<bool(int, QString*)>& loadPage,
                      const QString& fileName, const ExportOptions& options, QString* error);
    // As above; with one sheet, `loadBoxes(i, error)` fills page i for the rows and columns instead:
    // the items that loadPage gives at the same places, with nothing else needed.
    static bool write(const ExportLayout& layout, const std::function<bool(int, QString*)>& loadPage,
                      const std::function<bool(int, QString*)>& loadBoxes, const QString& fileName,
                      const ExportOptions& options, QString* error);
};

} // namespace platform
