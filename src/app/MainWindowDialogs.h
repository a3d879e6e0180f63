#pragma once

// Windows that the main window's commands open and that other units of the program make: the
// compare-tests dialog, the test editor, the import filter-type dialog, the setup dialog and the
// debug window. Each unit installs its opener here from the start-up registrations; the main window's
// command does the rest of its work (loading the tests, saving the filter, ...) around it. A command
// whose window is not installed does nothing.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TFMain;

struct MainWindowDialogs {
    // The compare-tests dialog, shown modally with its list emptied. True on OK; `files` then holds
    // the dialog's list in its order.
    std::function<bool(QWidget* parent, QStringList& files)> compareTests;
    // The test editor: a child window of the main window showing `file`, shown without waiting.
    std::function<void(TFMain& main, const QString& file)> editTest;
    // The filter-type dialog: the position in ImportFilterClasses() of the type chosen, or -1 when
    // the user cancelled.
    std::function<int(QWidget* parent)> chooseFilterType;
    // The setup dialog (it reads the main window's remote configuration folder).
    std::function<void(TFMain& main)> setup;
    // The debug window, opened without waiting.
    std::function<void(TFMain& main)> debugWindow;
};

// The process-wide openers.
MainWindowDialogs& mainWindowDialogs();
