/*
 * Turns four margins, given in percent or pixels, into whole pixel margins and describes the
 * stored fields in a property table. Calculate reads the public margins and Units and keeps its
 * result in size_, which the size getters use, so it has to run again after a margin, the unit,
 * the area or the font size changes.
 */
#include "chart/TRectZone.h"

#include <cmath>

namespace {
qint32 roundEven(long double v) {
    return qint32(std::nearbyintl(v)); // the default rounding mode: a half to the even neighbour
}
} // namespace

void TRectZone::Calculate(qint32 Width, qint32 Height, qint32 FontSize) {
    switch (Units) {
    case rzPercentSize:
        // Left and Right scale with the width, Top and Bottom with the height: margins of 5 in an
        // area of 400 by 200 give 20 and 10.
        size_ = {roundEven(Left * 0.01L * Width), roundEven(Top * 0.01L * Height),
                 roundEven(Right * 0.01L * Width), roundEven(Bottom * 0.01L * Height)};
        break;
    case rzPercentFont:
        size_ = {roundEven(Left * 0.02L * FontSize), roundEven(Top * 0.02L * FontSize),
                 roundEven(Right * 0.02L * FontSize), roundEven(Bottom * 0.02L * FontSize)};
        break;
    case rzPixels:
        size_ = {Left, Top, Right, Bottom};
        break;
    }
}

void TRectZone::Assign(const TRectZone& source) {
    Left = source.Left;
    Top = source.Top;
    Right = source.Right;
    Bottom = source.Bottom;
    Units = source.Units;
}

const platform::PropertyTable<TRectZone>& TRectZone::properties() {
    static const platform::PropertyTable<TRectZone> table = [] {
        platform::PropertyTable<TRectZone> t;
        t.integer("Left", &TRectZone::Left);
        t.integer("Top", &TRectZone::Top);
        t.integer("Right", &TRectZone::Right);
        t.integer("Bottom", &TRectZone::Bottom);
        t.enumeration("Units", &TRectZone::Units, ChartIdents::rectZoneUnits());
        return t;
    }();
    return table;
}
