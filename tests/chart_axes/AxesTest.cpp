/*
 * Builds charts in memory, gives their axes fixed ranges and checks scale, ticks, placement,
 * links, stored form and drawn pixels. Axes come from the chart's Axeslist and refer to each other
 * by IDAsse; Init_Axe turns such a number into a pointer and sets AxePixelRect, on which Val2Pix
 * and Pix2Value depend. Prepare_Ticks and Draw_Axe then build the tick marks the tests read. Tests
 * of a whole chart construct a Render first, because it writes the scale and the rectangles into
 * the chart, and then call draw. The formula evaluator behind converted axes is also tested
 * directly.
 */
#include "../chart_base/StreamBytes.h"

#include "chart/ArithmeticEvaluator.h"
#include "chart/ChartStreams.h"
#include "chart/TChartOwner.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "platform/text/FormatSettings.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using namespace bytes;

namespace {

// A chart of 400 x 300 units drawn into an image at a scale.
struct Render {
    // Changes the chart as well as the image: scale and rectangles are overwritten, so values set
    // earlier are lost. At scale 1 the DrawRect is 60, 20, 360, 250; at scale 2 it is 120, 40,
    // 720, 500.
    explicit Render(TChartOwner& chart, double scale = 1.0)
        : image(int(400 * scale), int(300 * scale), QImage::Format_RGB32) {
        image.fill(Qt::white);
        chart.ScaleX = chart.ScaleY = scale;
        chart.GraphRect = {0, 0, image.width(), image.height()};
        chart.DrawRect = {int(60 * scale), int(20 * scale), image.width() - int(40 * scale),
                          image.height() - int(50 * scale)};
    }
    QImage image;
};

void draw(TChartOwner& chart, Render& r, const QString& png = {}) {
    {
        // The inner block ends the painter before the image is saved or its pixels are read.
        QPainter painter(&r.image);
        // The resolution is given explicitly so that text sizes do not depend on the image's own
        // dots per metre.
        platform::Canvas canvas(painter, 96, 96);
        chart.DrawContents(canvas);
    }
    if (!png.isEmpty())
        r.image.save(QDir::current().filePath(png));
}

// The automatic flags are cleared so that the range and step given here stay in force when the
// axis is prepared.
TPXAxe* placed(TChartOwner& chart, TaxeKind kind, double min, double max, double step) {
    TPXAxe* a = chart.Axeslist.Add(kind);
    a->Min = min;
    a->Max = max;
    a->Step = step;
    a->MinAuto = a->MaxAuto = a->StepAuto = false;
    return a;
}

// Separates lines and text from the silver grid: silver has a grey value of 192, while pure red
// gives 87 and pure blue 39, so both of those count as dark.
bool dark(QRgb c) {
    return qGray(c) < 128;
}

// Dark pixels in a rectangle (right/bottom exclusive).
int darkPixels(const QImage& img, int l, int t, int r, int b) {
    int n = 0;
    // The bounds are cut to the image, so callers may pass a rectangle that reaches over its edge.
    for (int y = std::max(0, t); y < std::min(b, img.height()); ++y)
        for (int x = std::max(0, l); x < std::min(r, img.width()); ++x)
            n += dark(img.pixel(x, y));
    return n;
}

// Ticks whose label was left out while drawing are skipped, so the list shows what can be read on
// the axis, in tick order.
QList<QString> drawnLabels(const TPXAxe& a) {
    QList<QString> labels;
    for (const auto& t : a.TickMarks())
        if (t.labelDrawn)
            labels << t.label;
    return labels;
}

} // namespace

TEST(Axes, NamesAndIdentifiers) {
    TChartOwner chart;
    TPXAxe* left = chart.Axeslist.Add(AK_Left);
    TPXAxe* bottom = chart.Axeslist.Add(AK_Bottom);
    // The number in the name counts all axes, not those of one kind, so the first bottom axis is
    // number 2.
    EXPECT_EQ(left->Name, "Axe_Left1");
    EXPECT_EQ(bottom->Name, "Axe_Bottom2");
    EXPECT_EQ(left->IDAsse, 0);
    EXPECT_EQ(bottom->IDAsse, 1);
    EXPECT_EQ(left->Chart, &chart);

    // The next free number from the count: Axe_Top4 is taken, so Axe_Top5.
    TPXAxe* other = chart.Axeslist.Add(AK_Right);
    other->Name = "Axe_Top4";
    // Version and the raised IDAsse must be in place before the next Add: 0, 1 and 7 are then in
    // use and the new axis gets 8.
    chart.Version = 1;
    other->IDAsse = 7;
    TPXAxe* top = chart.Axeslist.Add(AK_Top);
    EXPECT_EQ(top->Name, "Axe_Top5");
    EXPECT_EQ(top->IDAsse, 8); // editor axes: largest + 1
    EXPECT_EQ(top->ID, 3);     // the collection's running number

    EXPECT_EQ(chart.Axeslist.FindAsse(8), top);
    // FindAsse takes a number or a name; the name must match in case, and a miss gives null.
    EXPECT_EQ(chart.Axeslist.FindAsse(QString("Axe_Top5")), top);
    EXPECT_EQ(chart.Axeslist.FindAsse(QString("axe_top5")), nullptr);
    EXPECT_EQ(chart.Axeslist.FindAsse(-1), nullptr);
    // Four axes have indices 0 to 3. Unlike the lookups above, access by a bad index throws.
    EXPECT_THROW(chart.Axeslist.GetAxes(4), std::out_of_range);

    QList<TPXAxe*> vertical;
    // The kinds are combined as a bit mask, and the matches arrive in collection order.
    chart.GETAxeList(axeKindBit(AK_Left) | axeKindBit(AK_Right), vertical);
    EXPECT_EQ(vertical, (QList<TPXAxe*>{left, other}));
}

