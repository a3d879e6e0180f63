#pragma once

// The record-selection dialog of the Access filter. It lists the records of the filter's selection
// query in a grid, narrows them by conditions on the plate fields ("field=value") and by a period on
// a date field, and collects the key values of the records to import. Its last conditions, period,
// column widths and shown field count are kept in the filter class's selection file (".Set") in the
// System folder: read when the dialog is first shown, written whenever it closes.
//
// The grid shows the static result of one query run through a model that reads the result in place;
// Find runs the query again with the conditions, as parameters, and nothing else reads the data base.
// The dialog's messages exist in Italian only.

#include "import/AccessSelectionFile.h"
#include "platform/access/AccessQuery.h"

#include <QDialog>
#include <QStringList>

class AccessRecordModel;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;
class TFImportAccess;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TF_Access_Selection : public QDialog {
    Q_OBJECT
public:
    explicit TF_Access_Selection(QWidget* parent = nullptr);
    ~TF_Access_Selection() override;

    static const platform::TranslationTable& texts();

    // Prepares the dialog for `filter`: the query inactive on the filter's data base with its
    // selection query, the condition fields the plate fields, Filter set.
    void Prepare(TFImportAccess& filter);
    TFImportAccess* Filter() const { return FFilter; }
    // The chosen key values, as text, in the order chosen.
    const QStringList& Selectionlist() const { return FSelectionlist; }

    // The steps that run when the dialog is first shown: the query is opened, the grid gets one
    // column per condition field, the date fields are listed, and the stored state is read. A
    // failure shows its message and skips the remaining steps; the dialog stays usable.
    void FormActivate();

    // The SQL that Find runs with the current conditions and period.
    QString FindSql() const;

    // The dialog's state as the selection file keeps it, and back.
    TAccessSelectionState State() const;
    void ApplyState(const TAccessSelectionState& state);

    void done(int result) override;

    QLabel* Label1;
    QComboBox* CB_Filtro;
    QLabel* Label2;
    QLineEdit* ED_Value;
    QLabel* Label3;
    QListWidget* LB_Query;
    QToolButton* SB_AddCond;
    QToolButton* SB_DelCond;
    QToolButton* SB_ClearCond;
    QPushButton* SpeedButton2; // Find
    QGroupBox* GroupBox7;
    QToolButton* Btn_Today;
    QToolButton* Btn_Interval;
    QToolButton* Btn_Allday;
    QLabel* Label4;
    QDateEdit* DateTimePicker1;
    QLabel* Label5;
    QDateEdit* DateTimePicker2;
    QLabel* Label6;
    QComboBox* ComboBox1; // date field
    QTableView* DBGrid1;
    QPushButton* SpeedButton1; // Select
    QLabel* Label7;
    QListWidget* ListBox1;     // chosen records
    QPushButton* SpeedButton3; // Clear
    QPushButton* SpeedButton4; // Delete
    QLabel* Label8;
    QSpinBox* SE_Cntfields;
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Cancel
    platform::AccessQuery ADO_Qry;
    AccessRecordModel* GridModel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SB_AddCondClick();
    void SB_DelCondClick();
    void SB_ClearCondClick();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    // The condition text of Find, and whether it carries the period.
    QString ConditionText(bool* withPeriod) const;
    void OpenQuery();
    void LoadStoredState();
    void SaveState();

    TFImportAccess* FFilter = nullptr;
    QStringList FSelectionlist;
    QButtonGroup* m_period;
    QList<int> m_columnWidths; // the grid's widths, also of hidden columns
    bool m_activated = false;
    bool m_stateLoaded = false;
    platform::FormTranslation* m_texts;
};

// Runs the dialog through the dialog provider for `filter`; true on OK, with the chosen key values.
bool SelectAccessRecords(TFImportAccess& filter, QStringList& keyValues);
