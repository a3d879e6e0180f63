/*
 * Checks how titled sections are saved to and loaded from a CFG file or an open device. A file is
 * a tag string followed by a body; the body holds a version, a section count, and for each section
 * its title, size and bytes. The stream functions handle the body alone, while the file functions
 * add the tag and the file name. Small helpers build bodies by hand, so that counts and sizes can
 * disagree with the data. A load that fails is expected to leave the earlier sections in place.
 */
#include "documents/TVnkConfiguration.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"
#include "support/TestUi.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The indexes 0 and 1 are right only if the configuration is empty on entry.
TVnkConfiguration* twoSections(TVnkConfiguration& cfg) {
    cfg.addSection("Prima");
    cfg.GetCfgStream(0)->write("<Report Version=\"1\"/>");
    cfg.addSection("Seconda è");
    // The length is given because the data starts with a zero byte, which would end a plain C
    // string at once: three control bytes and nine characters make 12.
    cfg.GetCfgStream(1)->write(QByteArray("\x00\x01\x02 template", 12));
    return &cfg;
}

// The count is written as given and not taken from the data that follows, so a caller can announce
// more sections than there are.
QByteArray body(qint32 version, qint32 count, const QByteArray& rest = QByteArray()) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    platform::writeInt32(b, version);
    platform::writeInt32(b, count);
    b.write(rest);
    return b.data();
}

// The size is separate from the data for the same reason: section("B", "ab", 5) promises five
// bytes and delivers two.
QByteArray section(const QString& title, const QByteArray& data, qint32 size) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteStreamString(b, title);
    platform::writeInt32(b, size);
    b.write(data);
    return b.data();
}

} // namespace

TEST(Configuration, FileRoundTripKeepsTitlesOrderAndBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("two.CFG");
    TVnkConfiguration a;
    twoSections(a);
    a.addSection("Empty"); // an empty section is written with size 0
    a.SaveCFG(path);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadStreamString(f), "[VNK_CFG_FILE]");
    // The two threes differ in meaning: the first is the format version, the second the number of
    // sections.
    EXPECT_EQ(platform::readInt32(f), 3);
    EXPECT_EQ(platform::readInt32(f), 3);
    f.close();

    TVnkConfiguration b;
    b.LoadCFG(path);
    EXPECT_EQ(b.Sections(), (QStringList{"Prima", "Seconda è", "Empty"}));
    EXPECT_EQ(b.sectionData(0), QByteArray("<Report Version=\"1\"/>"));
    EXPECT_EQ(b.sectionData(1), QByteArray("\x00\x01\x02 template", 12));
    EXPECT_TRUE(b.sectionData(2).isEmpty());
    EXPECT_EQ(b.Version(), 3);
    EXPECT_EQ(b.Filename(), path);
    // Each stream's position is at its end after reading.
    EXPECT_EQ(b.GetCfgStream(1)->pos(), 12);
}

// Copying from the current position would lose the first five bytes of one section and the whole
// of the other.
TEST(Configuration, SaveWritesWholeSectionsWhateverTheirPosition) {
    TVnkConfiguration a;
    twoSections(a);
    a.GetCfgStream(0)->seek(5);
    a.GetCfgStream(1)->readAll(); // position at the end
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    out.write("HEAD"); // the body goes at the current position
    a.SaveToStream(out);
    // Skips the four bytes of HEAD. The body has no tag, so reading starts right at the version.
    out.seek(4);
    TVnkConfiguration b;
    b.LoadFromStream(out);
    EXPECT_EQ(b.sectionData(0), a.sectionData(0));
    EXPECT_EQ(b.sectionData(1), a.sectionData(1));
}

TEST(Configuration, CountOfZeroOrLessGivesNoSections) {
    // The last value is the smallest 32-bit integer, written as a difference because 2147483648
    // does not fit an int. None of these counts is an error: the old sections go and the version
    // is taken over.
    for (qint32 count : {0, -1, -2147483647 - 1}) {
        TVnkConfiguration c;
        twoSections(c);
        QBuffer b;
        b.setData(body(1, count));
        b.open(QIODevice::ReadOnly);
        c.LoadFromStream(b);
        EXPECT_EQ(c.sectionCount(), 0) << count;
        EXPECT_EQ(c.Version(), 1);
    }
}

