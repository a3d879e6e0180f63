// Layout, scaling and drawing of TPX_Chart.

#include "chart/AxisScaling.h"
#include "chart/ChartDrawing.h"
#include "chart/ChartGeometry.h"
#include "chart/PolylineReducer.h"
#include "chart/TCustomSeries.h"
#include "chart/TFitTrend.h"
#include "chart/TPXAxe.h"
#include "chart/TPX_Chart.h"
#include "platform/canvas/Metafile.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives
// 4.
int roundHalfEven(double v) {
    const double r = std::nearbyint(v);
    // A value that is not finite becomes 0, and the clamp to 2^24 either way keeps the conversion
    // to int defined.
    if (!std::isfinite(r))
        return 0;
    return int(std::clamp(r, -double(1 << 24), double(1 << 24)));
}

// Width and height are held at 0 or more, so a degenerate rectangle gives an empty clip and not a
// negative one.
QRect clipBox(const TRect& r) {
    // The clip region of a rectangle from (Left, Top) to (Right - 1, Bottom - 1).
    return QRect(r.Left, r.Top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1));
}

// Selects the device pen made of a chart pen and puts the previous one back when it goes.
class ScopedPen {
public:
    ScopedPen(platform::Canvas& cv, const platform::GeometricPen& pen) : cv_(cv), old_(cv.selectPen(pen)) {}
    ~ScopedPen() { cv_.selectPen(old_); }
    // Not copyable, since a second copy would select the old pen again at a time of its own.
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    platform::Canvas& cv_;
    platform::GeometricPen old_;
};

// Only the style changes; the brush's other settings stay, and the caller's brush is not put back.
void setBrushClear(platform::Canvas& cv) {
    platform::Brush b = cv.brush();
    b.Style = platform::BrushStyle::Clear;
    cv.setBrush(b);
}

// At the top or bottom the legend entries stand side by side in one row; with other alignments
// they are stacked. Measuring and drawing both ask here, so they agree on the arrangement.
bool horizontalLegend(TChartAlign a) {
    return a == CA_Top || a == CA_Bottom;
}

} // namespace

void TPX_Chart::DrawChart(platform::Canvas& CV, const TRect& R) {
    const TFitTrend::DrawScope fitsOnce; // fitted once for the scaling and the trace
    // Zero, a negative value and NaN all fail the comparison and become 1.0, which matters because
    // Change_font multiplies by this when printing.
    PrintScale = PrintScale > 0 ? PrintScale : 1.0;
    CV.setClipRect(clipBox(R));
    // Must come before any drawing: it sets GraphRect, DrawRect and Legend.Position, which the
    // steps below read.
    CalcLayout(CV, R);
    DrawChartFrame(CV);
    // From here on the series are confined to the plotting area; the frame, axes and legend above
    // needed the whole chart.
    CV.setClipRect(clipBox(DrawRect));
    {
        // The series go through a reducer: a curve of many samples is recorded with a few points
        // per pixel column and looks the same.
        // Recording into a metafile, the reduced curves are kept there as runs of points.
        QPainter& target = CV.painter();
        const QPaintDevice* device = target.device();
        // A painter may have no device; the size of R then stands in for the device's.
        const QSize size = device ? QSize(device->width(), device->height()) : R.toQRect().size();
        const QPainter::RenderHints hints = target.renderHints();
        PolylineReducer reducer(target, size, CV.horizontalResolution(), CV.verticalResolution(),
                                CV.recorder());
        // A new painter starts with default state, so the hints, clip, pen, brush, font and text
        // alignment of CV are carried over by hand before the series are drawn.
        QPainter p(&reducer);
        p.setRenderHints(hints);
        p.setClipRect(clipBox(DrawRect));
        platform::Canvas rc(p, CV.horizontalResolution(), CV.verticalResolution());
        rc.selectPen(CV.pen());
        rc.setBrush(CV.brush());
        rc.setFont(CV.font());
        rc.setTextAlign(CV.textAlign());
        DrawSeries(rc);
        // Painting on the reducer is ended explicitly so that it is over before the recorder's
        // layer is closed.
        p.end();
        if (CV.recorder())
            CV.recorder()->endLayer();
    }
    CV.clearClip();
}

