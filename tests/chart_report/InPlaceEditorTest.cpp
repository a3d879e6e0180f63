/*
 * Exercises the chart's in-place read-out at two levels. Most tests drive a bare chart object
 * through mouse calls and repaints, with the clock and the Ctrl key replaced by fixture variables.
 * One test sends real Qt mouse events through the report preview, and the last one destroys the
 * chart while its editor lives on. Repaints matter as much as mouse calls here: the editor samples
 * the key and the clock while drawing, so a mode change or an expired name shows up after the next
 * overlay() and not before it.
 */
#include "ChartFixture.h"

#include "chart/TLineSeries.h"
#include "chart/TfrxPX_ChartInPlaceEditor.h"
#include "platform/report/view/ReportPreview.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

using Editor = TfrxPX_ChartInPlaceEditor;

// A chart object alone on a 600 x 400 surface at scale 1, drawn once so that its device
// rectangle and its axes are laid out.
class EditorTest : public ::testing::Test {
protected:
    // Axis 0 serves as the vertical axis and axis 1 as the horizontal one throughout. The curve is
    // y = 2x for x from 0 to 100, so an expected reading can be worked out by hand: x = 30 gives
    // 60.
    void SetUp() override {
        now = 10'000;
        ctrl = false;
        // These hooks belong to the class, not to one editor, and the lambdas capture the fixture.
        // Tests then move time and the key by assigning now and ctrl.
        Editor::tickCount = [this] { return now; };
        Editor::leftControlDown = [this] { return ctrl; };
        object.setLeft(50);
        object.setTop(40);
        object.setWidth(400);
        object.setHeight(300);
        TPX_Chart& c = *object.PyxChart();
        TCustomSeries* s = c.Series.GetItem(0);
        // A series refers to its axes by their IDAsse, not by their position in Axeslist.
        s->YAxis = c.Axeslist.GetAxes(0)->IDAsse;
        s->XAxis = c.Axeslist.GetAxes(1)->IDAsse;
        for (int i = 0; i <= 100; ++i)
            s->Data.AddDataVect({double(i), double(2 * i), 0});
        c.Axeslist.GetAxes(0)->Title = "Load";
        c.Axeslist.GetAxes(1)->Title = "Time";
        draw();
    }
    // Replaces the lambdas that captured this fixture; left in place, they would point to a
    // destroyed object in whichever test runs next.
    void TearDown() override {
        Editor::tickCount = [] { return quint64(0); };
        Editor::leftControlDown = [] { return false; };
    }

    QImage draw() {
        QImage img(600, 400, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        object.Draw(&p, 1, 1, 0, 0);
        return img;
    }
    // The read-out alone, on a white surface.
    QImage overlay() {
        QImage img(600, 400, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        // The rectangle comes from the object's last draw, so draw() has to run before this. Each
        // call also counts as a repaint for the editor: it can toggle the mode or let the mode
        // name expire.
        editor.DrawCustomEditor(&p,
                                QRect(object.FX, object.FY, object.FX1 - object.FX, object.FY1 - object.FY));
        return img;
    }
    // The point (100, 100) lies inside the object, which covers 50..450 by 40..340. Both handlers
    // return false even for a click that has an effect; the request to repaint travels in
    // params.Refresh.
    void click(Qt::MouseButton b = Qt::LeftButton) {
        platform::ReportEventParams params;
        EXPECT_FALSE(editor.DoMouseDown(100, 100, b, {}, params));
        EXPECT_FALSE(editor.DoMouseUp(100, 100, b, {}, params));
        EXPECT_TRUE(params.Refresh);
    }
    void move(int x, int y) {
        platform::ReportEventParams params;
        EXPECT_FALSE(editor.DoMouseMove(x, y, {}, params));
        EXPECT_TRUE(params.Refresh);
    }

    quint64 now = 0;
    bool ctrl = false;
    TfrxPX_Chart object;
    // Declared after object because it takes its address; members are destroyed in reverse order,
    // so the editor goes first.
    Editor editor{&object};
};

// Counts the pixels that are not pure white. The rectangle is clipped to the image, so callers may
// pass one that reaches past its edges.
int inkIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                ++n;
    return n;
}

} // namespace

