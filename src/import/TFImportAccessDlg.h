#pragma once

// The definition dialog of the Access filter. The user names the data-base file, writes the
// selection query (which lists the candidate records in the record-selection dialog) and the loading
// query (which returns the records to import), reads the loading query's fields, and picks from them
// the key field, the plate fields and the data fields; computed channels are defined on the
// Extra channels page. Another filter file's settings can be imported.
//
// The field-list buttons act on the "active list": the plate list while the Plate page is shown, the
// data list otherwise. The dialog edits the computed channels of MyFilter, a scratch filter that its
// caller hands over (and keeps).

#include "platform/access/AccessQuery.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFImportAccess;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TFImportAccessDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFImportAccessDlg(QWidget* parent = nullptr);

    static const platform::TranslationTable& texts();

    TFImportAccess* MyFilter() const { return FMyFilter; }
    // Sets the scratch filter and shows its computed channels.
    void SetMyFilter(TFImportAccess* filter);

    // The controls from a filter's settings (title, data base, queries, lists, key field), and back.
    void FillFrom(const TFImportAccess& filter, const QString& title);
    void TakeInto(TFImportAccess& filter) const;

    // The list the field-list buttons act on.
    QListWidget* ActiveList() const;

    // Reads the loading query's fields into the fields list and the key box's list.
    void Do_connection();

    void done(int result) override;

    QLabel* Label1;
    QLineEdit* Edit1; // filter title
    QLabel* Label2;
    QLineEdit* ED_DBname;
    QToolButton* SB_DBname; // browse for the data-base file
    QLabel* Label3;
    QPlainTextEdit* Me_Query;
    QLabel* Label4;
    QPlainTextEdit* Me_Load_Query;
    QPushButton* SB_Connect; // Read
    QLabel* Label5;
    QListWidget* ListBox1; // fields not yet used
    QLabel* Label6;
    QComboBox* CB_Fieldkey;
    QTabWidget* PageControl1;
    QWidget* TS_Targa;
    QWidget* TS_Dati;
    QWidget* TS_Extra;
    QListWidget* LB_Targa;
    QListWidget* LB_Dati;
    QListWidget* ListBox2; // computed channels
    QToolButton* SB_Add;
    QToolButton* SB_Up;
    QToolButton* SB_Clear;
    QToolButton* SB_Down;
    QToolButton* SB_Delete;
    QToolButton* SB_AddChn;
    QToolButton* SB_EditChn;
    QToolButton* SB_DelChn;
    QPushButton* SpeedButton2; // Import another filter's settings
    QPushButton* BitBtn1;      // OK
    QPushButton* BitBtn2;      // Cancel
    platform::AccessQuery Qry_DB;

private:
    void SB_DBnameClick();
    void SB_AddClick();
    void SB_UpClick();
    void SB_DownClick();
    void SB_ClearClick();
    void SB_DeleteClick();
    void SpeedButton2Click();
    void EditChannel(bool isNew);
    void SB_DelChnClick();
    void ShowChannels();
    QString text(const char* id) const;

    TFImportAccess* FMyFilter = nullptr;
    platform::FormTranslation* m_texts;
};

// Runs the definition dialog through the dialog provider on `scratch`: the controls are filled from
// it and, on OK, its settings are taken from the controls (its channels are edited in place). True on
// OK.
bool EditAccessFilterDefinition(TFImportAccess& scratch);
