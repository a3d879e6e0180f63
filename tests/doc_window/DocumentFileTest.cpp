// Saving a document from a window and reading it back: the bytes of the format, reopening, and
// crafted documents.

#include "support/DocPanelFixture.h"

#include "documents/RawDeflate.h"
#include "documents/TDBMaster.h"
#include "documents/TFDocument.h"
#include "platform/report/engine/ReportEngine.h"
#include "documents/TVnkConfiguration.h"
#include "documents/TestFileEncoding.h"
#include "documents/VnkDocumentFile.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

using namespace panelfx;
using platform::Report;

namespace {

// Saves documents through a TFDocument window, then takes the bytes apart by hand and loads them
// again through LoadDocument, so writer and reader are checked separately. The fixture supplies
// two source files that share one name and a configuration of two sections, everything below one
// temporary folder. A document here is a 30-byte header followed by a raw deflate body, which
// holds a configuration block and then a files block. The crafted cases build such bodies with
// bodyWith, wrap them with EncodeVnkDocument and damage them at known offsets. The last test
// checks by itself the rule for copying text unchanged. A file that cannot be opened reads as
// empty bytes, so it shows up as a mismatch with any expected content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a section whose single title band prints the given text, so preparedTexts tells which
// section is in view. It has no query, and its output therefore does not depend on the data.
QByteArray section(const QString& text) {
    Report r;
    auto* db = static_cast<platform::SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
    db->setParams({"Database=x.db"});
    addMemo(r, addBand(r, r.addReportPage(), "ReportTitle", 0, 30), text);
    return r.saveToXml();
}

// Each test gets fresh files. The temp folder is handed to LoadDocument explicitly, which keeps
// extracted documents inside the fixture's folder and lets a test list what was written.
class DocumentFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        a = writeTest(dir.filePath("a.txt"), "AB123", "Rossi");
        QDir().mkpath(dir.filePath("other"));
        b = writeTest(dir.filePath("other/a.txt"), "CD456", "Bianchi"); // the same name twice
        cfg = dir.filePath("Two.cfg");
        writeConfiguration(cfg, {{"First", section("One")}, {"Second", section("Two")}});
        temp = dir.filePath("Temp");
        QDir().mkpath(temp);
    }
    // Without NoDotAndDotDot the list would hold "." and "..", and the check for an empty folder
    // could not pass.
    QStringList tempEntries() const { return QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir dir;
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    QString a, b, cfg, temp;
};

} // namespace

TEST_F(DocumentFile, SavedBytesFollowTheFormatAndReopenInAWindow) {
    auto* doc = new TFDocument;
    ASSERT_TRUE(doc->Init({a, b}, cfg));
    // The title is each path followed by a space, hence the space at the end as well.
    EXPECT_EQ(doc->windowTitle(), a + " " + b + " ");
    EXPECT_EQ(doc->StatusBar1()->currentMessage(), "Configuration: Two");
    const QString file = dir.filePath("saved.VNK");
    doc->SaveDocument(file);

    const QByteArray bytes = readAll(file);
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    // The header is 4 + 14 + 4 + 8 = 30 bytes: the length of the tag, the tag, the number 2 and a
    // 64-bit size.
    EXPECT_EQ(platform::readInt32(in), 14);
    EXPECT_EQ(in.read(14), "[VNK_DOC_FILE]");
    EXPECT_EQ(platform::readInt32(in), 2);
    const qint64 n = platform::readInt64(in);
    // The size counts the compressed bytes behind the header, not the inflated body.
    ASSERT_EQ(n, bytes.size() - 30);
    const QByteArray body = RawInflate(bytes.mid(30), 1 << 24);

    // The expected configuration block comes from the window's own configuration, so this test
    // does not fix the layout of that block, just that it stands first in the body.
    QByteArray expectedCfg;
    {
        QBuffer out(&expectedCfg);
        out.open(QIODevice::WriteOnly);
        doc->VnkDoc()->CFG().SaveToStream(out);
    }
    ASSERT_TRUE(body.startsWith(expectedCfg));
    QBuffer files;
    files.setData(body.mid(expectedCfg.size()));
    files.open(QIODevice::ReadOnly);
    // The files block starts with the number 1 and the count of files.
    EXPECT_EQ(platform::readInt32(files), 1);
    EXPECT_EQ(platform::readInt32(files), 2);
    for (const QString& path : {a, b}) {
        // Both files are stored under the bare name "a.txt". Folders are dropped on saving, and
        // equal names are told apart when the document is loaded.
        EXPECT_EQ(ReadStreamString(files), "a.txt");
        const qint64 size = platform::readInt64(files);
        EXPECT_EQ(files.read(size), readAll(path));
    }
    // Nothing may follow the last file's contents.
    EXPECT_TRUE(files.atEnd());

    // Reopened: both tests (the second as a_1.txt, in the same new folder), both sections.
    QStringList extracted;
    QString configuration;
    ASSERT_TRUE(TFDocument::LoadDocument(file, extracted, configuration, temp));
    ASSERT_EQ(extracted.size(), 2);
    const QString folder = QFileInfo(extracted[0]).path();
    EXPECT_EQ(QFileInfo(folder).path(), temp);
    EXPECT_EQ(QFileInfo(extracted[0]).fileName(), "a.txt");
    EXPECT_EQ(QFileInfo(extracted[1]).fileName(), "a_1.txt");
    EXPECT_EQ(readAll(extracted[0]), readAll(a));
    EXPECT_EQ(readAll(extracted[1]), readAll(b));
    // The extracted configuration takes the document's name, saved.VNK giving saved.CFG, and lies
    // beside the tests.
    EXPECT_EQ(configuration, folder + "/saved.CFG");

    auto* reopened = new TFDocument;
    ASSERT_TRUE(reopened->Init(extracted, configuration));
    EXPECT_EQ(reopened->VnkDoc()->CFG().Sections(), (QStringList{"First", "Second"}));
    EXPECT_EQ(reopened->VnkDoc()->DBM().Count(), 2);
    EXPECT_EQ(preparedTexts(*reopened->VnkDoc()), QStringList{"One"});
    EXPECT_EQ(reopened->StatusBar1()->currentMessage(), "Configuration: saved");
    // A second opening of the same document gets a folder of its own.
    QStringList again;
    ASSERT_TRUE(TFDocument::LoadDocument(file, again, configuration, temp));
    // With a shared folder the second opening could overwrite files that the first window still
    // uses.
    EXPECT_NE(QFileInfo(again[0]).path(), folder);
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
    delete doc;
    delete reopened;
}

