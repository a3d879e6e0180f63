// The data-source filter dialog and the group wizard, driven through their controls.
#include "ToolsFixture.h"

#include "platform/sqlite/SqliteStatement.h"
#include "reports/DesignerTools.h"
#include "reports/TFDlgFonteDati.h"
#include "reports/TFGroupGenerate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>

using namespace platform;

namespace {

// Operates the filter dialog and the group wizard by setting their controls and clicking their
// buttons, mostly without showing them. The filter dialog turns its choices into an SQL condition,
// which several tests pass on to CreateSourceQuery() and then read back with rows(), so the
// condition is judged by the rows it selects as well as by its text. The wizard tests follow
// channels between the available list lst1 and the chosen list lst2, and filters as they are
// stored per data source. stage() has to run before dbm is handed to a dialog.
QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Drops mime data on a list as a drag from elsewhere would; true when the list took it.
bool drop(QListWidget* list, QMimeData* data) {
    const QPointF at(5, 5);
    // Sent to the viewport, since that is the widget of a list that receives drag and drop events.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    // A refused drag never becomes a drop, so the drop event is not sent at all.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropEvent(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &dropEvent);
    return dropEvent.isAccepted();
}

} // namespace

TEST_F(ToolsFixture, TheSimpleFilterPicksAGroupAndWithSeveralTestsATest) {
    stage(1);
    TFDlgFonteDati one;
    one.GroupList->addItems(dbm->GetTestFile(0)->ListTipi());
    // Filling an empty combo box selects its first entry. Clearing the selection makes the later
    // choice of entry 0 a real change that the dialog is told about.
    one.GroupList->setCurrentIndex(-1);
    one.setDBM(dbm.get());
    EXPECT_FALSE(one.TestList->isEnabled());
    // isHidden() is asked because the dialog is never shown, and isVisible() would be false for
    // every control.
    EXPECT_TRUE(one.ListProve->isHidden());
    EXPECT_EQ(entries(one.Listgruppi), (QStringList{"Ramp", "Hold"}));
    EXPECT_EQ(one.ComboCHN->itemText(2), "2=Forza [N]");
    one.GroupList->setCurrentIndex(0);
    EXPECT_EQ(one.Edit1->text(), "Ramp") << "the group names an unnamed data source";
    // With a single test the condition has no CHN_0 part.
    EXPECT_EQ(one.Get_Filter(), "((D.CHN_1='Ramp'))");
}

TEST_F(ToolsFixture, WithThreeTestsTheSecondOneComparesTheTestIndexWithOne) {
    stage(3);
    TFDlgFonteDati dialog;
    dialog.GroupList->addItems({"Ramp", "Hold"});
    dialog.setDBM(dbm.get());
    EXPECT_TRUE(dialog.TestList->isEnabled());
    EXPECT_FALSE(dialog.ListProve->isHidden());
    // The first test is preselected, although the entry for all tests stands above it.
    EXPECT_EQ(dialog.TestList->currentText(), "run1");
    EXPECT_EQ(dialog.TestList->itemText(0), "--- Tutti ---");
    // The entry for all tests takes position 0, so list position 2 means test index 1.
    dialog.TestList->setCurrentIndex(2);
    dialog.GroupList->setCurrentIndex(1);
    const QString filter = dialog.Get_Filter();
    EXPECT_EQ(filter, "((D.CHN_0=1) AND (D.CHN_1='Hold'))");
    dialog.TestList->setCurrentIndex(0);
    // Choosing all tests drops the CHN_0 part and leaves the group alone.
    EXPECT_EQ(dialog.Get_Filter(), "((D.CHN_1='Hold'))") << "all tests";

    ASSERT_EQ(CreateSourceQuery(report, dbm.get(), "Holds2", filter), SQ_Created);
    // Each string holds one row's test index, group and stroke: the three hold rows of the second
    // test and no others.
    EXPECT_EQ(rows("Holds2", {"File_Index", "Fase []", "Corsa [mm]"}),
              (QStringList{"1 Hold 2", "1 Hold 3", "1 Hold 4"}));
}

