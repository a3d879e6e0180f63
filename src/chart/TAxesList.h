#pragma once

// The axes of a chart, in collection order. The list owns its axes. Every axis that enters the
// list knows the list's chart; each gets the collection's running item number (0, 1, 2 ...,
// never reused) as its ID.
//
// Stored as a collection value: one item per axis with its stored properties (TPXAxe).
// Reading follows the platform's collection reader: a stored collection with items replaces all
// axes by new ones, an empty stored collection leaves the list as it is.

#include "chart/PyxChartTypes.h"
#include "platform/stream/ComponentValue.h"

#include <memory>
#include <vector>

class TChartOwner;
class TPXAxe;

class TAxesList {
    friend class TPXAxe;

public:
    explicit TAxesList(TChartOwner* chart = nullptr);
    ~TAxesList();
    TAxesList(const TAxesList&) = delete;
    TAxesList& operator=(const TAxesList&) = delete;

    TChartOwner* Chart() const { return chart_; }

    int Count() const { return int(items_.size()); }
    // Throws std::out_of_range "List index out of bounds (n)".
    TPXAxe* GetAxes(int Index) const;
    int IndexOf(const TPXAxe* axe) const;

    // A new axis of that side, named "Axe_" + side word + the first free number from Count().
    TPXAxe* Add(TaxeKind aKind);
    // A new axis as the collection makes it (no name, left side); the stream reader's item.
    TPXAxe* AddItem();
    // A copy of every stored property of Source, with its own name and a new IDAsse.
    TPXAxe* Duplicate(const TPXAxe& Source);
    void Delete(int Index);
    // Moves the axis at From to the place To (both valid indexes); the others keep their order.
    void Move(int From, int To);
    void Clear();
    // Unties every axis from the axis of that identifier (its subdivision and conversion
    // references become -1): a later axis that is given the identifier again must not inherit them.
    void ClearTiesTo(qint32 aIDasse);

    // The first axis with that identifier or that exact name (case counts); nullptr when none.
    TPXAxe* FindAsse(qint32 aIDasse) const;
    TPXAxe* FindAsse(const QString& aaxename) const;

    // "Axe_" + side word + the first number from Count() that no axis bears.
    QString UniqueAxeName(TaxeKind aKind) const;

    platform::ComponentValue toValue() const;
    // Replaces the axes by those stored (see the header comment). A bad property raises
    // platform::ComponentStreamError and leaves the axes read so far.
    void fromValue(const platform::ComponentValue& value);

private:
    TChartOwner* chart_;
    qint32 nextID_ = 0;
    std::vector<std::unique_ptr<TPXAxe>> items_;
};
