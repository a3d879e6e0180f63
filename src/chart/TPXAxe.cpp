/*
 * Places one chart axis beside the plot rectangle, converts between data values and pixels, and
 * draws the scale, title and grid lines. Init_Axe comes first: it sets AxePixelRect and resolves
 * the two optional links to other axes, on which the conversions depend. Draw_Axe then works out
 * the tick counts in Prepare_Ticks and passes them on to Draw_Scale, which records the first and
 * last tick index in RoffsetMin and RoffsetMax. A linked axis needs those two indexes to map its
 * own values, so its grid and conversions depend on its scale having been drawn. Minimum, maximum
 * and step are in scale units, which on a logarithmic axis are exponents.
 */
#include "chart/TPXAxe.h"

#include "chart/ArithmeticEvaluator.h"
#include "chart/ChartDrawing.h"
#include "chart/ChartGeometry.h"
#include "chart/TAxesList.h"
#include "chart/TChartOwner.h"
#include "chart/TCustomSeries.h"
#include "chart/ValueFormats.h"
#include "platform/text/Conversions.h"
#include "platform/text/FormatSettings.h"

#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <limits>

using platform::Canvas;
using platform::ComponentValue;
using platform::GeometricPen;

namespace {

// Caps the passes of the tick and grid loops. With a sub-step of zero or nearly zero the position
// would hardly move, and the test for leaving the axis might not end the loop in reasonable time.
constexpr int kMaxTicks = 1000;

// Selects a pen and selects the previous one again when it goes out of scope.
class PenScope {
public:
    PenScope(Canvas& c, const GeometricPen& pen) : c_(c), old_(c.selectPen(pen)) {}
    ~PenScope() { c_.selectPen(old_); }
    // A copy would select the old pen a second time when it goes out of scope, possibly over a pen
    // chosen in between.
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    Canvas& c_;
    GeometricPen old_;
};

// Under the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
// PixelMap::mapRun rounds the same way, so single and bulk conversion agree on half pixels.
double roundEven(double v) {
    return std::nearbyint(v);
}

// The clamp comes before the cast because converting a double outside the integer range is
// undefined. Infinities end at the limit; a NaN would pass through the clamp, which is why
// scaleToPix filters it out earlier.
qint32 saturate(double pix) {
    const double limit = TPXAxe::PixelLimit;
    return qint32(std::clamp(pix, -limit, limit));
}

// A whole exponent that repeated additions of a sub-step missed by rounding.
double snapToWhole(double t) {
    // The tolerance is 1e-9 up to magnitude 1 and grows with t beyond that, as the rounding error
    // does.
    const double r = std::round(t);
    return std::fabs(t - r) < 1e-9 * std::max(1.0, std::fabs(t)) ? r : t;
}

// Non-finite input gives 0, and the fraction is dropped toward zero. The bound of 1e9 fits a
// qint32 and still leaves room for adding one.
qint32 clampedCount(double v) {
    if (!std::isfinite(v))
        return 0;
    return qint32(std::clamp(v, -1e9, 1e9));
}

} // namespace

TPXAxe::TPXAxe(TAxesList* aCollection) : Collection(aCollection) {
    Font.Name = QStringLiteral("Arial");
    FontVal.Name = QStringLiteral("Arial");
    Grid1.Color = platform::clSilver;
    Grid2.Color = platform::clSilver;
    Grid2.Style = platform::PenStyle::Dot;
    // Without a collection, Chart and ID keep their defaults; the methods here test Chart and
    // Collection before using them.
    if (Collection) {
        Chart = Collection->Chart();
        ID = Collection->nextID_++;
    }
    IDAsse = (Chart && Chart->Version > 0) ? Create_ID_Asse() : ID;
}

// Returns one more than the largest IDAsse among the other axes: 1, 4 and 2 give 5, so gaps are
// not filled. This axis is skipped, so the result is the same whether or not it is already in the
// list.
qint32 TPXAxe::Create_ID_Asse() const {
    if (!Collection)
        return 1;
    bool any = false;
    qint32 largest = 0;
    for (int i = 0; i < Collection->Count(); ++i) {
        const TPXAxe* a = Collection->GetAxes(i);
        if (a == this)
            continue;
        // The first axis found sets the maximum as it stands, so negative ids count too: a single
        // other axis with -3 gives -2, not 1.
        largest = any ? std::max(largest, a->IDAsse) : a->IDAsse;
        any = true;
    }
    return any ? largest + 1 : 1;
}

TPXAxe* TPXAxe::ID2Axe(qint32 aID) const {
    return Collection ? Collection->FindAsse(aID) : nullptr;
}

// Init_Axe takes one pixel off the far end, so both ends belong to the axis: a length of 200
// pixels from 0 becomes 0 to 199 and gives 199 here.
qint32 TPXAxe::AxePixelLenght() const {
    return isVertical() ? AxePixelRect.Bottom - AxePixelRect.Top : AxePixelRect.Right - AxePixelRect.Left;
}
// Start means the smaller coordinate. On a vertical axis that is the top, where the largest value
// lies.
qint32 TPXAxe::AxePixelInit() const {
    return isVertical() ? AxePixelRect.Top : AxePixelRect.Left;
}
qint32 TPXAxe::AxePixelEnd() const {
    return isVertical() ? AxePixelRect.Bottom : AxePixelRect.Right;
}

// Logarithms ---------------------------------------------------------------------------------

double TPXAxe::LogBase() const {
    // A base of 1 has logarithm zero and would make LogBaseLog divide by zero, so anything not
    // finite or not above 1 falls back to the natural base.
    return (std::isfinite(Logbase) && Logbase > 1) ? Logbase : NaturalBase;
}

