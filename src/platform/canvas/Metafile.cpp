#include "platform/canvas/Metafile.h"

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
    painter.scale(target.width() / frame_.width(), target.height() / frame_.height());
    painter.drawPicture(QPointF(0, 0), picture_);
    painter.restore();
}

QByteArray Metafile::data() const {
    return QByteArray(picture_.data(), picture_.size());
}

} // namespace platform
