#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

class Report;
class ReportDesigner;
class ReportPage;
struct DesignerSettings;

namespace designer {

// The designer's modal dialogs. Each runs through the dialog provider and changes its object only
// when the user confirms; the return value says whether it did.

// A multi-line text (memo text, SQL, list properties).
bool editTextDialog(QWidget* parent, const QString& caption, QString& text);
// The data set of a data band (empty: none) and, without one, its number of rows.
bool bandDataDialog(ReportDesigner* designer, const Report& report, QString& dataSet, int& rows);
// Paper (size, width, height), orientation, margins and columns of a report page.
bool pageSettingsDialog(ReportDesigner* designer, ReportPage& page);
// Report name, double pass, silent mode.
bool reportOptionsDialog(ReportDesigner* designer, Report& report);
// The report's variables as "name=expression" lines.
bool reportVariablesDialog(ReportDesigner* designer, Report& report);
// Which data sets of the report are used (a check per data set): unchecked ones are removed from
// the data bands and views that name them.
bool reportDataDialog(ReportDesigner* designer, Report& report);
// Grid step, snapping, grid shown.
bool designerOptionsDialog(ReportDesigner* designer, DesignerSettings& settings, bool& showGrid);
// Find (and replace): fills text, replacement and the case flag.
bool findDialog(ReportDesigner* designer, bool replace, QString& text, QString& replacement,
                bool& caseSensitive);
// The "New..." chooser: a new report page, a new dialog page or a template of the folder.
// Returns "page", "dialog", a template path, or empty when cancelled.
QString newItemDialog(ReportDesigner* designer, const QStringList& templates, bool allowDialog);
// Shows a prepared report with zoom and page navigation only.
void previewDialog(ReportDesigner* designer, Report& report);

} // namespace designer
} // namespace platform
