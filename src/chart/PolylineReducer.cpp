/*
 * Repeats the calls of one QPainter on a second painter and thins out polylines on the way. Engine
 * gathers integer lines that join end to end in run_; other drawing, a state change or the end
 * sends that run through Reduce first, which keeps the drawing order and gives each run its own
 * pen. Without a recorder the run goes to target_; with one it goes to the recorder together with
 * state_, and t() takes the layer up again before other drawing. Line applies the same column rule
 * to points added one at a time and shares nothing with Engine.
 */
#include "chart/PolylineReducer.h"

#include "platform/canvas/Metafile.h"
#include "platform/canvas/PainterState.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>

class PolylineReducer::Engine : public QPaintEngine {
public:
    // AllFeatures tells QPainter to emulate nothing, so brushes and transforms reach the engine as
    // set instead of being worked out beforehand.
    Engine(QPainter& target, platform::MetafileRecorder* recorder)
        : QPaintEngine(QPaintEngine::AllFeatures), target_(target), recorder_(recorder) {}

    bool begin(QPaintDevice*) override {
        state_.reset();
        // Pairs with restore() in end(). A recording layer is not saved, since its painter can
        // stop and go on between the two.
        if (!recorder_)
            target_.save();
        else if (!target_.isActive())
            return true; // a recording layer stopped at a run: the state is set when it goes on
        // The new painter starts from QPainter's defaults while the target may hold another state,
        // so the target is brought to those defaults first.
        target_.setPen(QPen());
        target_.setBrush(Qt::NoBrush);
        target_.setBrushOrigin(QPointF());
        target_.setFont(QFont());
        target_.setBackground(Qt::white);
        target_.setBackgroundMode(Qt::TransparentMode);
        target_.resetTransform();
        target_.setClipping(false);
        target_.setOpacity(1.0);
        target_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return true;
    }
    bool end() override {
        // The last run has to go out before restore() takes away the pen and transform it was
        // drawn with.
        flush();
        if (!recorder_)
            target_.restore();
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& s) override {
        // The gathered run belongs to the state before this change, so it goes out before state_
        // and the target take the new one.
        flush();
        // Updated even while the layer is stopped, as t() later sets the resumed painter from
        // state_ alone.
        state_.update(s);
        if (!target_.isActive())
            return; // set again with the whole state when the drawing goes on
        const DirtyFlags f = s.state();
        if (f & DirtyPen)
            target_.setPen(s.pen());
        if (f & DirtyBrush)
            target_.setBrush(s.brush());
        if (f & DirtyBrushOrigin)
            target_.setBrushOrigin(s.brushOrigin());
        if (f & DirtyFont)
            target_.setFont(s.font());
        if (f & DirtyBackground)
            target_.setBackground(s.backgroundBrush());
        if (f & DirtyBackgroundMode)
            target_.setBackgroundMode(s.backgroundMode());
        // The clip was given under the transform of the moment: the transform goes first.
        if (f & DirtyTransform)
            target_.setTransform(s.transform());
        if (f & DirtyClipRegion)
            target_.setClipRegion(s.clipRegion(), s.clipOperation());
        if (f & DirtyClipPath)
            target_.setClipPath(s.clipPath(), s.clipOperation());
        if (f & DirtyClipEnabled)
            target_.setClipping(s.isClipEnabled());
        if (f & DirtyHints) {
            // Switching hints on leaves the others as they were, so all go off first; otherwise a
            // hint the drawing has dropped would stay on.
            target_.setRenderHints(QPainter::RenderHints(~0), false);
            target_.setRenderHints(s.renderHints(), true);
        }
        if (f & DirtyCompositionMode)
            target_.setCompositionMode(s.compositionMode());
        if (f & DirtyOpacity)
            target_.setOpacity(s.opacity());
    }

