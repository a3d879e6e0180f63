/*
 * Checks reading and writing of INI files through real files in a temporary folder. writeAll lays
 * down exact bytes, IniFile works on that path, and the result is examined through IniFile or as
 * raw bytes from readAll. The raw view matters because line ends, spacing, key spelling and
 * encoding do not show in the values that IniFile returns.
 */
#include "platform/ini/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using platform::IniError;
using platform::IniFile;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper when the file cannot be opened; the calling test goes on.
// The QFile destructor closes the file before a test constructs its IniFile.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(IniFile, CaseInsensitiveNamesAndVerbatimValues) {
    QTemporaryDir dir;
    const QString path = dir.filePath("VNKDATA.INI");
    // The input mixes CR LF and LF. REMOTE_CFG_PATH is split at the first '=', so "a=b" stays in
    // its value.
    writeAll(
        path,
        "; settings\r\n[Setup]\r\nLanguage = 2\r\nREMOTE_CFG_PATH=\\\\server\\share\\cfg %USER% \"q\" a=b\r\n"
        "\r\n[PATH]\nLASTPATH=/home/u/tests\n[Other]\nx=1\n");
    IniFile ini(path);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Setup", "Language", "2"},
        {"SETUP", "language", "2"},
        {"setup", "remote_cfg_path", "\\\\server\\share\\cfg %USER% \"q\" a=b"},
        {"path", "LastPath", "/home/u/tests"},
        {"Setup", "Missing", "def"},
        {"Nowhere", "Language", "def"},
    };
    for (const auto& [section, key, value] : cases)
        EXPECT_EQ(ini.readString(section, key, "def"), QString::fromLatin1(value)) << section << "/" << key;
    EXPECT_EQ(ini.readInteger("SETUP", "LANGUAGE", 1), 2);
    EXPECT_EQ(ini.sections(), QStringList({"Setup", "PATH", "Other"}));
    EXPECT_EQ(ini.keys("setup"), QStringList({"Language", "REMOTE_CFG_PATH"}));
    EXPECT_TRUE(ini.valueExists("other", "X"));
    EXPECT_FALSE(ini.sectionExists("none"));

    // Writing through another spelling changes the one entry and keeps everything else as it was.
    ini.writeString("setup", "LANGUAGE", "1");
    ini.writeString("Path", "NewKey", "  C:\\a b\\c  ");
    // Fresh does not exist yet and is added at the end. The ';' inside the value must not start a
    // comment.
    ini.writeString("Fresh", "k", "v=w;x");
    EXPECT_EQ(ini.readString("Setup", "Language"), "1");
    // The outer spaces are in the file, as the raw check below shows, but are trimmed on reading.
    EXPECT_EQ(ini.readString("PATH", "newkey"), "C:\\a b\\c");
    EXPECT_EQ(ini.readString("fresh", "K"), "v=w;x");
    const QByteArray text = readAll(path);
    // The rewritten entry keeps the file's spelling Language, not the caller's LANGUAGE, and loses
    // the spaces around '='.
    EXPECT_TRUE(text.startsWith("; settings\r\n[Setup]\r\nLanguage=1\r\nREMOTE_CFG_PATH=\\\\server"))
        << text.constData();
    // A new key goes below the last key of its section, and lines that ended in LF now end in CR
    // LF.
    EXPECT_TRUE(text.contains("LASTPATH=/home/u/tests\r\nNewKey=  C:\\a b\\c  \r\n[Other]"))
        << text.constData();
    EXPECT_TRUE(text.endsWith("[Fresh]\r\nk=v=w;x\r\n"));

    ini.deleteKey("PATH", "lastpath");
    EXPECT_FALSE(ini.valueExists("PATH", "LASTPATH"));
    ini.eraseSection("OTHER");
    EXPECT_EQ(ini.sections(), QStringList({"Setup", "PATH", "Fresh"}));
}

