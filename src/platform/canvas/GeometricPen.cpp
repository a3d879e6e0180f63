/*
 * Turns a pen measured in device pixels into a QPen; a null pen skips the other settings, and a
 * dash pattern is passed on only if it has a gap.
 */
#include "platform/canvas/GeometricPen.h"

namespace platform {

GeometricPen GeometricPen::nullPen() {
    GeometricPen p;
    p.null = true;
    return p;
}

bool GeometricPen::isSolid() const {
    // Gaps sit at odd indexes: {4, 0} is solid, {4, 2} is not.
    for (qsizetype i = 1; i < pattern.size(); i += 2)
        if (pattern[i] > 0)
            return false;
    return true;
}

QPen GeometricPen::toQPen() const {
    if (null)
        return QPen(Qt::NoPen);
    QPen p(color);
    p.setWidth(width < 1 ? 1 : width);
    p.setCapStyle(cap == Cap::Round ? Qt::RoundCap : cap == Cap::Square ? Qt::SquareCap : Qt::FlatCap);
    p.setJoinStyle(join == Join::Round ? Qt::RoundJoin : join == Join::Bevel ? Qt::BevelJoin : Qt::MiterJoin);
    if (!isSolid()) {
        QList<qreal> dashes;
        // Read back after the minimum of 1 was applied, so it cannot be zero. At width 3, {6, 3}
        // becomes 2 and 1.
        const qreal w = p.width();
        // Qt needs an even number of lengths, so an unpaired last one is left out.
        for (qsizetype i = 0; i + 1 < pattern.size(); i += 2) {
            dashes << pattern[i] / w << pattern[i + 1] / w;
        }
        p.setDashPattern(dashes);
    }
    return p;
}

} // namespace platform
