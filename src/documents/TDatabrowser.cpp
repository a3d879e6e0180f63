#include "documents/TDatabrowser.h"
#include "platform/stream/DurableSave.h"

#include "documents/TestFileEncoding.h"
#include "documents/TestLineSplit.h"
#include "platform/text/Conversions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The lines of a test file as UTF-8, without their LF and the CR before it. A file in
// Windows-1252 is converted line by line (lines of plain ASCII pass unchanged); a UTF-16 file is
// decoded as it is read.
class LineSource {
public:
    explicit LineSource(QFile& file) : m_file(file) {
        fill();
        m_encoding = platform::detectTextEncoding(QByteArrayView(m_buffer));
        switch (m_encoding) {
        case platform::TextEncoding::Cp1252:
            break;
        case platform::TextEncoding::Utf8Bom:
            m_pos = 3;
            m_utf8 = true;
            break;
        case platform::TextEncoding::Utf16LeBom:
        case platform::TextEncoding::Utf16BeBom:
            m_utf16 = true;
            m_utf8 = true;
            m_raw.assign(m_buffer.constData() + 2, size_t(m_buffer.size() - 2));
            m_buffer.clear();
            m_eof = false;
            m_rawEnd = m_file.atEnd();
            decodeRaw(m_buffer);
            // Later pieces are smaller than this first read: the room it took is given back.
            m_raw.shrink_to_fit();
            std::vector<QChar>().swap(m_units);
            break;
        }
    }

    platform::TextEncoding encoding() const { return m_encoding; }
    // True when the lines come as UTF-8 bytes already (a file with a UTF-8 or UTF-16 mark).
    bool isUtf8() const { return m_utf8; }

    // Everything not yet handed out, as it stands in the file (or decoded, for UTF-16).
    std::string takeRest() {
        while (m_utf16 && !m_eof)
            fill();
        std::string rest(m_buffer.constData() + m_pos, size_t(m_buffer.size() - m_pos));
        m_buffer.clear();
        m_pos = 0;
        if (!m_eof) {
            const qint64 more = m_file.bytesAvailable();
            const size_t had = rest.size();
            rest.resize(had + size_t(std::max<qint64>(more, 0)));
            const qint64 got = more > 0 ? m_file.read(rest.data() + had, more) : 0;
            if (got < 0)
                throw std::runtime_error(m_file.errorString().toStdString());
            rest.resize(had + size_t(got));
            // A file that grew while it was read: take the rest too.
            const QByteArray tail = m_file.readAll();
            rest.append(tail.constData(), size_t(tail.size()));
            m_eof = true;
        }
        return rest;
    }

    // The next stretch of about `bytes` bytes not yet handed out, ended after a line feed (a line
    // longer than that is taken whole), or the rest of the file; empty at its end. The stretch goes
    // into `out` (whose room is reused); what is read from the file goes straight there.
    void takeChunk(size_t bytes, std::string& out) {
        bytes = std::max<size_t>(bytes, 1);
        out.clear();
        const size_t held = size_t(m_buffer.size() - m_pos);
        if (held >= bytes || (m_eof && held > 0)) {
            // The stretch lies in what was read already (the start of the file, or a UTF-16 file
            // decoded whole): it is cut there.
            const char* p = m_buffer.constData() + m_pos;
            size_t cut = std::min(held, bytes);
            if (cut < held) {
                const void* lf = memrchr(p, '\n', cut);
                if (lf) {
                    cut = size_t(static_cast<const char*>(lf) - p) + 1;
                } else {
                    const void* next = std::memchr(p + cut, '\n', held - cut);
                    cut = next ? size_t(static_cast<const char*>(next) - p) + 1 : held;
                }
            }
            if (cut < held || m_eof) {
                out.assign(p, cut);
                m_pos += qsizetype(cut);
                if (m_pos == m_buffer.size()) {
                    m_buffer.clear();
                    m_pos = 0;
                }
                return;
            }
        }
        // What was read already, then the file up to `bytes`, straight into out.
        out.assign(m_buffer.constData() + m_pos, held);
        m_buffer.clear();
        m_pos = 0;
        if (out.size() < bytes)
            readInto(out, bytes - out.size());
        const void* lf = m_eof ? nullptr : memrchr(out.data(), '\n', out.size());
        // A line longer than the stretch is taken whole.
        while (!lf && !m_eof) {
            const size_t searched = out.size();
            readInto(out, size_t(4) << 20);
            lf = std::memchr(out.data() + searched, '\n', out.size() - searched);
        }
        if (!lf)
            return;
        const size_t cut = size_t(static_cast<const char*>(lf) - out.data()) + 1;
        // The start of the next line waits for the next stretch.
        m_buffer = QByteArray(out.data() + cut, qsizetype(out.size() - cut));
        out.resize(cut);
    }

