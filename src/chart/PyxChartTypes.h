#pragma once

// The chart library's shared vocabulary: enumerations (stored by ordinal and, in the component
// stream, by the identifiers listed with them, so the member order is part of every stored
// chart), point types and the rectangle type of the drawing code.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QVector>

enum TaxeKind { AK_Left, AK_Right, AK_Top, AK_Bottom };
using TaxeTypeSet = unsigned; // bit (1 << TaxeKind)
constexpr TaxeTypeSet axeKindBit(TaxeKind k) {
    return 1u << unsigned(k);
}

// A fixed underlying type: a value read from a damaged stream is out of the list but still defined,
// and the code that uses it falls back for it.
enum TChartAlign : int { CA_Left, CA_Right, CA_Top, CA_Bottom };
enum TlegendType { LT_Single, LT_Multi };
enum TFormatKind { FK_Value, FK_DateTime, FK_SecondsNum, FK_MillisecNum };
enum TPenEndStyle { esRound, esSquare, esFlat };
enum TRectZoneUnits { rzPercentSize, rzPixels, rzPercentFont };
enum THalignment { Ha_Left, Ha_Center, Ha_Right };
enum TValignment { Hv_Top, Hv_Center, Hv_Bottom };
enum TTitlePosition { TP_Top, TP_Lateral };
enum TDotShape {
    DS_Circle,
    DS_Diamond,
    DS_Square,
    DS_hourglass,
    DS_X,
    DS_Cross,
    DS_TriangleUP,
    DS_TriangleDWN,
    DS_Xquad,
    DS_XCircle,
    DS_Null
};
enum TPXSeriesDataType { dtDBData, dtBandData, dtFixedData };

// The stored identifiers of each enumeration, in ordinal order.
namespace ChartIdents {
const QList<QByteArray>& axeKind();
const QList<QByteArray>& chartAlign();
const QList<QByteArray>& legendType();
const QList<QByteArray>& formatKind();
const QList<QByteArray>& penEndStyle();
const QList<QByteArray>& rectZoneUnits();
const QList<QByteArray>& hAlignment();
const QList<QByteArray>& vAlignment();
const QList<QByteArray>& titlePosition();
const QList<QByteArray>& dotShape();
const QList<QByteArray>& seriesDataType();
} // namespace ChartIdents

struct TPntXY {
    double X = 0;
    double Y = 0;
};
using TDatXY = QVector<TPntXY>;

// A rectangle as the drawing code uses it: right and bottom are exclusive, so the width is
// Right - Left. (QRect's right() is inclusive; use toQRect to cross over.)
struct TRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    qint32 Width() const { return Right - Left; }
    qint32 Height() const { return Bottom - Top; }
    bool isEmpty() const { return Right <= Left || Bottom <= Top; }
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect fromQRect(const QRect& r) {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    bool operator==(const TRect&) const = default;
};
