#pragma once

#include "chart/TCustomTrend.h"
#include "chart/TDBuffer.h"

#include <functional>
#include <limits>
#include <vector>

// The fitted-curve trace: per cluster a least-squares polynomial of degree `grade` or an
// interpolating spline of mode `grade`, sampled once per pixel along the X axis between the
// cluster's own X range, the axis's limits or fixed values. A cluster whose fit fails or gives
// values that are not finite draws nothing and adds nothing to the Y range.
// Stored: Tag, grade, FitKind, MinWay, MaxWay, MinValue, MaxValue, Smothness, ShowArea, Title,
// Pen, Brush, ClusterGap, DoClustering, Visible, UseAxeAttrib, ShowClusterLabel.

enum TFitKind { FKPoly, FKSpline };
enum TExtrapolWay { EWReal, EWAxe, EWValue };

class TFitTrend : public TCustomTrend {
public:
    explicit TFitTrend(TCustomSeries* AOwner);

    QByteArray className() const override { return "TFitTrend"; }

    quint16 grade = 3;
    TFitKind FitKind = FKPoly;
    TExtrapolWay MinWay = EWReal;
    TExtrapolWay MaxWay = EWReal;
    double MinValue = 0;
    double MaxValue = 0;
    quint16 Smothness = 10;
    double MinYCalc = 0;
    double MaxYCalc = 0;

    void Assign(const TCustomTrend& Source) override;
    void Trace(platform::Canvas& CV) override;
    TTrendsKinds TrendKind() const override { return TKFIT; }
    std::unique_ptr<TCustomTrend> Newistance(TCustomSeries* AOwner) const override;

    // Works out MinYCalc and MaxYCalc; false (and both unchanged) when there is no range: no
    // visible trace, a missing axis or an empty buffer.
    bool PresetLimits();

    // One curve: the X values sampled and the Y values of the fitted function.
    struct Curve {
        int clusterIndex = 0;
        double clusterValue = 0;
        double lo = 0;
        double hi = 0;
        QVector<double> xs;
        QVector<double> ys;
        std::function<double(double)> f;
    };
    // The curves of the clusters that give one, in cluster order.
    QList<Curve> Curves();

    // Within one drawing of a chart (between the two calls), the fits of the clusters are worked
    // out once for the axes' scaling and the trace: the data cannot change in between.
    class DrawScope {
    public:
        DrawScope();
        ~DrawScope();
        DrawScope(const DrawScope&) = delete;
        DrawScope& operator=(const DrawScope&) = delete;
    };

    static const platform::PropertyTable<TFitTrend>& properties();

protected:
    void writeProperties(QList<platform::ComponentProperty>& out, const TCustomTrend* initial) const override;
    void readProperty(const platform::ComponentProperty& p) override;

private:
    // A cluster's fit: what the data alone decides.
    struct Fit {
        int clusterIndex = 0;
        double clusterValue = 0;
        double lo = 0, hi = 0; // the cluster's X range
        double firstPositiveX = std::numeric_limits<double>::quiet_NaN();
        std::function<double(double)> f;
    };
    std::vector<Fit> fits();
    std::vector<Fit> fitsCache_;
    quint64 fitsGeneration_ = 0;
    const TDBuffer* fitsData_ = nullptr;
    // The clusters as spans of DataM's reading order (sorted by the cluster, then X).
    std::vector<TDBuffer::ClusterSpan> clusters();
    void DrawFitCurve(platform::Canvas& CV, const TPXAxe& axeY, int clusterIndex,
                      const QList<QPoint>& points);
};
