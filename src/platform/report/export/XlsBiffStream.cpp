#include "platform/report/export/XlsBiffStream.h"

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

void XlsBiffStream::patch32(qint64 offset, std::uint32_t v) {
    qToLittleEndian(v, m_bytes.data() + offset);
}

void XlsBiffStream::record(std::uint16_t type, const QByteArray& data) {
    qsizetype pos = 0;
    do {
        const qsizetype chunk = std::min<qsizetype>(MaxRecordData, data.size() - pos);
        u16(m_bytes, pos == 0 ? type : std::uint16_t(Continue));
        u16(m_bytes, std::uint16_t(chunk));
        m_bytes.append(data.constData() + pos, chunk);
        pos += chunk;
    } while (pos < data.size());
}

namespace {

std::size_t slotOf(QStringView text, std::size_t mask) {
    return std::size_t(qHash(text, 0)) & mask;
}

} // namespace

void XlsSharedStrings::grow() {
    std::vector<std::uint32_t> table(std::max<std::size_t>(1024, m_slots.size() * 2), 0);
    const std::size_t mask = table.size() - 1;
    for (std::uint32_t i = 0; i < size(); ++i) {
        std::size_t k = slotOf(at(i), mask);
        while (table[k] != 0)
            k = (k + 1) & mask;
        table[k] = i + 1;
    }
    m_slots.swap(table);
}

std::uint32_t XlsSharedStrings::add(const QString& text) {
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t k = slotOf(text, mask);
    for (; m_slots[k] != 0; k = (k + 1) & mask) {
        if (m_texts[m_slots[k] - 1] == text)
            return m_slots[k] - 1;
    }
    m_texts.push_back(text);
    m_slots[k] = size();
    return size() - 1;
}

qint64 XlsBiffStream::sharedStrings(const XlsSharedStrings& strings, std::uint32_t totalReferences,
                                    qint64 offset, const std::function<bool(const QByteArray&)>& out) {
    // The records are laid out by hand: a string's 3-byte header never splits, and a string whose
    // characters run over a record boundary continues in the next CONTINUE after a fresh option
    // byte (1: 16-bit characters).
    struct Bucket {
        std::uint32_t streamOffset;
        std::uint16_t recordOffset;
    };
    std::vector<Bucket> buckets;
    // EXTSST must fit one record: at most 128 groups, of 8 strings or more.
    const std::uint32_t bucketSize = std::max<std::uint32_t>(8, (strings.size() + 127) / 128);
    QByteArray rec, pending; // the record being made; records not handed out yet
    qint64 recordStart = offset;
    bool refused = false;
    const auto handOut = [&]() {
        refused = refused || !out(pending);
        pending.clear();
    };
    u32(rec, totalReferences);
    u32(rec, std::uint32_t(strings.size()));
    bool first = true;
    auto flush = [&]() {
        u16(pending, first ? std::uint16_t(Sst) : std::uint16_t(Continue));
        u16(pending, std::uint16_t(rec.size()));
        pending.append(rec);
        recordStart += 4 + rec.size();
        rec.clear();
        first = false;
        if (pending.size() >= 256 * 1024)
            handOut();
    };
    for (std::uint32_t i = 0; i < strings.size() && !refused; ++i) {
        const QStringView s = strings.at(i);
        if (rec.size() + 3 + 2 > MaxRecordData)
            flush();
        if (i % bucketSize == 0)
            buckets.push_back({std::uint32_t(recordStart + 4 + rec.size()), std::uint16_t(4 + rec.size())});
        u16(rec, std::uint16_t(s.size()));
        u8(rec, 1);
        qsizetype done = 0;
        while (done < s.size()) {
            const qsizetype room = (MaxRecordData - rec.size()) / 2;
            if (room <= 0) {
                flush();
                u8(rec, 1);
                continue;
            }
            const qsizetype n = std::min(room, s.size() - done);
            utf16(rec, s.mid(done, n));
            done += n;
        }
    }
    flush();

    QByteArray ext;
    u16(ext, std::uint16_t(bucketSize));
    for (const Bucket& b : buckets) {
        u32(ext, b.streamOffset);
        u16(ext, b.recordOffset);
        u16(ext, 0);
    }
    XlsBiffStream extSst;
    extSst.record(ExtSst, ext);
    pending.append(extSst.bytes());
    handOut();
    return refused ? -1 : recordStart + extSst.size() - offset;
}

} // namespace platform
