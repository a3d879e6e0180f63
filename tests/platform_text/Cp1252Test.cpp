/*
 * Checks the cp1252 codec byte by byte, then how a text's encoding is told from its byte order
 * mark. The first test decodes all 256 byte values in one go and encodes them back; the second
 * sends one text through encodeText, detectTextEncoding and decodeText for each encoding in its
 * table, where a missing mark means cp1252.
 */
#include "platform/text/Cp1252.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Cp1252, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(encodeCp1252(text), all);
    // Distinct bytes give distinct characters.
    for (int i = 0; i < 256; ++i)
        for (int j = i + 1; j < 256; ++j)
            ASSERT_NE(text.at(i), text.at(j));
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    // These five bytes have no character in cp1252. They decode to the code point of the same
    // value, which keeps the round trip lossless.
    for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text.at(undefined).unicode(), undefined);
    EXPECT_EQ(text.at(0xE8), QChar(0xE8)); // è
    // A character outside cp1252 becomes a question mark instead of stopping the encoding.
    EXPECT_EQ(encodeCp1252(QString::fromUtf8("\xE2\x82\xAC \xC3\xA8 \xE4\xB8\xAD")),
              QByteArray("\x80 \xE8 ?"));
    EXPECT_TRUE(canEncodeCp1252(QString::fromUtf8("perch\xC3\xA9 \xE2\x80\x9C")));
    EXPECT_FALSE(canEncodeCp1252(QString::fromUtf8("\xE4\xB8\xAD")));
}

TEST(Cp1252, ByteOrderMarks) {
    const QString text = QString::fromUtf8("Temp\xC3\xA9rature \xE2\x82\xAC");
    const struct {
        TextEncoding encoding;
        QByteArray bom;
    } cases[] = {
        {TextEncoding::Utf8Bom, QByteArray("\xEF\xBB\xBF")},
        {TextEncoding::Utf16LeBom, QByteArray("\xFF\xFE")},
        {TextEncoding::Utf16BeBom, QByteArray("\xFE\xFF")},
        {TextEncoding::Cp1252, QByteArray()},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = encodeText(text, c.encoding);
        EXPECT_TRUE(bytes.startsWith(c.bom));
        EXPECT_EQ(detectTextEncoding(bytes), c.encoding);
        TextEncoding found = TextEncoding::Cp1252;
        EXPECT_EQ(decodeText(bytes, &found), text);
        EXPECT_EQ(found, c.encoding);
    }
    // The explicit length keeps the final zero byte, where a plain C string would end.
    EXPECT_EQ(encodeText("A", TextEncoding::Utf16LeBom), QByteArray("\xFF\xFE\x41\x00", 4));
    EXPECT_EQ(decodeText(QByteArray("\xEF\xBB\xBF")), QString());
    EXPECT_EQ(decodeText(QByteArray("\xEF\xBB")), QString::fromUtf8("\xC3\xAF\xC2\xBB")); // no BOM: cp1252
    EXPECT_EQ(decodeText(QByteArray()), QString());
}
