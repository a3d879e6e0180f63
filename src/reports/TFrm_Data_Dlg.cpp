/*
 * Shows one table of a test document in an editable grid, with a field filter, a choice of test
 * and buttons that edit records. The owner hands over the document with bind() and the connection
 * with setQuery(); Init_fields() then fits the filter lists and the grid to the table just opened,
 * so it has to run after the open. Switching between the two tables repeats that open and
 * Init_fields() sequence. All reads and writes go through the shared TestDataModel, whose signals
 * bring errors to reportError() and successful writes to the owner's callback. An open cell editor
 * is closed before the model is changed from the buttons.
 */
#include "reports/TFrm_Data_Dlg.h"

#include "documents/TDBMaster.h"
#include "documents/TextUtils.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/text/Conversions.h"
#include "platform/text/ConvertError.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"
#include "reports/TF_DlgText.h"
#include "reports/TestDataModel.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The operators of the field filter; the Italian list adds LIKE.
const QStringList operators{QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                            QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};

} // namespace

// ---- grid -----------------------------------------------------------------------------------------

TDataGrid::TDataGrid(QWidget* parent) : QTableView(parent) {}

// For the current cell indexWidget() returns the editor opened on it, or null when none is open,
// so the call does nothing outside editing. commitData() has to come before closeEditor(), which
// by itself would not carry the typed value to the model.
void TDataGrid::commitEditor() {
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Closes the editor without commitData(), so what was typed is lost. The RevertModelCache hint
// makes the view call revert() on the model too.
void TDataGrid::dropEditor() {
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TDataGrid::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    auto* m = qobject_cast<TestDataModel*>(model());
    // Any key on a text cell opens the text dialog, arrows and Tab included.
    const int key = event->key();
    // A modifier pressed alone must not open the dialog, or holding Shift or Ctrl as the start of
    // a key combination would already trigger it.
    const bool modifierOnly = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                              key == Qt::Key_Meta || key == Qt::Key_AltGr;
    if (m && current.isValid() && m->isTextColumn(current.column()) && state() != EditingState &&
        !modifierOnly) {
        // The window answers this signal with editTextCell(). The base class does not see the key,
        // so it neither moves the current cell nor starts an inline editor.
        emit textCellKey(current);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- window ---------------------------------------------------------------------------------------

TFrm_Data_Dlg::TFrm_Data_Dlg(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TFrm_Data_Dlg"));
    // The window deletes itself on close, so it must be created with new, and a pointer kept to it
    // is no longer valid after closing.
    setAttribute(Qt::WA_DeleteOnClose);

    RG_Tabella = new QGroupBox(this);
    RG_Tabella->setObjectName(QStringLiteral("RG_Tabella"));
    RB_Valori = new QRadioButton(RG_Tabella);
    RB_Valori->setObjectName(QStringLiteral("RB_Valori"));
    RB_Valori->setChecked(true);
    RB_Targa = new QRadioButton(RG_Tabella);
    RB_Targa->setObjectName(QStringLiteral("RB_Targa"));
    auto* tableLayout = new QVBoxLayout(RG_Tabella);
    tableLayout->addWidget(RB_Valori);
    tableLayout->addWidget(RB_Targa);

    GB_Filter = new QGroupBox(this);
    GB_Filter->setObjectName(QStringLiteral("GB_Filter"));
    auto* fieldLabel = new QLabel(GB_Filter);
    fieldLabel->setObjectName(QStringLiteral("LB_Field"));
    CB_FilterFields = new QComboBox(GB_Filter);
    CB_FilterFields->setObjectName(QStringLiteral("CB_FilterFields"));
    CB_FilterFields->setMinimumWidth(160);
    CB_Func = new QComboBox(GB_Filter);
    CB_Func->setObjectName(QStringLiteral("CB_Func"));
    auto* valueLabel = new QLabel(GB_Filter);
    valueLabel->setObjectName(QStringLiteral("LB_Value"));
    ED_FilterVal = new QLineEdit(GB_Filter);
    ED_FilterVal->setObjectName(QStringLiteral("ED_FilterVal"));
    SB_Filter = new QToolButton(GB_Filter);
    SB_Filter->setObjectName(QStringLiteral("SB_Filter"));
    SB_Filter->setCheckable(true);
    auto* filterGrid = new QGridLayout(GB_Filter);
    filterGrid->addWidget(fieldLabel, 0, 0);
    filterGrid->addWidget(valueLabel, 0, 2);
    filterGrid->addWidget(CB_FilterFields, 1, 0);
    filterGrid->addWidget(CB_Func, 1, 1);
    filterGrid->addWidget(ED_FilterVal, 1, 2);
    filterGrid->addWidget(SB_Filter, 1, 3);

    GB_Prove = new QGroupBox(this);
    GB_Prove->setObjectName(QStringLiteral("GB_Prove"));
    GB_Prove->setTitle(QStringLiteral("Filtro prove"));
    CB_ListProve = new QComboBox(GB_Prove);
    CB_ListProve->setObjectName(QStringLiteral("CB_ListProve"));
    CB_ListProve->setMinimumWidth(160);
    auto* testsLayout = new QVBoxLayout(GB_Prove);
    testsLayout->addWidget(CB_ListProve);

    m_model = new TestDataModel(this);
    DBGrid1 = new TDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setWordWrap(false);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The key triggers matter for cells that are not text; on text cells
    // TDataGrid::keyPressEvent() takes the key first.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // Rows are one text line plus 6 pixels high: a font height of 16 gives 22. Word wrap is off
    // above, so a cell needs no second line.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->hide();
    QFont bold = DBGrid1->horizontalHeader()->font();
    bold.setBold(true);
    DBGrid1->horizontalHeader()->setFont(bold);

    DBNavigator2 = new QToolBar(this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    // The glyph is the action's text and stays the same in both languages. The object name must
    // match the key in texts(), through which the action gets its translated tool tip.
    auto navigator = [this](const char* name, const QString& glyph) {
        QAction* a = DBNavigator2->addAction(glyph);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    NavDelete = navigator("NavDelete", QStringLiteral("\u2212"));
    NavEdit = navigator("NavEdit", QStringLiteral("\u25B2"));
    NavPost = navigator("NavPost", QStringLiteral("\u2714"));
    NavCancel = navigator("NavCancel", QStringLiteral("\u2716"));
    NavRefresh = navigator("NavRefresh", QStringLiteral("\u21BB"));

    auto* top = new QHBoxLayout;
    top->addWidget(RG_Tabella);
    top->addWidget(GB_Filter, 1);
    top->addWidget(GB_Prove);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBNavigator2);
    resize(760, 520);

    // clicked is sent for user clicks and not for setChecked(), so code may set the buttons
    // without opening a table.
    connect(RB_Valori, &QRadioButton::clicked, this, [this] { RG_TabellaClick(); });
    connect(RB_Targa, &QRadioButton::clicked, this, [this] { RG_TabellaClick(); });
    connect(SB_Filter, &QToolButton::clicked, this, [this] { SB_FilterClick(); });
    // activated is sent only when the user picks an entry, so filling or clearing the lists in
    // code runs no filter. A changed field, operator or value is applied at once only while a
    // filter is already in force; otherwise it waits for the filter button.
    connect(CB_FilterFields, &QComboBox::activated, this, [this] {
        if (filtered())
            SB_FilterClick();
    });
    connect(CB_Func, &QComboBox::activated, this, [this] {
        if (filtered())
            SB_FilterClick();
    });
    connect(ED_FilterVal, &QLineEdit::returnPressed, this, [this] {
        if (filtered())
            SB_FilterClick();
    });
    // The test choice is a filter of its own and applies at once, whether or not the filter button
    // is down.
    connect(CB_ListProve, &QComboBox::activated, this, [this] { SB_FilterClick(); });
    connect(NavDelete, &QAction::triggered, this, [this] { deleteRecord(); });
    connect(NavEdit, &QAction::triggered, this, [this] { editRecord(); });
    connect(NavPost, &QAction::triggered, this, [this] { postRecord(); });
    connect(NavCancel, &QAction::triggered, this, [this] { cancelRecord(); });
    connect(NavRefresh, &QAction::triggered, this, [this] { refreshData(); });
    connect(DBGrid1, &TDataGrid::textCellKey, this, [this](const QModelIndex& i) { editTextCell(i); });
    connect(m_model, &TestDataModel::editFailed, this, [this](const QString& e) { reportError(e); });
    connect(m_model, &TestDataModel::readFailed, this, [this](const QString& e) { reportError(e); });
    connect(m_model, &TestDataModel::dataWritten, this, [this] {
        if (FOnupdatedata)
            FOnupdatedata();
    });
    // Leaving a row in edit mode posts it, as a data set does.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The selection has already moved when this runs, so the row being edited is taken
                // from the model and not from the grid. Moving between cells of the same row posts
                // nothing.
                if (m_model->isEditing() && current.row() != m_model->editRow()) {
                    QString error;
                    if (!m_model->post(error))
                        reportError(error);
                }
            });

    m_texts = new platform::FormTranslation(this, texts());
    connect(m_texts, &platform::FormTranslation::languageChanged, this, [this] { applyLanguage(); });
    // The signal was connected only after m_texts was built, so this call makes the first fill of
    // the operator list. It reads the language from m_texts and cannot come earlier.
    applyLanguage();
}

TFrm_Data_Dlg::~TFrm_Data_Dlg() {
    // The model is a child object and would be destroyed only later, by the base class. Closing it
    // here ends its work while the members used by the signal handlers still exist.
    m_model->close();
}

// The table is registered once, at the first call. Captions are matched to widgets and actions by
// object name, and the entries marked "toolTip" leave the glyph of an action alone. The IDS_ texts
// belong to no widget and are fetched by key where they are needed.
const platform::TranslationTable& TFrm_Data_Dlg::texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFrm_Data_Dlg"))
            .addCaption(QStringLiteral("TFrm_Data_Dlg"), QStringLiteral("Dati prova"),
                        QStringLiteral("Test data "))
            .addCaption(QStringLiteral("RG_Tabella"), QStringLiteral("Tabella"), QStringLiteral("Table"))
            .addCaption(QStringLiteral("RB_Valori"), QStringLiteral("Valori"), QStringLiteral("Values"))
            .addCaption(QStringLiteral("RB_Targa"), QStringLiteral("Targa"), QStringLiteral("Plate"))
            .addCaption(QStringLiteral("GB_Filter"), QStringLiteral("Filtro"), QStringLiteral("Filter"))
            .addCaption(QStringLiteral("LB_Field"), QStringLiteral("Campo"), QStringLiteral("Field"))
            .addCaption(QStringLiteral("LB_Value"), QStringLiteral("Valore"), QStringLiteral("Value"))
            .addCaption(QStringLiteral("SB_Filter"), QStringLiteral("Filtra"), QStringLiteral("Filter"))
            .addCaption(QStringLiteral("NavDelete"), QStringLiteral("Cancella record"),
                        QStringLiteral("Delete record"), "toolTip")
            .addCaption(QStringLiteral("NavEdit"), QStringLiteral("Modifica record"),
                        QStringLiteral("Modifiy record"), "toolTip")
            .addCaption(QStringLiteral("NavPost"), QStringLiteral("Conferma modifiche"),
                        QStringLiteral("Confirm modify"), "toolTip")
            .addCaption(QStringLiteral("NavCancel"), QStringLiteral("Cancella modifiche"),
                        QStringLiteral("Delete modify"), "toolTip")
            .addCaption(QStringLiteral("NavRefresh"), QStringLiteral("Rinfresca dati"),
                        QStringLiteral("Refresh data"), "toolTip")
            .addText(QStringLiteral("IDS_4"), QStringLiteral("Desideri eliminare il record corrente?"),
                     QStringLiteral("Do you want to delete the current record?"))
            .addText(QStringLiteral("IDS_5"), QStringLiteral("Tutte"), QStringLiteral("Tutte")));
    return table;
}

