/*
 * Checks the data window, a grid over the tables of a document panel's database, with its filters,
 * navigator buttons and text editing. The fixture opens a panel on two files and lets it show the
 * window. Tests act through the window's controls or its model and compare the results with what
 * SQL reads straight from the panel's database. The window is shared: a panel that shows it later
 * takes it over, and edits then go to that panel's data and refresh its report. The last test
 * holds the model to reading rows only as needed.
 */
#include "DataFixture.h"

#include "documents/TDBMaster.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Report.h"
#include "platform/sqlite/SqliteConnection.h"
#include "reports/DataWindows.h"
#include "reports/TF_DlgText.h"
#include "reports/TFrm_Data_Dlg.h"
#include "reports/TestDataModel.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using panelfx::pump;

namespace {

// Two files of six rows give twelve: keys 1 to 6 have forces 10 to 60 and the groups A, O'Neil, B
// in turn, keys 7 to 12 have forces 1010 to 1060 and group B only. CHN_0 is the test index, CHN_1
// the group, CHN_2 the force and CHN_3 the stroke, which runs from 0 to 5 in each file.
class DataWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        RegisterDataWindows();
        panel = std::make_unique<TF_VnkDocPanel>();
        ASSERT_TRUE(panel->Init(datafx::writeGroupTest(dir.filePath("a.txt"), "AB1", 6) + "\n" +
                                    datafx::writeGroupTest(dir.filePath("b.txt"), "CD2", 6, {"B"}, 1000),
                                QString(), false));
        panel->show();
        panel->Show_Data_Form();
        window = findWindow();
        ASSERT_TRUE(window);
        window->model()->setObjectName("model");
    }
    // The window goes before the panel whose data it shows. Its deferred deletion is carried out
    // here, so that the next test cannot find the old window by name.
    void TearDown() override {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        panel.reset();
    }
    static TFrm_Data_Dlg* findWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "DATA_FORM_NAME")
                if (auto* d = qobject_cast<TFrm_Data_Dlg*>(w))
                    return d;
        return nullptr;
    }
    // Counts in the database itself, past the window's model. The condition is pasted into the
    // statement, so "1" counts all rows and "0" none.
    qint64 count(const QString& where) {
        auto s = panel->con1().prepare("SELECT count(*) FROM Data WHERE " + where);
        s.step();
        return s.columnInt64(0);
    }
    // An invalid QVariant means that no row has this key, which is how the delete test sees that
    // the row is gone.
    QVariant stored(const QString& column, qint64 key) {
        auto s = panel->con1().prepare("SELECT \"" + column + "\" FROM Data WHERE IDKEY = ?");
        s.bindInt64(1, key);
        return s.step() ? s.columnValue(0) : QVariant();
    }
    // Field filter on channel entry `field` (0 is the test index).
    void filter(int field, const QString& op, const QString& value) {
        window->CB_FilterFields->setCurrentIndex(field);
        // findText gives -1 for an operator that the current language's list lacks, which would
        // leave no operator selected.
        window->CB_Func->setCurrentIndex(window->CB_Func->findText(op));
        window->ED_FilterVal->setText(value);
        // setChecked does not send clicked, so the handler is called by hand afterwards.
        window->SB_Filter->setChecked(true);
        window->SB_FilterClick();
    }
    QModelIndex cell(int row, const QString& column) {
        return window->model()->index(row, window->model()->columnIndex(column));
    }

    QTemporaryDir dir;
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    std::unique_ptr<TF_VnkDocPanel> panel;
    QPointer<TFrm_Data_Dlg> window;
};

} // namespace

TEST_F(DataWindow, ShowsValuesWithTitlesHiddenKeyAndShading) {
    TestDataModel* m = window->model();
    EXPECT_EQ(window->windowTitle(), "Test data ");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(m->rowCount(), 12);
    EXPECT_TRUE(window->DBGrid1->isColumnHidden(0)); // IDKEY
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "File_Index");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Gruppo []");
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Forza [N]");
    EXPECT_EQ(window->CB_FilterFields->count(), 4);
    EXPECT_EQ(window->CB_FilterFields->itemText(3), "Corsa [mm]");
    EXPECT_TRUE(m->isTextColumn(2));
    // Text cells are not edited in place; a key pressed on them opens the text dialog instead.
    EXPECT_FALSE(m->flags(cell(0, "CHN_1")) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(cell(0, "CHN_2")) & Qt::ItemIsEditable);
    // Rows of the second test (index 1) are grey, the first test's are not.
    EXPECT_FALSE(m->data(cell(0, "CHN_2"), Qt::BackgroundRole).isValid());
    EXPECT_EQ(m->data(cell(6, "CHN_2"), Qt::BackgroundRole).value<QColor>(), QColor(235, 235, 235));
    // The test filter lists every test after "Tutte".
    EXPECT_FALSE(window->GB_Prove->isHidden());
    // "Tutte" plus the two files, so an entry's position is the test index plus one.
    EXPECT_EQ(window->CB_ListProve->count(), 3);
    EXPECT_EQ(window->CB_ListProve->itemText(0), "Tutte");
    EXPECT_EQ(window->CB_ListProve->itemText(2), "b");
}

