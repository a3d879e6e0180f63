/*
 * Lets the user search the records of an Access data base and collect the key values of those to
 * import. Prepare hands over the filter's file, selection query and plate fields; the first show
 * opens the query, builds the grid columns and then restores the stored conditions, period and
 * widths. Find turns the condition list into a WHERE text with named parameters, binds the values
 * and opens the query again, and the grid model is reset whenever the query changes beneath it.
 * Chosen records live in two parallel lists, the keys in FSelectionlist and their visible lines in
 * ListBox1, which must change together. Closing by OK or Cancel passes through done, which saves
 * the state, and SelectAccessRecords runs the whole sequence for a caller.
 */
#include "import/TF_Access_Selection.h"

#include "import/AccessFilterSql.h"
#include "import/AccessRecordModel.h"
#include "import/DialogControls.h"
#include "import/TFImportAccess.h"
#include "platform/access/AccessError.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {

// The value of an edit as a condition takes it: blanks and control characters removed at both ends.
QString trimmedValue(const QString& text) {
    // Characters up to code 32 are cut, so inner blanks and a no-break space (code 160) stay: a
    // tab, "AB 12" and a blank give "AB 12". For a text of blanks alone, begin reaches end, the
    // second loop does not run and the result is empty, which SB_AddCondClick then refuses.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// A stored date, as far as it is one: days since 1899-12-30 within the years 1 to 9999.
bool storedDate(TDateTime value, QDate& date) {
    // NaN would pass both range comparisons, since each is false for it, and converting it to an
    // integer is undefined; hence the isfinite test first. The upper limit is exclusive: 2958465
    // is 9999-12-31, the last day taken.
    if (!std::isfinite(value) || value < -693593 || value >= 2958466)
        return false;
    // The fraction is the time of day and is dropped: 2.75 becomes day 2, which is 1900-01-01.
    date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(value)));
    return date.isValid();
}

// Must be called from within a catch block's reach of the exception, as it only reads it. An
// AccessError is shown through its own message(), other exceptions through what(), read as UTF-8.
void showError(const std::exception& e) {
    if (const auto* access = dynamic_cast<const platform::AccessError*>(&e))
        platform::showMessage(access->message(), platform::MessageKind::Error);
    else
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
}

} // namespace