TEST(Axes, DuplicateCopiesStoredPropertiesOnly) {
    TChartOwner chart;
    TPXAxe* source = chart.Axeslist.Add(AK_Left);
    // Not part of the stored properties, so the copy must keep its own initial false.
    source->DoRangeConv = true;
    source->Min = -3;
    source->Title = "Pressure";
    source->AxePen.Color = platform::clRed;
    source->Logarithmic = true;
    source->RangeConvExp = "X*2";
    TPXAxe* copy = chart.Axeslist.Duplicate(*source);
    EXPECT_FALSE(copy->DoRangeConv);
    // Name and IDAsse are stored properties too, yet the copy gets fresh ones; otherwise links by
    // number could not tell the two axes apart.
    EXPECT_EQ(copy->Name, "Axe_Left2");
    EXPECT_EQ(copy->IDAsse, 1);
    EXPECT_EQ(copy->Min, -3);
    EXPECT_EQ(copy->Title, "Pressure");
    EXPECT_EQ(copy->AxePen.Color, platform::clRed);
    EXPECT_TRUE(copy->Logarithmic);
    EXPECT_EQ(copy->RangeConvExp, "X*2");
}

TEST(Axes, ValuesAndPixels) {
    TChartOwner chart;
    TPXAxe* v = placed(chart, AK_Left, 0, 100, 10);
    // Left, top, right, bottom: 100 pixels for 100 units, counted up from the bottom, so 50 lies
    // at 110 - 50 = 60.
    v->AxePixelRect = {0, 10, 20, 110};
    EXPECT_EQ(v->Val2Pix(50), 60);
    EXPECT_EQ(v->Val2Pix(150), -40); // no clipping
    EXPECT_EQ(v->Pix2Value(0), 100); // read as pixel 10
    EXPECT_EQ(v->Pix2Value(60), 50);

    // Half-way pixels round to the even neighbour: 12.5 pixels from the bottom give 12.
    v->AxePixelRect = {0, 0, 20, 100};
    v->Max = 200;
    EXPECT_EQ(v->Val2Pix(25), 100 - 12);
    EXPECT_EQ(v->Val2Pix(27), 100 - 14); // 13.5 -> 14

    // Saturation and values that are not numbers.
    EXPECT_EQ(v->Val2Pix(1e300), -TPXAxe::PixelLimit);
    EXPECT_EQ(v->Val2Pix(-1e300), TPXAxe::PixelLimit);
    EXPECT_EQ(v->Val2Pix(INFINITY), -TPXAxe::PixelLimit);
    // TryVal2Pix can tell a value without a position from a real pixel 0; Val2Pix returns 0 for
    // both.
    EXPECT_FALSE(v->TryVal2Pix(NAN).has_value());
    EXPECT_EQ(v->Val2Pix(NAN), 0);

    TPXAxe* h = placed(chart, AK_Bottom, -10, 10, 5);
    // 200 pixels for 20 units, ten per unit, growing to the right: 0 lies at 100 + 100 = 200.
    h->AxePixelRect = {100, 0, 300, 20};
    EXPECT_EQ(h->Val2Pix(0), 200);
    EXPECT_EQ(h->Val2Pix(-10), 100);
    EXPECT_DOUBLE_EQ(h->Pix2Value(250), 5);
    // Pixels beyond the axis are read as its end, so the result stays within Min and Max, although
    // Val2Pix does not clip.
    EXPECT_DOUBLE_EQ(h->Pix2Value(999), 10);

    // A zero span or an empty rectangle puts everything on pixel 0.
    h->Max = h->Min;
    EXPECT_EQ(h->Val2Pix(3), 0);
    v->AxePixelRect = {};
    EXPECT_EQ(v->Val2Pix(3), 0);
    EXPECT_EQ(v->Pix2Value(3), 0);
}

