/*
 * Fills a PropertyTable<T> with the entries for members that a trace class T inherits from
 * TCustomTrend. The helpers hold no state and only append to the table they are given, so a class
 * can set its own entries between the calls.
 */
#pragma once

// The stored properties that every trace class shares, added to a class's own table in the
// order that class stores them.

#include "chart/TCustomTrend.h"
#include "platform/stream/ComponentPropertyTable.h"

#include <limits>

namespace TrendProperties {

// Goes through tag() and setTag() instead of a member pointer, as the other plain values do.
template <class T> void addTag(platform::PropertyTable<T>& t) {
    t.template value<qint64>(
        "Tag", [](const T& o) { return o.tag(); }, [](T& o, qint64 v) { o.setTag(v); }, 0,
        &platform::ComponentValue::fromInteger,
        [](const platform::ComponentValue& v) {
            // The bounds are those of qint64 itself, so they narrow nothing.
            return platform::PropertyTable<T>::toInteger("Tag", v, std::numeric_limits<qint64>::min(),
                                                         std::numeric_limits<qint64>::max());
        });
}

// The cast turns a pointer to the inherited member into one of T, the class the table is for; T
// must therefore derive from TCustomTrend.
template <class T> void addTitle(platform::PropertyTable<T>& t) {
    t.string("Title", static_cast<QString T::*>(&TCustomTrend::Title));
}

template <class T> void addShowArea(platform::PropertyTable<T>& t) {
    t.boolean("ShowArea", static_cast<bool T::*>(&TCustomTrend::ShowArea));
}

// Pen, Brush, ClusterGap, DoClustering, Visible, UseAxeAttrib, ShowClusterLabel.
template <class T> void addTail(platform::PropertyTable<T>& t) {
    // Pen and Brush are nested objects with tables of their own; the second accessor hands out the
    // trace's own object, to be changed in place.
    t.template object<TPXCPen>(
        "Pen", [](const T& o) -> const TPXCPen& { return o.Pen; }, [](T& o) -> TPXCPen& { return o.Pen; },
        TPXCPen::properties());
    t.template object<TPXCBrush>(
        "Brush", [](const T& o) -> const TPXCBrush& { return o.Brush; },
        [](T& o) -> TPXCBrush& { return o.Brush; }, TPXCBrush::properties());
    t.real("ClusterGap", static_cast<double T::*>(&TCustomTrend::ClusterGap));
    t.boolean("DoClustering", static_cast<bool T::*>(&TCustomTrend::DoClustering));
    t.boolean("Visible", static_cast<bool T::*>(&TCustomTrend::Visible));
    t.boolean("UseAxeAttrib", static_cast<bool T::*>(&TCustomTrend::UseAxeAttrib));
    t.boolean("ShowClusterLabel", static_cast<bool T::*>(&TCustomTrend::ShowClusterLabel));
}

} // namespace TrendProperties
