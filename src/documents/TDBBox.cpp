/*
 * Keeps a grid of text cells as one growing UTF-8 buffer plus a packed reference per cell. AddRow,
 * appendLineUtf8 and appendTextUtf8 put text into m_text and record in CellRefs where each cell
 * lies; reading goes the other way, through refAt and cellUtf8, on which the text, number, date
 * and search methods build. References are offsets, so the buffer may move in memory, but bytes
 * already stored must keep their place: edits append new text and leave the old behind until clear
 * or takeText. The width m_cols is part of each index into CellRefs, so stored rows change width
 * by a full copy of the references. Column kinds are cached apart, in m_formats.
 */
#include "documents/TDBBox.h"

#include "documents/TestFileEncoding.h"
#include "documents/TestLineSplit.h"
#include "documents/TextUtils.h"
#include "platform/text/Conversions.h"
#include "platform/text/FormatSettings.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/parallel/ParallelFor.h"

// A cell reference packs the cell's offset in the text buffer (high 40 bits) and its length in
// bytes (low 24 bits). A cell of 16 MiB or more is stored behind an 8-byte length and marked with
// the length LongCell. The reference 0 is the empty cell.
namespace {

constexpr quint64 LengthBits = 24;
constexpr quint64 LongCell = (quint64(1) << LengthBits) - 1;

// Offset 100 with length 5 gives 100 * 16777216 + 5 = 1677721605. A stored cell has a length above
// 0, so its reference differs from 0, the empty cell, even at offset 0.
inline quint64 makeRef(quint64 offset, quint64 length) {
    return (offset << LengthBits) | length;
}

bool isAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

const char* const InvalidElement = "Invaild element";

} // namespace

// Growing storage in chunks of 64 Ki entries: growing never copies what is stored.
template <typename T> class ChunkedVector {
public:
    // The upper bits of an index choose the chunk and the low 16 bits the place in it: index 70000
    // lies in chunk 1 at 70000 - 65536 = 4464.
    static constexpr int Shift = 16;
    static constexpr qsizetype ChunkSize = qsizetype(1) << Shift;

    ChunkedVector() = default;
    ChunkedVector(ChunkedVector&&) noexcept = default;
    ChunkedVector& operator=(ChunkedVector&&) noexcept = default;
    ChunkedVector(const ChunkedVector& other) { *this = other; }
    ChunkedVector& operator=(const ChunkedVector& other) {
        if (this == &other)
            return *this;
        clear();
        // Whole chunks are copied byte by byte, which needs a trivially copyable T. Spare chunks
        // kept by clearKeepingRoom are copied along.
        for (const auto& chunk : other.m_chunks) {
            m_chunks.push_back(std::make_unique_for_overwrite<T[]>(size_t(ChunkSize)));
            std::memcpy(m_chunks.back().get(), chunk.get(), sizeof(T) * size_t(ChunkSize));
        }
        m_size = other.m_size;
        return *this;
    }

    qsizetype size() const { return m_size; }
    T operator[](qsizetype i) const { return m_chunks[size_t(i >> Shift)][i & (ChunkSize - 1)]; }
    T& at(qsizetype i) { return m_chunks[size_t(i >> Shift)][i & (ChunkSize - 1)]; }
    void push_back(T v) {
        // A chunk is allocated only when the next index falls past the last one; after
        // clearKeepingRoom the old chunks are filled again first. New chunks are not initialised,
        // so an entry may be read only after it was pushed.
        if (size_t(m_size >> Shift) == m_chunks.size())
            m_chunks.push_back(std::make_unique_for_overwrite<T[]>(size_t(ChunkSize)));
        at(m_size++) = v;
    }
    void clear() {
        m_chunks.clear();
        m_size = 0;
    }
    // Empty, keeping the chunks for what is stored next.
    void clearKeepingRoom() { m_size = 0; }

private:
    std::vector<std::unique_ptr<T[]>> m_chunks;
    qsizetype m_size = 0;
};

// The cell references of a block, row-major. A reference (see makeRef) is kept in 32 bits when
// the cell lies less than 1 MiB after the start of its row's text and is shorter than 4095 bytes,
// as the cells of a line read from a file do: 20 bits of offset from the row's base, 12 bits of
// length. Other cells (edited ones, very long ones) keep their full reference in a side table.
class TDBBox::CellRefs {
public:
    // Cannot be mistaken for a packed cell: that would need a length field of 0xFFF, and packing
    // accepts lengths up to 0xFFE.
    static constexpr quint32 Far = 0xFFFFFFFFu;

    qsizetype rows() const { return m_bases.size(); }
    quint64 base(qsizetype row) const { return m_bases[row]; }

