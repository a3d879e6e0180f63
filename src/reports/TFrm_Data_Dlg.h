#pragma once

#include "documents/DocPanelWindows.h"

#include <QPointer>
#include <QTableView>
#include <QWidget>

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QToolButton;
class TestDataModel;

// The grid of the test-data window: it commits or drops the cell editor on request and hands key
// presses on text-like cells to the window.
class TDataGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDataGrid(QWidget* parent = nullptr);
    // Writes the open cell editor's text into the model (no editor: nothing).
    void commitEditor();
    // Closes the open cell editor without writing its text.
    void dropEditor();

signals:
    // A key was pressed while a text-like cell is current (the key does nothing else).
    void textCellKey(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The test-data window: the staged table "Data" (values) or "Info" (plate) of a document's
// temporary data base in a grid, with a filter on one channel and a filter on one test. Cells are
// edited in place (text cells in the text dialog) and written into the data base by the navigator's
// post; every successful post or deletion calls the update function of the panel the window is bound
// to. One window serves every document: the panel that shows it binds it to its own data base.
// Always on top; it frees itself when closed.
class TFrm_Data_Dlg : public QWidget, public TVnkDataWindow {
    Q_OBJECT
public:
    explicit TFrm_Data_Dlg(QWidget* parent = nullptr);
    ~TFrm_Data_Dlg() override;

    QWidget* widget() override { return this; }
    void bind(TDBMaster& dbm, std::function<void()> onUpdateData) override;
    bool plateTableChosen() const override;
    // The SQL is "select * from Data" or "select * from Info".
    void setQuery(platform::SqliteConnection& connection, const QString& sql) override;
    void Init_fields() override;

    TDBMaster* DBM() const { return FDBM; }
    TestDataModel* model() const { return m_model; }
    static const platform::TranslationTable& texts();

    // Commands of the window's controls.
    void RG_TabellaClick();
    void SB_FilterClick();
    void deleteRecord();
    void editRecord();
    void postRecord();
    void cancelRecord();
    void refreshData();

    QGroupBox* RG_Tabella;
    QRadioButton* RB_Valori;
    QRadioButton* RB_Targa;
    QGroupBox* GB_Filter;
    QComboBox* CB_FilterFields;
    QComboBox* CB_Func;
    QLineEdit* ED_FilterVal;
    QToolButton* SB_Filter;
    QGroupBox* GB_Prove;
    QComboBox* CB_ListProve;
    TDataGrid* DBGrid1;
    QToolBar* DBNavigator2;
    QAction* NavDelete;
    QAction* NavEdit;
    QAction* NavPost;
    QAction* NavCancel;
    QAction* NavRefresh;

private:
    void applyLanguage();
    void openTable(const QString& table);
    void editTextCell(const QModelIndex& index);
    void reportError(const QString& error);
    bool filtered() const;

    TDBMaster* FDBM = nullptr;
    std::function<void()> FOnupdatedata;
    platform::SqliteConnection* m_connection = nullptr;
    TestDataModel* m_model;
    platform::FormTranslation* m_texts;
};
