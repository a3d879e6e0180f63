#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QStringView>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace platform {

// The distinct texts of a workbook, each with its index in the order first added. A long report has
// many: each is kept as the text it was added as (so that it shares its characters with the
// report's own copy) and found again through an open-addressing table of indices, some 32 bytes a
// text in all.
class XlsSharedStrings {
public:
    // The index of `text`, added when it is new.
    std::uint32_t add(const QString& text);
    std::uint32_t size() const { return std::uint32_t(m_texts.size()); }
    QStringView at(std::uint32_t index) const { return m_texts[index]; }

private:
    void grow();

    std::deque<QString> m_texts;
    std::vector<std::uint32_t> m_slots; // index + 1; 0: empty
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
    // refused them.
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
