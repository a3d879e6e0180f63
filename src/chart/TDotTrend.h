#pragma once

#include "chart/TCustomTrend.h"

// The point-marker trace. Markers are Size (chart units) half-wide and high, or, on a buffer of
// more than four channels, as wide and high as the last two channels' values say.
// Stored: Tag, Shape, Size, Tolerance_Range, Title, Pen, Brush, ClusterGap, DoClustering, Visible,
// UseAxeAttrib, ShowClusterLabel.
class TDotTrend : public TCustomTrend {
public:
    explicit TDotTrend(TCustomSeries* AOwner);

    QByteArray className() const override { return "TDotTrend"; }

    TDotShape Shape = DS_Circle;
    qint32 Size = 3;
    quint16 Tolerance_Range = 15;

    void Assign(const TCustomTrend& Source) override;
    void Trace(platform::Canvas& CV) override;
    TTrendsKinds TrendKind() const override { return TKDot; }
    std::unique_ptr<TCustomTrend> Newistance(TCustomSeries* AOwner) const override;

    static const platform::PropertyTable<TDotTrend>& properties();

protected:
    void writeProperties(QList<platform::ComponentProperty>& out, const TCustomTrend* initial) const override;
    void readProperty(const platform::ComponentProperty& p) override;
};
