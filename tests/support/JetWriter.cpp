/*
 * Builds a small Jet 4 data base in memory from the tables and rows collected by addTable and
 * addRow, and can write it to disk. toBytes first derives a layout for each table, encodes rows to
 * bytes and groups them into pages; only then are page numbers handed out, because they depend on
 * how many pages each table fills. The catalog is encoded twice, since its rows hold those
 * numbers. After that the header, the map page, the definitions and the data pages are copied into
 * one zero-filled buffer. Table index t means the same table in the table list, the encoded list
 * and the map rows.
 */
#include "JetWriter.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int kPage = 4096;

enum : quint8 {
    kBool = 0x01,
    kByte = 0x02,
    kInt = 0x03,
    kLong = 0x04,
    kMoney = 0x05,
    kFloat = 0x06,
    kDouble = 0x07,
    kDate = 0x08,
    kText = 0x0a,
    kOle = 0x0b,
    kMemo = 0x0c
};

// Stores the low 16 bits at a fixed position; the array must already reach at + 2, as nothing
// grows here.
void put16(QByteArray& b, int at, int v) {
    qToLittleEndian<quint16>(static_cast<quint16>(v), b.data() + at);
}
void put32(QByteArray& b, int at, qint64 v) {
    qToLittleEndian<quint32>(static_cast<quint32>(v), b.data() + at);
}
void append16(QByteArray& b, int v) {
    char buf[2];
    qToLittleEndian<quint16>(static_cast<quint16>(v), buf);
    b.append(buf, 2);
}

QByteArray utf16(const QString& s) {
    QByteArray out;
    for (QChar c : s)
        append16(out, c.unicode());
    return out;
}

// Works in place and is its own inverse: running it again with the same key restores the data.
void rc4(const quint8* key, int keyLen, quint8* data, int len) {
    quint8 s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<quint8>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLen]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < len; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xff];
    }
}

// Where a column's value sits in a row: fixedOffset counts from the first byte after the column
// count and applies to fixed columns, varIndex is the position among the variable ones.
struct ColumnLayout {
    quint8 type = 0;
    bool fixed = true;
    int size = 0;
    int fixedOffset = 0;
    int varIndex = 0;
};

quint8 jetType(JetWriter::Type t) {
    switch (t) {
    case JetWriter::Type::Boolean:
        return kBool;
    case JetWriter::Type::Byte:
        return kByte;
    case JetWriter::Type::Integer:
        return kInt;
    case JetWriter::Type::Long:
        return kLong;
    case JetWriter::Type::Currency:
        return kMoney;
    case JetWriter::Type::Single:
        return kFloat;
    case JetWriter::Type::Double:
        return kDouble;
    case JetWriter::Type::DateTime:
        return kDate;
    case JetWriter::Type::Text:
        return kText;
    case JetWriter::Type::Memo:
        return kMemo;
    }
    return kText;
}

int fixedSize(quint8 type) {
    switch (type) {
    case kBool:
        return 0; // a boolean lives in the null mask
    case kByte:
        return 1;
    case kInt:
        return 2;
    case kLong:
    case kFloat:
        return 4;
    case kMoney:
    case kDouble:
    case kDate:
        return 8;
    default:
        // A negative size tells layoutOf that the column is variable; zero would not do, as
        // booleans already use it.
        return -1;
    }
}

} // namespace

int JetWriter::addTable(const QString& name, const QList<Column>& columns) {
    // User tables are marked non-system here; the catalog is added in toBytes, so positions
    // returned to the caller do not count it.
    tables_.append({name, columns, {}, false});
    return static_cast<int>(tables_.size()) - 1;
}

void JetWriter::addRow(int table, const QVariantList& values) {
    // The position must come from addTable. The number of values is not compared with the columns:
    // encodeRow treats absent values as NULL and ignores surplus ones.
    tables_[table].rows.append(values);
}

