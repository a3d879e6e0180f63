/*
 * Keeps an ordered list of class references, in which null and repeated entries are allowed.
 * Access by index is checked and throws std::out_of_range through indexError, whereas a search
 * without a match returns nullptr or -1.
 */
#include "import/TClassList.h"

#include <stdexcept>

namespace {

[[noreturn]] void indexError(int index) {
    throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}

} // namespace

int TClassList::Add(TClass AClass) {
    items_.append(AClass);
    return Count() - 1;
}

TClass TClassList::Extract(TClass Item) {
    const int i = IndexOf(Item);
    if (i < 0)
        return nullptr;
    // Only the first occurrence is removed, and later entries move down by one.
    items_.removeAt(i);
    return Item;
}

int TClassList::Remove(TClass AClass) {
    const int i = IndexOf(AClass);
    if (i >= 0)
        items_.removeAt(i);
    // The index the entry had before its removal, or -1.
    return i;
}

int TClassList::IndexOf(TClass AClass) const {
    return static_cast<int>(items_.indexOf(AClass));
}

TClass TClassList::First() const {
    return GetItems(0);
}

TClass TClassList::Last() const {
    // An empty list asks for index -1, which GetItems refuses.
    return GetItems(Count() - 1);
}

void TClassList::Insert(int Index, TClass AClass) {
    // Index may equal Count(), which appends.
    if (Index < 0 || Index > Count())
        indexError(Index);
    items_.insert(Index, AClass);
}

TClass TClassList::GetItems(int Index) const {
    if (Index < 0 || Index >= Count())
        indexError(Index);
    return items_[Index];
}

void TClassList::SetItems(int Index, TClass AClass) {
    if (Index < 0 || Index >= Count())
        indexError(Index);
    items_[Index] = AClass;
}

TClass TClassList::Find(const QString& AClassName) const {
    for (TClass c : items_)
        if (c && c->ClassName() == AClassName)
            return c;
    return nullptr;
}

void TClassList::GetClassNames(QStringList& Strings) const {
    // A null entry adds an empty string, so that names and indexes stay in step.
    for (TClass c : items_)
        Strings << (c ? c->ClassName() : QString());
}