    // True once every byte of the file was handed out.
    bool atEnd() const { return m_eof && m_pos >= m_buffer.size(); }

    static bool isAsciiText(std::string_view s) { return isAscii(s); }

    // Bytes not yet handed out (an estimate of the text still to come).
    qint64 remaining() const { return (m_buffer.size() - m_pos) + (m_eof ? 0 : m_file.bytesAvailable()); }

    // Gives the next line, or false when nothing is left. The view points into m_buffer or
    // m_converted and holds only until the next call of next() or takeRest(). A last line without
    // LF is still returned, and keeps a CR at its end; a file ending in LF gives no extra empty
    // line.
    bool next(std::string_view& line) {
        qsizetype lf = m_buffer.indexOf('\n', m_pos);
        while (lf < 0 && !m_eof) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
            // The bytes before this point are known to hold no LF, so only the new block is
            // searched and a line spanning several blocks is not scanned again.
            const qsizetype searched = m_buffer.size();
            fill();
            lf = m_buffer.indexOf('\n', searched);
        }
        if (m_pos >= m_buffer.size())
            return false;
        const qsizetype end = lf < 0 ? m_buffer.size() : lf;
        qsizetype stop = end;
        if (lf >= 0 && stop > m_pos && m_buffer.at(stop - 1) == '\r')
            --stop;
        std::string_view bytes(m_buffer.constData() + m_pos, size_t(stop - m_pos));
        m_pos = lf < 0 ? m_buffer.size() : lf + 1;
        if (m_utf8 || isAscii(bytes)) {
            line = bytes;
        } else {
            const QByteArray utf8 =
                platform::decodeCp1252(QByteArrayView(bytes.data(), qsizetype(bytes.size()))).toUtf8();
            m_converted.assign(utf8.constData(), size_t(utf8.size()));
            line = m_converted;
        }
        return true;
    }