TEST(IniFile, IntegersAndBooleans) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeAll(path, "[s]\na=12\nb=0x1F\nc=abc\nd=\ne=-3\nf=$10\n");
    IniFile ini(path);
    // 0x1F is 16 + 15 = 31 and $10 is 16; text that is no number, an empty value and a missing key
    // give the default 7.
    const std::pair<const char*, int> cases[] = {{"a", 12}, {"b", 31}, {"c", 7}, {"d", 7},
                                                 {"e", -3}, {"f", 16}, {"zz", 7}};
    for (const auto& [key, value] : cases)
        EXPECT_EQ(ini.readInteger("s", key, 7), value) << key;
    EXPECT_TRUE(ini.readBool("s", "a"));
    EXPECT_FALSE(ini.readBool("s", "zz"));
    EXPECT_TRUE(ini.readBool("s", "zz", true));
    ini.writeBool("s", "g", true);
    ini.writeInteger("s", "h", -42);
    EXPECT_EQ(ini.readString("s", "g"), "1");
    EXPECT_EQ(ini.readInteger("s", "h"), -42);
}

TEST(IniFile, MissingFileAndFailedWrites) {
    QTemporaryDir dir;
    IniFile missing(dir.filePath("none.ini"));
    EXPECT_EQ(missing.readString("a", "b", "d"), "d");
    EXPECT_TRUE(missing.sections().isEmpty());
    missing.writeString("a", "b", "c"); // creates the file
    // A second object reads the file afresh, which proves that the value reached the disk.
    EXPECT_EQ(IniFile(dir.filePath("none.ini")).readString("A", "B"), "c");

    IniFile noFolder(dir.filePath("no/such/folder/x.ini"));
    EXPECT_THROW(noFolder.writeString("a", "b", "c"), IniError);
    try {
        noFolder.writeInteger("a", "b", 1);
    } catch (const IniError& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("Unable to write to "));
    }
    // A value never spills over into other keys.
    missing.writeString("a", "b", "line1\nevil=1");
    EXPECT_FALSE(missing.valueExists("a", "evil"));
    // Written as "k=x=1", the line would come back as key k with value "x=1", so such a key is
    // refused.
    EXPECT_THROW(missing.writeString("a", "k=x", "1"), IniError);
}

TEST(IniFile, EncodingsArePreserved) {
    QTemporaryDir dir;
    const QString latin = dir.filePath("latin.ini");
    writeAll(latin, "[s]\nname=Temperatura \xB0"
                    "C\n"); // Windows-1252 degree sign
    // The byte B0 followed by 'C' is not valid UTF-8, so the text is taken as Windows-1252; the
    // letter added below must then be stored as the single byte E8.
    IniFile a(latin);
    EXPECT_EQ(a.readString("s", "name"), QString::fromUtf8("Temperatura \xC2\xB0"
                                                           "C"));
    a.writeString("s", "other", QString::fromUtf8("\xC3\xA8"));
    EXPECT_EQ(readAll(latin), QByteArray("[s]\r\nname=Temperatura \xB0"
                                         "C\r\nother=\xE8\r\n"));

    const QString bom = dir.filePath("bom.ini");
    writeAll(bom, "\xEF\xBB\xBF[s]\nname=\xE2\x82\xAC\n");
    IniFile b(bom);
    // The byte order mark must not count as part of the first line, or section s would not be
    // found.
    EXPECT_EQ(b.readString("S", "NAME"), QString::fromUtf8("\xE2\x82\xAC"));
    b.writeString("s", "x", "1");
    EXPECT_TRUE(readAll(bom).startsWith("\xEF\xBB\xBF[s]"));

    const QString utf8 = dir.filePath("utf8.ini");
    // Without a mark, C3 A8 is valid UTF-8 and reads as one letter, not as two Windows-1252
    // characters.
    writeAll(utf8, "[s]\nname=\xC3\xA8\n");
    EXPECT_EQ(IniFile(utf8).readString("s", "name"), QString::fromUtf8("\xC3\xA8"));
}
