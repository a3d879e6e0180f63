/*
 * Keeps the chart's series in an ordered vector that owns them, so removing or replacing an entry
 * destroys the series. Add gives a new series its title and a name unique within the list, and
 * Duplicate builds on it to copy a series through its stored form. Positions are checked before
 * the vector is changed.
 */
#include "chart/TSeriesList.h"

#include "chart/TLineSeries.h"

#include <stdexcept>

TSeriesList::TSeriesList() = default;

TSeriesList::~TSeriesList() = default;

TCustomSeries* TSeriesList::GetItem(int Index) const {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return items_[size_t(Index)].get();
}

// Numbering starts at the new count: adding to Ser1 and Ser3 finds Ser3 taken and gives Ser4,
// titled Serie3. AObject must not be null.
int TSeriesList::Add(std::unique_ptr<TCustomSeries> AObject) {
    TCustomSeries* s = AObject.get();
    items_.push_back(std::move(AObject));
    int n = Count();
    s->Title = QStringLiteral("Serie%1").arg(n);
    auto taken = [this, s](const QString& name) {
        for (const auto& other : items_)
            if (other.get() != s && other->name() == name)
                return true;
        return false;
    };
    QString name = QStringLiteral("Ser%1").arg(n);
    while (taken(name))
        name = QStringLiteral("Ser%1").arg(++n);
    try {
        s->setName(name);
    } catch (...) {
        // A refused name takes the series out again, which destroys it, and the list is as before.
        items_.pop_back();
        throw;
    }
    return Count() - 1;
}

TCustomSeries* TSeriesList::Duplicate(const TCustomSeries& Asource) {
    auto copy = std::make_unique<TLineSeries>(Asource.Chart);
    TLineSeries* s = copy.get();
    Add(std::move(copy));
    platform::ComponentNode node = Asource.toNode();
    // The node carries the source's name; replacing it keeps the unique one Add gave.
    node.name = s->name().toUtf8();
    s->readNode(node);
    s->Title += QStringLiteral("_copy");
    return s;
}

void TSeriesList::SetItem(int Index, std::unique_ptr<TCustomSeries> AObject) {
    GetItem(Index);
    items_[size_t(Index)] = std::move(AObject);
}

int TSeriesList::IndexOf(const TCustomSeries* AObject) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[size_t(i)].get() == AObject)
            return i;
    return -1;
}

// Index may equal Count, which appends. Name and title are left alone, unlike in Add.
void TSeriesList::Insert(int Index, std::unique_ptr<TCustomSeries> AObject) {
    if (Index < 0 || Index > Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    items_.insert(items_.begin() + Index, std::move(AObject));
}

void TSeriesList::Move(int From, int To) {
    // Both indexes are checked before anything is taken out, so a throw leaves no empty slot.
    GetItem(From);
    GetItem(To);
    std::unique_ptr<TCustomSeries> item = std::move(items_[size_t(From)]);
    items_.erase(items_.begin() + From);
    // To is the final position: moving 0 to 2 in A B C D gives B C A D.
    items_.insert(items_.begin() + To, std::move(item));
}

int TSeriesList::Remove(const TCustomSeries* AObject) {
    const int i = IndexOf(AObject);
    if (i >= 0)
        items_.erase(items_.begin() + i);
    return i;
}

void TSeriesList::Delete(int Index) {
    GetItem(Index);
    items_.erase(items_.begin() + Index);
}

void TSeriesList::Clear() {
    items_.clear();
}
