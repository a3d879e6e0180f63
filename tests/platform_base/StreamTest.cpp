/*
 * Checks the bytes that the stream functions write and how they fail. A string is a 32-bit
 * little-endian byte count followed by UTF-8, and numbers are stored low byte first. The tests
 * compare raw bytes, read values back in the order they were written, and feed cut or odd input to
 * see which error comes and where the stream stands afterwards.
 */
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <limits>

using namespace platform;

namespace {

QByteArray written(const std::function<void(QIODevice&)>& write) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    write(buf);
    return buf.data();
}

} // namespace

TEST(StreamString, LayoutAndRoundTrip) {
    EXPECT_EQ(written([](QIODevice& d) { WriteStreamString(d, QString()); }), QByteArray(4, '\0'));
    // The length 6 is passed because the data holds zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(written([](QIODevice& d) { WriteStreamString(d, "AB"); }), QByteArray("\x02\0\0\0AB", 6));
    const QString texts[] = {"", "plain",
                             QString::fromUtf8("perch\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD"),
                             QString(70000, QChar('x'))};
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    for (const auto& t : texts)
        WriteStreamString(buf, t);
    // The third count starts at 13, after the 4 bytes of the empty string and the 4 + 5 of
    // "plain". Its text takes 5 + 2 + 1 + 3 + 1 + 4 + 1 + 3 = 20 bytes but only 13 UTF-16 units.
    EXPECT_EQ(buf.data().mid(4 + 4 + 5, 4), QByteArray("\x14\0\0\0", 4)); // 20 UTF-8 bytes, not characters
    buf.seek(0);
    for (const auto& t : texts)
        EXPECT_EQ(ReadStreamString(buf), t);
    EXPECT_TRUE(buf.atEnd());
}

TEST(StreamString, CountsOfZeroOrBelowAndShortStreams) {
    struct Case {
        QByteArray bytes;
        bool throws;
        QString text;
        // Compared only for the cases that do not throw.
        qint64 posAfter;
    };
    const Case cases[] = {
        {QByteArray("\0\0\0\0XY", 6), false, "", 4},
        {QByteArray("\xFF\xFF\xFF\xFFXY", 6), false, "", 4}, // -1: empty, only the count consumed
        {QByteArray("\0\0\0\x80XY", 6), false, "", 4},       // the most negative count
        {QByteArray("\x03\0\0\0XY", 6), true, "", 0},        // one byte short
        {QByteArray("\xFF\xFF\xFF\x7F", 4), true, "", 0},    // 2 GiB announced, nothing there
        {QByteArray("\x02\0", 2), true, "", 0},              // the count itself is cut
        {QByteArray(), true, "", 0},
        {QByteArray("\x02\0\0\0XYZ", 7), false, "XY", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        QBuffer buf;
        buf.setData(c.bytes);
        buf.open(QIODevice::ReadOnly);
        if (c.throws) {
            try {
                ReadStreamString(buf);
                // ADD_FAILURE records the failure without throwing, so the test goes on to the
                // next case.
                ADD_FAILURE() << "no error";
            } catch (const StreamReadError& e) {
                EXPECT_STREQ(e.what(), "Stream read error");
            }
        } else {
            EXPECT_EQ(ReadStreamString(buf), c.text);
            EXPECT_EQ(buf.pos(), c.posAfter);
        }
    }
}

TEST(StreamString, FailedWriteIsReported) {
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(WriteStreamString(readOnly, "x"), StreamWriteError);
    EXPECT_THROW(writeInt32(readOnly, 1), StreamWriteError);
}

TEST(LittleEndian, ValuesAndShortReads) {
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    writeUInt8(buf, 0xAB);
    writeInt16(buf, -2);
    writeUInt16(buf, 0x1234);
    writeInt32(buf, -123456789);
    writeUInt32(buf, 0xDEADBEEF);
    writeInt64(buf, std::numeric_limits<qint64>::min() + 5);
    writeFloat(buf, 1.5f);
    writeDouble(buf, -0.1);
    // 1 + 2 + 2 + 4 bytes: AB, then FFFE, 1234 and F8A432EB, each with its low byte first.
    EXPECT_EQ(buf.data().left(9).toHex(), QByteArray("abfeff3412eb32a4f8"));
    // The 64-bit value starts at 13, after these 9 bytes and the 4 of the unsigned one;
    // 8000000000000005 begins with 05 and ends with 80.
    EXPECT_EQ(buf.data().mid(13, 8).toHex(), QByteArray("0500000000000080"));
    buf.seek(0);
    EXPECT_EQ(readUInt8(buf), 0xAB);
    EXPECT_EQ(readInt16(buf), -2);
    EXPECT_EQ(readUInt16(buf), 0x1234);
    EXPECT_EQ(readInt32(buf), -123456789);
    EXPECT_EQ(readUInt32(buf), 0xDEADBEEF);
    EXPECT_EQ(readInt64(buf), std::numeric_limits<qint64>::min() + 5);
    EXPECT_EQ(readFloat(buf), 1.5f);
    EXPECT_EQ(readDouble(buf), -0.1);
    // All 33 bytes are used up, so even a single byte more is an error.
    EXPECT_THROW(readUInt8(buf), StreamReadError);

    QBuffer shortBuf;
    shortBuf.setData(QByteArray("\x01\x02\x03", 3));
    shortBuf.open(QIODevice::ReadOnly);
    EXPECT_THROW(readInt32(shortBuf), StreamReadError);
    // Rewinds because the failed readInt32 may have moved the position, which is not checked here.
    shortBuf.seek(0);
    EXPECT_THROW(readBytes(shortBuf, 4), StreamReadError);
    EXPECT_THROW(readBytes(shortBuf, -1), StreamReadError);
    EXPECT_EQ(shortBuf.pos(), 0); // a size that cannot be met is refused before reading
    EXPECT_EQ(readBytes(shortBuf, 3), QByteArray("\x01\x02\x03"));
    EXPECT_EQ(bytesLeft(shortBuf), 0);
}
