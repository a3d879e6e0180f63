/*
 * Builds charts in memory, then checks their state, their streamed bytes and the pixels they draw.
 * The helpers carry most tests: fill binds the default series to the two default axes and gives it
 * a parabola, render records the chart as a metafile and plays it on a white image, and nonWhite
 * counts what was drawn. Recording also works out the layout, so tests call render first and then
 * read members such as DrawRect, Legend.Position or an axis' Min and Max. The chart may replay a
 * picture it recorded before, so the order of changes, invalidation and renders matters.
 */
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TPX_Chart.h"
#include "platform/stream/ComponentReader.h"
#include "platform/stream/ComponentWriter.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A chart with one series of n samples (x = i, y = i * i) on its two axes.
void fill(TPX_Chart& c, int n, double yScale = 1.0) {
    // Relies on a new chart having one series and two axes, left at index 0 and bottom at index 1.
    // The series refers to its axes by their IDAsse, not by pointer.
    TCustomSeries* s = c.Series.GetItem(0);
    s->YAxis = c.Axeslist.GetAxes(0)->IDAsse;
    s->XAxis = c.Axeslist.GetAxes(1)->IDAsse;
    s->YField = QStringLiteral("Forza");
    // Lets a test call fill again on the same chart: the new samples replace the old ones instead
    // of following them.
    s->Data.Clear();
    for (int i = 0; i < n; ++i)
        s->Data.AddDataVect({double(i), yScale * i * i, 0});
}

QImage render(TPX_Chart& c, int w, int h, int dpi = 96) {
    // The rectangle recorded and the rectangle played into are both w by h, so layout coordinates
    // read from the chart afterwards are also pixel coordinates in the image.
    const platform::Metafile mf = c.CreateMetafile(dpi, dpi, TRect{0, 0, w, h});
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    mf.play(p, QRectF(0, 0, w, h));
    return img;
}

// QRect's right() and bottom() are the last pixels inside it (319 for a width of 320 from 0),
// hence the <= in both loops. The rectangle must lie within the image.
int nonWhite(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                ++n;
    return n;
}

platform::ComponentNode ComponentNodeWithout(const platform::ComponentNode& node, const QByteArray& prop) {
    platform::ComponentNode out = node;
    // Works on the copy, so the caller's node keeps its properties. A name that does not occur
    // leaves the copy equal to the node.
    out.properties.removeIf([&](const platform::ComponentProperty& p) { return p.name == prop; });
    return out;
}

} // namespace

TEST(ChartControl, NewChartHasItsDefaults) {
    TPX_Chart c;
    ASSERT_EQ(c.Axeslist.Count(), 2);
    EXPECT_EQ(c.Axeslist.GetAxes(0)->Kind, AK_Left);
    EXPECT_EQ(c.Axeslist.GetAxes(1)->Kind, AK_Bottom);
    ASSERT_EQ(c.Series.Count(), 1);
    EXPECT_EQ(c.Series.GetItem(0)->className(), "TLineSeries");
    EXPECT_EQ(c.Panels.Count(), 0);
    EXPECT_FALSE(c.Legend.Visible);
    EXPECT_EQ(c.ExternalPanel.name(), "ExTPnl");
    EXPECT_EQ(c.InternalPanel.name(), "IntPnl");
    EXPECT_EQ(c.Margins.Left, 15);
    EXPECT_EQ(c.Margins.Top, 5);
    EXPECT_EQ(c.Margins.Right, 15);
    EXPECT_EQ(c.Margins.Bottom, 10);
    EXPECT_EQ(c.Width, 300);
    EXPECT_EQ(c.Height, 200);
    // The two arrays run in parallel: entry i of each belongs to style i.
    const TDotShape shapes[] = {DS_Circle, DS_Diamond, DS_Square, DS_hourglass, DS_X};
    const platform::TColor colors[] = {0x000000, 0x0000FF, 0xFF0000, 0x008000, 0xFF00FF};
    ASSERT_EQ(c.TestStyles.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.TestStyles.GetStyle(i).Shape, shapes[i]);
        EXPECT_EQ(c.TestStyles.GetStyle(i).Pen.Color, colors[i]);
        EXPECT_EQ(c.TestStyles.GetStyle(i).Pen.Dimension, 2.0f);
    }
    QList<TPXAxe*> axes;
    // Kinds are passed as a mask of bits. Left and right are asked for and the new chart has only
    // a left axis, so one axis comes back, and it is the chart's own object.
    c.GETAxeList(axeKindBit(AK_Left) | axeKindBit(AK_Right), axes);
    ASSERT_EQ(axes.size(), 1);
    EXPECT_EQ(axes[0], c.Axeslist.GetAxes(0));
    EXPECT_EQ(c.CountAxeKind(axeKindBit(AK_Bottom) | axeKindBit(AK_Top)), 1);
}