double TPXAxe::LogBasePower(double x) const {
    return std::pow(LogBase(), x);
}

double TPXAxe::LogBaseLog(double x) const {
    // Zero, negative numbers and NaN have no logarithm and are given exponent 0, the position of
    // the value 1.
    if (!(x > 0))
        return 0;
    // log10 is exact for powers of ten, while the quotient of natural logarithms can give slightly
    // less than 3 for 1000, which would shift ticks and rounding.
    if (Logbase == 10)
        return std::log10(x);
    return std::log(x) / std::log(LogBase());
}

// Spaces the sub-ticks evenly in value within a decade, not in exponent. In base 10, t = 2.3 gives
// 100 + 0.3 * 1000 = 400, so steps of 0.1 from 2 give 100, 200, 300 and so on.
double TPXAxe::LogTickValue(double t) const {
    // Without the snap, an exponent of 2.9999999999 would have floor 2 and give 100 + 1000 = 1100
    // instead of 1000.
    t = snapToWhole(t);
    const double k = std::floor(t);
    const double f = t - k;
    const double b = LogBase();
    return std::pow(b, k) + f * std::pow(b, k + 1);
}

// Values and pixels --------------------------------------------------------------------------

double TPXAxe::toScale(double v) const {
    return Logarithmic ? LogBaseLog(v) : v;
}

// Takes a position in scale units, so callers with data values go through toScale first. An empty
// result means NaN; degenerate axes give coordinate 0 instead. The result is a whole number but
// may lie far outside the axis, and callers saturate it.
std::optional<double> TPXAxe::scaleToPix(double s) const {
    if (std::isnan(s))
        return std::nullopt;
    if (const TPXAxe* R = RelativeAxe) {
        const int n = R->SubtickCnt;
        if (n <= 0)
            return 0.0;
        // A and B are the linked axis's scale positions at this axis's first and last tick, and C
        // is this axis's own position at the last one. With the linked minimum 0, step 10, n = 5
        // and offsets 0 and 20, A = 0 and B = 40; an own minimum of 100 and step 1 give C = 104,
        // so s = 102 maps to 20 on the linked axis.
        const double A = R->GetMin() + R->GetStep() * RoffsetMin / n;
        const double B = R->GetMin() + R->GetStep() * RoffsetMax / n;
        const double C = GetMin() + GetStep() * (RoffsetMax - RoffsetMin) / n;
        if (C - GetMin() == 0)
            return 0.0;
        const double mapped = A + (s - GetMin()) * (B - A) / (C - GetMin());
        if (std::isnan(mapped))
            return 0.0;
        // The linked axis may itself be linked. The recursion ends because Init_Axe accepts only
        // chains that reach an unlinked axis.
        return R->scaleToPix(mapped);
    }
    const bool vertical = isVertical();
    if (ConversionAxe) {
        // The factor is in pixels per unit and comes from Prepare_Ticks, so this axis's own
        // maximum has no influence on the position.
        const double r = roundEven((s - GetMin()) * Pixel_CONV_FACTOR);
        if (std::isnan(r))
            return std::nullopt;
        return vertical ? AxePixelRect.Bottom - r : AxePixelRect.Left + r;
    }
    const double span = GetMax() - GetMin();
    const double len = vertical ? AxePixelRect.Height() : AxePixelRect.Width();
    if (span * len == 0 || !std::isfinite(span))
        return 0.0;
    const double r = roundEven((s - GetMin()) / span * len);
    if (std::isnan(r))
        return std::nullopt;
    // Pixel rows grow downward while values grow upward, hence the subtraction. With minimum 0,
    // maximum 50, length 200 and Bottom 300, s = 12.5 gives r = 50 and row 250.
    return vertical ? AxePixelRect.Bottom - r : AxePixelRect.Left + r;
}

std::optional<qint32> TPXAxe::TryVal2Pix(double aValue) const {
    const auto p = scaleToPix(toScale(aValue));
    if (!p)
        return std::nullopt;
    return saturate(*p);
}

// Copies what the conversion needs, so the map goes stale when the limits, the base or the
// rectangle of the axis change. For a linked or converted axis it keeps a pointer instead, and the
// axis must outlive the map.
TPXAxe::PixelMap::PixelMap(const TPXAxe& axe) {
    if (axe.RelativeAxe || axe.ConversionAxe) {
        generic_ = &axe;
        return;
    }
    log_ = axe.Logarithmic;
    log10_ = axe.Logbase == 10;
    logDivisor_ = std::log(axe.LogBase());
    vertical_ = axe.isVertical();
    min_ = axe.GetMin();
    span_ = axe.GetMax() - axe.GetMin();
    len_ = vertical_ ? axe.AxePixelRect.Height() : axe.AxePixelRect.Width();
    // The same test for a degenerate axis as in scaleToPix; the two have to stay alike for both
    // routes to give equal pixels.
    flat_ = span_ * len_ == 0 || !std::isfinite(span_);
    origin_ = vertical_ ? axe.AxePixelRect.Bottom : axe.AxePixelRect.Left;
}

