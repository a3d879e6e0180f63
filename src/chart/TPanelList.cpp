/*
 * Keeps an owning, ordered list of panels addressed by index. Calls that take an index go through
 * check, which throws before the vector is touched; Insert alone also accepts the position just
 * past the end. Add names the panel and empties its Text, while Insert and SetItem store it as
 * given.
 */
#include "chart/TPanelList.h"

#include <stdexcept>

void TPanelList::check(int Index, bool allowEnd) const {
    if (Index < 0 || Index > Count() || (Index == Count() && !allowEnd))
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

int TPanelList::Add(std::unique_ptr<TPXCPanel> AObject) {
    if (!AObject)
        throw std::invalid_argument("TPanelList::Add without a panel");
    TPXCPanel* panel = AObject.get();
    items_.push_back(std::move(AObject));
    // The count already includes the new panel: with PNL1 and PNL3 present, n starts at 3, PNL3 is
    // taken, and the panel becomes PNL4.
    int n = Count();
    auto taken = [this](const QString& name) {
        for (const auto& p : items_)
            if (p->name() == name)
                return true;
        return false;
    };
    while (taken(QStringLiteral("PNL%1").arg(n)))
        ++n;
    try {
        panel->setName(QStringLiteral("PNL%1").arg(n));
    } catch (...) {
        // A refused name takes the panel out again, which frees it, so the list is as it was
        // before the call.
        items_.pop_back();
        throw;
    }
    panel->Text.clear();
    return Count() - 1;
}

void TPanelList::Insert(int Index, std::unique_ptr<TPXCPanel> AObject) {
    check(Index, true);
    items_.insert(items_.begin() + Index, std::move(AObject));
}

TPXCPanel* TPanelList::GetItem(int Index) const {
    check(Index);
    return items_[size_t(Index)].get();
}

void TPanelList::SetItem(int Index, std::unique_ptr<TPXCPanel> AObject) {
    check(Index);
    items_[size_t(Index)] = std::move(AObject);
}

int TPanelList::IndexOf(const TPXCPanel* AObject) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == AObject)
            return int(i);
    return -1;
}

int TPanelList::Remove(const TPXCPanel* AObject) {
    const int i = IndexOf(AObject);
    if (i >= 0)
        items_.erase(items_.begin() + i);
    return i;
}

void TPanelList::Delete(int Index) {
    check(Index);
    items_.erase(items_.begin() + Index);
}
