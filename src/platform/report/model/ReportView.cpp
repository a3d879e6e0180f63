/*
 * Draws the parts common to report objects: fill, then content, then frame. BeginDraw must come
 * first, since it stores the painter, the scales and the device rectangle that the later steps
 * share. The mouse handlers here handle nothing and leave that to subclasses.
 */
#include "platform/report/model/ReportView.h"

#include <QPainter>
#include <QPen>
#include <cmath>

namespace platform {

ReportView::ReportView(QObject* parent) : ReportComponent(parent) {}

void ReportView::Draw(QPainter* painter, double scaleX, double scaleY, double offsetX, double offsetY) {
    BeginDraw(painter, scaleX, scaleY, offsetX, offsetY);
    DrawBackground();
    drawContent();
    // Comes last so that the content cannot cover the frame.
    DrawFrame();
}

void ReportView::BeginDraw(QPainter* painter, double scaleX, double scaleY, double offsetX, double offsetY) {
    m_painter = painter;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    // The device rectangle: right and bottom edges are exclusive, as the canvas expects.
    FX = int(std::lround(absLeft() * scaleX + offsetX));
    FY = int(std::lround(absTop() * scaleY + offsetY));
    FX1 = int(std::lround((absLeft() + width()) * scaleX + offsetX));
    FY1 = int(std::lround((absTop() + height()) * scaleY + offsetY));
}

void ReportView::DrawBackground() {
    if (!m_painter || !m_fillColor.isValid())
        return;
    // QRect includes both corner points, hence the -1: FX 10 and FX1 20 fill pixels 10 to 19.
    m_painter->fillRect(QRect(QPoint(FX, FY), QPoint(FX1 - 1, FY1 - 1)), m_fillColor);
}

void ReportView::DrawFrame() {
    if (!m_painter || !m_frameSides)
        return;
    QPen pen(m_frameColor);
    // Never thinner than one device pixel: a width of 1 at scale 0.5 still gives 1. Only the
    // horizontal scale counts, for all sides.
    pen.setWidthF(std::max(1.0, m_frameWidth * m_scaleX));
    switch (m_frameStyle) {
    case Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case DashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        pen.setStyle(Qt::SolidLine);
    }
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Keeps the frame's pen and brush from leaking into what is drawn next.
    m_painter->save();
    m_painter->setPen(pen);
    const QPointF tl(FX, FY), tr(FX1, FY), bl(FX, FY1), br(FX1, FY1);
    if (m_frameSides == (Left | Top | Right | Bottom) && pen.style() == Qt::SolidLine) {
        // One closed path: its mitred corners cover what the square caps of four lines do, in a
        // quarter of the drawing commands (which counts in PDF and on printers).
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRect(QRectF(tl, br));
    } else {
        if (m_frameSides & Left)
            m_painter->drawLine(tl, bl);
        if (m_frameSides & Top)
            m_painter->drawLine(tl, tr);
        if (m_frameSides & Right)
            m_painter->drawLine(tr, br);
        if (m_frameSides & Bottom)
            m_painter->drawLine(bl, br);
    }
    m_painter->restore();
}

bool ReportView::DoMouseDown(int, int, Qt::MouseButton, Qt::KeyboardModifiers, ReportEventParams&) {
    return false;
}

bool ReportView::DoMouseUp(int, int, Qt::MouseButton, Qt::KeyboardModifiers, ReportEventParams&) {
    return false;
}

bool ReportView::DoMouseMove(int, int, Qt::KeyboardModifiers, ReportEventParams&) {
    return false;
}

void ReportView::DoMouseLeave(ReportEventParams&) {}

} // namespace platform