    // cols must be the width with which the rows were appended, since it enters the index. Each
    // Far entry has its counterpart in m_far under the same index; at() would throw if that rule
    // were broken.
    quint64 full(qsizetype row, int col, int cols) const {
        const qsizetype index = row * cols + col;
        const quint32 packed = m_cells[index];
        if (packed == Far)
            return m_far.at(index);
        if (packed == 0)
            return 0;
        return makeRef(m_bases[row] + (packed >> 12), packed & 0xFFF);
    }

    // count serves as the row width in the index, so it must equal the width of the rows already
    // held. Callers pad or widen first.
    void appendRow(quint64 base, const quint64* refs, int count) {
        const qsizetype row = m_bases.size();
        m_bases.push_back(base);
        for (int c = 0; c < count; ++c)
            m_cells.push_back(encode(row * count + c, base, refs[c]));
    }

    // A row whose cells were packed already (relative to base); cells beyond count are empty, and
    // far lists (column, full reference) the cells kept in the side table.
    void appendPacked(quint64 base, const quint32* packed, int count, int cols,
                      const std::pair<int, quint64>* far, int farCount) {
        const qsizetype row = m_bases.size();
        m_bases.push_back(base);
        for (int c = 0; c < cols; ++c)
            m_cells.push_back(c < count ? packed[c] : 0);
        // The side table is keyed by the position in the whole grid, so cols must already be the
        // final width of the block when the row is added.
        for (int i = 0; i < farCount; ++i)
            m_far[row * cols + far[i].first] = far[i].second;
    }

    // The 32-bit form of a cell at offset (from base) with length, or Far.
    static quint32 pack(quint64 offset, quint64 length) {
        // Offset 5 with length 3 packs to 5 * 4096 + 3 = 20483, and full() unpacks it by shifting
        // and masking 12 bits. Empty cells become 0 whatever their offset.
        if (length == 0)
            return 0;
        if (offset < (quint64(1) << 20) && length < 0xFFF)
            return quint32((offset << 12) | length);
        return Far;
    }

    void set(qsizetype row, int col, int cols, quint64 ref) {
        const qsizetype index = row * cols + col;
        // The old side entry goes first, so that a cell that now fits 32 bits leaves none behind;
        // encode adds a new one when it is needed.
        m_far.erase(index);
        m_cells.at(index) = encode(index, m_bases[row], ref);
    }

    void clear() {
        m_bases.clear();
        m_cells.clear();
        m_far.clear();
    }
    void clearKeepingRoom() {
        m_bases.clearKeepingRoom();
        m_cells.clearKeepingRoom();
        m_far.clear();
    }
    // Swapping moves the chunk tables and the map without copying entries, so putting a rebuilt
    // layout in place costs next to nothing.
    void swap(CellRefs& other) { std::swap(*this, other); }

private:
    // Takes an absolute reference and makes it relative to the row's base. Besides returning Far
    // it writes the side entry, so the result must be stored at the same index.
    quint32 encode(qsizetype index, quint64 base, quint64 ref) {
        if (ref == 0)
            return 0;
        const quint64 offset = ref >> LengthBits;
        const quint64 length = ref & LongCell;
        // The test offset >= base comes before the subtraction, which would wrap around in
        // unsigned arithmetic. A cell stored behind its length carries the length mark LongCell,
        // far above 0xFFF, and so ends up in the side table.
        if (offset >= base && offset - base < (quint64(1) << 20) && length < 0xFFF)
            return quint32(((offset - base) << 12) | length);
        m_far[index] = ref;
        return Far;
    }

    ChunkedVector<quint64> m_bases;
    ChunkedVector<quint32> m_cells;
    std::unordered_map<qsizetype, quint64> m_far;
};

TDBBox::TDBBox() : m_cells(std::make_unique<CellRefs>()) {}

// Defined here, where CellRefs is a complete type; unique_ptr needs that to delete it.
TDBBox::~TDBBox() = default;

// Also asks the string to give its memory back, unlike takeText. The width returns to 0, so the
// next row added sets it anew.
void TDBBox::clear() {
    m_cells->clear();
    m_text.clear();
    m_text.shrink_to_fit();
    m_rows = 0;
    m_cols = 0;
}

std::string TDBBox::takeText() {
    m_cells->clearKeepingRoom();
    m_rows = 0;
    m_cols = 0;
    std::string text = std::move(m_text);
    text.clear();
    // A moved-from string has no guaranteed content. Making it empty again matters because
    // appendTextUtf8 adopts the caller's buffer only when m_text is empty.
    m_text = std::string();
    return text;
}

quint64 TDBBox::refAt(int acol, int arow) const {
    return m_cells->full(arow, acol, m_cols);
}

