/*
 * Drives the test editor and its grid model with files in a temporary folder: bytes are loaded,
 * changed by mouse, edit line or undo stack, and compared byte for byte with what is saved. Two
 * ways of counting meet here: the model counts cells from 0, while SelRow, SelCol and
 * ShowCellInEditor include the fixed row and column and so stand one higher. The scripted dialogs
 * supply the file names a user would pick, and the sink collects the messages a user would see.
 */
#include "DataFixture.h"

#include "platform/text/Cp1252.h"
#include "reports/TFTestEditor.h"
#include "reports/TestGridModel.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace {

// A failed open is recorded but does not stop the caller, which then gets an empty array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The assertion leaves only this helper, so a test goes on after a failed open. Truncating lets
// one name be written again with shorter content.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class TestEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        area.resize(900, 600);
        area.show();
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    // Declared last and so destroyed first: editors still open in it go while the sink, the
    // dialogs and the folder exist.
    QMdiArea area;
};

} // namespace

TEST_F(TestEditor, GridSizeFollowsTheFile) {
    struct Case {
        // Rows are the file's lines plus 5. Columns are the fields plus the fixed one, rounded up
        // to a ten and at least 30: 29 fields make 30 columns, 30 fields need 31 and get 40, 45
        // need 46 and get 50.
        int lines, fields, rows, columns; // rows and columns of the grid, fixed ones included
    } cases[] = {{3, 4, 8, 30}, {2, 29, 7, 30}, {1, 30, 6, 40}, {2, 45, 7, 50}, {0, 0, 5, 30}};
    // One model loads every case in turn, so the empty file at the end also shows that the 50
    // columns before it shrink back to 30.
    TestGridModel model;
    for (const Case& c : cases) {
        QStringList lines;
        for (int l = 0; l < c.lines; ++l) {
            QStringList fields;
            for (int f = 0; f < c.fields; ++f)
                fields << QStringLiteral("%1.%2").arg(l).arg(f);
            lines << fields.join('\t');
        }
        writeBytes(path("size.txt"),
                   lines.isEmpty() ? QByteArray() : (lines.join("\r\n") + "\r\n").toLatin1());
        model.load(path("size.txt"));
        // The model leaves out the fixed row and column, hence the 1 added to both counts.
        EXPECT_EQ(model.rowCount() + 1, c.rows) << c.lines << "x" << c.fields;
        EXPECT_EQ(model.columnCount() + 1, c.columns) << c.lines << "x" << c.fields;
        // The empty file has no last cell: its indexes would be -1.
        if (c.lines && c.fields) {
            EXPECT_EQ(model.cell(c.lines - 1, c.fields - 1),
                      QStringLiteral("%1.%2").arg(c.lines - 1).arg(c.fields - 1));
            // Every field is saved again, the widest line too.
            EXPECT_EQ(model.fileBytes(), readAll(path("size.txt")));
        }
    }
}

