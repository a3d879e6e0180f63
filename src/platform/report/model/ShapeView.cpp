/*
 * Draws a geometric shape fitted to the object's device rectangle, using the frame's colour and
 * width for the outline and the fill colour for the inside.
 */
#include "platform/report/model/ShapeView.h"

#include <QPainter>
#include <QPolygonF>

namespace platform {

ShapeView::ShapeView(QObject* parent) : ReportView(parent) {
    setWidth(100);
    setHeight(100);
}

// Leaves out DrawBackground, which would fill the whole rectangle, including the corners outside
// an ellipse or a diamond. Frame sides, if set, are still drawn around the shape.
void ShapeView::Draw(QPainter* painter, double scaleX, double scaleY, double offsetX, double offsetY) {
    BeginDraw(painter, scaleX, scaleY, offsetX, offsetY);
    drawContent();
    DrawFrame();
}

void ShapeView::drawContent() {
    QPainter* p = painter();
    if (!p)
        return;
    QPen pen(frameColor());
    pen.setWidthF(std::max(1.0, frameWidth() * scaleX()));
    p->save();
    p->setPen(pen);
    // Without a valid fill colour the inside stays transparent.
    p->setBrush(fillColor().isValid() ? QBrush(fillColor()) : QBrush(Qt::NoBrush));
    const QRectF r(QPointF(FX, FY), QPointF(FX1, FY1));
    switch (m_shape) {
    case Rectangle:
        p->drawRect(r);
        break;
    case RoundRectangle:
        // The radii scale per axis: a curve of 10 at scales 2 and 1 gives 20 by 10.
        p->drawRoundedRect(r, m_curve * scaleX(), m_curve * scaleY());
        break;
    case Ellipse:
        p->drawEllipse(r);
        break;
    case Triangle:
        p->drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case Diamond:
        p->drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                  QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    case Diagonal1:
        p->drawLine(r.bottomLeft(), r.topRight());
        break;
    case Diagonal2:
        p->drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    p->restore();
}

} // namespace platform