// The view points into m_text, so storing further text may leave it dangling.
std::string_view TDBBox::cellUtf8(int acol, int arow) const {
    Q_ASSERT(cellExists(acol, arow));
    const quint64 ref = refAt(acol, arow);
    quint64 offset = ref >> LengthBits;
    quint64 length = ref & LongCell;
    if (length == LongCell) {
        // The 8-byte length may lie at an odd address in the buffer, hence memcpy instead of a
        // cast pointer. The text begins right after it.
        std::memcpy(&length, m_text.data() + offset, sizeof length);
        offset += sizeof length;
    }
    return std::string_view(m_text.data() + offset, size_t(length));
}

// Appends the text and returns its reference. utf8 must not point into m_text: the long form
// appends twice, and the first append may move the buffer under the view.
quint64 TDBBox::storeText(std::string_view utf8) {
    if (utf8.empty())
        return 0;
    const quint64 offset = m_text.size();
    if (utf8.size() < LongCell) {
        m_text.append(utf8);
        return makeRef(offset, utf8.size());
    }
    const quint64 length = utf8.size();
    m_text.append(reinterpret_cast<const char*>(&length), sizeof length);
    m_text.append(utf8);
    return makeRef(offset, LongCell);
}

void TDBBox::reserveText(qsizetype bytes) {
    if (bytes > 0)
        m_text.reserve(m_text.size() + size_t(bytes));
}

// Brings one row to the block's width and adds it; the text must be in m_text already. A longer
// row widens the block through SetColCount, which also resets the column kinds; a shorter one is
// filled with empty references. With a width of 3, a row of 5 makes every earlier row 5 cells
// wide.
void TDBBox::appendRefs(std::vector<quint64>& refs, quint64 base) {
    if (m_rows > 0 && int(refs.size()) != m_cols) {
        if (int(refs.size()) > m_cols)
            SetColCount(int(refs.size()));
        else
            refs.resize(size_t(m_cols), 0);
    }
    // The first row decides the width.
    if (m_rows == 0)
        m_cols = int(refs.size());
    m_cells->appendRow(base, refs.data(), m_cols);
    ++m_rows;
}

void TDBBox::AddRow(QStringList& alist) {
    if (m_rows > 0 && alist.size() < m_cols) {
        while (alist.size() < m_cols)
            alist.append(QString());
    }
    std::vector<quint64> refs;
    refs.reserve(size_t(alist.size()));
    // Taken before the cells are stored, so that their offsets count up from it and short cells
    // near it fit the 32-bit form.
    const quint64 base = m_text.size();
    for (const QString& cell : alist) {
        const QByteArray utf8 = cell.toUtf8();
        refs.push_back(storeText(std::string_view(utf8.constData(), size_t(utf8.size()))));
    }
    appendRefs(refs, base);
}

void TDBBox::AddRow(const QStringList& alist) {
    QStringList copy = alist;
    AddRow(copy);
}

int TDBBox::appendLineUtf8(std::string_view line, int skipCells) {
    if (line.empty())
        return 0;
    // Both vectors keep their room between calls, so reading a file line by line does not allocate
    // for each line.
    thread_local std::vector<TestCellSpan> spans;
    thread_local std::vector<quint64> refs;
    splitTestLine(line.data(), qsizetype(line.size()), spans);
    refs.clear();
    // The whole line goes into the text buffer once and the cells refer into it.
    const quint64 base = m_text.size();
    m_text.append(line);
    // Starting at skipCells drops the leading cells, though their text stays in the buffer. When
    // the line has no more cells than that, the row is still added, with empty cells up to the
    // block's width. A cell too long for a plain reference is stored a second time, behind its
    // length.
    for (size_t i = size_t(std::max(skipCells, 0)); i < spans.size(); ++i) {
        const TestCellSpan& s = spans[i];
        if (s.length == 0)
            refs.push_back(0);
        else if (quint64(s.length) < LongCell)
            refs.push_back(makeRef(base + quint64(s.start), quint64(s.length)));
        else
            refs.push_back(storeText(line.substr(size_t(s.start), size_t(s.length))));
    }
    appendRefs(refs, base);
    return int(spans.size());
}

namespace {

// The rows that one stretch of text gives, packed as CellRefs keeps them.
struct ScannedRows {
    // The offset in m_text where each row's line starts; the packed cells count from there.
    std::vector<quint64> bases;
    std::vector<int> counts; // cells per row after dropping
    std::vector<quint32> cells;
    // A cell that does not fit the 32-bit form, with its absolute offset. Entries stand in row
    // order because the lines are scanned in order, which lets the appending loop walk them with
    // one cursor.
    struct Far {
        int row, col;
        quint64 offset, length;
    };
    std::vector<Far> far;
    // The most cells of a line before dropping, unlike counts.
    int widest = 0;
};

} // namespace

