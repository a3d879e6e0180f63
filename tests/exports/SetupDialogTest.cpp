/*
 * Opens the Setup dialog through the main window's menu action and checks where its values end up:
 * the settings file, the window's memory and the active language. runSetup queues a handler that
 * plays the user, and the number the handler returns is the dialog's result. Each test prepares
 * the settings file before it builds TFMain, because the window takes its values from there. The
 * folder button's test builds the dialog directly and queues a handler for the chooser instead.
 */
#include "ExportsFixture.h"

#include "app/TFDlg_Setup.h"
#include "app/TFMain.h"
#include "documents/FileUtils.h"
#include "platform/report/view/PreviewTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>

using namespace exportsfx;

namespace {

// The picture is for people to look at: nothing compares it, and the result of the save is not
// checked. The size is adjusted first so that the grab shows the laid out dialog.
void saveShot(QWidget& w, const char* name) {
    QDir().mkpath(VARNOK_BINARY_DIR "/tests/exports/rendered");
    w.adjustSize();
    w.grab().save(QStringLiteral(VARNOK_BINARY_DIR "/tests/exports/rendered/") + name);
}

class SetupDialogTest : public ExportsTest {
protected:
    QString ini() const { return GetSetupFileName(); }

    // Runs the Setup command; `fill` sees the dialog as the command filled it and sets it.
    void runSetup(TFMain& main, std::function<int(TFDlg_Setup&)> fill) {
        // Queued before the trigger because the dialog opens and ends inside it. That is also why
        // a `fill` may capture the caller's locals by reference: it has run by the time runSetup
        // returns.
        dialogs.handlers.push_back([fill](QDialog* d) { return fill(*qobject_cast<TFDlg_Setup*>(d)); });
        main.Impostazioni1->trigger();
        // value() gives an empty string for index -1, so a command that opened no dialog fails
        // here instead of reading outside the list. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_EQ(dialogs.dialogs.value(dialogs.dialogs.size() - 1), "FDlg_Setup");
    }
};

TEST_F(SetupDialogTest, OkStoresTheChoicesAndSwitchesTheLanguageAtOnce) {
    // Stored languages count from 1 and the combo box from 0: Language=1 shows as index 0, and
    // choosing index 1 is stored as 2.
    writeFile(ini(), "[Setup]\r\nLanguage=1\r\nWEB_UPDATE=1\r\nREMOTE_CFG_PATH=/old/place\r\n");
    TFMain main;
    // Set before any language change, so that the title checks after each switch can tell whether
    // the switch damaged it.
    main.setWindowTitle(TFMain::captionFor(GetExeVersion()));
    const QString folder = testapp::homeFolder() + "/shared";
    QDir().mkpath(folder);

    bool checked = false;
    QString shownFolder, caption;
    QStringList languages;
    // currentIndex() returns -1 for no selection, so -2 shows that the handler never ran.
    int shownIndex = -2;
    runSetup(main, [&](TFDlg_Setup& d) {
        checked = d.CheckBox1->isChecked();
        shownFolder = d.ED_CFGRemotePath->text();
        shownIndex = d.CB_Languages->currentIndex();
        caption = d.windowTitle();
        for (int i = 0; i < d.CB_Languages->count(); ++i)
            languages << d.CB_Languages->itemText(i);
        // Taken before the handler changes anything, so the picture shows the values the command
        // filled in.
        saveShot(d, "setup-dialog-it.png");
        d.CB_Languages->setCurrentIndex(1);
        d.ED_CFGRemotePath->setText(folder);
        d.CheckBox1->setChecked(false);
        return int(QDialog::Accepted);
    });
    // The stored switch is read back at start.
    EXPECT_TRUE(checked);
    EXPECT_EQ(shownFolder, "/old/place");
    EXPECT_EQ(shownIndex, 0);
    EXPECT_EQ(caption, "Impostazioni");
    EXPECT_EQ(languages, (QStringList{"Italiano", "English"}));

    // Confirming must reach both copies of each setting: the one the window holds and the one in
    // the file, where a cleared check box is written as "0".
    EXPECT_FALSE(main.AutomaticUpdate());
    EXPECT_EQ(main.RemoteConfigurationFolder(), folder);
    EXPECT_EQ(ReadSetupString("Setup", "WEB_UPDATE"), "0");
    EXPECT_EQ(ReadSetupString("Setup", "REMOTE_CFG_PATH"), folder);
    // The language lives in three places that have to agree: the stored setting, the active
    // language and the preview's own texts.
    EXPECT_EQ(GetLanguage(), 2);
    EXPECT_EQ(platform::ActiveLanguage(), 2);
    EXPECT_EQ(platform::PreviewTexts::language(), platform::PreviewTexts::Language::English);
    // The menus follow at once; the title keeps the program's name and version.
    EXPECT_EQ(main.Impostazioni1->text(), "&Setup...");
    EXPECT_EQ(main.CaricaDocumento1->text(), "Load &Document...");
    EXPECT_EQ(main.Exit1->text(), "E&xit");
    EXPECT_EQ(main.windowTitle(), "Varnok Reader - v." + GetExeVersion());
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join("|").toStdString();

    // And back to Italian.
    runSetup(main, [](TFDlg_Setup& d) {
        // This dialog was opened after the switch, so its title already has to be English.
        EXPECT_EQ(d.windowTitle(), "Setup");
        saveShot(d, "setup-dialog-en.png");
        EXPECT_EQ(d.CB_Languages->currentIndex(), 1);
        d.CB_Languages->setCurrentIndex(0);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(main.Impostazioni1->text(), "&Impostazioni...");
    EXPECT_EQ(main.windowTitle(), "Varnok Reader - v." + GetExeVersion());
    EXPECT_EQ(platform::PreviewTexts::language(), platform::PreviewTexts::Language::Italian);
}

TEST_F(SetupDialogTest, CancelLeavesTheSettingsFileAndTheWindowAsTheyWere) {
    // The comment line, the lower-case section name, the blanks round "=" and the second section
    // are there because rewriting the file would probably alter one of them. The byte comparison
    // below then shows that Cancel wrote nothing.
    const QByteArray before =
        "; mine\r\n[setup]\r\nlanguage = 2\r\nREMOTE_CFG_PATH=/x\r\n[PATH]\r\nLASTPATH=/y/\r\n";
    writeFile(ini(), before);
    platform::SetActiveLanguage(2);
    TFMain main;
    runSetup(main, [](TFDlg_Setup& d) {
        d.CB_Languages->setCurrentIndex(0);
        d.ED_CFGRemotePath->setText("/elsewhere");
        d.CheckBox1->setChecked(true);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(readFile(ini()), before);
    EXPECT_EQ(main.RemoteConfigurationFolder(), "/x");
    // The file has no WEB_UPDATE, which counts as off; the box ticked before Cancel must not
    // change that.
    EXPECT_FALSE(main.AutomaticUpdate());
    EXPECT_EQ(platform::ActiveLanguage(), 2);
    EXPECT_EQ(main.Impostazioni1->text(), "&Setup...");
}

TEST_F(SetupDialogTest, AStoredLanguageOutOfRangeOpensWithoutSelectionAndConfirmingStoresOne) {
    writeFile(ini(), "[Setup]\r\nLanguage=5\r\n");
    // Differs from the 1 that confirming must produce, so the change of the active language can be
    // seen.
    platform::SetActiveLanguage(2);
    TFMain main;
    runSetup(main, [](TFDlg_Setup& d) {
        // Only 1 and 2 have an entry. With nothing selected, plain index plus one would store -1 +
        // 1 = 0, yet confirming has to store 1.
        EXPECT_EQ(d.CB_Languages->currentIndex(), -1);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(GetLanguage(), 1);
    EXPECT_EQ(platform::ActiveLanguage(), 1); // the dispatcher gets the stored value
    EXPECT_EQ(ReadSetupString("Setup", "REMOTE_CFG_PATH"), "");
    EXPECT_EQ(main.Impostazioni1->text(), "&Impostazioni...");
}

TEST_F(SetupDialogTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheLanguageStays) {
    writeFile(ini(), "");
    // The file has to go first, since mkpath cannot create a folder where a file has the same
    // name. A folder cannot be opened for writing, whatever rights the user running the test has.
    QFile::remove(ini());
    ASSERT_TRUE(QDir().mkpath(ini())); // a folder where the file should be
    TFMain main;
    runSetup(main, [](TFDlg_Setup& d) {
        d.CB_Languages->setCurrentIndex(1);
        d.CheckBox1->setChecked(true);
        d.ED_CFGRemotePath->setText("/shared");
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].contains("VNKDATA.INI")) << sink.messages[0].toStdString();
    // The values in memory changed before the write failed; the language did not.
    EXPECT_TRUE(main.AutomaticUpdate());
    EXPECT_EQ(main.RemoteConfigurationFolder(), "/shared");
    EXPECT_EQ(platform::ActiveLanguage(), 1);
    EXPECT_TRUE(QFileInfo(ini()).isDir());
    // Frees the path, so that a file can be written there again.
    QDir(ini()).removeRecursively();
}

TEST_F(SetupDialogTest, TheFolderButtonPicksAFolderStartingInTheEditsFolder) {
    const QString start = testapp::homeFolder() + "/start";
    const QString picked = testapp::homeFolder() + "/picked";
    QDir().mkpath(start);
    QDir().mkpath(picked);
    struct Case {
        QString edit, expectedStart;
        bool accept;
        QString expectedEdit;
    };
    // An existing folder is where the chooser starts; a missing one and an empty edit both fall
    // back to the program's folder. The last case cancels.
    const QList<Case> cases = {
        {start, start, true, picked},
        {"/no/such/folder", QCoreApplication::applicationDirPath(), true, picked},
        {"", QCoreApplication::applicationDirPath(), false, ""},
    };
    for (const Case& c : cases) {
        TFDlg_Setup d;
        d.ED_CFGRemotePath->setText(c.edit);
        QString shownStart, title, accept;
        dialogs.handlers.push_back([&](QDialog* dialog) {
            auto* chooser = qobject_cast<QFileDialog*>(dialog);
            shownStart = chooser->directory().absolutePath();
            title = chooser->windowTitle();
            accept = chooser->labelText(QFileDialog::Accept);
            EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
            EXPECT_TRUE(chooser->testOption(QFileDialog::ShowDirsOnly));
            // Selected even when the handler then rejects, so the third case proves that a
            // cancelled choice is dropped.
            chooser->selectFile(picked);
            return int(c.accept ? QDialog::Accepted : QDialog::Rejected);
        });
        d.SpeedButton1Click();
        EXPECT_EQ(dialogs.dialogs.value(dialogs.dialogs.size() - 1), "FolderDialog");
        EXPECT_EQ(shownStart, QDir(c.expectedStart).absolutePath()) << c.edit.toStdString();
        EXPECT_EQ(title, "Selct folder");
        EXPECT_EQ(accept, "Select");
        // An empty expectation means that the edit keeps the text it had.
        EXPECT_EQ(d.ED_CFGRemotePath->text(), c.expectedEdit.isEmpty() ? c.edit : c.expectedEdit);
    }
}

} // namespace