    // Joins a line to the run when it starts where the run ends: (0,0)-(1,2) and (1,2)-(2,1) make
    // one run of three points, and a following (5,5)-(6,6) sends that run and starts another.
    void drawLines(const QLine* lines, int n) override {
        for (int i = 0; i < n; ++i) {
            if (!run_.isEmpty() && lines[i].p1() == run_.last()) {
                run_.append(lines[i].p2());
            } else {
                flush();
                run_ = {lines[i].p1(), lines[i].p2()};
            }
        }
    }
    // Floating-point lines are passed on as they are: run_ holds whole-number points, so joining
    // them would mean rounding.
    void drawLines(const QLineF* lines, int n) override {
        flush();
        t().drawLines(lines, n);
    }
    // The first flush sends what was gathered before. An open polyline then becomes a run of its
    // own and goes out at once, so lines drawn after it do not join its end.
    void drawPolygon(const QPoint* points, int n, PolygonDrawMode mode) override {
        flush();
        if (mode == PolylineMode) {
            run_ = QList<QPoint>(points, points + n);
            flush();
        } else if (mode == ConvexMode) {
            t().drawConvexPolygon(points, n);
        } else {
            t().drawPolygon(points, n, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        }
    }
    void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override {
        flush();
        if (mode == PolylineMode)
            t().drawPolyline(points, n);
        else if (mode == ConvexMode)
            t().drawConvexPolygon(points, n);
        else
            t().drawPolygon(points, n, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawRects(const QRect* rects, int n) override {
        flush();
        t().drawRects(rects, n);
    }
    void drawRects(const QRectF* rects, int n) override {
        flush();
        t().drawRects(rects, n);
    }
    void drawEllipse(const QRect& r) override {
        flush();
        t().drawEllipse(r);
    }
    void drawEllipse(const QRectF& r) override {
        flush();
        t().drawEllipse(r);
    }
    void drawPath(const QPainterPath& path) override {
        flush();
        t().drawPath(path);
    }
    void drawPoints(const QPoint* points, int n) override {
        flush();
        t().drawPoints(points, n);
    }
    void drawPoints(const QPointF* points, int n) override {
        flush();
        t().drawPoints(points, n);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        flush();
        t().drawPixmap(r, pm, sr);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
        flush();
        t().drawTiledPixmap(r, pm, s);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override {
        flush();
        t().drawImage(r, image, sr, flags);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        flush();
        QPainter& target = t();
        // Read after t(), which may just have set the font again from state_. The item's own font
        // holds for this text only.
        const QFont saved = target.font();
        target.setFont(item.font());
        target.drawText(p, item.text());
        target.setFont(saved);
    }

    void flush() {
        // Only an empty run or a polyline of one point is this short, and neither makes a line.
        if (run_.size() < 2) {
            run_.clear();
            return;
        }
        PolylineReducer::Reduce(run_);
        // The recorder takes the points directly, not through target_, so the state they are drawn
        // in has to go with them.
        if (recorder_)
            recorder_->polyline(state_, run_.constData(), int(run_.size()));
        else
            target_.drawPolyline(run_.constData(), int(run_.size()));
        run_.clear();
    }

private:
    // The target for drawing other than runs: a recording layer stops at each run and goes on
    // in a new picture, with the state set again.
    QPainter& t() {
        if (recorder_ && !target_.isActive()) {
            recorder_->resumeLayer();
            state_.applyTo(target_);
        }
        return target_;
    }

    // With a recorder this is the painter that beginLayer() returned, not the caller's. Only a
    // reference is kept, so the painter must outlive the engine's use of it.
    QPainter& target_;
    platform::MetafileRecorder* recorder_;
    platform::PainterState state_;
    // The connected points not yet sent, in drawing order; empty between runs.
    QList<QPoint> run_;
};

// With a recorder the layer is begun right here, before a QPainter starts on the reducer, and
// target is not used. A resolution of zero or less becomes 96, so metric() cannot divide by zero.
PolylineReducer::PolylineReducer(QPainter& target, const QSize& size, int dpiX, int dpiY,
                                 platform::MetafileRecorder* recorder)
    : engine_(std::make_unique<Engine>(recorder ? recorder->beginLayer() : target, recorder)), size_(size),
      dpiX_(dpiX > 0 ? dpiX : 96), dpiY_(dpiY > 0 ? dpiY : 96) {}

// Defined here because the header only declares Engine, and unique_ptr needs the whole type to
// delete it.
PolylineReducer::~PolylineReducer() = default;

QPaintEngine* PolylineReducer::paintEngine() const {
    return engine_.get();
}

int PolylineReducer::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        // Cut down to whole millimetres: 100 pixels at 96 dpi are 26.46 mm and give 26.
        return int(size_.width() * 25.4 / dpiX_);
    case PdmHeightMM:
        return int(size_.height() * 25.4 / dpiY_);
    case PdmNumColors:
        return 1 << 24;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return dpiX_;
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return dpiY_;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

void PolylineReducer::Reduce(QList<QPoint>& points) {
    // One column may keep four points anyway, so a list this short stays as it is.
    if (points.size() <= 4)
        return;
    QList<QPoint> out;
    // The cap limits only the first allocation; the list still grows when more points are kept.
    out.reserve(points.size() < 8192 ? points.size() : 8192);
    qsizetype i = 0;
    const qsizetype n = points.size();
    while (i < n) {
        // One run of consecutive points in the same pixel column.
        qsizetype j = i;
        // Positions, not values, so that the points can go out in path order. On equal y the
        // earlier point stays.
        qsizetype lo = i, hi = i;
        while (j + 1 < n && points[j + 1].x() == points[i].x()) {
            ++j;
            if (points[j].y() < points[lo].y())
                lo = j;
            if (points[j].y() > points[hi].y())
                hi = j;
        }
        out.append(points[i]);
        // For y values 3, 1, 2, 9, 4 in one column, lo is 1 and hi is 3, so positions 0, 1, 3 and
        // 4 are kept and the 2 is dropped. Extremes that are also the first or last point are not
        // written twice.
        const qsizetype a = std::min(lo, hi), b = std::max(lo, hi);
        if (a != i && a != j)
            out.append(points[a]);
        if (b != i && b != j && b != a)
            out.append(points[b]);
        if (j != i)
            out.append(points[j]);
        // Only neighbouring points share a column: a curve that comes back to an earlier x starts
        // a new one there.
        i = j + 1;
    }
    points = std::move(out);
}

// The open column is written out before its fields are overwritten. Positions count from 0 within
// each column.
void PolylineReducer::Line::startColumn(QPoint p) {
    if (open_)
        closeColumn();
    first_ = lo_ = hi_ = last_ = p;
    loAt_ = hiAt_ = lastAt_ = 0;
    open_ = true;
}

void PolylineReducer::Line::closeColumn() {
    // As Reduce: the first point, then the lowest and highest in their order when they are
    // neither the first nor the last, then the last.
    out_.append(first_);
    const bool loFirst = loAt_ <= hiAt_;
    const qsizetype a = loFirst ? loAt_ : hiAt_, b = loFirst ? hiAt_ : loAt_;
    const QPoint pa = loFirst ? lo_ : hi_, pb = loFirst ? hi_ : lo_;
    if (a != 0 && a != lastAt_)
        out_.append(pa);
    if (b != 0 && b != lastAt_ && b != a)
        out_.append(pb);
    if (lastAt_ != 0)
        out_.append(last_);
    open_ = false;
}

// Closes the open column, so a point added afterwards starts a new one even at the same x. The
// reference is to the list itself, which later calls to add() and clear() change.
const QList<QPoint>& PolylineReducer::Line::points() {
    if (open_)
        closeColumn();
    return out_;
}

void PolylineReducer::Line::clear() {
    out_.clear();
    added_ = 0;
    // Drops the open column unwritten. Its points and positions need no reset, as startColumn sets
    // them all.
    open_ = false;
}
