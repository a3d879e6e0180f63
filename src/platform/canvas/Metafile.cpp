#include "platform/canvas/Metafile.h"

#include <QBuffer>
#include <QPaintDevice>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace platform {

namespace {

std::atomic<bool> bulkRuns{true};
std::atomic<int> runPieceLength{1024};

// The resolution a recorded picture takes as its own (a QPicture's logical resolution).
int pictureDpiX() {
    return QPicture().logicalDpiX();
}
int pictureDpiY() {
    return QPicture().logicalDpiY();
}

// How a polyline may be cut into pieces that overlap by one segment and still set exactly the
// pixels of the whole, for the painter's current pen: the raster engine fills the union of the
// pieces' strokes without antialiasing and an opaque colour laid twice stays the same, so what
// matters is the cap at a cut. A flat cap lies inside the neighbouring piece's stroke. A round cap
// is a circle's arc drawn a little differently from the arcs of the round joins it would overlap,
// so with round caps and joins the pieces are drawn with flat caps and the polyline's two round
// caps on their own, each as a line a small fraction of its first (last) segment long: its cap
// is the polyline's, the rest of it lies inside the polyline's stroke. Only pens stroked as an
// outline (wider than a pixel) take the outline's memory; thin lines are drawn point by point.
enum class Cuts { None, Anywhere, BetweenRoundEnds };

Cuts cutsFor(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return Cuts::None;
    if (painter.testRenderHint(QPainter::Antialiasing) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() < 1.0)
        return Cuts::None;
    const QPen& pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
        pen.brush().color().alpha() != 255 || pen.isCosmetic())
        return Cuts::None;
    const QTransform t = painter.combinedTransform();
    if (pen.widthF() * std::sqrt(std::abs(t.determinant())) <= 1.0)
        return Cuts::None;
    if (pen.capStyle() == Qt::FlatCap)
        return Cuts::Anywhere;
    if (pen.capStyle() == Qt::RoundCap && pen.joinStyle() == Qt::RoundJoin)
        return Cuts::BetweenRoundEnds;
    return Cuts::None;
}

// Draws an open polyline in pieces of about `piece` points. Each piece starts one segment before
// the previous one ended, so the join at every point is drawn whole by one piece. A cut moves on
// to a point whose segments on either side have length (a join skips a zero-length segment, a cap
// would not), and where the piece does not end where it began (a closed piece could be joined
// there instead of capped); a polyline that ends where it began is drawn whole.
void drawInPieces(QPainter& painter, const QPointF* p, int n, int piece, Cuts cuts) {
    std::vector<int> ends; // each piece's last point but the last piece's
    if (n > piece && p[0] != p[n - 1]) {
        int start = 0;
        while (n - start > piece) {
            int end = start + piece - 1;
            while (end < n - 2 && (p[end - 2] == p[end - 1] || p[end - 1] == p[end] || p[end] == p[end + 1] ||
                                   p[start] == p[end] || p[end - 1] == p[n - 1]))
                ++end;
            if (end >= n - 2)
                break;
            ends.push_back(end);
            start = end - 1;
        }
    }
    if (ends.empty()) {
        painter.drawPolyline(p, n);
        return;
    }
    const QPen pen = painter.pen();
    if (cuts == Cuts::BetweenRoundEnds) {
        QPen flat = pen;
        flat.setCapStyle(Qt::FlatCap);
        painter.setPen(flat);
    }
    int start = 0;
    for (const int end : ends) {
        painter.drawPolyline(p + start, end - start + 1);
        start = end - 1;
    }
    painter.drawPolyline(p + start, n - start);
    if (cuts != Cuts::BetweenRoundEnds)
        return;
    painter.setPen(pen);
    // A power of two keeps the segment's direction exact.
    constexpr qreal fraction = 1.0 / 1024;
    int next = 1;
    while (next < n && p[next] == p[0])
        ++next;
    int before = n - 2;
    while (before >= 0 && p[before] == p[n - 1])
        --before;
    if (next < n) {
        const QPointF first[2] = {p[0], p[0] + (p[next] - p[0]) * fraction};
        painter.drawPolyline(first, 2);
    }
    if (before >= 0) {
        const QPointF last[2] = {p[n - 1] + (p[before] - p[n - 1]) * fraction, p[n - 1]};
        painter.drawPolyline(last, 2);
    }
}

} // namespace