void TPXAxe::PixelMap::mapRun(const double* values, const qint32* order, int from, int count,
                              qint32* pix) const {
    // These cases need a branch, a logarithm or a call for each value, so they go through map one
    // at a time. Input is read from index from onward, through order if given, but output starts
    // at pix[0]: from = 10 and count = 3 fill pix[0] to pix[2].
    if (generic_ || log_ || flat_) {
        for (int i = 0; i < count; ++i) {
            const int k = order ? order[from + i] : from + i;
            if (!map(values[k], pix[i]))
                pix[i] = NoPixel;
        }
        return;
    }
    // map() without branches: the same results for every value. A position beyond 2^40 pixels
    // is cut there before rounding, which changes nothing after the final saturation; rounding
    // is the 1.5 * 2^52 sum (exact below 2^51); a NaN passes every comparison and gives NoPixel.
    constexpr double far = 0x1p40;
    // Between 2^52 and 2^53 neighbouring doubles are 1 apart, so the addition rounds away the
    // fraction and the subtraction brings the number back. The factor 1.5 keeps negative positions
    // in that range as well. Compiler options that let floating-point sums be rearranged would
    // cancel the two steps.
    constexpr double magic = 6755399441055744.0;
    constexpr double limit = PixelLimit;
    const double sign = vertical_ ? -1.0 : 1.0;
    auto one = [&](double s) {
        const double x = (s - min_) / span_ * len_;
        const double xc = x < -far ? -far : x > far ? far : x;
        const double r = (xc + magic) - magic;
        const double p = origin_ + sign * r;
        const double pc = p < -limit ? -limit : p > limit ? limit : p;
        const bool ok = x == x;
        // The inner choice replaces a NaN before the cast, since converting NaN to an integer is
        // undefined even when the result is then discarded.
        return ok ? qint32(ok ? pc : 0.0) : NoPixel;
    };
    int i = 0;
#ifdef __SSE2__
    // The same operations two values at a time: each step is the same IEEE operation as above
    // (a NaN lane may clamp differently, but it gives NoPixel all the same).
    {
        const __m128d vmin = _mm_set1_pd(min_), vspan = _mm_set1_pd(span_), vlen = _mm_set1_pd(len_);
        const __m128d vfar = _mm_set1_pd(far), vnfar = _mm_set1_pd(-far), vmagic = _mm_set1_pd(magic);
        const __m128d vorigin = _mm_set1_pd(origin_), vsign = _mm_set1_pd(sign);
        const __m128d vlimit = _mm_set1_pd(limit), vnlimit = _mm_set1_pd(-limit);
        const __m128i none = _mm_set1_epi32(NoPixel);
        const double* v = values + from;
        for (; i + 2 <= count; i += 2) {
            // _mm_set_pd takes the high lane first, so the element i + 1 comes before i.
            const __m128d s = order ? _mm_set_pd(values[order[from + i + 1]], values[order[from + i]])
                                    : _mm_loadu_pd(v + i);
            const __m128d x = _mm_mul_pd(_mm_div_pd(_mm_sub_pd(s, vmin), vspan), vlen);
            const __m128d xc = _mm_min_pd(_mm_max_pd(x, vnfar), vfar);
            const __m128d r = _mm_sub_pd(_mm_add_pd(xc, vmagic), vmagic);
            const __m128d p = _mm_add_pd(vorigin, _mm_mul_pd(vsign, r));
            const __m128d pc = _mm_min_pd(_mm_max_pd(p, vnlimit), vlimit);
            // Cuts toward zero like the qint32 cast in the scalar version, and leaves the two
            // integers in the low half of the register.
            const __m128i px = _mm_cvttpd_epi32(pc);
            // The comparison gives one 64-bit mask per value; the shuffle brings 32 bits of each
            // next to each other, in line with the two integers in px.
            const __m128i ok =
                _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpeq_pd(x, x)), _MM_SHUFFLE(3, 3, 2, 0));
            const __m128i out = _mm_or_si128(_mm_and_si128(ok, px), _mm_andnot_si128(ok, none));
            // Writes just eight bytes, the two results, so nothing beyond pix[count - 1] is
            // touched.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pix + i), out);
        }
    }
#endif
    // Takes the last value of an odd count, or all of them where SSE2 is not available.
    for (; i < count; ++i)
        pix[i] = one(values[order ? order[from + i] : from + i]);
}

// A value without a position gives 0, which looks like a real pixel 0. Code that must tell them
// apart uses TryVal2Pix.
qint32 TPXAxe::Val2Pix(double aValue) const {
    return TryVal2Pix(aValue).value_or(0);
}

// Undoes scaleToPix along the same three routes and returns scale units, still an exponent on a
// logarithmic axis. The linked route passes the pixel on unchanged, because both axes share the
// same pixel coordinates.
double TPXAxe::pixToScale(double p) const {
    const bool vertical = isVertical();
    const double along = vertical ? AxePixelRect.Bottom - p : p - AxePixelRect.Left;
    if (const TPXAxe* R = RelativeAxe) {
        const int n = R->SubtickCnt;
        if (n <= 0)
            return GetMin();
        const double A = R->GetMin() + R->GetStep() * RoffsetMin / n;
        const double B = R->GetMin() + R->GetStep() * RoffsetMax / n;
        const double C = GetMin() + GetStep() * (RoffsetMax - RoffsetMin) / n;
        if (B - A == 0)
            return GetMin();
        return GetMin() + (R->pixToScale(p) - A) * (C - GetMin()) / (B - A);
    }
    if (ConversionAxe)
        return Pixel_CONV_FACTOR == 0 ? GetMin() : GetMin() + along / Pixel_CONV_FACTOR;
    const double len = vertical ? AxePixelRect.Height() : AxePixelRect.Width();
    return GetMin() + along / len * (GetMax() - GetMin());
}

double TPXAxe::linkedBase() const {
    return RelativeAxe ? RelativeAxe->LogBase() : LogBase();
}

