// The record-selection dialog: conditions and periods as the SQL that Find runs, the chosen records,
// the state kept in the selection file, and failures that leave the dialog usable.

#include "AccessDialogsFixture.h"

#include "import/AccessRecordModel.h"
#include "import/AccessSelectionFile.h"
#include "import/TF_Access_Selection.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

using namespace dialogtest;

namespace {

// Returns the keys in the order of the records, so a comparison checks the sorting as well as the
// choice. The key column is looked up by name and does not depend on its place in the SELECT.
QStringList keysOf(const platform::AccessQuery& q) {
    QStringList keys;
    const int key = q.fieldIndex(QStringLiteral("Key"));
    for (int row = 0; row < q.recordCount(); ++row)
        keys << q.value(row, key).toDisplayString();
    return keys;
}

// The texts of a list from top to bottom, for comparing content and order in one step.
QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Each test gets its own data base and its own filter, already configured for it. A test may
// change the filter before it calls open(), which hands it to the dialog. Dialogs held by a test
// are destroyed before the filter, because locals of the test body go before the members of the
// fixture.
class SelectionDialogTest : public DialogTest {
protected:
    void SetUp() override {
        // The base class prepares first, since the tests rely on its message sink and scripted
        // dialogs.
        DialogTest::SetUp();
        db.configure(filter);
    }

    // Prepare must come before show, because showing the dialog runs the selection query and fills
    // the grid. A query that fails has therefore already left its message in the sink when this
    // returns.
    std::unique_ptr<TF_Access_Selection> open() {
        auto d = std::make_unique<TF_Access_Selection>();
        d->Prepare(filter);
        d->show();
        return d;
    }

    // Goes through the controls as a user would, so the dialog's own checks apply. A field that is
    // not in the list gives index -1, which the dialog answers with a message instead of a
    // condition.
    static void addCondition(TF_Access_Selection& d, const QString& field, const QString& value) {
        d.CB_Filtro->setCurrentIndex(d.CB_Filtro->findText(field));
        d.ED_Value->setText(value);
        d.SB_AddCond->click();
    }

    CollaudiDb db;
    TFImportAccess filter;
};

} // namespace

TEST_F(SelectionDialogTest, ActivationBuildsTheGridFromThePlateFieldsOnce) {
    auto d = open();
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Selezione record"));
    // Four columns: the key and the three plate fields.
    ASSERT_EQ(d->GridModel->columnCount(), 4);
    EXPECT_EQ(d->GridModel->rowCount(), 5);
    EXPECT_TRUE(d->DBGrid1->isColumnHidden(0)); // the key field
    EXPECT_FALSE(d->DBGrid1->isColumnHidden(1));
    EXPECT_EQ(d->GridModel->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Linea prova"));
    // The column is as wide as its header text plus 10 pixels, whatever font the platform uses.
    EXPECT_EQ(d->DBGrid1->columnWidth(1),
              d->DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("Station")) + 10);
    EXPECT_EQ(d->ComboBox1->count(), 1);
    EXPECT_EQ(d->ComboBox1->itemText(0), QStringLiteral("Giorno"));
    // The date field is offered but not chosen, so a period has no effect until the user picks it.
    EXPECT_EQ(d->ComboBox1->currentIndex(), -1);
    EXPECT_TRUE(d->Btn_Allday->isChecked());
    EXPECT_EQ(d->GridModel->cellText(2, 1), QString::fromUtf8("Città"));

    // Showing again keeps the user's edits and lists the date field once.
    addCondition(*d, QStringLiteral("Station"), QStringLiteral("Roma"));
    // Hiding and showing activates the dialog a second time, which must not repeat the filling
    // done the first time.
    d->hide();
    d->show();
    EXPECT_EQ(d->ComboBox1->count(), 1);
    EXPECT_EQ(items(d->LB_Query), QStringList{QStringLiteral("Station=Roma")});
    // A data-base path holding ';' is taken as it stands.
    const QString odd = db.dir.filePath(QStringLiteral("a;Provider=x;b.mdb"));
    ASSERT_TRUE(QFile::copy(db.path, odd));
    filter.DatabaseFile = odd;
    auto again = open();
    EXPECT_EQ(again->GridModel->rowCount(), 5);
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
}

