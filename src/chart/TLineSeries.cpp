/*
 * Draws a series by putting its data in order, clipping to the area its two axes span and letting
 * each trace paint itself, and stores the series as a component node. The steps in Draw depend on
 * each other: the traces read the buffer in the order set there, and the clip comes from pixel
 * rectangles the axes must already hold. Writing and reading share one property table; the content
 * outside it goes through writeBlocks and readBlock.
 */
#include "chart/TLineSeries.h"

#include "chart/StoredName.h"
#include "chart/TPXAxe.h"
#include "chart/TrendProperties.h"

using platform::Canvas;

TLineSeries::TLineSeries(TChartOwner* AOwner) : TCustomSeries(AOwner) {
    ADDTrend(TKLinear);
}

void TLineSeries::Draw(Canvas& CV) {
    if (!visible)
        return;
    // Column 2 holds the cluster value and column 0 the X value; with -1 no column is given to
    // sort by X.
    if (!ClusterField.isEmpty())
        Data.Cluster(2, Sorted ? 0 : -1);
    else
        Data.Sort(Sorted ? 0 : -1);
    const TPXAxe* X = FindXAxe();
    const TPXAxe* Y = FindYAxe();
    if (!X || !Y)
        return;
    // The destructor lifts the clip also when a trace throws, so later drawing is not cut.
    struct ClipScope {
        Canvas& c;
        ~ClipScope() { c.clearClip(); }
    } clip{CV};
    CV.setClipRect(
        TRect{X->AxePixelRect.Left, Y->AxePixelRect.Top, X->AxePixelRect.Right, Y->AxePixelRect.Bottom}
            .toQRect());
    PrepareTrends();
    for (const auto& t : Trends)
        t->Trace(CV);
}

platform::ComponentNode TLineSeries::toNode() const {
    const TLineSeries initial(nullptr);
    platform::ComponentNode node;
    node.className = className();
    node.name = name().toUtf8();
    properties().write(*this, &initial, {}, node.properties);
    writeBlocks(node.properties);
    return node;
}

void TLineSeries::readNode(const platform::ComponentNode& node) {
    SetStoredName(*this, node.name);
    // readBlock gets the first look at a property; what it does not take is matched by name in the
    // table.
    for (const platform::ComponentProperty& p : node.properties)
        if (!readBlock(p))
            properties().readOne(*this, p.name, p.value);
}

const platform::PropertyTable<TLineSeries>& TLineSeries::properties() {
    static const platform::PropertyTable<TLineSeries> table = [] {
        using S = TLineSeries;
        platform::PropertyTable<S> t;
        TrendProperties::addTag(t);
        // &TCustomSeries::XAxis has the base class in its type; the cast makes it a member pointer
        // of S.
        t.integer("XAxis", static_cast<qint32 S::*>(&TCustomSeries::XAxis));
        t.integer("YAxis", static_cast<qint32 S::*>(&TCustomSeries::YAxis));
        t.string("Title", &S::Title);
        t.string("XField", &S::XField);
        t.string("YField", &S::YField);
        t.string("ClusterField", &S::ClusterField);
        t.real("ClusterGap", static_cast<double S::*>(&TCustomSeries::ClusterGap));
        t.boolean("Sorted", &S::Sorted);
        t.boolean("visible", &S::visible);
        t.string("ClusterLabelFormat", &S::ClusterLabelFormat);
        t.real("ClusterLabelOffset", static_cast<double S::*>(&TCustomSeries::ClusterLabelOffset));
        t.boolean("IgnoreNullX", &S::IgnoreNullX);
        t.integer("ClusterFormatType", static_cast<quint8 S::*>(&TCustomSeries::ClusterFormatType));
        t.boolean("Cluster_UseGlobalStyles", &S::Cluster_UseGlobalStyles);
        t.string("X_Data_Exp", &S::X_Data_Exp);
        t.string("Y_Data_Exp", &S::Y_Data_Exp);
        return t;
    }();
    return table;
}