double TPXAxe::Pix2Value(qint32 aPix) const {
    // Besides giving 0 for an empty axis, this guarantees that the lower bound of the clamp below
    // does not exceed the upper one, and it keeps the length in pixToScale from being zero. Pixels
    // beyond the axis give the value at the nearer end.
    if (AxePixelLenght() < 1)
        return 0;
    const qint32 p = std::clamp(aPix, AxePixelInit(), AxePixelEnd());
    const double s = pixToScale(p);
    const double v = Logarithmic ? std::pow(linkedBase(), s) : s;
    return std::isfinite(v) ? v : 0;
}

QString TPXAxe::ToFormatStr(double avalue) const {
    try {
        // A value format that cannot be applied leads to an empty label instead of stopping the
        // whole drawing.
        return AxeValueToText(FormatKind, ValueFormat, avalue);
    } catch (const std::exception&) {
        return QString();
    }
}

double TPXAxe::calculate_EXP_Val(double Xvalue, const QString& Exp) const {
    try {
        const platform::FormatSettings& fs = platform::formatSettings();
        // The number carries five decimals, so smaller differences are lost. The brackets put
        // around it below keep the sign together with it: X*2 for -3 becomes (-3.00000)*2.
        const QString number = platform::Format(QStringLiteral("%0.5f"), {Xvalue});
        QString text = ReplaceFreeIdentifierX(Exp.toUpper(), u'(' + number + u')');
        // The formatted number may carry the local decimal separator, while the formula is
        // evaluated with a point. The replacement covers the entire text, including separators
        // typed in the formula.
        if (fs.decimalSeparator != u'.')
            text.replace(fs.decimalSeparator, u'.');
        std::optional<double> v;
        if (Chart) {
            v = Chart->Calc(text);
        } else {
            double d = 0;
            if (EvaluateArithmetic(text, d))
                v = d;
        }
        // A formula that cannot be evaluated counts as 0, so callers cannot tell it from a true
        // zero.
        return v ? *v : 0.0;
    } catch (const std::exception&) {
        return 0.0;
    }
}

// Placement ----------------------------------------------------------------------------------

void TPXAxe::Init_Axe(Canvas&, const TRect& Rc) {
    const int H = Rc.Height();
    const int W = Rc.Width();
    const int w = Chart ? Chart->ResampleX(20) : 20;
    const bool vertical = isVertical();
    // AxeLength is a share of the plot side: 0.5 of 400 pixels gives an axis of 200.
    const int L = saturate(roundEven((vertical ? H : W) * double(AxeLength)));

    TRect r;
    switch (Kind) {
    case AK_Left:
        r = {Rc.Left - w, Rc.Top, Rc.Left, Rc.Top + L};
        break;
    case AK_Right:
        // The axis line is later drawn on the left edge of this band, so starting at Rc.Right - 1
        // puts it on the last plot column and not one past it. The bottom axis does the same with
        // rows.
        r = {Rc.Right - 1, Rc.Top, Rc.Right - 1 + w, Rc.Top + L};
        break;
    case AK_Top:
        r = {Rc.Left, Rc.Top - w, Rc.Left + L, Rc.Top};
        break;
    case AK_Bottom:
        r = {Rc.Left, Rc.Bottom - 1, Rc.Left + L, Rc.Bottom - 1 + w};
        break;
    }

    int across = 0;
    if (Chart && Chart->Automatic_Axes_Position) {
        QList<TPXAxe*> same;
        Chart->GETAxeList(axeKindBit(Kind), same);
        // Axes of one kind split the margin evenly. A left margin of 90 pixels and three axes give
        // shifts of 0, 30 and 60 away from the plot. The two lower bounds prevent a division by
        // zero and treat an axis missing from the list as the first.
        const int n = std::max<int>(1, int(same.size()));
        const int k = std::max<int>(0, int(same.indexOf(this)));
        switch (Kind) {
        case AK_Left:
            across = -((Rc.Left - Chart->Left) / n) * k;
            break;
        case AK_Right:
            across = ((Chart->GraphRect.Right - Rc.Right) / n) * k;
            break;
        case AK_Top:
            across = -(Rc.Top / n) * k;
            break;
        case AK_Bottom:
            across = ((Chart->GraphRect.Bottom - Rc.Bottom) / n) * k;
            break;
        }
    } else {
        // Without automatic placement, Offset is a share of the plot size across the axis;
        // positive values move it right or down.
        across = saturate(roundEven((vertical ? W : H) * double(Offset)));
    }
    // Slip distributes the room that a shortened axis leaves free: side 400, length 200 and Slip
    // 0.5 move it by 100. At full length there is no room, so it has no effect.
    const int along = saturate(roundEven(((vertical ? H : W) - L) * double(Slip)));
    const int dx = vertical ? across : along;
    const int dy = vertical ? along : across;
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    if (vertical)
        r.Bottom -= 1;
    else
        r.Right -= 1;
    AxePixelRect = r;

    // A link is followed only when its chain ends at an unlinked axis: cycles draw unlinked.
    RelativeAxe = nullptr;
    if (TPXAxe* first = ID2Axe(SubDivAxe)) {
        // A chain without a cycle cannot have more links than there are axes. The limit therefore
        // also stops a cycle that does not pass through this axis, such as this to A, A to B and B
        // back to A.
        const int limit = Collection ? Collection->Count() : 0;
        const TPXAxe* current = first;
        for (int steps = 0; current && current != this && steps <= limit; ++steps) {
            const TPXAxe* next = current->ID2Axe(current->SubDivAxe);
            if (!next) {
                // Stores the direct neighbour, not the end of the chain, because offsets and
                // counts refer to the neighbour's ticks.
                RelativeAxe = first;
                break;
            }
            current = next;
        }
    }
    // Only a reference to itself has to be ruled out, since the conversion just reads the other
    // axis's limits and pixel length and does not follow its links.
    ConversionAxe = ID2Axe(ConvAxe_Rif);
    if (ConversionAxe == this)
        ConversionAxe = nullptr;
    // Both axes must agree on whether positions are exponents, so this overwrites the axis's own
    // setting.
    if (RelativeAxe)
        Logarithmic = RelativeAxe->Logarithmic;
}