TEST(Configuration, BadBodiesRaiseTheReadErrorAndChangeNothing) {
    const QByteArray ok = section("A", "xyz", 3);
    // In "section cut short" the first section is complete and only the second fails, so a loader
    // that stored sections as it read them would be caught by the checks below.
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"short header", QByteArray("\x03\x00\x00", 3)},
        {"count beyond the bytes left", body(3, 1000000)},
        {"huge count", body(3, 0x7fffffff, ok)},
        {"section cut short", body(3, 2, ok + section("B", "ab", 5))},
        {"negative size", body(3, 1, section("A", "", -1))},
        {"size beyond the bytes left", body(3, 1, section("A", "x", 0x7fffffff))},
        {"title count beyond the bytes left",
         body(3, 1, QByteArray("\xff\xff\xff\x7f", 4) + QByteArray(8, 'x'))},
    };
    for (const auto& c : cases) {
        TVnkConfiguration cfg;
        twoSections(cfg);
        QBuffer b;
        b.setData(c.data);
        b.open(QIODevice::ReadOnly);
        EXPECT_THROW(cfg.LoadFromStream(b), platform::StreamReadError) << c.what;
        EXPECT_EQ(cfg.Sections(), (QStringList{"Prima", "Seconda è"})) << c.what;
        EXPECT_EQ(cfg.sectionData(0), QByteArray("<Report Version=\"1\"/>"));
        // No load has succeeded yet, so the version is still 0; the 3 from the bad header must not
        // be kept.
        EXPECT_EQ(cfg.Version(), 0);
    }
}

TEST(Configuration, WrongTagShowsInvalidConfigurationOnceAndKeepsEverything) {
    testui::RecordingSink sink;
    QTemporaryDir dir;
    const QString good = dir.filePath("good.CFG");
    TVnkConfiguration cfg;
    twoSections(cfg);
    cfg.SaveCFG(good);
    // Loading sets the file name, which gives the later checks a known value to compare with.
    cfg.LoadCFG(good);

    const QString bad = dir.filePath("bad.CFG");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Apart from the tag this is a valid body with no sections. A loader that ignored the tag
        // would succeed and empty the configuration, which the section count below would show.
        WriteStreamString(f, "[VNK_DOC_FILE]");
        platform::writeInt32(f, 3);
        platform::writeInt32(f, 0);
    }
    cfg.LoadCFG(bad);
    EXPECT_EQ(sink.messages, QStringList{"Invalid configuration"});
    EXPECT_EQ(cfg.sectionCount(), 2);
    EXPECT_EQ(cfg.Filename(), good);

    // A missing file is ignored without a message.
    cfg.LoadCFG(dir.filePath("missing.CFG"));
    EXPECT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(cfg.sectionCount(), 2);

    // A file cut short raises and keeps the sections and the file name.
    const QString cut = dir.filePath("cut.CFG");
    QFile::copy(good, cut);
    // Removes the last three bytes of the second section's data, so tag, header and first section
    // still read well before the error.
    QFile::resize(cut, QFileInfo(good).size() - 3);
    EXPECT_THROW(cfg.LoadCFG(cut), platform::StreamReadError);
    EXPECT_EQ(cfg.sectionCount(), 2);
    EXPECT_EQ(cfg.Filename(), good);
}

TEST(Configuration, IndexErrorsAndSectionEditing) {
    TVnkConfiguration cfg;
    twoSections(cfg);
    EXPECT_THROW(cfg.GetCfgStream(2), std::out_of_range);
    EXPECT_THROW(cfg.GetCfgStream(-1), std::out_of_range);
    EXPECT_THROW(cfg.DeleteSection(2), std::out_of_range);
    // The sections after the deleted one move down, so the second is now found at index 0 with its
    // bytes intact.
    cfg.DeleteSection(0);
    EXPECT_EQ(cfg.Sections(), QStringList{"Seconda è"});
    EXPECT_EQ(cfg.sectionData(0), QByteArray("\x00\x01\x02 template", 12));
    // A shorter template replaces a longer one exactly.
    cfg.setSectionData(0, "ab");
    EXPECT_EQ(cfg.sectionData(0), QByteArray("ab"));
    // Replacing the data leaves the position at the new end, as loading does.
    EXPECT_EQ(cfg.GetCfgStream(0)->pos(), 2);
    cfg.Clear();
    EXPECT_EQ(cfg.sectionCount(), 0);
}

// The directories in the path do not exist, and saving must report that instead of creating them
// or returning quietly.
TEST(Configuration, ASaveThatCannotWriteRaises) {
    QTemporaryDir dir;
    TVnkConfiguration cfg;
    twoSections(cfg);
    EXPECT_THROW(cfg.SaveCFG(dir.filePath("no/such/dir/x.CFG")), std::runtime_error);
    EXPECT_FALSE(QFile::exists(dir.filePath("no/such/dir/x.CFG")));
}
