#pragma once

#include "platform/report/ExportLayout.h"

namespace platform {

class PreparedReport;

// The prepared pages as the item list of the spreadsheet exports (see ExportLayout): every text
// object becomes a text item, or a number or date item when its text is one expression whose value
// is a number or date and its display format allows it, with its font, colours, frame, alignment
// and display format; pictures and objects of other classes (the chart) become images drawn at
// imageResolution dots per inch. Lines and shapes have no cell and are left out. Positions turn
// from report pixels into millimetres.
ExportLayout preparedToExportLayout(const PreparedReport& report, const QString& title = QString(),
                                    int imageResolution = 300);

} // namespace platform