// Works in chart coordinates with the origin at (0, 0). The margins come first, then the legend's
// place, and DrawRect is what the two leave over.
void TPX_Chart::CalcLayout(platform::Canvas&, const TRect& R) {
    Margins.Calculate(R.Width(), R.Height(), 0);
    const TRect& m = Margins.Size();
    GraphRect = {0, 0, R.Width(), R.Height()};
    const int W = GraphRect.Width();
    const int H = GraphRect.Height();
    PlaceLegend(R);
    const TRect& P = Legend.Position;
    TRect d{m.Left, m.Top, W - m.Right, H - m.Bottom};
    // On the legend's side the margin is counted from the legend's edge instead of the chart's.
    // With W = 400, a right margin of 20 and a right-hand legend starting at 320, DrawRect ends at
    // 300; without the legend it would end at 380.
    if (Legend.Visible) {
        switch (Legend.Align) {
        case CA_Left:
            d.Left = P.Right + m.Left;
            break;
        case CA_Right:
            d.Right = P.Left - m.Right;
            break;
        case CA_Top:
            d.Top = P.Bottom + m.Top;
            break;
        case CA_Bottom:
            d.Bottom = P.Top - m.Bottom;
            break;
        }
    }
    DrawRect = d;
}

QStringList TPX_Chart::legendEntries() const {
    if (Legend.LegendType == LT_Multi)
        return TestFileList;
    QStringList out;
    for (int i = 0; i < Series.Count(); ++i)
        out << Series.GetItem(i)->Get_Serie_Label();
    return out;
}

// Measures the entries, adds the room for samples and margins, has the box aligned within R, then
// shifts it by the pen's thickness and the Scostamento percentage. A hidden legend gets an empty
// rectangle.
void TPX_Chart::PlaceLegend(const TRect& R) {
    if (!Legend.Visible) {
        Legend.Position = TRect();
        return;
    }
    const QStringList entries = legendEntries();
    const int n = int(entries.size());
    const int m = Legend.Margin;
    const int s5 = ResampleX(5);

    int tw = 0;
    {
        // Text is measured on a throwaway image, not on the target canvas; 3780 dots per metre is
        // about 96 dpi, matching the resolution given to the canvas below.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        scratch.setDotsPerMeterX(3780);
        scratch.setDotsPerMeterY(3780);
        QPainter p(&scratch);
        platform::Canvas cv(p, 96, 96);
        Change_font(cv, Legend.Font);
        for (const QString& e : entries) {
            // When printing, Change_font sizes the font from this canvas's 96 dpi, so the width
            // still has to be scaled to the device. Otherwise ScaleY is already in the font height
            // and scaling again would count it twice.
            int w = cv.textExtent(e + QLatin1Char(' ')).width();
            if (Isprinting)
                w = ResampleX(w);
            tw = std::max(tw, w);
        }
    }
    // Width of one entry: the widest text, two paddings and three times the sample's share. With
    // tw = 100, s5 = 5 and ColorWidth = 20 that is 100 + 10 + 60 = 170.
    const int e = tw + 2 * s5 + 3 * MulDiv(tw, Legend.ColorWidth, 100);
    int textW = 0, textH = 0;
    MeasureText(QStringLiteral("X"), Legend.Font, Isprinting, ScaleX, ScaleY, textW, textH);
    int contentW = 0, contentH = 0;
    if (n > 0) {
        if (horizontalLegend(Legend.Align)) {
            // Entries in a row are separated by two paddings: three entries of 170 with s5 = 5
            // need 20 + 510 = 530.
            contentW = 2 * s5 * (n - 1) + n * e;
            contentH = textH;
        } else {
            contentW = e;
            contentH = n * textH;
        }
    }
    TRect box;
    AlignRectInZone(R, 4 * ResampleX(m) + contentW, 2 * ResampleY(m) + contentH, Legend.Align, box);
    const int d = ResampleX(Legend.Pen.Dimension);
    // The product is formed in 64 bits so that a large size cannot overflow. A height of 250 with
    // Scostamento 1 gives 2.5, rounded to 2.
    const int sv = roundHalfEven(double(qint64(R.Height()) * Legend.Scostamento) / 100.0);
    const int sh = roundHalfEven(double(qint64(R.Width()) * Legend.Scostamento) / 100.0);
    int dx = 0, dy = 0;
    // The pen's thickness moves the box away from the edge it is aligned to, and the percentage
    // slides it along that edge. Along the top and bottom the slide is doubled: a width of 400
    // with Scostamento 10 gives 80.
    switch (Legend.Align) {
    case CA_Left:
        dx = d;
        dy = sv;
        break;
    case CA_Right:
        dx = -d;
        dy = sv;
        break;
    case CA_Top:
        dx = 2 * sh;
        dy = d;
        break;
    case CA_Bottom:
        dx = 2 * sh;
        dy = -d;
        break;
    }
    Legend.Position = {box.Left + dx, box.Top + dy, box.Right + dx, box.Bottom + dy};
}

