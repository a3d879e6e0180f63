/*
 * Keeps the paper's sides in step with the orientation, turns paper and margins from millimetres
 * into report pixels, and picks the bands out of the page's children.
 */
#include "platform/report/model/ReportPage.h"

#include "platform/report/model/Band.h"

#include <utility>

namespace platform {

ReportPage::ReportPage(QObject* parent) : BasePage(parent) {}

void ReportPage::setOrientation(Orientation o) {
    m_orientation = o;
    const bool wide = m_paperWidth > m_paperHeight;
    // Landscape on 210 x 297 swaps to 297 x 210; setting it again changes nothing.
    if ((o == Landscape) != wide && m_paperWidth != m_paperHeight)
        std::swap(m_paperWidth, m_paperHeight);
}

double ReportPage::printableWidth() const {
    return (m_paperWidth - m_leftMargin - m_rightMargin) * pixelsPerMillimetre;
}

double ReportPage::printableHeight() const {
    return (m_paperHeight - m_topMargin - m_bottomMargin) * pixelsPerMillimetre;
}

QList<Band*> ReportPage::bands() const {
    QList<Band*> out;
    for (ReportComponent* c : childComponents())
        if (auto* b = qobject_cast<Band*>(c))
            out << b;
    return out;
}

} // namespace platform
