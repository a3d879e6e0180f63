/*
 * Tests where user data is kept and how the setup file there is read and written. The path is
 * built from the documents folder, which depends on the home set by TempHome. Writing does not
 * create the System folder, so tests that expect a stored value make it first.
 */
#include "TempHome.h"

#include "documents/UserData.h"
#include "platform/ini/IniFile.h"

#include <QFile>

namespace {

// The file is closed on return, so its bytes are on hand for the next read.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

using UserData = TempHome;

TEST_F(UserData, FoldersUnderDocuments) {
    EXPECT_EQ(GetSpecialFolder(CSIDL_PERSONAL), documents());
    // The extra flag bit does not change the folder; an unknown number gives an empty path.
    EXPECT_EQ(GetSpecialFolder(CSIDL_PERSONAL | 0x8000), documents());
    EXPECT_EQ(GetSpecialFolder(CSIDL_PROFILE), home());
    EXPECT_EQ(GetSpecialFolder(0x7F), QString());
    // Either kind of slash is accepted, and the result ends in exactly one.
    const std::pair<const char*, const char*> cases[] = {
        {"Varnok\\System", "/Varnok/System/"},
        {"Varnok/System", "/Varnok/System/"},
        {"Varnok\\Temp\\", "/Varnok/Temp/"},
        {"Varnok/Temp/", "/Varnok/Temp/"},
        {"", "/"},
    };
    for (const auto& [relative, tail] : cases)
        EXPECT_EQ(GetUserDataPath(relative), documents() + tail) << relative;
    EXPECT_FALSE(QFileInfo::exists(documents() + "/Varnok")); // creates nothing
    EXPECT_EQ(GetSetupFileName(), documents() + "/Varnok/System/VNKDATA.INI");

    // The XDG user folder setting is honoured.
    writeFile(home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    // The setting was written after the earlier calls, so the folder cannot have been remembered
    // from them.
    EXPECT_EQ(GetUserDataPath("Varnok/System"), home() + "/Docs/Varnok/System/");
}

TEST_F(UserData, LanguageReadAndWrite) {
    EXPECT_EQ(GetLanguage(), 1); // no file
    const QString ini = GetSetupFileName();
    // Section and key ignore case. A stored number is returned unchecked, even 0 or 99, while a
    // missing, unreadable or too large one gives 1.
    const std::pair<const char*, int> stored[] = {
        {"[Setup]\nLanguage=2\n", 2},
        {"[SETUP]\nlanguage = 2\n", 2},
        {"[Setup]\nLanguage=0\n", 0},
        {"[Setup]\nLanguage=99\n", 99},
        {"[Setup]\nLanguage=abc\n", 1},
        {"[Setup]\nLanguage=\n", 1},
        {"[Setup]\nOther=2\n", 1},
        {"[Other]\nLanguage=2\n", 1},
        {"[Setup]\nLanguage=99999999999\n", 1},
    };
    for (const auto& [text, language] : stored) {
        writeFile(ini, text);
        EXPECT_EQ(GetLanguage(), language) << text;
    }
    QDir(documents() + "/Varnok").removeRecursively();
    SetLanguage(2); // no System folder: ignored
    EXPECT_FALSE(QFileInfo::exists(ini));
    EXPECT_EQ(GetLanguage(), 1);

    QDir().mkpath(QFileInfo(ini).absolutePath());
    // Writing is stricter than reading: 0 and -5 are stored as 1.
    for (const auto& [value, expected] :
         {std::pair{2, 2}, std::pair{0, 1}, std::pair{-5, 1}, std::pair{7, 7}}) {
        SetLanguage(value);
        EXPECT_EQ(GetLanguage(), expected) << value;
        // Read directly, because GetLanguage() would return 1 for a missing entry too.
        EXPECT_EQ(platform::IniFile(ini).readString("Setup", "Language"), QString::number(expected));
    }
}

TEST_F(UserData, SetupStrings) {
    EXPECT_EQ(ReadSetupString("Setup", "REMOTE_CFG_PATH"), QString());                          // no file
    // Unlike SetLanguage, this reports the missing folder.
    EXPECT_THROW(WriteSetupString("Setup", "REMOTE_CFG_PATH", "/srv/cfg"), platform::IniError); // no folder
    QDir().mkpath(documents() + "/Varnok/System");
    WriteSetupString("Setup", "REMOTE_CFG_PATH", "/srv/shared cfg/");
    WriteSetupString("PATH", "LASTPATH", "/home/u/tests");
    EXPECT_EQ(ReadSetupString("SETUP", "remote_cfg_path"), "/srv/shared cfg/");
    EXPECT_EQ(ReadSetupString("path", "LastPath"), "/home/u/tests");
    EXPECT_EQ(ReadSetupString("Setup", "WEB_UPDATE"), QString());
    SetLanguage(2);
    EXPECT_EQ(ReadSetupString("Setup", "REMOTE_CFG_PATH"), "/srv/shared cfg/"); // untouched by other writes
    EXPECT_EQ(GetLanguage(), 2);
}
