#pragma once

// The prepared pages of a report as the spreadsheet writers take them (platform::ExportLayout):
// every text object becomes a text item with its font, colour, fill, frame and alignment, a number
// item when its display format is numeric and its prepared text reads as a number; every other
// object (lines, shapes, pictures, charts) becomes a picture rendered at `dpi`.

#include "platform/report/ExportLayout.h"

namespace platform {
class PreparedReport;
}

void BuildExportLayout(const platform::PreparedReport& report, const QString& title,
                       platform::ExportLayout& layout, int dpi = 150);