void Metafile::setRunPiece(int points) {
    runPieceLength.store(points <= 0 ? 0 : std::max(points, 4));
}

int Metafile::runPiece() {
    return runPieceLength.load();
}

void Metafile::setKeepRunsInBulk(bool keep) {
    bulkRuns.store(keep);
}

bool Metafile::keepRunsInBulk() {
    return bulkRuns.load();
}

// --- recording ---

MetafileRecorder::~MetafileRecorder() {
    // A drawing that stopped with an exception leaves its painters on this recorder's picture.
    if (layer_.isActive())
        layer_.end();
    if (main_.isActive())
        main_.end();
}

void MetafileRecorder::openPicture(QPainter& painter) {
    current_ = QPicture();
    current_.setBoundingRect(bounds_);
    painter.begin(&current_);
}

void MetafileRecorder::closePicture(QPainter& painter) {
    painter.end();
    current_.setBoundingRect(bounds_);
    Metafile::Item item;
    item.picture = current_;
    items_.push_back(std::move(item));
    current_ = QPicture();
}

QPainter& MetafileRecorder::beginLayer() {
    if (!inLayer_) {
        mainState_.capture(main_);
        closePicture(main_);
        openPicture(layer_);
        inLayer_ = true;
    }
    return layer_;
}

void MetafileRecorder::polyline(const PainterState& state, const QPoint* points, int count) {
    if (count < 2)
        return;
    beginLayer(); // a run drawn without a layer comes after what the canvas drew
    if (layer_.isActive())
        closePicture(layer_);
    Metafile::Runs* runs = items_.empty() ? nullptr : items_.back().runs.get();
    if (!runs || runs->state.version() != state.version()) {
        Metafile::Item item;
        item.runs = std::make_shared<Metafile::Runs>();
        item.runs->state = state;
        items_.push_back(std::move(item));
        runs = items_.back().runs.get();
    }
    runs->points.insert(runs->points.end(), points,
                        points + count); // QPoint to QPointF, as a picture keeps them
    runs->lengths.push_back(count);
}

void MetafileRecorder::resumeLayer() {
    if (inLayer_ && !layer_.isActive())
        openPicture(layer_);
}

void MetafileRecorder::endLayer() {
    if (!inLayer_)
        return;
    if (layer_.isActive())
        closePicture(layer_);
    inLayer_ = false;
    openPicture(main_);
    mainState_.applyTo(main_);
}

Metafile Metafile::record(const QSize& frame, int dpiX, int dpiY, const std::function<void(Canvas&)>& draw) {
    Metafile m;
    m.frame_ = frame;
    m.dpiX_ = dpiX > 0 ? dpiX : 96;
    m.dpiY_ = dpiY > 0 ? dpiY : 96;
    const QRect bounds(QPoint(0, 0), frame);
    QPainter painter;
    MetafileRecorder recorder(painter, bounds);
    recorder.openPicture(painter);
    painter.setClipRect(bounds);
    {
        Canvas canvas(painter, m.dpiX_, m.dpiY_);
        if (keepRunsInBulk())
            canvas.setRecorder(&recorder);
        draw(canvas);
    }
    recorder.endLayer();
    recorder.closePicture(painter);
    m.items_ = std::make_shared<const std::vector<Item>>(std::move(recorder.items_));
    return m;
}

// --- playing ---

