// Long runs of points played in pieces set exactly the pixels the whole runs set.
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Metafile.h"
#include "platform/canvas/PainterState.h"

#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

// Sets the process-wide piece length for one scope and restores the previous one on leaving it,
// also when a failed ASSERT returns early. Guards must be nested, since each puts back what it
// found.
struct PieceLength {
    explicit PieceLength(int points) : old_(Metafile::runPiece()) { Metafile::setRunPiece(points); }
    ~PieceLength() { Metafile::setRunPiece(old_); }
    int old_;
};

// A noisy walk with the turns a measured curve has: sharp reversals, repeated points, straight
// stretches, and returns to points passed before. A sparse walk moves rightwards with little
// noise and leaves its ends clear of the rest of it.
std::vector<QPoint> walk(int n, quint32 seed, bool sparse = false) {
    // A fixed seed gives the same walk on every run, so a difference can be reproduced.
    QRandomGenerator rng(seed);
    std::vector<QPoint> pts;
    QPoint at(sparse ? 20 : 60, sparse ? 40 : 150);
    pts.push_back(at);
    // The result has at least n points, not exactly n: a straight stretch begun at n - 1 points
    // may add six and end at n + 5.
    while (int(pts.size()) < n) {
        const int kind = int(rng.bounded(10));
        if (kind == 0) {
            pts.push_back(at); // repeated
        } else if (sparse) {
            // x grows by 0 to 2 and y moves by -4 to 4, so a sparse walk never turns back to the
            // left.
            at += QPoint(int(rng.bounded(3)), int(rng.bounded(9)) - 4);
            pts.push_back(at);
        } else if (kind == 1 && pts.size() > 2) {
            at = pts[pts.size() - 2]; // straight back
            pts.push_back(at);
        } else if (kind == 2) {
            // Picks from the later half of the points so far; the upper bound is exclusive, so
            // with one point the index is 0.
            at = pts[rng.bounded(quint32(pts.size() / 2), quint32(pts.size()))]; // back to a point passed
            pts.push_back(at);
        } else if (kind < 6) {
            // straight on, a pixel or a few at a time
            const QPoint step(int(rng.bounded(3)) - 1, int(rng.bounded(5)) - 2);
            // Two to six steps in one direction, each of single or double length. A null step adds
            // nothing, and the outer loop draws again.
            for (int k = int(rng.bounded(2, 7)); k > 0 && !step.isNull(); --k) {
                at += step * int(rng.bounded(1, 3));
                pts.push_back(at);
            }
        } else {
            // x changes by -3 to 5, which drifts rightwards, and y by -20 to 20. The limits keep
            // these points 5 pixels inside the 400 by 300 picture.
            at += QPoint(int(rng.bounded(9)) - 3, int(rng.bounded(41)) - 20);
            at.setX(qBound(5, at.x(), 395));
            at.setY(qBound(5, at.y(), 295));
            pts.push_back(at);
        }
    }
    return pts;
}

// Records each run as one polyline in a single layer; cutting into pieces is left to the playing,
// so one recording serves every piece length.
Metafile recorded(const QPen& pen, bool antialiased, const std::vector<std::vector<QPoint>>& runs) {
    return Metafile::record(QSize(400, 300), 96, 96, [&](Canvas& c) {
        MetafileRecorder* rec = c.recorder();
        ASSERT_NE(rec, nullptr);
        QPainter& layer = rec->beginLayer();
        layer.setPen(pen);
        layer.setRenderHint(QPainter::Antialiasing, antialiased);
        PainterState state;
        // Captured after the pen and the hint are set, because the polylines are recorded with
        // this state and not with the painter's.
        state.capture(layer);
        for (const std::vector<QPoint>& r : runs)
            rec->polyline(state, r.data(), int(r.size()));
        rec->endLayer();
    });
}

// The image holds the largest target, which ends at 613 by 457. It starts opaque white, which is
// what inked counts against.
QImage played(const Metafile& m, const QRectF& target) {
    QImage img(620, 470, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    m.play(p, target);
    return img;
}

// Both images must have the same size, as those from played do.
int differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

int inked(const QImage& a) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

} // namespace

// Each of the nine pens is recorded once and played whole and in four piece lengths on three
// targets: 108 comparisons, each wanting no differing pixel.
TEST(RunPieces, DrawThePixelsOfTheWholeRun) {
    struct Case {
        const char* name;
        int width;
        Qt::PenCapStyle cap;
        Qt::PenJoinStyle join;
        int alpha;
        bool antialiased;
    };
    const Case cases[] = {
        {"round caps and joins (the chart's curves)", 3, Qt::RoundCap, Qt::RoundJoin, 255, false},
        {"wide, round", 7, Qt::RoundCap, Qt::RoundJoin, 255, false},
        {"flat caps, miter joins", 6, Qt::FlatCap, Qt::MiterJoin, 255, false},
        {"flat caps, bevel joins", 5, Qt::FlatCap, Qt::BevelJoin, 255, false},
        {"flat caps, round joins", 4, Qt::FlatCap, Qt::RoundJoin, 255, false},
        // Drawn whole: pieces would differ (a cap outside the next stroke, colour laid twice,
        // edges blended twice).
        {"square caps", 5, Qt::SquareCap, Qt::MiterJoin, 255, false},
        {"round caps, miter joins", 5, Qt::RoundCap, Qt::MiterJoin, 255, false},
        {"translucent", 4, Qt::RoundCap, Qt::RoundJoin, 128, false},
        {"antialiased", 3, Qt::RoundCap, Qt::RoundJoin, 255, true},
    };
    // Ends on its first point, so the two ends of the run lie over each other.
    std::vector<QPoint> closed = walk(500, 4);
    closed.push_back(closed.front());
    const std::vector<std::vector<QPoint>> runs = {walk(3000, 1), walk(700, 2), walk(41, 3), closed,
                                                   walk(250, 5, true)};
    // Scales of 1, 1.5 and 0.7, the last two also shifted, so that joints fall on other pixels
    // than in the recording.
    const QRectF targets[] = {QRectF(0, 0, 400, 300), QRectF(13, 7, 600, 450), QRectF(30, 20, 280, 210)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPen pen(QColor(200, 30, 60, c.alpha));
        pen.setWidth(c.width);
        pen.setCapStyle(c.cap);
        pen.setJoinStyle(c.join);
        const Metafile m = recorded(pen, c.antialiased, runs);
        for (const QRectF& target : targets) {
            QImage whole;
            {
                // A length of 0 plays the runs uncut. The inner scope ends the guard before the
                // pieces are tried.
                const PieceLength none(0);
                whole = played(m, target);
            }
            // Two blank images would match as well, so the picture must hold a fair amount of ink
            // first.
            ASSERT_GT(inked(whole), 1000);
            // The addresses are equal only for the first pen on the first target, so one picture
            // is written.
            if (&c == cases && &target == targets) // for looking at
                whole.save(QStringLiteral(VARNOK_BINARY_DIR "/run-pieces.png"));
            // 4 and 5 put joints nearly everywhere; 1024 is longer than every run but the first.
            for (const int piece : {4, 5, 17, 1024}) {
                SCOPED_TRACE(piece);
                const PieceLength length(piece);
                EXPECT_EQ(differing(played(m, target), whole), 0);
            }
        }
    }
}