void TFrm_Data_Dlg::applyLanguage() {
    const QString chosen = CB_Func->currentText();
    QStringList items = operators;
    if (m_texts->language() == platform::LanguageItalian)
        items << QStringLiteral("LIKE");
    CB_Func->clear();
    CB_Func->addItems(items);
    // addItems() selects the first entry of an empty list, so the selection is always set again.
    // ">=" returns to index 3 in either language, while LIKE is absent from the shorter list and
    // gives -1, which means no operator chosen.
    CB_Func->setCurrentIndex(int(items.indexOf(chosen)));
}

// Documents are told apart by address. Binding the same one again keeps the test list and its
// current choice; for another one the emptied list makes Init_fields() fill it anew. The callback
// may be empty, since it is checked before each call.
void TFrm_Data_Dlg::bind(TDBMaster& dbm, std::function<void()> onUpdateData) {
    if (FDBM != &dbm)
        CB_ListProve->clear(); // another document's tests
    FDBM = &dbm;
    FOnupdatedata = std::move(onUpdateData);
}

bool TFrm_Data_Dlg::plateTableChosen() const {
    return RB_Targa->isChecked();
}

// Only a plain "select * from Name" is understood, in any letter case and with free spacing; the
// captured name is opened as a table. "SELECT * FROM Data" opens Data, while a WHERE clause, a
// column list or a closing semicolon does not match: the model is then closed and the query
// reported. The connection is stored in both cases.
void TFrm_Data_Dlg::setQuery(platform::SqliteConnection& connection, const QString& sql) {
    static const QRegularExpression selectAll(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(\\w+)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    m_connection = &connection;
    const QRegularExpressionMatch m = selectAll.match(sql);
    if (!m.hasMatch()) {
        m_model->close();
        reportError(QStringLiteral("Unsupported query: %1").arg(sql));
        return;
    }
    openTable(m.captured(1));
}

// Needs m_connection to be set: setQuery() stores it first and RG_TabellaClick() returns without
// it. An exception from the open becomes a message, so none leaves a Qt slot.
void TFrm_Data_Dlg::openTable(const QString& table) {
    try {
        m_model->open(*m_connection, table);
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    }
}

void TFrm_Data_Dlg::reportError(const QString& error) {
    platform::showMessage(error, platform::MessageKind::Error);
}

// Asks the model for the filter in force, not the button for its state. A test choice alone
// therefore counts as filtered too.
bool TFrm_Data_Dlg::filtered() const {
    return !m_model->filter().isEmpty();
}

void TFrm_Data_Dlg::Init_fields() {
    const bool values = !plateTableChosen();
    const TFileProp* first = FDBM ? FDBM->GetTestFile(0) : nullptr;
    const QStringList channels = first ? first->CHNList() : QStringList();

    CB_FilterFields->clear();
    // Entries are added in channel order without gaps, so a list index is also the index into
    // CHNList(); SB_FilterClick() relies on this. The plate table leaves the list empty.
    if (values)
        for (const QString& entry : channels)
            CB_FilterFields->addItem(PairValue(entry));
    CB_FilterFields->setCurrentIndex(-1); // no field chosen yet

    const int tests = FDBM ? FDBM->Count() : 0;
    GB_Prove->setVisible(tests >= 2);
    // The list is filled only when empty, so the user's choice survives a change of table. Entry 0
    // stands for no restriction and test n, counted from 0, sits at index n + 1: three tests take
    // indexes 1 to 3.
    if (tests >= 2 && CB_ListProve->count() == 0) {
        CB_ListProve->addItem(m_texts->GetTextOrDefault(QStringLiteral("IDS_5")));
        for (const auto& test : FDBM->ListFile())
            CB_ListProve->addItem(test->filename());
        CB_ListProve->setCurrentIndex(0);
    }

    // Titles of the columns after the key: the display part of the plate or channel aliases.
    const QStringList aliases = values ? channels : (first ? first->TargaList() : QStringList());
    QStringList titles;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Column 0 is the key and has no alias, so column 1 takes alias 0. With three aliases a
        // column 4 would ask for entry 3, which does not exist, and gets an empty title.
        const int entry = c - 1;
        titles << (entry >= 0 && entry < aliases.size() ? PairValue(aliases.at(entry)) : QString());
    }
    m_model->setColumnTitles(titles);
    m_model->setShadeOddTests(values);

    // The hidden state is set for every column, not just switched on, so a column hidden for the
    // previous table shows again when its place now holds another field.
    for (int c = 0; c < m_model->columnCount(); ++c)
        DBGrid1->setColumnHidden(
            c, m_model->columnName(c).compare(QLatin1String("IDKEY"), Qt::CaseInsensitive) == 0);
    // Widths from the titles: sizing to the contents would read the table.
    const QFontMetrics metrics(DBGrid1->horizontalHeader()->font());
    // Title width plus 24 pixels, kept within 70 to 260: a title of 30 gives 54 and is raised to
    // 70, one of 100 gives 124, one of 300 is cut to 260.
    for (int c = 0; c < m_model->columnCount(); ++c)
        DBGrid1->setColumnWidth(
            c, std::clamp(metrics.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()) + 24,
                          70, 260));
}

