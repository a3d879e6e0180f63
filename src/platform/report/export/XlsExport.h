#pragma once

#include "platform/report/export/ExportLayout.h"

#include <QString>

#include <functional>

namespace platform {

// Writes an ExportLayout as an Excel 2000 workbook (.xls): BIFF8 records (fonts, number formats,
// cell formats, a palette of the colours used, shared strings, NUMBER/LABELSST/BLANK cells, merged
// ranges, column widths and row heights) in the "Workbook" stream of an OLE2 compound file made
// with libgsf. Numbers and dates are numbers with their number format; texts are shared strings;
// pictures are Office drawing objects (PNG or JPEG blips) anchored at their cells (XlsDrawing), at
// most 65,534 on one sheet.
//
// A sheet holds 65,536 rows and 256 columns: a longer report continues on further sheets (or is
// refused when ExportOptions::splitLongSheets is off); a page with more distinct column positions
// than 256 is refused. BIFF8 keeps at most 56 colours: further colours take the nearest one.
//
// The file is written through QSaveFile: a failed or cancelled export leaves no file and returns
// false with a message. The sheets' records and the shared texts' characters wait in temporary
// files beside the target until the globals before them are known; both are removed in any case.
class XlsExport {
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;

    static bool write(const ExportLayout& layout, const QString& fileName, const ExportOptions& options,
                      QString* error);
    // As above, with the pages' items loaded one page at a time: `loadPage(i, error)` fills the
    // items of page i of `layout` (which holds every page with its size) and may drop those of the
    // pages before; returning false stops the export. With a sheet per page each page is loaded
    // once, before its sheet is made; with one sheet every page is loaded twice in order (for the
    // rows and columns, then as the rows are made). The file is the one that the filled layout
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
