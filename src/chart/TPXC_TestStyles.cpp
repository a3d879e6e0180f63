/*
 * Keeps an ordered list of styles that it owns, and turns it into a stored collection and back.
 * Access by position goes through the range check in GetStyle.
 */
#include "chart/TPXC_TestStyles.h"

#include <stdexcept>

TPXC_TestFormat& TPXC_TestStyles::Add() {
    items_.push_back(std::make_unique<TPXC_TestFormat>());
    return *items_.back();
}

void TPXC_TestStyles::Delete(int Index) {
    // Called for its range check alone, so that erase never gets a position outside the vector.
    GetStyle(Index);
    items_.erase(items_.begin() + Index);
}

TPXC_TestFormat& TPXC_TestStyles::GetStyle(int Index) const {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return *items_[size_t(Index)];
}

int TPXC_TestStyles::IndexOf(const TPXC_TestFormat* style) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == style)
            return int(i);
    return -1;
}

void TPXC_TestStyles::Exchange(int Index1, int Index2) {
    GetStyle(Index1);
    GetStyle(Index2);
    // Swaps the owning pointers, not the styles, so references to both styles stay valid.
    std::swap(items_[size_t(Index1)], items_[size_t(Index2)]);
}

platform::ComponentValue TPXC_TestStyles::toValue() const {
    const TPXC_TestFormat initial;
    QList<platform::CollectionItem> items;
    for (const auto& f : items_)
        items.append({std::nullopt, TPXC_TestFormat::properties().write(*f, &initial)});
    return platform::ComponentValue::fromCollection(items);
}

void TPXC_TestStyles::fromValue(const platform::ComponentValue& value) {
    if (value.type != platform::ValueType::Collection)
        throw platform::ComponentPropertyError("Invalid property value of TestStyles");
    if (value.items.isEmpty())
        return;
    // Filled aside: when reading an item throws, items_ still holds the old styles. After the move
    // below, references to the old styles are dead.
    std::vector<std::unique_ptr<TPXC_TestFormat>> read;
    for (const platform::CollectionItem& item : value.items) {
        read.push_back(std::make_unique<TPXC_TestFormat>());
        TPXC_TestFormat::properties().read(*read.back(), item.properties);
    }
    items_ = std::move(read);
}