TEST(Axes, LogarithmicScale) {
    TChartOwner chart;
    TPXAxe* a = placed(chart, AK_Left, 2, 500, 100);
    a->Logarithmic = true;
    // The logarithmic scale runs over these exponents and not over Min and Max: 1 to 1000 on 300
    // pixels, 100 pixels per decade.
    a->LogMin = 0;
    a->LogMax = 3;
    a->LogStep = 1;
    a->ValueFormat = "0";
    a->AxePixelRect = {40, 0, 60, 300};
    EXPECT_EQ(a->Val2Pix(10), 200);
    EXPECT_EQ(a->Val2Pix(100), 100);
    EXPECT_EQ(a->Val2Pix(0), a->Val2Pix(1)); // values <= 0 map like exponent 0
    EXPECT_EQ(a->Val2Pix(-5), 300);
    EXPECT_NEAR(a->Pix2Value(100), 100, 1e-9); // the power, as the labels read
    // Pixel 250 is 50 above the bottom, half a decade, so the value is 10 to the power 0.5, about
    // 3.16.
    EXPECT_NEAR(a->Pix2Value(250), std::pow(10, 0.5), 1e-9);

    QImage img(100, 320, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    platform::Canvas canvas(painter, 96, 96);
    // Init_Axe is not called here, so the AxePixelRect set by hand stays; drawing fills TickMarks
    // with major and minor ticks.
    a->Draw_Axe(canvas);
    img.save(QDir::current().filePath("log_axis.png"));
    EXPECT_EQ(a->SubtickCnt, 10);
    QList<double> values;
    QList<qint32> positions;
    for (const auto& t : a->TickMarks()) {
        positions << t.pos;
        if (t.major)
            values << t.value;
    }
    EXPECT_EQ(values, (QList<double>{1, 10, 100, 1000}));
    EXPECT_EQ(drawnLabels(*a), (QList<QString>{"1", "10", "100", "1000"}));
    // 1..9, 10..90, 100..900, 1000: each position once.
    ASSERT_EQ(positions.size(), 28);
    EXPECT_EQ(positions[1], a->Val2Pix(2));
    EXPECT_EQ(positions[9], a->Val2Pix(10));
    EXPECT_EQ(positions[19], a->Val2Pix(200));
    EXPECT_EQ(QSet<qint32>(positions.begin(), positions.end()).size(), 28);

    // Exponents -2 to 0: 0.01, 0.02, ..., 0.1, 0.2, ..., 1.
    a->LogMin = -2;
    a->LogMax = 0;
    a->ValueFormat = "0.00";
    a->Draw_Axe(canvas);
    // Two decades of nine ticks plus the last one. Index 9 is 0.1, so index 10 is 0.2.
    ASSERT_EQ(a->TickMarks().size(), 19);
    EXPECT_EQ(drawnLabels(*a), (QList<QString>{"0.01", "0.10", "1.00"}));
    EXPECT_EQ(a->TickMarks()[1].pos, a->Val2Pix(0.02));
    EXPECT_EQ(a->TickMarks()[10].pos, a->Val2Pix(0.2));

    // Natural base for 0, for bases in (0, 1] and for bases that are not numbers.
    for (double base : {0.0, -3.0, 0.5, 1.0, double(NAN), double(INFINITY)}) {
        a->Logbase = base;
        // Recomputes ticks and scale without a canvas; needed after a change of base before
        // SubtickCnt is read.
        a->Prepare_Ticks(nullptr);
        EXPECT_EQ(a->SubtickCnt, 1) << base;
        EXPECT_DOUBLE_EQ(a->LogBase(), TPXAxe::NaturalBase) << base;
        EXPECT_NEAR(a->LogBaseLog(std::pow(TPXAxe::NaturalBase, 2)), 2, 1e-12);
    }
}

TEST(Axes, AutoSubDivisions) {
    TChartOwner chart;
    TPXAxe* a = placed(chart, AK_Bottom, 0, 10, 1);
    a->AxePixelRect = {0, 0, 1000, 20}; // a step spans 100 pixels
    EXPECT_EQ(a->AutoSubDivisions(), 5);
    a->AxePixelRect = {0, 0, 150, 20}; // 15 pixels
    EXPECT_EQ(a->AutoSubDivisions(), 2);
    chart.ScaleX = 2; // the threshold scales with the chart: 20 pixels
    // 30 pixels per step at scale 2 are the same 15 units as before, so the answer stays 2.
    a->AxePixelRect = {0, 0, 300, 20};
    EXPECT_EQ(a->AutoSubDivisions(), 2);
}

TEST(Axes, PlacementSideBySide) {
    TChartOwner chart;
    chart.Automatic_Axes_Position = true;
    chart.GraphRect = {0, 0, 400, 300};
    chart.DrawRect = {80, 20, 360, 250};
    TPXAxe* first = chart.Axeslist.Add(AK_Left);
    TPXAxe* second = chart.Axeslist.Add(AK_Left);
    TPXAxe* bottom = chart.Axeslist.Add(AK_Bottom);
    // The image is not looked at; it merely provides the painter that Init_Axe needs a canvas for.
    QImage img(1, 1, QImage::Format_RGB32);
    QPainter painter(&img);
    platform::Canvas canvas(painter, 96, 96);
    for (TPXAxe* a : {first, second, bottom})
        a->Init_Axe(canvas, chart.DrawRect);
    // The strip is 20 wide and ends at the plotting area's left edge; its bottom is 249, the last
    // row inside the exclusive 250.
    EXPECT_EQ(first->AxePixelRect, (TRect{60, 20, 80, 249}));
    // The second axis on the same side moves 40 pixels further out, leaving a gap of 20 between
    // the strips.
    EXPECT_EQ(second->AxePixelRect, (TRect{20, 20, 40, 249}));
    EXPECT_EQ(bottom->AxePixelRect, (TRect{80, 249, 359, 269}));

    // Without automatic positions: Offset, Slip and AxeLength.
    chart.Automatic_Axes_Position = false;
    second->AxeLength = 0.5f;
    second->Slip = 1.0f;
    second->Offset = 0.25f;
    second->Init_Axe(canvas, chart.DrawRect);
    // Offset is a share of the plotting width: 0.25 of 280 is 70. The length is half of 230, so
    // 115, and Slip 1 moves the axis down by 115 until it ends at 249. The starting point is the
    // innermost strip again.
    EXPECT_EQ(second->AxePixelRect, (TRect{60 + 70, 20 + 115, 80 + 70, 20 + 115 + 115 - 1}));
}

TEST(Axes, AutomaticTitle) {
    TChartOwner chart;
    TPXAxe* bottom = chart.Axeslist.Add(AK_Bottom);
    TPXAxe* left = chart.Axeslist.Add(AK_Left);
    // Adds a line series tied to both axes by IDAsse; its field names are what the automatic title
    // is made of.
    auto series = [&](const QString& x, const QString& y) {
        auto s = std::make_unique<TLineSeries>(&chart);
        s->XAxis = bottom->IDAsse;
        s->YAxis = left->IDAsse;
        s->XField = x;
        s->YField = y;
        chart.Series.Add(std::move(s));
    };
    EXPECT_EQ(bottom->GetCaption(), "");
    series("Time", "Force");
    // Differs from the first series in case alone, so it adds nothing and the first spelling is
    // kept.
    series("Time", "force");
    EXPECT_EQ(bottom->GetCaption(), "Time");
    EXPECT_EQ(left->GetCaption(), "Force");
    series("Dist", "Speed");
    // Distinct names are joined with a space, in the order of the series.
    EXPECT_EQ(bottom->GetCaption(), "Time Dist");
    EXPECT_EQ(left->Caption(), "Force Speed");
    // A title set by hand takes the place of the collected names.
    left->Title = "Load";
    EXPECT_EQ(left->GetCaption(), "Load");
}

TEST(Axes, ConversionFormula) {
    TChartOwner chart;
    TPXAxe* a = chart.Axeslist.Add(AK_Left);
    // The value is put into the formula as text and the result is evaluated; a formula that cannot
    // be evaluated gives 0 and no error.
    struct Case {
        double x;
        const char* formula;
        double expected;
    } cases[] = {
        {2, "x*1.8+32", 35.6},
        {-5, "2-X", 7},             // a negative value is parenthesised
        {1, "EXP(X)", std::exp(1)}, // names containing X are left alone
        {2, "max(x, 3) + MIN(X,1)", 4},
        {4, "SQRT(X)*PI", 2 * M_PI},
        {2, "X/0", 0},            // no value
        {2, "ShowMessage(X)", 0}, // nothing outside arithmetic
        {2, "X +", 0},
        {0.000001, "X*1000000", 0}, // the value is written with five decimals
    };
    for (const Case& c : cases)
        EXPECT_NEAR(a->calculate_EXP_Val(c.x, c.formula), c.expected, 1e-9) << c.formula;

    // With a decimal comma the value and every comma of the formula become periods.
    platform::ScopedFormatSettings italian(platform::FormatSettings::italian());
    EXPECT_NEAR(a->calculate_EXP_Val(2, "X*1,8+32"), 35.6, 1e-9);
    EXPECT_NEAR(a->calculate_EXP_Val(2.5, "X*2"), 5, 1e-9);
    // The separating comma becomes a period as well, which leaves MAX with a single malformed
    // argument.
    EXPECT_EQ(a->calculate_EXP_Val(2, "MAX(X,3)"), 0); // an argument list breaks, as it always did
}

TEST(Axes, ConvertedAxisScale) {
    TChartOwner chart;
    chart.DrawRect = {50, 0, 350, 200};
    TPXAxe* celsius = placed(chart, AK_Left, 0, 100, 10);
    TPXAxe* fahrenheit = placed(chart, AK_Right, 32, 212, 20);
    fahrenheit->ConvAxe_Rif = celsius->IDAsse;
    fahrenheit->RangeConvExp = "X*1.8+32";
    QImage img(400, 220, QImage::Format_RGB32);
    QPainter painter(&img);
    platform::Canvas canvas(painter, 96, 96);
    // The reference axis goes first, so that its range and pixel rectangle are set when the
    // converted axis derives its scale from them.
    celsius->Init_Axe(canvas, chart.DrawRect);
    fahrenheit->Init_Axe(canvas, chart.DrawRect);
    ASSERT_EQ(fahrenheit->ConversionAxe, celsius);
    fahrenheit->Draw_Axe(canvas);
    // F(max) - F(min) = 180 units over the Celsius axis's 199 pixels: 50 °C and 122 °F align.
    for (double c : {0.0, 37.0, 50.0, 100.0})
        EXPECT_EQ(fahrenheit->Val2Pix(c * 1.8 + 32), celsius->Val2Pix(c)) << c;
    // One pixel is 180/199, about 0.9 °F, so rounding to a pixel can be off by some 0.45.
    EXPECT_NEAR(fahrenheit->Pix2Value(celsius->Val2Pix(50)), 122, 0.6);

    // A formula that gives 0 for the range: one pixel per unit.
    fahrenheit->RangeConvExp = "X*0";
    // The scale is derived while the ticks are prepared, so a changed formula has no effect before
    // this call. Afterwards 42 lies 42 - 32 = 10 pixels above the bottom.
    fahrenheit->Prepare_Ticks(nullptr);
    EXPECT_EQ(fahrenheit->Val2Pix(42), fahrenheit->AxePixelRect.Bottom - 10);

    // An axis naming itself converts nothing.
    celsius->ConvAxe_Rif = celsius->IDAsse;
    celsius->Init_Axe(canvas, chart.DrawRect);
    EXPECT_EQ(celsius->ConversionAxe, nullptr);
}

TEST(Axes, LinksAndCycles) {
    TChartOwner chart;
    chart.GraphRect = {0, 0, 400, 300};
    chart.DrawRect = {60, 20, 360, 250};
    TPXAxe* base = placed(chart, AK_Left, 0, 100, 20);
    TPXAxe* linked = placed(chart, AK_Right, 0, 10, 2);
    TPXAxe* a = placed(chart, AK_Left, 0, 1, 1);
    TPXAxe* b = placed(chart, AK_Left, 0, 1, 1);
    // The link is stored as a number; RelativeAxe is the pointer resolved from it during drawing
    // and stays null if the link leads back to the axis itself.
    linked->SubDivAxe = base->IDAsse;
    a->SubDivAxe = b->IDAsse; // a <-> b
    b->SubDivAxe = a->IDAsse;
    TPXAxe* self = placed(chart, AK_Right, 0, 1, 1);
    self->SubDivAxe = self->IDAsse;

    Render r(chart);
    QElapsedTimer timer;
    timer.start();
    draw(chart, r);
    EXPECT_EQ(linked->RelativeAxe, base);
    EXPECT_EQ(a->RelativeAxe, nullptr);
    EXPECT_EQ(b->RelativeAxe, nullptr);
    EXPECT_EQ(self->RelativeAxe, nullptr);
    // The stored links stay as they were.
    EXPECT_EQ(a->SubDivAxe, b->IDAsse);

    // The linked axis takes over the base's ticks, labelled on its own scale: 0, 2, ..., 10.
    EXPECT_EQ(linked->TickCnt, base->TickCnt);
    QList<double> majors;
    for (const auto& t : linked->TickMarks())
        if (t.major)
            majors << t.value;
    EXPECT_EQ(majors, (QList<double>{0, 2, 4, 6, 8, 10}));
    for (double v : {0.0, 2.5, 10.0})
        EXPECT_EQ(linked->Val2Pix(v), base->Val2Pix(v * 10)) << v;
    // 10 units span 229 pixels, so one pixel is about 0.044.
    EXPECT_NEAR(linked->Pix2Value(base->Val2Pix(50)), 5, 0.05); // within a pixel
}

TEST(Axes, GridAndTickLoopsAreBounded) {
    TChartOwner chart;
    // The range holds 1e12 steps. TickCount may report such a number, but the marks actually built
    // must stay limited.
    TPXAxe* tiny = placed(chart, AK_Left, 0, 1000, 1e-9);
    tiny->Grid1Visible = tiny->Grid2Visible = true;
    TPXAxe* wide = placed(chart, AK_Bottom, 0, 3, 1);
    wide->Logarithmic = true;
    wide->LogMin = 0;
    wide->LogMax = 3;
    wide->Logbase = 1e12; // a sub-tick count beyond any loop
    wide->Grid1Visible = wide->Grid2Visible = true;
    Render r(chart);
    QElapsedTimer timer;
    timer.start();
    draw(chart, r);
    // A generous limit: it is there to catch loops that follow the step count, not to measure
    // speed.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_GT(tiny->TickCount(), 1'000'000);
    EXPECT_LE(tiny->TickMarks().size(), 1000);
    EXPECT_EQ(TPXAxe(nullptr).TickCount(), 10);
}

TEST(Axes, StoredCollectionBothWays) {
    TChartOwner chart;
    TPXAxe* a = chart.Axeslist.Add(AK_Left);
    const QByteArray pen =
        prop("Visible", yes) + prop("EndStyle", ident("esRound")) + prop("Dimension", ext1);
    // Builds the stored pen properties under a dotted prefix; head is placed in front because the
    // colour and style of a grid pen are expected before its other properties.
    auto penAt = [&](const QByteArray& p, const QByteArray& head = {}) {
        QByteArray out = head;
        for (const QByteArray& piece :
             {QByteArray("Visible"), QByteArray("EndStyle"), QByteArray("Dimension")})
            Q_UNUSED(piece);
        return out + prop(p + "Visible", yes) + prop(p + "EndStyle", ident("esRound")) +
               prop(p + "Dimension", ext1);
    };
    auto font = [](const QByteArray& p) {
        return prop(p + "Charset", ident("DEFAULT_CHARSET")) + prop(p + "Color", ident("clWindowText")) +
               prop(p + "Height", int8(-11)) + prop(p + "Name", str("Arial")) +
               prop(p + "Style", hex("0B 00"));
    };
    const QByteArray ext1000 = ext("00 00 00 00 00 00 00 FA 08 40");
    const QByteArray ext100 = ext("00 00 00 00 00 00 00 C8 05 40");
    const QByteArray ext10 = ext("00 00 00 00 00 00 00 A0 02 40");
    // The comparison is byte by byte, so the order of the properties matters as much as their
    // values. A property added to the axis or moved has to be changed here too.
    const QByteArray item =
        prop("Name", str("Axe_Left1")) + prop("Max", ext1000) + prop("Step", ext100) + prop("MinAuto", yes) +
        prop("MaxAuto", yes) + prop("StepAuto", yes) + prop("AxeLength", ext1) +
        prop("ValueFormat", str("0.0")) + prop("Timeformat", str("mm:ss")) + prop("Kind", ident("AK_Left")) +
        prop("FormatKind", ident("FK_Value")) + prop("ShowTime", no) + prop("Color", ident("clBlue")) +
        prop("TickLength", int8(5)) + prop("Title", str("@FIXED@")) + prop("TitlePos", ident("TP_Lateral")) +
        prop("TitleAlignment", ident("Ha_Center")) + prop("TitleOffset", int8(0)) + font("Font.") +
        font("FontVal.") + prop("Visible", yes) + penAt("AxePen.") + penAt("TracePen.") +
        prop("KeepSamePenColor", no) + prop("Grid1Visible", no) + prop("Grid2Visible", no) +
        penAt("Grid1.", prop("Grid1.Color", ident("clSilver"))) +
        penAt("Grid2.", prop("Grid2.Color", ident("clSilver")) + prop("Grid2.Style", ident("psDot"))) +
        prop("CenterLimits", no) + prop("SubDivAxe", int8(-1)) + prop("ConvAxe_Rif", int8(-1)) +
        prop("Logarithmic", no) + prop("Logbase", ext10) + prop("IDAsse", int8(0));
    // The first end closes the item, the second the collection.
    const QByteArray expected = QByteArray("\x0E\x01", 2) + item + end + end;
    Q_UNUSED(pen);

    QByteArray written;
    {
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        platform::ComponentWriter::writeValue(out, chart.Axeslist.toValue());
    }
    // Compared as hex text so that a mismatch can be read in the test output.
    EXPECT_EQ(written.toHex(' '), expected.toHex(' '));

    // Read back into another chart: the stored axes replace the ones there.
    TChartOwner other;
    other.Axeslist.Add(AK_Bottom);
    other.Axeslist.Add(AK_Top);
    QByteArray changed = expected;
    // Whole encoded strings are exchanged, not just the letters, so the stream stays well formed
    // although the new name has another length.
    changed.replace(str("Axe_Left1"), str("Speed"));
    changed.replace(prop("Logarithmic", no), prop("Logarithmic", yes));
    QBuffer in(&changed);
    in.open(QIODevice::ReadOnly);
    other.Axeslist.fromValue(platform::ComponentReader::readValue(in));
    ASSERT_EQ(other.Axeslist.Count(), 1);
    TPXAxe* back = other.Axeslist.GetAxes(0);
    EXPECT_EQ(back->Name, "Speed");
    EXPECT_TRUE(back->Logarithmic);
    // The owning chart is not in the stream; the axis must belong to the chart that reads it.
    EXPECT_EQ(back->Chart, &other);
    EXPECT_EQ(back->ID, 2); // item numbers are never reused
    EXPECT_EQ(back->IDAsse, 0);

    // Changed values that equal the format's defaults are written when the new axis differs.
    a->ValueFormat.clear();
    a->Max = 0;
    a->AxeLength = 0;
    const auto props = TPXAxe::properties().write(*a, nullptr);
    TChartOwner third;
    TPXAxe* copy = third.Axeslist.AddItem();
    // Serves as the baseline for writing. Empty text and zeros would otherwise be dropped as
    // defaults, and the reading axis would keep its own initial values instead.
    const TPXAxe initial(nullptr);
    TPXAxe::properties().read(*copy, TPXAxe::properties().write(*a, &initial));
    EXPECT_EQ(copy->ValueFormat, "");
    EXPECT_EQ(copy->Max, 0);
    EXPECT_EQ(copy->AxeLength, 0);
    EXPECT_FALSE(props.isEmpty());

    // An unknown property is refused with a stream error.
    QByteArray bad = QByteArray("\x0E\x01", 2) + prop("Nonsense", yes) + end + end;
    QBuffer badIn(&bad);
    badIn.open(QIODevice::ReadOnly);
    // The expectation covers both steps, parsing the bytes and applying them to the collection.
    EXPECT_THROW(other.Axeslist.fromValue(platform::ComponentReader::readValue(badIn)),
                 platform::ComponentStreamError);
}

class AxesDrawing : public ::testing::TestWithParam<double> {};

TEST_P(AxesDrawing, LinesTicksLabelsTitlesAndGrids) {
    // Distances below are given in chart units and multiplied by this, so the same checks hold at
    // both scales.
    const double s = GetParam();
    TChartOwner chart;
    TPXAxe* left = placed(chart, AK_Left, 0, 100, 20);
    left->Title = "Force [N]";
    left->Grid1Visible = true;
    TPXAxe* bottom = placed(chart, AK_Bottom, 0, 10, 2);
    bottom->Title = "Time [s]";
    bottom->ValueFormat = "0";
    bottom->Grid2Visible = true;
    TPXAxe* right = placed(chart, AK_Right, 32, 212, 20);
    right->ConvAxe_Rif = left->IDAsse;
    right->RangeConvExp = "X*1.8+32";
    right->ValueFormat = "0";
    right->Title = "°F";
    right->TitlePos = TP_Top;
    right->TitleAlignment = Ha_Left;
    right->AxePen.Color = platform::clRed;
    // Built after the axes are set up but before any drawing; the rectangles read from the chart
    // below are those it sets.
    Render r(chart, s);
    // The scale is part of the file name, so the two runs do not overwrite each other's picture.
    draw(chart, r, QString("axes_%1.png").arg(int(s * 100)));
    const QImage& img = r.image;
    const TRect dr = chart.DrawRect;

    // The left axis line stands at the plotting area's left edge, its ticks point outward.
    EXPECT_EQ(left->AxePixelRect, (TRect{dr.Left - int(20 * s), dr.Top, dr.Left, dr.Bottom - 1}));
    // (the bottom axis's dotted sub-grid, drawn after the axes, passes over it in silver)
    for (int y = dr.Top; y < dr.Bottom - 1; y += 7)
        EXPECT_NE(img.pixel(dr.Left, y), qRgb(255, 255, 255)) << y;
    // Silver dots hide part of the line, so a quarter of its rows being dark is enough.
    EXPECT_GT(darkPixels(img, dr.Left, dr.Top, dr.Left + 1, dr.Bottom - 1), (dr.Bottom - dr.Top) / 4);
    const int tick = int(5 * s);
    // Holds the row of value 40, which is a major tick with step 20; 50 would lie between two
    // ticks.
    const int y50 = left->Val2Pix(40);
    // One pixel inside the outer end of the tick is dark and two pixels beyond it is not, which
    // fixes the tick length at 5 units.
    EXPECT_TRUE(dark(img.pixel(dr.Left - tick + 1, y50)));
    EXPECT_FALSE(dark(img.pixel(dr.Left - tick - 2, y50)));
    EXPECT_EQ(drawnLabels(*left), (QList<QString>{"0.0", "20.0", "40.0", "60.0", "80.0", "100.0"}));
    // Label text left of the ticks, at each major tick.
    EXPECT_GT(darkPixels(img, 0, y50 - int(6 * s), dr.Left - tick - int(5 * s) + 1, y50 + int(6 * s)), 10);

    // The main grid of the left axis: silver lines across the plotting area at the major ticks.
    const QRgb grid = img.pixel((dr.Left + dr.Right) / 2, y50);
    EXPECT_EQ(qRed(grid), 0xC0);
    EXPECT_EQ(qGreen(grid), 0xC0);

    // Bottom axis: labels 0..10 centred under their ticks; the title below them.
    EXPECT_EQ(drawnLabels(*bottom), (QList<QString>{"0", "2", "4", "6", "8", "10"}));
    const int xline = bottom->AxePixelRect.Top;
    EXPECT_EQ(xline, dr.Bottom - 1);
    // (the left axis's main grid at 0 lies on it in silver; between the ticks it shows)
    EXPECT_NE(img.pixel((dr.Left + dr.Right) / 2, xline), qRgb(255, 255, 255));
    int painted = 0;
    // Counts non-white pixels rather than dark ones, since the silver grid covers parts of the
    // line; each column has to be painted.
    for (int x = dr.Left; x < dr.Right - 1; ++x)
        painted += img.pixel(x, xline) != qRgb(255, 255, 255);
    EXPECT_EQ(painted, dr.Right - 1 - dr.Left);
    const int x4 = bottom->Val2Pix(4);
    // The box reaches 6 units to either side of the tick and starts below its end, so its dark
    // pixels belong to the label 4.
    EXPECT_GT(
        darkPixels(img, x4 - int(6 * s), xline + tick + int(5 * s), x4 + int(6 * s), xline + int(30 * s)), 5);

    // The converted right axis aligns 122 °F with 50 °C and draws in its own pen's colour;
    // its top title, aligned left, ends at the axis line.
    EXPECT_NEAR(right->Val2Pix(122), left->Val2Pix(50), 1);
    const int rx = right->AxePixelRect.Left;
    // Green below 120 admits the antialiased edges of red text but shuts out white, and red above
    // 200 shuts out the silver grid.
    auto redPixels = [&](int l, int t, int rgt, int b) {
        int n = 0;
        for (int y = std::max(0, t); y < b; ++y)
            for (int x = std::max(0, l); x < std::min(rgt, img.width()); ++x)
                n += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 120;
        return n;
    };
    // (the bottom axis's dotted sub-grid at 10 passes over every third pixel of the line)
    EXPECT_GT(redPixels(rx, dr.Top, rx + 1, dr.Bottom - 1), (dr.Bottom - dr.Top) / 4);
    EXPECT_GT(redPixels(rx - int(30 * s), 0, rx, int(10 * s)), 3);
    // Starts two pixels past the line to allow for its width and edge; a title aligned the other
    // way would show up here.
    EXPECT_EQ(redPixels(rx + 2, 0, img.width(), int(10 * s)), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, AxesDrawing, ::testing::Values(1.0, 2.0));

TEST(Axes, DrawingOrderFollowsTies) {
    TChartOwner chart;
    // Collection order puts each tied axis before the axis it reads.
    TPXAxe* fahrenheit = placed(chart, AK_Right, 32, 212, 20);
    TPXAxe* second = placed(chart, AK_Right, 0, 1, 0.5);
    TPXAxe* first = placed(chart, AK_Right, 0, 1, 0.5);
    TPXAxe* base = placed(chart, AK_Left, 0, 100, 10);
    fahrenheit->ConvAxe_Rif = base->IDAsse;
    fahrenheit->RangeConvExp = "X*1.8+32";
    second->SubDivAxe = first->IDAsse;
    first->SubDivAxe = base->IDAsse;
    // Drawing has to prepare base, first and second in that order, although the collection holds
    // them in reverse; otherwise a tied axis would read ticks that are not ready.
    Render r(chart);
    draw(chart, r);
    EXPECT_EQ(first->RelativeAxe, base);
    EXPECT_EQ(second->RelativeAxe, first);
    // The counts travel through two links: first takes them from base and second from first.
    EXPECT_EQ(second->TickCnt, base->TickCnt);
    EXPECT_EQ(second->SubtickCnt, base->SubtickCnt);
    EXPECT_NEAR(fahrenheit->Val2Pix(122), base->Val2Pix(50), 1);
}

TEST(Axes, ArithmeticEvaluator) {
    // A few cases fix finer rules: round(2.5) goes to the even 2, frac keeps the sign, and -(2)--3
    // is -2 + 3 = 1.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1+2*3", true, 7},          {"(1+2)*3", true, 9},    {"-(2)--3", true, 1},
        {"2.5e2/5", true, 50},       {".5+1.", true, 1.5},    {"power(2, 10)", true, 1024},
        {"ln(exp(2))", true, 2},     {"round(2.5)", true, 2}, {"frac(-1.25)", true, -0.25},
        {"abs(-3)+sqr(2)", true, 7}, {"1/0", false, 0},       {"sqrt(-1)", false, 0},
        {"2 3", false, 0},           {"(1", false, 0},        {"X", false, 0},
        {"max(1)", false, 0},        {"", false, 0},          {"1;2", false, 0},
    };
    for (const Case& c : cases) {
        // A value no case produces, so the check after a failure shows that the output argument
        // was left untouched.
        double v = -99;
        EXPECT_EQ(EvaluateArithmetic(c.text, v), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, -99) << c.text;
    }
    // Deep nesting is refused, not followed until the stack ends.
    double v = 0;
    // The parentheses are balanced, so the depth alone is the reason for refusal. Repeated signs
    // are tested separately, as they nest without any parenthesis.
    EXPECT_FALSE(EvaluateArithmetic(QString(100000, u'(') + "1" + QString(100000, u')'), v));
    EXPECT_FALSE(EvaluateArithmetic(QString(100000, u'-') + "1", v));

    // Both cases of the letter are replaced, but only where it stands alone: EXP, MAX, X_1 and x2
    // keep theirs. The parentheses around the value protect negative numbers.
    EXPECT_EQ(ReplaceFreeIdentifierX("X*EXP(x)+MAX(X_1,x2)+X", "(2)"), "(2)*EXP((2))+MAX(X_1,x2)+(2)");
}