TEST_F(EditorTest, LeftClickSwitchesAndRestoresTheCursor) {
    // A cursor other than the default shows that the earlier one is really put back, not merely
    // reset to an arrow.
    object.setCursor(Qt::PointingHandCursor);
    click(Qt::RightButton);
    EXPECT_FALSE(editor.ShowDataNavigator());
    click();
    EXPECT_TRUE(editor.ShowDataNavigator());
    EXPECT_EQ(object.cursor(), Qt::CrossCursor);
    // One entry per axis, in the order of Axeslist: [0] is the vertical value, [1] the horizontal
    // one.
    EXPECT_EQ(editor.AxesData().size(), 2);
    click();
    EXPECT_FALSE(editor.ShowDataNavigator());
    EXPECT_EQ(object.cursor(), Qt::PointingHandCursor);
    // Leaving the object while the read-out is on restores the cursor too.
    click();
    platform::ReportEventParams params;
    editor.FinalizeUI(params);
    EXPECT_FALSE(editor.ShowDataNavigator());
    EXPECT_EQ(object.cursor(), Qt::PointingHandCursor);
}

TEST_F(EditorTest, ReadOutShowsExistingAndPositionValues) {
    click();
    const TPX_Chart& c = *object.PyxChart();
    const TPXAxe* x = c.Axeslist.GetAxes(1);
    const TPXAxe* y = c.Axeslist.GetAxes(0);
    // The cursor over x = 30 on the time axis.
    const int px = x->Val2Pix(30.0) + 50;
    // Val2Pix counts from the object's corner, hence the added 50 and 40. The pointer is
    // deliberately off the curve: at x = 30 the curve is at 60, not 100, which tells the two modes
    // apart below.
    const int py = y->Val2Pix(100.0) + 40;
    move(px, py);
    EXPECT_NEAR(editor.AxesData()[1], 30.0, 0.5);
    EXPECT_NEAR(editor.AxesData()[0], 100.0, 1.0);
    overlay();
    ASSERT_EQ(editor.LastLines().size(), 1);
    // The value is looked up in the series at the pointer's x, giving 2 * 30 = 60; the pointer's
    // own height of 100 plays no part.
    EXPECT_EQ(editor.LastLines()[0],
              y->Caption() + ":[" + x->ToFormatStr(30) + " ; " + y->ToFormatStr(60) + "]");
    EXPECT_EQ(editor.LastModeName(), "Existing values");

    // Ctrl held down toggles once; released and pressed again toggles back.
    ctrl = true;
    overlay();
    EXPECT_TRUE(editor.ShowDirectValues());
    overlay();
    EXPECT_TRUE(editor.ShowDirectValues());
    // Position mode gives one line per axis with the pointer's own coordinates, whatever the
    // series holds.
    ASSERT_EQ(editor.LastLines().size(), 2);
    EXPECT_EQ(editor.LastLines()[0], y->Caption() + ":" + y->ToFormatStr(editor.AxesData()[0]));
    EXPECT_EQ(editor.LastLines()[1], x->Caption() + ":" + x->ToFormatStr(editor.AxesData()[1]));
    EXPECT_EQ(editor.LastModeName(), "Position values");
    ctrl = false;
    // This repaint lets the editor see the key released. Without it the next one would still find
    // the key held and would not toggle.
    overlay();
    ctrl = true;
    overlay();
    EXPECT_FALSE(editor.ShowDirectValues());
    // The mode name goes at the first repaint 2000 ms after the last switch.
    now += 1999;
    overlay();
    EXPECT_EQ(editor.LastModeName(), "Existing values");
    now += 1;
    overlay();
    EXPECT_TRUE(editor.LastModeName().isEmpty());
    EXPECT_EQ(editor.LastLines().size(), 1);
    // A click returns to existing values.
    ctrl = false;
    overlay();
    ctrl = true;
    overlay();
    EXPECT_TRUE(editor.ShowDirectValues());
    // The first click hides the read-out, the second shows it again, now in the starting mode.
    click();
    click();
    EXPECT_FALSE(editor.ShowDirectValues());
}

