#pragma once

#include "documents/PackedTexts.h"
#include "documents/TvalueFormat.h"
#include "platform/text/Cp1252.h"
#include "platform/text/DateTime.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// A cell outside the block ("Invaild element", the program's own text).
class TDBBoxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A grid of text cells, one block of a test file (plate, header or data), with a cached value
// kind per column.
//
// Every row has ColCount() cells: a shorter row added later is padded with empty cells, a longer
// one widens every row. Columns and rows are numbered from 0.
//
// The cells are kept as UTF-8 in one text buffer with a packed reference per cell, so that a data
// block of millions of samples costs little more than its file. Reading cells from several threads
// at once is safe as long as nothing changes the block.
class TDBBox {
public:
    TDBBox();
    ~TDBBox();
    TDBBox(const TDBBox&) = delete;
    TDBBox& operator=(const TDBBox&) = delete;

    // Removes every row; the column kinds stay.
    void clear();
    // As clear(), handing out the (emptied) text buffer with its room, and keeping the room of the
    // cell references: a box filled again and again, as by TDatabrowser::ReadData, then allocates
    // nothing new. The buffer is taken back by appendTextUtf8.
    std::string takeText();
    // Removes row aindex when it exists; otherwise nothing.
    void DelRow(int aindex);
    // Appends a copy of alist. A list shorter than ColCount() is padded with empty cells (the
    // caller's list itself, as the program always did); a longer one widens every row and resets
    // the column kinds.
    void AddRow(QStringList& alist);
    void AddRow(const QStringList& alist);
    // clear(), then every row of asource in order.
    void Assign(const TDBBox& asource);
    // Removes aCount cells at aStart from every row; throws std::out_of_range when the rows are
    // too short. The column kinds are not touched.
    void DelColls(int aStart, int aCount);
    // The cells of column acol, in row order (alist cleared first); alist untouched when acol is
    // not a column.
    void GetColList(QStringList& alist, quint32 acol) const;
    // As GetColList, each value once, compared without regard to case, in order of first appearance.
    void GetDifferentColList(QStringList& alist, quint32 acol) const;
    // The distinct cells of a column over one block or several in turn, as GetDifferentColList
    // gives them for all their rows together.
    class DistinctCells {
    public:
        DistinctCells();
        ~DistinctCells();
        // Every cell of column acol of box in row order; nothing when acol is not a column.
        void add(const TDBBox& box, quint32 acol);
        void addCell(std::string_view utf8);
        // Column 0 of a stretch of a larger block, as that block's column 0 holds it: a stretch
        // whose rows have no cells gives the empty cell when the block has columns. Stops, false,
        // once the set would hold more than limitBytes.
        bool addFirstColumn(const TDBBox& stretch, bool blockHasColumns, qsizetype limitBytes);
        // The bytes the set holds: its texts and their tables.
        qsizetype heldBytes() const;
        // The values found, in order of first appearance; the set is empty again afterwards.
        QStringList take();
        PackedTexts takeTexts();

    private:
        MappedArray<quint32> m_hashes; // of each value in m_values
        MappedArray<quint32> m_buckets;
        PackedTexts m_values;
    };
    // Fills ADb with the rows whose cell in column Acol is exactly Atipo.
    void Collezione(TDBBox& ADb, quint32 Acol, const QString& Atipo) const;
    // Sizes the kinds to ColCount() and judges each column from its row-0 cell.
    void Init_Data_Formats();
    // Writes every row, each cell followed by a tab, each row by CR LF, in the given encoding (no
    // byte-order mark: the file writer puts it first). Throws std::runtime_error on a failed write.
    void Savetofile(QIODevice& file, platform::TextEncoding encoding = platform::TextEncoding::Cp1252) const;
    // The CHNTarget value of the row whose CHNRel value lies nearest to Avalue (earliest on a tie);
    // 0 when either column is not a column.
    double GetValueRif(double Avalue, quint32 CHNRel, quint32 CHNTarget) const;

    // Throw TDBBoxError("Invaild element") for a cell outside the block.
    QString GetCell(int acol, int arow) const;
    void SetCell(int acol, int arow, const QString& acell);
    // The cell as a number under the process-wide number settings (either decimal separator is
    // understood); 0 when it is no number or outside the block. Never throws.
    double GetValue(int acol, int arow) const;
    // The cell as a date-time under the process-wide settings; the current moment when it does not
    // convert. Throws TDBBoxError for a cell outside the block.
    TDateTime GetDateTime(int Acol, int Arow) const;
    // As GetDateTime, but says whether the cell converted instead of inventing a value.
    bool TryGetDateTime(int Acol, int Arow, TDateTime& value) const;
    // The kind of column Acol: the cached one, or judged from cell (Acol, Arow) and cached.
    TvalueFormat GetValueFormat(int Acol, int Arow);

    // The property names of the block.
    QString Cell(int acol, int arow) const { return GetCell(acol, arow); }
    double Value(int acol, int arow) const { return GetValue(acol, arow); }
    TDateTime AsDatetime(int acol, int arow) const { return GetDateTime(acol, arow); }
    TvalueFormat ValueFormat(int acol, int arow) { return GetValueFormat(acol, arow); }

    int Rowcount() const { return m_rows; }
    // Smaller: keeps the first rows. Larger: appends rows of ColCount() empty cells.
    void SetRowcount(int count);
    int ColCount() const { return m_cols; }
    // Cuts or pads every row to count cells; the column kinds are then reset to VF_Null.
    void SetColCount(int count);
    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

    // The cached kinds, one per column once Init_Data_Formats has run.
    const std::vector<TvalueFormat>& ColumsFrmt() const { return m_formats; }

    // Fast access for loaders: the cell's UTF-8 bytes (valid until the block changes). Unchecked
    // beyond an assertion: callers keep inside Rowcount() x ColCount().
    std::string_view cellUtf8(int acol, int arow) const;
    // Splits one line of UTF-8 text into cells as TDatabrowser::ADD_ELEMENTS does (without
    // renaming), drops its first skipCells cells and appends the rest; an empty line adds nothing.
    // Returns the number of cells of the line before dropping.
    int appendLineUtf8(std::string_view line, int skipCells = 0);
    // Appends every line of text (UTF-8; lines end at LF, a CR before it is dropped) as
    // appendLineUtf8 would, one after another, splitting the lines on several threads. Returns
    // the most cells a line had before dropping.
    int appendTextUtf8(std::string&& text, int skipCells = 0);
    // Room for that many more bytes of cell text, to spare reallocations while a file is read.
    void reserveText(qsizetype bytes);

    // The number of a trimmed cell when it is written plainly (an optional minus, digits, at most
    // one decimal separator followed by digits), which GetValue would read the same under the
    // given decimal separator; false when the general conversion is needed. decimals receives the
    // number of digits after the separator.
    static bool tryPlainNumber(std::string_view trimmed, QChar decimalSeparator, double& value,
                               int* decimals = nullptr);
    static std::string_view trimmed(std::string_view text);

private:
    class CellRefs;
    quint64 refAt(int acol, int arow) const;
    quint64 storeText(std::string_view utf8);
    void appendRefs(std::vector<quint64>& refs, quint64 base);
    void rebuild(int newCols, int keepRows, int dropRow);
    bool cellExists(int acol, int arow) const;
    void checkCell(int acol, int arow) const;
    static TvalueFormat judge(const QString& cell, int acol);

    QString FName;
    std::string m_text;
    std::unique_ptr<CellRefs> m_cells;
    int m_rows = 0;
    int m_cols = 0;
    std::vector<TvalueFormat> m_formats;
};