private:
    // ORs eight bytes at a time and tests the top bit of each at the end: one byte of 0x80 or
    // more, such as 0xE9, leaves its bit set in the sum. memcpy allows the load from an unaligned
    // address.
    static bool isAscii(std::string_view s) {
        const char* p = s.data();
        size_t n = s.size();
        quint64 acc = 0;
        while (n >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            acc |= w;
            p += 8;
            n -= 8;
        }
        while (n--)
            acc |= static_cast<unsigned char>(*p++);
        return (acc & 0x8080808080808080ULL) == 0;
    }

    void fill() {
        constexpr qint64 Block = 4 << 20;
        if (m_utf16) {
            readRaw(size_t(Block));
            decodeRaw(m_buffer);
            return;
        }
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + Block);
        const qint64 got = m_file.read(m_buffer.data() + old, Block);
        if (got < 0)
            throw std::runtime_error(m_file.errorString().toStdString());
        m_buffer.resize(old + got);
        if (got == 0)
            m_eof = true;
    }

    // Appends up to `bytes` more bytes of the file to out; at its end, marks the end.
    void readInto(std::string& out, size_t bytes) {
        if (m_utf16) {
            // In pieces of 1 MiB, so that what is held undecoded stays small.
            const size_t goal = out.size() + bytes;
            while (out.size() < goal && !m_eof) {
                readRaw(std::min(size_t(1) << 20, std::max<size_t>(2, 2 * (goal - out.size()))));
                decodeRaw(out);
            }
            return;
        }
        // No more room than the rest of a file of known size (and a byte to see its end) is made.
        if (!m_file.isSequential()) {
            const qint64 left = m_file.size() - m_file.pos();
            if (left >= 0 && size_t(left) < bytes)
                bytes = size_t(left) + 1;
        }
        const size_t had = out.size();
        out.resize(had + bytes);
        size_t got = 0;
        while (got < bytes) {
            const qint64 n = m_file.read(out.data() + had + got, qint64(bytes - got));
            if (n < 0)
                throw std::runtime_error(m_file.errorString().toStdString());
            if (n == 0) {
                m_eof = true;
                break;
            }
            got += size_t(n);
        }
        out.resize(had + got);
        if (!m_eof && m_file.atEnd())
            m_eof = true;
    }

    // UTF-16: up to `bytes` more bytes of the file into m_raw.
    void readRaw(size_t bytes) {
        const size_t had = m_raw.size();
        m_raw.resize(had + bytes);
        const qint64 n = m_file.read(m_raw.data() + had, qint64(bytes));
        if (n < 0)
            throw std::runtime_error(m_file.errorString().toStdString());
        m_raw.resize(had + size_t(n));
        if (n == 0 || m_file.atEnd())
            m_rawEnd = true;
    }

    // UTF-16: decodes what m_raw holds, as decoding the whole file at once would, onto out. Before
    // the file's end, an odd last byte and a last high surrogate wait for what follows them.
    template <typename Out> void decodeRaw(Out& out) {
        size_t n = m_raw.size();
        if (!m_rawEnd) {
            n &= ~size_t(1);
            if (n >= 2) {
                const auto* u = reinterpret_cast<const unsigned char*>(m_raw.data() + n - 2);
                const unsigned unit = m_encoding == platform::TextEncoding::Utf16LeBom ? (u[1] << 8) | u[0]
                                                                                     : (u[0] << 8) | u[1];
                if (unit >= 0xD800 && unit <= 0xDBFF)
                    n -= 2;
            }
        }
        if (n > 0) {
            // Only the file's first code units may hold a byte-order mark to skip (as a decoder
            // of the whole file skips it); later pieces keep every character.
            const QStringConverter::Flags flags =
                m_decodedAny ? QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom
                             : QStringConverter::Flags(QStringConverter::Flag::Stateless);
            QStringDecoder decoder(m_encoding == platform::TextEncoding::Utf16LeBom ? QStringDecoder::Utf16LE
                                                                                   : QStringDecoder::Utf16BE,
                                   flags);
            // Through buffers that keep their room from one piece to the next.
            m_units.resize(size_t(decoder.requiredSpace(qsizetype(n))));
            const QChar* unitsEnd =
                decoder.appendToBuffer(m_units.data(), QByteArrayView(m_raw.data(), qsizetype(n)));
            const qsizetype had = qsizetype(out.size());
            out.resize(had + 3 * (unitsEnd - m_units.data()));
            const char* outEnd = toUtf8(m_units.data(), unitsEnd, out.data() + had);
            out.resize(outEnd - out.data());
            m_raw.erase(0, n);
            m_decodedAny = true;
        }
        if (m_rawEnd && m_raw.empty())
            m_eof = true;
    }

    // UTF-8 of the code units [from, to) as QString::toUtf8 gives it (a surrogate without its other
    // half becomes '?'); at most three bytes a unit.
    static char* toUtf8(const QChar* from, const QChar* to, char* out) {
        for (const QChar* p = from; p < to; ++p) {
            const char32_t u = p->unicode();
            if (u < 0x80) {
                *out++ = char(u);
            } else if (u < 0x800) {
                *out++ = char(0xC0 | (u >> 6));
                *out++ = char(0x80 | (u & 0x3F));
            } else if (p->isHighSurrogate() && p + 1 < to && p[1].isLowSurrogate()) {
                const char32_t c = QChar::surrogateToUcs4(p[0], p[1]);
                ++p;
                *out++ = char(0xF0 | (c >> 18));
                *out++ = char(0x80 | ((c >> 12) & 0x3F));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (p->isSurrogate()) {
                *out++ = '?';
            } else {
                *out++ = char(0xE0 | (u >> 12));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            }
        }
        return out;
    }

    QFile& m_file;
    QByteArray m_buffer;
    // UTF-16: bytes read from the file and not yet decoded, and the code units of a piece.
    std::string m_raw;
    std::vector<QChar> m_units;
    bool m_utf16 = false;
    bool m_rawEnd = false;
    bool m_decodedAny = false;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_utf8 = false;
    platform::TextEncoding m_encoding = platform::TextEncoding::Cp1252;
    // Owns the text of the last converted line, since the view given out by next() needs storage
    // that survives the call.
    std::string m_converted;
};