// The click that switches the read-out on shows the values under the pointer at once.
TEST_F(EditorTest, TheSwitchingClickReadsUnderThePointer) {
    const TPX_Chart& c = *object.PyxChart();
    const TPXAxe* x = c.Axeslist.GetAxes(1);
    const TPXAxe* y = c.Axeslist.GetAxes(0);
    const int px = x->Val2Pix(70.0) + 50;
    const int py = y->Val2Pix(40.0) + 40;
    platform::ReportEventParams params;
    // No move comes before the click, so the values must come from the click's own coordinates.
    editor.DoMouseDown(px, py, Qt::LeftButton, {}, params);
    editor.DoMouseUp(px, py, Qt::LeftButton, {}, params);
    ASSERT_TRUE(editor.ShowDataNavigator());
    EXPECT_NEAR(editor.AxesData()[1], 70.0, 0.5);
    EXPECT_NEAR(editor.AxesData()[0], 40.0, 1.0);
    overlay();
    ASSERT_EQ(editor.LastLines().size(), 1);
    EXPECT_EQ(editor.LastLines()[0],
              y->Caption() + ":[" + x->ToFormatStr(70) + " ; " + y->ToFormatStr(140) + "]");
}

TEST_F(EditorTest, LinesStandRightOfTheCursorUpTo70Percent) {
    click();
    now += 5000; // no mode name
    for (const double share : {0.69, 0.70}) {
        // Gives 276 and 280 pixels of the 400. The limit itself, 280, already belongs to the left
        // side.
        const int mx = int(share * 400);
        move(50 + mx, 40 + 150);
        const QImage img = overlay();
        const int cursorX = object.FX + mx;
        // The cursor's own column is in neither rectangle, so the vertical line is not counted as
        // text.
        const int right = inkIn(img, QRect(cursorX + 1, 0, 600, 400));
        const int left = inkIn(img, QRect(0, 0, cursorX, 400));
        if (share < 0.7) {
            EXPECT_GT(right, 20) << share;
            EXPECT_EQ(left, 0) << share;
        } else {
            EXPECT_GT(left, 20) << share;
            EXPECT_EQ(right, 0) << share;
        }
    }
}

TEST_F(EditorTest, ExistingValuesPerVerticalAxisInSeriesOrder) {
    TPX_Chart& c = *object.PyxChart();
    // The fourth series gets this valid vertical axis, so its missing horizontal axis is the sole
    // reason it yields no line.
    TPXAxe* second = c.Axeslist.Add(AK_Right);
    for (int k = 1; k < 3; ++k) {
        c.Series.Add(std::make_unique<TLineSeries>(&c));
        TCustomSeries* s = c.Series.GetItem(k);
        s->YAxis = c.Axeslist.GetAxes(0)->IDAsse;
        s->XAxis = c.Axeslist.GetAxes(1)->IDAsse;
        for (int i = 0; i <= 10; ++i)
            s->Data.AddDataVect({double(i), double(100 * k + i), 0});
    }
    // A series on an axis that does not exist gives no line.
    c.Series.Add(std::make_unique<TLineSeries>(&c));
    c.Series.GetItem(3)->YAxis = second->IDAsse;
    c.Series.GetItem(3)->XAxis = 999;
    c.Series.GetItem(3)->Data.AddDataVect({1, 1, 0});
    c.InvalidateCache();
    draw();
    click();
    // Taken after the redraw, since the added axis can change the layout. At x = 5 the series read
    // 10, 105 and 205.
    move(50 + c.Axeslist.GetAxes(1)->Val2Pix(5.0), 100);
    overlay();
    ASSERT_EQ(editor.LastLines().size(), 3);
    EXPECT_TRUE(editor.LastLines()[1].endsWith(c.Axeslist.GetAxes(0)->ToFormatStr(105) + "]"));
    EXPECT_TRUE(editor.LastLines()[2].endsWith(c.Axeslist.GetAxes(0)->ToFormatStr(205) + "]"));
}

TEST_F(EditorTest, LogarithmicAxisReadsValuesNotExponents) {
    TPX_Chart& c = *object.PyxChart();
    TPXAxe* y = c.Axeslist.GetAxes(0);
    y->Logarithmic = true;
    TCustomSeries* s = c.Series.GetItem(0);
    s->Data.Clear();
    // Runs from 1 to 10000; at i = 20 the value is 10^2 = 100, while an exponent would read as 2.
    for (int i = 0; i <= 40; ++i)
        s->Data.AddDataVect({double(i), std::pow(10.0, i / 10.0), 0});
    c.InvalidateCache();
    draw();
    click();
    const TPXAxe* x = c.Axeslist.GetAxes(1);
    move(50 + x->Val2Pix(20.0), 40 + y->Val2Pix(100.0));
    // The tolerance is wider here because one pixel on a logarithmic axis is a ratio, so its error
    // grows with the value.
    EXPECT_NEAR(editor.AxesData()[0], 100.0, 5.0);
    overlay();
    ASSERT_EQ(editor.LastLines().size(), 1);
    EXPECT_TRUE(editor.LastLines()[0].endsWith(y->ToFormatStr(100.0) + "]"))
        << editor.LastLines()[0].toStdString();
}