// The table is registered on the first call and the same reference is returned afterwards. Its ids
// are the object names given to the dialog and its controls in the constructor, so renaming a
// control there means renaming its entry here; each entry holds the Italian caption, then the
// English one. BitBtn1 has no entry because its "OK" is set directly.
const platform::TranslationTable& TF_Access_Selection::texts() {
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TF_Access_Selection"))
            .addCaption(QStringLiteral("F_Access_Selection"), QStringLiteral("Selezione record"),
                        QStringLiteral("Select record"))
            .addCaption(QStringLiteral("Label1"), QStringLiteral("Campo:"), QStringLiteral("Field:"))
            .addCaption(QStringLiteral("Label2"), QStringLiteral("Valore:"), QStringLiteral("Values:"))
            .addCaption(QStringLiteral("Label3"), QStringLiteral("Filtro:"), QStringLiteral("Filter:"))
            .addCaption(QStringLiteral("SpeedButton2"), QStringLiteral("&Cerca"), QStringLiteral("&Find"))
            .addCaption(QStringLiteral("GroupBox7"), QStringLiteral("Periodo di riferimento"),
                        QStringLiteral("Reference period"))
            .addCaption(QStringLiteral("Btn_Today"), QStringLiteral("Oggi"), QStringLiteral("Today"))
            .addCaption(QStringLiteral("Btn_Interval"), QStringLiteral("Intervallo"), QStringLiteral("Lapse"))
            .addCaption(QStringLiteral("Btn_Allday"), QStringLiteral("Tutti"), QStringLiteral("All"))
            .addCaption(QStringLiteral("Label4"), QStringLiteral("Da"), QStringLiteral("From"))
            .addCaption(QStringLiteral("Label5"), QStringLiteral("A"), QStringLiteral("To"))
            .addCaption(QStringLiteral("Label6"), QStringLiteral("Campo data"), QStringLiteral("Data field"))
            .addCaption(QStringLiteral("SpeedButton1"), QStringLiteral("&Seleziona"),
                        QStringLiteral("&Select"))
            .addCaption(QStringLiteral("Label7"), QStringLiteral("Record selezionati"),
                        QStringLiteral("Selected records"))
            .addCaption(QStringLiteral("SpeedButton3"), QStringLiteral("Svuota"), QStringLiteral("Clear"))
            .addCaption(QStringLiteral("SpeedButton4"), QStringLiteral("Elimina"), QStringLiteral("Delete"))
            .addCaption(QStringLiteral("Label8"), QStringLiteral("Visualizza N° campi"),
                        QStringLiteral("Show count of fields"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

// Builds and connects the controls but reads no data: the query is still without file and SQL
// until Prepare, and the grid has no columns until FormActivate adds them.
TF_Access_Selection::TF_Access_Selection(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Access_Selection"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // Conditions.
    CB_Filtro = importui::named(new QComboBox(this), "CB_Filtro");
    ED_Value = importui::named(new QLineEdit(this), "ED_Value");
    LB_Query = importui::named(new QListWidget(this), "LB_Query");
    SB_AddCond = importui::pictureButton(this, "SB_AddCond", QStyle::SP_ArrowDown, QStringLiteral("+"));
    SB_DelCond =
        importui::pictureButton(this, "SB_DelCond", QStyle::SP_DialogDiscardButton, QStringLiteral("-"));
    SB_ClearCond = importui::pictureButton(this, "SB_ClearCond", QStyle::SP_TrashIcon, QStringLiteral("x"));
    Label1 = importui::label(this, "Label1", CB_Filtro);
    Label2 = importui::label(this, "Label2", ED_Value);
    Label3 = importui::label(this, "Label3", LB_Query);
    SpeedButton2 = importui::named(new QPushButton(this), "SpeedButton2");
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    // Period.
    GroupBox7 = importui::named(new QGroupBox(this), "GroupBox7");
    Btn_Today = importui::named(new QToolButton(GroupBox7), "Btn_Today");
    Btn_Interval = importui::named(new QToolButton(GroupBox7), "Btn_Interval");
    Btn_Allday = importui::named(new QToolButton(GroupBox7), "Btn_Allday");
    // The button ids are the period constants of the stored state. The group is exclusive, so
    // checking one button releases the others; ApplyState and State rely on that and deal with one
    // button at a time.
    m_period = new QButtonGroup(this);
    m_period->setExclusive(true);
    m_period->addButton(Btn_Allday, TAccessSelectionState::PeriodAll);
    m_period->addButton(Btn_Today, TAccessSelectionState::PeriodToday);
    m_period->addButton(Btn_Interval, TAccessSelectionState::PeriodLapse);
    for (QToolButton* b : {Btn_Today, Btn_Interval, Btn_Allday}) {
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(72);
    }
    // With "All" checked the search carries no period condition, whatever the two date boxes show.
    Btn_Allday->setChecked(true);
    DateTimePicker1 = importui::named(new QDateEdit(QDate::currentDate(), GroupBox7), "DateTimePicker1");
    DateTimePicker2 = importui::named(new QDateEdit(QDate::currentDate(), GroupBox7), "DateTimePicker2");
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2})
        picker->setCalendarPopup(true);
    ComboBox1 = importui::named(new QComboBox(GroupBox7), "ComboBox1");
    Label4 = importui::label(GroupBox7, "Label4", DateTimePicker1);
    Label5 = importui::label(GroupBox7, "Label5", DateTimePicker2);
    Label6 = importui::label(GroupBox7, "Label6", ComboBox1);
    {
        auto* g = new QGridLayout(GroupBox7);
        auto* presses = new QHBoxLayout;
        presses->addWidget(Btn_Today);
        presses->addWidget(Btn_Interval);
        presses->addWidget(Btn_Allday);
        presses->addStretch();
        g->addLayout(presses, 0, 0, 1, 4);
        g->addWidget(Label4, 1, 0);
        g->addWidget(DateTimePicker1, 1, 1);
        g->addWidget(Label5, 1, 2);
        g->addWidget(DateTimePicker2, 1, 3);
        g->addWidget(Label6, 2, 0);
        g->addWidget(ComboBox1, 2, 1, 1, 3);
    }

    // Records.
    GridModel = new AccessRecordModel(ADO_Qry, this);
    DBGrid1 = importui::named(new QTableView(this), "DBGrid1");
    DBGrid1->setModel(GridModel);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setWordWrap(false);
    // Rows of one height: the view then never measures the rows it does not show.
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    // Keeps m_columnWidths in step with the columns the user drags, since State saves the widths
    // from that list. Hiding a column reports size 0, which is ignored so that the hidden column
    // keeps its last real width; the index test covers columns that have no entry yet.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (size > 0 && column < m_columnWidths.size())
                    m_columnWidths[column] = size;
            });
    SpeedButton1 = importui::named(new QPushButton(this), "SpeedButton1");
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    SE_Cntfields = importui::named(new QSpinBox(this), "SE_Cntfields");
    // A QSpinBox takes 0 to 99 by default and would silently clamp a stored count outside that;
    // the full int range lets the value go through ApplyState and State unchanged. Zero or less
    // simply makes SpeedButton1Click collect no columns.
    SE_Cntfields->setRange(INT_MIN, INT_MAX);
    SE_Cntfields->setValue(0);
    Label8 = importui::label(this, "Label8", SE_Cntfields);
    ListBox1 = importui::named(new QListWidget(this), "ListBox1");
    Label7 = importui::label(this, "Label7", ListBox1);
    SpeedButton3 = importui::named(new QPushButton(this), "SpeedButton3");
    SpeedButton4 = importui::named(new QPushButton(this), "SpeedButton4");
    BitBtn1 = importui::named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn2 = importui::named(new QPushButton(this), "BitBtn2");
    // Push buttons in a QDialog are autoDefault, which lets Enter in an edit press them. It is
    // turned off here so that Enter cannot accept, cancel or start the search.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    SpeedButton2->setAutoDefault(false);

    connect(SB_AddCond, &QToolButton::clicked, this, &TF_Access_Selection::SB_AddCondClick);
    // Enter in the value edit does the same as the add button, so several values can be entered
    // without the mouse.
    connect(ED_Value, &QLineEdit::returnPressed, this, &TF_Access_Selection::SB_AddCondClick);
    connect(SB_DelCond, &QToolButton::clicked, this, &TF_Access_Selection::SB_DelCondClick);
    connect(SB_ClearCond, &QToolButton::clicked, this, &TF_Access_Selection::SB_ClearCondClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TF_Access_Selection::SpeedButton2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TF_Access_Selection::SpeedButton1Click);
    // A double click first makes its row the current one, and SpeedButton1Click works on the
    // current row, so the slot needs no index from the signal.
    connect(DBGrid1, &QTableView::doubleClicked, this, &TF_Access_Selection::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TF_Access_Selection::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TF_Access_Selection::SpeedButton4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Layout: conditions, period and Find across the top, the grid, then the chosen records.
    auto* conditions = new QGridLayout;
    conditions->addWidget(Label1, 0, 0);
    conditions->addWidget(CB_Filtro, 0, 1);
    conditions->addWidget(Label2, 1, 0);
    conditions->addWidget(ED_Value, 1, 1);
    auto* conditionButtons = new QVBoxLayout;
    conditionButtons->addWidget(SB_AddCond);
    conditionButtons->addWidget(SB_DelCond);
    conditionButtons->addWidget(SB_ClearCond);
    conditionButtons->addStretch();
    auto* conditionList = new QHBoxLayout;
    conditionList->addWidget(LB_Query, 1);
    conditionList->addLayout(conditionButtons);
    conditions->addWidget(Label3, 2, 0, Qt::AlignTop);
    conditions->addLayout(conditionList, 2, 1);
    conditions->setColumnStretch(1, 1);
    LB_Query->setMaximumHeight(96);
    auto* find = new QVBoxLayout;
    find->addStretch();
    find->addWidget(SpeedButton2);
    auto* top = new QHBoxLayout;
    top->addLayout(conditions, 3);
    top->addWidget(GroupBox7, 2);
    top->addLayout(find);
    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(SpeedButton1);
    selectRow->addStretch();
    selectRow->addWidget(Label8);
    selectRow->addWidget(SE_Cntfields);
    auto* chosenButtons = new QVBoxLayout;
    chosenButtons->addWidget(SpeedButton3);
    chosenButtons->addWidget(SpeedButton4);
    chosenButtons->addStretch();
    chosenButtons->addWidget(BitBtn1);
    chosenButtons->addWidget(BitBtn2);
    auto* chosen = new QHBoxLayout;
    ListBox1->setMaximumHeight(120);
    chosen->addWidget(ListBox1, 1);
    chosen->addLayout(chosenButtons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(selectRow);
    layout->addWidget(Label7);
    layout->addLayout(chosen);
    resize(820, 620);
    // "Find" stands after the period it applies: Tab reaches it there, before the grid.
    QWidget::setTabOrder(ComboBox1, SpeedButton2);
    QWidget::setTabOrder(SpeedButton2, DBGrid1);

    // Created last, when the controls it translates exist and carry their object names.
    m_texts = new platform::FormTranslation(this, texts());
}

// As a child of the dialog the model would be deleted only in QObject's destructor, after the
// member ADO_Qry is already gone. Detaching the view and deleting the model here keeps both from
// reaching a destroyed query.
TF_Access_Selection::~TF_Access_Selection() {
    // The model reads the query: it goes first.
    DBGrid1->setModel(nullptr);
    delete GridModel;
}

// Must run before the dialog is shown, because the first show opens the query set up here. The
// filter is kept by pointer, not copied, so it has to outlive the dialog. Nothing is opened yet,
// and errors in the file or the SQL appear in FormActivate.
void TF_Access_Selection::Prepare(TFImportAccess& filter) {
    FFilter = &filter;
    ADO_Qry.close();
    // The file name goes to the query as it stands: a connection string could not carry a ';'.
    ADO_Qry.setDatabaseFile(filter.DatabaseFile);
    ADO_Qry.setSql(filter.Sel_Sql);
    CB_Filtro->clear();
    // The order matters: the plate field at position i is later paired with field i of the
    // selection query, and the position is also what each condition stores as its field.
    CB_Filtro->addItems(filter.TargaList);
    // Adding items to an empty combo box selects the first one; -1 takes that back, so the user
    // has to choose a field before a condition can be added.
    CB_Filtro->setCurrentIndex(-1);
}

void TF_Access_Selection::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

// Lets exceptions from the query through; both callers catch them. The model is reset only after
// the open, when the new records can be counted, and the first row becomes current so that Select
// has a row to work on. An empty result leaves no current row.
void TF_Access_Selection::OpenQuery() {
    ADO_Qry.open();
    GridModel->reset();
    if (GridModel->rowCount() > 0)
        DBGrid1->setCurrentIndex(GridModel->index(0, 0));
}

void TF_Access_Selection::FormActivate() {
    // Once per showing: running them again would list the date fields twice and put the stored
    // state over the user's edits.
    if (m_activated)
        return;
    // Set before the query is opened, so a failed first attempt is not repeated by a later show
    // event.
    m_activated = true;
    try {
        // Opened before the columns are built, because the field definitions that decide on date
        // fields and the hidden key column are read from the open query.
        OpenQuery();
        GridModel->clearColumns();
        m_columnWidths.clear();
        const QList<platform::AccessColumn> fields = ADO_Qry.fieldDefs();
        const QString key = FFilter ? FFilter->KeyField : QString();
        for (int i = 0; i < CB_Filtro->count(); ++i) {
            // Plate fields and query fields are matched by position, so the query needs at least
            // as many fields as there are plate fields: with 3 plate fields and a query of 2, the
            // loop stops at i = 2 with this error. Further query fields are allowed and get no
            // column.
            if (i >= fields.size())
                throw platform::AccessError(
                    QStringLiteral("The selection query returns %1 fields, fewer than the %2 plate fields.")
                        .arg(fields.size())
                        .arg(CB_Filtro->count()));
            const QString name = CB_Filtro->itemText(i);
            const int column = GridModel->addColumn(name);
            // The date box offers the query's own field name, while the grid column bears the name
            // from the plate list; the period condition is built from the former.
            if (fields[i].isDateTime())
                ComboBox1->addItem(fields[i].name);
            const int width = DBGrid1->fontMetrics().horizontalAdvance(name) + 10;
            // Appended before setColumnWidth, so that the resize handler already finds an entry
            // for this column.
            m_columnWidths << width;
            DBGrid1->setColumnWidth(column, width);
            // The key column is hidden, not left out: column numbers stay equal to plate field
            // positions, which the stored widths and the text of chosen records count on. Names
            // are compared without regard to case.
            DBGrid1->setColumnHidden(column, fields[i].name.compare(key, Qt::CaseInsensitive) == 0);
        }
        // No date field is chosen until the stored state names one; without it the period has no
        // effect on the search.
        ComboBox1->setCurrentIndex(-1);
        // OpenQuery ran while the grid still had no columns, so the first row is made current
        // again now that a cell exists to point at.
        if (GridModel->rowCount() > 0)
            DBGrid1->setCurrentIndex(GridModel->index(0, 0));
    } catch (const std::exception& e) {
        showError(e);
        // Leaves m_stateLoaded false, so SaveState will not overwrite the stored selections with
        // the defaults of a dialog that never got its fields.
        return;
    }
    // Comes last because the state is matched against what was just built: the items of both combo
    // boxes and the list of column widths.
    LoadStoredState();
}

void TF_Access_Selection::LoadStoredState() {
    const QString path = FFilter ? FFilter->SelectionFileName() : QString();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // Having no file counts as loaded: there is nothing to lose, and closing may create the
        // first one.
        m_stateLoaded = true;
        return;
    }
    try {
        ApplyState(LoadAccessSelectionFile(path));
    } catch (const std::exception& e) {
        // A damaged file is refused whole: the dialog keeps its defaults, and closing writes a sound one.
        platform::showMessage(QStringLiteral("Impossibile leggere le selezioni salvate (%1): %2")
                                  .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())),
                              platform::MessageKind::Warning);
    }
    // Also reached after a failed read, which allows SaveState to replace the unreadable file on
    // closing.
    m_stateLoaded = true;
}