TEST_F(SelectionDialogTest, FindRunsTheConditionsAndThePeriodAsParameters) {
    // The expected SQL is this text followed by the tail of the case, compared character by
    // character.
    const QString sel = filter.Sel_Sql;
    struct Case {
        const char* name;
        QList<std::pair<QString, QString>> conditions;
        int period; // 0 All, 1 Today, 2 Lapse 2024-05-02 .. 2024-05-02
        bool dateField;
        QString tail;
        QStringList keys;
    };
    // Blanks in the tails count: without any condition the tail is a single blank. Conditions are
    // numbered from 0 as Filtro0, Filtro1 and so on, and the period comes after them. Values never
    // appear in the SQL, only the names of their parameters; a field name holding a blank is put
    // in brackets.
    const QList<Case> cases = {
        {"nothing", {}, 0, false, QStringLiteral(" "), {"K1", "K2", "K3", "K4", "K5"}},
        {"two conditions, a name with a blank quoted",
         {{"Station", "Torino"}, {"Linea prova", "L 1"}},
         0,
         false,
         QStringLiteral(" WHERE( (Station=:Filtro0) AND  ([Linea prova]=:Filtro1))"),
         {"K1"}},
        {"today", {}, 1, true, QStringLiteral(" WHERE((Giorno BETWEEN  :AFROM AND :ATO))"), {"K3"}},
        {"lapse: the day after the second date at 00:00 is inside",
         {},
         2,
         true,
         QStringLiteral(" WHERE((Giorno BETWEEN  :AFROM AND :ATO))"),
         {"K1", "K2", "K5"}},
        {"today without a date field", {}, 1, false, QStringLiteral(" "), {"K1", "K2", "K3", "K4", "K5"}},
        {"all with a date field", {}, 0, true, QStringLiteral(" "), {"K1", "K2", "K3", "K4", "K5"}},
        {"a value holding '='",
         {{"Linea prova", "  L=2\t"}},
         0,
         false,
         QStringLiteral(" WHERE( ([Linea prova]=:Filtro0))"),
         {"K2"}},
        {"unicode kept",
         {{"Station", QString::fromUtf8("CITTÀ")}},
         0,
         false,
         QStringLiteral(" WHERE( (Station=:Filtro0))"),
         {"K3"}},
        {"condition and period",
         {{"Station", "Torino"}},
         2,
         true,
         QStringLiteral(" WHERE( (Station=:Filtro0) AND (Giorno BETWEEN  :AFROM AND :ATO))"),
         {"K1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so no condition or period is carried over from the one
        // before.
        auto d = open();
        for (const auto& [field, value] : c.conditions)
            addCondition(*d, field, value);
        (c.period == 1 ? d->Btn_Today : c.period == 2 ? d->Btn_Interval : d->Btn_Allday)->click();
        // The dates are set in every case but matter only for period 2. In the "today" case the
        // expected start is the current date, which proves that these two are ignored.
        d->DateTimePicker1->setDate(QDate(2024, 5, 2));
        d->DateTimePicker2->setDate(QDate(2024, 5, 2));
        d->ComboBox1->setCurrentIndex(c.dateField ? 0 : -1);
        d->SpeedButton2->click();
        EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
        // Emptied so that a message from one case is not reported again by the next.
        sink.messages.clear();
        EXPECT_EQ(d->ADO_Qry.sql(), sel + c.tail);
        // The SQL that was run and the SQL the dialog would build now must be the same, since
        // nothing changed after the click.
        EXPECT_EQ(d->FindSql(), sel + c.tail);
        EXPECT_EQ(keysOf(d->ADO_Qry), c.keys);
        EXPECT_EQ(d->GridModel->rowCount(), c.keys.size());
        const QStringList params = d->ADO_Qry.parameterNames();
        if (c.period != 0 && c.dateField) {
            const double from = d->ADO_Qry.paramByName(QStringLiteral("AFROM")).value().numberValue();
            const double to = d->ADO_Qry.paramByName(QStringLiteral("ATO")).value().numberValue();
            // Dates are counted in days from 1899-12-30, so 2024-05-02 is 45414.
            const double expectedFrom =
                c.period == 1 ? QDate(1899, 12, 30).daysTo(QDate::currentDate()) : 45414;
            EXPECT_EQ(from, expectedFrom);
            // The upper limit is the day after the last date, here 45415, so times during the last
            // day are found. BETWEEN includes both ends, which lets in a record at 00:00 of the
            // following day as well.
            EXPECT_EQ(to, expectedFrom + 1);
        } else {
            // Without a period or without a date field the limits are not even declared as
            // parameters.
            EXPECT_FALSE(params.contains(QStringLiteral("AFROM")));
        }
        if (!c.conditions.isEmpty()) {
            // Blanks and tabs around the typed value are removed before it is bound: "  L=2\t"
            // arrives as "L=2". The '=' inside the value stays.
            EXPECT_EQ(d->ADO_Qry.paramByName(QStringLiteral("Filtro0")).value().textValue(),
                      c.conditions[0].second.trimmed());
        }
    }
}

TEST_F(SelectionDialogTest, ConditionsAreCheckedAndEdited) {
    auto d = open();
    d->ED_Value->setText(QStringLiteral("x"));
    d->SB_AddCond->click(); // no field
    d->CB_Filtro->setCurrentIndex(1);
    d->ED_Value->setText(QStringLiteral(" \t "));
    d->SB_AddCond->click(); // no value
    // Row -1 leaves the list without a current entry.
    d->LB_Query->setCurrentRow(-1);
    d->SB_DelCond->click(); // nothing chosen
    // Three refused clicks give three messages in this order; none of them adds or removes a
    // condition.
    EXPECT_EQ(sink.messages, (QStringList{"Selezionare un filtro!", "Inserire un valore!",
                                          "Selezionare un elemento della query!"}));
    addCondition(*d, QStringLiteral("Station"), QStringLiteral("Torino"));
    addCondition(*d, QStringLiteral("Key"), QStringLiteral("K4"));
    d->LB_Query->setCurrentRow(0);
    d->SB_DelCond->click();
    // Entry 0 was chosen, so the second condition remains and is the only one left for the next
    // Find.
    EXPECT_EQ(items(d->LB_Query), QStringList{QStringLiteral("Key=K4")});
    d->SpeedButton2->click();
    EXPECT_EQ(keysOf(d->ADO_Qry), QStringList{QStringLiteral("K4")});

    // The answers are used in order: No leaves the condition in place, Yes empties the list.
    dialogs.answers = {platform::DialogProvider::Answer::No, platform::DialogProvider::Answer::Yes};
    d->SB_ClearCond->click();
    EXPECT_EQ(d->LB_Query->count(), 1);
    d->SB_ClearCond->click();
    EXPECT_EQ(d->LB_Query->count(), 0);
    EXPECT_EQ(dialogs.questions.value(0), QStringLiteral("Attenzione vuoi cancellare il filtro?"));
}

TEST_F(SelectionDialogTest, SelectCollectsKeyValuesOnceWithTheirLines) {
    // Changed before open(), because the dialog runs the query as soon as it is shown. Sorting by
    // Force makes the grid order differ from the key order, so a row number taken for a key would
    // be noticed.
    filter.Sel_Sql += QStringLiteral(" ORDER BY Force");
    auto d = open();
    EXPECT_EQ(keysOf(d->ADO_Qry), (QStringList{"K5", "K2", "K3", "K1", "K4"}));
    // The number of fields copied into the line of a chosen record, counted from the first visible
    // column. With 2, row 3 gives "Torino" and "L 1", each followed by a blank.
    d->SE_Cntfields->setValue(2);
    d->DBGrid1->setCurrentIndex(d->GridModel->index(3, 1));
    d->SpeedButton1->click();
    d->SpeedButton1->click(); // the same record again
    // The second click is refused with a message, and the key stays in the list once.
    EXPECT_EQ(sink.messages, QStringList{QString::fromUtf8("Record già selezionato!")});
    // The count is limited to the columns that exist: 9 gives the three visible ones.
    d->SE_Cntfields->setValue(9); // more than the grid has
    d->DBGrid1->setCurrentIndex(d->GridModel->index(2, 1));
    d->SpeedButton1->click();
    // With 0 the line is empty, yet the key K5 is still recorded, so the entry can be deleted like
    // the others.
    d->SE_Cntfields->setValue(0);
    d->DBGrid1->setCurrentIndex(d->GridModel->index(0, 1));
    d->SpeedButton1->click();
    // The keys stand in the order of choosing, not in the order of the grid.
    EXPECT_EQ(d->Selectionlist(), (QStringList{"K1", "K3", "K5"}));
    // This record is dated on the day of the run, so its text is read from the grid instead of
    // being written here.
    const QString today = d->GridModel->cellText(2, 3);
    EXPECT_FALSE(today.isEmpty());
    EXPECT_EQ(items(d->ListBox1), (QStringList{QStringLiteral("Torino L 1 "),
                                               QString::fromUtf8("Città L 1 ") + today + u' ', QString()}));

    // Delete keeps the two lists in step; nothing chosen is a message; Clear asks.
    d->ListBox1->setCurrentRow(1);
    d->SpeedButton4->click();
    // The middle line was removed, and the middle key K3 went with it. The lists are matched by
    // position, so removing from only one of them would attach later lines to the wrong keys.
    EXPECT_EQ(d->Selectionlist(), (QStringList{"K1", "K5"}));
    EXPECT_EQ(d->ListBox1->count(), 2);
    d->ListBox1->setCurrentRow(-1);
    d->SpeedButton4->click();
    EXPECT_EQ(sink.messages.value(1), QStringLiteral("Selezionare il record da eliminare!"));
    dialogs.answers = {platform::DialogProvider::Answer::Yes};
    d->SpeedButton3->click();
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Vuoi svuotare la lista corrente?")});
    EXPECT_TRUE(d->Selectionlist().isEmpty());
    EXPECT_EQ(d->ListBox1->count(), 0);
    d->SpeedButton4->click(); // empty list: nothing happens
    // Still the two earlier messages: deleting from an empty list is silent, unlike deleting
    // without a choice.
    EXPECT_EQ(sink.messages.size(), 2);
}

// Lists reached with Tab have a current row that nobody chose: deleting asks for a choice.
TEST_F(SelectionDialogTest, DeleteNeedsAChosenEntryNotJustTheFocus) {
    auto d = open();
    addCondition(*d, QStringLiteral("Station"), QStringLiteral("Torino"));
    d->DBGrid1->setCurrentIndex(d->GridModel->index(0, 1));
    d->SpeedButton1->click();
    // Adding may leave the new entry selected, so the selection is cleared before the list gets
    // the focus by keyboard.
    d->LB_Query->clearSelection();
    tabInto(d->LB_Query);
    d->SB_DelCond->click();
    EXPECT_EQ(d->LB_Query->count(), 1);
    d->ListBox1->clearSelection();
    tabInto(d->ListBox1);
    d->SpeedButton4->click();
    // The key list is checked, not only the visible lines, because it is what the import receives.
    EXPECT_EQ(d->Selectionlist().size(), 1);
    EXPECT_EQ(sink.messages,
              (QStringList{"Selezionare un elemento della query!", "Selezionare il record da eliminare!"}));
}

TEST_F(SelectionDialogTest, TheGridReadsTheQueryResultInPlace) {
    auto d = open();
    addCondition(*d, QStringLiteral("Station"), QStringLiteral("Torino"));
    d->SpeedButton2->click();
    // Torino has two records, K1 and K4, so grid row 1 is K4 from here on.
    ASSERT_EQ(d->GridModel->rowCount(), 2);
    // The data base goes away: the grid still shows and selects from the result it holds.
    ASSERT_TRUE(QFile::remove(db.path));
    d->DBGrid1->scrollToBottom();
    // repaint draws at once, so the cells are read now, after the file has gone, and not at some
    // later event.
    d->DBGrid1->viewport()->repaint();
    EXPECT_EQ(d->GridModel->cellText(1, 2), QStringLiteral("L 3"));
    // The text accessor and the data call used by the view must agree on the same cell.
    EXPECT_EQ(d->GridModel->data(d->GridModel->index(1, 2)).toString(), QStringLiteral("L 3"));
    d->DBGrid1->setCurrentIndex(d->GridModel->index(1, 1));
    d->SpeedButton1->click();
    EXPECT_EQ(d->Selectionlist(), QStringList{QStringLiteral("K4")});
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_F(SelectionDialogTest, FailuresShowTheReadersMessageAndLeaveTheDialogUsable) {
    {
        // A selection query the reader refuses: the message, an empty grid, and the conditions work.
        filter.Sel_Sql = QStringLiteral("SELECT Key, Station FROM Nowhere");
        auto d = open();
        // Exactly one message for opening; checked with ASSERT because the next line reads the
        // first entry.
        ASSERT_EQ(sink.messages.size(), 1);
        EXPECT_TRUE(sink.messages[0].contains(QStringLiteral("Nowhere"))) << sink.messages[0].toStdString();
        EXPECT_EQ(d->GridModel->rowCount(), 0);
        addCondition(*d, QStringLiteral("Station"), QStringLiteral("Roma"));
        d->SpeedButton2->click();
        // Find runs the refused query again and reports it again; the condition itself was
        // accepted without a message.
        EXPECT_EQ(sink.messages.size(), 2);
        EXPECT_EQ(d->GridModel->rowCount(), 0);
        d->SpeedButton1->click(); // no record: nothing to select
        EXPECT_TRUE(d->Selectionlist().isEmpty());
        d->BitBtn2->click();
        // The stored state was never read: it is not replaced by the defaults.
        EXPECT_FALSE(QFile::exists(filter.SelectionFileName()));
    }
    sink.messages.clear();
    {
        // Fewer fields than plate fields.
        filter.Sel_Sql = QStringLiteral("SELECT Key, Station FROM Collaudi");
        auto d = open();
        ASSERT_EQ(sink.messages.size(), 1);
        EXPECT_TRUE(sink.messages[0].contains(QStringLiteral("fewer"))) << sink.messages[0].toStdString();
    }
    sink.messages.clear();
    {
        // A file that is no Access data base.
        QTemporaryDir dir;
        filter.DatabaseFile = dir.filePath(QStringLiteral("fake.mdb"));
        QFile fake(filter.DatabaseFile);
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write(QByteArray(8192, 'x'));
        fake.close();
        // configure puts back the working query, which the blocks above replaced, but it also sets
        // the path of the real data base. The path of the fake file is therefore assigned once
        // more afterwards.
        db.configure(filter);
        filter.DatabaseFile = fake.fileName();
        auto d = open();
        // The message comes from the reader and its wording is left open; it only must not be
        // empty.
        ASSERT_EQ(sink.messages.size(), 1);
        EXPECT_FALSE(sink.messages[0].isEmpty());
        EXPECT_EQ(d->GridModel->rowCount(), 0);
    }
}

TEST_F(SelectionDialogTest, TheLastStateIsOfferedAgain) {
    {
        auto d = open();
        addCondition(*d, QStringLiteral("Station"), QStringLiteral("Torino"));
        // A value holding '=' makes the stored text "Linea prova=L=2": the field name ends at the
        // first '=', and the rest is the value.
        addCondition(*d, QStringLiteral("Linea prova"), QStringLiteral("L=2"));
        d->Btn_Interval->click();
        d->DateTimePicker1->setDate(QDate(2024, 5, 1));
        d->DateTimePicker2->setDate(QDate(2024, 5, 3));
        d->ComboBox1->setCurrentIndex(0);
        d->SE_Cntfields->setValue(3);
        d->DBGrid1->setColumnWidth(2, 123);
        // OK writes the state to the selection file, which is read back below once the dialog is
        // gone.
        d->BitBtn1->click();
    }
    const TAccessSelectionState stored = LoadAccessSelectionFile(filter.SelectionFileName());
    EXPECT_EQ(stored.Conditions, (QStringList{"Station=Torino", "Linea prova=L=2"}));
    EXPECT_EQ(stored.DateField, QStringLiteral("Giorno"));
    EXPECT_EQ(stored.Period, 2);
    EXPECT_EQ(stored.From, 45413);
    // The date as chosen, 2024-05-03, is stored. The extra day is added only for the parameter of
    // the query, so reopening does not move the date forward.
    EXPECT_EQ(stored.To, 45415);
    ASSERT_EQ(stored.Columns.size(), 3); // the first column is not stored
    EXPECT_EQ(stored.Columns[0].FieldName, QStringLiteral("Station"));
    // Grid column 2 is entry 1 here, because the hidden key column 0 is left out.
    EXPECT_EQ(stored.Columns[1].Width, 123);
    EXPECT_EQ(stored.FieldCount, 3);
    {
        auto d = open();
        // A new dialog with the same filter finds the same file, so every control set above must
        // come back.
        EXPECT_EQ(items(d->LB_Query), stored.Conditions);
        EXPECT_TRUE(d->Btn_Interval->isChecked());
        EXPECT_EQ(d->DateTimePicker1->date(), QDate(2024, 5, 1));
        EXPECT_EQ(d->DateTimePicker2->date(), QDate(2024, 5, 3));
        EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("Giorno"));
        EXPECT_EQ(d->DBGrid1->columnWidth(2), 123);
        EXPECT_EQ(d->SE_Cntfields->value(), 3);
        d->SpeedButton2->click();
        // K1 and K4 are from Torino and only K2 has L=2, so the empty result proves that both
        // restored conditions were applied.
        EXPECT_EQ(keysOf(d->ADO_Qry), QStringList()); // Torino and L=2 together: none
        // A condition on a field this filter does not have is not loaded; "All" comes back.
        TAccessSelectionState other = stored;
        other.Conditions = {QStringLiteral("Nowhere=1"), QStringLiteral("Key=K2")};
        // Outside the known periods 0 to 2, so the dialog falls back to "All".
        other.Period = 7;
        other.DateField = QStringLiteral("Missing");
        d->ApplyState(other);
        EXPECT_EQ(items(d->LB_Query), QStringList{QStringLiteral("Key=K2")});
        EXPECT_TRUE(d->Btn_Allday->isChecked());
        EXPECT_EQ(d->ComboBox1->currentIndex(), -1);
        d->SpeedButton2->click();
        EXPECT_EQ(keysOf(d->ADO_Qry), QStringList{QStringLiteral("K2")});
        d->BitBtn2->click(); // Cancel writes the state too
    }
    // The state applied last has replaced the one written by OK, and the condition on the unknown
    // field was not written back.
    EXPECT_EQ(LoadAccessSelectionFile(filter.SelectionFileName()).Conditions, QStringList{"Key=K2"});
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
}

TEST_F(SelectionDialogTest, ADamagedSelectionFileIsRefusedAndTheDefaultsShown) {
    TAccessSelectionState state;
    state.Conditions = {QStringLiteral("Station=Roma")};
    state.DateField = QStringLiteral("Giorno");
    // Every part of the state gets a value, so each truncation cuts into something that has to be
    // read.
    state.Period = 1;
    state.From = state.To = 45414;
    state.Columns = {{QStringLiteral("Station"), 80}, {QStringLiteral("Linea prova"), 90}};
    state.FieldCount = 2;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteAccessSelection(buffer, state);
    const QByteArray whole = buffer.data();

    // Every truncation, and counts far beyond the bytes present.
    QList<QByteArray> damaged;
    // Starts with the empty file and stops one byte short of the whole, which is the only length
    // that must be accepted.
    for (int size = 0; size < whole.size(); ++size)
        damaged << whole.left(size);
    QByteArray hugeString = whole;
    // The file begins with the length of the conditions text. These bytes, lowest first, make it
    // 2147483647, far more than the file holds; the reader must not trust it.
    hugeString.replace(0, 4, QByteArray("\xff\xff\xff\x7f", 4));
    damaged << hugeString;
    // The sum follows the state above: length and 14 bytes of the conditions text, length and 6
    // bytes of "Giorno", the period, and two dates of 8 bytes, which gives offset 48. Changing
    // those texts shifts the place.
    const int columnCount = 4 + 14 + 4 + 6 + 4 + 8 + 8; // where the column count stands
    QByteArray hugeColumns = whole;
    // A count of 1073741824 columns. The length 4 is given explicitly because the bytes contain
    // zeros, at which a plain string would end.
    hugeColumns.replace(columnCount, 4, QByteArray("\x00\x00\x00\x40", 4));
    damaged << hugeColumns;
    QByteArray negativeColumns = whole;
    // Read as a signed number this is -1, which a check for too large a count alone would let
    // through.
    negativeColumns.replace(columnCount, 4, QByteArray("\xff\xff\xff\xff", 4));
    damaged << negativeColumns;
    {
        // QBuffer takes a pointer to non-const data; the cast changes nothing, as the buffer is
        // opened for reading only.
        QBuffer check(const_cast<QByteArray*>(&whole));
        check.open(QIODevice::ReadOnly);
        // The undamaged bytes must read back to the same state, otherwise the refusals below would
        // prove nothing.
        ASSERT_EQ(ReadAccessSelection(check), state);
    }

    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        QFile file(filter.SelectionFileName());
        // Truncate removes what the previous round wrote, so no old bytes follow a shorter file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closed before the dialog opens, so that all bytes are on disk when it reads them.
        file.close();
        sink.messages.clear();
        auto d = open();
        ASSERT_EQ(sink.messages.size(), 1);
        EXPECT_TRUE(sink.messages[0].contains(QStringLiteral("Stream read error")))
            << sink.messages[0].toStdString();
        // Nothing read before the damage was noticed may be applied: many of the truncated files
        // still hold the complete condition.
        EXPECT_EQ(d->LB_Query->count(), 0);
        EXPECT_TRUE(d->Btn_Allday->isChecked());
        EXPECT_EQ(d->SE_Cntfields->value(), 0);
        EXPECT_EQ(d->ComboBox1->currentIndex(), -1);
        // Closing writes a sound file in its place.
        d->BitBtn2->click();
        // Loading works again and gives the default count 0, not the 2 of the damaged state.
        EXPECT_EQ(LoadAccessSelectionFile(filter.SelectionFileName()).FieldCount, 0);
    }
}

TEST_F(SelectionDialogTest, OkHandsTheChosenKeysToTheImport) {
    // The handler stands in for the user while SelectAccessRecords has its dialog open, and its
    // return value is the result of that dialog.
    dialogs.handlers.push_back([](QDialog* dialog) {
        auto* d = qobject_cast<TF_Access_Selection*>(dialog);
        EXPECT_NE(d, nullptr);
        // ASSERT cannot be used in a function that returns a value, so the null case is left by
        // hand.
        if (!d)
            return int(QDialog::Rejected);
        // Showing fills the grid; before that there would be no rows to choose.
        d->show();
        for (int row : {4, 1}) {
            d->DBGrid1->setCurrentIndex(d->GridModel->index(row, 1));
            d->SpeedButton1->click();
        }
        d->BitBtn1->click();
        return d->result();
    });
    QStringList keys;
    ASSERT_TRUE(SelectAccessRecords(filter, keys));
    // Row 4 was chosen before row 1, and the keys are handed over in that order.
    EXPECT_EQ(keys, (QStringList{"K5", "K2"}));
    EXPECT_EQ(dialogs.dialogs, QStringList{QStringLiteral("F_Access_Selection")});
    // Cancel: no keys.
    QStringList none;
    // The single handler has been used up, so nobody confirms this second dialog and it counts as
    // cancelled.
    EXPECT_FALSE(SelectAccessRecords(filter, none));
    EXPECT_TRUE(none.isEmpty());
}