// The text is taken into the buffer first and scanned there, so cells refer to it without being
// copied. Dropped cells, tabs and line ends stay in the buffer unreferenced.
int TDBBox::appendTextUtf8(std::string&& text, int skipCells) {
    const quint64 start = m_text.size();
    if (m_text.empty())
        m_text = std::move(text);
    else
        m_text.append(text);
    const char* p = m_text.data();
    const qsizetype end = qsizetype(m_text.size());
    const size_t skip = size_t(std::max(skipCells, 0));

    // Stretches of about 256 KiB, cut after a line feed.
    std::vector<qsizetype> cuts{qsizetype(start)};
    // The search for the line feed starts 256 KiB after the last cut, so each stretch ends with a
    // complete line and no line is divided between two threads. A last line without a line feed
    // runs to the end of the text.
    while (cuts.back() < end) {
        qsizetype next = std::min(end, cuts.back() + (qsizetype(1) << 18));
        if (next < end) {
            const void* lf = std::memchr(p + next, '\n', size_t(end - next));
            next = lf ? static_cast<const char*>(lf) - p + 1 : end;
        }
        cuts.push_back(next);
    }
    const size_t stretches = cuts.size() - 1;
    // A wave of stretches is split in parallel and then appended in order, so that what is held
    // on the side stays small.
    const size_t wave = size_t(std::max(1, platform::processorCount())) * 2;
    std::vector<ScannedRows> scanned;
    int widest = 0;
    for (size_t first = 0; first < stretches; first += wave) {
        const size_t count = std::min(wave, stretches - first);
        scanned.assign(count, ScannedRows());
        // Each index writes only its own element of scanned and the buffer is just read, so no
        // lock is needed. Nothing may append to m_text while this runs.
        platform::parallelFor(count, [&](size_t b, size_t e) {
            std::vector<TestCellSpan> spans;
            for (size_t k = b; k < e; ++k) {
                ScannedRows& out = scanned[k];
                qsizetype pos = cuts[first + k];
                const qsizetype stop = cuts[first + k + 1];
                while (pos < stop) {
                    const void* lf = std::memchr(p + pos, '\n', size_t(stop - pos));
                    const qsizetype lineEnd = lf ? static_cast<const char*>(lf) - p : stop;
                    qsizetype len = lineEnd - pos;
                    // A CR is dropped only directly before a line feed; one at the end of a last
                    // line without a line feed stays in its cell.
                    if (lf && len > 0 && p[lineEnd - 1] == '\r')
                        --len;
                    // Empty lines give no row, the same as in appendLineUtf8.
                    if (len > 0) {
                        splitTestLine(p + pos, len, spans);
                        out.widest = std::max(out.widest, int(spans.size()));
                        const int row = int(out.bases.size());
                        out.bases.push_back(quint64(pos));
                        int cells = 0;
                        for (size_t i = skip; i < spans.size(); ++i, ++cells) {
                            const TestCellSpan& sp = spans[i];
                            // The span's start counts from the line's start, which is the row's
                            // base, so it can be packed without knowing where the row will end up.
                            const quint32 packed = CellRefs::pack(quint64(sp.start), quint64(sp.length));
                            out.cells.push_back(packed);
                            if (packed == CellRefs::Far)
                                out.far.push_back({row, cells, quint64(pos + sp.start), quint64(sp.length)});
                        }
                        out.counts.push_back(cells);
                    }
                    pos = lineEnd + 1;
                }
            }
        });
        // The block takes the width of its widest row once, before any row is added: widening it
        // row by row would copy every earlier row again each time a wider one came.
        int widestRow = -1;
        for (const ScannedRows& rows : scanned)
            for (const int n : rows.counts)
                widestRow = std::max(widestRow, n);
        if (widestRow >= 0) {
            // The width must be settled here, since appendPacked lays out cells and side entries
            // by m_cols and does not widen.
            if (m_rows == 0)
                m_cols = widestRow;
            else if (widestRow > m_cols)
                SetColCount(widestRow);
        }
        std::vector<std::pair<int, quint64>> far;
        for (ScannedRows& rows : scanned) {
            widest = std::max(widest, rows.widest);
            const quint32* cells = rows.cells.data();
            // farNext runs on over all rows of the stretch, while cells moves forward by each
            // row's own count.
            size_t farNext = 0;
            for (size_t r = 0; r < rows.bases.size(); ++r) {
                const int n = rows.counts[r];
                far.clear();
                for (; farNext < rows.far.size() && rows.far[farNext].row == int(r); ++farNext) {
                    const ScannedRows::Far& f = rows.far[farNext];
                    // A cell of 16 MiB or more is copied behind its length first.
                    const quint64 ref = f.length < LongCell
                                            ? makeRef(f.offset, f.length)
                                            : storeText(std::string(p + f.offset, size_t(f.length)));
                    far.emplace_back(f.col, ref);
                    // storeText may have moved the buffer. The scanning lambda takes p by
                    // reference, so the next wave reads the new address too. The text added lies
                    // beyond end and is not scanned as lines.
                    p = m_text.data();
                }
                m_cells->appendPacked(rows.bases[r], cells, n, m_cols, far.data(), int(far.size()));
                cells += n;
                ++m_rows;
            }
            // Frees the packed copy as soon as its rows are in the block.
            rows = ScannedRows();
        }
    }
    return widest;
}