// Matches a stored state against the present filter: what no longer fits is dropped or left at its
// default, without a message. Needs the combo boxes and m_columnWidths filled by FormActivate.
void TF_Access_Selection::ApplyState(const TAccessSelectionState& state) {
    LB_Query->clear();
    for (const QString& line : state.Conditions) {
        // The part before the first '=' is the field name: "Plate=AB12" looks up "Plate". The
        // position found is stored with the item, because the plate list may have changed order
        // since the state was saved.
        const int field = CB_Filtro->findText(line.section(QLatin1Char('='), 0, 0), Qt::MatchExactly);
        if (field < 0)
            continue; // a field this filter does not have
        auto* item = new QListWidgetItem(line, LB_Query);
        item->setData(Qt::UserRole, field);
    }
    // findText gives -1 for a name that is not a date field of this query, which leaves the box
    // without a choice.
    ComboBox1->setCurrentIndex(ComboBox1->findText(state.DateField, Qt::MatchExactly));
    if (state.Period == TAccessSelectionState::PeriodToday)
        Btn_Today->setChecked(true);
    else if (state.Period == TAccessSelectionState::PeriodLapse)
        Btn_Interval->setChecked(true);
    else
        Btn_Allday->setChecked(true);
    QDate date;
    // A value outside the calendar range leaves the picker on the current date set in the
    // constructor.
    if (storedDate(state.From, date))
        DateTimePicker1->setDate(date);
    if (storedDate(state.To, date))
        DateTimePicker2->setDate(date);
    // Widths go to the grid's columns from the second on, by position.
    for (int i = 0; i < state.Columns.size() && i + 1 < m_columnWidths.size(); ++i) {
        // The width comes from a file and is kept within 0 to 4096 pixels: 5000 becomes 4096, -3
        // becomes 0. Entry 0 belongs to grid column 1, and entries beyond the last column are
        // ignored.
        const int width = std::clamp(state.Columns[i].Width, 0, 4096);
        m_columnWidths[i + 1] = width;
        if (!DBGrid1->isColumnHidden(i + 1))
            DBGrid1->setColumnWidth(i + 1, width);
    }
    SE_Cntfields->setValue(state.FieldCount);
}