// Ticks --------------------------------------------------------------------------------------

qint32 TPXAxe::TickCount() const {
    // Counts intervals, not marks: a range of 100 with step 20 gives 5. A step that is not
    // positive is taken as 5, and a reversed range gives a negative count, for which Draw_Axe
    // draws nothing.
    const double s = GetStep() > 0 ? GetStep() : 5;
    const double q = (GetMax() - GetMin()) / s;
    if (!std::isfinite(q))
        return 5;
    return clampedCount(roundEven(q));
}

qint32 TPXAxe::AutoSubDivisions() const {
    const int a = Chart ? Chart->ResampleX(10) : 10;
    const qint32 origin = Val2Pix(GetMin());
    for (int m = 1; m <= 5; ++m) {
        // Picks the smallest division whose sub-step is narrower than about 10 pixels. A step of
        // 35 pixels gives 35, 18, 12 and then 9, so the result is 4; a step of 100 pixels stays
        // too wide and ends at 5.
        const qint64 d = std::llabs(qint64(Val2Pix(GetMin() + GetStep() / m)) - origin);
        if (d < a)
            return m;
    }
    return 5;
}

// The conversion factor has to come first, because AutoSubDivisions measures in pixels through it.
// A linked axis copies the counts but divides its own step, so its marks fall on the other axis's
// marks while showing its own values.
void TPXAxe::Prepare_Ticks(const TPXAxe* Linked) {
    bool failed = false;
    if (ConversionAxe) {
        // The converted span is F(max) - F(min): a formula with an offset maps it exactly.
        const double r = calculate_EXP_Val(ConversionAxe->Max, RangeConvExp) -
                         calculate_EXP_Val(ConversionAxe->Min, RangeConvExp);
        // With limits 0 and 100 and the formula X*1.8+32, r is 212 - 32 = 180; an axis of 360
        // pixels then gives 2 pixels per unit. A span of zero uses the factor 1 to avoid dividing
        // by it.
        if (!std::isfinite(r))
            failed = true;
        else
            Pixel_CONV_FACTOR = r == 0 ? 1.0 : ConversionAxe->AxePixelLenght() / r;
    }
    if (!failed) {
        if (Linked) {
            TickCnt = Linked->TickCnt;
            SubtickCnt = Linked->SubtickCnt;
        } else {
            TickCnt = TickCount();
            // On a logarithmic axis the base itself sets the number of sub-ticks: base 10 gives 10
            // and base 2.5 gives 2.
            if (Logarithmic)
                SubtickCnt = (std::isfinite(Logbase) && Logbase > 1) ? clampedCount(std::trunc(Logbase)) : 1;
            else
                SubtickCnt = AutoSubDivisions();
        }
        SubTickVal = SubtickCnt == 0 ? 1.0 : GetStep() / SubtickCnt;
        failed = !std::isfinite(SubTickVal);
    }
    if (failed) {
        TickCnt = 5;
        SubtickCnt = 1;
    }
}

// Drawing ------------------------------------------------------------------------------------

void TPXAxe::Draw_Axe(Canvas& CV) {
    // Runs before the visibility test so that a hidden axis still has current counts for its grid
    // and for axes linked to it, which copy them and so have to be drawn later.
    Prepare_Ticks(RelativeAxe);
    if (!Visible || TickCnt <= 0)
        return;
    const TRect& r = AxePixelRect;
    // The line goes on the band's edge that faces the plot, and the last argument points the marks
    // outward: -1 for left and up, 1 for right and down.
    switch (Kind) {
    case AK_Left:
        Draw_Scale(CV, {r.Right, r.Top}, {r.Right, r.Bottom}, -1);
        break;
    case AK_Right:
        Draw_Scale(CV, {r.Left, r.Top}, {r.Left, r.Bottom}, 1);
        break;
    case AK_Top:
        Draw_Scale(CV, {r.Left, r.Bottom}, {r.Right, r.Bottom}, -1);
        break;
    case AK_Bottom:
        Draw_Scale(CV, {r.Left, r.Top}, {r.Right, r.Top}, 1);
        break;
    }
}

