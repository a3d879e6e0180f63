#pragma once

#include "chart/TPXCPanel.h"

// The chart's legend: a panel (invisible when new) with its side, dividing lines, kind, inner
// margin, shift and sample width.
// Stored: the panel's properties, then Align, LinesDiv, LegendType, Margin, Scostamento,
// ColorWidth (all written).
class TPXCLegend : public TPXCPanel {
public:
    explicit TPXCLegend(platform::Component* aOwner = nullptr);

    QByteArray className() const override { return "TPXCLegend"; }

    TChartAlign Align = CA_Left;
    TPXCPen LinesDiv;
    TlegendType LegendType = LT_Single;
    quint16 Margin = 0;     // chart units
    qint16 Scostamento = 0; // percent of the chart width, for a legend at the top or bottom
    qint16 ColorWidth = 30; // percent of an entry's width; 0 or less: no sample
    TRect Position;         // where the chart last placed the legend

    // From a legend: the panel's part, LinesDiv, Align, LegendType, ColorWidth and Margin
    // (Scostamento and Position are not copied). From a plain panel: the panel's part alone.
    void Assign(const TPXCPanel& Source) override;

    static const platform::PropertyTable<TPXCLegend>& properties();

protected:
    std::unique_ptr<TPXCPanel> createInitial() const override;
    void writeProperties(QList<platform::ComponentProperty>& out, const TPXCPanel* initial) const override;
    void readProperties(const QList<platform::ComponentProperty>& props) override;
};