// The counterpart of ApplyState: conditions go out as their visible text, without the field
// position, and are looked up by name when read back. Both dates are saved even when the period is
// "All", so they are there again when the user returns to an interval.
TAccessSelectionState TF_Access_Selection::State() const {
    TAccessSelectionState state;
    for (int i = 0; i < LB_Query->count(); ++i)
        state.Conditions << LB_Query->item(i)->text();
    state.DateField = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    state.Period = Btn_Today->isChecked()      ? TAccessSelectionState::PeriodToday
                   : Btn_Interval->isChecked() ? TAccessSelectionState::PeriodLapse
                                               : TAccessSelectionState::PeriodAll;
    state.From = platform::toTDateTime(DateTimePicker1->date());
    state.To = platform::toTDateTime(DateTimePicker2->date());
    // Taken from m_columnWidths and not from the grid, which reports 0 for a hidden column.
    // Starting at 1 matches ApplyState, which puts entry 0 on column 1.
    for (int i = 1; i < m_columnWidths.size(); ++i)
        state.Columns.append({GridModel->columnField(i), m_columnWidths[i]});
    state.FieldCount = SE_Cntfields->value();
    return state;
}

void TF_Access_Selection::SaveState() {
    // A state that could not be read (the data base failed first) is not replaced by the defaults.
    if (!FFilter || !m_stateLoaded)
        return;
    const QString path = FFilter->SelectionFileName();
    try {
        // The folder may not exist before the first save.
        QDir().mkpath(QFileInfo(path).absolutePath());
        SaveAccessSelectionFile(path, State());
    } catch (const std::exception& e) {
        // A failed save is reported but not passed on, so the dialog still closes with the result
        // the user chose.
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Warning);
    }
}

