/*
 * Builds the little-endian records of a BIFF8 stream and keeps the table of distinct texts that
 * its cells refer to by index. Texts enter through add(), which looks first in a small cache, then
 * in a hash table, and appends new ones to a buffer that flush() moves to the spool.
 * sharedStrings() later walks them in index order through Reader and lays out SST, CONTINUE and
 * EXTSST. It can run once without an output to learn the size and again to write, and both runs
 * break records at the same places.
 */
#include "platform/report/export/XlsBiffStream.h"

#include <QFileDevice>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace platform {

void XlsBiffStream::u16(QByteArray& d, std::uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    d.append(b, 2);
}

void XlsBiffStream::u32(QByteArray& d, std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    d.append(b, 4);
}

// The bits are copied into an integer first, so that the byte order is converted without reading
// the double through another type.
void XlsBiffStream::f64(QByteArray& d, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    d.append(b, 8);
}

static void utf16(QByteArray& d, QStringView s) {
    for (QChar c : s)
        XlsBiffStream::u16(d, c.unicode());
}

// The count has 8 bits, so a longer text is cut to 255 UTF-16 units to keep count and characters
// in step. The byte 1 after the count marks 16-bit characters.
void XlsBiffStream::shortString(QByteArray& d, const QString& s) {
    const QString t = s.left(255);
    u8(d, std::uint8_t(t.size()));
    u8(d, 1);
    utf16(d, t);
}

void XlsBiffStream::longString(QByteArray& d, const QString& s) {
    const QString t = s.left(65535);
    u16(d, std::uint16_t(t.size()));
    u8(d, 1);
    utf16(d, t);
}

// The four bytes must already be in the stream, as nothing is appended here. `offset` counts from
// the first byte of the stream, not from a record's data.
void XlsBiffStream::patch32(qint64 offset, std::uint32_t v) {
    qToLittleEndian(v, m_bytes.data() + offset);
}

void XlsBiffStream::record(std::uint16_t type, const QByteArray& data) {
    qsizetype pos = 0;
    // The body runs at least once, so a record without data still gets its header with length 0.
    // Data of 10,000 bytes gives a record of 8,224 and a CONTINUE of 1,776. The cut falls wherever
    // the limit does, which is why sharedStrings() splits its texts itself.
    do {
        const qsizetype chunk = std::min<qsizetype>(MaxRecordData, data.size() - pos);
        u16(m_bytes, pos == 0 ? type : std::uint16_t(Continue));
        u16(m_bytes, std::uint16_t(chunk));
        m_bytes.append(data.constData() + pos, chunk);
        pos += chunk;
    } while (pos < data.size());
}

namespace {

constexpr int kRecentBits = 12;          // 4,096 recent texts
constexpr qsizetype kRecentLength = 256; // longer texts are not kept as recent
// Serves both as the limit of unwritten characters before add() flushes and as the usual size of a
// block that Reader fetches.
constexpr qsizetype kPendingBytes = 256 * 1024;

std::uint32_t hashOf(const QString& text) {
    const quint64 h = qHash(QStringView(text), 0);
    return std::uint32_t(h) ^ std::uint32_t(h >> 32);
}

} // namespace

XlsSharedStrings::XlsSharedStrings(QIODevice* spool)
    : m_spool(spool), m_recent(std::size_t(1) << kRecentBits) {}

// Lengths are in UTF-16 units. 0xFFFF is a marker, so a text of exactly 65,535 units also has its
// length in the map.
qsizetype XlsSharedStrings::length(std::uint32_t index) const {
    const std::uint16_t n = m_lengths[index];
    return n == kLong ? m_longLengths.at(index) : n;
}

// Only every 16th offset is stored; the rest is summed from lengths. Text 35 starts at the stored
// offset of text 32 plus twice the lengths of texts 32, 33 and 34.
qint64 XlsSharedStrings::offset(std::uint32_t index) const {
    qint64 at = m_groupOffsets[index / kGroup];
    for (std::uint32_t i = index - index % kGroup; i < index; ++i)
        at += 2 * length(i);
    return at;
}

bool XlsSharedStrings::flush() const {
    if (!m_pending.isEmpty()) {
        // m_written moves only after a complete write, so after a failure the characters stay
        // pending and the next attempt starts at the same place.
        if (!m_spool->seek(m_written) || m_spool->write(m_pending) != m_pending.size())
            return false;
        m_written += m_pending.size();
        m_pending.resize(0);
    }
    auto* file = qobject_cast<QFileDevice*>(m_spool);
    return !file || file->flush();
}

