#pragma once

// The chart editor window: a tree of the chart (the chart, its series, its axes) beside the
// property page of the selected node, and commands that add, duplicate, delete and reorder series
// and axes. It edits a working copy that lives outside the report (nothing of it is drawn, stored
// or counted by the report); the caller copies it back on OK. The window also saves the chart as a
// template ("<name>.CTE" in the templates folder) and runs the chart wizard on a copy; the tool
// bar of these two commands is hidden, their actions stay reachable.
//
// Owner: a report designer (the designer's report is used) or a report; any other owner is
// refused with ChartEditorError ("Invalid Owner!").

#include <QDialog>
#include <QPointer>
#include <memory>
#include <stdexcept>

class QAction;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrxPX_Chart;
class TFAxe_Dlg;
class TFrm_SeriesDlg;

namespace platform {
class FormTranslation;
class Report;
class TranslationTable;
} // namespace platform

class ChartEditorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFChartEditor : public QDialog {
    Q_OBJECT
public:
    enum NodeKind { RootNode, SeriesFolder, SeriesNode, AxesFolder, AxisNode };

    explicit TFChartEditor(QObject* owner);
    ~TFChartEditor() override;

    static const platform::TranslationTable& texts();

    TfrxPX_Chart* Chart() const { return FChart.get(); }
    platform::Report* report() const;
    QString TemplateDir() const { return FTemplateDir; }
    void setTemplateDir(const QString& dir) { FTemplateDir = dir; }

    // Rebuilds the tree from the working copy (nothing selected, no page shown).
    void BuildTree();
    // Only the page of the selected series or axis, without tree, tool bar or page buttons.
    void Show_Single_Object();
    // Takes the shown page's edits into the working copy.
    void Update_Current_Panel() { UpdatePageData(); }

    // The node of a series or axis by its index, the folders and the root.
    QTreeWidgetItem* rootNode() const;
    QTreeWidgetItem* seriesFolder() const;
    QTreeWidgetItem* axesFolder() const;
    void selectNode(QTreeWidgetItem* node);

    // The page shown now (one of them, or none).
    TFrm_SeriesDlg* seriesPage() const;
    TFAxe_Dlg* axisPage() const;
    QWidget* currentPage() const;

    // Series commands (all but NewSeries act on the selected series node).
    void NewSeries();
    void DuplicateSeries();
    void DropSeries();
    void MoveSeriesUp();
    void MoveSeriesDown();
    // Axis commands (all but AddAxe act on the selected axis node).
    void AddAxe();
    void DuplicateAxe();
    void DeleteAxe();
    void MoveAxeUp();
    void MoveAxeDown();

    // Asks for a name and saves the working copy as a template; false when nothing was saved.
    // A file that cannot be written raises.
    bool SaveTemplate();
    // Runs the wizard on a copy of the working copy; on OK the copy replaces it.
    void RunWizard();

    // OK: the shown page's edits are taken, then the window closes with OK.
    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

    QTreeWidget* ChartTree = nullptr;
    QWidget* Panel1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* PropPanel = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QWidget* Panel2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QAction* ActSaveTemplate = nullptr;
    QAction* ActWizard = nullptr;

private:
    void ChartTreeChange(QTreeWidgetItem* node);
    void ShowNodePage(QTreeWidgetItem* node);
    void UpdatePageData();
    void ClearPropPanel();
    void showPage(QWidget* page);
    void showChartPage();
    void showSeriesPage(int index);
    void showAxisPage(int index);
    NodeKind kindOf(const QTreeWidgetItem* node) const;
    // The index of the selected series or axis node, -1 when another node is selected.
    int selectedIndex(NodeKind kind) const;
    QTreeWidgetItem* addChild(QTreeWidgetItem* folder, const QString& text, NodeKind kind);
    void moveNode(NodeKind kind, int from, int to);
    void deleteNode(QTreeWidgetItem* node);
    void retranslateTree();

    QPointer<platform::Report> FReport;
    std::unique_ptr<TfrxPX_Chart> FChart;
    QString FTemplateDir;
    platform::FormTranslation* m_texts = nullptr;
};