void TPXAxe::Draw_Scale(Canvas& CV, QPoint P1, QPoint P2, int Dir) {
    auto resample = [this](double v) { return Chart ? Chart->ResampleX(v) : int(roundEven(v)); };
    auto changeFont = [this, &CV](const platform::Font& f) {
        if (Chart)
            Chart->Change_font(CV, f);
        else
            CV.setFont(f);
        // The colour is set after the font, so labels and title always follow the axis pen and not
        // the colour stored in the font.
        platform::Font colored = CV.font();
        colored.Color = AxePen.Color;
        CV.setFont(colored);
    };

    PenScope pen(CV, CreateGdiPen(AxePen, resample(AxePen.Dimension)));
    platform::Brush clear = CV.brush();
    clear.Style = platform::BrushStyle::Clear;
    CV.setBrush(clear);
    changeFont(FontVal);
    const int th = CV.textExtent(QStringLiteral("X")).height();
    const int half = th / 2;

    CV.moveTo(P1.x(), P1.y());
    CV.lineTo(P2.x(), P2.y());

    const bool vertical = isVertical();
    const int t = resample(TickLength);
    // -1 stands for no mark found yet. The loop replaces these with the first and last sub-tick
    // index on the axis, which scaleToPix later uses if this axis is linked.
    RoffsetMin = RoffsetMax = -1;
    qint64 lastLabel = -1;
    int Wl = 0;
    const int L = AxePixelLenght();
    const int sub = std::max(1, SubtickCnt);
    const TPXAxe* R = RelativeAxe;
    tickMarks_.clear();

    for (int i = 0; i < kMaxTicks; ++i) {
        std::optional<double> p;
        if (R) {
            // A linked axis steps through the other axis's sub-ticks, so i counts from that axis's
            // minimum, possibly well before this axis begins.
            p = R->scaleToPix(R->GetMin() + i * R->SubTickVal);
        } else if (Logarithmic) {
            // With base 10 and step 1, index 9 would give 100 + 0.9 * 1000 = 1000 for the decade
            // from 100, the same value as index 10, so the mark would be drawn twice.
            if (SubtickCnt > 1 && (i + 1) % SubtickCnt == 0)
                continue;
            p = scaleToPix(toScale(LogTickValue(GetMin() + i * SubTickVal)));
        } else {
            p = scaleToPix(GetMin() + i * SubTickVal);
        }
        if (!p)
            break;
        const int pos = saturate(*p);
        // Marks run upward or to the right, so the first one past that end finishes the scale.
        if (vertical ? pos < P1.y() : pos > P2.x())
            break;
        if (vertical)
            CV.moveTo(P1.x(), pos);
        else
            CV.moveTo(pos, P1.y());
        // Marks before the start of a linked axis are passed over without ending the loop, because
        // later ones may still fall on it.
        if (R && !(vertical ? IsInRange(pos, P1.y(), P2.y()) : IsInRange(pos, P1.x(), P2.x())))
            continue;
        if (RoffsetMin == -1)
            RoffsetMin = i;
        RoffsetMax = i;
        // Main marks are counted from the first one on the axis, not from index 0: with sub = 5
        // and RoffsetMin = 3 they are 3, 8 and 13.
        if ((i - RoffsetMin) % sub != 0) {
            if (vertical)
                CV.lineTo(P1.x() + (Dir * t) / 2, pos);
            else
                CV.lineTo(pos, P1.y() + (Dir * t) / 2);
            tickMarks_.append({pos, false, 0, QString(), false});
            continue;
        }
        if (vertical)
            CV.lineTo(P1.x() + Dir * t, pos);
        else
            CV.lineTo(pos, P1.y() + Dir * t);

        // The first mark shows this axis's own minimum, wherever it falls on a linked axis. On a
        // logarithmic scale v is an exponent until the power below: 2 in base 10 becomes 100.
        double v = GetMin() + (i - RoffsetMin) * SubTickVal;
        if (R && R->Logarithmic)
            v = R->LogBasePower(snapToWhole(v));
        else if (!R && Logarithmic)
            v = LogBasePower(snapToWhole(v));
        const QString label = ToFormatStr(v);
        const int lw = CV.textExtent(label).width();
        // Each main mark is recorded with its text; the last field becomes true only if the label
        // finds room.
        tickMarks_.append({pos, true, v, label, false});
        if (vertical) {
            Wl = std::max(Wl, lw);
            // A label is left out when it is within one text height of the last one drawn, so
            // labels do not overlap. The first is always drawn.
            if (i == RoffsetMin || std::llabs(lastLabel - pos) > th) {
                if (Kind == AK_Left)
                    TextOutAligned(CV, {P1.x() - (t + 5), pos - half}, platform::TA_RIGHT, label);
                else
                    TextOutAligned(CV, {P1.x() + t + 5, pos - half}, platform::TA_LEFT, label);
                lastLabel = pos;
                tickMarks_.last().labelDrawn = true;
            }
        } else {
            const int hw = lw / 2;
            // lastLabel holds the right end of the previous text here, and half a label width is
            // kept free after it. With a width of 40 and a previous end at 120, the next label
            // needs a position above 160.
            if (i == RoffsetMin || pos - hw > lastLabel + hw) {
                const int y = Kind == AK_Top ? P1.y() - (t + 5 + th) : P1.y() + t + 5;
                TextOutAligned(CV, {pos, y}, platform::TA_CENTER, label);
                lastLabel = pos + hw;
                tickMarks_.last().labelDrawn = true;
            }
        }
    }

    // The title.
    changeFont(Font);
    const QString caption = GetCaption();
    const int offset = TitleOffset;
    if (vertical && TitlePos == TP_Lateral) {
        int x;
        if (Kind == AK_Left) {
            // Wl is the widest label measured, drawn or not, so the title clears the whole column
            // of numbers. It is then kept inside the chart area, even if that brings it closer to
            // the labels.
            x = P1.x() - (Wl + t + th + 10 + offset);
            if (Chart)
                x = std::max(x, Chart->GraphRect.Left);
        } else {
            x = P1.x() + Wl + t + 10 + offset;
            const int wX = CV.textExtent(QStringLiteral("X")).width();
            if (Chart && x + wX > Chart->GraphRect.Left + Chart->GraphRect.Width())
                x = Chart->GraphRect.Left + Chart->GraphRect.Width() - (wX + 2);
        }
        QPoint at;
        unsigned align = platform::TA_CENTER;
        // The turned text reads upward, so left alignment starts at the lower end P2 and right
        // alignment ends at the upper end P1.
        switch (TitleAlignment) {
        case Ha_Left:
            at = {x, P2.y()};
            align = platform::TA_LEFT;
            break;
        case Ha_Center:
            at = {x, P1.y() + (P2.y() - P1.y()) / 2};
            break;
        case Ha_Right:
            at = {x, P1.y()};
            align = platform::TA_RIGHT;
            break;
        }
        SetFontAngle(CV, 90);
        TextOutAligned(CV, at, align, caption);
        // The angle belongs to the canvas font, so it is set back to keep later text horizontal.
        SetFontAngle(CV, 0);
    } else if (vertical) {
        const int y = P1.y() - (half + th + offset);
        unsigned align = platform::TA_CENTER;
        // The sides are swapped for a right axis, so left alignment lets the title extend over the
        // plot and right alignment away from it on both sides.
        if (TitleAlignment == Ha_Left)
            align = Kind == AK_Left ? platform::TA_LEFT : platform::TA_RIGHT;
        else if (TitleAlignment == Ha_Right)
            align = Kind == AK_Left ? platform::TA_RIGHT : platform::TA_LEFT;
        TextOutAligned(CV, {P1.x(), y}, align, caption);
    } else {
        // Leaves one text line for the labels between the marks and the title. TitleOffset moves
        // the title along a horizontal axis, but away from a vertical one.
        const int y = Kind == AK_Top ? P1.y() - (t + 5 + 2 * th) : P1.y() + t + 5 + th;
        switch (TitleAlignment) {
        case Ha_Left:
            TextOutAligned(CV, {P1.x() + offset, y}, platform::TA_LEFT, caption);
            break;
        case Ha_Center:
            TextOutAligned(CV, {P1.x() + L / 2 + offset, y}, platform::TA_CENTER, caption);
            break;
        case Ha_Right:
            TextOutAligned(CV, {P1.x() + L + offset, y}, platform::TA_RIGHT, caption);
            break;
        }
    }
}

