/*
 * Leads the user in two steps through a chart the wizard holds: first the axes, then the series.
 * Each step shows its objects in a grid where row i stands for object i of the chart's list. The
 * Fill methods build the grids from the chart and the Store methods write single rows back; typed
 * or chosen text reaches the chart only through the latter. Next stores the axis rows before it
 * fills the series grid, because series refer to axes by name there, and on the second step it
 * stores the series and accepts. The properties commands edit a copy of the chart in TFChartEditor
 * and take back just the one object.
 */
#include "chart/editors/TFPyxchart_Wizard.h"

#include "chart/ChartStreams.h"
#include "chart/TCustomSeries.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TfrxPX_Chart.h"
#include "chart/editors/ChartPageSettings.h"
#include "chart/editors/CommandIcons.h"
#include "chart/editors/TFChartEditor.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

// In-place editors of the grids: a drop-down list where the wizard offers choices (the entry equal
// to the cell's text selected when it opens, none otherwise), the line edit for typed cells, and
// nothing for the fixed ones.
class CellDelegate : public QStyledItemDelegate {
public:
    using Choices = std::function<QStringList(int row, int column)>;
    using Chosen = std::function<void(int row, int column, const QString& text)>;
    // `typed` lists the columns edited as plain text; for the others `choices` supplies the list
    // and `chosen` receives the pick. The delegate belongs to its grid as a child, so the wizard
    // pointer held by the callbacks stays valid as long as they can run.
    CellDelegate(QObject* parent, QList<int> typed, Choices choices, Chosen chosen)
        : QStyledItemDelegate(parent), typed_(std::move(typed)), choices_(std::move(choices)),
          chosen_(std::move(chosen)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Number and button cells do not get this far: their items lack the editable flag, so the
        // view opens no editor for them.
        if (typed_.contains(index.column()))
            return QStyledItemDelegate::createEditor(parent, option, index);
        const QStringList list = choices_(index.row(), index.column());
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("CellList"));
        combo->addItems(list);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // findText gives -1 for text that is no longer on offer, so the list opens without a
            // selection.
            combo->setCurrentIndex(combo->findText(index.data().toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Without a selection the cell keeps its old text. A pick goes to the callback and not
            // straight into the model, because a new axis kind may also require a new position.
            if (combo->currentIndex() >= 0)
                chosen_(index.row(), index.column(), combo->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QList<int> typed_;
    Choices choices_;
    Chosen chosen_;
};

QTableWidget* makeGrid(QWidget* parent, const char* name, int columns) {
    auto* grid = new QTableWidget(0, columns, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    QHeaderView* header = grid->horizontalHeader();
    // The first and last columns have fixed widths for the number and the properties button, so
    // the last one must not stretch; the middle columns share the rest. In the five-column axis
    // grid a header 364 wide leaves 364 - 36 - 28 = 300, or 100 for each middle column.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(columns - 1, QHeaderView::Fixed);
    header->resizeSection(0, 36);
    header->resizeSection(columns - 1, 28);
    return grid;
}

QTableWidgetItem* cell(const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    // Only the editable flag is removed. The cell can still be selected, and the commands find
    // their object through the selected row.
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString cellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Writes the properties listed by TPXAxe::properties() to a stream and reads them into `to`, so
// the target axis object stays in its list and is only changed.
void copyAxe(const TPXAxe& from, TPXAxe& to) {
    CopyThroughStream([&](QIODevice& out) { SaveObjectToStream(out, &from, TPXAxe::properties()); },
                      [&](QIODevice& in) { LoadObjectFromStream(in, &to, TPXAxe::properties()); });
}

} // namespace

TFPyxchart_Wizard::TFPyxchart_Wizard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFPyxchart_Wizard"));
    setWindowTitle(QStringLiteral("Chart Wizard"));
    // Must come first: text() reads m_texts, and the choice lists and column headings below are
    // made with it.
    m_texts = new platform::FormTranslation(this, texts());
    UseSettingsLanguage(*m_texts);
    // These labels also serve as values: cellChoices, kindChanged and StoreAxisRow compare cell
    // text with them, by index. The order is therefore fixed: horizontal before vertical, top
    // before bottom, left before right. They are read once, so cells and lists keep the same
    // wording.
    List_Tipo_Asse = {text("IDS_1"), text("IDS_2")};
    List_Asse_POS_O = {text("IDS_3"), text("IDS_4")};
    List_Asse_POS_V = {text("IDS_5"), text("IDS_6")};

    Pages = Named(new QStackedWidget(this), "Pages");
    Tab_Structure = Named(new QWidget, "Tab_Structure");
    Tab_Curve = Named(new QWidget, "Tab_Curve");
    // The pages were created without a parent; the stack takes ownership of them here.
    Pages->addWidget(Tab_Structure);
    Pages->addWidget(Tab_Curve);

    // Axes step.
    auto* al = new QVBoxLayout(Tab_Structure);
    al->addWidget(Named(new QLabel(Tab_Structure), "Lbl_Structure"));
    GRID_ASSI = makeGrid(Tab_Structure, "GRID_ASSI", 5);
    GRID_ASSI->setHorizontalHeaderLabels(
        {QStringLiteral("N°"), text("IDS_7"), text("IDS_8"), text("IDS_9"), QString()});
    // setItemDelegate does not take ownership, so the grid is passed as the delegate's parent.
    // Only the name column is typed; kind and position offer lists.
    GRID_ASSI->setItemDelegate(new CellDelegate(
        GRID_ASSI, {AC_Name}, [this](int r, int c) { return cellChoices(GRID_ASSI, r, c); },
        [this](int r, int c, const QString& t) { chooseCell(GRID_ASSI, r, c, t); }));
    al->addWidget(GRID_ASSI, 1);
    auto* ab = new QHBoxLayout;
    Btn_AddAxe = Named(new QPushButton(Tab_Structure), "Btn_AddAxe");
    Btn_DelAxe = Named(new QPushButton(Tab_Structure), "Btn_DelAxe");
    Btn_DupAxe = Named(new QPushButton(Tab_Structure), "Btn_DupAxe");
    for (QPushButton* b : {Btn_AddAxe, Btn_DelAxe, Btn_DupAxe})
        ab->addWidget(b);
    ab->addStretch(1);
    al->addLayout(ab);

    // Series step.
    auto* cl = new QVBoxLayout(Tab_Curve);
    cl->addWidget(Named(new QLabel(Tab_Curve), "Lbl_Curve"));
    Grid_Curve = makeGrid(Tab_Curve, "Grid_Curve", 8);
    Grid_Curve->setHorizontalHeaderLabels({QStringLiteral("N°"), text("IDS_7"), text("IDS_11"),
                                           text("IDS_12"), text("IDS_13"), text("IDS_14"), text("IDS_15"),
                                           QString()});
    Grid_Curve->setItemDelegate(new CellDelegate(
        Grid_Curve, {SC_Name}, [this](int r, int c) { return cellChoices(Grid_Curve, r, c); },
        [this](int r, int c, const QString& t) { chooseCell(Grid_Curve, r, c, t); }));
    cl->addWidget(Grid_Curve, 1);
    auto* cb = new QHBoxLayout;
    Btn_AddCurve = Named(new QToolButton(Tab_Curve), "Btn_AddCurve");
    Btn_DelCurve = Named(new QToolButton(Tab_Curve), "Btn_DelCurve");
    Btn_DupCurve = Named(new QToolButton(Tab_Curve), "Btn_DupCurve");
    Btn_AddCurve->setIcon(MakeCommandIcon(CommandIcon::Add));
    Btn_DelCurve->setIcon(MakeCommandIcon(CommandIcon::Delete));
    Btn_DupCurve->setIcon(MakeCommandIcon(CommandIcon::Duplicate));
    for (QToolButton* b : {Btn_AddCurve, Btn_DelCurve, Btn_DupCurve})
        cb->addWidget(b);
    cb->addStretch(1);
    cl->addLayout(cb);

    auto* bottom = new QHBoxLayout;
    Btn_Cancel = Named(new QPushButton(this), "Btn_Cancel");
    Btn_Prev = Named(new QPushButton(this), "Btn_Prev");
    Btn_Next = Named(new QPushButton(this), "Btn_Next");
    bottom->addWidget(Btn_Cancel);
    bottom->addStretch(1);
    bottom->addWidget(Btn_Prev);
    bottom->addWidget(Btn_Next);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(bottom);
    resize(820, 420);

    connect(Btn_AddAxe, &QPushButton::clicked, this, [this] { AddAxe(); });
    connect(Btn_DelAxe, &QPushButton::clicked, this, [this] { DeleteAxe(); });
    connect(Btn_DupAxe, &QPushButton::clicked, this, [this] { DuplicateAxe(); });
    connect(Btn_AddCurve, &QToolButton::clicked, this, [this] { AddSeries(); });
    connect(Btn_DelCurve, &QToolButton::clicked, this, [this] { DeleteSeries(); });
    connect(Btn_DupCurve, &QToolButton::clicked, this, [this] { DuplicateSeries(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Prev(); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Next(); });
    // A click anywhere in a row selects the row and moves the properties button to it.
    connect(GRID_ASSI, &QTableWidget::cellClicked, this,
            [this](int r, int c) { clickCell(GRID_ASSI, r, c); });
    connect(Grid_Curve, &QTableWidget::cellClicked, this,
            [this](int r, int c) { clickCell(Grid_Curve, r, c); });
    // Comes after all named widgets exist. The table has no caption for Btn_Next, because its text
    // depends on the step and is set by pageChanged.
    m_texts->applyCaptions();
    pageChanged();
}

TFPyxchart_Wizard::~TFPyxchart_Wizard() = default;

const platform::TranslationTable& TFPyxchart_Wizard::texts() {
    using platform::TranslationTable;
    static const auto& table = platform::RegisterTranslationTable(
        TranslationTable(QStringLiteral("TFPyxchart_Wizard"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("Orizzontale"), QStringLiteral("Horizontal"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Verticale"), QStringLiteral("Vertical"))
            .addText(QStringLiteral("IDS_3"), QStringLiteral("Alto"), QStringLiteral("Up"))
            .addText(QStringLiteral("IDS_4"), QStringLiteral("Basso"), QStringLiteral("Bottom"))
            .addText(QStringLiteral("IDS_5"), QStringLiteral("Sinistra"), QStringLiteral("Left"))
            .addText(QStringLiteral("IDS_6"), QStringLiteral("Destra"), QStringLiteral("Right"))
            .addText(QStringLiteral("IDS_7"), QStringLiteral("Nome"), QStringLiteral("Name"))
            .addText(QStringLiteral("IDS_8"), QStringLiteral("Tipo"), QStringLiteral("Kind"))
            .addText(QStringLiteral("IDS_9"), QStringLiteral("Posizione"), QStringLiteral("Position"))
            .addText(QStringLiteral("IDS_11"), QStringLiteral("Fonte dati"), QStringLiteral("Data source"))
            .addText(QStringLiteral("IDS_12"), QStringLiteral("Dato X"), QStringLiteral("X Data"))
            .addText(QStringLiteral("IDS_13"), QStringLiteral("Dato Y"), QStringLiteral("Y Data"))
            .addText(QStringLiteral("IDS_14"), QStringLiteral("Asse X"), QStringLiteral("X Axe"))
            .addText(QStringLiteral("IDS_15"), QStringLiteral("Asse Y"), QStringLiteral("Y Axe"))
            .addText(QStringLiteral("IDS_16"), QStringLiteral("Desideri eliminare l'asse selezionato?"),
                     QStringLiteral("Do you want to delete the selected axis?"))
            .addText(QStringLiteral("IDS_17"), QStringLiteral("Attenzione selezionare l'asse da eliminare!"),
                     QStringLiteral("Please select the axis to be removed!"))
            .addText(QStringLiteral("IDS_18"), QStringLiteral("Attenzione devono esistere almeno 2 assi!"),
                     QStringLiteral("Attention! There must be at least 2 axes!"))
            .addText(QStringLiteral("IDS_19"), QStringLiteral("Desideri eliminare la serie selezionata?"),
                     QStringLiteral("Do you want to delete the selected series?"))
            .addText(QStringLiteral("IDS_20"),
                     QStringLiteral("Attenzione selezionare la serie da eliminare!"),
                     QStringLiteral("Attention! Select the series you want to delete!"))
            .addText(QStringLiteral("IDS_21"), QStringLiteral("Attenzione deve esistere almeno una serie!"),
                     QStringLiteral("Attention! There must be at least one set!"))
            .addText(QStringLiteral("IDS_29"), QStringLiteral("Avanti"), QStringLiteral("Next"))
            .addText(QStringLiteral("IDS_30"), QStringLiteral("Termina"), QStringLiteral("Terminated"))
            .addCaption(QStringLiteral("Tab_Structure"), QStringLiteral("Struttura"),
                        QStringLiteral("Structure"))
            .addCaption(QStringLiteral("Tab_Curve"), QStringLiteral("Curve"), QStringLiteral("Curve"))
            .addCaption(QStringLiteral("Lbl_Structure"), QStringLiteral("Struttura assi"),
                        QStringLiteral("Axes structure"))
            .addCaption(QStringLiteral("Lbl_Curve"), QStringLiteral("Definisci curve"),
                        QStringLiteral("Define curve"))
            .addCaption(QStringLiteral("Btn_AddAxe"), QStringLiteral("Aggiungi asse"),
                        QStringLiteral("Add axe"))
            .addCaption(QStringLiteral("Btn_DelAxe"), QStringLiteral("Elimina asse"),
                        QStringLiteral("Delete axe"))
            .addCaption(QStringLiteral("Btn_DupAxe"), QStringLiteral("Duplica asse"),
                        QStringLiteral("Duplicate axe"))
            .addCaption(QStringLiteral("Btn_AddCurve"), QStringLiteral("Aggiungi curva"),
                        QStringLiteral("Add curve"), "toolTip")
            .addCaption(QStringLiteral("Btn_DelCurve"), QStringLiteral("Elimina curva"),
                        QStringLiteral("Delete curve"), "toolTip")
            .addCaption(QStringLiteral("Btn_DupCurve"), QStringLiteral("Duplica curva"),
                        QStringLiteral("Duplicate curve"), "toolTip")
            .addCaption(QStringLiteral("Btn_Cancel"), QStringLiteral("Annulla"), QStringLiteral("Cancel"))
            .addCaption(QStringLiteral("Btn_Prev"), QStringLiteral("Indietro"), QStringLiteral("Back")));
    return table;
}

QString TFPyxchart_Wizard::text(const char* id) const {
    return m_texts->GetTextOrDefault(QString::fromLatin1(id));
}

platform::Report* TFPyxchart_Wizard::Report() const {
    return FReport;
}

// Set the report before the wizard is first shown: Activate reads the data set names only once.
void TFPyxchart_Wizard::setReport(platform::Report* report) {
    FReport = report;
}

// The wizard takes over the chart. The grids are not refilled here; that happens in Activate when
// the wizard is shown.
void TFPyxchart_Wizard::setChart(std::unique_ptr<TfrxPX_Chart> chart) {
    FChart = std::move(chart);
}

bool TFPyxchart_Wizard::onSeriesPage() const {
    return Pages->currentWidget() == Tab_Curve;
}

void TFPyxchart_Wizard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per showing: regaining the focus after a message or a properties window keeps the step
    // and whatever has been typed.
    if (!activatedThisShowing_) {
        activatedThisShowing_ = true;
        Activate();
    }
}

void TFPyxchart_Wizard::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised. It does
    // not end the showing, so the step is kept when the window returns.
    if (!event->spontaneous())
        activatedThisShowing_ = false;
}

void TFPyxchart_Wizard::Activate() {
    // The names are read on the first activation and kept for later showings. Test_Info is left
    // out in any letter case, and without a report the list stays empty.
    if (!dataSetsListed_) {
        dataSetsListed_ = true;
        List_Fonti_Dati.clear();
        if (FReport)
            for (const QString& name : FReport->GetDataSetList())
                if (name.compare(QLatin1String("Test_Info"), Qt::CaseInsensitive) != 0)
                    List_Fonti_Dati << name;
    }
    // Each new showing starts at the axes. The series grid is not filled until Next, which first
    // stores the axis rows it depends on.
    Pages->setCurrentWidget(Tab_Structure);
    pageChanged();
    FillAxisGrid();
}

void TFPyxchart_Wizard::pageChanged() {
    // One button serves both steps: it reads "Next" on the axes and the IDS_30 text on the series,
    // where it ends the wizard.
    Btn_Prev->setVisible(onSeriesPage());
    Btn_Next->setText(text(onSeriesPage() ? "IDS_30" : "IDS_29"));
}

// ---- grids

QStringList TFPyxchart_Wizard::fieldsOf(const QObject* dataSet) const {
    // The cast gives null both for a null pointer and for an object of another class, so either
    // case yields an empty list.
    auto* ds = qobject_cast<platform::ReportDataSet*>(const_cast<QObject*>(dataSet));
    if (!ds)
        return {};
    try {
        return ds->GetFieldList();
    } catch (const std::exception&) {
        // A data set that fails to deliver its fields is treated like one without fields, so
        // filling a grid or opening a list goes on.
        return {};
    }
}

QStringList TFPyxchart_Wizard::cellChoices(const QTableWidget* grid, int row, int column) const {
    if (grid == GRID_ASSI) {
        if (column == AC_Kind)
            return List_Tipo_Asse;
        // Looks at the kind shown in the same row and not at the chart's axis, because a kind just
        // chosen may not have been stored yet.
        if (column == AC_Position)
            return cellText(GRID_ASSI, row, AC_Kind) == List_Tipo_Asse[0] ? List_Asse_POS_O : List_Asse_POS_V;
        return {};
    }
    // Row i of the series grid stands for series i; a row without a series has nothing to offer.
    if (!FChart || row < 0 || row >= FChart->PyxChart()->Series.Count())
        return {};
    const TCustomSeries* s = FChart->PyxChart()->Series.GetItem(row);
    QStringList names;
    switch (column) {
    case SC_DataSet:
        return List_Fonti_Dati;
    case SC_XField:
    case SC_YField:
        return fieldsOf(s->DataSet);
    // The axis names come from the lists that rebuildAxisLists made on entering this step: top and
    // bottom axes for X, left and right ones for Y.
    case SC_XAxis:
        for (const TPXAxe* a : List_Assi_X)
            names << a->Name;
        return names;
    case SC_YAxis:
        for (const TPXAxe* a : List_Assi_Y)
            names << a->Name;
        return names;
    default:
        return {};
    }
}

void TFPyxchart_Wizard::chooseCell(QTableWidget* grid, int row, int column, const QString& choice) {
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(choice);
    // Called after the new kind is in its cell, since kindChanged reads the kind from the grid.
    if (grid == GRID_ASSI && column == AC_Kind)
        kindChanged(row);
}

// Keeps kind and position consistent. A left axis switched to horizontal gets the bottom position,
// and a top axis switched to vertical gets the left one. A position that already fits the kind is
// kept.
void TFPyxchart_Wizard::kindChanged(int row) {
    QTableWidgetItem* position = GRID_ASSI->item(row, AC_Position);
    if (!position)
        return;
    const bool horizontal = cellText(GRID_ASSI, row, AC_Kind) == List_Tipo_Asse[0];
    const QStringList& keep = horizontal ? List_Asse_POS_O : List_Asse_POS_V;
    if (!keep.contains(position->text()))
        position->setText(horizontal ? List_Asse_POS_O[1] : List_Asse_POS_V[0]);
}

// Gives the first selected row, or -1 without a selection; callers must check the result before
// they use it as a list index.
int TFPyxchart_Wizard::selectedRow(const QTableWidget* grid) const {
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (!ranges.isEmpty())
        return ranges.first().topRow();
    return -1;
}

// Each grid has at most one properties button, which moves to the clicked row. buttonRow_
// remembers where it is: index 0 for the axis grid, index 1 for the series grid.
void TFPyxchart_Wizard::placePropertiesButton(QTableWidget* grid, int row) {
    const int which = grid == GRID_ASSI ? 0 : 1;
    const int column = which == 0 ? int(AC_Button) : int(SC_Button);
    // -1 means that no button has been placed since the last fill. The upper check covers a
    // remembered row that no longer exists.
    if (buttonRow_[which] >= 0 && buttonRow_[which] < grid->rowCount())
        grid->removeCellWidget(buttonRow_[which], column);
    buttonRow_[which] = row;
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(which == 0 ? "Btn_Prop_Assi" : "Btn_Prop_Curve"));
    button->setIcon(MakeCommandIcon(CommandIcon::Properties));
    if (which == 0)
        connect(button, &QToolButton::clicked, this, [this] { AxeProperties(); });
    else
        connect(button, &QToolButton::clicked, this, [this] { SeriesProperties(); });
    // The grid takes ownership of the button, which is why it is created without a parent.
    grid->setCellWidget(row, column, button);
}

void TFPyxchart_Wizard::clickCell(QTableWidget* grid, int row, int column) {
    if (row < 0 || row >= grid->rowCount())
        return;
    // The row is selected before the button appears on it, because the properties commands work on
    // the selected row.
    grid->setCurrentCell(row, column);
    grid->selectRow(row);
    placePropertiesButton(grid, row);
}

// `kinds` must hold the horizontal label first and the vertical one second, as List_Tipo_Asse
// does. Left and right are vertical; the remaining kinds count as horizontal.
QString kindText(const QStringList& kinds, TaxeKind k) {
    return k == AK_Left || k == AK_Right ? kinds[1] : kinds[0];
}

void TFPyxchart_Wizard::FillAxisGrid() {
    // The old rows are about to be replaced, so the remembered button position is void; the next
    // click places a new button.
    buttonRow_[0] = -1;
    GRID_ASSI->clearContents();
    // Without a chart the grid ends up empty.
    const int count = FChart ? FChart->PyxChart()->Axeslist.Count() : 0;
    GRID_ASSI->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const TPXAxe* a = FChart->PyxChart()->Axeslist.GetAxes(i);
        // StoreAxisRow holds the reverse of this mapping, so a new kind needs a branch in both.
        const QString position = a->Kind == AK_Left    ? List_Asse_POS_V[0]
                                 : a->Kind == AK_Right ? List_Asse_POS_V[1]
                                 : a->Kind == AK_Top   ? List_Asse_POS_O[0]
                                                       : List_Asse_POS_O[1];
        GRID_ASSI->setItem(i, AC_Number, cell(QString::number(i + 1), false));
        GRID_ASSI->setItem(i, AC_Name, cell(a->Name, true));
        GRID_ASSI->setItem(i, AC_Kind, cell(kindText(List_Tipo_Asse, a->Kind), true));
        GRID_ASSI->setItem(i, AC_Position, cell(position, true));
        GRID_ASSI->setItem(i, AC_Button, cell(QString(), false));
    }
}

void TFPyxchart_Wizard::FillSeriesGrid() {
    buttonRow_[1] = -1;
    Grid_Curve->clearContents();
    const int count = FChart ? FChart->PyxChart()->Series.Count() : 0;
    Grid_Curve->setRowCount(count);
    TPX_Chart& c = *FChart->PyxChart();
    for (int i = 0; i < count; ++i) {
        const TCustomSeries* s = c.Series.GetItem(i);
        QString dataSet, x, y;
        if (s->DataSet) {
            // A field that the data set does not offer is shown blank, and so are the data set and
            // both fields when the series has no data set object. On storing, a blank field turns
            // into the first one if the chosen data set has fields.
            dataSet = s->DataSetName;
            const QStringList fields = fieldsOf(s->DataSet);
            x = fields.contains(s->XField) ? s->XField : QString();
            y = fields.contains(s->YField) ? s->YField : QString();
        }
        // A series holds its axes by id while the grid shows names; an id without a matching axis
        // gives a blank cell.
        const TPXAxe* ax = c.Axeslist.FindAsse(s->XAxis);
        const TPXAxe* ay = c.Axeslist.FindAsse(s->YAxis);
        Grid_Curve->setItem(i, SC_Number, cell(QString::number(i + 1), false));
        Grid_Curve->setItem(i, SC_Name, cell(s->name(), true));
        Grid_Curve->setItem(i, SC_DataSet, cell(dataSet, true));
        Grid_Curve->setItem(i, SC_XField, cell(x, true));
        Grid_Curve->setItem(i, SC_YField, cell(y, true));
        Grid_Curve->setItem(i, SC_XAxis, cell(ax ? ax->Name : QString(), true));
        Grid_Curve->setItem(i, SC_YAxis, cell(ay ? ay->Name : QString(), true));
        Grid_Curve->setItem(i, SC_Button, cell(QString(), false));
    }
}

void TFPyxchart_Wizard::StoreAxisRow(int row) {
    TPXAxe* a = FChart->PyxChart()->Axeslist.GetAxes(row);
    a->Name = cellText(GRID_ASSI, row, AC_Name);
    // The position alone decides the kind. Its four labels are distinct and kindChanged keeps them
    // in line with the kind column, so that column need not be read. Text that matches none of the
    // first three labels counts as right.
    const QString position = cellText(GRID_ASSI, row, AC_Position);
    if (position == List_Asse_POS_O[0])
        a->Kind = AK_Top;
    else if (position == List_Asse_POS_O[1])
        a->Kind = AK_Bottom;
    else if (position == List_Asse_POS_V[0])
        a->Kind = AK_Left;
    else
        a->Kind = AK_Right;
}

void TFPyxchart_Wizard::StoreSeriesRow(int row) {
    TPX_Chart& c = *FChart->PyxChart();
    TCustomSeries* s = c.Series.GetItem(row);
    // Set before anything else in the row, so a refused name leaves the data set, fields and axes
    // of this series as they were.
    s->setName(cellText(Grid_Curve, row, SC_Name)); // raises for a name the chart refuses
    s->DataSetName = cellText(Grid_Curve, row, SC_DataSet);
    // The object is looked up again by name, since the grid holds only the name; without a report
    // the series has no data set object.
    s->DataSet = FReport ? FReport->GetDataset(s->DataSetName) : nullptr;
    const QStringList fields = fieldsOf(s->DataSet);
    // When no fields are known the series keeps its field names. Otherwise a text that is not in
    // the list falls back to the first field: with Month and Total on offer, a blank cell becomes
    // Month.
    if (!fields.isEmpty()) {
        const QString x = cellText(Grid_Curve, row, SC_XField);
        const QString y = cellText(Grid_Curve, row, SC_YField);
        s->XField = fields.contains(x) ? x : fields.first();
        s->YField = fields.contains(y) ? y : fields.first();
    }
    // Turns an axis name into an id. The first axis of the wanted kinds is the fallback, and the
    // first match wins when names repeat. With Left1 (id 3) and Left2 (id 5), "Left2" gives 5 and
    // an unknown name gives 3. If there is no such axis, the series keeps its id.
    auto axeFor = [&](TaxeTypeSet kinds, const QString& name, qint32& id) {
        QList<TPXAxe*> list;
        c.GETAxeList(kinds, list);
        if (list.isEmpty())
            return;
        id = list.first()->IDAsse;
        for (const TPXAxe* a : list)
            if (a->Name == name) {
                id = a->IDAsse;
                return;
            }
    };
    axeFor(axeKindBit(AK_Top) | axeKindBit(AK_Bottom), cellText(Grid_Curve, row, SC_XAxis), s->XAxis);
    axeFor(axeKindBit(AK_Left) | axeKindBit(AK_Right), cellText(Grid_Curve, row, SC_YAxis), s->YAxis);
}

// The lists hold pointers to the chart's own axes, so they go out of date when axes are added,
// deleted or change their kind. Next calls this after the axis rows are stored and before the
// series step uses the lists.
void TFPyxchart_Wizard::rebuildAxisLists() {
    List_Assi_X.clear();
    List_Assi_Y.clear();
    FChart->PyxChart()->GETAxeList(axeKindBit(AK_Top) | axeKindBit(AK_Bottom), List_Assi_X);
    FChart->PyxChart()->GETAxeList(axeKindBit(AK_Left) | axeKindBit(AK_Right), List_Assi_Y);
}

// ---- axis buttons

void TFPyxchart_Wizard::AddAxe() {
    // A new axis starts on the left; the user can then change kind and position in its row.
    FChart->PyxChart()->Axeslist.Add(AK_Left);
    FillAxisGrid();
}

void TFPyxchart_Wizard::DeleteAxe() {
    TAxesList& axes = FChart->PyxChart()->Axeslist;
    if (axes.Count() <= 1) {
        platform::showMessage(text("IDS_18"), platform::MessageKind::Warning);
        return;
    }
    const int row = selectedRow(GRID_ASSI);
    if (row < 0 || row >= axes.Count()) {
        platform::showMessage(text("IDS_17"), platform::MessageKind::Warning);
        return;
    }
    if (platform::dialogProvider().question(this, text("IDS_16")) != platform::DialogProvider::Answer::Yes)
        return;
    // The id is read first because the axis is gone after Delete, and ClearTiesTo still needs it
    // to clear references to that axis.
    const qint32 id = axes.GetAxes(row)->IDAsse;
    axes.Delete(row);
    axes.ClearTiesTo(id);
    FillAxisGrid();
}

void TFPyxchart_Wizard::DuplicateAxe() {
    TAxesList& axes = FChart->PyxChart()->Axeslist;
    const int row = selectedRow(GRID_ASSI);
    if (row < 0 || row >= axes.Count())
        return;
    axes.Duplicate(*axes.GetAxes(row));
    FillAxisGrid();
}

void TFPyxchart_Wizard::AxeProperties() {
    const int row = selectedRow(GRID_ASSI);
    TAxesList& axes = FChart->PyxChart()->Axeslist;
    if (row < 0 || row >= axes.Count())
        return;
    // Stored first, so that the editor opens with the name and position now shown in this row.
    StoreAxisRow(row);
    TFChartEditor editor(FReport.data());
    // The editor works on a copy of the whole chart, and after OK only the one axis is copied
    // back. Cancelling keeps just what StoreAxisRow wrote above.
    editor.Chart()->Assign(*FChart);
    editor.setTemplateDir(FTemplates_Dir);
    editor.BuildTree();
    // Relies on the tree listing the axes in the order of the chart's list, so that child `row` is
    // the selected axis.
    editor.selectNode(editor.axesFolder()->child(row));
    editor.Show_Single_Object();
    if (platform::dialogProvider().exec(&editor) == QDialog::Accepted) {
        // Has to run before the copy below, so that whatever it still writes into the editor's
        // chart is included.
        editor.Update_Current_Panel();
        copyAxe(*editor.Chart()->PyxChart()->Axeslist.GetAxes(row), *axes.GetAxes(row));
        FChart->PyxChart()->InvalidateCache();
    }
    // Runs after a cancel too; it rebuilds the rows from the chart and voids the remembered button
    // position.
    FillAxisGrid();
}

// ---- series buttons

void TFPyxchart_Wizard::AddSeries() {
    TPX_Chart& c = *FChart->PyxChart();
    auto series = std::make_unique<TLineSeries>(&c);
    // The plain pointer is taken before the move, since `series` is empty once the list has taken
    // over the object.
    TCustomSeries* s = series.get();
    c.Series.Add(std::move(series));
    // value(0) yields an empty string when there are no data sets, where first() would require a
    // non-empty list.
    const QString first = List_Fonti_Dati.value(0);
    s->DataSetName = first;
    s->DataSet = FReport && !first.isEmpty() ? FReport->GetDataset(first) : nullptr;
    const QStringList fields = fieldsOf(s->DataSet);
    // Without fields both names are cleared. Otherwise a name the data set already offers is kept
    // and any other becomes the first field.
    if (fields.isEmpty()) {
        s->XField.clear();
        s->YField.clear();
    } else {
        if (!fields.contains(s->XField))
            s->XField = fields.first();
        if (!fields.contains(s->YField))
            s->YField = fields.first();
    }
    // The new series is tied to the first horizontal and the first vertical axis. If one direction
    // has no axis, the id the series was created with stays.
    QList<TPXAxe*> list;
    c.GETAxeList(axeKindBit(AK_Top) | axeKindBit(AK_Bottom), list);
    if (!list.isEmpty())
        s->XAxis = list.first()->IDAsse;
    list.clear();
    c.GETAxeList(axeKindBit(AK_Left) | axeKindBit(AK_Right), list);
    if (!list.isEmpty())
        s->YAxis = list.first()->IDAsse;
    FillSeriesGrid();
}

void TFPyxchart_Wizard::DeleteSeries() {
    TSeriesList& series = FChart->PyxChart()->Series;
    if (series.Count() == 0) {
        platform::showMessage(text("IDS_21"), platform::MessageKind::Warning);
        return;
    }
    const int row = selectedRow(Grid_Curve);
    // The row is checked against the chart's list as well as for -1, because it is used directly
    // as an index into that list.
    if (row < 0 || row >= series.Count()) {
        platform::showMessage(text("IDS_20"), platform::MessageKind::Warning);
        return;
    }
    if (platform::dialogProvider().question(this, text("IDS_19")) != platform::DialogProvider::Answer::Yes)
        return;
    series.Delete(row);
    FillSeriesGrid();
}

void TFPyxchart_Wizard::DuplicateSeries() {
    TSeriesList& series = FChart->PyxChart()->Series;
    const int row = selectedRow(Grid_Curve);
    if (row < 0 || row >= series.Count())
        return;
    // The copy is made from the series as it stands in the chart, and the refill then shows it
    // with its own row number.
    series.Duplicate(*series.GetItem(row));
    FillSeriesGrid();
}

void TFPyxchart_Wizard::SeriesProperties() {
    const int row = selectedRow(Grid_Curve);
    TSeriesList& series = FChart->PyxChart()->Series;
    if (row < 0 || row >= series.Count())
        return;
    try {
        // Gives the editor the values now shown in the row. A refused name ends the command here,
        // before the editor is created, and the grid keeps the typed text for correction.
        StoreSeriesRow(row);
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
        return;
    }
    TFChartEditor editor(FReport.data());
    editor.Chart()->Assign(*FChart);
    editor.setTemplateDir(FTemplates_Dir);
    editor.BuildTree();
    // As with the axes, this needs the tree to list the series in the order of the chart's list.
    editor.selectNode(editor.seriesFolder()->child(row));
    editor.Show_Single_Object();
    if (platform::dialogProvider().exec(&editor) == QDialog::Accepted) {
        editor.Update_Current_Panel();
        const TCustomSeries& edited = *editor.Chart()->PyxChart()->Series.GetItem(row);
        TCustomSeries& target = *series.GetItem(row);
        // The edited copy is written out and read into the existing series, so the chart's list
        // keeps the same object at the same index.
        CopyThroughStream([&](QIODevice& out) { edited.WriteComponent(out); },
                          [&](QIODevice& in) { target.ReadComponent(in); });
        FChart->PyxChart()->InvalidateCache();
    }
    FillSeriesGrid();
}

// ---- steps

void TFPyxchart_Wizard::Next() {
    if (!FChart)
        return;
    if (!onSeriesPage()) {
        // Both counts limit the loop, as row i is stored into axis i. This must precede the two
        // calls below, because the kinds chosen here decide where an axis is offered: one moved
        // from left to bottom leaves the Y list and joins the X list.
        for (int i = 0; i < GRID_ASSI->rowCount() && i < FChart->PyxChart()->Axeslist.Count(); ++i)
            StoreAxisRow(i);
        rebuildAxisLists();
        // Filled after the axis names are stored, so the axis columns show the new names.
        FillSeriesGrid();
        Pages->setCurrentWidget(Tab_Curve);
        pageChanged();
        return;
    }
    try {
        // Rows are stored in order and a refused name stops the loop. If row 3 fails, rows 1 and 2
        // are already in the chart; the wizard reports the error and stays on this step.
        for (int i = 0; i < Grid_Curve->rowCount() && i < FChart->PyxChart()->Series.Count(); ++i)
            StoreSeriesRow(i);
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
        return;
    }
    // Reached only when all rows were stored, so the wizard is not accepted with a refused name.
    FChart->PyxChart()->InvalidateCache();
    accept();
}

void TFPyxchart_Wizard::Prev() {
    if (!onSeriesPage())
        return;
    // The axis grid is not filled again; it still shows the texts that Next stored from it.
    Pages->setCurrentWidget(Tab_Structure);
    pageChanged();
}
