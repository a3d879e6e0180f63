/*
 * Draws through a Canvas onto small white images and checks which pixels changed. In the drawing
 * tests the painter lives in an inner block, so painting has ended before the image is read, and
 * inkBox then reduces a region to the rectangle of its non-white pixels. The metafile tests record
 * drawing calls in a callback, play them into a rectangle of another size and compare the result
 * with the scaled geometry. Some images are also saved for viewing by eye.
 */
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Metafile.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace platform;

namespace {

QImage whiteImage(int w = 200, int h = 100) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Any shade other than pure white counts, so faint antialiased edge pixels are ink too and can
// widen a box by a pixel.
bool ink(const QImage& img, int x, int y) {
    return img.pixel(x, y) != qRgb(255, 255, 255);
}

// The smallest rectangle holding every pixel that is not white (empty when none).
QRect inkBox(const QImage& img) {
    // A default QRect is null, and uniting a null rectangle with another gives the other, so the
    // first ink pixel sets the box.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (ink(img, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Flat caps are the default because round or square ones would lengthen each dash and fill part of
// the gap that the dash test checks pixel by pixel.
GeometricPen pen(int width, QList<int> pattern = {}, GeometricPen::Cap cap = GeometricPen::Cap::Flat) {
    GeometricPen p;
    p.width = width;
    p.pattern = pattern;
    p.cap = cap;
    return p;
}

// The result of the save is ignored: no test reads the picture back, so a failed write does not
// fail a test.
void saveForLooking(const QImage& img, const char* name) {
    img.save(QStringLiteral(VARNOK_BINARY_DIR "/%1.png").arg(name));
}

} // namespace

TEST(Canvas, RectanglesExcludeTheirRightAndBottomEdge) {
    QImage img = whiteImage();
    {
        QPainter p(&img);
        Canvas c(p);
        c.selectPen(pen(1));
        Brush clear;
        clear.Style = BrushStyle::Clear;
        c.setBrush(clear);
        // Right 10 and bottom 8 are excluded, so the outline covers columns 2 to 9 and rows 2 to
        // 7.
        c.rectangle(2, 2, 10, 8);
        Brush red;
        red.Color = clRed;
        c.setBrush(red);
        // A QRect built from two points includes both, so this is 10 by 10 pixels and fillRect
        // must reach 29.
        c.fillRect(QRect(QPoint(20, 20), QPoint(29, 29)));
        c.selectPen(GeometricPen::nullPen());
        c.rectangle(40, 40, 50, 50);
    }
    EXPECT_EQ(inkBox(img.copy(0, 0, 15, 15)), QRect(QPoint(2, 2), QPoint(9, 7)));
    EXPECT_FALSE(ink(img, 5, 5)); // clear brush: hollow
    // The box is relative to the copied part, hence the shift back by 15; the copy covers 15 to 34
    // and keeps the other two figures out.
    EXPECT_EQ(inkBox(img.copy(15, 15, 20, 20)).translated(15, 15), QRect(QPoint(20, 20), QPoint(29, 29)));
    EXPECT_EQ(img.pixel(25, 25), qRgb(255, 0, 0));
    // With no pen only the inside of the outline is filled: one pixel less at the right and bottom.
    EXPECT_EQ(inkBox(img.copy(35, 35, 30, 30)).translated(35, 35), QRect(QPoint(40, 40), QPoint(48, 48)));
}

TEST(Canvas, DashPatternsArePixels) {
    struct Case {
        int width;
        QList<int> pattern;
        int y;
    };
    // Dash 12, gap 6 at width 3; dash 4, gap 2 at width 1: the pattern is in pixels whatever the width.
    const QList<Case> cases{{1, {4, 2}, 10}, {3, {12, 6}, 30}};
    QImage img = whiteImage();
    {
        QPainter p(&img);
        Canvas c(p);
        for (const Case& k : cases) {
            c.selectPen(pen(k.width, k.pattern));
            c.moveTo(0, k.y);
            c.lineTo(100, k.y);
        }
        c.selectPen(GeometricPen::nullPen());
        c.moveTo(0, 60);
        c.lineTo(100, 60);
    }
    saveForLooking(img, "canvas_dashes");
    for (const Case& k : cases) {
        const int dash = k.pattern[0], gap = k.pattern[1];
        // Three periods are checked from the line's start. For dash 4 and gap 2, x 0 to 3 is ink,
        // 4 and 5 are blank, and x 6 starts the next dash.
        for (int x = 0; x < 3 * (dash + gap); ++x) {
            const bool drawn = x % (dash + gap) < dash;
            EXPECT_EQ(ink(img, x, k.y), drawn) << "width " << k.width << " x " << x;
        }
    }
    EXPECT_TRUE(inkBox(img.copy(0, 50, 200, 20)).isEmpty()); // the null pen drew nothing
}

TEST(Canvas, TextIsPlacedByItsAlignmentFlags) {
    struct Case {
        // The booleans say on which sides of the reference point (100, 50) ink is expected;
        // centred text has it both left and right.
        unsigned flags;
        bool leftOfX, rightOfX, aboveY, belowY;
    };
    const QList<Case> cases{
        {TA_LEFT | TA_TOP, false, true, false, true},
        {TA_RIGHT | TA_TOP, true, false, false, true},
        {TA_CENTER | TA_BOTTOM, true, true, true, false},
        {TA_LEFT | TA_BASELINE, false, true, true, false},
    };
    for (const Case& k : cases) {
        // A fresh image for each case keeps the ink of one alignment out of the box of the next.
        QImage img = whiteImage();
        {
            QPainter p(&img);
            Canvas c(p);
            Font f;
            f.Name = "Liberation Sans";
            f.Height = -20;
            f.Color = clBlack;
            c.setFont(f);
            Brush clear;
            clear.Style = BrushStyle::Clear;
            c.setBrush(clear);
            c.setTextAlign(k.flags);
            c.textOut(100, 50, "Hxg"); // no descender below the baseline only for "H"
        }
        const QRect box = inkBox(img);
        SCOPED_TRACE(k.flags);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_EQ(box.left() < 100, k.leftOfX);
        EXPECT_EQ(box.right() > 100, k.rightOfX);
        EXPECT_EQ(box.top() < 50, k.aboveY);
        // The g hangs below the baseline, so with TA_BASELINE the bottom of the ink says nothing
        // about the placement and belowY is not checked.
        if (k.flags != (TA_LEFT | TA_BASELINE)) {
            EXPECT_EQ(box.bottom() >= 50, k.belowY);
        }
    }
}

TEST(Canvas, TextIsOpaqueOnASolidBrushAndRotatedByTheFont) {
    QImage img = whiteImage(200, 200);
    {
        QPainter p(&img);
        Canvas c(p);
        Font f;
        f.Name = "Liberation Sans";
        f.Height = -16;
        c.setFont(f);
        Brush yellow;
        yellow.Color = clYellow;
        c.setBrush(yellow);
        c.textOut(10, 10, "Opaque");
        Brush clear;
        clear.Style = BrushStyle::Clear;
        c.setBrush(clear);
        // The font is changed in place through the reference, with no second setFont; the unit is
        // a tenth of a degree.
        c.font().Orientation = 900; // 90 degrees counter-clockwise: the text runs upward
        c.textOut(100, 190, "Rotated text");
    }
    saveForLooking(img, "canvas_text");
    // One pixel inside the text's corner at (10, 10), where the background shows the brush colour.
    EXPECT_EQ(img.pixel(11, 11), qRgb(255, 255, 0));
    const QRect rotated = inkBox(img.copy(60, 60, 140, 140)).translated(60, 60);
    EXPECT_GT(rotated.height(), 2 * rotated.width());
    EXPECT_LE(rotated.bottom(), 190);
    // Turned this way, the top of the letters faces left, so the text body lies to the right of x
    // = 100; one pixel of slack is allowed.
    EXPECT_GE(rotated.left(), 100 - 1);
    EXPECT_NE(img.pixel(rotated.center()), qRgb(255, 255, 0));
}

TEST(Canvas, ClipRectangleExcludesItsEdges) {
    QImage img = whiteImage();
    {
        QPainter p(&img);
        Canvas c(p);
        c.setClipRect(QRect(10, 10, 20, 20)); // pixels 10 to 29
        Brush b;
        b.Color = clBlue;
        c.setBrush(b);
        c.fillRect(QRect(0, 0, 100, 100));
        c.clearClip();
        // Lies outside the former clip, so its ink proves that clearClip took effect.
        c.fillRect(QRect(150, 50, 5, 5));
    }
    EXPECT_EQ(inkBox(img.copy(0, 0, 100, 100)), QRect(10, 10, 20, 20));
    EXPECT_TRUE(ink(img, 152, 52));
}

TEST(Canvas, MetafileIsRecordedForItsReferenceDeviceAndPlayedStretched) {
    int seenDpi = 0;
    const Metafile m = Metafile::record(QSize(100, 50), 600, 600, [&](Canvas& c) {
        seenDpi = c.verticalResolution();
        Brush red;
        red.Color = clRed;
        c.setBrush(red);
        c.fillRect(QRect(0, 0, 50, 50));
        c.fillRect(QRect(200, 0, 50, 50)); // outside the frame: clipped
    });
    EXPECT_EQ(seenDpi, 600);
    EXPECT_EQ(m.frame(), QSize(100, 50));

    QImage img = whiteImage(300, 200);
    {
        QPainter p(&img);
        // Twice the frame's size: the 50 by 50 square becomes 100 by 100 and starts at (10, 20).
        m.play(p, QRectF(10, 20, 200, 100));
    }
    saveForLooking(img, "canvas_metafile");
    EXPECT_EQ(inkBox(img), QRect(10, 20, 100, 100));
    EXPECT_EQ(img.pixel(105, 115), qRgb(255, 0, 0));

    // Through its bytes and back it plays the same.
    const Metafile copy = Metafile::fromData(m.data());
    EXPECT_EQ(copy.frame(), QSize(100, 50));
    EXPECT_EQ(copy.dpiY(), 600);
    QImage again = whiteImage(300, 200);
    {
        QPainter p(&again);
        copy.play(p, QRectF(10, 20, 200, 100));
    }
    EXPECT_EQ(again, img);
    // Unreadable or cut-off bytes give an empty metafile instead of an exception.
    EXPECT_TRUE(Metafile::fromData("garbage").isEmpty());
    EXPECT_TRUE(Metafile::fromData(m.data().left(20)).isEmpty());
}

TEST(Canvas, ResolutionComesFromTheDeviceUnlessGiven) {
    QImage img = whiteImage();
    // 11811 dots per metre times 0.0254 is 299.9994, which must round to 300 and not be cut to
    // 299.
    img.setDotsPerMeterY(11811); // 300 dpi
    QPainter p(&img);
    EXPECT_EQ(Canvas(p).verticalResolution(), 300);
    EXPECT_EQ(Canvas(p, 72, 144).verticalResolution(), 144);
}

TEST(Canvas, MetafileTextScalesWithThePlayback) {
    // A printer-like reference: 600 dpi, text 100 pixels high. Played into a rectangle a sixth of
    // the frame, the text is a sixth as high.
    const Metafile m = Metafile::record(QSize(1200, 600), 600, 600, [](Canvas& c) {
        Font f;
        f.Name = "Liberation Sans";
        f.Height = -100;
        c.setFont(f);
        Brush clear;
        clear.Style = BrushStyle::Clear;
        c.setBrush(clear);
        c.textOut(0, 0, "HHHH");
    });
    QImage img = whiteImage(300, 200);
    {
        QPainter p(&img);
        m.play(p, QRectF(0, 0, 200, 100));
    }
    saveForLooking(img, "canvas_metafile_text");
    const QRect box = inkBox(img);
    ASSERT_FALSE(box.isEmpty());
    // 71.6 pixels at the reference size become about 11.9; the tolerance of 3 covers rounding and
    // antialiasing.
    EXPECT_NEAR(box.height(), 100.0 * 0.716 / 6, 3); // cap height of the face, scaled
    EXPECT_LT(box.right(), 200);
}
