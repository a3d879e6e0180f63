// Charts recorded with their curves kept as runs of points draw exactly what the same charts
// recorded wholly into a picture draw: on images of the screen's and a printer's resolution, on
// PDF pages, and through the recording's bytes.
#include "chart/PolylineReducer.h"
#include "chart/TCustomSeries.h"
#include "chart/TCustomTrend.h"
#include "chart/TDotTrend.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TPXCPanel.h"
#include "chart/TPX_Chart.h"
#include "platform/canvas/Metafile.h"

#include <QDir>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

using platform::Metafile;

// Marks a missing y value; the first kind of chart uses it to break a curve into pieces.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Records with the curves in the picture (as a reference) while it lives.
struct PictureOnly {
    // The switch is static and so holds for every recording made meanwhile. The destructor sets it
    // back to true even when a recording throws. Two of these must not be nested, since the end of
    // the inner one would switch the runs on again for the outer.
    PictureOnly() { Metafile::setKeepRunsInBulk(false); }
    ~PictureOnly() { Metafile::setKeepRunsInBulk(true); }
};

// Exact comparison without tolerance: a pixel counts as soon as any channel differs. Images of
// unequal size give -1, which no check for 0 accepts.
int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Counts pixels that are not white. The tests use it to rule out that two empty images were found
// equal, and as the measure for a permitted share of differences.
int ink(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

QImage played(const Metafile& mf, const QSize& size, int dpi, const QRectF& target) {
    QImage img(size, QImage::Format_ARGB32);
    // An image states its resolution in dots per metre: 96 dpi is 3780 and 300 dpi is 11811. Qt
    // sizes fonts given in points by it, so it has to be set before the painter is opened.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    mf.play(p, target);
    return img;
}

// The reading back of PDF pages depends on an external program; where it is not installed the
// tests leave that part out.
bool havePdftoppm() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// The metafile played on a PDF page of `size` pixels at `dpi`, read back at 60 dpi.
QImage onPaper(const Metafile& mf, const QSize& size, int dpi, const QString& name) {
    // The directory is deleted with its files when the function returns, so the page image is
    // loaded into memory before that.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    {
        // The block ends the painter first and the writer after it, which completes the PDF file
        // before pdftoppm opens it.
        QPdfWriter writer(pdf);
        writer.setResolution(dpi);
        // The page is given in points, 72 to the inch: 2188 pixels at 300 dpi are 525.12 points.
        // With the writer's resolution at dpi and no margins, one painter unit is one pixel of
        // `size`.
        writer.setPageSize(
            QPageSize(QSizeF(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        mf.play(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    const QString prefix = dir.filePath(name);
    // Waits for the program to finish. Its result is not looked at here: if no image was written,
    // the function returns a null image, which callers test for. With -singlefile the name is the
    // prefix plus .png, without a page number.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                       QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32);
}

void saveForLooking(const QImage& img, const QString& name) {
    const QString dir = QStringLiteral(VARNOK_BINARY_DIR "/screenshots/chart_control");
    QDir().mkpath(dir);
    img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Call it with k = 0, 1, 2 and so on: 0 takes the series a new chart already has, a higher k
// appends one and expects it at index k. An empty cluster function gives 0 as the third value of
// each sample.
TCustomSeries* addSeries(TPX_Chart& c, int k, int n, const std::function<double(int)>& y,
                         const std::function<double(int)>& cluster = {}) {
    if (k > 0)
        c.Series.Add(std::make_unique<TLineSeries>(&c));
    TCustomSeries* s = c.Series.GetItem(k);
    s->YAxis = c.Axeslist.GetAxes(0)->IDAsse;
    s->XAxis = c.Axeslist.GetAxes(1)->IDAsse;
    // x runs from 0 up to just below 40 whatever n is, so series of different lengths cover the
    // same width.
    for (int i = 0; i < n; ++i)
        s->Data.AddDataVect({double(i) / n * 40.0, y(i), cluster ? cluster(i) : 0.0});
    return s;
}

// The first term sets the curves of different k apart and the slow sine gives the shape. The fast
// sine jumps between neighbouring samples, so a pixel column with many samples holds many ups and
// downs.
double wave(int i, int k) {
    return k * 1.5 + std::sin(i * 0.002 + k) + 0.2 * std::sin(i * 12.9898 + k);
}

// The kinds of chart drawn in both ways.
struct Kind {
    const char* name;
    std::function<void(TPX_Chart&)> build;
};

const Kind kinds[] = {
    {"lines, legend and panel",
     [](TPX_Chart& c) {
         // 20000 samples on a chart 700 pixels wide put more than 28 into a pixel column. The
         // second series has gaps: (i / 900) % 4 == 2 is true for i from 1800 to 2699, again from
         // 5400 to 6299, and so on.
         for (int k = 0; k < 3; ++k)
             addSeries(c, k, 20000, [k](int i) { return k == 1 && (i / 900) % 4 == 2 ? NaN : wave(i, k); });
         c.Legend.Visible = true;
         c.Legend.Align = CA_Right;
         c.Panels.Add(std::make_unique<TPXCPanel>(&c));
         c.Panels.GetItem(0)->Text = QStringLiteral("Prova 1");
         c.Panels.GetItem(0)->Brush.Color = 0xC0FFFF;
     }},
    {"area, points and a fitted curve",
     [](TPX_Chart& c) {
         TCustomSeries* a = addSeries(c, 0, 8000, [](int i) { return wave(i, 0); });
         a->Trends.front()->ShowArea = true;
         a->Trends.front()->Brush.Color = 0xA0E0A0;
         // Fewer samples with a larger stride: 300 * 27 = 8100, so this series passes through
         // about as much of the wave as the 8000 samples of the first.
         TCustomSeries* b = addSeries(c, 1, 300, [](int i) { return wave(i * 27, 1); });
         // ADDTrend returns the base type; the cast is valid only because the kind asked for is
         // TKDot.
         auto* dots = static_cast<TDotTrend*>(b->ADDTrend(TKDot));
         dots->Shape = DS_Square;
         dots->Size = 4;
         TCustomSeries* f = addSeries(c, 2, 3000, [](int i) { return wave(i * 3, 2); });
         f->ADDTrend(TKFIT);
         TCustomSeries* r = addSeries(c, 3, 200, [](int i) { return wave(i * 40, 3); });
         static_cast<TDotTrend*>(r->ADDTrend(TKDot))->Size = 5; // circles
     }},
    {"clusters with their pens and labels, dashed",
     [](TPX_Chart& c) {
         // The integer division i / 6000 sorts the 24000 samples into four clusters, 0 to 3, of
         // 6000 each.
         TCustomSeries* s = addSeries(
             c, 0, 24000, [](int i) { return wave(i, 0); }, [](int i) { return double(i / 6000); });
         TCustomTrend* t = s->Trends.front().get();
         t->DoClustering = true;
         t->ShowClusterLabel = true;
         TCustomSeries* d = addSeries(c, 1, 12000, [](int i) { return wave(i, 2); });
         TCustomTrend* dt = d->Trends.front().get();
         dt->UseAxeAttrib = false;
         dt->Pen.Style = platform::PenStyle::Dash;
         dt->Pen.Color = 0xFF0000;
     }},
};

} // namespace

TEST(RecordedRuns, DrawWhatThePictureDrew) {
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        TPX_Chart c;
        kind.build(c);
        auto record = [&](int dpi, const TRect& rc, bool bulk) {
            // Both recordings of a pair have the same size and scale. Without this the second
            // could be a replay of the first, and the comparison would prove nothing.
            c.InvalidateCache();
            // Filled only for the reference recording. It lives until the lambda returns, so it
            // covers CreateMetafile and switches the runs on again afterwards.
            std::optional<PictureOnly> reference;
            if (!bulk)
                reference.emplace();
            return c.CreateMetafile(dpi, dpi, rc);
        };

        // On the screen.
        const TRect screen{0, 0, 700, 450};
        const Metafile runs = record(96, screen, true), picture = record(96, screen, false);
        // Shows that the two recordings really went different ways: one holds its curves as runs,
        // the other has none.
        EXPECT_GT(runs.runPoints(), 1000);
        EXPECT_EQ(picture.runPoints(), 0);
        const QImage a = played(runs, QSize(700, 450), 96, QRectF(0, 0, 700, 450));
        const QImage b = played(picture, QSize(700, 450), 96, QRectF(0, 0, 700, 450));
        EXPECT_GT(ink(b), 5000);
        EXPECT_EQ(differing(a, b), 0);
        // Stretched into another rectangle, off the origin.
        EXPECT_EQ(differing(played(runs, QSize(900, 700), 96, QRectF(30.5, 20, 850, 640)),
                            played(picture, QSize(900, 700), 96, QRectF(30.5, 20, 850, 640))),
                  0);
        // Through its bytes: the same as it played.
        EXPECT_EQ(
            differing(played(Metafile::fromData(runs.data()), QSize(700, 450), 96, QRectF(0, 0, 700, 450)),
                      a),
            0);
        // The loop variable is a reference into the array, so the difference of the addresses is
        // the kind's index.
        saveForLooking(a, QStringLiteral("runs_%1").arg(&kind - kinds));

        // For a printer of 300 dpi, on a device of that resolution.
        c.Isprinting = true;
        c.ScaleX = c.ScaleY = 300.0 / 96.0;
        // The screen's rectangle at 3.125 times its size: 700 becomes 2187.5 and 450 becomes
        // 1406.25, rounded to 2188 by 1406.
        const TRect printer{0, 0, 2188, 1406};
        const Metafile pRuns = record(300, printer, true), pPicture = record(300, printer, false);
        // Played at half the recorded size on a device of the recorded resolution, so the curves
        // are scaled down as well.
        const QImage pa = played(pRuns, QSize(1094, 703), 300, QRectF(0, 0, 1094, 703));
        const QImage pb = played(pPicture, QSize(1094, 703), 300, QRectF(0, 0, 1094, 703));
        EXPECT_GT(ink(pb), 5000);
        EXPECT_EQ(differing(pa, pb), 0);
        saveForLooking(pa, QStringLiteral("runs_printer_%1").arg(&kind - kinds));

        if (havePdftoppm()) {
            const QImage paperRuns = onPaper(pRuns, QSize(2188, 1406), 300, QStringLiteral("runs"));
            const QImage paperPicture = onPaper(pPicture, QSize(2188, 1406), 300, QStringLiteral("picture"));
            ASSERT_FALSE(paperRuns.isNull());
            EXPECT_GT(ink(paperPicture), 2000);
            EXPECT_EQ(differing(paperRuns, paperPicture), 0);
            saveForLooking(paperRuns, QStringLiteral("runs_paper_%1").arg(&kind - kinds));
        }
        c.Isprinting = false;
        c.ScaleX = c.ScaleY = 1.0;
    }
}

namespace {

// A connected run of 600 one-segment lines, several to a pixel column.
void zigzag(QPainter& p, int x0, int y0) {
    QPoint last(x0, y0);
    for (int i = 1; i < 600; ++i) {
        // The integer division i / 6 puts up to six line ends into one column, and the whole run
        // is 99 pixels wide. y stays within 42 of y0. Each line starts where the last one ended,
        // which makes them one connected run.
        const QPoint next(x0 + i / 6, y0 + int(30 * std::sin(i * 0.05) + 12 * std::sin(i * 2.7)));
        p.drawLine(last, next);
        last = next;
    }
}

// Runs between changes of every kind of state, text and fills among them, then more drawing on
// the canvas's own painter after the runs.
void scene(platform::Canvas& cv) {
    QPainter& main = cv.painter();
    main.setPen(QPen(Qt::darkGreen, 2));
    main.drawRect(5, 5, 580, 380);
    main.setClipRect(QRect(10, 10, 560, 360));
    // Switching clipping off keeps the clip region, so setClipping(true) at the end of the scene
    // brings the same rectangle back.
    main.setClipping(false); // switched on again after the curves
    const QPainter::RenderHints hints = main.renderHints();
    {
        // The reducer is a paint device placed in front of the main painter. A painter opened on
        // it starts with default render hints, hence the copy of the main painter's.
        PolylineReducer reducer(main, QSize(600, 400), 96, 96, cv.recorder());
        QPainter p(&reducer);
        p.setRenderHints(hints);
        p.setClipRect(QRect(15, 15, 550, 350));
        zigzag(p, 20, 60);
        p.setPen(QPen(Qt::blue, 3, Qt::DashLine));
        // In opaque mode the gaps between the dashes are painted yellow, so the background belongs
        // to the state a run has to keep.
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(Qt::yellow);
        zigzag(p, 130, 60);
        p.setBackgroundMode(Qt::TransparentMode);
        p.save();
        p.translate(300, 80);
        p.rotate(30);
        // Given in the turned coordinates and intersected with the clip set before, so the run
        // that follows is cut by a slanted edge.
        p.setClipRect(QRect(-10, -40, 90, 70), Qt::IntersectClip);
        zigzag(p, 0, 0);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
        p.drawText(QPoint(0, 20), QStringLiteral("Ruotato"));
        zigzag(p, 20, 10);
        // Undoes the shift, the turn, the inner clip and the font together; the next run is drawn
        // under the state saved before them.
        p.restore();
        zigzag(p, 420, 60);
        QPainterPath ellipse;
        ellipse.addEllipse(QRectF(40, 140, 260, 160));
        // Again an intersection, now of the rectangle set at the start of the block with an
        // outline that is not a rectangle.
        p.setClipPath(ellipse, Qt::IntersectClip);
        zigzag(p, 30, 200);
        p.setOpacity(0.5);
        p.setBrush(Qt::red);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(120, 170, 60, 50);
        zigzag(p, 90, 220);
        p.setOpacity(1.0);
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.setPen(QPen(Qt::magenta, 2));
        zigzag(p, 160, 240);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setClipping(false);
        p.setRenderHint(QPainter::Antialiasing, true);
        zigzag(p, 330, 250);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawEllipse(QRect(460, 200, 80, 60));
        // Scales differently in x and y while lines are drawn: the start (300, 250) lands at (450,
        // 312.5), still inside the 600 by 400 picture.
        p.scale(1.5, 1.25);
        zigzag(p, 300, 250);
    }
    // A canvas may have no recorder. The call comes after the block, when the inner painter and
    // then the reducer are gone, and before the main painter draws again.
    if (cv.recorder())
        cv.recorder()->endLayer();
    main.setClipping(true);
    main.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
    main.drawText(QPoint(400, 370), QStringLiteral("Dopo le curve"));
    main.drawLine(0, 390, 600, 0); // clipped by the canvas's clip, as it was before the curves
}

} // namespace

TEST(RecordedRuns, KeepTheStateTheyWereDrawnUnder) {
    auto record = [](int dpi, bool bulk) {
        std::optional<PictureOnly> reference;
        // As in the test above, the reference is recorded with the runs switched off; here no
        // cache has to be cleared, as each call draws the scene itself.
        if (!bulk)
            reference.emplace();
        return Metafile::record(QSize(600, 400), dpi, dpi, scene);
    };
    const Metafile runs = record(96, true), picture = record(96, false);
    EXPECT_GT(runs.runPoints(), 1000);
    EXPECT_EQ(picture.runPoints(), 0);
    struct Play {
        QSize size;
        int dpi;
        QRectF target;
    };
    const Play plays[] = {
        {{600, 400}, 96, {0, 0, 600, 400}},
        {{800, 700}, 96, {12.25, 30, 760, 610}},
        {{1200, 800}, 300, {0, 0, 1200, 800}}, // a device of other resolution than the picture's
    };
    for (const Play& play : plays) {
        SCOPED_TRACE(play.dpi);
        const QImage a = played(runs, play.size, play.dpi, play.target);
        const QImage b = played(picture, play.size, play.dpi, play.target);
        EXPECT_GT(ink(b), 10000);
        EXPECT_EQ(differing(a, b), 0);
        // Through its bytes (one picture): the curves the same, texts within a pixel, as a
        // picture played into a picture places them.
        const QImage c = played(Metafile::fromData(runs.data()), play.size, play.dpi, play.target);
        // Up to a twentieth of the drawn pixels may differ, which leaves room for the shifted
        // texts.
        EXPECT_LT(differing(c, a), ink(a) / 20);
        // Compares addresses, so pictures are saved only for the first entry of plays.
        if (&play == plays) {
            saveForLooking(a, QStringLiteral("runs_state"));
            saveForLooking(played(Metafile::fromData(runs.data()), play.size, play.dpi, play.target),
                           QStringLiteral("runs_state_bytes"));
        }
    }
    // Into a painter that clips and turns already (as a page or a widget may).
    auto clipped = [](const Metafile& mf) {
        QImage img(700, 500, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        // Set before the turn, so this clip is in the image's own pixels and stays upright while
        // the picture turns beneath it.
        p.setClipRect(QRect(60, 40, 400, 300));
        // Together the three calls turn the picture by 8 degrees about its own centre: its point
        // (300, 200) lands on (350, 250), the middle of the image.
        p.translate(350, 250);
        p.rotate(-8);
        p.translate(-300, -200);
        mf.play(p, QRectF(0, 0, 600, 400));
        return img;
    };
    const QImage clippedRuns = clipped(runs);
    EXPECT_GT(ink(clippedRuns), 5000);
    EXPECT_EQ(differing(clippedRuns, clipped(picture)), 0);
    if (havePdftoppm()) {
        const QImage paperRuns = onPaper(runs, QSize(600, 400), 96, QStringLiteral("runs"));
        const QImage paperPicture = onPaper(picture, QSize(600, 400), 96, QStringLiteral("picture"));
        ASSERT_FALSE(paperRuns.isNull());
        EXPECT_GT(ink(paperPicture), 2000);
        // The PDF reader's smoothing of an outline may differ at its edge where the recording
        // goes on in a new picture.
        EXPECT_LT(differing(paperRuns, paperPicture), ink(paperPicture) / 100);
        saveForLooking(paperRuns, QStringLiteral("runs_state_paper"));
        saveForLooking(paperPicture, QStringLiteral("runs_state_paper_picture"));
    }
}

TEST(RecordedRuns, ADrawingThatFailsInTheirMidstLeavesNothingOpen) {
    auto failing = [](platform::Canvas& cv) {
        PolylineReducer reducer(cv.painter(), QSize(600, 400), 96, 96, cv.recorder());
        QPainter p(&reducer);
        // Lines before and after a rectangle, so that the exception comes while a run is still
        // being collected and other drawing already lies behind it. Unwinding destroys the painter
        // first and the reducer after it.
        zigzag(p, 20, 60);
        p.drawRect(10, 10, 50, 50);
        zigzag(p, 120, 60);
        throw std::runtime_error("axis limit out of range");
    };
    // Here the exception comes before a reducer exists, when only the canvas's own painter has
    // drawn.
    auto failingFirst = [](platform::Canvas& cv) {
        cv.painter().drawRect(10, 10, 50, 50);
        throw std::runtime_error("conversion axis without extent");
    };
    // record passes the exception on to its caller and returns no metafile.
    EXPECT_THROW(Metafile::record(QSize(600, 400), 96, 96, failing), std::runtime_error);
    EXPECT_THROW(Metafile::record(QSize(600, 400), 96, 96, failingFirst), std::runtime_error);
    // A full scene recorded right after both failures must still come out drawn, which it would
    // not if something they left behind disturbed the next recording.
    const Metafile after = Metafile::record(QSize(600, 400), 96, 96, scene);
    EXPECT_GT(ink(played(after, QSize(600, 400), 96, QRectF(0, 0, 600, 400))), 10000);
}