TEST_F(DocumentFile, OpeningPreparesTheFirstSectionOnce) {
    auto* doc = new TFDocument;
    int prepared = 0, failed = 0;
    // The signals are connected before Init, because Init does the preparing and a later
    // connection would miss it.
    QObject::connect(&doc->VnkDoc()->engine(), &platform::ReportEngine::reportPrepared, [&] { ++prepared; });
    QObject::connect(&doc->VnkDoc()->engine(), &platform::ReportEngine::preparationFailed, [&] { ++failed; });
    ASSERT_TRUE(doc->Init({a, b}, cfg));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(preparedTexts(*doc->VnkDoc()), QStringList{"One"});
    delete doc;
}

TEST_F(DocumentFile, SaveLevelReachesTheDeflater) {
    auto* doc = new TFDocument;
    ASSERT_TRUE(doc->Init({a, b}, cfg));
    const QString fast = dir.filePath("fast.VNK"), stored = dir.filePath("stored.VNK");
    doc->SaveDocument(fast);
    // The explicit 0 is the level; the save above leaves it to the default. Stored blocks add
    // their own small headers, which is why this file must be larger than the plain body and not
    // just equal to it.
    doc->SaveDocument(stored, 0);
    const QByteArray f = readAll(fast), s = readAll(stored);
    const QByteArray body = RawInflate(f.mid(30), 1 << 24);
    // Level 0 keeps the body as it is (stored blocks), level 1 compresses it; both read back alike.
    EXPECT_GT(s.size() - 30, body.size());
    EXPECT_LT(f.size() - 30, body.size());
    EXPECT_EQ(RawInflate(s.mid(30), 1 << 24), body);
    delete doc;
}

TEST_F(DocumentFile, AFailedSaveLeavesTheOldDocumentWhole) {
    auto doc = std::make_unique<TFDocument>();
    ASSERT_TRUE(doc->Init({a, b}, cfg));
    const QString file = dir.filePath("keep.VNK");
    doc->SaveDocument(file);
    const QByteArray good = readAll(file);
    // Saving reads the source files again, so removing one makes the second save fail while a good
    // document already stands under that name.
    ASSERT_TRUE(QFile::remove(b)); // a test that can no longer be read
    EXPECT_THROW(doc->SaveDocument(file), std::exception);
    EXPECT_EQ(readAll(file), good);
    // The pattern would also catch a partly written file left beside the document under a name
    // starting with "keep".
    EXPECT_EQ(QDir(dir.path()).entryList({"keep*"}, QDir::Files), QStringList{"keep.VNK"});
}

namespace {

// A files block with the given names and contents, after an empty configuration block.
QByteArray bodyWith(const QList<QPair<QString, QByteArray>>& files, qint32 countOverride = -1) {
    QByteArray body;
    QBuffer out(&body);
    out.open(QIODevice::WriteOnly);
    platform::writeInt32(out, 3);
    platform::writeInt32(out, 0);
    platform::writeInt32(out, 1);
    // A count given by the caller replaces the real one, so that a body can announce more files
    // than it carries.
    platform::writeInt32(out, countOverride >= 0 ? countOverride : qint32(files.size()));
    for (const auto& [name, data] : files) {
        WriteStreamString(out, name);
        platform::writeInt64(out, data.size());
        out.write(data);
    }
    return body;
}

} // namespace

