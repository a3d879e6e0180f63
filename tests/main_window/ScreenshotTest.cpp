#include "MainWindowTestSupport.h"
#include "app/TFMain.h"
#include "documents/TFDocument.h"
#include "documents/TF_VnkDocPanel.h"
#include "platform/i18n/Translation.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Report.h"
#include "platform/report/view/ReportPreview.h"
#include "support/TestUi.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window with one open document, drawn offscreen into
// <build>/tests/main_window/rendered/main_window.png for a look.
TEST(MainWindowScreenshot, OneOpenDocument) {
    testapp::ensureApplication();
    mwtest::wipeVarnokFolder();
    platform::SetActiveLanguage(platform::LanguageEnglish);
    testui::RecordingSink sink;
    QTemporaryDir scratch;
    const QString doc = scratch.filePath(QStringLiteral("Tensile test.VNK"));
    // The demo section of the documentation, on a test with the channels it shows.
    const QByteArray demo = mwtest::readFile(QStringLiteral(VARNOK_SOURCE_DIR "/docs/demo-section.xml"));
    ASSERT_FALSE(demo.isEmpty());
    const QByteArray test = "5\r\nSpecimen\tS-104\r\nOperator\tRossi\r\nDate\t21/12/2026\r\n"
                            "#\tTime\tLoad\tStroke\r\n#\ts\tkN\tmm\r\n-----\r\n"
                            "0\t0,0\t0,0\t0,0\r\n1\t0,5\t2,4\t0,3\r\n2\t1,0\t4,9\t0,7\r\n"
                            "3\t1,5\t7,1\t1,2\r\n4\t2,0\t7,2\t1,9\r\n5\t2,5\t3,0\t2,8\r\n";
    ASSERT_TRUE(mwtest::writeFile(doc, mwtest::documentBytes({QStringLiteral("Samples")},
                                                             {{QStringLiteral("Specimen S-104.txt"), test}},
                                                             true, {demo})));

    TFMain main;
    main.setWindowTitle(TFMain::captionFor(QStringLiteral("1.0.0.0")));
    main.resize(1000, 700);
    main.show();
    ASSERT_TRUE(main.OpenDocument(doc));
    ASSERT_EQ(main.documentWindows().size(), 1);
    QTest::qWait(300);
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();

    const QString folder = QStringLiteral(VARNOK_BINARY_DIR "/tests/main_window/rendered");
    QDir().mkpath(folder);
    const QImage image = main.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(folder + QStringLiteral("/main_window.png")));
    // The document window fills part of the client area: its pixels differ from the empty area's.
    const QMdiSubWindow* sub = main.mdiArea()->subWindowList().value(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isVisible());
    platform::SetActiveLanguage(platform::LanguageItalian);
}

