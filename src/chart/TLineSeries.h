#pragma once

#include "chart/TCustomSeries.h"

// The chart's series class. A new one draws a polyline (one linear trace).
// Published, in stored order after Name: Tag, XAxis, YAxis, Title, XField, YField, ClusterField,
// ClusterGap, Sorted, visible, ClusterLabelFormat, ClusterLabelOffset, IgnoreNullX,
// ClusterFormatType, Cluster_UseGlobalStyles, X_Data_Exp, Y_Data_Exp. Integers and Booleans are
// always written; strings and floats are left out when empty or 0 and the new series has the
// same value (so an emptied label format or an offset of 0 is written).
class TLineSeries : public TCustomSeries {
public:
    explicit TLineSeries(TChartOwner* AOwner);

    QByteArray className() const override { return "TLineSeries"; }
    void Draw(platform::Canvas& CV) override;

    platform::ComponentNode toNode() const override;
    void readNode(const platform::ComponentNode& node) override;

    static const platform::PropertyTable<TLineSeries>& properties();
};
