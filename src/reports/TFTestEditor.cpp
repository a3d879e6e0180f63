/*
 * Shows one test file as a grid in an MDI subwindow, with a line above the grid for editing the
 * current cell. SelRow and SelCol name that cell counted from 1, or are -1 when there is none,
 * while the model counts from 0. Presses and selection changes go through ShowCellInEditor, which
 * sets both and the state of the edit line. OKClick writes the line's text to the model, whose
 * dataChanged signal refreshes the line. Loading and saving are left to the model, and its
 * exceptions become error messages here.
 */
#include "reports/TFTestEditor.h"

#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/FileDialogFilter.h"
#include "platform/widgets/MessageSink.h"
#include "reports/TestGridModel.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// A description and a pattern split by a bar; qtFileDialogFilter converts it before it reaches a
// file dialog.
const QString testFilter = QStringLiteral("Test files (*.txt)|*.TXT");

} // namespace

TFTestEditor::TFTestEditor(QMdiArea* area) : QMdiSubWindow(area) {
    setObjectName(QStringLiteral("TFTestEditor"));
    // Closing the window deletes the editor, so a pointer returned by open() must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* body = new QWidget(this);

    auto* panel2 = new QWidget(body);
    panel2->setObjectName(QStringLiteral("Panel2"));
    ED_Text = new QLineEdit(panel2);
    ED_Text->setObjectName(QStringLiteral("ED_Text"));
    SB_OK = new QToolButton(panel2);
    SB_OK->setObjectName(QStringLiteral("SB_OK"));
    SB_OK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    SB_OK->setIconSize(QSize(20, 20));
    SB_CANCEL = new QToolButton(panel2);
    SB_CANCEL->setObjectName(QStringLiteral("SB_CANCEL"));
    SB_CANCEL->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    SB_CANCEL->setIconSize(QSize(20, 20));
    auto* top = new QHBoxLayout(panel2);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(ED_Text, 1);
    top->addWidget(SB_OK);
    top->addWidget(SB_CANCEL);

    m_model = new TestGridModel(this);
    AdvStringGrid1 = new QTableView(body);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setModel(m_model);
    // The view starts no editing of its own; in-place editing begins where cellPressed calls
    // edit().
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    AdvStringGrid1->setWordWrap(false);
    AdvStringGrid1->horizontalHeader()->setFixedHeight(22);
    AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    AdvStringGrid1->horizontalHeader()->setDefaultSectionSize(80);
    AdvStringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(AdvStringGrid1->fontMetrics().height() + 6);

    auto* panel1 = new QWidget(body);
    panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn1 = new QPushButton(QStringLiteral("&Close"), panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* bottom = new QHBoxLayout(panel1);
    bottom->setContentsMargins(4, 4, 4, 4);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel2);
    layout->addWidget(AdvStringGrid1, 1);
    layout->addWidget(panel1);
    setWidget(body);

    MainMenu1 = new QMenu(this);
    MainMenu1->setObjectName(QStringLiteral("Editor1"));
    MainMenu1->setTitle(QStringLiteral("&Editor"));
    MainMenu1->setProperty("group", 10);
    Undo1 = MainMenu1->addAction(QStringLiteral("&Undo"));
    Undo1->setObjectName(QStringLiteral("Undo1"));
    Undo1->setShortcut(QKeySequence::Undo);
    Redo1 = MainMenu1->addAction(QStringLiteral("&Redo"));
    Redo1->setObjectName(QStringLiteral("Redo1"));
    Redo1->setShortcut(QKeySequence::Redo);
    MainMenu1->addSeparator();
    Caricafile1 = MainMenu1->addAction(QString());
    Caricafile1->setObjectName(QStringLiteral("Caricafile1"));
    Salvafile1 = MainMenu1->addAction(QString());
    Salvafile1->setObjectName(QStringLiteral("Salvafile1"));
    // The shortcuts work while the editor has the focus, also before the menu is merged.
    addActions({Undo1, Redo1});
    for (QAction* a : {Undo1, Redo1})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    QUndoStack* undo = m_model->undoStack();
    // The stack's signals report only changes, so the initial disabled state has to be set by
    // hand.
    Undo1->setEnabled(false);
    Redo1->setEnabled(false);
    connect(undo, &QUndoStack::canUndoChanged, Undo1, &QAction::setEnabled);
    connect(undo, &QUndoStack::canRedoChanged, Redo1, &QAction::setEnabled);
    connect(Undo1, &QAction::triggered, undo, &QUndoStack::undo);
    connect(Redo1, &QAction::triggered, undo, &QUndoStack::redo);
    connect(Caricafile1, &QAction::triggered, this, [this] { OpenFileClick(); });
    connect(Salvafile1, &QAction::triggered, this, [this] { SaveFileClick(); });
    connect(SB_OK, &QToolButton::clicked, this, [this] { OKClick(); });
    connect(SB_CANCEL, &QToolButton::clicked, this, [this] { CancelClick(); });
    connect(ED_Text, &QLineEdit::returnPressed, this, [this] { OKClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(AdvStringGrid1, &QTableView::pressed, this, [this](const QModelIndex& i) { cellPressed(i); });
    // setModel gives the view a new selection model, so this connection must come after it.
    connect(AdvStringGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });
    // A press on a header names no cell: 0, 0 empties the edit line and locks it.
    connect(AdvStringGrid1->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this] { ShowCellInEditor(0, 0); });
    connect(AdvStringGrid1->verticalHeader(), &QHeaderView::sectionPressed, this,
            [this] { ShowCellInEditor(0, 0); });
    // The edit line follows a cell edited in place, undo and redo.
    connect(m_model, &TestGridModel::dataChanged, this, [this] {
        // Without this test, a change made while no cell is shown would ask the model for a cell
        // at negative indexes.
        if (SelRow > 0 && SelCol > 0)
            ED_Text->setText(m_model->cell(SelRow - 1, SelCol - 1));
    });

    m_texts = new platform::FormTranslation(this, texts());
    // Starts with no cell: the line is empty and read-only, and both buttons are disabled.
    ShowCellInEditor(0, 0);
}

