#pragma once

// The chart wizard: sets up the axes and then the series of a chart, each step a grid with one row
// per object (axes: name, kind, position; series: name, data set, X and Y fields, X and Y axes),
// cells edited in place with drop-down lists. A properties button on the clicked row opens the
// chart editor on that one axis or series for all its other settings.
//
// The wizard works on a chart object of its own (a copy made by the caller, which it owns): typed
// cells reach the copy when their rows are stored (axes when the axes step is left and before an
// axis's properties, series on OK and before a series's properties); add, delete, duplicate and
// properties change it at once. The caller copies the chart back only when the wizard ends with OK.

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TfrxPX_Chart;
class TPXAxe;

namespace platform {
class FormTranslation;
class Report;
class TranslationTable;
} // namespace platform

class TFPyxchart_Wizard : public QDialog {
    Q_OBJECT
public:
    explicit TFPyxchart_Wizard(QWidget* parent = nullptr);
    ~TFPyxchart_Wizard() override;

    static const platform::TranslationTable& texts();

    TfrxPX_Chart* Chart() const { return FChart.get(); }
    void setChart(std::unique_ptr<TfrxPX_Chart> chart);
    platform::Report* Report() const;
    void setReport(platform::Report* report);
    QString Templates_Dir() const { return FTemplates_Dir; }
    void setTemplates_Dir(const QString& dir) { FTemplates_Dir = dir; }
    bool ViewMode_Limited() const { return FViewMode_Limited; }
    void setViewMode_Limited(bool limited) { FViewMode_Limited = limited; }

    // What showing the wizard does (once per showing): the data-set list is made the first time,
    // the axes step is shown and its grid filled from the chart.
    void Activate();
    bool onSeriesPage() const;

    // The columns of the two grids.
    enum AxisColumn { AC_Number, AC_Name, AC_Kind, AC_Position, AC_Button };
    enum SeriesColumn { SC_Number, SC_Name, SC_DataSet, SC_XField, SC_YField, SC_XAxis, SC_YAxis, SC_Button };

    // The drop-down entries offered in a cell (empty for a typed or fixed cell).
    QStringList cellChoices(const QTableWidget* grid, int row, int column) const;
    // Puts a choice into a cell as choosing it from its list does.
    void chooseCell(QTableWidget* grid, int row, int column, const QString& text);
    // A click on a cell of a data row (shows that row's properties button).
    void clickCell(QTableWidget* grid, int row, int column);

    void AddAxe();
    void DeleteAxe();
    void DuplicateAxe();
    void AxeProperties();
    void AddSeries();
    void DeleteSeries();
    void DuplicateSeries();
    void SeriesProperties();
    // Next: from the axes to the series; on the series step it stores the series rows and ends
    // with OK (a name the chart refuses is reported and the wizard stays open).
    void Next();
    void Prev();

    QStackedWidget* Pages = nullptr;
    QWidget* Tab_Structure = nullptr;
    QWidget* Tab_Curve = nullptr;
    QTableWidget* GRID_ASSI = nullptr;
    QTableWidget* Grid_Curve = nullptr;
    QPushButton* Btn_AddAxe = nullptr;
    QPushButton* Btn_DelAxe = nullptr;
    QPushButton* Btn_DupAxe = nullptr;
    QToolButton* Btn_AddCurve = nullptr;
    QToolButton* Btn_DelCurve = nullptr;
    QToolButton* Btn_DupCurve = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QPushButton* Btn_Prev = nullptr;
    QPushButton* Btn_Next = nullptr;

    // The string lists of the form.
    QStringList List_Tipo_Asse, List_Asse_POS_O, List_Asse_POS_V, List_Fonti_Dati, List_Canali;
    QList<TPXAxe*> List_Assi_X, List_Assi_Y;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString text(const char* id) const;
    void pageChanged();
    void FillAxisGrid();
    void FillSeriesGrid();
    void StoreAxisRow(int row);
    void StoreSeriesRow(int row);
    void rebuildAxisLists();
    void kindChanged(int row);
    void placePropertiesButton(QTableWidget* grid, int row);
    int selectedRow(const QTableWidget* grid) const;
    QStringList fieldsOf(const QObject* dataSet) const;

    std::unique_ptr<TfrxPX_Chart> FChart;
    QPointer<platform::Report> FReport;
    QString FTemplates_Dir;
    bool FViewMode_Limited = false;
    bool dataSetsListed_ = false;
    bool activatedThisShowing_ = false;
    int buttonRow_[2] = {-1, -1};
    platform::FormTranslation* m_texts = nullptr;
};
