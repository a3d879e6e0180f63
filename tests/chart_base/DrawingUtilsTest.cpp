/*
 * Exercises the chart's drawing, geometry, file-name and stream helpers. Drawing is checked by
 * painting through a Canvas over a QPainter onto a white QImage, ending the painter, and then
 * looking for non-white pixels, so exact positions are pinned down. The remaining tests fit a
 * line, align rectangles, search a temporary directory tree, and write a small struct described by
 * a property table to memory and read it back.
 */
#include "chart/ChartDrawing.h"
#include "chart/ChartFiles.h"
#include "chart/ChartGeometry.h"
#include "chart/ChartStreams.h"
#include "chart/TPXC_TestFormat.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Canvas;
using platform::PenStyle;

namespace {

QImage whiteImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Anything that is not pure white counts, so a faint antialiased pixel is ink too.
bool ink(const QImage& img, int x, int y) {
    return img.pixel(x, y) != qRgb(255, 255, 255);
}

// Gives the smallest rectangle around all ink, or an empty one if there is none. The area must lie
// inside the image, because QImage::pixel has no defined result outside it.
QRect inkBox(const QImage& img, const QRect& area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ink(img, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

TPXCPen chartPen(PenStyle style, TPenEndStyle end = esFlat) {
    TPXCPen p;
    p.Style = style;
    p.EndStyle = end;
    return p;
}

} // namespace

// Pattern lengths are in pixels, dash and gap in turn, and grow with the pen width: in these cases
// a gap is twice the width and a dash four times. DashDot at width 4 gives a dot of 3, a gap of 8,
// a dash of 16 and a gap of 8. Solid styles have gaps of 0.
TEST(DrawingUtils, GdiPenPatterns) {
    struct Case {
        PenStyle style;
        int width;
        QList<int> pattern;
    };
    const QList<Case> cases{
        {PenStyle::Dot, 3, {2, 6, 2, 6}},         {PenStyle::DashDotDot, 2, {2, 4, 2, 4, 8, 4}},
        {PenStyle::Dash, 1, {4, 2, 4, 2}},        {PenStyle::DashDot, 4, {3, 8, 16, 8}},
        {PenStyle::Solid, 0, {4, 0, 4, 0}}, // width 0 makes a pen of width 1
        {PenStyle::InsideFrame, 2, {8, 0, 8, 0}},
    };
    for (const Case& c : cases) {
        const platform::GeometricPen g = CreateGdiPen(chartPen(c.style), c.width);
        EXPECT_EQ(g.pattern, c.pattern) << int(c.style);
        EXPECT_EQ(g.width, std::max(1, c.width));
    }
    TPXCPen red = chartPen(PenStyle::Solid, esSquare);
    red.Color = platform::clRed;
    const platform::GeometricPen g = CreateGdiPen(red, 2);
    EXPECT_EQ(g.color, QColor(255, 0, 0));
    EXPECT_EQ(g.cap, platform::GeometricPen::Cap::Square);
    EXPECT_EQ(g.join, platform::GeometricPen::Join::Bevel);
    // A Clear pen must be marked null; a pattern alone would not keep its round caps from leaving
    // marks.
    EXPECT_TRUE(CreateGdiPen(chartPen(PenStyle::Clear, esRound), 3).null);
}

TEST(DrawingUtils, DashedLineIsDrawnInPixels) {
    QImage img = whiteImage(120, 60);
    {
        // The enclosing block destroys the painter, which ends the painting, before the pixels are
        // read.
        QPainter p(&img);
        Canvas c(p);
        c.selectPen(CreateGdiPen(chartPen(PenStyle::Dash), 2)); // dash 8, gap 4
        c.moveTo(0, 10);
        c.lineTo(100, 10);
        c.selectPen(CreateGdiPen(chartPen(PenStyle::Clear, esRound), 3)); // round caps would make dots
        c.moveTo(0, 40);
        c.lineTo(100, 40);
    }
    // Dash 8 and gap 4 repeat every 12 pixels, so 48 pixels cover four periods: 0 to 7 are ink, 8
    // to 11 blank. Caps that extended the dashes would fill part of the gaps.
    for (int x = 0; x < 48; ++x)
        EXPECT_EQ(ink(img, x, 10), x % 12 < 8) << x;
    EXPECT_TRUE(inkBox(img, QRect(0, 30, 120, 20)).isEmpty());
}

// The boxes include both corner points. A full square spans 50 - 6 = 44 to 50 + 6 - 1 = 55 across
// and 46 to 53 down, and with only the right and bottom sides it shrinks to the quarter that
// starts at the centre. The diamond reaches one pixel further, to 56 and 54.
TEST(DrawingUtils, MarkerExtents) {
    struct Case {
        TDotShape shape;
        unsigned sides;
        QRect box; // around the centre (50, 50), half sizes 6 and 4
    };
    const QList<Case> cases{
        {DS_Square, DS_AllSides, QRect(QPoint(44, 46), QPoint(55, 53))},
        {DS_Square, DS_SideRight | DS_SideBottom, QRect(QPoint(50, 50), QPoint(55, 53))},
        // Lines of a flat-capped pen end before their last point, as GDI's do.
        {DS_Cross, DS_SideLeft | DS_SideRight,
         QRect(QPoint(44, 50), QPoint(55, 50))}, // the horizontal line alone
        {DS_X, DS_AllSides, QRect(QPoint(44, 46), QPoint(55, 54))},
        {DS_Diamond, DS_AllSides, QRect(QPoint(44, 46), QPoint(56, 54))},
        {DS_TriangleUP, DS_AllSides, QRect(QPoint(44, 46), QPoint(55, 54))},
        {DS_Null, DS_AllSides, QRect()},
    };
    for (const Case& k : cases) {
        // A new image for each case, so that ink from one marker cannot widen the box of the next.
        QImage img = whiteImage(100, 100);
        {
            QPainter p(&img);
            Canvas c(p);
            c.selectPen(CreateGdiPen(chartPen(PenStyle::Solid), 1));
            DrawDotShape(c, 50, 50, 6, 4, k.shape, k.sides);
        }
        EXPECT_EQ(inkBox(img, img.rect()), k.box) << int(k.shape) << " sides " << k.sides;
    }
}

TEST(DrawingUtils, StyleSamplesAndMarkersRender) {
    // Every marker, and a legend sample per pen style, into one picture to look at.
    const int cell = 40;
    QImage img = whiteImage(cell * 11, cell * 3);
    {
        QPainter p(&img);
        Canvas c(p);
        for (int s = 0; s <= DS_Null; ++s) {
            TPXC_TestFormat style;
            style.Shape = TDotShape(s);
            style.Pen.Color = platform::clBlue;
            style.Brush.Color = platform::clYellow;
            // The remainder runs through the first five pen styles again and again, so that
            // neighbouring markers differ in line style.
            style.Pen.Style = PenStyle(s % 5);
            c.selectPen(CreateGdiPen(style.Pen, 1));
            c.setBrush(style.Brush);
            DrawDotShape(c, s * cell + cell / 2, cell / 2, 8, 8, style.Shape, DS_AllSides);
            DrawStyleSample(c, style, {s * cell + 8, cell + 8, s * cell + cell - 8, cell + 28}, 2);
        }
    }
    img.save(VARNOK_BINARY_DIR "/chart_markers_and_samples.png");

    // The sample's marker is solid even for a dotted pen; its line keeps the pen's style.
    TPXC_TestFormat dotted;
    dotted.Shape = DS_Square;
    dotted.Pen.Style = PenStyle::Dot;
    QImage sample = whiteImage(100, 40);
    {
        QPainter p(&sample);
        Canvas c(p);
        const platform::GeometricPen before = c.pen();
        DrawStyleSample(c, dotted, {20, 10, 80, 30}, 1);
        EXPECT_EQ(c.pen().pattern, before.pattern); // the previous pen is back
    }
    // H = 20: s = 10 - 0 - 1 = 9, y = 10 + 9 + 0 + 1 = 20; the marker centre is (51, 20).
    const QRect marker = inkBox(sample, QRect(40, 0, 25, 40));
    EXPECT_EQ(marker.top(), 11);
    EXPECT_EQ(marker.bottom(), 28);
    int gaps = 0;
    for (int x = 5; x < 40; ++x)
        gaps += ink(sample, x, 20) ? 0 : 1;
    EXPECT_GT(gaps, 10);              // the dotted line
    // With s = 9 the line starts 9 div 2 = 4 pixels left of the rectangle's edge at 20, so 16 is
    // the first ink and 15 stays white.
    EXPECT_TRUE(ink(sample, 16, 20)); // it starts s div 2 left of the rectangle
    EXPECT_FALSE(ink(sample, 15, 20));
}

TEST(DrawingUtils, TextOutAlignedAndMeasure) {
    platform::Font f;
    f.Name = "Liberation Sans";
    f.Height = -20;
    f.Color = platform::clBlack;
    QImage img = whiteImage(200, 100);
    {
        QPainter p(&img);
        Canvas c(p);
        c.setFont(f);
        platform::Brush clear;
        clear.Style = platform::BrushStyle::Clear;
        c.setBrush(clear);
        c.setTextAlign(platform::TA_CENTER);
        // Empty text must return before the alignment is set, so TA_CENTER survives. Text that is
        // drawn leaves its own alignment on the canvas, and later output has to set the one it
        // needs.
        TextOutAligned(c, QPoint(100, 50), platform::TA_RIGHT | platform::TA_BOTTOM, "");
        EXPECT_EQ(c.textAlign(), platform::TA_CENTER);
        TextOutAligned(c, QPoint(100, 50), platform::TA_RIGHT | platform::TA_BOTTOM, "Right");
        EXPECT_EQ(c.textAlign(), platform::TA_RIGHT | platform::TA_BOTTOM);
    }
    const QRect box = inkBox(img, img.rect());
    // Aligned right and bottom, the text ends left of and above the reference point (100, 50).
    EXPECT_LT(box.right(), 100);
    EXPECT_LT(box.bottom(), 50);
    EXPECT_GT(box.width(), 30);

    int w = 0, h = 0, w2 = 0, h2 = 0;
    MeasureText("Hello", f, false, 1.0, 1.0, w, h);
    // The two factors scale width and height separately. Sizes are whole pixels, so rounding may
    // cost one.
    MeasureText("Hello", f, false, 2.0, 0.5, w2, h2);
    EXPECT_GT(w, 30);
    EXPECT_NEAR(w2, 2 * w, 1);
    EXPECT_NEAR(h2, h / 2.0, 1);

    // On a printer the point size is kept: the pixel height follows the device's resolution.
    QImage printer = whiteImage(10, 10);
    QPainter p(&printer);
    // The resolution is given to the canvas, so a small image can stand in for a 600 dpi device:
    // 12 pt is 12 / 72 inch, which makes 100 pixels.
    Canvas c(p, 600, 600);
    platform::Font points = f;
    points.Height = -16; // 12 pt at 96 dpi
    SetCanvasFont(c, points, true);
    EXPECT_EQ(c.font().Height, -100);
    SetFontAngle(c, 90);
    // Orientation counts tenths of a degree, so 90 degrees become 900.
    EXPECT_EQ(c.font().Orientation, 900);
}

TEST(DrawingUtils, Geometry) {
    double a = 0, b = 0;
    ASSERT_TRUE(LeastSquaresLine({{0, 1}, {1, 3}, {2, 5}}, a, b));
    EXPECT_DOUBLE_EQ(a, 2);
    EXPECT_DOUBLE_EQ(b, 1);
    // Points with the same x have no spread to divide by, and a single point fixes no slope, so
    // both are refused.
    EXPECT_FALSE(LeastSquaresLine({{1, 1}, {1, 3}}, a, b));
    EXPECT_FALSE(LeastSquaresLine({{1, 1}}, a, b));
    // The square of 1e300 overflows a double. Either a refusal or a finite slope passes here;
    // success with a slope that is infinite or NaN does not.
    EXPECT_FALSE(LeastSquaresLine({{0, 1}, {1e300, 3}, {-1e300, 2}}, a, b) && !std::isfinite(a));
    EXPECT_FALSE(LeastSquaresLine({{0, NAN}, {1, 3}}, a, b));

    struct Case {
        TChartAlign align;
        TRect want;
    };
    // A 40 by 20 rectangle is placed in the zone 10..110 by 10..60. Right alignment sets the left
    // edge to 110 - 40 = 70 and keeps the top; bottom alignment sets the top to 60 - 20 = 40 and
    // keeps the left. Left and top both use the zone's corner.
    for (const Case& c : QList<Case>{{CA_Right, {70, 10, 110, 30}},
                                     {CA_Bottom, {10, 40, 50, 60}},
                                     {CA_Left, {10, 10, 50, 30}},
                                     {CA_Top, {10, 10, 50, 30}}}) {
        TRect r;
        AlignRectInZone({10, 10, 110, 60}, 40, 20, c.align, r);
        EXPECT_EQ(r, c.want) << int(c.align);
    }
    TRect untouched{1, 2, 3, 4};
    // A value outside the enumeration must leave the output rectangle alone, so callers need to
    // initialise it.
    AlignRectInZone({10, 10, 110, 60}, 40, 20, TChartAlign(7), untouched);
    EXPECT_EQ(untouched, (TRect{1, 2, 3, 4}));
    EXPECT_TRUE(IsInRange(5, 5, 6));
    EXPECT_FALSE(IsInRange(7, 5, 6));
}

TEST(DrawingUtils, NamesAndFiles) {
    // The extension may come with or without its dot, and an old one is replaced. Only a dot in
    // the file name itself counts, so the one in "dir.x" must not be cut.
    EXPECT_EQ(ForceFileExt("chart", "CTE"), "chart.CTE");
    EXPECT_EQ(ForceFileExt("chart.xml", ".CTE"), "chart.CTE");
    EXPECT_EQ(ForceFileExt("dir.x/chart", "CTE"), "dir.x/chart.CTE");
    EXPECT_TRUE(IsValidName("my chart.v2"));
    EXPECT_TRUE(IsValidName(""));
    EXPECT_FALSE(IsValidName(".hidden"));
    EXPECT_FALSE(IsValidName(" lead"));
    EXPECT_FALSE(IsValidName("a/b"));
    // U+008F is refused while the euro sign passes, so being outside ASCII is not in itself a
    // reason to refuse a name.
    EXPECT_FALSE(IsValidName(QString("a") + QChar(0x8F)));
    EXPECT_TRUE(IsValidName(QString::fromUtf8("grafico €")));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // A directory whose own name carries the extension: it must not be listed as a file, yet a
    // recursive search has to look inside it.
    QDir(root).mkpath("b.CTE");
    QDir(root).mkpath("sub");
    for (const char* f : {"a.CTE", "c.cte", "d.txt", "sub/e.CTE", "b.CTE/f.CTE"}) {
        QFile file(root + "/" + QString::fromLatin1(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile::link(root, root + "/sub/loop"); // a link back up must not make the search endless

    QStringList flat;
    // The extension matches in either case, so c.cte is found, and the trailing slash of the root
    // must not be doubled in the results.
    FindFiles(root + "/", "CTE", false, flat);
    EXPECT_EQ(flat, (QStringList{root + "/a.CTE", root + "/c.cte"}));
    QStringList deep;
    // The order is part of the check: files in subdirectories come before those of the directory
    // itself, and names are sorted within each group.
    FindFiles(root, ".CTE", true, deep);
    EXPECT_EQ(deep,
              (QStringList{root + "/b.CTE/f.CTE", root + "/sub/e.CTE", root + "/a.CTE", root + "/c.cte"}));

    const qint64 t0 = GetTimerTicks();
    EXPECT_GE(GetTimerTicks(), t0);
}

namespace {
// A minimal object to store, with an integer, a string whose default is not empty, and a nested
// pen. The default text makes a lost empty string show up after loading.
struct Saved {
    qint32 Kind = 0;
    QString Title = "@FIXED@";
    TPXCPen Pen;
    static const platform::PropertyTable<Saved>& properties() {
        // The table is built once, on first use, and then shared. The pen needs a const accessor
        // for writing and a mutable one for reading, and brings its own table for its fields.
        static const platform::PropertyTable<Saved> t = [] {
            platform::PropertyTable<Saved> t;
            t.integer("Kind", &Saved::Kind);
            t.string("Title", &Saved::Title);
            t.object<TPXCPen>(
                "Pen", [](const Saved& s) -> const TPXCPen& { return s.Pen; },
                [](Saved& s) -> TPXCPen& { return s.Pen; }, TPXCPen::properties());
            return t;
        }();
        return t;
    }
};
} // namespace

TEST(DrawingUtils, ObjectThroughAStreamAndStreamStrings) {
    Saved source;
    source.Kind = 3;
    source.Title.clear(); // empty, while a new object starts with "@FIXED@": must be written
    source.Pen.Color = platform::clRed;
    // An untouched object gives the defaults that the source is compared with when it is written.
    const Saved initial;
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        SaveObjectToStream(out, &source, Saved::properties(), &initial);
    }
    // The length is given because the prefix ends in a zero byte: 4 for the signature, 1 for the
    // length 9, 9 for "TObjSaver" and 1 for the zero make 15.
    EXPECT_TRUE(bytes.startsWith(QByteArray("TPF0\x09TObjSaver\x00", 15)));
    // The name is preceded by its own length: "SaveObject.Title" has 16 characters, hence 0x10.
    EXPECT_TRUE(bytes.contains("\x10SaveObject.Title\x06\x00"));

    Saved target;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    // The target starts with "@FIXED@", so its title can only become empty if the stream really
    // carries the empty value.
    LoadObjectFromStream(in, &target, Saved::properties());
    EXPECT_EQ(target.Kind, 3);
    EXPECT_TRUE(target.Title.isEmpty());
    EXPECT_EQ(target.Pen.Color, platform::clRed);

    // The cast names the object type, which the template could not deduce from a bare nullptr.
    EXPECT_THROW(SaveObjectToStream(in, static_cast<const Saved*>(nullptr), Saved::properties()),
                 std::invalid_argument);
    // With the last four bytes gone the data ends before the object is closed, and this must
    // surface as a read error, not as a shorter object.
    QByteArray cut = bytes.left(bytes.size() - 4);
    QBuffer shortIn(&cut);
    shortIn.open(QIODevice::ReadOnly);
    EXPECT_THROW(LoadObjectFromStream(shortIn, &target, Saved::properties()), platform::StreamReadError);

    QByteArray s;
    QBuffer sb(&s);
    // Writing and reading share one position in the buffer, so it has to be moved back to 0 in
    // between.
    sb.open(QIODevice::ReadWrite);
    WriteUtf8String(sb, QString::fromUtf8("è"));
    // The prefix counts UTF-8 bytes, not characters: this one letter takes two bytes, C3 A8.
    EXPECT_EQ(s, QByteArray::fromHex("02000000C3A8"));
    sb.seek(0);
    EXPECT_EQ(ReadUtf8String(sb), QString::fromUtf8("è"));
}