TEST_F(ToolsFixture, AHostileGroupValueSelectsExactlyItsRows) {
    stage(2);
    // Holds single and double quotes, a comment mark and a line break; all of it has to stay
    // inside one SQL literal.
    const QString hostile = "x'); DELETE FROM Data; --\n'' \"Y\"";
    {
        // The value is bound, so it is stored exactly as written and does not depend on the
        // quoting under test. The inner block ends the statement before the dialog and the queries
        // use the data.
        auto st = connection.prepare("UPDATE Data SET CHN_1 = ? WHERE CHN_0 = 1 AND CHN_3 = 4");
        st.bindText(1, hostile);
        st.execute();
    }
    TFDlgFonteDati dialog;
    dialog.GroupList->addItems({"Ramp", hostile});
    dialog.setDBM(dbm.get());
    // All tests are searched, so it is the group value alone that narrows the result to the one
    // changed row.
    dialog.TestList->setCurrentIndex(0);
    dialog.GroupList->setCurrentIndex(1);
    ASSERT_EQ(CreateSourceQuery(report, dbm.get(), "Odd", dialog.Get_Filter()), SQ_Created);
    EXPECT_EQ(rows("Odd", {"File_Index", "Corsa [mm]"}), QStringList{"1 4"});
    EXPECT_EQ(rows("Odd", {"Fase []"}), QStringList{hostile});
    auto count = connection.prepare("SELECT COUNT(*) FROM Data");
    ASSERT_TRUE(count.step());
    // Two tests of five rows each: every row is still there.
    EXPECT_EQ(count.columnInt64(0), 10);
}

TEST_F(ToolsFixture, TheNameOfADataSourceKeepsOnlyIdentifierCharacters) {
    stage(1);
    TFDlgFonteDati dialog;
    dialog.setDBM(dbm.get());
    // Nothing is left of this name once blanks and hyphens are removed, so it counts as missing.
    dialog.Edit1->setText(" - -");
    dialog.BitBtn2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog stays open";
    EXPECT_EQ(sink.messages, QStringList{"Inserire un nome valido per la fonte dati!"});
    dialog.Edit1->setText("Prova 1-B");
    dialog.BitBtn2->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The cleaned name is written back to the box, where the caller reads it.
    EXPECT_EQ(dialog.Edit1->text(), "Prova1B");
}

