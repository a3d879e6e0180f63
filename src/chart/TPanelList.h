#pragma once

#include "chart/TPXCPanel.h"

#include <memory>
#include <vector>

// The chart's extra panels. The list owns its panels and frees those it removes; a panel's
// component owner (the chart) is only its name scope.
class TPanelList {
public:
    TPanelList() = default;
    TPanelList(const TPanelList&) = delete;
    TPanelList& operator=(const TPanelList&) = delete;

    int Count() const { return int(items_.size()); }

    // Appends the panel, names it "PNL" + the smallest number not below the new count that no
    // panel of the list bears, empties its Text, and returns its index. The component name
    // rules apply (ComponentNameError when the owner already has that name elsewhere).
    int Add(std::unique_ptr<TPXCPanel> AObject);
    void Insert(int Index, std::unique_ptr<TPXCPanel> AObject);
    TPXCPanel* GetItem(int Index) const;
    // Replaces the panel at Index, freeing the old one.
    void SetItem(int Index, std::unique_ptr<TPXCPanel> AObject);
    int IndexOf(const TPXCPanel* AObject) const;
    // Takes out and frees the first occurrence; its former index, or -1.
    int Remove(const TPXCPanel* AObject);
    void Delete(int Index);
    void Clear() { items_.clear(); }

private:
    void check(int Index, bool allowEnd = false) const;
    std::vector<std::unique_ptr<TPXCPanel>> items_;
};
