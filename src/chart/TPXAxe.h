#pragma once

// One axis of a chart: a side of the plotting area, limits and step, the mapping between values
// and device pixels for everything drawn against it, its line, ticks, labels, title and grids.
// An axis can take over another axis's tick grid (SubDivAxe, "linked") or show another axis's
// range through a formula (ConvAxe_Rif, "converted"); both refer to axes by IDAsse.
//
// Mapping rules that keep drawing safe:
// - Val2Pix saturates at +-2^22 pixels (far outside any device) and gives no point for NaN;
// - a link chain that does not end at an unlinked axis within the number of axes is not
//   followed (the axis draws unlinked), and an axis never converts itself;
// - a logarithm base that is not a finite number above 1 is the natural base;
// - tick and grid loops stop after 1000 indexes.
//
// Stored properties, in order (floats 0 and empty strings left out unless the new axis differs):
// Name, Min, Max, Step, MinAuto, MaxAuto, StepAuto, Slip, Offset, AxeLength, ValueFormat,
// Timeformat, Kind, FormatKind, ShowTime, Color, TickLength, Title, TitlePos, TitleAlignment,
// TitleOffset, Font, FontVal, Visible, AxePen, TracePen, KeepSamePenColor, Grid1Visible,
// Grid2Visible, Grid1, Grid2, CenterLimits, StretchLimits, SubDivAxe, ConvAxe_Rif, RangeConvExp,
// Logarithmic, Logbase, IDAsse.

#include "chart/PyxChartTypes.h"
#include "chart/TPXCPen.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Font.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

class TAxesList;
class TChartOwner;

class TPXAxe {
public:
    // Inserts itself into the collection (which sets Chart) and takes the initial values.
    explicit TPXAxe(TAxesList* Collection);

    static constexpr const char* FixedTitle = "@FIXED@";
    static constexpr double NaturalBase = 2.718281828;
    static constexpr qint32 PixelLimit = 1 << 22;

    // Stored.
    QString Name;
    double Min = 0;
    double Max = 1000;
    double Step = 100;
    bool MinAuto = true;
    bool MaxAuto = true;
    bool StepAuto = true;
    float Slip = 0;
    float Offset = 0;
    float AxeLength = 1.0f;
    QString ValueFormat = QStringLiteral("0.0");
    QString Timeformat = QStringLiteral("mm:ss");
    TaxeKind Kind = AK_Left;
    TFormatKind FormatKind = FK_Value;
    bool ShowTime = false;
    platform::TColor Color = platform::clBlue;
    qint32 TickLength = 5;
    QString Title = QString::fromLatin1(FixedTitle);
    TTitlePosition TitlePos = TP_Lateral;
    THalignment TitleAlignment = Ha_Center;
    qint16 TitleOffset = 0;
    platform::Font Font;
    platform::Font FontVal;
    bool Visible = true;
    TPXCPen AxePen;
    TPXCPen TracePen;
    bool KeepSamePenColor = false;
    bool Grid1Visible = false;
    bool Grid2Visible = false;
    TPXCPen Grid1;
    TPXCPen Grid2;
    bool CenterLimits = false;
    double StretchLimits = 0;
    qint32 SubDivAxe = -1;
    qint32 ConvAxe_Rif = -1;
    QString RangeConvExp;
    bool Logarithmic = false;
    double Logbase = 10;
    qint32 IDAsse = 0;

    // Not stored.
    TRect AxePixelRect;
    bool DoRangeConv = false;
    TChartOwner* Chart = nullptr;
    TAxesList* Collection = nullptr;
    qint32 ID = 0; // the collection's item number
    qint32 TickCnt = 0;
    qint32 SubtickCnt = 1;
    double SubTickVal = 1;
    TPXAxe* RelativeAxe = nullptr;
    TPXAxe* ConversionAxe = nullptr;
    double RealMin = 0;
    double RealMax = 0;
    double LogMin = 0;
    double LogMax = 0;
    double LogStep = 1;

    bool isVertical() const { return Kind == AK_Left || Kind == AK_Right; }

    // 1 + the largest IDAsse of the collection's other axes, 1 when there is none.
    qint32 Create_ID_Asse() const;
    TPXAxe* ID2Axe(qint32 aID) const;
    void SetKeepSamePenColor(bool value) { KeepSamePenColor = value; }

    double GetMin() const { return Logarithmic ? LogMin : Min; }
    double GetMax() const { return Logarithmic ? LogMax : Max; }
    double GetStep() const { return Logarithmic ? LogStep : Step; }

    qint32 AxePixelLenght() const;
    qint32 AxePixelInit() const;
    qint32 AxePixelEnd() const;

    // Value to device pixel (saturated, 0 for NaN); TryVal2Pix gives nothing for NaN.
    qint32 Val2Pix(double aValue) const;
    std::optional<qint32> TryVal2Pix(double aValue) const;