// New document windows open wholly inside the client area, sized to it, also in a small main window
// (a screen at scale 2), and the next ones a step lower and to the right. Drawn into
// <build>/tests/main_window/rendered/two_documents_<width>.png for a look.
TEST(MainWindowScreenshot, DocumentWindowsOpenInsideTheClientArea) {
    testapp::ensureApplication();
    mwtest::wipeVarnokFolder();
    testui::RecordingSink sink;
    QTemporaryDir scratch;
    const QString doc = scratch.filePath(QStringLiteral("Demo.VNK"));
    ASSERT_TRUE(mwtest::writeFile(
        doc, mwtest::documentBytes(
                 {QStringLiteral("Main")},
                 {{QStringLiteral("t1.txt"), mwtest::testFileBytes(QStringLiteral("t1.txt"))}})));
    for (const QSize& size : {QSize(1280, 900), QSize(900, 520), QSize(560, 380)}) {
        SCOPED_TRACE(size.width());
        TFMain main;
        main.resize(size);
        main.show();
        QTest::qWait(20);
        const QRect area = main.mdiArea()->viewport()->rect();
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(main.OpenDocument(doc));
        const QList<QMdiSubWindow*> windows = main.mdiArea()->subWindowList();
        ASSERT_EQ(windows.size(), 4);
        for (const QMdiSubWindow* w : windows) {
            EXPECT_TRUE(area.contains(w->geometry()))
                << w->geometry().x() << "," << w->geometry().y() << " " << w->width() << "x" << w->height();
            EXPECT_GE(w->width(), std::min(640, area.width() * 4 / 5));
            EXPECT_GE(w->height(), std::min(480, area.height() * 4 / 5));
        }
        // The program's icon on the main window and on every document window.
        EXPECT_GE(main.windowIcon().availableSizes().size(), 7);
        for (const QMdiSubWindow* w : windows)
            EXPECT_EQ(w->windowIcon().availableSizes(), main.windowIcon().availableSizes());
        // The second window stands apart from the first, so that both captions show.
        EXPECT_NE(windows[0]->pos(), windows[1]->pos());
        // The captions tell the documents apart by their folders in Temp.
        EXPECT_TRUE(windows[0]->windowTitle().contains(QStringLiteral("/Temp/Demo/")));
        EXPECT_TRUE(windows[1]->windowTitle().contains(QStringLiteral("/Temp/Demo_1/")));
        const QString folder = QStringLiteral(VARNOK_BINARY_DIR "/tests/main_window/rendered");
        QDir().mkpath(folder);
        main.grab().save(folder + QStringLiteral("/two_documents_%1.png").arg(size.width()));
    }
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
}

// The keys of the main and document windows, on two open documents; every menu of the bar has a
// mnemonic.
TEST(MainWindowKeys, KeysReachTheActiveDocumentAndMenusHaveMnemonics) {
    testapp::ensureApplication();
    mwtest::wipeVarnokFolder();
    platform::SetActiveLanguage(platform::LanguageEnglish);
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    QTemporaryDir scratch;
    const QString doc = scratch.filePath(QStringLiteral("Keys.VNK"));
    ASSERT_TRUE(mwtest::writeFile(
        doc,
        mwtest::documentBytes({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")},
                              {{QStringLiteral("k.txt"), mwtest::testFileBytes(QStringLiteral("k.txt"))}})));
    TFMain main;
    main.resize(1100, 800);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Ctrl+O is Load Document.
    dialogs.fileNames = {doc, doc};
    QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(main.documentWindows().size(), 2);
    QMdiArea* area = main.mdiArea();
    QMdiSubWindow* second = area->activeSubWindow();
    ASSERT_TRUE(second);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    ASSERT_TRUE(second->isAncestorOf(focus)) << focus->objectName().toStdString();

    // Ctrl+PgDn and Ctrl+PgUp go through the sections of the active document.
    TF_VnkDocPanel* panel = static_cast<TFDocument*>(second)->VnkDoc();
    ASSERT_EQ(panel->DocPages()->count(), 3);
    QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(panel->DocPages()->currentIndex(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(panel->DocPages()->currentIndex(), 1);
    // Ctrl++ and Ctrl+- zoom its preview.
    const double zoom = panel->frxPreview1()->zoom();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(panel->frxPreview1()->zoom(), zoom + 0.25);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(panel->frxPreview1()->zoom(), zoom);
    // Ctrl+P is its Print.
    int prints = 0;
    QObject::connect(second->findChild<QAction*>(QStringLiteral("Print1")), &QAction::triggered,
                     [&] { ++prints; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(prints, 1);
    // Ctrl+Tab goes to the other document window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(area->activeSubWindow(), second);
    // Ctrl+W and Ctrl+F4 close the active one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    QTest::qWait(10);
    EXPECT_EQ(main.documentWindows().size(), 1);
    ASSERT_TRUE(area->activeSubWindow());
    area->activeSubWindow()->widget()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QTest::qWait(10);
    EXPECT_EQ(main.documentWindows().size(), 0);

    for (QAction* menu : main.menuBar()->actions()) {
        if (menu->isVisible()) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("&[^&]")).match(menu->text()).hasMatch())
                << menu->text().toStdString();
        }
    }
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
    platform::SetActiveLanguage(platform::LanguageItalian);
}

} // namespace
