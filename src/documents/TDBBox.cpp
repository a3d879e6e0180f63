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

// A cell reference packs the cell's offset in the text buffer (high 40 bits) and its length in
// bytes (low 24 bits). A cell of 16 MiB or more is stored behind an 8-byte length and marked with
// the length LongCell. The reference 0 is the empty cell.
namespace {

constexpr quint64 LengthBits = 24;
constexpr quint64 LongCell = (quint64(1) << LengthBits) - 1;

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

// Row-major cell references in chunks of 64 Ki entries: growing never copies what is stored.
class TDBBox::CellRefs {
public:
    static constexpr int Shift = 16;
    static constexpr qsizetype ChunkSize = qsizetype(1) << Shift;

    qsizetype size() const { return m_size; }
    quint64 operator[](qsizetype i) const { return m_chunks[size_t(i >> Shift)][i & (ChunkSize - 1)]; }
    quint64& at(qsizetype i) { return m_chunks[size_t(i >> Shift)][i & (ChunkSize - 1)]; }
    void push_back(quint64 v) {
        if (size_t(m_size >> Shift) == m_chunks.size())
            m_chunks.push_back(std::make_unique_for_overwrite<quint64[]>(size_t(ChunkSize)));
        at(m_size++) = v;
    }
    void clear() {
        m_chunks.clear();
        m_size = 0;
    }
    void swap(CellRefs& other) {
        m_chunks.swap(other.m_chunks);
        std::swap(m_size, other.m_size);
    }

private:
    std::vector<std::unique_ptr<quint64[]>> m_chunks;
    qsizetype m_size = 0;
};

TDBBox::TDBBox() : m_cells(std::make_unique<CellRefs>()) {}

TDBBox::~TDBBox() = default;

void TDBBox::clear() {
    m_cells->clear();
    m_text.clear();
    m_text.shrink_to_fit();
    m_rows = 0;
    m_cols = 0;
}

quint64 TDBBox::refAt(qsizetype index) const {
    return (*m_cells)[index];
}

std::string_view TDBBox::cellUtf8(int acol, int arow) const {
    Q_ASSERT(cellExists(acol, arow));
    const quint64 ref = refAt(qsizetype(arow) * m_cols + acol);
    quint64 offset = ref >> LengthBits;
    quint64 length = ref & LongCell;
    if (length == LongCell) {
        std::memcpy(&length, m_text.data() + offset, sizeof length);
        offset += sizeof length;
    }
    return std::string_view(m_text.data() + offset, size_t(length));
}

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

void TDBBox::appendRefs(std::vector<quint64>& refs) {
    if (m_rows > 0 && int(refs.size()) != m_cols) {
        if (int(refs.size()) > m_cols)
            SetColCount(int(refs.size()));
        else
            refs.resize(size_t(m_cols), 0);
    }
    if (m_rows == 0)
        m_cols = int(refs.size());
    for (quint64 r : refs)
        m_cells->push_back(r);
    ++m_rows;
}

void TDBBox::AddRow(QStringList& alist) {
    if (m_rows > 0 && alist.size() < m_cols) {
        while (alist.size() < m_cols)
            alist.append(QString());
    }
    std::vector<quint64> refs;
    refs.reserve(size_t(alist.size()));
    for (const QString& cell : alist) {
        const QByteArray utf8 = cell.toUtf8();
        refs.push_back(storeText(std::string_view(utf8.constData(), size_t(utf8.size()))));
    }
    appendRefs(refs);
}

void TDBBox::AddRow(const QStringList& alist) {
    QStringList copy = alist;
    AddRow(copy);
}

int TDBBox::appendLineUtf8(std::string_view line, int skipCells) {
    if (line.empty())
        return 0;
    thread_local std::vector<TestCellSpan> spans;
    thread_local std::vector<quint64> refs;
    splitTestLine(line.data(), qsizetype(line.size()), spans);
    refs.clear();
    // The whole line goes into the text buffer once and the cells refer into it.
    const quint64 base = m_text.size();
    m_text.append(line);
    for (size_t i = size_t(std::max(skipCells, 0)); i < spans.size(); ++i) {
        const TestCellSpan& s = spans[i];
        if (s.length == 0)
            refs.push_back(0);
        else if (quint64(s.length) < LongCell)
            refs.push_back(makeRef(base + quint64(s.start), quint64(s.length)));
        else
            refs.push_back(storeText(line.substr(size_t(s.start), size_t(s.length))));
    }
    appendRefs(refs);
    return int(spans.size());
}

// Copies the references into a new layout: every row cut or padded to newCols cells, only the
// first keepRows rows, without row dropRow (-1: none).
void TDBBox::rebuild(int newCols, int keepRows, int dropRow) {
    CellRefs fresh;
    int rows = 0;
    for (int r = 0; r < m_rows && r < keepRows; ++r) {
        if (r == dropRow)
            continue;
        for (int c = 0; c < newCols; ++c)
            fresh.push_back(c < m_cols ? refAt(qsizetype(r) * m_cols + c) : 0);
        ++rows;
    }
    m_cells->swap(fresh);
    m_rows = rows;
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
    m_text = asource.m_text;
    for (qsizetype i = 0; i < asource.m_cells->size(); ++i)
        m_cells->push_back((*asource.m_cells)[i]);
    m_rows = asource.m_rows;
    m_cols = asource.m_cols;
}

void TDBBox::DelColls(int aStart, int aCount) {
    if (m_rows == 0 || aCount <= 0)
        return;
    if (aStart < 0 || aStart >= m_cols || aCount > m_cols - aStart)
        throw std::out_of_range("List index out of bounds (" + std::to_string(aStart) + ")");
    CellRefs fresh;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (c < aStart || c >= aStart + aCount)
                fresh.push_back(refAt(qsizetype(r) * m_cols + c));
        }
    }
    m_cells->swap(fresh);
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