TEST(ChartControl, MulDivRoundsLikeWindowsAndNeverDividesByZero) {
    // A half is rounded away from zero: 5*1/2 = 2.5 gives 3, -2.5 gives -3 and 21/-2 = -10.5 gives
    // -11. A divisor of 0 and a quotient that does not fit 32 bits both give -1.
    struct Case {
        qint32 a, b, c, expected;
    } cases[] = {{10, 30, 100, 3}, {5, 1, 2, 3},     {-5, 1, 2, -3},
                 {7, 3, -2, -11},  {100, 30, 0, -1}, {0x7fffffff, 4, 1, -1}};
    for (const Case& k : cases)
        EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expected) << k.a << "*" << k.b << "/" << k.c;
}

TEST(ChartControl, StreamRoundTripIsByteForByte) {
    TPX_Chart c;
    c.setName(QStringLiteral("PyxChart1"));
    fill(c, 20);
    c.Series.Add(std::make_unique<TLineSeries>(&c));
    c.Series.GetItem(1)->Title = QStringLiteral("second");
    c.Panels.Add(std::make_unique<TPXCPanel>(&c));
    // The letter outside ASCII shows that text keeps its characters through the stream.
    c.Panels.GetItem(0)->Text = QStringLiteral("Nota \u00e8");
    c.Panels.GetItem(0)->Halign = Ha_Right;
    c.Legend.Visible = true;
    c.Legend.Align = CA_Bottom;
    c.Legend.Scostamento = 7;
    c.TestFileList = {QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    c.AutoCompar = true;
    c.Version = 1;
    c.ExternalPanel.Brush.Color = 0x00FFEE;
    c.Axeslist.GetAxes(0)->Title = QStringLiteral("Load");

    const QByteArray bytes = c.SaveToBytes();
    TPX_Chart d;
    d.LoadFromBytes(bytes);
    // Saving the loaded chart again compares everything the stream holds, including members that
    // have no check of their own below.
    EXPECT_EQ(d.SaveToBytes(), bytes);
    ASSERT_EQ(d.Series.Count(), 2);
    EXPECT_EQ(d.Series.GetItem(0)->Data.Datacount(), 20);
    // Column 1 is y and row 19 is the last of the 20 samples: 19 * 19 = 361.
    EXPECT_EQ(d.Series.GetItem(0)->Data.GetValue(1, 19), 361.0);
    EXPECT_EQ(d.Series.GetItem(1)->Title, "second");
    ASSERT_EQ(d.Panels.Count(), 1);
    EXPECT_EQ(d.Panels.GetItem(0)->Text, QStringLiteral("Nota \u00e8"));
    EXPECT_EQ(d.Panels.GetItem(0)->Halign, Ha_Right);
    EXPECT_TRUE(d.Legend.Visible);
    EXPECT_EQ(d.Legend.Align, CA_Bottom);
    EXPECT_EQ(d.TestFileList, c.TestFileList);
    EXPECT_TRUE(d.AutoCompar);
    EXPECT_EQ(d.ExternalPanel.Brush.Color, platform::TColor(0x00FFEE));
    EXPECT_EQ(d.ExternalPanel.name(), "ExTPnl");
    EXPECT_EQ(d.Axeslist.GetAxes(0)->Title, "Load");

    // Assign copies the same way and over a chart that had other contents.
    TPX_Chart e;
    // Two panels against the one in d: a panel left over after Assign would show up in the bytes.
    e.Panels.Add(std::make_unique<TPXCPanel>(&e));
    e.Panels.Add(std::make_unique<TPXCPanel>(&e));
    e.Assign(d);
    EXPECT_EQ(e.SaveToBytes(), bytes);
}

TEST(ChartControl, ChartWithoutSeriesOrPanelsStaysWithout) {
    TPX_Chart c;
    c.Series.Clear();
    TPX_Chart d;
    // A new chart starts with one series, so a count of 0 proves that loading removed the default
    // one.
    d.LoadFromBytes(c.SaveToBytes());
    EXPECT_EQ(d.Series.Count(), 0);

    // Older files leave "SeriesList" out when there is no series.
    const platform::ComponentNode old = ComponentNodeWithout(c.toNode(), "SeriesList");
    TPX_Chart e;
    // The node lacks the property altogether, yet the default series of e has to go, just as with
    // an empty list.
    e.readNode(old);
    EXPECT_EQ(e.Series.Count(), 0);

    // Assigning a chart without panels removes the target's panels.
    TPX_Chart f;
    f.Panels.Add(std::make_unique<TPXCPanel>(&f));
    f.Assign(c);
    EXPECT_EQ(f.Panels.Count(), 0);
}

TEST(ChartControl, StoredSeriesOfAnyClassComeBackAsLineSeries) {
    TPX_Chart c;
    fill(c, 3);
    QByteArray block;
    {
        QBuffer out(&block);
        out.open(QIODevice::WriteOnly);
        // The block is built by hand in the order ReadSeriesList takes it: the number of series,
        // then for each one its class name followed by the component itself.
        platform::writeInt32(out, 1);
        WriteStreamString(out, QStringLiteral("TBarSeries"));
        c.Series.GetItem(0)->WriteComponent(out);
    }
    TPX_Chart d;
    // The stored class name does not choose the class created: a TLineSeries is made and the
    // stored component, with its three samples, is read into it.
    d.ReadSeriesList(block);
    ASSERT_EQ(d.Series.Count(), 1);
    EXPECT_EQ(d.Series.GetItem(0)->className(), "TLineSeries");
    EXPECT_EQ(d.Series.GetItem(0)->Data.Datacount(), 3);
}

// Titles come back as they were stored: an empty one (which the stream leaves out) stays empty
// instead of taking the name a new series gets from its list.
TEST(ChartControl, SeriesTitlesSurviveTheSeriesBlock) {
    TPX_Chart c;
    fill(c, 3);
    c.Series.Add(std::make_unique<TLineSeries>(&c));
    c.Series.GetItem(0)->Title.clear();
    c.Series.GetItem(1)->Title = QStringLiteral("Forza");
    TPX_Chart d;
    // Uses the series block alone, without the rest of the chart's stream, so the titles can come
    // only from there.
    d.ReadSeriesList(c.SeriesListBlock());
    ASSERT_EQ(d.Series.Count(), 2);
    EXPECT_EQ(d.Series.GetItem(0)->Title, QString());
    EXPECT_EQ(d.Series.GetItem(1)->Title, QStringLiteral("Forza"));
    EXPECT_EQ(d.SeriesListBlock(), c.SeriesListBlock());
}

TEST(ChartControl, CorruptCountsAreStreamErrors) {
    // Makes a block whose count need not agree with what follows it; without a tail nothing
    // follows.
    auto countBlock = [](qint32 n, const QByteArray& tail = {}) {
        QByteArray b;
        QBuffer out(&b);
        out.open(QIODevice::WriteOnly);
        platform::writeInt32(out, n);
        out.write(tail);
        return b;
    };
    TPX_Chart c;
    EXPECT_THROW(c.ReadSeriesList(countBlock(0x7fffffff, QByteArray(64, 'x'))),
                 platform::ComponentStreamError);
    // Besides counts too large for the bytes present, a negative count is refused, and so is a
    // block of one byte, too short to hold the 32-bit count itself.
    EXPECT_THROW(c.ReadSeriesList(countBlock(-1)), platform::ComponentStreamError);
    EXPECT_THROW(c.ReadPanelList(countBlock(1 << 30)), platform::ComponentStreamError);
    EXPECT_THROW(c.ReadSeriesList(QByteArray("\x01", 1)), platform::ComponentStreamError);
    EXPECT_THROW(c.ReadChartPanels(QByteArray("TPF0", 4)), platform::ComponentStreamError);
    // A damaged count inside a series' data buffer is refused too.
    fill(c, 2);
    QByteArray good = c.SaveToBytes();
    // The complete stream loads, so the exception expected next comes from cutting the same bytes
    // to half their length.
    EXPECT_NO_THROW(TPX_Chart().LoadFromBytes(good));
    EXPECT_THROW(TPX_Chart().LoadFromBytes(good.left(good.size() / 2)), platform::StreamReadError);
}

TEST(ChartControl, LayoutWithoutLegendUsesTheMargins) {
    TPX_Chart c;
    render(c, 400, 300);
    // The legend of a new chart is hidden: its position stays an empty rectangle and the graph
    // takes the whole area.
    EXPECT_EQ(c.Legend.Position, TRect());
    EXPECT_EQ(c.GraphRect, (TRect{0, 0, 400, 300}));
    // Works out the margins for the same width and height as the render. Size() holds distances
    // from the edges, not a rectangle's corners, so right and bottom are subtracted from 400 and
    // 300.
    c.Margins.Calculate(400, 300, 0);
    const TRect& m = c.Margins.Size();
    EXPECT_EQ(c.DrawRect, (TRect{m.Left, m.Top, 400 - m.Right, 300 - m.Bottom}));
}

TEST(ChartControl, LegendPlacementAndShift) {
    TPX_Chart c;
    fill(c, 3);
    c.Legend.Visible = true;
    // The pen's width shows up in the placement: the box ends 3 short of the right edge, at 297,
    // and at the top alignment it starts at 3.
    c.Legend.Pen.Dimension = 3;
    const TRect R{0, 0, 300, 200};

    c.Legend.Align = CA_Right;
    c.PlaceLegend(R);
    const TRect right = c.Legend.Position;
    EXPECT_EQ(right.Right, R.Right - 3);
    EXPECT_EQ(right.Top, R.Top);
    c.Legend.Scostamento = 10;
    c.PlaceLegend(R);
    // For a legend at the side the shift is a percentage of the height: 10 % of 200 moves it down
    // by 20.
    EXPECT_EQ(c.Legend.Position.Top, right.Top + 20);

    c.Legend.Align = CA_Top;
    // Back to no shift, so that top is the unshifted position the next one is measured from.
    c.Legend.Scostamento = 0;
    c.PlaceLegend(R);
    const TRect top = c.Legend.Position;
    c.Legend.Scostamento = 10;
    c.PlaceLegend(R);
    // At the top the shift runs along the width and counts twice: 10 % of 300 is 30, and the box
    // moves by 60.
    EXPECT_EQ(c.Legend.Position.Left, top.Left + 60); // twice the rounded share of 300
    EXPECT_EQ(c.Legend.Position.Top, 3);

    // The plotting area gives way to the legend.
    QImage img(300, 200, QImage::Format_ARGB32);
    QPainter p(&img);
    platform::Canvas cv(p, 96, 96);
    // CalcLayout needs a canvas but no recording; the image behind this one only serves as its
    // device.
    c.CalcLayout(cv, R);
    EXPECT_EQ(c.DrawRect.Top, c.Legend.Position.Bottom + c.Margins.Size().Top);

    // A sample width of -100 % and no entries draw nothing and divide by nothing.
    c.Legend.ColorWidth = -100;
    c.Series.Clear();
    EXPECT_NO_THROW(render(c, 300, 200));
    c.Legend.LegendType = LT_Multi;
    EXPECT_NO_THROW(render(c, 300, 200));
}

TEST(ChartControl, CachedPictureIsReusedOnlyWhileNothingChanged) {
    TPX_Chart c;
    fill(c, 50);
    const QImage first = render(c, 320, 200);
    EXPECT_TRUE(c.HasCachedPicture());
    // Without this, two blank images would pass the equality check that follows.
    EXPECT_GT(nonWhite(first, QRect(0, 0, 320, 200)), 100);
    // An unchanged repaint replays the picture.
    EXPECT_EQ(render(c, 320, 200), first);
    // New data with the owner's invalidation draws anew.
    fill(c, 50, -1.0);
    // fill writes straight into the series' data, so the change is announced here before the next
    // render.
    c.InvalidateCache();
    const QImage second = render(c, 320, 200);
    EXPECT_NE(second, first);
    // Another scale is another picture, also at the same size.
    c.ScaleX = c.ScaleY = 2.0;
    // No InvalidateCache this time: the changed scale alone must keep the stored picture from
    // being replayed.
    EXPECT_NE(render(c, 320, 200), second);
    // Reading from a stream starts afresh.
    c.LoadFromBytes(c.SaveToBytes());
    // Loading drops the picture and does not draw a new one; that waits for the next recording.
    EXPECT_FALSE(c.HasCachedPicture());
}

TEST(ChartControl, EmptyRectangleStillGivesAPicture) {
    TPX_Chart c;
    // The rectangle has a width of 1 and no height; the frame is still one pixel each way.
    const platform::Metafile mf = c.CreateMetafile(96, 96, TRect{0, 0, 1, 0});
    EXPECT_EQ(mf.frame(), QSize(1, 1));
}

TEST(ChartControl, AxisScalingFromDataStepAndConversion) {
    TPX_Chart c;
    fill(c, 11); // x 0..10, y 0..100
    TPXAxe* y = c.Axeslist.GetAxes(0);
    TPXAxe* x = c.Axeslist.GetAxes(1);
    y->StepAuto = false;
    // With a fixed step the limits must lie a whole number of steps apart. Data from 0 to 100 do
    // not fit steps of 7, so the range has to widen, for example to 0..105, which is 15 steps.
    y->Step = 7;
    render(c, 400, 300);
    EXPECT_EQ(y->Step, 7);
    EXPECT_LE(y->Min, 0);
    EXPECT_GE(y->Max, 100);
    const double k = (y->Max - y->Min) / 7.0;
    // Max - Min is computed in floating point, so the quotient is compared with its nearest
    // integer within a tolerance.
    EXPECT_NEAR(k, std::round(k), 1e-9);
    EXPECT_LE(x->Min, 0);
    EXPECT_GE(x->Max, 10);

    // An axis to which no series is bound keeps its stored range but for the automatic rounding.
    TPXAxe* right = c.Axeslist.Add(AK_Right);
    right->Min = 10;
    right->Max = 20;
    // The axes change without InvalidateCache, but the width goes from 400 to 401 and then 402, so
    // each render asks for a size other than the one recorded before it.
    render(c, 401, 300);
    EXPECT_LE(right->Min, 10);
    EXPECT_GE(right->Max, 20);
    // The stored range is 10 wide. Rounding may widen it, but it must stay under 20, far from the
    // 0..100 of the left axis' data.
    EXPECT_LT(right->Max - right->Min, 20);

    // A converted axis reports the conversion's switches after a draw, also when saved.
    right->ConvAxe_Rif = y->IDAsse;
    right->RangeConvExp = QStringLiteral("X*2");
    // The three switches start as the opposite of what the conversion reports, so each check below
    // proves a change.
    right->MinAuto = true;
    right->MaxAuto = false;
    right->StepAuto = false;
    render(c, 402, 300);
    EXPECT_FALSE(right->MinAuto);
    EXPECT_TRUE(right->MaxAuto);
    EXPECT_TRUE(right->StepAuto);
    TPX_Chart d;
    d.LoadFromBytes(c.SaveToBytes());
    // Index 2 is the right-hand axis added above, behind the two default ones.
    EXPECT_FALSE(d.Axeslist.GetAxes(2)->MinAuto);
    // An axis that names itself as its conversion axis is drawn unconverted and keeps its limits.
    TPX_Chart e;
    TPXAxe* self = e.Axeslist.GetAxes(0);
    self->ConvAxe_Rif = self->IDAsse;
    self->RangeConvExp = QStringLiteral("X+1");
    self->MinAuto = self->MaxAuto = false;
    self->Min = 3;
    self->Max = 9;
    render(e, 300, 200);
    // Drawn twice at different widths: if X+1 were applied to the axis' own limits, Min would
    // creep from 3 to 4 and then 5.
    render(e, 301, 200);
    EXPECT_EQ(self->Min, 3);
}

TEST(ChartControl, CalcEvaluatesFormulasWithoutHostRoutines) {
    TPX_Chart c;
    EXPECT_EQ(c.Calc(QStringLiteral("2*3+1")), 7.0);
    EXPECT_EQ(c.Calc(QStringLiteral("Sqrt(16)")), 4.0);
    // Calc returns an optional: a call to a routine the chart does not have and an incomplete
    // expression both give no value instead of throwing.
    EXPECT_FALSE(c.Calc(QStringLiteral("Msg_Dialogs('a','b')")).has_value());
    EXPECT_FALSE(c.Calc(QStringLiteral("1 +")).has_value());
}

TEST(ChartControl, DrawnChartShowsFrameLegendPanelAndCurve) {
    TPX_Chart c;
    fill(c, 40);
    c.Legend.Visible = true;
    c.Legend.Align = CA_Right;
    c.Legend.Pen.Color = 0x0000FF;
    c.Panels.Add(std::make_unique<TPXCPanel>(&c));
    c.Panels.GetItem(0)->Text = QStringLiteral("Prova 1");
    c.Panels.GetItem(0)->Halign = Ha_Center;
    c.Panels.GetItem(0)->Brush.Color = 0xC0FFFF;
    const QImage img = render(c, 600, 400);
    const QString out = QDir::temp().filePath(QStringLiteral("chart_control.png"));
    // The picture is kept for looking at; no check reads it back.
    img.save(out);
    // The legend box lies in the right-hand margin, the curve inside the plotting area.
    const QRect legend = c.Legend.Position.toQRect();
    EXPECT_GT(nonWhite(img, legend), 20);
    // Going 5 pixels inwards keeps lines along the border of the plotting area out of the count.
    EXPECT_GT(nonWhite(img, c.DrawRect.toQRect().adjusted(5, 5, -5, -5)), 200);
    EXPECT_LT(c.DrawRect.Right, legend.left());
}

TEST(ChartControl, FontHeightsForScreenAndPrinter) {
    TPX_Chart c;
    platform::Font f;
    f.setSize(10);
    QImage img(10, 10, QImage::Format_ARGB32);
    QPainter p(&img);
    platform::Canvas printer(p, 300, 300);
    // While printing, PrintScale sets the font's size; on the screen ScaleY does. The resolution
    // comes from the canvas, and the height is stored as a negative whole number.
    c.Isprinting = true;
    c.Change_font(printer, f);
    EXPECT_EQ(printer.font().Height, -42); // 10 x 300 / 72 = 41.67
    c.PrintScale = 0.5;
    c.Change_font(printer, f);
    EXPECT_EQ(printer.font().Height, -21); // 20.83
    platform::Canvas screen(p, 96, 96);
    // PrintScale is still 0.5 here. The expected 27 shows that it no longer counts: with it the
    // height would be about 13.
    c.Isprinting = false;
    c.ScaleY = 2.0;
    c.Change_font(screen, f);
    EXPECT_EQ(screen.font().Height, -27); // 10 x 2 x 96 / 72 = 26.67
}

TEST(ChartControl, PrinterPictureReplaysOnScreen) {
    // The chart recorded for a 300-dpi device at the printer's scale, replayed on the screen's
    // rectangle: the plotting area keeps its place relative to the chart.
    TPX_Chart c;
    fill(c, 30);
    const QImage screen = render(c, 300, 200);
    // A copy, because the second recording overwrites DrawRect.
    const TRect screenRect = c.DrawRect;
    c.ScaleX = c.ScaleY = 300.0 / 96.0;
    c.Isprinting = true;
    // 300/96 = 3.125, so the 300 by 200 rectangle becomes 937.5 by 625, rounded to 938 by 625.
    const platform::Metafile mf = c.CreateMetafile(300, 300, TRect{0, 0, 938, 625});
    QImage printed(300, 200, QImage::Format_ARGB32);
    printed.fill(Qt::white);
    QPainter p(&printed);
    mf.play(p, QRectF(0, 0, 300, 200));
    p.end();
    EXPECT_GT(nonWhite(printed, QRect(0, 0, 300, 200)), 300);
    EXPECT_GT(nonWhite(screen, QRect(0, 0, 300, 200)), 300);
    // Scales the printer's coordinates back to the screen's size; one pixel is allowed for
    // rounding at both resolutions.
    EXPECT_NEAR(c.DrawRect.Left * 300.0 / 938, screenRect.Left, 1.0);
    EXPECT_NEAR(c.DrawRect.Bottom * 200.0 / 625, screenRect.Bottom, 1.0);
}
