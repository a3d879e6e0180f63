#pragma once

// The fixed-data table of a series in a grid: column titles in the first row, one expression per
// cell. Column and row counts are set and single columns and rows deleted through the buttons;
// OK writes the grid into the dialog's own table (VT), which the caller copies in before and out
// after.

#include "chart/TVirtualTable.h"

#include <QDialog>

class QTableWidget;

namespace platform {
class FormTranslation;
class Report;
} // namespace platform

class TFPyxchart_Dlg_VirtualTable : public QDialog {
    Q_OBJECT
public:
    explicit TFPyxchart_Dlg_VirtualTable(QWidget* parent = nullptr);
    ~TFPyxchart_Dlg_VirtualTable() override;

    TVirtualTable& VT() { return vt_; }
    // The report whose data sets and functions the expression editor offers.
    platform::Report* Report() const { return report_; }
    void setReport(platform::Report* report) { report_ = report; }

    // Fills the grid from the table; runs on the first show when nobody called it.
    void LoadGrid();
    // Writes the grid into the table (when the table has columns).
    void StoreGrid();

    // The commands of the buttons.
    void SetColumnCount();
    void DeleteColumn();
    void SetRowCount();
    void DeleteRow();
    // Edits the cell at grid (col, row): a title in row 0, an expression elsewhere.
    void EditCell(int col, int row);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::FormTranslation* texts_ = nullptr;
    TVirtualTable vt_;
    platform::Report* report_ = nullptr;
    bool loaded_ = false;
    QTableWidget* Grid1 = nullptr;
};

// Edits `table` in the dialog through the dialog provider; with OK copies the result back and
// returns true.
bool ExecuteVirtualTableDialog(QWidget* owner, TVirtualTable& table, platform::Report* report);