void Metafile::playItems(QPainter& painter) const {
    if (!items_)
        return;
    for (const Item& item : *items_) {
        if (!item.runs) {
            painter.drawPicture(QPointF(0, 0), item.picture);
            continue;
        }
        // As a picture sets its state when played: its transforms go after the painter's,
        // scaled by the device's resolution over the picture's own.
        const QPaintDevice* device = painter.device();
        QTransform world = painter.transform();
        if (device)
            world.scale(qreal(device->logicalDpiX()) / qreal(pictureDpiX()),
                        qreal(device->logicalDpiY()) / qreal(pictureDpiY()));
        painter.save();
        item.runs->state.playOn(painter, world);
        const int piece = runPiece();
        const Cuts cuts = piece > 0 ? cutsFor(painter) : Cuts::None;
        const QPointF* p = item.runs->points.data();
        for (const int n : item.runs->lengths) {
            if (cuts != Cuts::None)
                drawInPieces(painter, p, n, piece, cuts);
            else
                painter.drawPolyline(p, n);
            p += n;
        }
        painter.restore();
    }
}

void Metafile::play(QPainter& painter, const QRectF& target) const {
    if (isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    // A recorded picture keeps its drawing's physical size: it replays scaled by the target
    // device's resolution over its own (the screen's). The frame is mapped onto the target here,
    // so that scale is taken back out.
    const QPaintDevice* device = painter.device();
    const double dpiRatioX =
        device && device->logicalDpiX() > 0 ? double(pictureDpiX()) / device->logicalDpiX() : 1.0;
    const double dpiRatioY =
        device && device->logicalDpiY() > 0 ? double(pictureDpiY()) / device->logicalDpiY() : 1.0;
    painter.scale(dpiRatioX * target.width() / frame_.width(), dpiRatioY * target.height() / frame_.height());
    playItems(painter);
    painter.restore();
}

qsizetype Metafile::runPoints() const {
    qsizetype n = 0;
    if (items_)
        for (const Item& item : *items_)
            if (item.runs)
                n += qsizetype(item.runs->points.size());
    return n;
}

// --- bytes ---

QPicture Metafile::flattened() const {
    if (items_ && items_->size() == 1 && !items_->front().runs)
        return items_->front().picture;
    QPicture out;
    const QRect bounds(QPoint(0, 0), frame_);
    out.setBoundingRect(bounds);
    {
        QPainter p(&out);
        playItems(p);
    }
    out.setBoundingRect(bounds);
    return out;
}

QByteArray Metafile::data() const {
    const QPicture picture = flattened();
    QByteArray r(16, '\0');
    qToLittleEndian<qint32>(frame_.width(), r.data());
    qToLittleEndian<qint32>(frame_.height(), r.data() + 4);
    qToLittleEndian<qint32>(dpiX_, r.data() + 8);
    qToLittleEndian<qint32>(dpiY_, r.data() + 12);
    r.append(picture.data(), picture.size());
    return r;
}

Metafile Metafile::fromData(const QByteArray& bytes) {
    Metafile m;
    if (bytes.size() < 16)
        return m;
    const QSize frame(qFromLittleEndian<qint32>(bytes.constData()),
                      qFromLittleEndian<qint32>(bytes.constData() + 4));
    const int dpiX = qFromLittleEndian<qint32>(bytes.constData() + 8);
    const int dpiY = qFromLittleEndian<qint32>(bytes.constData() + 12);
    if (frame.isEmpty() || dpiX <= 0 || dpiY <= 0)
        return m;
    QByteArray recording = bytes.mid(16);
    QBuffer in(&recording);
    in.open(QIODevice::ReadOnly);
    Item item;
    if (!item.picture.load(&in)) // checks QPicture's signature, version and checksum
        return Metafile();
    m.items_ = std::make_shared<const std::vector<Item>>(1, item);
    m.frame_ = frame;
    m.dpiX_ = dpiX;
    m.dpiY_ = dpiY;
    return m;
}

} // namespace platform