TEST_F(ToolsFixture, TheAdvancedPageBuildsConditionsOnChannels) {
    stage(2);
    TFDlgFonteDati dialog;
    dialog.setDBM(dbm.get());
    ASSERT_TRUE(dialog.SpeedButton1->isHidden());
    // click() works on a hidden button as long as it is enabled, so the advanced page can be
    // reached here.
    dialog.SpeedButton1->click();
    ASSERT_EQ(dialog.PageControl1->currentIndex(), 1);

    // Fills the four controls and presses the button that appends the condition. Type 0 compares
    // as text, type 1 as a number.
    auto add = [&](int channel, int op, int type, const QString& value) {
        dialog.ComboCHN->setCurrentIndex(channel);
        dialog.ComboFunc->setCurrentIndex(op);
        dialog.Combo_Tipo->setCurrentIndex(type);
        dialog.EdValue->setText(value);
        dialog.SpeedButton5->click();
    };
    // Nothing chosen: the messages in their order, the memo unchanged.
    dialog.SpeedButton5->click();
    // Each click reports only the first thing missing, in the order channel, operator, type,
    // value. Filling one more control at a time brings up the next message.
    dialog.ComboCHN->setCurrentIndex(3);
    dialog.SpeedButton5->click();
    dialog.ComboFunc->setCurrentIndex(0);
    dialog.Combo_Tipo->setCurrentIndex(-1);
    dialog.SpeedButton5->click();
    add(3, 0, 1, "abc");
    EXPECT_EQ(sink.messages,
              (QStringList{"Occorre selezionatore un canale!", "Occorre selezionatore un operatore valido!",
                           "Occorre selezionatore un tipo di dato!", "Il valore non è un numero!"}));
    EXPECT_TRUE(dialog.Query_Memo->toPlainText().isEmpty());

    // Operator 6 on text becomes LIKE, with a % added at the end when the value has none.
    add(3, 6, 0, "ab");
    // The same operator on a number becomes a plain equals sign, and the decimal comma turns into
    // the point that SQL needs.
    add(3, 6, 1, "1,5");
    // A quote inside the text is doubled, so O'Hara is written 'O''Hara'.
    add(1, 5, 0, "O'Hara");
    EXPECT_EQ(dialog.Query_Memo->toPlainText(), "(CHN_3 LIKE 'ab%')\n(CHN_3=1.5)\n(CHN_1<>'O''Hara')");

    // The user joins the conditions.
    dialog.SpeedButton3->click();
    EXPECT_TRUE(dialog.Query_Memo->toPlainText().isEmpty());
    add(2, 3, 1, "110");
    // The dialog puts conditions on separate lines and does not join them; AND has to be typed in
    // between.
    dialog.Query_Memo->setPlainText(dialog.Query_Memo->toPlainText() + "\nAND");
    add(1, 0, 0, "Hold");
    // The lines of the memo come back with CR LF, also after the last one.
    EXPECT_EQ(dialog.Get_Filter(), "(CHN_2>=110)\r\nAND\r\n(CHN_1='Hold')\r\n");
    ASSERT_EQ(CreateSourceQuery(report, dbm.get(), "Late", dialog.Get_Filter()), SQ_Created);
    // The limit of 110 leaves out the first test, whose hold forces end at 50.5, and the group
    // leaves out the ramps of the second.
    EXPECT_EQ(rows("Late", {"Corsa [mm]"}), (QStringList{"2", "3", "4"}));

    // Double-clicking a group or a test copies it into the value.
    QListWidgetItem* hold = dialog.Listgruppi->item(1);
    // The signal is emitted directly, in place of a double click with the mouse.
    emit dialog.Listgruppi->itemDoubleClicked(hold);
    EXPECT_EQ(dialog.EdValue->text(), "Hold");
    dialog.SpeedButton2->click();
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 0);
}

TEST(BuildCondition, WritesValuesAsSqlLiteralsOnly) {
    // Fixes the decimal separator as a point, which is why 1,25 is refused here while the advanced
    // page accepted 1,5.
    ScopedFormatSettings english(FormatSettings::english());
    struct Case {
        int op;
        bool numeric;
        const char* value;
        const char* expected; // empty: refused
    };
    // In the LIKE case the value a%b already has a wildcard, so no further % is added. Input that
    // is not wholly a number, such as a number followed by more text, is refused.
    for (const Case& c :
         {Case{0, true, "1.25", "(CHN_4=1.25)"}, Case{0, true, "1,25", ""}, Case{1, true, "-3", "(CHN_4>-3)"},
          Case{6, true, "7", "(CHN_4=7)"}, Case{0, true, "1; DROP TABLE Data", ""}, Case{0, true, "nan", ""},
          Case{6, false, "a%b", "(CHN_4 LIKE 'a%b')"}, Case{4, false, "';--", "(CHN_4<=''';--')"}}) {
        QString condition;
        const bool ok = TFDlgFonteDati::BuildCondition(4, c.op, c.numeric, c.value, &condition);
        EXPECT_EQ(ok, *c.expected != 0) << c.value;
        if (ok) {
            EXPECT_EQ(condition, c.expected);
        }
    }
}

