#pragma once

#include "chart/PyxChartTypes.h"
#include "platform/stream/ComponentPropertyTable.h"

// Four margins in one of three units, and the pixel margins last worked out from them.
// Stored: Left, Top, Right, Bottom, Units (always written).
class TRectZone {
public:
    qint32 Left = 5;
    qint32 Top = 5;
    qint32 Right = 5;
    qint32 Bottom = 5;
    TRectZoneUnits Units = rzPercentSize;

    // The margins in pixels (left, top, right, bottom), all 0 until the first Calculate.
    const TRect& Size() const { return size_; }

    // Percent of the area (x 0.01), of the font size (x 0.02: a margin of 50 is one font size),
    // or pixels; rounded half to even.
    void Calculate(qint32 Width, qint32 Height, qint32 FontSize);
    qint32 HorizSize() const { return size_.Left + size_.Right; }
    qint32 VertSize() const { return size_.Top + size_.Bottom; }

    // Copies the margins and the unit, not Size.
    void Assign(const TRectZone& source);

    static const platform::PropertyTable<TRectZone>& properties();

private:
    TRect size_;
};