// Line 1, the plate and the header of a test (the header without its first JumpColumns()
// cells), and the separator line after them. False when line 1 holds no number of at least 2.
bool readHead(LineSource& source, TDatabrowser& test) {
    std::string_view line;
    if (!source.next(line))
        return false;
    QString first = QString::fromUtf8(line.data(), qsizetype(line.size()));
    const qsizetype tab = first.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        first.truncate(tab);
    qint64 n = 0;
    // A number below 2 would put the header before the plate: no such file is a test.
    if (!platform::TryStrToInt(first, n) || n < 2 || n > std::numeric_limits<quint32>::max())
        return false;
    test.Data_row = quint32(n);
    for (qint64 i = 0; i < n - 2 && source.next(line); ++i)
        test.Targa().appendLineUtf8(line);
    for (int i = 0; i < 2 && source.next(line); ++i)
        test.Header().appendLineUtf8(line);
    if (test.JumpColumns() > 0)
        test.Header().DelColls(0, test.JumpColumns());
    source.next(line); // the separator line
    return true;
}

// The UTF-8 of each byte of Windows-1252, as decodeCp1252 reads it: one to three bytes.
struct Cp1252Utf8 {
    unsigned char length[256];
    char bytes[256][3];
};

const Cp1252Utf8& cp1252Utf8() {
    static const Cp1252Utf8 table = [] {
        Cp1252Utf8 t{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArray utf8 = platform::decodeCp1252(QByteArrayView(&byte, 1)).toUtf8();
            t.length[b] = static_cast<unsigned char>(utf8.size());
            std::memcpy(t.bytes[b], utf8.constData(), size_t(utf8.size()));
        }
        return t;
    }();
    return table;
}

// Windows-1252 text converted to UTF-8 in its own buffer, from the end backwards (each character
// takes at least as many bytes as before); plain ASCII stays as it is.
void cp1252ToUtf8(std::string& text) {
    const Cp1252Utf8& table = cp1252Utf8();
    size_t extra = 0;
    for (const char c : text)
        extra += table.length[static_cast<unsigned char>(c)] - 1u;
    if (extra == 0)
        return;
    size_t from = text.size();
    text.resize(from + extra);
    char* p = text.data();
    for (size_t to = text.size(); from > 0;) {
        const auto c = static_cast<unsigned char>(p[--from]);
        const size_t n = table.length[c];
        to -= n;
        std::memcpy(p + to, table.bytes[c], n);
    }
}

// Appends the data lines of text (as it stands in the file, or UTF-8 when utf8) to box, split on
// several threads; the leading skip cells of every row are dropped as it is added, which gives
// the rows DelColls would leave without copying the block again. Windows-1252 text is converted
// to UTF-8 first, in place. Returns the most cells a line had before dropping.
int appendData(TDBBox& box, std::string&& text, bool utf8, int skipCells) {
    if (!utf8 && !LineSource::isAsciiText(text))
        cp1252ToUtf8(text);
    return box.appendTextUtf8(std::move(text), std::max(skipCells, 0));
}

} // namespace

struct TDatabrowser::Reader {
    QFile file;
    std::unique_ptr<LineSource> source;
    int widest = 0;
    bool anyRows = false;
};

QString CutAtCR(const QString& text) {
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    return cr < 0 ? text : text.left(cr);
}

TDatabrowser::TDatabrowser(const QString& Afile) {
    if (!Afile.isEmpty() && QFileInfo::exists(Afile))
        LoadFile(Afile);
}

TDatabrowser::~TDatabrowser() = default;