// The order is the stacking order: the outer frame's fill comes first or it would cover the rest,
// and the inner frame comes last, over grid lines and panels.
void TPX_Chart::DrawChartFrame(platform::Canvas& CV) {
    if (ExternalPanel.Pen.Visible) {
        ScopedPen pen(CV, CreateGdiPen(ExternalPanel.Pen, ResampleX(ExternalPanel.Pen.Dimension)));
        CV.setBrush(ExternalPanel.Brush);
        // Shrunk by one more than the canvas's own (default, 1-pixel) pen.
        CV.rectangle(GraphRect.Left + 2, GraphRect.Top + 2, GraphRect.Right - 2, GraphRect.Bottom - 2);
    }
    DrawAxes(CV);
    if (Legend.Visible)
        DrawLegend(CV);
    for (int i = 0; i < Panels.Count(); ++i)
        DrawPanel(CV, *Panels.GetItem(i), DrawRect);
    if (InternalPanel.Pen.Visible) {
        // The internal panel's brush is not used: grid lines lie under this frame.
        ScopedPen pen(CV, CreateGdiPen(InternalPanel.Pen, ResampleX(InternalPanel.Pen.Dimension)));
        CV.rectangle(DrawRect.Left, DrawRect.Top, DrawRect.Right, DrawRect.Bottom);
    }
}

// Fills P and outlines it only if the pen is visible; otherwise a plain fill avoids an outline in
// whatever pen is selected. The caller's brush is restored either way.
void TPX_Chart::DrawPanelBox(platform::Canvas& CV, const TPXCBrush& brush, const TPXCPen& pen,
                             const TRect& P) {
    const platform::Brush saved = CV.brush();
    CV.setBrush(brush);
    if (pen.Visible) {
        ScopedPen p(CV, CreateGdiPen(pen, ResampleX(pen.Dimension)));
        CV.rectangle(P.Left, P.Top, P.Right, P.Bottom);
    } else {
        CV.fillRect(P.toQRect());
    }
    CV.setBrush(saved);
}

void TPX_Chart::DrawLegend(platform::Canvas& CV) {
    // Pen and text alignment are set here for both legend kinds and put back afterwards. Both
    // place each text by its top left corner.
    ScopedPen pen(CV, CreateGdiPen(Legend.Pen, ResampleX(Legend.Pen.Dimension)));
    const unsigned oldAlign = CV.textAlign();
    CV.setTextAlign(platform::TA_LEFT | platform::TA_TOP);
    if (Legend.LegendType == LT_Multi)
        DrawLegendMulti(CV);
    else
        DrawLegendSingle(CV);
    CV.setTextAlign(oldAlign);
}

