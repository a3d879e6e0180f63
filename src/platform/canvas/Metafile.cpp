#include "platform/canvas/Metafile.h"

#include <QBuffer>
#include <QtEndian>

namespace platform {

Metafile Metafile::record(const QSize& frame, int dpiX, int dpiY, const std::function<void(Canvas&)>& draw) {
    Metafile m;
    m.frame_ = frame;
    m.dpiX_ = dpiX > 0 ? dpiX : 96;
    m.dpiY_ = dpiY > 0 ? dpiY : 96;
    m.picture_.setBoundingRect(QRect(QPoint(0, 0), frame));
    QPainter painter(&m.picture_);
    painter.setClipRect(QRect(QPoint(0, 0), frame));
    Canvas canvas(painter, m.dpiX_, m.dpiY_);
    draw(canvas);
    painter.end();
    m.picture_.setBoundingRect(QRect(QPoint(0, 0), frame));
    return m;
}

void Metafile::play(QPainter& painter, const QRectF& target) const {
    if (isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    // QPicture keeps its drawing's physical size: it replays scaled by the target device's
    // resolution over its own (the screen's). The frame is mapped onto the target here, so that
    // scale is taken back out.
    const QPaintDevice* device = painter.device();
    const double dpiRatioX =
        device && device->logicalDpiX() > 0 ? double(picture_.logicalDpiX()) / device->logicalDpiX() : 1.0;
    const double dpiRatioY =
        device && device->logicalDpiY() > 0 ? double(picture_.logicalDpiY()) / device->logicalDpiY() : 1.0;
    painter.scale(dpiRatioX * target.width() / frame_.width(), dpiRatioY * target.height() / frame_.height());
    painter.drawPicture(QPointF(0, 0), picture_);
    painter.restore();
}

QByteArray Metafile::data() const {
    QByteArray r(16, '\0');
    qToLittleEndian<qint32>(frame_.width(), r.data());
    qToLittleEndian<qint32>(frame_.height(), r.data() + 4);
    qToLittleEndian<qint32>(dpiX_, r.data() + 8);
    qToLittleEndian<qint32>(dpiY_, r.data() + 12);
    r.append(picture_.data(), picture_.size());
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
    if (!m.picture_.load(&in)) // checks QPicture's signature, version and checksum
        return Metafile();
    m.frame_ = frame;
    m.dpiX_ = dpiX;
    m.dpiY_ = dpiY;
    return m;
}

} // namespace platform