// accept and reject both end here, so the search state is kept after Cancel too; only the chosen
// records depend on OK.
void TF_Access_Selection::done(int result) {
    SaveState();
    QDialog::done(result);
}

void TF_Access_Selection::SB_AddCondClick() {
    const int field = CB_Filtro->currentIndex();
    if (field < 0) {
        platform::showMessage(QStringLiteral("Selezionare un filtro!"), platform::MessageKind::Warning);
        return;
    }
    const QString value = trimmedValue(ED_Value->text());
    if (value.isEmpty()) {
        platform::showMessage(QStringLiteral("Inserire un valore!"), platform::MessageKind::Warning);
        return;
    }
    // The item's text serves both as display and as storage: SpeedButton2Click takes the value
    // from behind the first '=', and the state file gets the whole line. Equal lines are not
    // refused, and two conditions on one field are joined by AND like any others.
    auto* item = new QListWidgetItem(CB_Filtro->itemText(field) + QLatin1Char('=') + value, LB_Query);
    item->setData(Qt::UserRole, field);
}

void TF_Access_Selection::SB_DelCondClick() {
    const int row = importui::chosenRow(LB_Query);
    if (row < 0) {
        platform::showMessage(QStringLiteral("Selezionare un elemento della query!"),
                              platform::MessageKind::Warning);
        return;
    }
    // takeItem hands the item over to the caller, so it must be deleted here. The rows below move
    // up, which is harmless because parameter numbers are given out anew at each search.
    delete LB_Query->takeItem(row);
}