void TPX_Chart::DrawLegendSingle(platform::Canvas& CV) {
    const int n = Series.Count();
    // Leaves before the divisions by n below. The box is not drawn then, though PlaceLegend has
    // still reserved its margins.
    if (n == 0)
        return;
    const TRect& P = Legend.Position;
    const int m = Legend.Margin;
    DrawPanelBox(CV, Legend.Brush, Legend.Pen, P);
    const bool horiz = horizontalLegend(Legend.Align);
    const int inner = 2 * ResampleX(m);
    // A row shares the width among the series, a column shares the height. A column box 300 x 120
    // with resampled margins of 10 and four series has rows of (120 - 20) / 4 = 25 and a width of
    // 280; ColorWidth 20 then gives samples of 56.
    const int rowH = horiz ? P.Height() - inner : (P.Height() - inner) / n;
    const int colW = horiz ? (P.Width() - inner) / n : P.Width() - inner;
    const int sampleW = MulDiv(colW, Legend.ColorWidth, 100);
    int x = P.Left + ResampleX(m);
    int y = P.Top + ResampleX(m);
    Change_font(CV, Legend.Font);
    for (int i = 0; i < n; ++i) {
        const TCustomSeries* s = Series.GetItem(i);
        const QString label = s->Get_Serie_Label();
        CV.textOut(x, y, label);
        if (Legend.ColorWidth > 0) {
            // A series without a current pen keeps its label but gets no sample. The sample starts
            // two blanks after the label, at half the row's height.
            if (const TPXCPen* cp = s->Current_Pen()) {
                const int left = x + CV.textExtent(label + QStringLiteral("  ")).width();
                const int top = y + rowH / 2;
                TPXC_TestFormat sample;
                sample.Pen.Assign(*cp);
                sample.Shape = DS_Null;
                DrawStyleSample(CV, sample, TRect{left, top, left + sampleW, top + rowH / 2},
                                ResampleX(sample.Pen.Dimension));
            }
        }
        setBrushClear(CV);
        if (horiz)
            x += colW;
        else
            y += rowH;
    }
}

void TPX_Chart::DrawLegendMulti(platform::Canvas& CV) {
    const int n = int(TestFileList.size());
    // Guards the division by n below; with no names, neither box nor text is drawn.
    if (n == 0)
        return;
    const TRect& P = Legend.Position;
    const int m = Legend.Margin;
    DrawPanelBox(CV, Legend.Brush, Legend.Pen, P);
    Change_font(CV, Legend.Font);
    const bool horiz = horizontalLegend(Legend.Align);
    int rowH = P.Height() - 2 * ResampleY(m);
    int colW = P.Width() - 2 * ResampleX(m);
    if (horiz)
        colW /= n;
    else
        rowH /= n;
    // The sample takes ColorWidth parts out of ColorWidth + 100: a column of 240 with ColorWidth
    // 20 gives 40. The text starts two sample widths further on, plus a padding.
    const int sampleW = MulDiv(colW, Legend.ColorWidth, Legend.ColorWidth + 100);
    int x = P.Left + ResampleX(m) + ResampleX(5);
    int y = P.Top + ResampleY(m);
    for (int i = 0; i < n; ++i) {
        // Styles repeat when there are more names than styles: with three styles the fourth name
        // uses the first again. The count is tested first because the modulo needs a divisor above
        // 0.
        if (Legend.ColorWidth > 0 && TestStyles.Count() > 0) {
            const int dx = horiz ? ResampleX(m) : 0;
            const TPXC_TestFormat& style = TestStyles.GetStyle(i % TestStyles.Count());
            DrawStyleSample(CV, style, TRect{x + dx, y, x + dx + sampleW, y + rowH},
                            ResampleX(style.Pen.Dimension));
        }
        setBrushClear(CV);
        CV.textOut(x + 2 * sampleW + ResampleX(5), y, TestFileList.at(i));
        if (horiz)
            x += colW + 1;
        else
            y += rowH + 1;
    }
    // n entries get n - 1 dividing lines, each running across the whole box, margins included.
    // Their pen replaces the legend's only inside this block.
    if (Legend.LinesDiv.Visible) {
        ScopedPen pen(CV, CreateGdiPen(Legend.LinesDiv, ResampleX(Legend.LinesDiv.Dimension)));
        if (horiz) {
            int x1 = P.Left + ResampleX(m) + colW - ResampleX(Legend.LinesDiv.Dimension) / 2;
            for (int i = 1; i < n; ++i, x1 += colW) {
                CV.moveTo(x1, P.Top);
                CV.lineTo(x1, P.Bottom - 1);
            }
        } else {
            int y1 = P.Top + ResampleX(m) + rowH - ResampleY(Legend.LinesDiv.Dimension) / 2;
            for (int i = 1; i < n; ++i, y1 += rowH) {
                CV.moveTo(P.Left, y1);
                CV.lineTo(P.Right - 1, y1);
            }
        }
    }
}