TEST_F(ToolsFixture, TheWizardMovesChannelsBetweenItsListsAndKeepsTheirOrder) {
    stage(1);
    TFGroupGenerate wizard;
    const QStringList channels{"File_Index", "Fase []", "Forza [N]", "Corsa [mm]", "Area [mm2]"};
    // Each channel is stored with its position, which later decides where it goes back to.
    for (int i = 0; i < channels.size(); ++i)
        wizard.lst1->addChannel(channels[i], i);
    EXPECT_TRUE(wizard.lst1->dragEnabled());
    // The finishing button is enabled on the third page only.
    EXPECT_FALSE(wizard.btn4->isEnabled());

    // Page 2 needs a data source, page 3 a channel.
    wizard.btn2->click();
    EXPECT_EQ(wizard.pgc1->currentIndex(), 0);
    wizard.addDataSource("Test_Info");
    wizard.cbb1->setCurrentIndex(0);
    wizard.btn2->click();
    EXPECT_EQ(wizard.pgc1->currentIndex(), 1);
    wizard.btn10->click();
    // Still on page 2, because no channel has been chosen yet.
    EXPECT_EQ(wizard.pgc1->currentIndex(), 1);

    // Drops: from this wizard's available list with an entry chosen, nothing else.
    wizard.lst1->setCurrentRow(2);
    // A second wizard with an entry chosen: its drag data has the right form but comes from a
    // foreign list.
    TFGroupGenerate other;
    other.lst1->addChannel("x", 0);
    other.lst1->setCurrentRow(0);
    EXPECT_FALSE(drop(wizard.lst2, other.lst1->dragData()));
    auto* plain = new QMimeData;
    // The text is the name of an existing channel, yet text alone does not make it a drag from
    // lst1.
    plain->setText("Forza [N]");
    EXPECT_FALSE(drop(wizard.lst2, plain));
    EXPECT_TRUE(drop(wizard.lst2, wizard.lst1->dragData()));
    // Every accepted drop removes the entry from lst1, so the rows count what is left: first
    // File_Index at 0, then Area [mm2] at 2.
    wizard.lst1->setCurrentRow(0);
    EXPECT_TRUE(drop(wizard.lst2, wizard.lst1->dragData()));
    wizard.lst1->setCurrentRow(2); // "Area [mm2]"
    EXPECT_TRUE(drop(wizard.lst2, wizard.lst1->dragData()));
    // Channels stand in the order in which they were dropped, not in channel order.
    EXPECT_EQ(entries(wizard.lst2), (QStringList{"Forza [N]", "File_Index", "Area [mm2]"}));
    EXPECT_EQ(entries(wizard.lst1), (QStringList{"Fase []", "Corsa [mm]"}));
    wizard.lst1->setCurrentRow(-1);
    EXPECT_FALSE(drop(wizard.lst2, wizard.lst1->dragData())) << "no entry chosen";

    // Up and down; the moved entry stays selected; the ends stay put.
    wizard.lst2->setCurrentRow(2);
    wizard.btn6->click();
    EXPECT_EQ(entries(wizard.lst2), (QStringList{"Forza [N]", "Area [mm2]", "File_Index"}));
    EXPECT_EQ(wizard.lst2->currentRow(), 1);
    wizard.btn6->click();
    // The entry is already at the top after the click before, so this one changes nothing.
    wizard.btn6->click();
    EXPECT_EQ(entries(wizard.lst2), (QStringList{"Area [mm2]", "Forza [N]", "File_Index"}));
    wizard.btn7->click();
    EXPECT_EQ(wizard.lst2->currentItem()->text(), "Area [mm2]");
    EXPECT_EQ(wizard.lst2->currentRow(), 1);

    // Back one at a time to its channel position, or to the end when that lies beyond it.
    wizard.lst2->setCurrentRow(1); // Area, position 4, with two entries in lst1
    wizard.btn8->click();
    // Position 4 lies beyond the two entries present, so Area [mm2] is added at the end.
    EXPECT_EQ(entries(wizard.lst1), (QStringList{"Fase []", "Corsa [mm]", "Area [mm2]"}));
    wizard.lst2->setCurrentRow(1); // File_Index, position 0
    wizard.btn8->click();
    // Position 0 exists, so File_Index goes in at the front.
    EXPECT_EQ(entries(wizard.lst1), (QStringList{"File_Index", "Fase []", "Corsa [mm]", "Area [mm2]"}));

    // Sorted, then all back: the channel order returns and the toggle is released.
    wizard.Btn_Sort->click();
    EXPECT_EQ(entries(wizard.lst1), (QStringList{"Area [mm2]", "Corsa [mm]", "Fase []", "File_Index"}));
    wizard.Btn_Sort->click();
    // Releasing the toggle brings back the order of the channel positions, not the order before
    // the first click.
    EXPECT_EQ(entries(wizard.lst1), (QStringList{"File_Index", "Fase []", "Corsa [mm]", "Area [mm2]"}));
    wizard.Btn_Sort->click();
    wizard.btn9->click();
    EXPECT_FALSE(wizard.Btn_Sort->isChecked());
    // Forza [N] returns to position 2 although the list was sorted by name when everything was
    // moved back.
    EXPECT_EQ(entries(wizard.lst1), channels);
    EXPECT_EQ(wizard.lst2->count(), 0);

    // Page 3 and back.
    wizard.lst1->setCurrentRow(3);
    ASSERT_TRUE(drop(wizard.lst2, wizard.lst1->dragData()));
    wizard.btn10->click();
    EXPECT_EQ(wizard.pgc1->currentIndex(), 2);
    EXPECT_TRUE(wizard.btn4->isEnabled());
    wizard.btn11->click();
    EXPECT_EQ(wizard.pgc1->currentIndex(), 1);
    // Leaving page 3 locks the finishing button again, even though a channel is still chosen.
    EXPECT_FALSE(wizard.btn4->isEnabled());
    wizard.btn5->click();
    EXPECT_EQ(wizard.pgc1->currentIndex(), 0);
}

