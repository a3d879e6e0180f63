/*
 * Turns text into the bytes of a test file and tells whether existing bytes are already in plain
 * CR LF form. encodeTestText converts its QString to UTF-8 and passes through appendTestText,
 * which picks the output form by encoding. Neither writes a byte-order mark, so a writer puts out
 * byteOrderMark first. isCrLfTestText scans the raw bytes without decoding them and turns down
 * UTF-16.
 */
#include "documents/TestFileEncoding.h"

#include <QUtf8StringView>

#include <algorithm>
#include <cstring>

namespace {

bool isAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

void appendTestText(QByteArray& out, std::string_view utf8, platform::TextEncoding encoding) {
    using platform::TextEncoding;
    // ASCII text has the same bytes in UTF-8 and Windows-1252, so it skips the round trip through
    // QString.
    if (encoding == TextEncoding::Utf8Bom || (encoding == TextEncoding::Cp1252 && isAscii(utf8))) {
        out.append(utf8.data(), qsizetype(utf8.size()));
        return;
    }
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (encoding == TextEncoding::Cp1252) {
        out.append(platform::encodeCp1252(text));
        return;
    }
    const bool little = encoding == TextEncoding::Utf16LeBom;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        const char lo = char(u & 0xff), hi = char(u >> 8);
        // U+20AC becomes AC 20 in little-endian and 20 AC in big-endian order. A surrogate pair is
        // two QChars and needs no case of its own.
        out.append(little ? lo : hi);
        out.append(little ? hi : lo);
    }
}

QByteArray encodeTestText(const QString& text, platform::TextEncoding encoding) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    appendTestText(out, std::string_view(utf8.constData(), size_t(utf8.size())), encoding);
    return out;
}

QByteArray byteOrderMark(platform::TextEncoding encoding) {
    switch (encoding) {
    case platform::TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF");
    case platform::TextEncoding::Utf16LeBom:
        return QByteArray("\xFF\xFE");
    case platform::TextEncoding::Utf16BeBom:
        return QByteArray("\xFE\xFF");
    case platform::TextEncoding::Cp1252:
        break;
    }
    return QByteArray();
}

bool isCrLfTestText(QByteArrayView bytes) {
    const platform::TextEncoding encoding = platform::detectTextEncoding(bytes);
    if (encoding == platform::TextEncoding::Utf8Bom) {
        bytes = bytes.sliced(3);
        if (!QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8())
            return false;
    } else if (encoding != platform::TextEncoding::Cp1252) {
        return false;
    }
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    if (n == 0)
        return true;
    if (n < 2 || p[n - 2] != '\r' || p[n - 1] != '\n')
        return false;
    // Every LF has its CR, and there are as many CRs as LFs: then every CR is followed by its LF.
    qsizetype lfs = 0;
    // q moves past each LF found; at the end of the bytes the length is 0 and memchr returns null,
    // which ends the loop.
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\n', std::size_t(p + n - q))));) {
        // The test for q == p comes first because q[-1] would lie before the data.
        if (q == p || q[-1] != '\r')
            return false;
        ++lfs;
        ++q;
    }
    // Catches a lone CR: "a\rb\r\n" passes the loop with one LF but holds two CRs.
    if (std::count(p, p + n, '\r') != lfs)
        return false;
    return true;
}
