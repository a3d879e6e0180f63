#pragma once

// What the chart-editor tests share: an application, a chart set up like the demo's, the
// dialog provider that answers at once, and the chart's stored bytes to compare against.

#include "chart/TPX_Chart.h"
#include "platform/i18n/Translation.h"
#include "platform/text/FormatSettings.h"
#include "support/TestUi.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace editortest {

QApplication& app();

// Italian number format (decimal comma), the interface in `language`.
class EditorTest : public ::testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;

    // The chart's stored bytes.
    QByteArray bytes() const { return chart->SaveToBytes(); }
    // The chart drawn at 100 % into an image of the given size (through its cached picture).
    QImage draw(int width = 400, int height = 300) const;
    // Queues a handler for the next modal dialog.
    template <class F> void then(F f) {
        dialogs.handlers.push_back(std::function<int(QDialog*)>(std::move(f)));
    }
    // Queues a colour dialog answered with `color`, and a font dialog answered with `font`.
    void thenColor(const QColor& color);
    void thenFont(const QFont& font);

    platform::ScopedFormatSettings comma{platform::FormatSettings::italian()};
    testui::ScriptedDialogs dialogs;
    std::unique_ptr<TPX_Chart> chart;
};

// The child of `parent` named `name`; a test failure when there is none.
template <class W> W* child(QObject* parent, const char* name) {
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Counts the pixels of `image` inside `rect` that have `color`.
int countColor(const QImage& image, const QColor& color, const QRect& rect = QRect());

// Saves a widget's picture under the build folder for looking at (name without extension).
QString grab(QWidget* widget, const QString& name);

} // namespace editortest