// The same edits run once per encoding, and the saved bytes must be in the encoding the file was
// read in, byte order mark included.
TEST_F(TestEditor, EditUndoRedoAndSaveKeepTheEncoding) {
    struct Case {
        platform::TextEncoding encoding;
        const char* name;
    } cases[] = {{platform::TextEncoding::Cp1252, "cp1252.txt"},
                 {platform::TextEncoding::Utf8Bom, "utf8.txt"},
                 {platform::TextEncoding::Utf16LeBom, "utf16.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Quotes stay; trailing tabs go; lines end in LF or CR LF alike.
        const QString original =
            QString::fromUtf8("Prova\t\"Trazione\"\tà è\r\n#\tForza\tCorsa\t\t\n1\t10,5\t0\r\n"
                              "2\t11\t1\r\n");
        writeBytes(path(c.name), platform::encodeText(original, c.encoding));
        auto* editor = TFTestEditor::open(&area, path(c.name));
        EXPECT_EQ(editor->windowTitle(), path(c.name));
        TestGridModel* m = editor->model();
        EXPECT_EQ(m->cell(0, 1), "\"Trazione\"");
        EXPECT_EQ(m->cell(0, 2), QString::fromUtf8("à è"));

        // In the grid: a click on a cell, a second click edits it in place.
        QTableView* grid = editor->AdvStringGrid1;
        const QModelIndex force = m->index(2, 1);
        const QPoint at = grid->visualRect(force).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(editor->SelRow, 3);
        EXPECT_EQ(editor->SelCol, 2);
        EXPECT_EQ(editor->ED_Text->text(), "10,5");
        EXPECT_FALSE(editor->ED_Text->isReadOnly());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        // indexWidget gives null unless an editor is open on the cell, so this shows that the
        // second click opened one.
        auto* inPlace = qobject_cast<QLineEdit*>(grid->indexWidget(force));
        ASSERT_TRUE(inPlace);
        // The euro sign exists in code page 1252 as well as in Unicode, so all three encodings can
        // store it.
        inPlace->setText(QString::fromUtf8("€ 12"));
        QTest::keyClick(inPlace, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits on a queued call
        EXPECT_EQ(m->cell(2, 1), QString::fromUtf8("€ 12"));
        EXPECT_EQ(editor->ED_Text->text(), QString::fromUtf8("€ 12"));

        // Through the edit line: a cell beyond the line's fields, and an emptied row.
        editor->ShowCellInEditor(4, 5);
        // This is model cell (3, 4), while the line "2 11 1" ends at column 2. Column 3 is filled
        // with an empty field, which gives the two tabs in a row in the expected text. CR and LF
        // each become a space, as a line break inside a cell would split the line on saving.
        editor->ED_Text->setText("new\r\ncell");
        editor->SB_OK->click();
        for (int col = 1; col <= 3; ++col) {
            editor->ShowCellInEditor(2, col);
            editor->ED_Text->setText(QString());
            editor->OKClick();
        }
        // One step per committed cell: the edit in place, the new cell and the three emptied ones.
        EXPECT_EQ(m->undoStack()->count(), 5);
        // The two steps bring back "Corsa" and then "Forza"; the "#" in column 0 stays emptied.
        editor->Undo1->trigger();
        editor->Undo1->trigger();
        EXPECT_EQ(m->cell(1, 1), "Forza");
        editor->Redo1->trigger();
        editor->Redo1->trigger();
        EXPECT_FALSE(editor->Redo1->isEnabled());

        const QString expected = QString::fromUtf8("Prova\t\"Trazione\"\tà è\r\n\r\n1\t€ 12\t0\r\n"
                                                   "2\t11\t1\t\tnew  cell\r\n");
        // Saving under another name leaves the loaded file as it was.
        dialogs.fileNames = {path(QStringLiteral("saved-") + c.name)};
        editor->Salvafile1->trigger();
        EXPECT_EQ(readAll(path(QStringLiteral("saved-") + c.name)),
                  platform::encodeText(expected, c.encoding));
        EXPECT_EQ(editor->windowTitle(), path(c.name)); // the caption keeps the loaded file
        // Undo back to the start gives the file as read, trailing tabs and line ends made regular.
        while (m->undoStack()->canUndo())
            editor->Undo1->trigger();
        // The empty field that padded the last line is gone too: it ends in "1" again, with no tab
        // after it.
        EXPECT_EQ(m->fileBytes(),
                  platform::encodeText(QString::fromUtf8("Prova\t\"Trazione\"\tà è\r\n#\tForza\t"
                                                         "Corsa\r\n1\t10,5\t0\r\n2\t11\t1\r\n"),
                                       c.encoding));
        editor->close();
    }
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join("|").toStdString();
}

TEST_F(TestEditor, HeadersLockTheEditLineAndFailuresKeepTheGrid) {
    writeBytes(path("t.txt"), "a\tb\r\nc\td\r\n");
    auto* editor = TFTestEditor::open(&area, path("t.txt"));
    EXPECT_EQ(editor->MainMenu1->title(), "&Editor");
    EXPECT_EQ(editor->MainMenu1->property("group").toInt(), 10);
    EXPECT_EQ(editor->Menus(), QList<QMenu*>{editor->MainMenu1});
    // Puts "b" in the edit line first, so that finding it empty after the press on the header
    // proves it was cleared.
    editor->ShowCellInEditor(1, 2);
    EXPECT_EQ(editor->ED_Text->text(), "b");
    QTest::mousePress(editor->AdvStringGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(5, 5));
    EXPECT_TRUE(editor->ED_Text->text().isEmpty());
    EXPECT_TRUE(editor->ED_Text->isReadOnly());
    EXPECT_FALSE(editor->SB_OK->isEnabled());
    EXPECT_FALSE(editor->SB_CANCEL->isEnabled());

    // A file that cannot be read: a message, the grid as it was.
    dialogs.fileNames = {path("missing.txt")};
    editor->Caricafile1->trigger();
    // Stops the test if there is no message, since first() needs a list that is not empty.
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages.first().contains("missing.txt"));
    EXPECT_EQ(editor->model()->cell(1, 1), "d");
    EXPECT_EQ(editor->windowTitle(), path("t.txt"));
    // A file that cannot be written: a message, and the old file whole.
    EXPECT_FALSE(editor->SaveGridToFile(path("no/such/folder/x.txt")));
    EXPECT_EQ(sink.messages.size(), 2);
    // The failed save leaves the editor usable: the same grid still goes to a path that can be
    // written.
    ASSERT_TRUE(editor->SaveGridToFile(path("t.txt")));
    EXPECT_EQ(readAll(path("t.txt")), "a\tb\r\nc\td\r\n");
}
