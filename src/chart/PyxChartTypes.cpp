/*
 * Supplies the text form of each enumeration as a list indexed by ordinal. Each list is built on
 * the first call and then shared by reference for the rest of the run. Its order must match the
 * enumeration member for member: nothing here checks that, and a shift would pair ordinals with
 * the wrong text.
 */
#include "chart/PyxChartTypes.h"

namespace ChartIdents {

const QList<QByteArray>& axeKind() {
    static const QList<QByteArray> v{"AK_Left", "AK_Right", "AK_Top", "AK_Bottom"};
    return v;
}
const QList<QByteArray>& chartAlign() {
    static const QList<QByteArray> v{"CA_Left", "CA_Right", "CA_Top", "CA_Bottom"};
    return v;
}
const QList<QByteArray>& legendType() {
    static const QList<QByteArray> v{"LT_Single", "LT_Multi"};
    return v;
}
const QList<QByteArray>& formatKind() {
    static const QList<QByteArray> v{"FK_Value", "FK_DateTime", "FK_SecondsNum", "FK_MillisecNum"};
    return v;
}
const QList<QByteArray>& penEndStyle() {
    static const QList<QByteArray> v{"esRound", "esSquare", "esFlat"};
    return v;
}
const QList<QByteArray>& rectZoneUnits() {
    static const QList<QByteArray> v{"rzPercentSize", "rzPixels", "rzPercentFont"};
    return v;
}
const QList<QByteArray>& hAlignment() {
    static const QList<QByteArray> v{"Ha_Left", "Ha_Center", "Ha_Right"};
    return v;
}
const QList<QByteArray>& vAlignment() {
    static const QList<QByteArray> v{"Hv_Top", "Hv_Center", "Hv_Bottom"};
    return v;
}
const QList<QByteArray>& titlePosition() {
    static const QList<QByteArray> v{"TP_Top", "TP_Lateral"};
    return v;
}
const QList<QByteArray>& dotShape() {
    // Eleven entries, 0 to 10: index 5 is DS_Cross and index 10 is DS_Null. The spelling follows
    // the enumerators exactly, including the small h in DS_hourglass.
    static const QList<QByteArray> v{"DS_Circle", "DS_Diamond", "DS_Square",     "DS_hourglass",
                                     "DS_X",      "DS_Cross",   "DS_TriangleUP", "DS_TriangleDWN",
                                     "DS_Xquad",  "DS_XCircle", "DS_Null"};
    return v;
}
const QList<QByteArray>& seriesDataType() {
    static const QList<QByteArray> v{"dtDBData", "dtBandData", "dtFixedData"};
    return v;
}

} // namespace ChartIdents
