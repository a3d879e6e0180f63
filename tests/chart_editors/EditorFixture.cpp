/*
 * Builds the demo chart the editor tests work on, answers the modal dialogs they open, and
 * measures or saves the pictures they produce. The constructor creates the application before the
 * chart, then sets Italian, so a language left behind by an earlier test does not leak in. The
 * then functions only queue an answer, so a test must call them before the action that opens the
 * dialog.
 */
#include "EditorFixture.h"

#include "tools/DemoChart.h"

#include <QColorDialog>
#include <QDir>
#include <QFontDialog>
#include <QPainter>
#include <QWidget>

namespace editortest {

// QApplication keeps references to argc and argv, so both are static and outlive this call. The
// first call creates the application and later calls return the same one.
QApplication& app() {
    static int argc = 1;
    static char name[] = "test_chart_editors";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

EditorTest::EditorTest() {
    app();
    platform::SetActiveLanguage(platform::LanguageItalian);
    chart = std::make_unique<TPX_Chart>();
    chart->setName(QStringLiteral("Chart1"));
    ConfigureDemoChart(*chart, QStringLiteral("Curve"), QStringLiteral("TrattoPlastico"));
    chart->TestFileList = {QStringLiteral("Prova A"), QStringLiteral("Prova B"), QStringLiteral("Prova C")};
}

EditorTest::~EditorTest() = default;

QImage EditorTest::draw(int width, int height) const {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Through the cached picture, as a view repaints: a change that forgot to invalidate the
    // cache shows the old picture.
    chart->CreateMetafile(96, 96, TRect{0, 0, width, height}).play(p, QRectF(0, 0, width, height));
    p.end();
    return image;
}

void EditorTest::thenColor(const QColor& color) {
    then([color](QDialog* d) {
        auto* cd = qobject_cast<QColorDialog*>(d);
        EXPECT_NE(cd, nullptr);
        // A dialog of the wrong type is rejected, so the caller still gets an answer after the
        // failure is recorded.
        if (!cd)
            return int(QDialog::Rejected);
        cd->setCurrentColor(color);
        return int(QDialog::Accepted);
    });
}

void EditorTest::thenFont(const QFont& font) {
    then([font](QDialog* d) {
        auto* fd = qobject_cast<QFontDialog*>(d);
        EXPECT_NE(fd, nullptr);
        if (!fd)
            return int(QDialog::Rejected);
        fd->setCurrentFont(font);
        return int(QDialog::Accepted);
    });
}

int countColor(const QImage& image, const QColor& color, const QRect& rect) {
    // A null rect means the whole image. QRect edges are inclusive, so a 400 pixel wide image runs
    // from 0 to 399; a rect outside the image gives 0.
    const QRect r = rect.isNull() ? image.rect() : rect.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y).rgb() == color.rgb();
    return n;
}

QString grab(QWidget* widget, const QString& name) {
    const QString dir = QStringLiteral(VARNOK_BINARY_DIR "/screenshots/chart_editors");
    QDir().mkpath(dir);
    // Only a widget without an explicit size is fitted to its contents; one the test has resized
    // keeps that size.
    if (!widget->testAttribute(Qt::WA_Resized))
        widget->adjustSize();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

} // namespace editortest