// Copies the references into a new layout: every row cut or padded to newCols cells, only the
// first keepRows rows, without row dropRow (-1: none).
void TDBBox::rebuild(int newCols, int keepRows, int dropRow) {
    // The new layout is built aside and swapped in at the end, because reading the old cells needs
    // the old width. If an allocation fails on the way, the block is unchanged.
    CellRefs fresh;
    std::vector<quint64> refs(size_t(std::max(newCols, 0)));
    int rows = 0;
    for (int r = 0; r < m_rows && r < keepRows; ++r) {
        if (r == dropRow)
            continue;
        for (int c = 0; c < newCols; ++c)
            refs[size_t(c)] = c < m_cols ? refAt(c, r) : 0;
        // The row keeps its base, so cells that were packed in 32 bits stay so. No text is copied.
        fresh.appendRow(m_cells->base(r), refs.data(), newCols);
        ++rows;
    }
    m_cells->swap(fresh);
    m_rows = rows;
    // A block left without rows has no width either; the next row added decides it.
    m_cols = rows > 0 ? newCols : 0;
}

void TDBBox::DelRow(int aindex) {
    if (aindex < 0 || aindex >= m_rows)
        return;
    rebuild(m_cols, m_rows, aindex);
}

void TDBBox::Assign(const TDBBox& asource) {
    if (&asource == this)
        return;
    clear();
    // The buffer is copied whole, with text no cell refers to any more, because the copied
    // references are offsets into it. Name and column kinds of this block stay as they are.
    m_text = asource.m_text;
    *m_cells = *asource.m_cells;
    m_rows = asource.m_rows;
    m_cols = asource.m_cols;
}

void TDBBox::DelColls(int aStart, int aCount) {
    if (m_rows == 0 || aCount <= 0)
        return;
    // Comparing aCount with m_cols - aStart avoids the sum aStart + aCount, which could overflow
    // for a large count. With 5 columns, start 3 allows a count of at most 2.
    if (aStart < 0 || aStart >= m_cols || aCount > m_cols - aStart)
        throw std::out_of_range("List index out of bounds (" + std::to_string(aStart) + ")");
    CellRefs fresh;
    std::vector<quint64> refs;
    for (int r = 0; r < m_rows; ++r) {
        refs.clear();
        for (int c = 0; c < m_cols; ++c) {
            if (c < aStart || c >= aStart + aCount)
                refs.push_back(refAt(c, r));
        }
        fresh.appendRow(m_cells->base(r), refs.data(), int(refs.size()));
    }
    m_cells->swap(fresh);
    // Removing every column leaves the rows in place with no cells.
    m_cols -= aCount;
}

void TDBBox::GetColList(QStringList& alist, quint32 acol) const {
    if (acol >= quint32(m_cols))
        return;
    alist.clear();
    alist.reserve(m_rows);
    for (int r = 0; r < m_rows; ++r) {
        const std::string_view cell = cellUtf8(int(acol), r);
        alist.append(QString::fromUtf8(cell.data(), qsizetype(cell.size())));
    }
}

namespace {

// Case folding of one cell for the distinct-value search: ASCII cells by a byte loop, others by
// Qt's full case folding of the text (which the comparison below uses too).
struct FoldedCell {
    std::string_view bytes;
    bool ascii;
    QString folded; // only for cells that are not ASCII
};

// The ASCII branch hashes the bytes that the folded text would have, so values equal under folding
// get the same hash whichever branch each takes. The Kelvin sign, for example, folds to a plain k
// and must meet an ASCII K.
quint64 hashFolded(const FoldedCell& c) {
    quint64 h = 1469598103934665603ULL;
    if (c.ascii) {
        for (char ch : c.bytes) {
            unsigned char u = static_cast<unsigned char>(ch);
            if (u >= 'A' && u <= 'Z')
                u = u - 'A' + 'a';
            h = (h ^ u) * 1099511628211ULL;
        }
    } else {
        const QByteArray utf8 = c.folded.toUtf8();
        for (char ch : utf8)
            h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ULL;
    }
    return h;
}

// The same comparison against a value kept as UTF-8.
bool equalFolded(std::string_view kept, const FoldedCell& b) {
    // The byte loop is used when both sides are ASCII; otherwise both are folded by Qt, since an
    // ASCII text can equal one that is not.
    const bool keptAscii = isAscii(kept);
    if (b.ascii && keptAscii) {
        if (kept.size() != b.bytes.size())
            return false;
        for (size_t i = 0; i < b.bytes.size(); ++i) {
            unsigned char x = static_cast<unsigned char>(kept[i]);
            unsigned char y = static_cast<unsigned char>(b.bytes[i]);
            if (x >= 'A' && x <= 'Z')
                x = x - 'A' + 'a';
            if (y >= 'A' && y <= 'Z')
                y = y - 'A' + 'a';
            if (x != y)
                return false;
        }
        return true;
    }
    return QString::fromUtf8(kept.data(), qsizetype(kept.size())).toCaseFolded() ==
           (b.ascii ? QString::fromUtf8(b.bytes.data(), qsizetype(b.bytes.size())).toCaseFolded() : b.folded);
}

FoldedCell foldCell(std::string_view bytes) {
    FoldedCell c{bytes, isAscii(bytes), QString()};
    if (!c.ascii)
        c.folded = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toCaseFolded();
    return c;
}

} // namespace

