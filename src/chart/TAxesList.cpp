/*
 * Owns the axes of a chart in order and finds them by index, name or IDAsse. New axes come from
 * AddItem, which ties them to the list and chart; Add also gives a kind and a free name, while
 * fromValue takes these from the stored properties. Axes refer to each other by IDAsse, not by
 * pointer, so moving one keeps its ties.
 */
#include "chart/TAxesList.h"

#include "chart/ChartStreams.h"
#include "chart/TPXAxe.h"

#include <QBuffer>
#include <stdexcept>

TAxesList::TAxesList(TChartOwner* chart) : chart_(chart) {}

TAxesList::~TAxesList() = default;

TPXAxe* TAxesList::GetAxes(int Index) const {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return items_[size_t(Index)].get();
}

int TAxesList::IndexOf(const TPXAxe* axe) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[size_t(i)].get() == axe)
            return i;
    return -1;
}

TPXAxe* TAxesList::AddItem() {
    auto axe = std::make_unique<TPXAxe>(this);
    items_.push_back(std::move(axe));
    TPXAxe* a = items_.back().get();
    a->Chart = chart_;
    return a;
}

// Add calls this with the new axe already counted, so the first left axe is Axe_Left1 and the
// second Axe_Left2. With the first then deleted, the next try is Axe_Left2 again, which is taken,
// and the result is Axe_Left3.
QString TAxesList::UniqueAxeName(TaxeKind aKind) const {
    static const char* const words[] = {"Left", "Right", "Top", "Bottom"};
    const QString base = QStringLiteral("Axe_") + QLatin1String(words[aKind]);
    for (qint64 n = Count();; ++n) {
        const QString candidate = base + QString::number(n);
        if (!FindAsse(candidate))
            return candidate;
    }
}

TPXAxe* TAxesList::Add(TaxeKind aKind) {
    TPXAxe* a = AddItem();
    a->Kind = aKind;
    a->Name = UniqueAxeName(aKind);
    return a;
}

// Copies by writing Source to memory and reading it into a new axe. Source may be in this list:
// the vector holds pointers, so its growth does not move the axe.
TPXAxe* TAxesList::Duplicate(const TPXAxe& Source) {
    TPXAxe* copy = Add(Source.Kind);
    const QString name = copy->Name;
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        const TPXAxe initial(nullptr);
        SaveObjectToStream(out, &Source, TPXAxe::properties(), &initial);
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    LoadObjectFromStream(in, copy, TPXAxe::properties());
    // Loading may have brought in the source's name and IDAsse, and lookups return the first
    // match, so the copy gets its own again.
    copy->Name = name;
    copy->IDAsse = copy->Create_ID_Asse();
    return copy;
}

void TAxesList::Delete(int Index) {
    // Called only for its range check, which throws before anything changes.
    GetAxes(Index);
    items_.erase(items_.begin() + Index);
}

void TAxesList::Move(int From, int To) {
    GetAxes(From);
    GetAxes(To);
    std::unique_ptr<TPXAxe> item = std::move(items_[size_t(From)]);
    items_.erase(items_.begin() + From);
    // To is the index after the move: A, B, C, D with From 0 and To 2 becomes B, C, A, D.
    items_.insert(items_.begin() + To, std::move(item));
}

// Delete and Clear do not call this; -1 stands for no tie.
void TAxesList::ClearTiesTo(qint32 aIDasse) {
    for (const std::unique_ptr<TPXAxe>& a : items_) {
        if (a->SubDivAxe == aIDasse)
            a->SubDivAxe = -1;
        if (a->ConvAxe_Rif == aIDasse)
            a->ConvAxe_Rif = -1;
    }
}

void TAxesList::Clear() {
    items_.clear();
}

TPXAxe* TAxesList::FindAsse(qint32 aIDasse) const {
    for (const auto& a : items_)
        if (a->IDAsse == aIDasse)
            return a.get();
    return nullptr;
}

TPXAxe* TAxesList::FindAsse(const QString& aaxename) const {
    for (const auto& a : items_)
        if (a->Name == aaxename)
            return a.get();
    return nullptr;
}

platform::ComponentValue TAxesList::toValue() const {
    const TPXAxe initial(nullptr);
    QList<platform::CollectionItem> items;
    for (const auto& a : items_) {
        platform::CollectionItem item;
        item.properties = TPXAxe::properties().write(*a, &initial);
        items.append(item);
    }
    return platform::ComponentValue::fromCollection(items);
}

void TAxesList::fromValue(const platform::ComponentValue& value) {
    if (value.type != platform::ValueType::Collection)
        throw platform::ComponentPropertyError("Invalid property value of Axeslist");
    // An empty collection keeps the present axes; otherwise they are destroyed and pointers to
    // them end here.
    if (value.items.isEmpty())
        return;
    Clear();
    for (const platform::CollectionItem& item : value.items) {
        TPXAxe* a = AddItem();
        TPXAxe::properties().read(*a, item.properties);
    }
}