TEST_F(DataWindow, FieldFilterOnNumbersAndTextBindsTheValue) {
    struct Case {
        // The position of the field entry is also the channel number: entry 2 filters CHN_2.
        int field;
        QString op, value, where;
    } cases[] = {
        {2, "=", "30", "CHN_2 = 30"},     {2, "<", "30", "CHN_2 < 30"},
        {2, ">", "1030", "CHN_2 > 1030"}, {2, ">=", "1030", "CHN_2 >= 1030"},
        {2, "<=", "20", "CHN_2 <= 20"},   {2, "<>", "30", "CHN_2 <> 30"},
        {3, ">=", "2.5", "CHN_3 >= 2.5"}, {1, "=", "O'Neil", "CHN_1 = 'O''Neil'"},
        {1, "<>", "B", "CHN_1 <> 'B'"},   {1, "=", "x' OR '1'='1", "0"},
    };
    for (const Case& c : cases) {
        filter(c.field, c.op, c.value);
        EXPECT_TRUE(sink.messages.isEmpty())
            << c.where.toStdString() << sink.messages.join("|").toStdString();
        // CHN_3 >= 2.5 gives strokes 3, 4 and 5 of both files, so 6 rows. The last case matches
        // nothing, since its whole text is compared as one value; pasted into the statement, it
        // would have matched all 12 rows.
        EXPECT_EQ(window->model()->rowCount(), count(c.where)) << c.where.toStdString();
    }
    EXPECT_EQ(count("1"), 12); // nothing was changed by the hostile value
    // LIKE is offered by the Italian list only.
    EXPECT_EQ(window->CB_Func->findText("LIKE"), -1);
    // The operator list comes with the form's language, so LIKE can be picked only after this
    // switch. English is set again for the rest of the test.
    window->findChild<platform::FormTranslation*>()->setLanguage(platform::LanguageItalian);
    filter(1, "LIKE", "%Ne%");
    EXPECT_EQ(window->model()->rowCount(), count("CHN_1 LIKE '%Ne%'"));
    EXPECT_EQ(window->model()->rowCount(), 2);
    window->findChild<platform::FormTranslation*>()->setLanguage(platform::LanguageEnglish);

    // A number that does not parse: the error's message, the grid unfiltered, the button released.
    filter(2, ">", "abc");
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages.first().contains("abc"));
    EXPECT_EQ(window->model()->rowCount(), 12);
    EXPECT_FALSE(window->SB_Filter->isChecked());
}

TEST_F(DataWindow, TestFilterAloneAndWithTheFieldFilter) {
    window->CB_ListProve->setCurrentIndex(2); // the second test: index 1
    window->SB_FilterClick();
    EXPECT_EQ(window->model()->rowCount(), 6);
    EXPECT_EQ(window->model()->value(0, 1).toInt(), 1);
    filter(2, ">", "1030");
    // Both filters apply together: of the second test's forces, 1040, 1050 and 1060 exceed 1030.
    EXPECT_EQ(window->model()->rowCount(), count("CHN_0 = 1 AND CHN_2 > 1030"));
    window->CB_ListProve->setCurrentIndex(1);
    window->SB_FilterClick();
    // The field filter stays on while the test changes, and the first test's forces end at 60.
    EXPECT_EQ(window->model()->rowCount(), 0);
    // Switching to the plate table removes every filter and disables the field filter.
    window->RB_Targa->setChecked(true);
    window->RG_TabellaClick();
    EXPECT_EQ(window->model()->table(), "Info");
    EXPECT_EQ(window->model()->rowCount(), 2);
    EXPECT_FALSE(window->SB_Filter->isEnabled());
    EXPECT_FALSE(window->CB_FilterFields->isEnabled());
    EXPECT_EQ(window->CB_FilterFields->count(), 0);
    EXPECT_EQ(window->model()->headerData(1, Qt::Horizontal).toString(), "TAR_File_Name");
    EXPECT_TRUE(window->model()->filter().isEmpty());
}