TDBBox::DistinctCells::DistinctCells() {
    // The number of buckets must stay a power of two, because probing wraps around with size - 1
    // as a mask.
    m_buckets.assign(16, 0);
}

TDBBox::DistinctCells::~DistinctCells() = default;

void TDBBox::DistinctCells::add(const TDBBox& box, quint32 acol) {
    if (acol >= quint32(box.m_cols))
        return;
    for (int r = 0; r < box.m_rows; ++r)
        addCell(box.cellUtf8(int(acol), r));
}

void TDBBox::DistinctCells::addCell(std::string_view cell) {
    // Open addressing over the distinct values (1 + their index in m_values, 0 for a free bucket),
    // kept at most half full; each distinct value keeps its hash so that probing and growing
    // compare few texts.
    const FoldedCell folded = foldCell(cell);
    // The low 32 bits are kept in m_hashes and serve for both the starting bucket and the quick
    // comparison.
    const quint32 h = quint32(hashFolded(folded));
    const size_t mask = m_buckets.size() - 1;
    size_t i = h & mask;
    for (; m_buckets[i] != 0; i = (i + 1) & mask) {
        const size_t k = m_buckets[i] - 1;
        if (m_hashes[k] == h && equalFolded(m_values.utf8(qsizetype(k)), folded))
            return;
    }
    // The probe ended on a free bucket, so the value is new. Its hash and text are added together:
    // both arrays share one index.
    m_buckets[i] = quint32(m_hashes.size() + 1);
    m_hashes.push_back(h);
    m_values.append(cell);
    // The ninth value makes 18 > 16 and doubles the table to 32 buckets. The free buckets that
    // remain are what ends the probing loop.
    if (m_hashes.size() * 2 > m_buckets.size()) {
        MappedArray<quint32> grown;
        grown.assign(m_buckets.size() * 2, 0);
        const size_t growMask = grown.size() - 1;
        // Every value is placed again from its kept hash; no texts are compared, as they are known
        // to differ.
        for (size_t k = 0; k < m_hashes.size(); ++k) {
            size_t j = m_hashes[k] & growMask;
            while (grown[j] != 0)
                j = (j + 1) & growMask;
            grown[j] = quint32(k + 1);
        }
        m_buckets.swap(grown);
    }
}

bool TDBBox::DistinctCells::addFirstColumn(const TDBBox& stretch, bool blockHasColumns,
                                           qsizetype limitBytes) {
    // Rows without cells would be padded with empty ones in the larger block, so together they add
    // a single empty value.
    if (stretch.m_cols == 0) {
        if (stretch.m_rows > 0 && blockHasColumns)
            addCell(std::string_view());
        return heldBytes() <= limitBytes;
    }
    for (int r = 0; r < stretch.m_rows; ++r) {
        addCell(stretch.cellUtf8(0, r));
        // Tested after adding, so on false the set may already exceed the limit and holds only
        // part of the column.
        if (heldBytes() > limitBytes)
            return false;
    }
    return true;
}

// Counts 4 bytes per value, hash and bucket on top of the texts; a new set already counts 64 bytes
// for its 16 buckets.
qsizetype TDBBox::DistinctCells::heldBytes() const {
    return m_values.textBytes() +
           qsizetype((m_values.size() + m_hashes.size() + m_buckets.size()) * sizeof(quint32));
}

// The set is replaced by a new one after its texts are moved out, since the old buckets would
// still point at values that are gone.
PackedTexts TDBBox::DistinctCells::takeTexts() {
    PackedTexts out = std::move(m_values);
    *this = DistinctCells();
    return out;
}

QStringList TDBBox::DistinctCells::take() {
    return takeTexts().toStringList();
}

void TDBBox::GetDifferentColList(QStringList& alist, quint32 acol) const {
    if (acol >= quint32(m_cols))
        return;
    DistinctCells distinct;
    distinct.add(*this, acol);
    alist = distinct.take();
}

