#include "platform/canvas/Metafile.h"

#include <QBuffer>
#include <QPaintDevice>
#include <QtEndian>
#include <atomic>

namespace platform {

namespace {

std::atomic<bool> bulkRuns{true};

// The resolution a recorded picture takes as its own (a QPicture's logical resolution).
int pictureDpiX() {
    return QPicture().logicalDpiX();
}
int pictureDpiY() {
    return QPicture().logicalDpiY();
}

} // namespace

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
        const QPointF* p = item.runs->points.data();
        for (const int n : item.runs->lengths) {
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
