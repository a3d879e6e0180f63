/*
 * Checks a tagged document container from both sides: bodies are encoded in memory or saved to
 * disk, then read back, damaged, cut short or refused for their size. A current document is a
 * length-prefixed tag, a version, an eight-byte compressed size and a raw Deflate stream, so the
 * tests can patch or cut it at fixed offsets. Once unpacked, a block of stored files goes through
 * a second stage that reduces names, normalises line endings and writes into a folder; the tests
 * build such blocks by hand. Short or impossible lengths are expected as stream errors, refused
 * content as document errors. Each test makes its own buffers and temporary folders, so none
 * depends on another's order.
 */
#include "documents/VnkDocumentFile.h"
#include "documents/RawDeflate.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamError.h"
#include "platform/stream/StreamString.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include <limits>

namespace {

// One entry for filesBlock. The name is written exactly as given, path parts included, so a test
// can store names that extraction has to reduce or refuse.
struct StoredFile {
    QString name;
    QByteArray bytes;
};

// Builds the block that ExtractDocumentFiles reads: two 32-bit integers, the second being the file
// count, then for each file its name, a 64-bit length and the raw bytes. Nothing is checked or
// converted here, so what extraction changes shows up against these exact bytes.
QByteArray filesBlock(const std::vector<StoredFile>& files) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    platform::writeInt32(b, 1);
    platform::writeInt32(b, static_cast<qint32>(files.size()));
    for (const auto& f : files) {
        WriteStreamString(b, f.name);
        platform::writeInt64(b, f.bytes.size());
        platform::writeBytes(b, f.bytes);
    }
    return out;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions that return
    // void. A file that cannot be opened records a failure and yields an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Inflates without the project's own reader, so that an error shared by its encoder and decoder
// cannot hide. The expected size must be exact: with too small a buffer zlib does not reach
// Z_STREAM_END, and with too large a one the result keeps trailing zeros.
QByteArray inflateWithZlib(const QByteArray& packed, qsizetype expected) {
    QByteArray out(expected, '\0');
    z_stream zs{};
    // Negative window bits select raw Deflate, with no zlib header or checksum; 15 stands for the
    // 32 KiB window.
    inflateInit2(&zs, -15);
    // The cast only satisfies zlib's non-const pointer type; inflate does not write to its input.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    inflateEnd(&zs);
    return out;
}

} // namespace

TEST(VnkDocumentFile, LayoutIsTagVersionSizeAndRawDeflateBody) {
    const QByteArray body = QByteArray("configuration and files ").repeated(200);
    const QByteArray file = EncodeVnkDocument(body);

    QBuffer b;
    b.setData(file);
    b.open(QIODevice::ReadOnly);
    // The tag is stored as a 32-bit length and then its 14 characters.
    EXPECT_EQ(platform::readInt32(b), 14);
    EXPECT_EQ(b.read(14), QByteArray("[VNK_DOC_FILE]"));
    EXPECT_EQ(platform::readInt32(b), 2);
    const qint64 n = platform::readInt64(b);
    // The header takes 4 + 14 + 4 + 8 = 30 bytes, so the size field must equal everything after
    // offset 30.
    EXPECT_EQ(n, file.size() - 30); // nothing follows the body
    EXPECT_LT(n, body.size());
    // Any raw Deflate reader (here zlib itself) gets the body back.
    EXPECT_EQ(inflateWithZlib(b.read(n), body.size()), body);

    // ReadVnkDocumentBody starts at the device's current position, so the buffer has to go back to
    // the tag first.
    b.seek(0);
    QByteArray back;
    ASSERT_TRUE(ReadVnkDocumentBody(b, back));
    EXPECT_EQ(back, body);
}

TEST(VnkDocumentFile, OldUncompressedBodyAndForeignFiles) {
    QByteArray v1;
    QBuffer w(&v1);
    w.open(QIODevice::WriteOnly);
    WriteStreamString(w, QStringLiteral("[VNK_DOC_FILE]"));
    // Version 1 has no size field and no compression: the body starts right after the version and
    // runs to the end of the device.
    platform::writeInt32(w, 1);
    platform::writeBytes(w, QByteArray("plain body"));
    w.close();

    QBuffer r(&v1);
    r.open(QIODevice::ReadOnly);
    QByteArray body;
    ASSERT_TRUE(ReadVnkDocumentBody(r, body));
    EXPECT_EQ(body, QByteArray("plain body"));

    // A configuration file, or any other tag, is not a document: false and nothing read into body.
    QByteArray cfg;
    QBuffer c(&cfg);
    c.open(QIODevice::WriteOnly);
    WriteStreamString(c, QStringLiteral("[VNK_CFG_FILE]"));
    platform::writeInt32(c, 3);
    c.close();
    c.open(QIODevice::ReadOnly);
    QByteArray untouched("x");
    EXPECT_FALSE(ReadVnkDocumentBody(c, untouched));
    EXPECT_EQ(untouched, QByteArray("x"));
}

