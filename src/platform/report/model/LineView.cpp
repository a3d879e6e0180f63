/*
 * Draws one line within the view's rectangle.
 */
#include "platform/report/model/LineView.h"

#include <QPainter>

namespace platform {

LineView::LineView(QObject* parent) : ReportView(parent) {
    setWidth(100);
}

void LineView::drawContent() {
    QPainter* p = painter();
    if (!p)
        return;
    QPen pen(frameColor());
    // A frame width of 1 at scale 0.5 would give 0.5; the minimum keeps it at 1.
    pen.setWidthF(std::max(1.0, frameWidth() * scaleX()));
    p->save();
    p->setPen(pen);
    // Two non-zero dimensions give a corner-to-corner line even when m_diagonal is false.
    if (m_diagonal || (width() != 0 && height() != 0))
        p->drawLine(QPointF(FX, FY), QPointF(FX1, FY1));
    else if (height() == 0)
        p->drawLine(QPointF(FX, FY), QPointF(FX1, FY));
    else
        p->drawLine(QPointF(FX, FY), QPointF(FX, FY1));
    p->restore();
}

} // namespace platform
