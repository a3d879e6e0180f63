/*
 * Drives the export's progress callback by hand, then cancels the dialog and checks that an XLSX
 * export using the same callback fails and leaves no file.
 */
#include "platform/report/export/ExportProgressDialog.h"
#include "platform/report/export/XlsxExport.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Reuses a running QApplication, since a process may have only one. The arguments are static
// because Qt keeps referring to them for as long as the application lives.
QApplication& app() {
    static int argc = 1;
    static char name[] = "test_export";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = qApp ? static_cast<QApplication*>(qApp) : new QApplication(argc, argv);
    return *instance;
}

TEST(ExportProgressDialog, ShowsProgressAndCancelsTheExport) {
    app();
    QWidget window;
    ExportProgressDialog progress(&window, "Exporting...");
    ExportProgress callback = progress.callback();
    EXPECT_TRUE(callback(25, 100));
    EXPECT_EQ(progress.dialog()->value(), 25);
    EXPECT_EQ(progress.dialog()->maximum(), 100);
    EXPECT_TRUE(callback(3'000'000'000LL, 6'000'000'000LL)); // beyond int: scaled
    // Compares the ratio only, half of the maximum, so the test does not depend on the scale
    // chosen.
    EXPECT_EQ(progress.dialog()->value() * 2, progress.dialog()->maximum());

    // The user cancels: the writer stops and leaves no file.
    progress.dialog()->cancel();
    ExportLayout layout;
    ExportPage& page = layout.addPage();
    for (int i = 0; i < 3000; ++i)
        page.addNumber(QRectF(0, i * 5, 20, 5), i, QString());
    QTemporaryDir dir;
    ExportOptions options;
    options.progress = callback;
    QString error;
    EXPECT_FALSE(XlsxExport::write(layout, dir.filePath("x.xlsx"), options, &error));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.xlsx")));
}

} // namespace