bool TDatabrowser::LoadFile(const QString& afile) {
    m_reader.reset();
    FdbTarga.clear();
    FDbHeader.clear();
    FdbData.clear();
    QFile file(afile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        LineSource source(file);
        m_encoding = source.encoding();
        if (!readHead(source, *this))
            return false;
        // The data block is by far the largest: it is read whole and split on several threads.
        const int widest = appendData(FdbData, source.takeRest(), source.isUtf8(), FJumpColumns);
        if (FdbData.Rowcount() > 0 && widest < std::max(FJumpColumns, 0))
            throw std::out_of_range("List index out of bounds (0)");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TDatabrowser::BeginLoad(const QString& afile) {
    m_reader.reset();
    FdbTarga.clear();
    FDbHeader.clear();
    FdbData.clear();
    auto reader = std::make_unique<Reader>();
    reader->file.setFileName(afile);
    if (!reader->file.open(QIODevice::ReadOnly))
        return false;
    try {
        reader->source = std::make_unique<LineSource>(reader->file);
        m_encoding = reader->source->encoding();
        if (!readHead(*reader->source, *this))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    m_reader = std::move(reader);
    return true;
}

bool TDatabrowser::ReadData(TDBBox& into, qsizetype bytes) {
    // The box's text buffer takes the stretch: one box read stretch after stretch keeps its room.
    std::string text = into.takeText();
    if (!m_reader)
        return false;
    m_reader->source->takeChunk(size_t(std::max<qsizetype>(bytes, 1)), text);
    const bool got = !text.empty();
    if (got) {
        const int widest = appendData(into, std::move(text), m_reader->source->isUtf8(), FJumpColumns);
        m_reader->widest = std::max(m_reader->widest, widest);
        m_reader->anyRows = m_reader->anyRows || into.Rowcount() > 0;
    }
    // The stretch that reaches the end of the file closes it.
    if (m_reader->source->atEnd()) {
        const bool failed = m_reader->anyRows && m_reader->widest < std::max(FJumpColumns, 0);
        m_reader.reset();
        if (failed)
            throw std::out_of_range("List index out of bounds (0)");
    }
    return got;
}

bool TDatabrowser::IsReading() const {
    return m_reader != nullptr;
}

bool TDatabrowser::Savetofile(const QString& afile) {
    QSaveFile file(afile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    try {
        auto writeText = [&](const QString& text) {
            const QByteArray bytes = encodeTestText(text, m_encoding);
            if (file.write(bytes) != bytes.size())
                throw std::runtime_error(file.errorString().toStdString());
        };
        const QByteArray bom = byteOrderMark(m_encoding);
        if (file.write(bom) != bom.size())
            throw std::runtime_error(file.errorString().toStdString());
        writeText(QString::number(FdbTarga.Rowcount() + 3) + QStringLiteral("\r\n"));
        FdbTarga.Savetofile(file, m_encoding);
        writeText(QStringLiteral("\r\n"));
        FDbHeader.Savetofile(file, m_encoding);
        writeText(QStringLiteral("\r\n"));
        FdbData.Savetofile(file, m_encoding);
        return platform::commitDurably(file);
    } catch (const std::exception&) {
        file.cancelWriting();
        return false;
    }
}

void TDatabrowser::ADD_ELEMENTS(TDBBox& abox, const QString& aline, bool aNo_Duplicate) {
    if (aline.isEmpty())
        return;
    try {
        std::vector<TestCellSpan> spans;
        splitTestLine(aline.utf16(), aline.size(), spans, !aNo_Duplicate);
        QStringList cells;
        cells.reserve(qsizetype(spans.size()));
        for (const TestCellSpan& s : spans) {
            QString cell = aline.mid(s.start, s.length);
            if (aNo_Duplicate && cells.contains(cell, Qt::CaseInsensitive)) {
                QString candidate;
                int i = 1;
                // The comparison ignores case and includes names already changed, so the cells A,
                // a, A become A, a_1, A_2.
                do {
                    candidate = cell + QLatin1Char('_') + QString::number(i++);
                } while (cells.contains(candidate, Qt::CaseInsensitive));
                cell = candidate;
            }
            cells.append(cell);
        }
        if (aNo_Duplicate)
            trimTrailingEmptyCells(cells, [](const QString& c) { return c.isEmpty(); });
        abox.AddRow(cells);
    } catch (const std::exception&) {
        // A line that cannot be split adds no row.
    }
}

// Joins the two header rows column by column: "Speed" above "rpm" gives "Speed[rpm]". Without
// header columns alist keeps its former contents; otherwise they are replaced.
void TDatabrowser::GetChnList(QStringList& alist) const {
    if (FDbHeader.ColCount() == 0)
        return;
    alist.clear();
    for (int c = 0; c < FDbHeader.ColCount(); ++c)
        alist.append(FDbHeader.GetCell(c, 0) + QLatin1Char('[') + FDbHeader.GetCell(c, 1) + QLatin1Char(']'));
}