TEST(VnkDocumentFile, DamagedDocumentsFailClearly) {
    const QByteArray good = EncodeVnkDocument(QByteArray(5000, 'a'));
    struct Case {
        const char* what;
        QByteArray bytes;
        bool streamError; // else a DocumentFileError
    };
    // A copy of the good document whose size field claims 2^40 bytes. The reader has to notice
    // that the device holds far less.
    QByteArray hugeSize = good;
    {
        QBuffer b(&hugeSize);
        b.open(QIODevice::ReadWrite);
        // The size field starts after the tag length, the tag and the version: 4 + 14 + 4 = 22.
        b.seek(22);
        platform::writeInt64(b, Q_INT64_C(1) << 40);
    }
    // Returns a copy of the good document with only the eight size bytes replaced. ReadWrite mode
    // keeps the rest, so a failure can come from nothing but the size.
    const auto withSize = [&good](qint64 size) {
        QByteArray bytes = good;
        QBuffer b(&bytes);
        b.open(QIODevice::ReadWrite);
        b.seek(22);
        platform::writeInt64(b, size);
        return bytes;
    };
    // Damages the first two bytes of the compressed body, at offsets 30 and 31. The first holds
    // the Deflate block header, and the size field stays right, so reading succeeds and inflating
    // is what fails.
    QByteArray flipped = good;
    flipped[30] = static_cast<char>(flipped[30] ^ 0xFF);
    flipped[31] = static_cast<char>(flipped[31] ^ 0x5A);
    // The cut at 25 leaves three of the eight size bytes. The four bytes ff ff ff 7f are, in
    // little-endian order, a tag length of 2147483647 with no tag behind it.
    const std::vector<Case> cases = {
        {"truncated body", good.left(good.size() - 3), true},
        {"size beyond the file", hugeSize, true},
        {"header cut in the size", good.left(25), true},
        {"tag count beyond the file", QByteArray("\xff\xff\xff\x7f", 4), true},
        {"largest size", withSize(std::numeric_limits<qint64>::max()), true},
        {"negative size", withSize(-5), true},
        {"size that overflows the inflate bound", withSize(std::numeric_limits<qint64>::max() / 1000), true},
        {"damaged deflate data", flipped, false},
    };
    // Each case gets a fresh buffer and body, and its label is printed on failure, since the cases
    // share the same two checks.
    for (const auto& c : cases) {
        QBuffer b;
        b.setData(c.bytes);
        b.open(QIODevice::ReadOnly);
        QByteArray body;
        if (c.streamError)
            EXPECT_THROW(ReadVnkDocumentBody(b, body), platform::StreamReadError) << c.what;
        else
            EXPECT_THROW(ReadVnkDocumentBody(b, body), DocumentFileError) << c.what;
    }
}

// The second argument of RawInflate is an inclusive limit on the output: 4 MiB of zeros pass with
// a limit of exactly 4 MiB and throw with 1 MiB.
TEST(VnkDocumentFile, InflateLimitStopsARunawayBody) {
    const QByteArray zeros(4 << 20, '\0');
    const QByteArray packed = RawDeflate(zeros);
    EXPECT_EQ(RawInflate(packed, zeros.size()), zeros);
    EXPECT_THROW(RawInflate(packed, 1 << 20), InflateError);
}