bool XlsSharedStrings::read(qint64 offset, qsizetype size, char* to) const {
    // Bytes at or past m_written are still in memory. A range that starts on the device and ends
    // in the buffer is flushed first, so that one device read covers it.
    if (offset >= m_written) {
        std::memcpy(to, m_pending.constData() + (offset - m_written), std::size_t(size));
        return true;
    }
    if (offset + size > m_written && !flush())
        return false;
    if (!m_spool->seek(offset))
        return false;
    // A device may return fewer bytes than asked for, so reading goes on until the range is
    // complete; no progress counts as failure.
    for (qsizetype done = 0; done < size;) {
        const qint64 n = m_spool->read(to + done, size - done);
        if (n <= 0)
            return false;
        done += qsizetype(n);
    }
    return m_spool->seek(m_written);
}

QString XlsSharedStrings::at(std::uint32_t index) const {
    const qsizetype n = length(index);
    QByteArray bytes(2 * n, Qt::Uninitialized);
    if (!read(offset(index), bytes.size(), bytes.data()))
        return QString();
    QString text(n, Qt::Uninitialized);
    qFromLittleEndian<quint16>(bytes.constData(), n, text.data());
    return text;
}

// The caller must have checked that the lengths agree. Only then does a different size mean that
// at() gave its empty text because the spool failed.
bool XlsSharedStrings::equals(std::uint32_t index, const QString& text, bool* failed) const {
    const QString spooled = at(index);
    *failed = spooled.size() != text.size();
    return !*failed && spooled == text;
}

// The size starts at 1,024 and doubles, staying a power of two as the masks require. The kept
// hashes are enough to place the indices again; no text is read and none compared, as they are all
// distinct.
void XlsSharedStrings::grow() {
    std::vector<std::uint32_t> table(std::max<std::size_t>(1024, m_slots.size() * 2), 0);
    const std::size_t mask = table.size() - 1;
    for (std::uint32_t i = 0; i < size(); ++i) {
        std::size_t k = m_hashes[i] & mask;
        while (table[k] != 0)
            k = (k + 1) & mask;
        table[k] = i + 1;
    }
    m_slots.swap(table);
}

bool XlsSharedStrings::add(const QString& text, std::uint32_t* index) {
    const std::uint32_t hash = hashOf(text);
    // The cache takes the top 12 bits of the hash, the table the low ones. A new text simply
    // replaces the one in its place.
    Recent& recent = m_recent[hash >> (32 - kRecentBits)];
    if (recent.index != 0 && recent.text == text) {
        *index = recent.index - 1;
        return true;
    }
    // Growing comes before the search, so that the slot found below stays valid for the insertion
    // and an empty slot always ends the probing. With 1,024 slots, 768 texts fit and the next one
    // doubles the table.
    if ((size() + 1) * std::size_t(4) > m_slots.size() * std::size_t(3)) // at most 3/4 full
        grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t k = hash & mask;
    for (; m_slots[k] != 0; k = (k + 1) & mask) {
        const std::uint32_t i = m_slots[k] - 1;
        // Hash and length are in memory and rule out nearly all other texts before the spool is
        // read.
        if (m_hashes[i] != hash || length(i) != text.size())
            continue;
        bool failed = false;
        if (equals(i, text, &failed)) {
            if (text.size() <= kRecentLength)
                recent = {text, i + 1};
            *index = i;
            return true;
        }
        if (failed)
            return false;
    }
    // The last step that can fail, placed before any entry is made for the new text.
    if (m_pending.size() + 2 * text.size() > kPendingBytes && !flush())
        return false;
    // Must come before the characters are appended, while the end of the buffer is still where the
    // new text starts.
    if (size() % kGroup == 0)
        m_groupOffsets.push_back(m_written + m_pending.size());
    const qsizetype at = m_pending.size();
    m_pending.resize(at + 2 * text.size());
    qToLittleEndian<quint16>(text.constData(), text.size(), m_pending.data() + at);
    if (text.size() >= kLong)
        m_longLengths.emplace(size(), text.size());
    m_lengths.push_back(std::uint16_t(std::min<qsizetype>(text.size(), kLong)));
    m_hashes.push_back(hash);
    // size() counts the hashes, so after the push it is the new index plus one, the form in which
    // slots hold it. The long length above needs the plain index and is therefore stored before
    // the push.
    m_slots[k] = size();
    if (text.size() <= kRecentLength)
        recent = {text, size()};
    *index = size() - 1;
    return true;
}

