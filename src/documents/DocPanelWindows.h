#pragma once

// The windows that the document panel opens but that live in the reports library: the report
// designer, the test-data window and the change-data-source dialog. The reports library implements
// these interfaces and installs its factories once at start-up (the documents library never
// includes it). Without an installed factory the panel's command does nothing.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;
class TDBMaster;
class TF_VnkDocPanel;

namespace platform {
class Report;
class SqliteConnection;
class SqliteQuery;
} // namespace platform

// The designer window of one design command (TFVNKDesigner): created, run modally and freed.
class TVnkDesignerWindow {
public:
    virtual ~TVnkDesignerWindow() = default;
    // The window as a dialog (run through the dialog provider; Accepted is OK).
    virtual QDialog* dialog() = 0;
    virtual void Initialize(TDBMaster& dbm, bool expert) = 0;
    // The connection that new data objects of the designer use by default.
    virtual void setDefaultConnection(platform::SqliteConnection& connection) = 0;
    // The report being designed; the panel copies its own report in and, on OK, back.
    virtual platform::Report& designedReport() = 0;
    // Makes every report page after the first visible.
    virtual void Show_Hidden_Pages() = 0;
};

// The test-data window (TFrm_Data_Dlg). One window serves every panel: it is a top-level widget
// named "DATA_FORM_NAME", found again through QApplication::topLevelWidgets() and bound to the
// panel that showed it last.
class TVnkDataWindow {
public:
    virtual ~TVnkDataWindow() = default;
    virtual QWidget* widget() = 0;
    // The panel's data base and what to call after an edit of the data.
    virtual void bind(TDBMaster& dbm, std::function<void()> onUpdateData) = 0;
    // Whether the table choice stands on "Plate" (table Info) rather than "Values" (table Data).
    virtual bool plateTableChosen() const = 0;
    // Closes the grid's query, points it at the connection with the SQL and opens it.
    virtual void setQuery(platform::SqliteConnection& connection, const QString& sql) = 0;
    virtual void Init_fields() = 0;
};

// The change-data-source dialog (TFDlgChangeSource). It posts WM_REFRESH_MSG to the panel that
// filled it last (panel()), and holds the query objects through QPointer, so that a panel that
// goes away or reloads its report leaves no dangling query behind.
class TVnkChangeSourceDialog {
public:
    virtual ~TVnkChangeSourceDialog() = default;
    virtual QWidget* widget() = 0;
    virtual void setPanel(TF_VnkDocPanel* panel) = 0;
    virtual TF_VnkDocPanel* panel() const = 0;
    virtual void setDBM(TDBMaster* dbm) = 0;
    // Empties LB_Query and CB_Prove (and the group list).
    virtual void clearLists() = 0;
    virtual void addQuery(const QString& name, platform::SqliteQuery* query) = 0;
    virtual void setGroups(const QStringList& groups) = 0;
    // The test list: its entries, the selected one and whether it is enabled.
    virtual void setTests(const QStringList& entries, int selected, bool enabled) = 0;
};

struct TVnkPanelWindowFactories {
    std::function<std::unique_ptr<TVnkDesignerWindow>(QWidget* owner)> designer;
    // The data window is owned by the application (no parent).
    std::function<TVnkDataWindow*()> dataWindow;
    // The dialog is owned by the panel that creates it.
    std::function<TVnkChangeSourceDialog*(QWidget* owner)> changeSource;
};

// The installed factories (empty until the reports library installs its windows).
TVnkPanelWindowFactories& panelWindowFactories();
