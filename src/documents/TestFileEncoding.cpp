#include "documents/TestFileEncoding.h"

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
