// The virtual-table dialog's grid rules: titles in the first row, one expression per cell, the
// column and row commands, and the grid written into the table on OK only.

#include "EditorFixture.h"

#include "chart/editors/ExpressionEditor.h"
#include "chart/editors/TFPyxchart_Dlg_VirtualTable.h"
#include "platform/report/model/Report.h"

#include <QBuffer>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace editortest;
using Answer = platform::DialogProvider::Answer;

namespace {

// Each test starts with a fresh 2 by 2 table, X = 1, 2 and Y = 10, 20. In the grid everything
// shifts by one: row 0 holds the titles and column 0 the row numbers, so the second expression of
// Y is grid cell (2, 2).
class VirtualTableDialog : public EditorTest {
protected:
    VirtualTableDialog() {
        table.Redim(2);
        table.Column(0).Title = QStringLiteral("X");
        table.Column(0).DataExp = {QStringLiteral("1"), QStringLiteral("2")};
        table.Column(1).Title = QStringLiteral("Y");
        table.Column(1).DataExp = {QStringLiteral("10"), QStringLiteral("20")};
    }
    // Opens the dialog on `table` the way a caller does and hands it to `body`.
    bool run(const std::function<void(TFPyxchart_Dlg_VirtualTable&, QTableWidget&)>& body, bool ok = true) {
        // The handler has to be queued before the dialog is executed, because it plays the user
        // while the dialog is open. Its return value ends the dialog, so ok = false makes run
        // return false.
        then([body, ok](QDialog* d) {
            auto* dlg = static_cast<TFPyxchart_Dlg_VirtualTable*>(d);
            // The tests reach the grid by its object name, so renaming Grid1 in the dialog breaks
            // each test that goes through run.
            body(*dlg, *dlg->findChild<QTableWidget*>(QStringLiteral("Grid1")));
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        return ExecuteVirtualTableDialog(nullptr, table, nullptr);
    }
    // Call this before the action that opens the input box; the answer waits in the queue until
    // then. The text is captured by value because the handler runs after this method has returned.
    void answerInput(const QString& text) {
        then([text](QDialog* d) {
            auto* box = qobject_cast<QInputDialog*>(d);
            // ASSERT_NE cannot stand here: it expands to a plain return, and this lambda returns
            // an int. The check below therefore leaves by hand.
            EXPECT_NE(box, nullptr);
            if (!box)
                return int(QDialog::Rejected);
            box->setTextValue(text);
            return int(QDialog::Accepted);
        });
    }
    void press(TFPyxchart_Dlg_VirtualTable& d, const char* button) {
        // click() runs the command before it returns, so the effect on the grid, including an
        // input box answered on the way, can be checked on the next line.
        d.findChild<QToolButton*>(QString::fromLatin1(button))->click();
    }
    // A cell without an item reads as empty text instead of crashing the test.
    static QString cell(QTableWidget& g, int r, int c) {
        return g.item(r, c) ? g.item(r, c)->text() : QString();
    }

    TVirtualTable table;
};

} // namespace

TEST_F(VirtualTableDialog, GridShowsTitlesRowNumbersAndExpressions) {
    run([](TFPyxchart_Dlg_VirtualTable&, QTableWidget& g) {
        EXPECT_FALSE(g.isHidden());
        // Two table columns plus the row-number column give 3; two expressions plus the title row
        // give 3 rows.
        EXPECT_EQ(g.columnCount(), 3);
        EXPECT_EQ(g.rowCount(), 3);
        EXPECT_EQ(cell(g, 0, 1), QStringLiteral("X"));
        EXPECT_EQ(cell(g, 0, 2), QStringLiteral("Y"));
        EXPECT_EQ(cell(g, 1, 0), QStringLiteral("1"));
        EXPECT_EQ(cell(g, 2, 0), QStringLiteral("2"));
        EXPECT_EQ(cell(g, 2, 2), QStringLiteral("20"));
        EXPECT_FALSE(g.item(0, 1)->flags() & Qt::ItemIsEditable) << "titles are edited through the input box";
    });
}

TEST_F(VirtualTableDialog, ColumnsWithoutRowsOpenWithOneRowOfZero) {
    // Both columns keep their titles and lose their expressions, so the table has columns but no
    // rows.
    table.Column(0).DataExp.clear();
    table.Column(1).DataExp.clear();
    run([](TFPyxchart_Dlg_VirtualTable&, QTableWidget& g) {
        EXPECT_EQ(g.rowCount(), 2);
        EXPECT_EQ(cell(g, 1, 1), QStringLiteral("0"));
        EXPECT_EQ(cell(g, 1, 2), QStringLiteral("0"));
    });
    // run accepts by default, so the row the dialog added for display is also stored in the table.
    EXPECT_EQ(table.RowCount(), 1);
}

TEST_F(VirtualTableDialog, ZeroColumnsHidesTheGridUntilColumnsComeBack) {
    EXPECT_TRUE(run([this](TFPyxchart_Dlg_VirtualTable& d, QTableWidget& g) {
        // Both answers go through the same button: 0 drops all columns, and 3 builds new ones.
        answerInput(QStringLiteral("0"));
        press(d, "SpeedButton1");
        EXPECT_TRUE(g.isHidden());
        answerInput(QStringLiteral("3"));
        press(d, "SpeedButton1");
        EXPECT_FALSE(g.isHidden());
        EXPECT_EQ(g.columnCount(), 4);
        // A new column is titled by its position, so the third is Field3. The second column reads
        // 0 where Y had 10, which shows that passing through zero columns discards the old
        // expressions.
        EXPECT_EQ(cell(g, 0, 3), QStringLiteral("Field3"));
        EXPECT_EQ(cell(g, 1, 2), QStringLiteral("0"));
    }));
    EXPECT_EQ(table.ColumnCount(), 3);

    // This dialog opens on the three columns stored above. Accepting with none left is allowed and
    // empties the table.
    EXPECT_TRUE(run([this](TFPyxchart_Dlg_VirtualTable& d, QTableWidget&) {
        answerInput(QStringLiteral("0"));
        press(d, "SpeedButton1");
    }));
    EXPECT_EQ(table.ColumnCount(), 0);
}

TEST_F(VirtualTableDialog, CountsThatAreNotNaturalNumbersChangeNothing) {
    // A negative number, a text and an empty answer stand for the ways an input can fail to be a
    // count. Each round opens the dialog again and accepts it, so the table itself is checked too.
    for (const QString& typed : {QStringLiteral("-1"), QStringLiteral("x"), QStringLiteral("")}) {
        run([&](TFPyxchart_Dlg_VirtualTable& d, QTableWidget& g) {
            answerInput(typed);
            // SpeedButton3 asks for the number of rows, SpeedButton1 for the number of columns.
            press(d, "SpeedButton3");
            EXPECT_EQ(g.rowCount(), 3);
            answerInput(typed);
            press(d, "SpeedButton1");
            EXPECT_EQ(g.columnCount(), 3);
        });
        EXPECT_EQ(table.RowCount(), 2);
        EXPECT_EQ(table.ColumnCount(), 2);
    }
}

TEST_F(VirtualTableDialog, CellEditsSurviveTheCommandsAndAreStoredOnOk) {
    run([this](TFPyxchart_Dlg_VirtualTable& d, QTableWidget& g) {
        // Two cells through the expression editor, one typed, one title through the input box.
        then([](QDialog* e) {
            auto* memo = e->findChild<QPlainTextEdit*>(QStringLiteral("ExprMemo"));
            EXPECT_EQ(memo->toPlainText(), QStringLiteral("1"));
            memo->setPlainText(QStringLiteral("Sin(0.5)"));
            return int(QDialog::Accepted);
        });
        // EditCell takes the column first and the row second, the reverse of QTableWidget::item.
        // EditCell(1, 0) further down is thus the title of the first column, and item(2, 1) is its
        // second expression.
        d.EditCell(1, 1);
        then([](QDialog* e) {
            e->findChild<QPlainTextEdit*>(QStringLiteral("ExprMemo"))
                ->setPlainText(QStringLiteral("2*3\n+1"));
            return int(QDialog::Accepted);
        });
        // The line break typed into the memo is stored as a space, so this cell ends up as 2*3 +1.
        d.EditCell(2, 2);
        g.item(2, 1)->setText(QStringLiteral("7"));
        answerInput(QStringLiteral("Tempo"));
        d.EditCell(1, 0);
        // Nothing happens on the row numbers or below the grid.
        d.EditCell(0, 1);
        d.EditCell(1, 5);
        // An empty queue shows that the three answers given so far were used by the three edits
        // that open a dialog.
        EXPECT_TRUE(dialogs.handlers.empty());
        // A new row keeps what was typed.
        answerInput(QStringLiteral("3"));
        press(d, "SpeedButton3");
        EXPECT_EQ(g.rowCount(), 4);
        EXPECT_EQ(cell(g, 1, 1), QStringLiteral("Sin(0.5)"));
        EXPECT_EQ(cell(g, 0, 1), QStringLiteral("Tempo"));
        // The cells of an added row start as 0.
        EXPECT_EQ(cell(g, 3, 2), QStringLiteral("0"));
    });
    // The count is asserted first because the lines below index both columns.
    ASSERT_EQ(table.ColumnCount(), 2);
    EXPECT_EQ(table.Column(0).Title, QStringLiteral("Tempo"));
    EXPECT_EQ(table.Column(0).DataExp, QStringList({"Sin(0.5)", "7", "0"}));
    EXPECT_EQ(table.Column(1).DataExp, QStringList({"10", "2*3 +1", "0"}));
}

TEST_F(VirtualTableDialog, DeletingAsksAndTakesTheSelectedColumnOrRow) {
    run([this](TFPyxchart_Dlg_VirtualTable& d, QTableWidget& g) {
        // The row command acts on the current cell, here grid row 2, the second expression row.
        // Refusing leaves 3 rows; agreeing removes 2 and 20 and keeps 1 and 10.
        g.setCurrentCell(2, 1);
        dialogs.answers = {Answer::No};
        press(d, "SpeedButton4");
        EXPECT_EQ(g.rowCount(), 3);
        dialogs.answers = {Answer::Yes};
        press(d, "SpeedButton4");
        EXPECT_EQ(g.rowCount(), 2);
        EXPECT_EQ(cell(g, 1, 2), QStringLiteral("10"));
        g.setCurrentCell(1, 1);
        dialogs.answers = {Answer::Yes};
        press(d, "SpeedButton2");
        EXPECT_EQ(g.columnCount(), 2);
        // With X gone, Y moves from grid column 2 to column 1.
        EXPECT_EQ(cell(g, 0, 1), QStringLiteral("Y"));
        // The fixed column is no column of the table.
        g.setCurrentCell(1, 0);
        // No answer is prepared here, and the question list below has no fourth entry, so the
        // command stops before it asks.
        press(d, "SpeedButton2");
        EXPECT_EQ(g.columnCount(), 2);
    });
    // The refused row question counts as well, hence the same text twice.
    EXPECT_EQ(dialogs.questions,
              QStringList({"Vuoi eliminare la riga selezionata?", "Vuoi eliminare la riga selezionata?",
                           "Vuoi eliminare la colonna selezionata?"}));
    ASSERT_EQ(table.ColumnCount(), 1);
    EXPECT_EQ(table.Column(0).DataExp, QStringList({"10"}));
}

TEST_F(VirtualTableDialog, CancelLeavesTheCallersTable) {
    // Comparing the streamed bytes covers whatever the table writes, not just titles and
    // expressions.
    QByteArray before;
    {
        QBuffer b(&before);
        b.open(QIODevice::WriteOnly);
        table.Savetostream(b);
    }
    EXPECT_FALSE(run(
        [this](TFPyxchart_Dlg_VirtualTable& d, QTableWidget& g) {
            // One change goes straight into a cell and one through a command, so both ways of
            // editing are shown to stay in the dialog.
            g.item(1, 1)->setText(QStringLiteral("99"));
            answerInput(QStringLiteral("5"));
            press(d, "SpeedButton1");
        },
        false));
    QByteArray after;
    QBuffer b(&after);
    b.open(QIODevice::WriteOnly);
    table.Savetostream(b);
    EXPECT_EQ(after, before);
}

TEST_F(VirtualTableDialog, ExpressionEditorOffersTheReportsDataSets) {
    platform::Report report;
    report.setVariables({QStringLiteral("Carico=10")});
    ExpressionEditor all(&report, nullptr);
    QTreeWidget* tree = all.dataTree();
    ASSERT_GE(tree->topLevelItemCount(), 3);
    // The report's variables are listed under the second top-level node by name, without the
    // value.
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("Carico"));
    all.setExpression(QStringLiteral("2 * "));
    // Inserting puts the name in square brackets behind the text already there, so 2 * becomes 2 *
    // [Carico].
    all.insertItem(tree->topLevelItem(1)->child(0));
    EXPECT_EQ(all.expression(), QStringLiteral("2 * [Carico]"));

    // Without a report the first node is still present but has no children.
    ExpressionEditor none(nullptr, nullptr, QString());
    EXPECT_EQ(none.dataTree()->topLevelItem(0)->childCount(), 0);
}
