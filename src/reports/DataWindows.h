#pragma once

#include <QStringList>

class QMdiArea;
class QWidget;

// Installs the test-data window and the change-data-source dialog as the document panel's
// windows (panelWindowFactories()).
void RegisterDataWindows();

// The compare-tests dialog, run modally through the dialog provider: true on OK, with `files` the
// list's entries in their order.
bool RunCompareTestsDialog(QWidget* parent, QStringList& files);

// A test editor on `file` as a child window of `area`.
void OpenTestEditor(QMdiArea* area, const QString& file);
