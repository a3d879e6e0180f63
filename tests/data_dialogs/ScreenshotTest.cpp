/*
 * Each language pass builds a fresh panel from two generated specimen files, opens the data window
 * through it, grabs the window and probes its grid, then shows the first file in an editor inside
 * an MDI area. The active language is shared state, so it is set before the windows are built and
 * put back to English at the end. Both passes report to one sink, which must still be empty after
 * the last.
 */
#include "DataFixture.h"

#include "platform/i18n/Translation.h"
#include "reports/DataWindows.h"
#include "reports/TFTestEditor.h"
#include "reports/TFrm_Data_Dlg.h"
#include "reports/TestDataModel.h"
#include "reports/TestGridModel.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QTableView>
#include <QTest>

// The test-data window and the test editor drawn offscreen into
// <build>/tests/data_dialogs/rendered/*.png for a look, in both languages.
TEST(DataDialogsScreenshot, TestDataWindowAndTestEditor) {
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    RegisterDataWindows();
    const QString folder = QStringLiteral(VARNOK_BINARY_DIR "/tests/data_dialogs/rendered");
    QDir().mkpath(folder);
    for (int language : {platform::LanguageEnglish, platform::LanguageItalian}) {
        platform::SetActiveLanguage(language);
        const QString suffix = language == platform::LanguageEnglish ? "en" : "it";
        auto panel = std::make_unique<TF_VnkDocPanel>();
        ASSERT_TRUE(panel->Init(
            datafx::writeGroupTest(dir.filePath("Specimen S-104.txt"), "S-104", 8) + "\n" +
                datafx::writeGroupTest(dir.filePath("Specimen S-105.txt"), "S-105", 8, {"B"}, 500),
            QString(), false));
        panel->Show_Data_Form();
        // The window is looked up by type among the top-level widgets. The assignment inside the
        // condition leaves the pointer null when none matches, which the assertion after the loop
        // catches.
        TFrm_Data_Dlg* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((window = qobject_cast<TFrm_Data_Dlg*>(w)))
                break;
        ASSERT_TRUE(window);
        window->resize(760, 460);
        QTest::qWait(50);
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(folder + "/test_data_window_" + suffix + ".png"));
        // Rows of the second test are drawn grey, the first test's in the window colour.
        TestDataModel* m = window->model();
        const QImage grid = window->DBGrid1->viewport()->grab().toImage();
        const QRect first = window->DBGrid1->visualRect(m->index(0, 3));
        // Each file holds 8 samples, so rows 0 to 7 belong to S-104 and row 8 is the first of
        // S-105.
        const QRect second = window->DBGrid1->visualRect(m->index(8, 3));
        ASSERT_TRUE(grid.rect().contains(second.bottomRight()));
        EXPECT_EQ(QColor(grid.pixel(second.right() - 3, second.center().y())), QColor(235, 235, 235));
        EXPECT_NE(QColor(grid.pixel(first.right() - 3, first.center().y())), QColor(235, 235, 235));
        window->close();
        // Delivers deletions that closing may have posted, so that they happen before the panel
        // goes and before the next pass searches the top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        panel.reset();

        QMdiArea area;
        area.resize(820, 420);
        area.show();
        TFTestEditor* editor = TFTestEditor::open(&area, dir.filePath("Specimen S-104.txt"));
        // Counts the fixed row and column: (2, 2) is model cell (1, 1).
        editor->ShowCellInEditor(2, 2);
        editor->AdvStringGrid1->setCurrentIndex(editor->model()->index(1, 1));
        QTest::qWait(50);
        EXPECT_TRUE(area.grab().toImage().save(folder + "/test_editor_" + suffix + ".png"));
        EXPECT_EQ(editor->model()->cell(1, 1), "S-104");
    }
    platform::SetActiveLanguage(platform::LanguageEnglish);
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join("|").toStdString();
}