// Uses the same formulas as Draw_Scale does for an unlinked axis, so grid lines meet the marks. An
// empty result is either the doubled logarithmic index or a position that is not a number.
std::optional<qint32> TPXAxe::gridPosition(int i) const {
    std::optional<double> p;
    if (Logarithmic) {
        if (SubtickCnt > 1 && (i + 1) % SubtickCnt == 0)
            return std::nullopt;
        p = scaleToPix(toScale(LogTickValue(GetMin() + i * SubTickVal)));
    } else {
        p = scaleToPix(GetMin() + i * SubTickVal);
    }
    if (!p)
        return std::nullopt;
    return saturate(*p);
}

void TPXAxe::Draw_Grid(Canvas& CV, const TRect& Rc, bool Draw1, bool Draw2) {
    const bool main = Grid1Visible && Draw1;
    const bool minor = Grid2Visible && Draw2;
    if (!main && !minor)
        return;
    auto resample = [this](double v) { return Chart ? Chart->ResampleX(v) : int(roundEven(v)); };
    const GeometricPen pen1 = CreateGdiPen(Grid1, resample(Grid1.Dimension));
    const GeometricPen pen2 = CreateGdiPen(Grid2, resample(Grid2.Dimension));
    // The minor pen is the resting state of the loop, and the scope gives the caller's pen back
    // even after the main pen was selected in between.
    PenScope scope(CV, pen2);

    const bool vertical = isVertical();
    const qint64 sub = std::max(1, SubtickCnt);
    // Goes one step past the last tick so that a partly visible step still gets its lines: 5 ticks
    // with 4 sub-ticks give m = 24. Both counts can reach 1e9, so the product needs 64 bits.
    const qint64 m = (qint64(vertical ? TickCnt : TickCount()) + 1) * sub;
    if (m < 1)
        return;
    for (qint64 i = 0; i <= m && i < kMaxTicks; ++i) {
        const auto pos = gridPosition(int(i));
        if (!pos) {
            // On a logarithmic axis an empty position is usually just the doubled index, and later
            // lines still follow; on a linear one the remaining positions would be no better.
            if (Logarithmic)
                continue;
            break;
        }
        if (vertical ? *pos < AxePixelRect.Top : *pos > AxePixelRect.Right)
            break;
        auto line = [&] {
            if (vertical) {
                CV.moveTo(Rc.Left + 1, *pos);
                CV.lineTo(Rc.Right - 1, *pos);
            } else {
                CV.moveTo(*pos, Rc.Top + 1);
                CV.lineTo(*pos, Rc.Bottom - 1);
            }
        };
        // When main lines are switched off, a main position still gets a minor line if those are
        // on, so the fine grid has no gaps.
        if (i % sub == 0 && main) {
            CV.selectPen(pen1);
            line();
            if (minor)
                CV.selectPen(pen2);
        } else if (minor) {
            line();
        }
    }
}

QString TPXAxe::GetCaption() const {
    // The FixedTitle text acts as a marker: the caption is then built from the fields of the
    // series that use this axis.
    if (Title != QLatin1String(FixedTitle))
        return Title;
    QStringList names;
    if (!Chart || !Collection)
        return QString();
    for (int i = 0; i < Chart->Series.Count(); ++i) {
        const TCustomSeries* s = Chart->Series.GetItem(i);
        const bool mine = Collection->FindAsse(isVertical() ? s->YAxis : s->XAxis) == this;
        const QString& field = isVertical() ? s->YField : s->XField;
        if (!mine || field.isEmpty())
            continue;
        // The first spelling wins: Temp followed by temp gives only Temp.
        if (!names.contains(field, Qt::CaseInsensitive))
            names << field;
    }
    return names.join(u' ');
}