void TF_Access_Selection::SB_ClearCondClick() {
    if (platform::dialogProvider().question(this, QStringLiteral("Attenzione vuoi cancellare il filtro?")) ==
        platform::DialogProvider::Answer::Yes)
        LB_Query->clear();
}

// Builds the condition from parameter names, not values. Two conditions and a period give, in
// outline, (A=:Filtro0) AND (B=:Filtro1) AND (D BETWEEN :AFROM AND :ATO). The number is the row in
// LB_Query, and SpeedButton2Click must bind by the same rows with the list unchanged in between.
// An empty list without a period gives an empty text. withPeriod may be null; otherwise it tells
// whether AFROM and ATO occur and need values.
QString TF_Access_Selection::ConditionText(bool* withPeriod) const {
    QString condition;
    for (int i = 0; i < LB_Query->count(); ++i) {
        const int field = LB_Query->item(i)->data(Qt::UserRole).toInt();
        if (!condition.isEmpty())
            condition += QStringLiteral(" AND ");
        condition += QStringLiteral(" (") + JetFieldReference(CB_Filtro->itemText(field)) + QLatin1Char('=') +
                     QStringLiteral(":Filtro%1").arg(i) + QLatin1Char(')');
    }
    // Both are needed, a period other than "All" and a chosen date field; with either missing the
    // search is not limited by date.
    const bool period = !Btn_Allday->isChecked() && ComboBox1->currentIndex() >= 0;
    if (period) {
        if (!condition.isEmpty())
            condition += QStringLiteral(" AND ");
        condition +=
            QStringLiteral("(%1 BETWEEN  :AFROM AND :ATO)").arg(JetFieldReference(ComboBox1->currentText()));
    }
    if (withPeriod)
        *withPeriod = period;
    return condition;
}

// The statement Find would run for the present conditions, with its parameters still unbound; the
// query itself is not touched.
QString TF_Access_Selection::FindSql() const {
    return BuildSelectionSql(FFilter ? FFilter->Sel_Sql : ADO_Qry.sql(), ConditionText(nullptr));
}