    // TryVal2Pix for the many values of one drawing: the axis's limits, extent and logarithm are
    // read once, and every value maps to exactly the pixel TryVal2Pix gives. Linked and converted
    // axes map value by value through TryVal2Pix. Valid while the axis does not change.
    class PixelMap {
    public:
        explicit PixelMap(const TPXAxe& axe);
        // False where TryVal2Pix gives nothing (no point for the value).
        bool map(double aValue, qint32& pix) const;
        // map() where the map is monotone(): the same result, with nothing called.
        bool mapLinear(double aValue, qint32& pix) const;
        // The pixels of values[order[i]] (of values[i] without an order) for i in [from, from +
        // count), NoPixel where TryVal2Pix gives nothing. Written for long runs of samples.
        static constexpr qint32 NoPixel = std::numeric_limits<qint32>::min();
        void mapRun(const double* values, const qint32* order, int from, int count, qint32* pix) const;
        // Whether the pixels follow the values in one direction (a larger value never gives a
        // pixel on the other side of a smaller one's), and NoPixel comes of NaN alone.
        bool monotone() const { return !generic_ && !log_ && !flat_; }
        // For a monotone map: whether a larger value gives a pixel no larger.
        bool descending() const { return vertical_ != (span_ * len_ < 0); }

    private:
        const TPXAxe* generic_ = nullptr;
        bool log_ = false;
        bool log10_ = false;
        bool flat_ = false;
        bool vertical_ = false;
        double logDivisor_ = 1;
        double min_ = 0;
        double span_ = 1;
        double len_ = 1;
        double origin_ = 0;
    };
    // Pixel to the value on the axis's labelled scale: the power on a logarithmic axis, through
    // the inverse of a conversion or link mapping; 0 for an axis without extent.
    double Pix2Value(qint32 aPix) const;

    QString ToFormatStr(double avalue) const;
    // The conversion formula for one value: the free-standing X replaced by the value written
    // "%0.5f" in the user's locale (as "(value)"), the locale's decimal separator by '.', then
    // evaluated as arithmetic; 0 when it cannot be evaluated.
    double calculate_EXP_Val(double Xvalue, const QString& Exp) const;

    // Logarithm routines with the axis's base.
    double LogBase() const;
    double LogBasePower(double x) const;
    double LogBaseLog(double x) const;
    double LogTickValue(double t) const;

    void Init_Axe(platform::Canvas& CV, const TRect& Rc);
    void Draw_Axe(platform::Canvas& CV);
    void Draw_Grid(platform::Canvas& CV, const TRect& Rc, bool Draw1, bool Draw2);
    QString GetCaption() const;
    QString Caption() const { return GetCaption(); }
    void Center_Limits();

    // Intervals of the current limits and step: Round(span / step) (step 5 when the step is 0
    // or less), 5 for what cannot be computed, saturated far beyond any drawable count.
    qint32 TickCount() const;
    qint32 AutoSubDivisions() const;
    void Prepare_Ticks(const TPXAxe* Linked);

    // One tick of the last layout: its pixel along the axis, whether it is a major tick, and
    // for major ticks the label and whether it was drawn (labels that would overlap are not).
    struct TickMark {
        qint32 pos = 0;
        bool major = false;
        double value = 0;
        QString label;
        bool labelDrawn = false;
    };
    // The ticks that Draw_Axe drew last.
    const QList<TickMark>& TickMarks() const { return tickMarks_; }

    static const platform::PropertyTable<TPXAxe>& properties();

private:
    // The linear scale value (exponent on a logarithmic axis) of a value.
    double toScale(double v) const;
    // Scale value to pixel, unsaturated; nothing when there is no mapping.
    std::optional<double> scaleToPix(double s) const;
    double pixToScale(double p) const;
    double linkedBase() const; // logarithm base used for the labels of a linked axis
    void Draw_Scale(platform::Canvas& CV, QPoint P1, QPoint P2, int Dir);
    std::optional<qint32> gridPosition(int i) const;

    qint32 RoffsetMin = -1;
    qint32 RoffsetMax = -1;
    double Pixel_CONV_FACTOR = 1;
    QList<TickMark> tickMarks_;
};

inline bool TPXAxe::PixelMap::map(double aValue, qint32& pix) const {
    // The steps and the order of operations of TryVal2Pix, so that the results are the same.
    if (generic_) {
        const std::optional<qint32> p = generic_->TryVal2Pix(aValue);
        pix = p.value_or(0);
        return p.has_value();
    }
    double s = aValue;
    if (log_)
        s = !(aValue > 0) ? 0.0 : log10_ ? std::log10(aValue) : std::log(aValue) / logDivisor_;
    if (std::isnan(s))
        return false;
    if (flat_) {
        pix = 0;
        return true;
    }
    return mapLinear(s, pix);
}

inline bool TPXAxe::PixelMap::mapLinear(double s, qint32& pix) const {
    const double x = (s - min_) / span_ * len_;
    // To the nearest whole number, a half to the even one, as std::nearbyint does in the default
    // rounding mode: below 2^51 adding and taking away 1.5 * 2^52 leaves exactly that (the sign
    // of a zero may differ, which the sum below does not see).
    constexpr double magic = 6755399441055744.0;
    const double r = std::fabs(x) < 0x1p51 ? (x + magic) - magic : std::nearbyint(x);
    if (std::isnan(r))
        return false;
    const double p = vertical_ ? origin_ - r : origin_ + r;
    constexpr double limit = PixelLimit;
    pix = qint32(std::clamp(p, -limit, limit));
    return true;
}