TEST_F(DataWindow, SingleTestHidesTheTestFilter) {
    auto single = std::make_unique<TF_VnkDocPanel>();
    ASSERT_TRUE(single->Init(datafx::writeGroupTest(dir.filePath("c.txt"), "EF3", 4), QString(), false));
    single->Show_Data_Form();
    EXPECT_EQ(findWindow(), window.data());
    EXPECT_TRUE(window->GB_Prove->isHidden());
    EXPECT_EQ(window->model()->rowCount(), 4);
    filter(2, "<", "30");
    EXPECT_EQ(window->model()->rowCount(), 2);
    single.reset();
    EXPECT_FALSE(window->isVisible()); // the panel it served closed it
}

TEST_F(DataWindow, EditPostCancelAndDelete) {
    int updates = 0;
    QObject::connect(&panel->engine(), &platform::ReportEngine::reportPrepared, [&] { ++updates; });
    TestDataModel* m = window->model();
    // Row 2 is key 3, with force 30 and stroke 2. The key is kept because the row number points to
    // another record after the delete.
    const qint64 key = m->keyAt(2);

    // Typed into the grid's editor, posted by the navigator.
    window->DBGrid1->setCurrentIndex(cell(2, "CHN_2"));
    window->DBGrid1->edit(cell(2, "CHN_2"));
    auto* editor = qobject_cast<QLineEdit*>(window->DBGrid1->indexWidget(cell(2, "CHN_2")));
    ASSERT_TRUE(editor);
    editor->setText("12.5");
    // No Enter is sent: the button itself has to take over the text of the open editor before it
    // posts.
    window->NavPost->trigger();
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join("|").toStdString();
    EXPECT_DOUBLE_EQ(stored("CHN_2", key).toDouble(), 12.5);
    EXPECT_EQ(updates, 1);

    // Cancel drops the pending value.
    EXPECT_TRUE(m->setData(cell(2, "CHN_3"), "99"));
    EXPECT_TRUE(m->isEditing());
    EXPECT_EQ(m->value(2, m->columnIndex("CHN_3")).toDouble(), 99);
    window->NavCancel->trigger();
    EXPECT_FALSE(m->isEditing());
    EXPECT_EQ(stored("CHN_3", key).toDouble(), 2);
    EXPECT_EQ(m->value(2, m->columnIndex("CHN_3")).toDouble(), 2);

    // A value that is no number is refused with the reason; the row stays as it was.
    EXPECT_FALSE(m->setData(cell(2, "CHN_3"), "abc"));
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_FALSE(m->isEditing());

    // A post the data base refuses: the reason, the row as stored, no update.
    panel->con1().exec(
        "CREATE TRIGGER nope BEFORE UPDATE ON Data BEGIN SELECT RAISE(ABORT, 'row is locked'); END");
    // The value is a valid number and becomes pending; only the post meets the trigger, which
    // aborts an UPDATE on Data.
    EXPECT_TRUE(m->setData(cell(2, "CHN_3"), "7"));
    window->NavPost->trigger();
    ASSERT_EQ(sink.messages.size(), 2);
    EXPECT_TRUE(sink.messages.last().contains("row is locked"));
    EXPECT_EQ(m->value(2, m->columnIndex("CHN_3")).toDouble(), 2);
    EXPECT_FALSE(m->isEditing());
    // The refused post must not prepare the report again, so the count stays at the one successful
    // post.
    EXPECT_EQ(updates, 1);
    panel->con1().exec("DROP TRIGGER nope");

    // Delete asks first; Cancel keeps the row.
    window->DBGrid1->setCurrentIndex(cell(2, "CHN_2"));
    dialogs.answers = {platform::DialogProvider::Answer::Cancel};
    window->NavDelete->trigger();
    EXPECT_EQ(dialogs.questions.last(), "Do you want to delete the current record?");
    EXPECT_EQ(count("1"), 12);
    dialogs.answers = {platform::DialogProvider::Answer::Ok};
    window->NavDelete->trigger();
    EXPECT_EQ(count("1"), 11);
    EXPECT_FALSE(stored("IDKEY", key).isValid());
    EXPECT_EQ(m->rowCount(), 11);
    EXPECT_EQ(m->keyAt(2), key + 1);
    EXPECT_EQ(updates, 2);
}