void TPXAxe::Center_Limits() {
    if (!CenterLimits || !(MinAuto || MaxAuto) || Logarithmic)
        return;
    const double step = GetStep();
    // Leaves the limits alone for a step below 0.00001, zero or negative, and keeps a non-finite
    // step away from the division below.
    const double guard = step * 100000;
    if (!std::isfinite(guard) || std::trunc(guard) <= 0)
        return;
    // The differences compare the data limits with the axis limits. For axis 0 to 100, step 10 and
    // data 45 to 95 they are 45 and -5; the imbalance of 40 exceeds half of 45, so k = 4 and the
    // maximum becomes 140, leaving 45 free on each side.
    const double dMin = RealMin - Min;
    const double dMax = RealMax - Max;
    const double big = std::max(std::fabs(dMin), std::fabs(dMax));
    const double small = std::min(std::fabs(dMin), std::fabs(dMax));
    if (!(big - small > 0.5 * big && big > step))
        return;
    // Only whole steps are added, so the moved limit stays in line with the tick marks.
    const double k = std::trunc(big / step);
    if (MaxAuto) {
        const double v = Max + k * step;
        // A sum that overflows is dropped and the old limit stays.
        if (std::isfinite(v))
            Max = v;
    } else {
        const double v = Min - k * step;
        if (std::isfinite(v))
            Min = v;
    }
}

// Storage ------------------------------------------------------------------------------------

const platform::PropertyTable<TPXAxe>& TPXAxe::properties() {
    // Built once, on the first call, and shared by all axes afterwards.
    static const platform::PropertyTable<TPXAxe> table = [] {
        using T = platform::PropertyTable<TPXAxe>;
        T t;
        t.string("Name", &TPXAxe::Name);
        t.real("Min", &TPXAxe::Min);
        t.real("Max", &TPXAxe::Max);
        t.real("Step", &TPXAxe::Step);
        t.boolean("MinAuto", &TPXAxe::MinAuto);
        t.boolean("MaxAuto", &TPXAxe::MaxAuto);
        t.boolean("StepAuto", &TPXAxe::StepAuto);
        t.real("Slip", &TPXAxe::Slip);
        t.real("Offset", &TPXAxe::Offset);
        t.real("AxeLength", &TPXAxe::AxeLength);
        t.string("ValueFormat", &TPXAxe::ValueFormat);
        t.string("Timeformat", &TPXAxe::Timeformat);
        t.enumeration("Kind", &TPXAxe::Kind, ChartIdents::axeKind());
        t.enumeration("FormatKind", &TPXAxe::FormatKind, ChartIdents::formatKind());
        t.boolean("ShowTime", &TPXAxe::ShowTime);
        platform::addColorProperty(t, "Color", &TPXAxe::Color, std::nullopt);
        t.integer("TickLength", &TPXAxe::TickLength);
        t.string("Title", &TPXAxe::Title);
        t.enumeration("TitlePos", &TPXAxe::TitlePos, ChartIdents::titlePosition());
        t.enumeration("TitleAlignment", &TPXAxe::TitleAlignment, ChartIdents::hAlignment());
        t.integer("TitleOffset", &TPXAxe::TitleOffset);
        // The const accessor serves reading from an axis and the other one changes it. The member
        // pointer is captured by value because the accessors live on in the table after this
        // helper is gone.
        auto font = [&t](const QByteArray& name, platform::Font TPXAxe::*member) {
            t.object<platform::Font>(
                name, [member](const TPXAxe& a) -> const platform::Font& { return a.*member; },
                [member](TPXAxe& a) -> platform::Font& { return a.*member; }, platform::Font::properties());
        };
        auto pen = [&t](const QByteArray& name, TPXCPen TPXAxe::*member) {
            t.object<TPXCPen>(
                name, [member](const TPXAxe& a) -> const TPXCPen& { return a.*member; },
                [member](TPXAxe& a) -> TPXCPen& { return a.*member; }, TPXCPen::properties());
        };
        font("Font", &TPXAxe::Font);
        font("FontVal", &TPXAxe::FontVal);
        t.boolean("Visible", &TPXAxe::Visible);
        pen("AxePen", &TPXAxe::AxePen);
        pen("TracePen", &TPXAxe::TracePen);
        t.boolean("KeepSamePenColor", &TPXAxe::KeepSamePenColor);
        t.boolean("Grid1Visible", &TPXAxe::Grid1Visible);
        t.boolean("Grid2Visible", &TPXAxe::Grid2Visible);
        pen("Grid1", &TPXAxe::Grid1);
        pen("Grid2", &TPXAxe::Grid2);
        t.boolean("CenterLimits", &TPXAxe::CenterLimits);
        t.real("StretchLimits", &TPXAxe::StretchLimits);
        t.integer("SubDivAxe", &TPXAxe::SubDivAxe);
        t.integer("ConvAxe_Rif", &TPXAxe::ConvAxe_Rif);
        t.string("RangeConvExp", &TPXAxe::RangeConvExp);
        t.boolean("Logarithmic", &TPXAxe::Logarithmic);
        t.real("Logbase", &TPXAxe::Logbase);
        // SubDivAxe and ConvAxe_Rif refer to other axes by number, so the number is stored too;
        // otherwise links could point to a different axis after loading.
        t.integer("IDAsse", &TPXAxe::IDAsse);
        return t;
    }();
    return table;
}