// The comparison is by exact bytes, with regard to case, unlike the distinct-value search. On a
// bad column, or when ADb is this block, nothing is done and ADb keeps its rows.
void TDBBox::Collezione(TDBBox& ADb, quint32 Acol, const QString& Atipo) const {
    if (Acol >= quint32(m_cols) || &ADb == this)
        return;
    ADb.clear();
    const QByteArray wanted = Atipo.toUtf8();
    const std::string_view key(wanted.constData(), size_t(wanted.size()));
    std::vector<quint64> refs;
    for (int r = 0; r < m_rows; ++r) {
        if (cellUtf8(int(Acol), r) != key)
            continue;
        refs.clear();
        // The cells are copied into ADb's own buffer, as references are valid only for the buffer
        // they were made for.
        const quint64 base = ADb.m_text.size();
        for (int c = 0; c < m_cols; ++c)
            refs.push_back(ADb.storeText(cellUtf8(c, r)));
        ADb.appendRefs(refs, base);
    }
}

void TDBBox::Init_Data_Formats() {
    // Setting every kind to VF_Null first makes GetValueFormat judge each column anew instead of
    // returning the old kind.
    m_formats.assign(size_t(m_cols), VF_Null);
    for (int c = 0; c < m_cols; ++c)
        GetValueFormat(c, 0);
}

void TDBBox::Savetofile(QIODevice& file, platform::TextEncoding encoding) const {
    QByteArray buffer;
    // Collects about 1 MiB of encoded text per write and counts a short write as a failure. The
    // forced call at the end writes the remainder.
    auto flush = [&](bool force) {
        if (buffer.size() < (1 << 20) && !force)
            return;
        if (file.write(buffer) != buffer.size())
            throw std::runtime_error(file.errorString().toStdString());
        buffer.clear();
    };
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            appendTestText(buffer, cellUtf8(c, r), encoding);
            appendTestText(buffer, "\t", encoding);
        }
        appendTestText(buffer, "\r\n", encoding);
        flush(false);
    }
    flush(true);
}

// Linear search, so the rows need not be sorted. A cell that is no number takes part as 0, as
// GetValue reads it.
double TDBBox::GetValueRif(double Avalue, quint32 CHNRel, quint32 CHNTarget) const {
    if (CHNRel >= quint32(m_cols) || CHNTarget >= quint32(m_cols) || m_rows == 0)
        return 0;
    int best = 0;
    double bestDistance = std::fabs(GetValue(int(CHNRel), 0) - Avalue);
    for (int r = 1; r < m_rows; ++r) {
        const double d = std::fabs(GetValue(int(CHNRel), r) - Avalue);
        // The strict comparison keeps the earliest row on a tie: with values 1 and 3 and Avalue 2,
        // the first one stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = r;
        }
    }
    return GetValue(int(CHNTarget), best);
}

bool TDBBox::cellExists(int acol, int arow) const {
    return acol >= 0 && acol < m_cols && arow >= 0 && arow < m_rows;
}

void TDBBox::checkCell(int acol, int arow) const {
    if (!cellExists(acol, arow))
        throw TDBBoxError(InvalidElement);
}

QString TDBBox::GetCell(int acol, int arow) const {
    checkCell(acol, arow);
    const std::string_view cell = cellUtf8(acol, arow);
    return QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

void TDBBox::SetCell(int acol, int arow, const QString& acell) {
    checkCell(acol, arow);
    const QByteArray utf8 = acell.toUtf8();
    // The new text is appended and the reference changed; the old text stays in the buffer, so
    // repeated edits make it grow.
    m_cells->set(arow, acol, m_cols, storeText(std::string_view(utf8.constData(), size_t(utf8.size()))));
}

// Strips spaces and control characters at both ends. The unsigned cast matters: bytes of
// multi-byte UTF-8 characters would otherwise count as negative where char is signed and be cut
// off. The result is a view into the same text.
std::string_view TDBBox::trimmed(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) < 33)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) < 33)
        --e;
    return text.substr(b, e - b);
}

// With a comma as separator, "-12,50" has its separator at index 3, is converted as "-12.50" to
// -12.5 and reports 2 decimals. A plus sign, an exponent, a thousands separator, ".5" and "5." are
// refused and left to the general conversion.
bool TDBBox::tryPlainNumber(std::string_view s, QChar decimalSeparator, double& value, int* decimals) {
    // Both separators read alike only where the general conversion reads both: a period always
    // (it is either the separator or made into it), a comma when the separator is a comma or a
    // period.
    const bool commaOk = decimalSeparator == QLatin1Char(',') || decimalSeparator == QLatin1Char('.');
    char buffer[64];
    // Texts of 64 bytes or more do not fit the buffer and are refused too.
    if (s.empty() || s.size() >= sizeof buffer)
        return false;
    size_t i = 0;
    if (s[0] == '-')
        i = 1;
    const size_t intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i == intStart)
        return false;
    int fraction = 0;
    size_t sep = std::string_view::npos;
    if (i < s.size()) {
        if (s[i] != '.' && !(s[i] == ',' && commaOk))
            return false;
        sep = i++;
        const size_t fracStart = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i == fracStart || i != s.size())
            return false;
        fraction = int(i - fracStart);
    }
    // from_chars accepts only a period, whatever the locale, so the separator is replaced in a
    // copy.
    std::memcpy(buffer, s.data(), s.size());
    if (sep != std::string_view::npos)
        buffer[sep] = '.';
    const auto res = std::from_chars(buffer, buffer + s.size(), value);
    if (res.ec != std::errc() || res.ptr != buffer + s.size())
        return false;
    if (decimals)
        *decimals = fraction;
    return true;
}

