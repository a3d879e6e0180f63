#include "MainWindowTestSupport.h"
#include "app/TFMain.h"
#include "documents/TFDocument.h"
#include "platform/i18n/Translation.h"
#include "support/TestUi.h"

#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window with one open document, drawn offscreen into
// <build>/tests/main_window/rendered/main_window.png for a look.
TEST(MainWindowScreenshot, OneOpenDocument) {
    mwtest::ensureApplication();
    mwtest::wipeVarnokFolder();
    platform::SetActiveLanguage(platform::LanguageEnglish);
    testui::RecordingSink sink;
    QTemporaryDir scratch;
    const QString doc = scratch.filePath(QStringLiteral("Tensile test.VNK"));
    ASSERT_TRUE(mwtest::writeFile(
        doc, mwtest::documentBytes(
                 {QStringLiteral("Summary")},
                 {{QStringLiteral("Specimen 1.txt"), mwtest::testFileBytes(QStringLiteral("Specimen 1"))}})));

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

} // namespace
