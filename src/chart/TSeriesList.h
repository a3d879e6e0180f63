#pragma once

#include <memory>
#include <vector>

class TCustomSeries;

// The chart's series, in drawing order. The list owns its series and frees those it removes.
class TSeriesList {
public:
    TSeriesList();
    ~TSeriesList();
    TSeriesList(const TSeriesList&) = delete;
    TSeriesList& operator=(const TSeriesList&) = delete;

    int Count() const { return int(items_.size()); }
    // Appends the series, titles it "Serie" + the new count, names it "Ser" + the first number
    // from the new count that no series of the list bears, and returns its index.
    int Add(std::unique_ptr<TCustomSeries> AObject);
    // A copy of Asource (traces, buffer, bindings, table) titled Asource's title + "_copy".
    TCustomSeries* Duplicate(const TCustomSeries& Asource);
    // Throws std::out_of_range "List index out of bounds (n)".
    TCustomSeries* GetItem(int Index) const;
    void SetItem(int Index, std::unique_ptr<TCustomSeries> AObject);
    int IndexOf(const TCustomSeries* AObject) const;
    void Insert(int Index, std::unique_ptr<TCustomSeries> AObject);
    // Takes out and frees the first occurrence; its former index, or -1.
    int Remove(const TCustomSeries* AObject);
    void Delete(int Index);
    // Moves the series at From to the place To (both valid indexes); the others keep their order.
    void Move(int From, int To);
    void Clear();

private:
    std::vector<std::unique_ptr<TCustomSeries>> items_;
};