void TF_Access_Selection::SpeedButton2Click() {
    bool period = false;
    const QString condition = ConditionText(&period);
    try {
        // The query is closed before its SQL changes, and the model is reset at once so that the
        // grid stops showing records of the closed query.
        ADO_Qry.close();
        GridModel->reset();
        // Starts from the filter's own selection query each time, not from the last SQL run, so
        // conditions of earlier searches do not pile up.
        ADO_Qry.setSql(BuildSelectionSql(FFilter ? FFilter->Sel_Sql : QString(), condition));
        // Parameters exist only once the SQL is set, so binding follows setSql. Section 1 onward
        // is everything after the first '=', so a value may contain that sign itself: "Note=a=b"
        // binds "a=b".
        for (int i = 0; i < LB_Query->count(); ++i)
            ADO_Qry.paramByName(QStringLiteral("Filtro%1").arg(i))
                .setText(LB_Query->item(i)->text().section(QLatin1Char('='), 1));
        if (period) {
            // "Today" is worked out at the moment of the search and ignores the date boxes, whose
            // dates stay as they were.
            const QDate from = Btn_Today->isChecked() ? QDate::currentDate() : DateTimePicker1->date();
            const QDate to = Btn_Today->isChecked() ? QDate::currentDate() : DateTimePicker2->date();
            ADO_Qry.paramByName(QStringLiteral("AFROM")).setDateTime(platform::toTDateTime(from));
            // Dates stand for midnight, so the upper bound is moved one day on to take in the
            // times of the last day: for 14 March alone the bounds are 14 March 0:00 and 15 March
            // 0:00.
            ADO_Qry.paramByName(QStringLiteral("ATO")).setDateTime(platform::toTDateTime(to.addDays(1)));
        }
        OpenQuery();
    } catch (const std::exception& e) {
        // A failed search leaves a closed query and an empty grid; SpeedButton1Click then does
        // nothing, as the query is not active.
        ADO_Qry.close();
        GridModel->reset();
        showError(e);
    }
}

void TF_Access_Selection::SpeedButton1Click() {
    if (!FFilter || !ADO_Qry.isActive() || ADO_Qry.recordCount() == 0)
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    try {
        // Grid row and record number both count from 0. The query must stand on the row before
        // fieldByName, which reads the current record.
        ADO_Qry.setRecNo(row);
        const QString key = ADO_Qry.fieldByName(FFilter->KeyField).asString();
        // Records are told apart by the text of their key, not by row, so one found again by a
        // later search is still recognised.
        if (FSelectionlist.contains(key)) {
            platform::showMessage(QStringLiteral("Record già selezionato!"), platform::MessageKind::Warning);
            return;
        }
        QString line;
        // The count starts after column 0: a value of 2 joins columns 1 and 2, each followed by a
        // blank. A count beyond the last column stops there, and with 0 the line is empty though
        // the key is still recorded.
        for (int column = 1; column <= SE_Cntfields->value() && column < GridModel->columnCount(); ++column)
            line += GridModel->cellText(row, column) + QLatin1Char(' ');
        // Both lists grow only here, after everything that reads the record has succeeded, so an
        // exception above cannot leave a key without its line.
        FSelectionlist << key;
        ListBox1->addItem(line);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TF_Access_Selection::SpeedButton3Click() {
    if (platform::dialogProvider().question(this, QStringLiteral("Vuoi svuotare la lista corrente?")) ==
        platform::DialogProvider::Answer::Yes) {
        // The two lists are emptied together, since a row in one is the index in the other.
        ListBox1->clear();
        FSelectionlist.clear();
    }
}

void TF_Access_Selection::SpeedButton4Click() {
    if (ListBox1->count() == 0)
        return;
    const int row = importui::chosenRow(ListBox1);
    if (row < 0) {
        platform::showMessage(QStringLiteral("Selezionare il record da eliminare!"),
                              platform::MessageKind::Warning);
        return;
    }
    delete ListBox1->takeItem(row);
    // Uses the same row as the line just removed; keys and lines were added in pairs, so this is
    // the key belonging to it.
    FSelectionlist.removeAt(row);
}

// keyValues is written only on OK and is left as it was on Cancel. It receives the keys in the
// order they were chosen, and may be empty, since OK does not require a chosen record.
bool SelectAccessRecords(TFImportAccess& filter, QStringList& keyValues) {
    TF_Access_Selection dialog;
    dialog.Prepare(filter);
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return false;
    keyValues = dialog.Selectionlist();
    return true;
}