const platform::TranslationTable& TFTestEditor::texts() {
    // Registered once, on the first call. Only the two file commands are listed; Undo, Redo and
    // Close keep the texts set in the constructor.
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFTestEditor"))
            .addCaption(QStringLiteral("Caricafile1"), QStringLiteral("&Carica file..."),
                        QStringLiteral("Open file..."))
            .addCaption(QStringLiteral("Salvafile1"), QStringLiteral("&Salva file..."),
                        QStringLiteral("Save file...")));
    return table;
}

// The result of loading is not passed on: if the file cannot be read, the user gets a message and
// the editor is still returned, open and without that file's name as its title.
TFTestEditor* TFTestEditor::open(QMdiArea* area, const QString& file) {
    auto* editor = new TFTestEditor(area);
    editor->showMaximized();
    editor->init_grid(file);
    return editor;
}

QList<QMenu*> TFTestEditor::Menus() const {
    return {MainMenu1};
}

void TFTestEditor::init_grid(const QString& afile) {
    LoadIntoGrid(afile);
}

// The file name, title and edit line change only after the model has loaded without an exception,
// so a failed load leaves them as they were. The message text is read as UTF-8.
bool TFTestEditor::LoadIntoGrid(const QString& afile) {
    try {
        m_model->load(afile);
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
        return false;
    }
    m_file = afile;
    setWindowTitle(afile);
    // The cell shown before may not exist in the new file, so the position is dropped.
    ShowCellInEditor(0, 0);
    return true;
}

// Returns false after showing the error. The title and m_file keep the loaded file's name, even
// when saving under another one.
bool TFTestEditor::SaveGridToFile(const QString& afile) {
    try {
        m_model->save(afile);
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
        return false;
    }
    return true;
}

// Takes positions counted from 1, so row 3, column 2 reads the model's cell (2, 1). If either is 0
// or less there is no cell: both members become -1, the line is emptied and made read-only, and
// the buttons are disabled. Text typed but not confirmed is replaced.
void TFTestEditor::ShowCellInEditor(int row, int column) {
    const bool cell = row > 0 && column > 0;
    SelRow = cell ? row : -1;
    SelCol = cell ? column : -1;
    ED_Text->setText(cell ? m_model->cell(row - 1, column - 1) : QString());
    ED_Text->setReadOnly(!cell);
    SB_OK->setEnabled(cell);
    SB_CANCEL->setEnabled(cell);
}

void TFTestEditor::cellPressed(const QModelIndex& index) {
    if (!index.isValid())
        return;
    // A second click on the current cell edits it in place; a click elsewhere ends in-place editing.
    const bool again = index.row() + 1 == SelRow && index.column() + 1 == SelCol;
    if (again)
        AdvStringGrid1->edit(index);
    ShowCellInEditor(index.row() + 1, index.column() + 1);
}

// The edit line shows the top left cell of the selection. selectedIndexes() promises no order, so
// the smallest row and column are searched for: model rows 4 to 5 and columns 2 to 3 give (4, 2),
// passed on as 5, 3. An empty selection leaves the line alone.
void TFTestEditor::selectionChanged() {
    const QModelIndexList selected = AdvStringGrid1->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    int row = selected.first().row();
    int column = selected.first().column();
    for (const QModelIndex& i : selected) {
        row = std::min(row, i.row());
        column = std::min(column, i.column());
    }
    ShowCellInEditor(row + 1, column + 1);
}

void TFTestEditor::OKClick() {
    // Needed although SB_OK is disabled without a cell, because Return in ED_Text comes here too.
    if (SelRow <= 0 || SelCol <= 0)
        return;
    m_model->setData(m_model->index(SelRow - 1, SelCol - 1), ED_Text->text());
}

void TFTestEditor::CancelClick() {
    // indexWidget returns null when the current cell has no open editor. Otherwise the delegate's
    // signal makes the view close it without a commit, so the typed text never reaches the model.
    if (QWidget* editor = AdvStringGrid1->indexWidget(AdvStringGrid1->currentIndex()))
        emit AdvStringGrid1->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    ShowCellInEditor(0, 0);
}

void TFTestEditor::OpenFileClick() {
    // The dialog starts in the folder read from the setup; an empty result means it was cancelled,
    // and the grid stays as it is.
    const QString file = platform::dialogProvider().openFileName(
        this, QString(), ReadSetupString(QStringLiteral("PATH"), QStringLiteral("LASTPATH")),
        platform::qtFileDialogFilter(testFilter));
    if (!file.isEmpty())
        LoadIntoGrid(file);
}

void TFTestEditor::SaveFileClick() {
    // The window title is proposed as the name, which after a successful load is the path of the
    // loaded file.
    const QString file = platform::dialogProvider().saveFileName(this, QString(), windowTitle(),
                                                                 platform::qtFileDialogFilter(testFilter));
    if (!file.isEmpty())
        SaveGridToFile(file);
}