double TDBBox::GetValue(int acol, int arow) const {
    if (!cellExists(acol, arow))
        return 0;
    // Tries the cheapest way first: the plain form without building a QString, then the general
    // conversion of the text as it stands, then that of its normalized form.
    const std::string_view cell = trimmed(cellUtf8(acol, arow));
    const platform::FormatSettings& fs = platform::formatSettings();
    double value = 0;
    if (tryPlainNumber(cell, fs.decimalSeparator, value))
        return value;
    const QString text = QString::fromUtf8(cell.data(), qsizetype(cell.size()));
    if (platform::TryStrToFloat(text, value, fs))
        return value;
    if (platform::TryStrToFloat(NormalizeNumberText(text), value, fs))
        return value;
    return 0;
}

bool TDBBox::TryGetDateTime(int Acol, int Arow, TDateTime& value) const {
    checkCell(Acol, Arow);
    return platform::TryStrToDateTime(GetCell(Acol, Arow), value, platform::formatSettings());
}

TDateTime TDBBox::GetDateTime(int Acol, int Arow) const {
    TDateTime value = 0;
    // An existing cell that does not convert gives the present time, so callers that must tell the
    // two apart need TryGetDateTime.
    if (TryGetDateTime(Acol, Arow, value))
        return value;
    return platform::Now();
}

// Tries a number before a date, so a text that reads as both counts as numeric. An empty cell is
// text in column 0 and numeric in the others.
TvalueFormat TDBBox::judge(const QString& cell, int acol) {
    if (cell.isEmpty())
        return acol == 0 ? VF_Text : VF_Numeric;
    const platform::FormatSettings& fs = platform::formatSettings();
    const QByteArray utf8 = cell.toUtf8();
    // Only the number attempt uses the trimmed text with its separator normalized; the date
    // attempt below gets the cell unchanged.
    const QString number = NormalizeDecimalSeparator(
        QString::fromUtf8(trimmed(std::string_view(utf8.constData(), size_t(utf8.size())))));
    double value = 0;
    if (platform::TryStrToFloat(number, value, fs))
        return VF_Numeric;
    TDateTime dt = 0;
    if (platform::TryStrToDateTime(cell, dt, fs))
        return VF_DateTime;
    return VF_Text;
}

// The first judgement settles the column: later calls return it whatever row they name, until the
// kinds are reset. Columns beyond m_formats, as before Init_Data_Formats, are judged on each call
// and not cached.
TvalueFormat TDBBox::GetValueFormat(int Acol, int Arow) {
    const bool cached = Acol >= 0 && size_t(Acol) < m_formats.size();
    if (cached && m_formats[size_t(Acol)] != VF_Null)
        return m_formats[size_t(Acol)];
    const TvalueFormat kind = cellExists(Acol, Arow) ? judge(GetCell(Acol, Arow), Acol) : VF_Text;
    if (cached)
        m_formats[size_t(Acol)] = kind;
    return kind;
}

void TDBBox::SetRowcount(int count) {
    if (count < 0)
        count = 0;
    if (count == m_rows)
        return;
    if (count < m_rows) {
        // Cutting to 0 rows also sets the width to 0, so rows added by a later, larger count would
        // have no cells.
        rebuild(m_cols, count, -1);
        return;
    }
    // The new rows hold no text, so base 0 will do. Cells set in them later pack into 32 bits
    // while their text lies in the first 1 MiB of the buffer and go to the side table after that.
    const std::vector<quint64> empty(size_t(m_cols), 0);
    for (int r = m_rows; r < count; ++r)
        m_cells->appendRow(0, empty.data(), m_cols);
    m_rows = count;
}

void TDBBox::SetColCount(int count) {
    if (count < 0)
        count = 0;
    // Without rows the width is left as it is, since the first row added decides it.
    if (count != m_cols && m_rows > 0)
        rebuild(count, m_rows, -1);
    // Done even when the width did not change, so a call with the present count serves to forget
    // the cached kinds.
    m_formats.assign(size_t(m_cols), VF_Null);
}
