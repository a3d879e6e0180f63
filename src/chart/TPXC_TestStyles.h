#pragma once

#include "chart/TPXC_TestFormat.h"

#include <memory>
#include <vector>

// The chart's list of test styles; it owns its items. A trace takes for cluster k the style
// k modulo Count().
//
// Stored as a collection value. Reading follows the platform's collection reader: a stored
// collection with items replaces all items by new ones (each starting as a new
// TPXC_TestFormat), while an empty stored collection leaves the list as it is.
class TPXC_TestStyles {
public:
    TPXC_TestStyles() = default;
    TPXC_TestStyles(const TPXC_TestStyles&) = delete;
    TPXC_TestStyles& operator=(const TPXC_TestStyles&) = delete;

    int Count() const { return int(items_.size()); }
    TPXC_TestFormat& Add();
    void Delete(int Index);
    void Clear() { items_.clear(); }
    // Throws std::out_of_range "List index out of bounds (n)" for a bad index.
    TPXC_TestFormat& GetStyle(int Index) const;
    // The position of `style` in the collection, or -1.
    int IndexOf(const TPXC_TestFormat* style) const;
    // Swaps the styles at the two positions (both must exist).
    void Exchange(int Index1, int Index2);

    platform::ComponentValue toValue() const;
    void fromValue(const platform::ComponentValue& value);

private:
    std::vector<std::unique_ptr<TPXC_TestFormat>> items_;
};