TEST_F(DocumentFile, CraftedDocumentsFailCleanly) {
    QStringList files;
    QString configuration;
    auto load = [&](const QByteArray& bytes) {
        const QString file = dir.filePath("crafted.vnk");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closing writes out what QFile still buffers; LoadDocument opens the same path next.
        f.close();
        files.clear();
        return TFDocument::LoadDocument(file, files, configuration, temp);
    };
    // A configuration file is no document: False, nothing written.
    EXPECT_FALSE(load(readAll(cfg)));
    EXPECT_TRUE(tempEntries().isEmpty());

    // One well-formed document is the source for the cut and patched ones below, so each of those
    // differs from a loadable file in one place.
    const QByteArray good = EncodeVnkDocument(bodyWith({{"t.txt", "3\r\n"}}));
    EXPECT_TRUE(load(good));
    EXPECT_EQ(files.size(), 1);

    // A file that is no document gives false, but a document with broken contents throws. The
    // patches use the header's offsets: the compressed size fills bytes 22 to 29 and the body
    // starts at 30. The bytes ff…7f read as the largest positive 64-bit number, lowest byte first.
    const struct {
        const char* what;
        QByteArray bytes;
    } broken[] = {
        {"truncated body", good.left(good.size() - 3)},
        {"body that is no deflate stream", good.left(30) + QByteArray(good.size() - 30, '\xff')},
        {"huge compressed size", good.left(22) + QByteArray::fromHex("ffffffffffffff7f") + good.mid(30)},
        {"huge file count", EncodeVnkDocument(bodyWith({{"t.txt", "x"}}, 0x7fffffff))},
        {"huge file size",
         [] {
             // The body ends with the 8-byte file size and the one byte "x", so the size starts 9
             // bytes before the end.
             QByteArray body = bodyWith({{"t.txt", "x"}});
             body.replace(body.size() - 9, 8, QByteArray::fromHex("ffffffffffffff7f"));
             return EncodeVnkDocument(body);
         }()},
        {"name ..", EncodeVnkDocument(bodyWith({{"..", "x"}}))},
        {"empty name", EncodeVnkDocument(bodyWith({{"", "x"}}))},
        {"name with NUL", EncodeVnkDocument(bodyWith({{QString("a") + QChar(0) + "b", "x"}}))},
        {"folder only", EncodeVnkDocument(bodyWith({{"C:\\data\\", "x"}}))},
    };
    for (const auto& c : broken)
        EXPECT_THROW(load(c.bytes), std::exception) << c.what;

    // Folders and drives in stored names are cut off; everything lands inside the document's folder.
    const QString outside = QFileInfo(temp).path() + "/x.txt";
    ASSERT_TRUE(load(EncodeVnkDocument(
        bodyWith({{"../../x.txt", "1"}, {"C:\\data\\x.txt", "2"}, {"/etc/x.txt", "3"}, {"d:x.txt", "4"}}))));
    ASSERT_EQ(files.size(), 4);
    QStringList names;
    for (const QString& f : files) {
        names << QFileInfo(f).fileName();
        EXPECT_TRUE(f.startsWith(temp + "/")) << f.toStdString();
    }
    // The four stored names all shrink to x.txt, and the later ones are numbered in the order in
    // which they are stored.
    EXPECT_EQ(names, (QStringList{"x.txt", "x_1.txt", "x_2.txt", "x_3.txt"}));
    // The files are extracted one folder below temp, so "../../x.txt" taken literally would land
    // on exactly this path.
    EXPECT_FALSE(QFileInfo::exists(outside));
}

TEST_F(DocumentFile, ADocumentWithoutTestsClosesItsWindow) {
    QStringList files;
    QString configuration;
    const QString file = dir.filePath("empty.vnk");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeVnkDocument(bodyWith({})));
    f.close();
    ASSERT_TRUE(TFDocument::LoadDocument(file, files, configuration, temp));
    EXPECT_TRUE(files.isEmpty());
    // The window deletes itself when Init fails; QPointer turns null then, where a plain pointer
    // would dangle.
    QPointer<TFDocument> doc = new TFDocument;
    EXPECT_FALSE(doc->Init(files, configuration));
    // No event loop runs in the test, so the pending deletion has to be carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doc.isNull());
}

// True needs valid UTF-8 in which every line, the last one too, ends in CR LF; empty text
// qualifies. In "a\r\r\n" the first CR has no LF behind it, so the answer is false.
TEST(TestFileBytes, CopiedAsTheyAreOnlyWhenTheirLinesAreCrLfAlready) {
    const struct {
        QByteArray bytes;
        bool copied;
    } cases[] = {
        {"", true},
        {"a\r\nb\r\n", true},
        {"\r\n", true},
        {"\xEF\xBB\xBF\xC3\xA0\r\n", true}, // UTF-8 behind its mark
        {"a\r\nb", false},                  // no line ending at the end
        {"a\nb\r\n", false},
        {"a\rb\r\n", false},
        {"a\r\r\n", false},
        {"\n", false},
        {"\xEF\xBB\xBF\xC3\r\n", false}, // broken UTF-8 is decoded and mended
        {QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0",
                    8),
         false}, // UTF-16
    };
    for (const auto& c : cases)
        EXPECT_EQ(isCrLfTestText(c.bytes), c.copied) << c.bytes.toHex().toStdString();
}