QByteArray JetWriter::toBytes() const {
    // The catalog first: MSysObjects with one row per user table, whose Id is filled in once the
    // pages are laid out.
    struct Encoded {
        QList<ColumnLayout> layout;
        int fixedBytes = 0;
        int varCount = 0;
        QList<QByteArray> rows;
        int tdefPage = 0;
        int firstDataPage = 0;
        QList<QList<QByteArray>> pages; // rows per data page
    };

    Table catalog{QStringLiteral("MSysObjects"),
                  {{QStringLiteral("Id"), Type::Long},
                   {QStringLiteral("ParentId"), Type::Long},
                   {QStringLiteral("Name"), Type::Text, 128},
                   {QStringLiteral("Type"), Type::Integer},
                   {QStringLiteral("Flags"), Type::Long},
                   {QStringLiteral("LvProp"), Type::Memo}},
                  {},
                  true};
    QList<Table> all;
    all.append(catalog);
    // The catalog takes index 0, so the user table at position k is all[k + 1].
    all.append(tables_);

    auto layoutOf = [](const Table& t, Encoded& e) {
        for (const Column& c : t.columns) {
            ColumnLayout l;
            l.type = jetType(c.type);
            // The public Type has no OLE member, so the catalog's LvProp is declared as a memo and
            // switched here.
            if (t.system && c.name == QLatin1String("LvProp"))
                l.type = kOle;
            const int fs = fixedSize(l.type);
            if (fs >= 0) {
                l.fixed = true;
                l.size = l.type == kBool ? 1 : fs;
                // Columns Long, Boolean, Double and Text get fixed offsets 0, 4 and 4 and variable
                // index 0, with 12 fixed bytes in all: the boolean advances nothing.
                l.fixedOffset = e.fixedBytes;
                e.fixedBytes += fs;
            } else {
                l.fixed = false;
                // Text length is given in characters but stored in bytes, two per UTF-16 unit, so
                // 50 becomes 100.
                l.size = l.type == kText ? 2 * c.length : 0;
                l.varIndex = e.varCount++;
            }
            e.layout.append(l);
        }
    };

    auto encodeRow = [](const Encoded& e, const QVariantList& values) {
        const int n = static_cast<int>(e.layout.size());
        QByteArray fixed(e.fixedBytes, '\0');
        QByteArray mask((n + 7) / 8, '\0');
        QList<QByteArray> vars(e.varCount);
        for (int i = 0; i < n; ++i) {
            const ColumnLayout& l = e.layout[i];
            const QVariant v = i < values.size() ? values[i] : QVariant();
            if (l.type == kBool) {
                // False and NULL both leave the bit clear, so a row cannot tell them apart.
                if (v.isValid() && v.toBool())
                    mask[i / 8] = static_cast<char>(mask[i / 8] | (1 << (i % 8)));
                continue;
            }
            // The fixed bytes of a NULL stay zero and a variable NULL stays empty; the clear mask
            // bit is what separates NULL from a real 0 or an empty text.
            if (!v.isValid() || v.isNull())
                continue;
            mask[i / 8] = static_cast<char>(mask[i / 8] | (1 << (i % 8)));
            char* at = fixed.data() + l.fixedOffset;
            switch (l.type) {
            case kByte:
                *at = static_cast<char>(v.toInt());
                break;
            case kInt:
                qToLittleEndian<qint16>(static_cast<qint16>(v.toInt()), at);
                break;
            case kLong:
                qToLittleEndian<qint32>(v.toInt(), at);
                break;
            case kFloat: {
                const float f = v.toFloat();
                std::memcpy(at, &f, 4);
                break;
            }
            case kDouble:
            case kDate: {
                const double d = v.toDouble();
                std::memcpy(at, &d, 8);
                break;
            }
            case kMoney:
                // Currency is a 64-bit integer in ten-thousandths: 12.5 is stored as 125000.
                // Rounding keeps binary fractions from losing the last digit.
                qToLittleEndian<qint64>(static_cast<qint64>(std::llround(v.toDouble() * 10000.0)), at);
                break;
            case kText:
                vars[l.varIndex] = utf16(v.toString());
                break;
            case kMemo: {
                // An inline long value: length with flag 0x80000000, two unused words, the text.
                const QByteArray text = utf16(v.toString());
                QByteArray memo(12, '\0');
                // The text "ab" takes 4 bytes, so the length word is 0x80000004 and the whole
                // value 16 bytes.
                put32(memo, 0, static_cast<qint64>(text.size()) | 0x80000000LL);
                vars[l.varIndex] = memo + text;
                break;
            }
            default:
                break;
            }
        }
        // Offsets count from the row's start, column count included. A Long 7 and a Text "AB" give
        // 2 + 4 + 4 bytes, then the offsets 10 and 6, the variable count 1 and the mask 0x03: 17
        // bytes in total.
        QByteArray row;
        append16(row, n);
        row += fixed;
        QList<int> offsets;
        for (const QByteArray& var : vars) {
            offsets.append(static_cast<int>(row.size()));
            row += var;
        }
        // The extra offset marks the end of the last variable value, so each length is the
        // difference of two neighbouring offsets.
        offsets.append(static_cast<int>(row.size()));
        for (int i = static_cast<int>(offsets.size()) - 1; i >= 0; --i)
            append16(row, offsets[i]);
        append16(row, e.varCount);
        row += mask;
        return row;
    };

    QList<Encoded> enc(all.size());
    for (int t = 0; t < all.size(); ++t)
        layoutOf(all[t], enc[t]);

    auto paginate = [](Encoded& e) {
        e.pages.clear();
        QList<QByteArray> page;
        // The page header takes 14 bytes, and each row costs its own size plus a 2-byte offset
        // entry. Rows of 1000 bytes therefore go four to a page: 14 + 4 * 1002 = 4022, and a fifth
        // would pass 4096.
        int used = 14;
        for (const QByteArray& row : e.rows) {
            if (row.size() + 2 > kPage - 14)
                throw std::runtime_error("JetWriter: row too long for one page");
            if (used + row.size() + 2 > kPage) {
                e.pages.append(page);
                page.clear();
                used = 14;
            }
            page.append(row);
            used += static_cast<int>(row.size()) + 2;
        }
        // An empty table still gets one empty page; otherwise firstDataPage would point at the
        // next table's definition.
        if (!page.isEmpty() || e.pages.isEmpty())
            e.pages.append(page);
    };

    // User tables are encoded first; the catalog's row count is known, so its page count is too.
    for (int t = 1; t < all.size(); ++t) {
        for (const QVariantList& r : all[t].rows)
            enc[t].rows.append(encodeRow(enc[t], r));
        paginate(enc[t]);
    }
    // Catalog rows with provisional ids to count its pages, then the real layout.
    auto catalogRows = [&]() {
        enc[0].rows.clear();
        for (int t = 1; t < all.size(); ++t)
            enc[0].rows.append(
                encodeRow(enc[0], {enc[t].tdefPage, 0x0F000001, all[t].name, 1, 0, QVariant()}));
        paginate(enc[0]);
    };
    // Ids are still 0 in this pass. They are fixed 4-byte values, so the second pass yields rows
    // of the same size and the page count found here stays valid.
    catalogRows();
    // Pages 0 and 1 are taken by the header and the maps. With two user tables of one data page
    // each, the definitions land on pages 2, 4 and 6, the data on 3, 5 and 7, and pageCount is 8.
    int next = 2;
    for (int t = 0; t < all.size(); ++t) {
        enc[t].tdefPage = next++;
        enc[t].firstDataPage = next;
        next += static_cast<int>(enc[t].pages.size());
    }
    catalogRows();
    const int pageCount = next;

    QByteArray file(pageCount * kPage, '\0');

    // Page 0.
    {
        QByteArray& b = file;
        b[1] = 0x01;
        // Sixteen bytes include the terminating zero, which fills the space up to the version at
        // 0x14.
        std::memcpy(b.data() + 4, "Standard Jet DB", 16);
        put32(b, 0x14, 1);
        QByteArray plain(128, '\0');
        // The offsets are those of the file header; subtracting 0x18 turns them into positions
        // within the encrypted block. All fields must be set before rc4 runs.
        put16(plain, 0x3C - 0x18, 1252);
        put32(plain, 0x3E - 0x18, 0);
        put16(plain, 0x6E - 0x18, 0x409);
        const quint8 key[4] = {0xC7, 0xDA, 0x39, 0x6B};
        rc4(key, 4, reinterpret_cast<quint8*>(plain.data()), 128);
        std::memcpy(b.data() + 0x18, plain.constData(), 128);
    }

    auto writeDataPage = [&](int pageNo, int owner, const QList<QByteArray>& rows) {
        char* p = file.data() + pageNo * kPage;
        p[0] = 0x01;
        p[1] = 0x01;
        qToLittleEndian<quint32>(static_cast<quint32>(owner), p + 4);
        qToLittleEndian<quint16>(static_cast<quint16>(rows.size()), p + 12);
        int end = kPage;
        for (int i = 0; i < rows.size(); ++i) {
            // Rows of 17 and 20 bytes start at 4079 and 4059; the offset table ends at 18, which
            // leaves 4041 bytes free.
            const int start = end - static_cast<int>(rows[i].size());
            std::memcpy(p + start, rows[i].constData(), static_cast<std::size_t>(rows[i].size()));
            qToLittleEndian<quint16>(static_cast<quint16>(start), p + 14 + 2 * i);
            end = start;
        }
        const int freeSpace = end - (14 + 2 * static_cast<int>(rows.size()));
        qToLittleEndian<quint16>(static_cast<quint16>(freeSpace), p + 2);
    };

    // Page 1: two map rows per table (usage, then free space).
    QList<QByteArray> maps;
    for (const Encoded& e : enc) {
        const int n = static_cast<int>(e.pages.size());
        // Bit i of the usage map stands for page firstDataPage + i, after one type byte and the
        // 4-byte start page. Ten pages need two bitmap bytes, so 7 in all.
        QByteArray usage(5 + (n + 7) / 8, '\0');
        put32(usage, 1, e.firstDataPage);
        for (int i = 0; i < n; ++i)
            usage[5 + i / 8] = static_cast<char>(usage[5 + i / 8] | (1 << (i % 8)));
        // The free-space bitmap stays zero, so no page is listed as having room.
        QByteArray freeMap(6, '\0');
        put32(freeMap, 1, e.firstDataPage);
        maps.append(usage);
        maps.append(freeMap);
    }
    writeDataPage(1, 0, maps);

    for (int t = 0; t < all.size(); ++t) {
        const Encoded& e = enc[t];
        const Table& table = all[t];
        // TDEF.
        QByteArray d(kPage, '\0');
        d[0] = 0x02;
        d[1] = 0x01;
        d[2] = 'V';
        d[3] = 'C';
        put32(d, 0x10, e.rows.size());
        d[0x28] = static_cast<char>(table.system ? 0x53 : 0x4E);
        const int ncols = static_cast<int>(table.columns.size());
        put16(d, 0x29, ncols);
        put16(d, 0x2B, e.varCount);
        put16(d, 0x2D, ncols);
        put32(d, 0x2F, 0);
        put32(d, 0x33, 0);
        // A map pointer holds the page number above a low byte with the row number: for t = 1 the
        // two are 0x102 and 0x103, matching the order in which maps was filled.
        put32(d, 0x37, (1 << 8) | (2 * t));
        put32(d, 0x3B, (1 << 8) | (2 * t + 1));
        int at = 0x3F;
        // Each column gets a 25-byte descriptor. The names follow after the last descriptor, in
        // the same column order, each with its length in bytes before it.
        for (int c = 0; c < ncols; ++c) {
            const ColumnLayout& l = e.layout[c];
            d[at] = static_cast<char>(l.type);
            put16(d, at + 5, c);
            put16(d, at + 7, l.fixed ? 0 : l.varIndex);
            put16(d, at + 9, c);
            if (l.type == kText || l.type == kMemo)
                put16(d, at + 11, 0x409);
            d[at + 15] = static_cast<char>((l.fixed ? 0x01 : 0x00) | 0x02);
            put16(d, at + 21, l.fixed ? l.fixedOffset : 0);
            put16(d, at + 23, l.size);
            at += 25;
        }
        for (const Column& c : table.columns) {
            const QByteArray name = utf16(c.name);
            put16(d, at, static_cast<int>(name.size()));
            std::memcpy(d.data() + at + 2, name.constData(), static_cast<std::size_t>(name.size()));
            at += 2 + static_cast<int>(name.size());
        }
        if (at > kPage)
            throw std::runtime_error("JetWriter: table definition too long for one page");
        // The cursor now equals the bytes used: for columns "Id" and "Name" it is 63 + 50 + 6 + 10
        // = 129.
        put32(d, 0x08, at);
        std::memcpy(file.data() + e.tdefPage * kPage, d.constData(), kPage);
        // Data pages follow their definition without gaps, as the page numbering and the usage map
        // assume.
        for (int p = 0; p < e.pages.size(); ++p)
            writeDataPage(e.firstDataPage + p, e.tdefPage, e.pages[p]);
    }
    return file;
}

bool JetWriter::write(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A row or definition that is too long makes toBytes throw, so that case does not come back as
    // false.
    const QByteArray bytes = toBytes();
    // QFile buffers writes, so a full disk may show only at the flush.
    return f.write(bytes) == bytes.size() && f.flush();
}

} // namespace testsupport