// May be called at most once per text. The first call writes out the pending characters, as blocks
// are fetched only up to m_written.
const char* XlsSharedStrings::Reader::next() {
    if (m_index == 0 && m_buffer.isEmpty() && !m_strings.flush())
        return nullptr;
    const qsizetype need = 2 * m_strings.length(m_index);
    if (m_start + need > m_buffer.size()) {
        // The rest of the buffer moves to its front, in place.
        const qsizetype left = m_buffer.size() - m_start;
        std::memmove(m_buffer.data(), m_buffer.constData() + m_start, std::size_t(left));
        m_buffer.resize(left);
        m_position += m_start;
        m_start = 0;
        const qint64 from = m_position + m_buffer.size();
        // Fetches a whole block, or more when the text itself needs more, but never past the
        // written end. With 100,000 bytes left of a 600,000-byte text, it reads 500,000.
        const qsizetype more = qsizetype(std::min<qint64>(
            std::max<qsizetype>(need - m_buffer.size(), kPendingBytes), m_strings.m_written - from));
        if (more < need - m_buffer.size())
            return nullptr;
        const qsizetype at = m_buffer.size();
        m_buffer.resize(at + more);
        if (!m_strings.read(from, more, m_buffer.data() + at))
            return nullptr;
    }
    const char* text = m_buffer.constData() + m_start;
    m_start += need;
    ++m_index;
    return text;
}

qint64 XlsBiffStream::sharedStrings(const XlsSharedStrings& strings, std::uint32_t totalReferences,
                                    qint64 offset, const std::function<bool(const QByteArray&)>& out) {
    // The records are laid out by hand: a string's 3-byte header never splits, and a string whose
    // characters run over a record boundary continues in the next CONTINUE after a fresh option
    // byte (1: 16-bit characters). Where records break depends on the lengths alone, so counting
    // builds no bytes.
    struct Bucket {
        std::uint32_t streamOffset;
        std::uint16_t recordOffset;
    };
    // recSize and recordStart are kept in both modes, while `rec` and `pending` fill only when
    // writing; layout decisions must therefore use recSize, not rec.size().
    const bool writing = bool(out);
    std::vector<Bucket> buckets;
    // EXTSST must fit one record: at most 128 groups, of 8 strings or more.
    const std::uint32_t bucketSize = std::max<std::uint32_t>(8, (strings.size() + 127) / 128);
    QByteArray rec, pending; // the record being made; records not handed out yet
    // The first record starts with two 32-bit counts, all references and distinct texts.
    qsizetype recSize = 8;
    qint64 recordStart = offset;
    bool refused = false;
    // Once `out` has refused, it is not called again.
    const auto handOut = [&]() {
        refused = refused || !out(pending);
        pending.clear();
    };
    if (writing) {
        u32(rec, totalReferences);
        u32(rec, std::uint32_t(strings.size()));
    }
    bool first = true;
    auto flush = [&]() {
        if (writing) {
            u16(pending, first ? std::uint16_t(Sst) : std::uint16_t(Continue));
            u16(pending, std::uint16_t(recSize));
            pending.append(rec);
            rec.clear();
            if (pending.size() >= 256 * 1024)
                handOut();
        }
        recordStart += 4 + recSize;
        recSize = 0;
        first = false;
    };
    XlsSharedStrings::Reader reader(strings);
    for (std::uint32_t i = 0; i < strings.size() && !refused; ++i) {
        const qsizetype length = strings.length(i);
        const char* chars = nullptr;
        if (writing && !(chars = reader.next()))
            return -1;
        // Room is needed for the header and one character: at 8,219 bytes both just fit, at 8,220
        // a new record starts. This precedes the bucket, which must point to where the header
        // really lands.
        if (recSize + 3 + 2 > MaxRecordData)
            flush();
        // Holds the string's place in the stream and its distance from the start of its record,
        // both counting the 4-byte record header. The first string gives `offset` + 12 and 12.
        if (i % bucketSize == 0)
            buckets.push_back({std::uint32_t(recordStart + 4 + recSize), std::uint16_t(4 + recSize)});
        if (writing) {
            u16(rec, std::uint16_t(length));
            u8(rec, 1);
        }
        recSize += 3;
        qsizetype done = 0;
        while (done < length) {
            // Whole characters only, so an odd last byte stays unused. After the option byte a
            // CONTINUE takes (8,224 - 1) / 2 = 4,111 characters.
            const qsizetype room = (MaxRecordData - recSize) / 2;
            if (room <= 0) {
                flush();
                if (writing)
                    u8(rec, 1);
                recSize += 1;
                continue;
            }
            const qsizetype n = std::min(room, length - done);
            if (writing)
                rec.append(chars + 2 * done, 2 * n);
            recSize += 2 * n;
            done += n;
        }
    }
    flush();

    // For 10,000 strings the group size is 79, giving 127 entries of 8 bytes after the 2-byte
    // size: 1,018 bytes in one record.
    QByteArray ext;
    u16(ext, std::uint16_t(bucketSize));
    for (const Bucket& b : buckets) {
        u32(ext, b.streamOffset);
        u16(ext, b.recordOffset);
        u16(ext, 0);
    }
    XlsBiffStream extSst;
    extSst.record(ExtSst, ext);
    if (writing) {
        pending.append(extSst.bytes());
        handOut();
    }
    return refused ? -1 : recordStart + extSst.size() - offset;
}

} // namespace platform
