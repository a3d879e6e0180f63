#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <QStringView>

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

namespace platform {

// The distinct texts of a workbook, each with its index in the order first added. A long report has
// many, so their characters go to a spool device (little-endian UTF-16, one after the other, in
// index order) and only a hash and a length of each stay in memory, with an open-addressing table
// of indices: 12 to 17 bytes a text. A hash that matches is checked against the spooled characters;
// a small cache of recent texts keeps repeated texts from reading the spool.
class XlsSharedStrings {
public:
    // `spool` is open for reading and writing, empty, and outlives the table.
    explicit XlsSharedStrings(QIODevice* spool);

    // The index of `text` in `*index`, added when it is new; false when the spool fails (then
    // errorString() says why and the table stays as it was).
    bool add(const QString& text, std::uint32_t* index);
    std::uint32_t size() const { return std::uint32_t(m_hashes.size()); }
    qsizetype length(std::uint32_t index) const;
    // Text `index` read back from the spool (an empty text when the spool fails).
    QString at(std::uint32_t index) const;
    QString errorString() const { return m_spool->errorString(); }

    // Reads the texts back from the spool in index order, each as its little-endian UTF-16 bytes.
    class Reader {
    public:
        explicit Reader(const XlsSharedStrings& strings) : m_strings(strings) {}
        // The bytes of the next text (2 × its length), valid until the next call; nullptr when the
        // spool fails.
        const char* next();

    private:
        const XlsSharedStrings& m_strings;
        std::uint32_t m_index = 0;
        qint64 m_position = 0; // in the spool, of m_buffer's first byte
        QByteArray m_buffer;
        qsizetype m_start = 0; // of the next text in m_buffer
    };

private:
    void grow();
    qint64 offset(std::uint32_t index) const;
    // `size` bytes spooled at `offset`, written out or still pending.
    bool read(qint64 offset, qsizetype size, char* to) const;
    bool flush() const;
    // Whether text `index` is `text`; `*failed` when the spool could not be read.
    bool equals(std::uint32_t index, const QString& text, bool* failed) const;

    static constexpr std::uint32_t kGroup = 16; // texts per stored offset
    static constexpr std::uint16_t kLong = 0xFFFF;

    QIODevice* m_spool;
    mutable QByteArray m_pending; // spooled characters not written out yet
    mutable qint64 m_written = 0; // bytes on the device
    // In blocks, so that growing never holds two copies.
    std::deque<std::uint32_t> m_hashes;
    std::deque<std::uint16_t> m_lengths; // kLong: in m_longLengths
    std::unordered_map<std::uint32_t, qsizetype> m_longLengths;
    std::deque<qint64> m_groupOffsets;  // of text k × kGroup
    std::vector<std::uint32_t> m_slots; // index + 1; 0: empty
    struct Recent {
        QString text;
        std::uint32_t index = 0;
    };
    std::vector<Recent> m_recent; // by hash
};

// A BIFF8 record stream (the "Workbook" stream of an Excel 97-2003 file) as bytes. Each record is
// its 16-bit type, its 16-bit data length and the data, all little-endian; data longer than
// MaxRecordData continues in CONTINUE records.
class XlsBiffStream {
public:
    static constexpr int MaxRecordData = 8224;

    // Record types used by the writer.
    enum Type : std::uint16_t {
        Bof = 0x0809,
        Eof = 0x000A,
        Continue = 0x003C,
        Codepage = 0x0042,
        Window1 = 0x003D,
        DateMode = 0x0022,
        Font = 0x0031,
        Format = 0x041E,
        Xf = 0x00E0,
        Style = 0x0293,
        Palette = 0x0092,
        BoundSheet = 0x0085,
        Sst = 0x00FC,
        ExtSst = 0x00FF,
        ColInfo = 0x007D,
        Dimensions = 0x0200,
        Row = 0x0208,
        Number = 0x0203,
        LabelSst = 0x00FD,
        Blank = 0x0201,
        Window2 = 0x023E,
        MergedCells = 0x00E5,
    };

    QByteArray& bytes() { return m_bytes; }
    const QByteArray& bytes() const { return m_bytes; }
    qint64 size() const { return m_bytes.size(); }

    // Appends one record; data beyond MaxRecordData goes into CONTINUE records.
    void record(std::uint16_t type, const QByteArray& data);
    // The shared string table starting at `offset` of the stream: SST and its CONTINUE records
    // (strings split by the BIFF8 rules), then EXTSST, the index into it by groups of 8 strings,
    // handed to `out` a few records at a time. Returns the number of bytes, or -1 when `out`
    // refused them or the spooled texts could not be read. Without `out` it only counts the bytes,
    // from the texts' lengths.
    static qint64 sharedStrings(const XlsSharedStrings& strings, std::uint32_t totalReferences, qint64 offset,
                                const std::function<bool(const QByteArray&)>& out);

    // Little-endian builders for record data.
    static void u8(QByteArray& d, std::uint8_t v) { d.append(char(v)); }
    static void u16(QByteArray& d, std::uint16_t v);
    static void u32(QByteArray& d, std::uint32_t v);
    static void f64(QByteArray& d, double v);
    // A string with an 8-bit (short) or 16-bit character count, always stored as UTF-16.
    static void shortString(QByteArray& d, const QString& s);
    static void longString(QByteArray& d, const QString& s);
    // Overwrites 4 bytes at an offset of the stream.
    void patch32(qint64 offset, std::uint32_t v);

private:
    QByteArray m_bytes;
};

} // namespace platform