TEST_F(EditorTest, ReadsAgainstTheShownGeometryAfterOtherDraws) {
    click();
    const TPXAxe* x = object.PyxChart()->Axeslist.GetAxes(1);
    const int px = x->Val2Pix(40.0) + 50;
    // A thumbnail draw at another scale lays the chart out anew...
    QImage thumb(200, 200, QImage::Format_ARGB32);
    {
        QPainter p(&thumb);
        object.Draw(&p, 0.2, 0.2, 0, 0);
    }
    // ...but the preview sets the object's shown geometry before it routes a mouse event.
    object.BeginDraw(nullptr, 1, 1, 0, 0);
    move(px, 200);
    EXPECT_NEAR(editor.AxesData()[1], 40.0, 0.5);
}

TEST_F(ChartFixture, PreviewShowsTheReadOutForMouseEvents) {
    stage("run1.txt", run1());
    stage("run2.txt", run2());
    buildReport();
    platform::ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    platform::ReportPreview preview;
    preview.resize(900, 700);
    preview.setEngine(&engine);
    preview.setZoom(1.0);
    preview.show();
    QApplication::processEvents();
    TfrxPX_Chart* shown = preparedChart(engine);
    ASSERT_NE(shown, nullptr);
    QWidget* canvas = preview.canvas();
    const QPoint origin = preview.pageOrigin();
    const platform::PreparedObject* po = nullptr;
    // Finds the page entry behind the shown chart, since its position on the page is needed to aim
    // the mouse.
    for (const platform::PreparedObject& o : engine.preparedReport().page(0).objects)
        if (engine.preparedReport().viewOf(o) == shown)
            po = &o;
    ASSERT_NE(po, nullptr);
    const double s = preview.scale();
    // 30% across the chart stays under the 70% limit, so the text is expected to the right of the
    // cursor.
    const QPoint inside =
        origin + QPoint(int((po->left + po->width * 0.3) * s), int((po->top + po->height * 0.5) * s));
    auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButton b, Qt::MouseButtons bs) {
        // The event can live on the stack because sendEvent delivers it before returning.
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), b, bs, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    };
    // Grabbed before the click, as the reference for the pixel comparison.
    const QImage before = canvas->grab().toImage();
    send(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(shown->cursor(), Qt::CrossCursor);
    send(QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton);
    QApplication::processEvents();
    const QImage after = canvas->grab().toImage();
    after.save(QDir::temp().filePath("chart_preview_readout.png"));
    // Text appeared right of the cursor, where the chart alone drew nothing of it.
    const QRect textArea(inside.x() + 15, inside.y(), 200, 40);
    int changed = 0;
    for (int y = textArea.top(); y < textArea.bottom() && y < after.height(); ++y)
        for (int x = textArea.left(); x < textArea.right() && x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                ++changed;
    EXPECT_GT(changed, 30);
}

TEST(EditorLifetime, AnEditorOutlivingItsObjectDoesNothing) {
    auto object = std::make_unique<TfrxPX_Chart>();
    TfrxPX_ChartInPlaceEditor editor(object.get());
    platform::ReportEventParams params;
    editor.DoMouseDown(1, 1, Qt::LeftButton, {}, params);
    editor.DoMouseUp(1, 1, Qt::LeftButton, {}, params);
    // The read-out must be on at this point, or the calls after the reset would have nothing to do
    // anyway.
    EXPECT_TRUE(editor.ShowDataNavigator());
    // From here the editor's object is gone, and each later call must notice that by itself.
    object.reset();
    EXPECT_FALSE(editor.DoMouseMove(5, 5, {}, params));
    QImage img(50, 50, QImage::Format_ARGB32);
    QPainter p(&img);
    editor.DrawCustomEditor(&p, QRect(0, 0, 50, 50));
    editor.FinalizeUI(params);
    EXPECT_TRUE(editor.LastLines().isEmpty());
}
