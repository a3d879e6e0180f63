/*
 * Extends the panel with the legend's own settings and hooks them into the panel's storing and
 * copying. The panel's toNode and readNode call the three overrides createInitial, writeProperties
 * and readProperties, which work on one table holding the panel's entries followed by the
 * legend's.
 */
#include "chart/TPXCLegend.h"

TPXCLegend::TPXCLegend(platform::Component* aOwner) : TPXCPanel(aOwner) {
    Visible = false;
}

void TPXCLegend::Assign(const TPXCPanel& Source) {
    TPXCPanel::Assign(Source);
    if (const auto* legend = dynamic_cast<const TPXCLegend*>(&Source)) {
        LinesDiv.Assign(legend->LinesDiv);
        Align = legend->Align;
        LegendType = legend->LegendType;
        ColorWidth = legend->ColorWidth;
        Margin = legend->Margin;
    }
}

// The baseline has to be a legend: a plain panel starts with Visible true, a legend with false.
std::unique_ptr<TPXCPanel> TPXCLegend::createInitial() const {
    return std::make_unique<TPXCLegend>();
}

// The table already inherits the panel's entries, so calling the base version as well would write
// them twice. The cast gives nullptr when the baseline is not a legend.
void TPXCLegend::writeProperties(QList<platform::ComponentProperty>& out, const TPXCPanel* initial) const {
    properties().write(*this, dynamic_cast<const TPXCLegend*>(initial), {}, out);
}

void TPXCLegend::readProperties(const QList<platform::ComponentProperty>& props) {
    properties().read(*this, props);
}

const platform::PropertyTable<TPXCLegend>& TPXCLegend::properties() {
    static const platform::PropertyTable<TPXCLegend> table = [] {
        platform::PropertyTable<TPXCLegend> t;
        t.inherit(TPXCPanel::properties());
        t.enumeration("Align", &TPXCLegend::Align, ChartIdents::chartAlign());
        t.object<TPXCPen>(
            "LinesDiv", [](const TPXCLegend& l) -> const TPXCPen& { return l.LinesDiv; },
            [](TPXCLegend& l) -> TPXCPen& { return l.LinesDiv; }, TPXCPen::properties());
        t.enumeration("LegendType", &TPXCLegend::LegendType, ChartIdents::legendType());
        t.integer("Margin", &TPXCLegend::Margin);
        t.integer("Scostamento", &TPXCLegend::Scostamento);
        t.integer("ColorWidth", &TPXCLegend::ColorWidth);
        return t;
    }();
    return table;
}