// A click on the button already chosen also ends here and opens the same table again. Pending
// edits are dropped first, not posted, because they belong to the table being left.
void TFrm_Data_Dlg::RG_TabellaClick() {
    if (!m_connection)
        return;
    const bool values = !plateTableChosen();
    DBGrid1->dropEditor();
    m_model->cancel();
    CB_FilterFields->setCurrentIndex(-1);
    // Index -1 leaves the lists without a choice. None of these resets runs the filter, as the
    // handlers listen to user actions only.
    CB_Func->setCurrentIndex(-1);
    ED_FilterVal->clear();
    SB_Filter->setChecked(false);
    openTable(values ? QStringLiteral("Data") : QStringLiteral("Info"));
    SB_Filter->setEnabled(values);
    CB_FilterFields->setEnabled(values);
    CB_Func->setEnabled(values);
    ED_FilterVal->setEnabled(values);
    // Comes after the open because titles, hidden columns and widths are worked out from the
    // model's new columns.
    Init_fields();
}

// Builds one condition from the field filter and the test choice and gives it to the model with
// its values. The button has already toggled when this runs, so isChecked() is the new state.
// Names and operators become part of the SQL text while values are bound to the placeholders, so
// the parameters must be appended in the order in which the placeholders appear.
void TFrm_Data_Dlg::SB_FilterClick() {
    if (!m_model->isOpen())
        return;
    const bool values = !plateTableChosen();
    const TFileProp* first = FDBM ? FDBM->GetTestFile(0) : nullptr;
    const QStringList channels = first ? first->CHNList() : QStringList();
    // isHidden() tells whether the group itself was hidden, and stays false when merely the window
    // is not on screen yet. A hidden group means no restriction to one test.
    const int test = GB_Prove->isHidden() ? 0 : CB_ListProve->currentIndex();
    QString condition;
    QVariantList parameters;
    try {
        const int field = CB_FilterFields->currentIndex();
        if (values && SB_Filter->isChecked() && field >= 0 && field < channels.size()) {
            // An operator cannot be bound as a parameter, so it must be one of the known ones
            // before it goes into the SQL text. An empty choice is refused here as well.
            const QString op = CB_Func->currentText();
            if (!operators.contains(op) && op != QLatin1String("LIKE"))
                throw platform::ConvertError(QStringLiteral("Choose an operator for the filter"));
            const QString column = PairName(channels.at(field));
            const int modelColumn = m_model->columnIndex(column);
            if (modelColumn < 0)
                throw platform::ConvertError(QStringLiteral("Field '%1' not found").arg(column));
            const QString typed = ED_FilterVal->text();
            condition = platform::SqliteConnection::quoteIdentifier(column) + QLatin1Char(' ') + op +
                        QStringLiteral(" ?");
            // The value is bound with the type of the column: ">=" with " 2.5 " on a number column
            // binds the number 2.5, while a text column gets the input untrimmed. LIKE takes a
            // text pattern on either kind. A failed conversion ends in the handler below.
            if (m_model->isTextColumn(modelColumn) || op == QLatin1String("LIKE"))
                parameters << typed;
            else
                parameters << platform::StrToFloat(typed.trimmed());
        }
        // The tests are told apart by the column of the first channel. A field condition already
        // built is put in brackets and joined with AND, and its value stays first among the
        // parameters.
        if (test > 0 && !channels.isEmpty()) {
            if (!condition.isEmpty())
                condition = QLatin1Char('(') + condition + QStringLiteral(") AND ");
            condition += QLatin1Char('(') +
                         platform::SqliteConnection::quoteIdentifier(PairName(channels.first())) +
                         QStringLiteral(" = ?)");
            // The stored numbers start at 0 while list entry 0 means all tests, so entry 2 binds
            // 1.
            parameters << qlonglong(test - 1);
        }
        // The plate table always gets the empty filter. With the button down but neither a field
        // nor a test chosen, the condition is empty too and all rows show.
        const bool on = values && (SB_Filter->isChecked() || test > 0);
        DBGrid1->dropEditor();
        m_model->setFilter(on ? condition : QString(), on ? parameters : QVariantList());
    } catch (const std::exception& e) {
        // A filter that fails is taken off altogether, so the grid does not stay on a half-applied
        // one. setChecked() sends no clicked, so this does not start the function again. Clearing
        // can throw as well and has its own handler to keep exceptions out of the slot.
        reportError(QString::fromUtf8(e.what()));
        SB_Filter->setChecked(false);
        try {
            m_model->setFilter(QString(), {});
        } catch (const std::exception& again) {
            reportError(QString::fromUtf8(again.what()));
        }
    }
}