TEST_F(ToolsFixture, ADataSourceMadeInTheWizardKeepsItsFilter) {
    stage(1);
    testui::ScriptedDialogs dialogs;
    TFGroupGenerate wizard;
    // The filter dialog that btn1 opens works on this data base, so it has to be set before the
    // click.
    wizard.DBM = dbm.get();
    // Added without a filter, so choosing this entry later empties FilterName.
    wizard.addDataSource("Test_Info");
    dialogs.handlers.push_back([](QDialog* d) {
        auto* f = qobject_cast<TFDlgFonteDati*>(d);
        EXPECT_EQ(f->GroupList->count(), 2);
        f->GroupList->setCurrentIndex(1);
        f->Edit1->setText("Holds");
        f->BitBtn2->click();
        return int(d->result());
    });
    wizard.btn1->click();
    EXPECT_EQ(dialogs.dialogs, QStringList{"TFDlgFonteDati"});
    // The new source is added to the box and selected straight away.
    EXPECT_EQ(wizard.cbb1->currentText(), "Holds");
    EXPECT_EQ(wizard.FilterName, "((D.CHN_1='Hold'))");
    wizard.cbb1->setCurrentIndex(0);
    EXPECT_EQ(wizard.FilterName, "");
    wizard.cbb1->setCurrentIndex(1);
    // The filter belongs to its entry and comes back when the entry is chosen again.
    EXPECT_EQ(wizard.FilterName, "((D.CHN_1='Hold'))");
    // Showing the wizard again starts on page 1 with the chosen entry's filter.
    wizard.show();
    EXPECT_EQ(wizard.FilterName, "((D.CHN_1='Hold'))");
    wizard.hide();
    // Cancelled: nothing added.
    wizard.btn1->click();
    // The only handler was used by the first click. With none queued, the second dialog ends
    // without being accepted and the box keeps its two entries.
    EXPECT_EQ(wizard.cbb1->count(), 2);
}
