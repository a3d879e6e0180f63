/*
 * Checks two small dialogs: the list of test files to compare, and the text editor. The drop
 * helper sends the list the events a real drag would, and scripted handlers fill in and close the
 * modal dialogs. The compare test first works on a dialog of its own, for the list's rules and the
 * folder it opens, then on the opener function that returns the list. The text test pins down
 * which line breaks come back after OK.
 */
#include "DataFixture.h"

#include "documents/UserData.h"
#include "reports/DataWindows.h"
#include "reports/TF_DlgText.h"
#include "reports/TF_LoadTests.h"

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

namespace {

// Drags the files onto the list as the file manager does: enter, move, drop.
bool dropFiles(QWidget* target, const QStringList& files) {
    // The events hold only a pointer to this object, so it must live until the drop has been
    // handled.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    const QPointF at(10, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused enter ends the drag, so a target that rejects the data never gets a drop.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

TEST(CompareTests, DroppedFilesAreListedOnceAndDeleteRemovesOne) {
    testui::ScriptedDialogs dialogs;
    QList<QUrl> launched;
    // Replaces the launcher with one that only records, so no file manager starts. It refers to
    // the local list and is therefore removed at the end of the test.
    TF_LoadTests::setLauncher([&](const QUrl& u) {
        launched << u;
        return true;
    });
    QTemporaryDir dir;
    QDir().mkpath(GetUserDataPath("Varnok/System"));
    WriteSetupString("PATH", "LASTPATH", dir.path() + '/');
    const QString a = dir.filePath("a.txt"), b = dir.filePath("B.txt");
    {
        TF_LoadTests dialog;
        EXPECT_EQ(dialog.windowTitle(), "Compare tests");
        dialog.show();
        QWidget* viewport = dialog.ListBox1->viewport();
        EXPECT_TRUE(dropFiles(viewport, {a, b}));
        // A.TXT counts as the a.txt already listed, since the comparison ignores letter case. The
        // drop is accepted, yet it adds nothing and the first spelling stays.
        EXPECT_TRUE(dropFiles(viewport, {dir.filePath("A.TXT"), b}));
        EXPECT_EQ(dialog.ListBox1->files(), (QStringList{a, b}));
        // Something that is no file is refused.
        QMimeData text;
        text.setText("hello");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_FALSE(enter.isAccepted());

        dialog.ListBox1->setCurrentRow(0);
        QTest::keyClick(dialog.ListBox1, Qt::Key_Delete);
        EXPECT_EQ(dialog.ListBox1->files(), QStringList{b});
        // A row that is only current (as after Tab) is not chosen: Delete keeps it.
        dialog.ListBox1->clearSelection();
        ASSERT_EQ(dialog.ListBox1->currentRow(), 0);
        QTest::keyClick(dialog.ListBox1, Qt::Key_Delete);
        EXPECT_EQ(dialog.ListBox1->files(), QStringList{b});

        // The file manager opens on the last folder once per showing, not on every activation.
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        EXPECT_EQ(launched, QList<QUrl>{QUrl::fromLocalFile(dir.path() + '/')});
        dialog.hide();
        dialog.show();
        EXPECT_EQ(launched.size(), 2);
    }

    // The main window's opener: the list after OK.
    dialogs.handlers.push_back([&](QDialog* d) {
        auto* dialog = static_cast<TF_LoadTests*>(d);
        // Dropped as b, a and expected back in that order: the list is not sorted.
        dropFiles(dialog->ListBox1->viewport(), {b, a});
        return int(QDialog::Accepted);
    });
    QStringList files;
    EXPECT_TRUE(RunCompareTestsDialog(nullptr, files));
    EXPECT_EQ(files, (QStringList{b, a}));
    // No handler is left, and the scripted dialogs then cancel.
    EXPECT_FALSE(RunCompareTestsDialog(nullptr, files)); // cancelled
    TF_LoadTests::setLauncher(nullptr);
}

TEST(TextDialog, OkStoresTheMemoWithoutAddingALineBreak) {
    testui::ScriptedDialogs dialogs;
    struct Case {
        QString before, typed, after; // typed: null for "OK without change"
    } cases[] = {
        {"A", QString(), "A"},
        {"one\r\ntwo", QString(), "one\r\ntwo"},
        {"x", "first\nsecond\n", "first\r\nsecond\r\n"},
        {"x", "", ""},
    };
    for (const Case& c : cases) {
        dialogs.handlers.push_back([&](QDialog* d) {
            auto* dialog = static_cast<TF_DlgText*>(d);
            EXPECT_EQ(dialog->windowTitle(), "Modify text");
            // Null and empty differ here: null leaves the memo alone, while "" clears it and must
            // store an empty text.
            if (!c.typed.isNull())
                dialog->Memo1->setPlainText(c.typed);
            return int(QDialog::Accepted);
        });
        QString text = c.before;
        EXPECT_TRUE(EditTextDialog(text));
        // Line breaks come back as CR LF: the two typed as LF are stored as two CR LF pairs, with
        // no third one at the end.
        EXPECT_EQ(text, c.after);
    }
    // Cancel leaves the text as it was.
    dialogs.handlers.push_back([](QDialog* d) {
        static_cast<TF_DlgText*>(d)->Memo1->setPlainText("changed");
        return int(QDialog::Rejected);
    });
    QString text = "kept";
    EXPECT_FALSE(EditTextDialog(text));
    EXPECT_EQ(text, "kept");
}