TEST_F(DataWindow, AnyKeyOnATextCellOpensTheTextDialog) {
    TestDataModel* m = window->model();
    const qint64 key = m->keyAt(1);
    window->DBGrid1->setCurrentIndex(cell(1, "CHN_1"));
    // Cancel leaves the cell unchanged.
    QTest::keyClick(window->DBGrid1, Qt::Key_Down);
    ASSERT_EQ(dialogs.dialogs, QStringList{"TF_DlgText"});
    EXPECT_EQ(window->DBGrid1->currentIndex(), cell(1, "CHN_1")); // the arrow did not move
    EXPECT_EQ(stored("CHN_1", key).toString(), "O'Neil");
    // OK on the unchanged text stores it as it was: no line break is added.
    dialogs.handlers.push_back([](QDialog* d) {
        EXPECT_EQ(static_cast<TF_DlgText*>(d)->Memo1->toPlainText(), "O'Neil");
        return int(QDialog::Accepted);
    });
    // Tab, like Down above, would normally move to another cell; on a text cell it opens the
    // dialog.
    QTest::keyClick(window->DBGrid1, Qt::Key_Tab);
    EXPECT_EQ(stored("CHN_1", key).toString(), "O'Neil");
    dialogs.handlers.push_back([](QDialog* d) {
        static_cast<TF_DlgText*>(d)->Memo1->setPlainText("two\nlines");
        return int(QDialog::Accepted);
    });
    QTest::keyClick(window->DBGrid1, Qt::Key_X);
    EXPECT_EQ(stored("CHN_1", key).toString(), "two\r\nlines");
    EXPECT_EQ(m->value(1, 2).toString(), "two\r\nlines");
    // CR and LF each turn into a space, hence two between the words.
    EXPECT_EQ(m->data(cell(1, "CHN_1")).toString(), "two  lines"); // shown on one line
    QString error;
    ASSERT_TRUE(m->setCellText(1, 2, QString(60, u'x'), error)) << error.toStdString();
    EXPECT_EQ(m->data(cell(1, "CHN_1")).toString(), QString(50, u'x')); // the first 50 characters
    // The cut is for display only; the model still gives all 60 characters.
    EXPECT_EQ(m->fullText(1, 2), QString(60, u'x'));
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_F(DataWindow, EditsRefreshOnlyThePanelThatShowedTheWindow) {
    auto second = std::make_unique<TF_VnkDocPanel>();
    ASSERT_TRUE(second->Init(datafx::writeGroupTest(dir.filePath("c.txt"), "EF3", 4), QString(), false));
    second->Show_Data_Form();
    int first = 0, other = 0;
    QObject::connect(&panel->engine(), &platform::ReportEngine::reportPrepared, [&] { ++first; });
    QObject::connect(&second->engine(), &platform::ReportEngine::reportPrepared, [&] { ++other; });
    TestDataModel* m = window->model();
    EXPECT_EQ(m->rowCount(), 4);
    ASSERT_TRUE(m->setData(cell(0, "CHN_2"), "5"));
    QString error;
    ASSERT_TRUE(m->post(error)) << error.toStdString();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(first, 0);
    // Keys start at 1 in both databases, so the same key tells the two documents apart: 5 here, 10
    // in the first.
    auto s = second->con1().prepare("SELECT CHN_2 FROM Data WHERE IDKEY = 1");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.columnDouble(0), 5);
    // The first document's data are untouched.
    EXPECT_EQ(stored("CHN_2", 1).toDouble(), 10);
}

TEST_F(DataWindow, ReadsOnlyTheRowsShown) {
    auto big = std::make_unique<TF_VnkDocPanel>();
    ASSERT_TRUE(big->Init(datafx::writeGroupTest(dir.filePath("big.txt"), "BIG", 20000), QString(), false));
    big->Show_Data_Form();
    TestDataModel* m = window->model();
    // A small fixed size limits the rows in view, and with them the rows the grid has to ask for.
    window->resize(700, 400);
    window->show();
    pump(20);
    EXPECT_EQ(m->rowCount(), 20000);
    const qint64 atOpen = m->rowsRead();
    EXPECT_GT(atOpen, 0);
    EXPECT_LE(atOpen, 512);
    window->DBGrid1->scrollToBottom();
    pump(20);
    window->DBGrid1->scrollToTop();
    pump(20);
    // The count runs on from opening, so the limit covers both jumps; reading everything between
    // top and bottom would bring it to at least 20000.
    EXPECT_LE(m->rowsRead(), 2048);
    // Column 3 is CHN_2, after the key, the test index and the group; the last row's force is 10 *
    // (19999 + 1) = 200000.
    EXPECT_EQ(m->value(19999, 3).toDouble(), 200000);

    // Rows that cannot be read show empty, and the reason is told once.
    big->con1().exec("ALTER TABLE Data RENAME TO Gone");
    // These rows lie far from both ends shown so far, so they are not read yet and need a query,
    // which fails on the renamed table.
    EXPECT_FALSE(m->value(10000, 3).isValid());
    EXPECT_FALSE(m->value(12000, 3).isValid());
    // The failure is not reported inside value() but once events are processed, and the two failed
    // reads give one message.
    EXPECT_TRUE(sink.messages.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages.first().contains("Data")) << sink.messages.first().toStdString();
    big->con1().exec("ALTER TABLE Gone RENAME TO Data");
}