bool equalFolded(const FoldedCell& a, const FoldedCell& b) {
    if (a.ascii && b.ascii) {
        if (a.bytes.size() != b.bytes.size())
            return false;
        for (size_t i = 0; i < a.bytes.size(); ++i) {
            unsigned char x = static_cast<unsigned char>(a.bytes[i]);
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
    const QString x =
        a.ascii ? QString::fromUtf8(a.bytes.data(), qsizetype(a.bytes.size())).toCaseFolded() : a.folded;
    const QString y =
        b.ascii ? QString::fromUtf8(b.bytes.data(), qsizetype(b.bytes.size())).toCaseFolded() : b.folded;
    return x == y;
}

FoldedCell foldCell(std::string_view bytes) {
    FoldedCell c{bytes, isAscii(bytes), QString()};
    if (!c.ascii)
        c.folded = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toCaseFolded();
    return c;
}

} // namespace

void TDBBox::GetDifferentColList(QStringList& alist, quint32 acol) const {
    if (acol >= quint32(m_cols))
        return;
    alist.clear();
    // Open addressing over the rows of first appearance; the table is kept at most half full.
    size_t capacity = 16;
    std::vector<int> buckets(capacity, -1);
    std::vector<int> firstRows;
    size_t used = 0;
    auto insert = [&](std::vector<int>& table, int row, quint64 h) {
        size_t i = size_t(h) & (table.size() - 1);
        while (table[i] >= 0)
            i = (i + 1) & (table.size() - 1);
        table[i] = row;
    };
    for (int r = 0; r < m_rows; ++r) {
        const FoldedCell cell = foldCell(cellUtf8(int(acol), r));
        const quint64 h = hashFolded(cell);
        size_t i = size_t(h) & (capacity - 1);
        bool found = false;
        while (buckets[i] >= 0) {
            if (equalFolded(foldCell(cellUtf8(int(acol), buckets[i])), cell)) {
                found = true;
                break;
            }
            i = (i + 1) & (capacity - 1);
        }
        if (found)
            continue;
        buckets[i] = r;
        firstRows.push_back(r);
        if (++used * 2 > capacity) {
            capacity *= 2;
            std::vector<int> grown(capacity, -1);
            for (int row : firstRows)
                insert(grown, row, hashFolded(foldCell(cellUtf8(int(acol), row))));
            buckets.swap(grown);
        }
    }
    alist.reserve(qsizetype(firstRows.size()));
    for (int row : firstRows) {
        const std::string_view cell = cellUtf8(int(acol), row);
        alist.append(QString::fromUtf8(cell.data(), qsizetype(cell.size())));
    }
}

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
        for (int c = 0; c < m_cols; ++c)
            refs.push_back(ADb.storeText(cellUtf8(c, r)));
        ADb.appendRefs(refs);
    }
}

void TDBBox::Init_Data_Formats() {
    m_formats.assign(size_t(m_cols), VF_Null);
    for (int c = 0; c < m_cols; ++c)
        GetValueFormat(c, 0);
}

void TDBBox::Savetofile(QIODevice& file, platform::TextEncoding encoding) const {
    QByteArray buffer;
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

double TDBBox::GetValueRif(double Avalue, quint32 CHNRel, quint32 CHNTarget) const {
    if (CHNRel >= quint32(m_cols) || CHNTarget >= quint32(m_cols) || m_rows == 0)
        return 0;
    int best = 0;
    double bestDistance = std::fabs(GetValue(int(CHNRel), 0) - Avalue);
    for (int r = 1; r < m_rows; ++r) {
        const double d = std::fabs(GetValue(int(CHNRel), r) - Avalue);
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
    m_cells->at(qsizetype(arow) * m_cols + acol) =
        storeText(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string_view TDBBox::trimmed(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) < 33)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) < 33)
        --e;
    return text.substr(b, e - b);
}

bool TDBBox::tryPlainNumber(std::string_view s, QChar decimalSeparator, double& value, int* decimals) {
    // Both separators read alike only where the general conversion reads both: a period always
    // (it is either the separator or made into it), a comma when the separator is a comma or a
    // period.
    const bool commaOk = decimalSeparator == QLatin1Char(',') || decimalSeparator == QLatin1Char('.');
    char buffer[64];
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
    if (TryGetDateTime(Acol, Arow, value))
        return value;
    return platform::Now();
}

TvalueFormat TDBBox::judge(const QString& cell, int acol) {
    if (cell.isEmpty())
        return acol == 0 ? VF_Text : VF_Numeric;
    const platform::FormatSettings& fs = platform::formatSettings();
    const QByteArray utf8 = cell.toUtf8();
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
        rebuild(m_cols, count, -1);
        return;
    }
    const int cols = m_cols;
    for (int r = m_rows; r < count; ++r) {
        for (int c = 0; c < cols; ++c)
            m_cells->push_back(0);
    }
    m_rows = count;
}

void TDBBox::SetColCount(int count) {
    if (count < 0)
        count = 0;
    if (count != m_cols && m_rows > 0)
        rebuild(count, m_rows, -1);
    m_formats.assign(size_t(m_cols), VF_Null);
}