void TFrm_Data_Dlg::deleteRecord() {
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    if (platform::dialogProvider().question(this, m_texts->GetTextOrDefault(QStringLiteral("IDS_4")),
                                            platform::DialogProvider::OkCancel) !=
        platform::DialogProvider::Answer::Ok)
        return;
    // The editor is closed only after the user agreed, so answering Cancel leaves an edit in
    // progress as it was.
    DBGrid1->dropEditor();
    QString error;
    // A failure without an error text passes silently; only one with a text is shown.
    if (!m_model->deleteRow(current.row(), error) && !error.isEmpty())
        reportError(error);
}

void TFrm_Data_Dlg::editRecord() {
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    // Text cells go to the same dialog that a key press opens; the other cells are edited inside
    // the grid.
    if (m_model->isTextColumn(current.column()))
        editTextCell(current);
    else
        DBGrid1->edit(current);
}

void TFrm_Data_Dlg::postRecord() {
    // Moves the value still standing in the open editor into the model first; without this, post()
    // would write the row without the last typed cell.
    DBGrid1->commitEditor();
    QString error;
    if (!m_model->post(error))
        reportError(error);
}

void TFrm_Data_Dlg::cancelRecord() {
    // The editor goes first, so its value cannot reach the row after the model has taken the
    // changes back.
    DBGrid1->dropEditor();
    m_model->cancel();
}

void TFrm_Data_Dlg::refreshData() {
    DBGrid1->dropEditor();
    try {
        m_model->refresh();
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    }
}

// The dialog starts from fullText() and not from what the cell displays. Cancel returns before the
// model is touched; OK passes the text on with its lines joined by CR LF, whatever breaks it had
// before.
void TFrm_Data_Dlg::editTextCell(const QModelIndex& index) {
    QString text = m_model->fullText(index.row(), index.column());
    if (!EditTextDialog(text, this))
        return;
    QString error;
    if (!m_model->setCellText(index.row(), index.column(), text, error))
        reportError(error);
}