// Sizes a box around the text, places it in Z by the panel's two alignments, and writes the text
// centred in it. The font has to be selected before the extent is taken.
void TPX_Chart::DrawPanel(platform::Canvas& CV, const TPXCPanel& panel, const TRect& Z) {
    Change_font(CV, panel.Font);
    const int p = ResampleX(2);
    const QSize ext = CV.textExtent(panel.Text);
    const int tw = ext.width();
    const int th = ext.height();
    // Left, right, top and bottom placement keep clear of the internal frame by its pen width;
    // centred placement ignores it.
    const int i = ResampleX(InternalPanel.Pen.Width);
    const int bw = tw + 2 * p;
    const int bh = th + 2 * p;
    int left = Z.Left + i;
    // Centred in a zone starting at 50 and 400 wide, a box of 84 begins at 50 + 200 - 42 = 208.
    if (panel.Halign == Ha_Center)
        left = Z.Left + Z.Width() / 2 - bw / 2;
    else if (panel.Halign == Ha_Right)
        left = Z.Right - bw - i - 1;
    int top = Z.Top + i;
    if (panel.Valign == Hv_Center)
        top = Z.Top + Z.Height() / 2 - bh / 2;
    else if (panel.Valign == Hv_Bottom)
        top = Z.Bottom - bh - i - 1;
    // A panel with a clear brush and a hidden pen is text alone. With a brush but no visible pen,
    // the null pen keeps the fill from being outlined.
    if (panel.Brush.Style != platform::BrushStyle::Clear || panel.Pen.Visible) {
        ScopedPen pen(CV, panel.Pen.Visible ? CreateGdiPen(panel.Pen, ResampleX(panel.Pen.Dimension))
                                            : platform::GeometricPen::nullPen());
        CV.setBrush(panel.Brush);
        CV.polygon(
            {QPoint(left, top), QPoint(left + bw, top), QPoint(left + bw, top + bh), QPoint(left, top + bh)});
    }
    setBrushClear(CV);
    // TA_CENTER makes x the middle of the text, while y remains its top: for a text 16 high in a
    // box of 20, y is top + 10 - 8, the padding of 2.
    TextOutAligned(CV, QPoint(left + bw / 2, top + bh / 2 - th / 2), platform::TA_CENTER, panel.Text);
}

