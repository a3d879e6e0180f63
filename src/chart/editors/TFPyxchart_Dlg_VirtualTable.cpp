/*
 * Edits a table of titled columns in a grid whose first row and first column serve as headers. The
 * dialog works on its own table, vt_: LoadGrid rebuilds the grid from it and StoreGrid writes the
 * grid back. Between the two, typed text lives only in the grid items, so the commands that change
 * counts or delete something store first, then change vt_, then load again.
 * ExecuteVirtualTableDialog copies the caller's table in and, after OK, out again.
 */
#include "chart/editors/TFPyxchart_Dlg_VirtualTable.h"

#include "chart/editors/EditorSupport.h"
#include "chart/editors/ExpressionEditor.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/text/Conversions.h"
#include "platform/widgets/DialogProvider.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Caption keys repeat the object names set in the constructor. The four tool buttons show only a
// glyph, so their captions go to the tool tip.
const platform::TranslationTable& texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFPyxchart_Dlg_VirtualTable"))
            .addText(QStringLiteral("IDS_0"), QStringLiteral("Numero di colonne"),
                     QStringLiteral("Colums count"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("Nome colonna"), QStringLiteral("Column name"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Inserisci numero colonne desiderato:"),
                     QStringLiteral("Insert columns count:"))
            .addText(QStringLiteral("IDS_3"), QStringLiteral("Vuoi eliminare la colonna selezionata?"),
                     QStringLiteral("Do you want to delete selected col?"))
            .addText(QStringLiteral("IDS_4"), QStringLiteral("Numero di righe"), QStringLiteral("Rows count"))
            .addText(QStringLiteral("IDS_5"), QStringLiteral("Inserisci numero righe desiderato:"),
                     QStringLiteral("Insert rows count:"))
            .addText(QStringLiteral("IDS_6"), QStringLiteral("Vuoi eliminare la riga selezionata?"),
                     QStringLiteral("Do you want to delete selected row?"))
            .addCaption(QStringLiteral("TFPyxchart_Dlg_VirtualTable"), QStringLiteral("Tabella virtuale"),
                        QStringLiteral("Virtual Table"))
            .addCaption(QStringLiteral("LB_Columns"), QStringLiteral("Colonne"), QStringLiteral("Columns"))
            .addCaption(QStringLiteral("LB_Rows"), QStringLiteral("Righe"), QStringLiteral("Rows"))
            .addCaption(QStringLiteral("SpeedButton1"), QStringLiteral("Numero di colonne"),
                        QStringLiteral("Colums count"), "toolTip")
            .addCaption(QStringLiteral("SpeedButton2"), QStringLiteral("Elimina colonna"),
                        QStringLiteral("Delete column"), "toolTip")
            .addCaption(QStringLiteral("SpeedButton3"), QStringLiteral("Numero di righe"),
                        QStringLiteral("Rows count"), "toolTip")
            .addCaption(QStringLiteral("SpeedButton4"), QStringLiteral("Elimina riga"),
                        QStringLiteral("Delete row"), "toolTip")
            .addCaption(QStringLiteral("BitBtn1"), QStringLiteral("OK"), QStringLiteral("OK"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

// An integer of 0 or more, or nothing.
std::optional<int> countOf(const QString& text) {
    qint64 v = 0;
    // The range is tested on the 64-bit value before it is narrowed to int: " 12 " gives 12, while
    // "-1", "abc" and "100001" give nothing.
    if (!platform::TryStrToInt(text.trimmed(), v) || v < 0 || v > 100000)
        return std::nullopt;
    return int(v);
}

QToolButton* button(QWidget* parent, QBoxLayout* layout, const char* name, const QString& glyph) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(glyph);
    layout->addWidget(b);
    return b;
}

// Leaves out the selectable and editable flags, so row numbers and titles cannot be typed over in
// place; titles change through the input box in EditCell.
void setFixed(QTableWidgetItem* item) {
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QColor(0xEC, 0xEC, 0xEC));
}

} // namespace

TFPyxchart_Dlg_VirtualTable::TFPyxchart_Dlg_VirtualTable(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFPyxchart_Dlg_VirtualTable"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    auto* columns = new QLabel(this);
    columns->setObjectName(QStringLiteral("LB_Columns"));
    tools->addWidget(columns);
    auto* setColumns = button(this, tools, "SpeedButton1", QStringLiteral("#"));
    auto* deleteColumn = button(this, tools, "SpeedButton2", QStringLiteral("−"));
    tools->addSpacing(16);
    auto* rows = new QLabel(this);
    rows->setObjectName(QStringLiteral("LB_Rows"));
    tools->addWidget(rows);
    auto* setRows = button(this, tools, "SpeedButton3", QStringLiteral("#"));
    auto* deleteRow = button(this, tools, "SpeedButton4", QStringLiteral("−"));
    tools->addStretch(1);
    layout->addLayout(tools);

    Grid1 = new QTableWidget(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // Row 0 and column 0 of the grid itself act as headers, so the built-in ones are hidden. The
    // vertical header still sets the row height while hidden.
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->verticalHeader()->setDefaultSectionSize(18);
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Double-click is no edit trigger, because cellDoubleClicked is connected to EditCell; with
    // both, the in-place editor would compete with the dialogs.
    Grid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Grid1->hide();
    layout->addWidget(Grid1, 1);
    AddOkCancel(this, layout, QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"));
    resize(520, 360);

    texts_ = new platform::FormTranslation(this, texts());
    connect(setColumns, &QToolButton::clicked, this, &TFPyxchart_Dlg_VirtualTable::SetColumnCount);
    connect(deleteColumn, &QToolButton::clicked, this, &TFPyxchart_Dlg_VirtualTable::DeleteColumn);
    connect(setRows, &QToolButton::clicked, this, &TFPyxchart_Dlg_VirtualTable::SetRowCount);
    connect(deleteRow, &QToolButton::clicked, this, &TFPyxchart_Dlg_VirtualTable::DeleteRow);
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, &TFPyxchart_Dlg_VirtualTable::EditCell);
}

TFPyxchart_Dlg_VirtualTable::~TFPyxchart_Dlg_VirtualTable() = default;

void TFPyxchart_Dlg_VirtualTable::LoadGrid() {
    // Set before the early return as well, so that showEvent does not load an empty table a second
    // time.
    loaded_ = true;
    if (vt_.ColumnCount() == 0) {
        Grid1->hide();
        return;
    }
    Grid1->show();
    // A table with columns but no rows gets one empty row, so that there is a cell to type in. A
    // count of 0 entered in SetRowCount therefore ends up as 1.
    if (vt_.RowCount() == 0)
        for (int c = 0; c < vt_.ColumnCount(); ++c)
            vt_.Column(c).RedimColRows(1);
    const int rows = vt_.RowCount();
    Grid1->clear();
    // One extra column holds the row numbers and one extra row the titles. A table of 3 columns
    // and 5 rows makes a grid 4 wide and 6 high, with table cell (r, c) at grid (r + 1, c + 1).
    Grid1->setColumnCount(vt_.ColumnCount() + 1);
    Grid1->setRowCount(rows + 1);
    auto* corner = new QTableWidgetItem;
    setFixed(corner);
    Grid1->setItem(0, 0, corner);
    for (int r = 0; r < rows; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        setFixed(number);
        Grid1->setItem(r + 1, 0, number);
    }
    for (int c = 0; c < vt_.ColumnCount(); ++c) {
        const TVirtualColumn& column = vt_.Column(c);
        auto* title = new QTableWidgetItem(column.Title);
        setFixed(title);
        Grid1->setItem(0, c + 1, title);
        // A column with fewer entries than the row count is filled up with empty cells.
        for (int r = 0; r < rows; ++r)
            Grid1->setItem(r + 1, c + 1,
                           new QTableWidgetItem(r < column.DataExp.size() ? column.DataExp[r] : QString()));
    }
    Grid1->setColumnWidth(0, 40);
}

// Takes the dimensions from the grid, so it must run before a command changes vt_, not between
// that change and LoadGrid.
void TFPyxchart_Dlg_VirtualTable::StoreGrid() {
    // Without columns LoadGrid only hides the grid, which may still hold the cells of an earlier
    // state; storing those would bring removed columns back.
    if (vt_.ColumnCount() == 0)
        return;
    const int columns = Grid1->columnCount() - 1;
    const int rows = Grid1->rowCount() - 1;
    vt_.Redim(columns);
    // item() returns null for a cell that has no item; such a cell counts as empty text.
    auto text = [this](int r, int c) {
        const QTableWidgetItem* item = Grid1->item(r, c);
        return item ? item->text() : QString();
    };
    for (int c = 0; c < vt_.ColumnCount(); ++c) {
        TVirtualColumn& column = vt_.Column(c);
        // Sized first, because the loop below writes DataExp by index.
        column.RedimColRows(rows);
        column.Title = text(0, c + 1);
        for (int r = 0; r < rows; ++r)
            column.DataExp[r] = text(r + 1, c + 1);
    }
}

void TFPyxchart_Dlg_VirtualTable::SetColumnCount() {
    // Typed cells are saved first, since LoadGrid rebuilds the grid from the table. Only vt_ is
    // written, so the caller's table is not touched if the user cancels.
    StoreGrid();
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(texts_->GetTextOrDefault(QStringLiteral("IDS_0")));
    box.setLabelText(texts_->GetTextOrDefault(QStringLiteral("IDS_2")));
    box.setTextValue(QString::number(vt_.ColumnCount()));
    if (platform::dialogProvider().exec(&box) != QDialog::Accepted)
        return;
    const auto count = countOf(box.textValue());
    if (!count)
        return;
    vt_.Redim(*count);
    LoadGrid();
}

void TFPyxchart_Dlg_VirtualTable::DeleteColumn() {
    const QList<QTableWidgetSelectionRange> ranges = Grid1->selectedRanges();
    // The leftmost selected column counts, or the current one when nothing is selected. With grid
    // columns 2 to 3 selected only grid column 2 is deleted, which is index 1 in the table.
    const int col = ranges.isEmpty() ? Grid1->currentColumn() : ranges.first().leftColumn();
    if (!Grid1->isVisible() && vt_.ColumnCount() == 0)
        return;
    // Grid column 0 holds the row numbers and stands for no table column.
    if (col < 1 || col > vt_.ColumnCount())
        return;
    if (platform::dialogProvider().question(this, texts_->GetTextOrDefault(QStringLiteral("IDS_3")),
                                            platform::DialogProvider::YesNo) !=
        platform::DialogProvider::Answer::Yes)
        return;
    // The order matters: storing after the deletion would write the old grid, deleted column
    // included, back into the table.
    StoreGrid();
    vt_.DeleteColumn(col - 1);
    LoadGrid();
}

void TFPyxchart_Dlg_VirtualTable::SetRowCount() {
    if (vt_.ColumnCount() == 0)
        return;
    StoreGrid();
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(texts_->GetTextOrDefault(QStringLiteral("IDS_4")));
    box.setLabelText(texts_->GetTextOrDefault(QStringLiteral("IDS_5")));
    // StoreGrid has just given every column the same number of rows, so the first one speaks for
    // all. The check at the top guarantees that it exists.
    box.setTextValue(QString::number(vt_.Column(0).DataExp.size()));
    if (platform::dialogProvider().exec(&box) != QDialog::Accepted)
        return;
    const auto count = countOf(box.textValue());
    if (!count)
        return;
    // Rows are kept per column, so each column has to be resized to the same count.
    for (int c = 0; c < vt_.ColumnCount(); ++c)
        vt_.Column(c).RedimColRows(*count);
    LoadGrid();
}

void TFPyxchart_Dlg_VirtualTable::DeleteRow() {
    const QList<QTableWidgetSelectionRange> ranges = Grid1->selectedRanges();
    const int row = ranges.isEmpty() ? Grid1->currentRow() : ranges.first().topRow();
    // Grid row 0 holds the titles and cannot be deleted; grid row 3 is index 2 in the table.
    if (vt_.ColumnCount() == 0 || row < 1 || row >= Grid1->rowCount())
        return;
    if (platform::dialogProvider().question(this, texts_->GetTextOrDefault(QStringLiteral("IDS_6")),
                                            platform::DialogProvider::YesNo) !=
        platform::DialogProvider::Answer::Yes)
        return;
    StoreGrid();
    vt_.DeleteRow(row - 1);
    LoadGrid();
}

void TFPyxchart_Dlg_VirtualTable::EditCell(int col, int row) {
    if (col < 1 || col >= Grid1->columnCount() || row < 0 || row >= Grid1->rowCount())
        return;
    QTableWidgetItem* item = Grid1->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        Grid1->setItem(row, col, item);
    }
    // A title is taken as typed. It stays in the grid item until StoreGrid copies it into the
    // table.
    if (row == 0) {
        const QString caption = texts_->GetTextOrDefault(QStringLiteral("IDS_1"));
        QInputDialog box(this);
        box.setObjectName(QStringLiteral("InputBox"));
        box.setWindowTitle(caption);
        box.setLabelText(caption + QLatin1Char(':'));
        box.setTextValue(item->text());
        if (platform::dialogProvider().exec(&box) == QDialog::Accepted)
            item->setText(box.textValue());
        return;
    }
    // The editor gets a copy; the cell changes only when it returns true, and the text goes
    // through CleanCell first.
    QString expression = item->text();
    if (ExecuteExpressionEditor(this, report_, expression))
        item->setText(TVirtualColumn::CleanCell(expression));
}

// Stores before the base class ends the dialog, so the table is up to date when the accepted and
// finished signals go out. With another result vt_ keeps what was last stored.
void TFPyxchart_Dlg_VirtualTable::done(int result) {
    if (result == QDialog::Accepted)
        StoreGrid();
    QDialog::done(result);
}

void TFPyxchart_Dlg_VirtualTable::showEvent(QShowEvent* event) {
    if (!loaded_)
        LoadGrid();
    QDialog::showEvent(event);
}

// `table` is assigned only after OK, so a cancel also drops the new counts and deletions that the
// commands already wrote into vt_.
bool ExecuteVirtualTableDialog(QWidget* owner, TVirtualTable& table, platform::Report* report) {
    TFPyxchart_Dlg_VirtualTable dialog(owner);
    dialog.setReport(report);
    dialog.VT().Assign(table);
    // Loading here instead of on the first show also gives the StoreGrid call below a filled grid
    // when the dialog was never shown.
    dialog.LoadGrid();
    const int result = platform::dialogProvider().exec(&dialog);
    if (result != QDialog::Accepted)
        return false;
    // A handler that returned OK without closing through the dialog's own button.
    if (dialog.result() != QDialog::Accepted)
        dialog.StoreGrid();
    table.Assign(dialog.VT());
    return true;
}
