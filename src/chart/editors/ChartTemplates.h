#pragma once

// Chart templates: one chart report object in the report's template form (an XML document of its
// own, see docs/report-format.md), saved as "<name>.CTE" in the user's Templates folder.

#include <QString>
#include <memory>

class TfrxPX_Chart;

// Writes the chart object into the file through a temporary file, so that a failed write leaves
// an existing template whole. Raises platform::ReportError with the reason when it cannot.
void SaveChartTemplate(const TfrxPX_Chart& chart, const QString& fileName);

// Reads a template into a new, detached chart object. Raises platform::ReportError for a file
// that cannot be read, is no template or holds no chart.
std::unique_ptr<TfrxPX_Chart> ReadChartTemplate(const QString& fileName);

// Replaces target's chart (stored properties and chart) by the template's. A template that cannot
// be read is reported through the message sink and leaves target as it was; false then.
bool LoadChartTemplate(const QString& fileName, TfrxPX_Chart& target);
