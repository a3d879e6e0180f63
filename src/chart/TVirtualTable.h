#pragma once

#include "chart/TVirtualColumn.h"

#include <memory>
#include <vector>

// The fixed-data table of a series: columns of report expressions, column i feeding channel i
// of the series' data buffer. A new table has the columns "Field X", "Field Y", "Field Type",
// "Gap X", "Gap Y" and no rows; the row count is that of the first column.
//
// Stored block ("VirtualTab"): int32 version (1), length-prefixed Name, int32 column count, then
// each column's own block (TVirtualColumn). The reader ignores both versions and refuses a column
// count that the bytes left cannot hold.
class TVirtualTable {
public:
    TVirtualTable();
    TVirtualTable(const TVirtualTable&) = delete;
    TVirtualTable& operator=(const TVirtualTable&) = delete;

    QString Name;

    int ColumnCount() const { return int(columns_.size()); }
    TVirtualColumn& Column(int index) const { return *columns_.at(size_t(index)); }
    int RowCount() const { return columns_.empty() ? 0 : int(columns_[0]->DataExp.size()); }

    void Savetostream(QIODevice& astream) const;
    // Replaces Name and the columns. A stream that ends early raises platform::StreamReadError;
    // the table then holds the columns read so far.
    void Loadfromstream(QIODevice& astream);
    // A copy through a memory stream: it shares nothing with the source.
    void Assign(const TVirtualTable& source);

    // Sets the number of columns: new ones titled "Field" + their position from 1, with the first
    // column's number of rows of "0"; removal from the end.
    void Redim(int acount);
    // Deletes row aindex from every column; an index outside the rows changes nothing.
    void DeleteRow(int aindex);
    // Removes (and frees) column `aindex`; an index out of range changes nothing.
    void DeleteColumn(int aindex);
    // Appends the column titles in order (alist is not emptied).
    void GetColumnListname(QStringList& alist) const;
    // The first column titled exactly aname, or nullptr.
    TVirtualColumn* GetColumnName(const QString& aname) const;

private:
    std::vector<std::unique_ptr<TVirtualColumn>> columns_;
};