// A few kilobytes that would unpack to gigabytes: the limits on the whole body and on each stored
// file refuse them with a message that says which setting raises the limit, and write nothing.
TEST(VnkDocumentFile, LimitsRefuseADecompressionBomb) {
    // The body may reach 1 MiB and each stored file 512 KiB, so the two limits can be exceeded
    // separately below.
    DocumentLimits small;
    small.maxBodyBytes = 1 << 20;
    small.maxFileBytes = 1 << 19;
    QBuffer doc;
    doc.setData(EncodeVnkDocument(QByteArray(4 << 20, '\0')));
    // Guards the premise of the test: 4 MiB of zeros must pack into less than 32 KiB, or the
    // document would not be small for what it unpacks to.
    ASSERT_LT(doc.data().size(), 32 << 10);
    doc.open(QIODevice::ReadOnly);
    QByteArray body;
    // Caught by hand instead of with EXPECT_THROW, because the text of the message is checked too.
    try {
        ReadVnkDocumentBody(doc, body, small);
        ADD_FAILURE() << "a body beyond the limit was inflated";
    } catch (const DocumentFileError& e) {
        EXPECT_NE(std::string(e.what()).find("MAX_DOCUMENT_MB"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(body.isEmpty());

    // Within the body's limit, one stored file beyond the file limit.
    QTemporaryDir dir;
    QBuffer block;
    // The second file has 600 × 1024 = 614400 bytes: above the file limit of 524288 but below the
    // body limit of 1048576, so only the file limit can refuse it.
    block.setData(filesBlock({{"small.txt", "a\r\n"}, {"big.txt", QByteArray(600 << 10, 'x')}}));
    block.open(QIODevice::ReadOnly);
    QStringList paths;
    try {
        ExtractDocumentFiles(paths, block, dir.path(), small);
        ADD_FAILURE() << "a stored file beyond the limit was written";
    } catch (const DocumentFileError& e) {
        EXPECT_NE(std::string(e.what()).find("MAX_TEST_FILE_MB"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("big.txt"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("big.txt"))));

    // The defaults take a real document.
    doc.seek(0);
    // Without a third argument the default limits apply, and the same 4 MiB body that the 1 MiB
    // limit refused is accepted.
    EXPECT_TRUE(ReadVnkDocumentBody(doc, body));
    EXPECT_EQ(body.size(), 4 << 20);
}

TEST(VnkDocumentFile, StoredNamesKeepOnlyTheirFileNamePart) {
    // Slash, backslash and drive colon all end a path part on every platform, so "C:x.txt" gives
    // "x.txt". Two dots inside a name are ordinary characters and stay.
    const std::vector<std::pair<QString, QString>> ok = {
        {"x.txt", "x.txt"},      {"..\\..\\x.txt", "x.txt"}, {"C:\\data\\x.txt", "x.txt"},
        {"/etc/x.txt", "x.txt"}, {"C:x.txt", "x.txt"},       {"a..b.txt", "a..b.txt"},
    };
    for (const auto& [stored, expected] : ok)
        EXPECT_EQ(StoredFileNamePart(stored), expected) << stored.toStdString();
    // These leave no usable name: a trailing backslash leaves an empty last part, "..\.." leaves
    // "..", and an embedded null character is refused although the rest is ordinary.
    for (const QString& bad :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("C:\\dir\\"),
          QStringLiteral("..\\.."), QStringLiteral("a") + QChar(0) + QStringLiteral("b")})
        EXPECT_THROW(StoredFileNamePart(bad), DocumentFileError) << bad.toStdString();
}

// Each opened document gets a new folder named after it, so that the paths shown tell them apart.
TEST(VnkDocumentFile, DocumentFoldersAreNamedAfterTheirDocument) {
    QTemporaryDir temp;
    const QString root = temp.path() + u'/';
    // The order of the rows matters, since each call leaves its folder behind: the second and
    // third Demo get _1 and _2 because the earlier ones exist. A document with no base name falls
    // back to "Document", numbered in the same way.
    const struct {
        const char* document;
        const char* folder;
    } cases[] = {{"/docs/Demo.VNK", "Demo/"}, {"/other/Demo.vnk", "Demo_1/"},
                 {"Demo.VNK", "Demo_2/"},     {"/d/Prove 2026.VNK", "Prove 2026/"},
                 {"/d/.VNK", "Document/"},    {"/d/", "Document_1/"}};
    for (const auto& c : cases) {
        const QString folder = NewDocumentFolder(temp.path(), QString::fromUtf8(c.document));
        EXPECT_EQ(folder, root + QString::fromUtf8(c.folder)) << c.document;
        // The returned path ends in a slash, and QFileInfo gives an empty file name for such a
        // path, so the slash is cut off first.
        EXPECT_TRUE(IsDocumentFolder(QFileInfo(folder.chopped(1)))) << c.document;
    }
    // A name taken by a file or a link is passed over too; other folders are no document's.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("Mine")));
    // Opening the temporary QFile for writing creates an empty file, which is enough to occupy the
    // name "Report".
    QFile(root + QStringLiteral("Report")).open(QIODevice::WriteOnly);
    EXPECT_EQ(NewDocumentFolder(temp.path(), QStringLiteral("Report.VNK")),
              root + QStringLiteral("Report_1/"));
    EXPECT_FALSE(IsDocumentFolder(QFileInfo(root + QStringLiteral("Mine"))));
    EXPECT_TRUE(IsDocumentFolder(QFileInfo(root + QStringLiteral("Demo"))));
}

TEST(VnkDocumentFile, ExtractWritesLinesWithCrLfInTheirEncoding) {
    QTemporaryDir temp;
    const QString folder = NewDocumentFolder(temp.path(), QStringLiteral("/docs/Demo.VNK"));
    EXPECT_TRUE(QDir(folder).exists());

    // Mixes a lone LF, a CRLF, a lone CR and a last line without an ending. The byte e8 is not
    // valid UTF-8 here, so it shows whether the text is passed through unconverted.
    const QByteArray cp1252("Targa\tProva \xe8\nTempo\r\ns\r1\t2");
    // Starts with a UTF-8 byte order mark and has a two-byte character; both must survive
    // extraction.
    const QByteArray utf8("\xef\xbb\xbfOperatore\tN\xc3\xa9\n");
    // Three of the four names reduce to "a.TXT", so the later two must get numbers instead of
    // overwriting the first.
    const QByteArray block = filesBlock({{"C:\\tests\\a.TXT", cp1252},
                                         {"b.TXT", utf8},
                                         {"..\\a.TXT", QByteArray("second a\r\n")},
                                         {"a.TXT", QByteArray("third a")}});
    QBuffer b;
    b.setData(block);
    b.open(QIODevice::ReadOnly);
    QStringList paths;
    ExtractDocumentFiles(paths, b, folder);

    // ASSERT, because the lines below index the list. The paths come in the order of the block.
    ASSERT_EQ(paths.size(), 4);
    EXPECT_EQ(paths[0], folder + "a.TXT");
    EXPECT_EQ(paths[1], folder + "b.TXT");
    EXPECT_EQ(paths[2], folder + "a_1.TXT");
    EXPECT_EQ(paths[3], folder + "a_2.TXT");
    // The LF after e8 and the CR after "s" each become CRLF, the existing CRLF is not doubled, and
    // the last line gains an ending.
    EXPECT_EQ(readFile(paths[0]), QByteArray("Targa\tProva \xe8\r\nTempo\r\ns\r\n1\t2\r\n"));
    EXPECT_EQ(readFile(paths[1]), utf8.left(utf8.size() - 1) + "\r\n");
    EXPECT_EQ(readFile(paths[2]), QByteArray("second a\r\n"));
    EXPECT_EQ(readFile(paths[3]), QByteArray("third a\r\n"));
    // The name "..\a.TXT" would have landed in this parent folder if its path had been followed.
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty()) << "nothing outside the document folder";
}

TEST(VnkDocumentFile, ExtractRefusesHostileNamesAndShortBlocks) {
    QTemporaryDir temp;
    {
        QBuffer b;
        b.setData(filesBlock({{"..", QByteArray("x")}}));
        b.open(QIODevice::ReadOnly);
        QStringList paths;
        EXPECT_THROW(ExtractDocumentFiles(paths, b, temp.path()), DocumentFileError);
        // A refused name must not leave a path in the list, as callers would take it for a written
        // file.
        EXPECT_TRUE(paths.isEmpty());
    }
    {
        QByteArray block = filesBlock({{"x.txt", QByteArray("abc")}});
        // The length field still says 3 while only two bytes are left, and no partial x.txt may
        // remain.
        block.chop(1);
        QBuffer b;
        b.setData(block);
        b.open(QIODevice::ReadOnly);
        QStringList paths;
        EXPECT_THROW(ExtractDocumentFiles(paths, b, temp.path()), platform::StreamReadError);
        EXPECT_FALSE(QFile::exists(temp.filePath("x.txt")));
    }
}

TEST(VnkDocumentFile, FailedSaveLeavesTheOldFileWhole) {
    QTemporaryDir temp;
    const QString path = temp.filePath("doc.VNK");
    WriteVnkDocument(path, QByteArray("first"));
    const QByteArray before = readFile(path);
    // The parent folder does not exist and is not created by the save, which throws instead.
    EXPECT_THROW(WriteVnkDocument(temp.filePath("missing/doc.VNK"), QByteArray("x")), DocumentFileError);
    EXPECT_EQ(readFile(path), before);
}

TEST(VnkDocumentFile, StreamedBodyIsStoredAsOneRawDeflateStream) {
    // A body of several megabytes written in uneven pieces: the document is the same, byte for byte,
    // as the one encoded from the whole body, and its size field counts the compressed bytes.
    QByteArray body;
    // The sequence of numbers repeats only after 100003 steps, far beyond Deflate's 32 KiB window,
    // so the data does not collapse to almost nothing. The qint64 is needed because i * 7919
    // passes the int range once i exceeds about 271000.
    for (int i = 0; body.size() < (5 << 20); ++i)
        body += QByteArray::number(qint64(i) * 7919 % 100003) + (i % 11 ? "\t" : "\r\n");
    QTemporaryDir temp;
    const QString path = temp.filePath("doc.VNK");
    WriteVnkDocument(path, [&body](QIODevice& d) {
        qsizetype at = 0;
        // Pieces grow as 1, 4, 13, 40, 121 and so on, so both tiny and very large writes reach the
        // compressor; std::min cuts the last one to what is left.
        for (qsizetype piece = 1; at < body.size(); piece = piece * 3 + 1) {
            const qsizetype n = std::min(piece, body.size() - at);
            platform::writeBytes(d, body.constData() + at, n);
            at += n;
        }
    });
    const QByteArray file = readFile(path);
    // Equal bytes mean that the compressed stream does not depend on how the body was split into
    // writes.
    EXPECT_EQ(file, EncodeVnkDocument(body));
    QBuffer b;
    b.setData(file);
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadStreamString(b), QString::fromLatin1(kVnkDocumentTag));
    EXPECT_EQ(platform::readInt32(b), kVnkDocumentVersion);
    const qint64 size = platform::readInt64(b);
    // After the size field the position is 30, so this also proves that nothing follows the
    // compressed stream.
    EXPECT_EQ(size, file.size() - b.pos());
    EXPECT_EQ(RawInflate(file.mid(b.pos()), body.size()), body);
}

TEST(VnkDocumentFile, BodyThatFailsHalfWayLeavesTheOldFileWhole) {
    QTemporaryDir temp;
    const QString path = temp.filePath("doc.VNK");
    WriteVnkDocument(path, QByteArray("first"));
    const QByteArray before = readFile(path);
    // Writes 3 MiB before throwing, so the save is abandoned with output under way rather than
    // before it starts.
    const auto failing = [](QIODevice& d) {
        platform::writeBytes(d, QByteArray(3 << 20, 'x')); // already compressed into the file
        throw std::runtime_error("Cannot open file \"gone.txt\"");
    };
    EXPECT_THROW(WriteVnkDocument(path, failing), std::runtime_error);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{"doc.VNK"}); // no temporary left
}

TEST(VnkDocumentFile, BodyIsReadFromAFileAsFromMemory) {
    // Reading from a file inflates from its mapping: the same body, and the file stands after it.
    QTemporaryDir temp;
    const QByteArray body = QByteArray(2 << 20, 'a') + "end";
    const QString path = temp.filePath("doc.VNK");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The four extra bytes check that the size field, not the end of the file, bounds the
        // body.
        f.write(EncodeVnkDocument(body) + "tail");
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray back;
    ASSERT_TRUE(ReadVnkDocumentBody(f, back));
    EXPECT_EQ(back, body);
    // The position must be just after the compressed body, even if the reader did not get there by
    // ordinary reads.
    EXPECT_EQ(f.readAll(), QByteArray("tail"));

    // A file cut short: the size field says more than is left.
    const QByteArray whole = readFile(path);
    QFile cut(temp.filePath("cut.VNK"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The file still ends in "tail", so dropping 20 bytes removes those four and the last 16 of
    // the compressed body.
    cut.write(whole.left(whole.size() - 20));
    cut.close();
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    EXPECT_THROW(ReadVnkDocumentBody(cut, back), platform::StreamReadError);
}
