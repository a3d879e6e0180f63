#pragma once

#include "chart/TCustomTrend.h"

// The polyline trace: one polyline per cluster, in the buffer's reading order, with an optional
// area (without clustering) and cluster labels. Its pen is drawn also when the own Pen is not
// Visible (stored charts rely on it).
// Stored: Tag, Title, ShowArea, Pen, Brush, ClusterGap, DoClustering, Visible, UseAxeAttrib,
// ShowClusterLabel.
class TLinearTrend : public TCustomTrend {
public:
    explicit TLinearTrend(TCustomSeries* AOwner);

    QByteArray className() const override { return "TLinearTrend"; }
    void Trace(platform::Canvas& CV) override;
    TTrendsKinds TrendKind() const override { return TKLinear; }
    std::unique_ptr<TCustomTrend> Newistance(TCustomSeries* AOwner) const override;

    static const platform::PropertyTable<TLinearTrend>& properties();

protected:
    void writeProperties(QList<platform::ComponentProperty>& out, const TCustomTrend* initial) const override;
    void readProperty(const platform::ComponentProperty& p) override;
};
