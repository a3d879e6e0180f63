/*
 * Draws HTML through a QTextDocument built anew for each drawing.
 */
#include "platform/report/model/RichView.h"

#include <QPainter>
#include <QTextDocument>

namespace platform {

RichView::RichView(QObject* parent) : ReportView(parent) {
    setWidth(200);
    setHeight(100);
}

void RichView::drawContent() {
    QPainter* p = painter();
    if (!p || m_html.isEmpty())
        return;
    QTextDocument doc;
    doc.setHtml(m_html);
    // Laid out in report pixels and scaled afterwards, so lines break alike at every zoom; the
    // clip cuts off overflow.
    doc.setTextWidth(width());
    p->save();
    p->translate(FX, FY);
    p->scale(scaleX(), scaleY());
    p->setClipRect(QRectF(0, 0, width(), height()));
    doc.drawContents(p);
    p->restore();
}

} // namespace platform