// Finds the data range of the series bound to this axis, or derives it from a conversion axis,
// then rounds it to suitable ends and a step. A linear axis with both limits and the step fixed is
// left as it is; a logarithmic one goes on regardless, since its Log values are set here.
void TPX_Chart::ScaleAxe(TPXAxe& a) {
    if (!(a.MinAuto || a.MaxAuto || a.StepAuto || a.Logarithmic))
        return;
    try {
        // A value that is not finite leaves through the catch below before it can be stored in the
        // axis.
        auto checked = [](double v) {
            if (!std::isfinite(v))
                throw std::range_error("axis limit out of range");
            return v;
        };
        a.RealMin = a.Min;
        a.RealMax = a.Max;
        // Equal or reversed limits are opened up: 5 and 5 give a real range of 5 to 5.1.
        if (a.RealMin >= a.RealMax)
            a.RealMax = a.RealMin + 0.1;
        if (a.ConversionAxe) {
            // The limits of c are read as they stand, so c has to be scaled before this axis. The
            // automatic flags are overwritten and stay so after the call.
            TPXAxe& c = *a.ConversionAxe;
            a.MinAuto = false;
            a.MaxAuto = true;
            a.StepAuto = true;
            a.Min = checked(a.calculate_EXP_Val(c.Min, a.RangeConvExp));
            const qint32 cl = c.AxePixelLenght();
            if (cl == 0)
                throw std::range_error("conversion axis without extent");
            // The converted maximum is scaled by the ratio of the axis lengths: 300 pixels against
            // 200 turn a converted maximum of 50 into 75.
            a.Max =
                checked(double(a.AxePixelLenght()) / double(cl) * a.calculate_EXP_Val(c.Max, a.RangeConvExp));
        } else {
            bool first = true;
            for (int i = 0; i < Series.Count(); ++i) {
                TCustomSeries* s = Series.GetItem(i);
                constexpr double big = std::numeric_limits<double>::max();
                // The range starts inverted, so a series that contributes no value leaves the
                // markers in place and is skipped below.
                double lo = big, hi = -big;
                if (a.isVertical()) {
                    if (s->YAxis != a.IDAsse)
                        continue;
                    s->Get_Serie_Min_Max(lo, hi);
                } else {
                    if (s->XAxis != a.IDAsse)
                        continue;
                    // A horizontal axis takes its range from the data at index 0, not from the
                    // series' own minimum and maximum.
                    s->Data.CalcMinMax(0, lo, hi);
                }
                if (lo == big || hi == -big || !std::isfinite(lo) || !std::isfinite(hi))
                    continue; // the series gave no range
                // The first series with a range replaces the stored limits, later ones only widen
                // them: 1 to 4 followed by -2 to 3 gives -2 to 4. Fixed ends are not touched, and
                // if no series gives a range the stored limits remain.
                if (first) {
                    if (a.MinAuto)
                        a.Min = a.RealMin = lo;
                    if (a.MaxAuto)
                        a.Max = a.RealMax = hi;
                    first = false;
                } else {
                    if (a.MinAuto) {
                        if (lo < a.Min)
                            a.Min = lo;
                        if (lo < a.RealMin)
                            a.RealMin = lo;
                    }
                    if (a.MaxAuto) {
                        if (hi > a.Max)
                            a.Max = hi;
                        if (hi > a.RealMax)
                            a.RealMax = hi;
                    }
                }
            }
            // The minimum is widened first and the maximum then uses the wider span: 0 to 100 with
            // StretchLimits 10 becomes -10 to 111. A logarithmic axis is left out, as this could
            // push its minimum to 0 or below: 1 to 1000 would start at -98.9.
            if (a.StretchLimits > 0 && !a.Logarithmic) {
                if (a.MinAuto) {
                    a.Min = checked(a.Min - (a.Max - a.Min) * a.StretchLimits / 100.0);
                    a.RealMin = a.Min;
                }
                if (a.MaxAuto) {
                    a.Max = checked(a.Max + (a.Max - a.Min) * a.StretchLimits / 100.0);
                    a.RealMax = a.Max;
                }
            }
        }
        double lo = a.Min, hi = a.Max;
        // The rounded limits go to LogMin and LogMax only, and Min and Max keep the data range.
        // The linear steps below are skipped.
        if (a.Logarithmic) {
            LogAxisLimits(lo, hi, a.Logbase);
            a.LogMin = lo;
            a.LogMax = hi;
            a.LogStep = 1.0;
            return;
        }
        double step = 0;
        switch (a.FormatKind) {
        case FK_DateTime:
            AutoScaleDateTime(a.MinAuto, a.MaxAuto, lo, hi, step);
            break;
        case FK_SecondsNum:
            AutoScaleTime(a.MinAuto, a.MaxAuto, lo, hi, step);
            break;
        case FK_MillisecNum:
            AutoScaleMillisec(a.MinAuto, a.MaxAuto, lo, hi, step);
            break;
        case FK_Value:
            // The relative axis's tick count is read at this moment, so that axis should be scaled
            // first; -1 is passed when there is none.
            AutoScaleTicks(a.MinAuto, a.MaxAuto, lo, hi, step,
                           a.RelativeAxe ? a.RelativeAxe->TickCount() : -1);
            break;
        }
        // A fixed step moves one automatic end to a whole number of steps from the other, the
        // maximum if both are automatic. From 0 to 10 with step 4, 2.5 rounds to 2 and hi becomes
        // 8; as the data reach 10, one more step makes it 12.
        if (!a.StepAuto && a.Step > 0) {
            step = a.Step;
            if (a.MaxAuto) {
                const double k = std::nearbyint(checked((hi - lo) / step));
                hi = lo + k * step;
                if (a.Max > hi)
                    hi += step;
            } else if (a.MinAuto) {
                const double k = std::nearbyint(checked((hi - lo) / step));
                lo = hi - k * step;
                if (lo > a.Min)
                    lo -= step;
            }
        }
        // Only automatic ends are written back. The rounded values were held in locals until here
        // because the step correction above still compares against the data range in Min and Max.
        if (a.MinAuto)
            a.Min = checked(lo);
        if (a.MaxAuto)
            a.Max = checked(hi);
        a.Step = checked(step);
    } catch (const std::exception&) {
        // The axis keeps what was set before the failure; the drawing goes on.
    }
}
