#pragma once

// The series page of the chart editor: one series's title, visibility, sorting, display axes,
// source of values (a data set of the report or the series's own virtual table), X and Y fields or
// expressions, grouping into clusters with the look of their labels, and its traces.
//
// The host creates the page, puts it into its panel, binds it (SetObject), fills DatasetsCB with
// the report's data sets and CB_AxeX / CB_AxeY with the chart's horizontal and vertical axes (each
// item carrying its TPXAxe), then calls SetupData; later UpdateData (or Resettonil first). The
// data-type radios, the virtual table, the cluster-label panel and the trace commands change the
// series at once; everything else reaches it through UpdateData.
//
// A series of a source kind the page cannot edit (values from a report band, or a kind unknown to
// this program) is shown with its controls disabled and is never written back.

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QPushButton;
class RadioGroupBox;
class TCustomSeries;

namespace platform {
class FormTranslation;
class Report;
class TranslationTable;
} // namespace platform

class TFrm_SeriesDlg : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_SeriesDlg(QWidget* parent = nullptr);
    ~TFrm_SeriesDlg() override;

    static const platform::TranslationTable& texts();
    static constexpr const char* InvalidTypeText = "Tipo di gruppo dati non valido!";

    void SetObject(TCustomSeries* aobject, platform::Report* aFreport);
    void SetupData();
    void UpdateData();
    void Resettonil();
    bool Modified() const { return FModified; }
    TCustomSeries* series() const { return FSeries; }
    // False while the shown series has a source kind the page cannot edit.
    bool editable() const { return !invalidType_; }

    // Tool bar (given behaviour by the chart editor).
    QWidget* Panel1 = nullptr;
    QToolButton* BtnAddSer = nullptr;
    QToolButton* BtnDelSer = nullptr;
    QToolButton* BtnmoveUp = nullptr;
    QToolButton* BtnmoveDwn = nullptr;
    QToolButton* BtnDupSer = nullptr;

    QTabWidget* PC1 = nullptr;
    // "Impostazioni"
    QLineEdit* Ed_Title = nullptr;
    QCheckBox* CB_Visible = nullptr;
    QCheckBox* CB_Sorted = nullptr;
    QCheckBox* CB_ignoreNullX = nullptr;
    QComboBox* CB_AxeX = nullptr;
    QComboBox* CB_AxeY = nullptr;
    QRadioButton* DBSourceRB = nullptr;
    QRadioButton* VirtualSourceRB = nullptr;
    QComboBox* DatasetsCB = nullptr;
    QToolButton* SB_creatabella = nullptr;
    QComboBox* CB_FieldX = nullptr;
    QComboBox* CB_FieldY = nullptr;
    QLineEdit* ED_X_Exp = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QLineEdit* ED_Y_Exp = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    // "Speciali"
    QComboBox* Cb_separationfield = nullptr;
    QLineEdit* Edit1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    RadioGroupBox* RG_ClusterFormat = nullptr;
    QComboBox* CB_ViewFrmt = nullptr;
    QPushButton* Button3 = nullptr;
    QCheckBox* CB_Use_Styles = nullptr;
    // "Tracciati"
    QListWidget* LB_Trends = nullptr;
    QToolButton* SpeedButton1 = nullptr; // add
    QToolButton* SpeedButton2 = nullptr; // delete
    QToolButton* SpeedButton3 = nullptr; // delete all

private:
    void buildSetupTab(QWidget* tab);
    void buildSpecialTab(QWidget* tab);
    void buildTrendsTab(QWidget* tab);
    // Refills the three field lists for the data type (from the chosen data set or the table).
    void refillFieldLists();
    void setFieldLists(const QStringList& fields);
    void dataTypeClicked(bool database);
    void dataSetChosen();
    void editVirtualTable();
    void editExpression(QLineEdit* edit);
    void addTrend();
    void editTrend(QListWidgetItem* item);
    void deleteTrend();
    void clearTrends();
    void fillTrendList();
    void markModified() { FModified = true; }

    TCustomSeries* FSeries = nullptr;
    QPointer<platform::Report> Freport;
    bool FModified = false;
    bool invalidType_ = false;
    platform::FormTranslation* m_texts = nullptr;
};
