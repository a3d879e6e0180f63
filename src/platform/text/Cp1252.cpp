/*
 * Converts between QString and bytes in Windows-1252 or in Unicode with a byte-order mark.
 * decodeText has detectTextEncoding look for a mark, strips it and picks the decoder; encodeText
 * writes the mark of the encoding it is given, so passing back what decodeText reported keeps the
 * form of the text. Bytes without a mark are read as Windows-1252, even if they would be valid
 * UTF-8. The single-byte functions share highTable, indexed to decode and searched to encode.
 */
#include "platform/text/Cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

// 0x80..0x9F; the undefined positions hold their own number.
const char16_t highTable[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80..0x9F the code page equals Latin-1 and c is its own byte. The rest is searched:
// 0x20AC at index 0 gives 0x80, and 0x0081 finds itself. -1 means there is no byte for it.
int byteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (highTable[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

QString decodeCp1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        dst[i] = QChar(b >= 0x80 && b < 0xA0 ? highTable[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray encodeCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int b = byteOf(c.unicode());
        // Works per UTF-16 unit, so a character outside the basic plane becomes two question
        // marks. canEncodeCp1252 tells beforehand whether any would appear.
        out.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

bool canEncodeCp1252(const QString& text) {
    for (const QChar c : text)
        if (byteOf(c.unicode()) < 0)
            return false;
    return true;
}

TextEncoding detectTextEncoding(QByteArrayView bytes) {
    // Each size test precedes the indexing, so empty input falls through to Cp1252.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        return TextEncoding::Utf8Bom;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return TextEncoding::Utf16LeBom;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF)
        return TextEncoding::Utf16BeBom;
    return TextEncoding::Cp1252;
}

QString decodeText(QByteArrayView bytes, TextEncoding* encoding) {
    const TextEncoding e = detectTextEncoding(bytes);
    if (encoding)
        *encoding = e;
    switch (e) {
    case TextEncoding::Utf8Bom:
        // The mark is cut off here and is not part of the text.
        return QString::fromUtf8(bytes.sliced(3));
    case TextEncoding::Utf16LeBom: {
        QStringDecoder dec(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return dec.decode(bytes.sliced(2));
    }
    case TextEncoding::Utf16BeBom: {
        QStringDecoder dec(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return dec.decode(bytes.sliced(2));
    }
    case TextEncoding::Cp1252:
        break;
    }
    return decodeCp1252(bytes);
}

QByteArray encodeText(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
    case TextEncoding::Utf16LeBom: {
        QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
        return QByteArray("\xFF\xFE", 2) + QByteArray(enc.encode(text));
    }
    case TextEncoding::Utf16BeBom: {
        QStringEncoder enc(QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless);
        return QByteArray("\xFE\xFF", 2) + QByteArray(enc.encode(text));
    }
    case TextEncoding::Cp1252:
        break;
    }
    return encodeCp1252(text);
}

} // namespace platform
