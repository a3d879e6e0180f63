/*
 * Drives SelectConfigurationFile, the modal chooser for a configuration file, and checks what it
 * hands back. The fixture fills a local and a remote folder with small files. choose() queues a
 * handler that plays the user: it receives the open dialog, selects entries or presses buttons,
 * and returns the dialog result. The test then compares the returned flag and path. The handler
 * has to be queued before the chooser runs, because the call does not come back until the dialog
 * has been answered.
 */
#include "MainWindowTestSupport.h"
#include "app/TFDlg_Config.h"
#include "documents/UserData.h"
#include "platform/i18n/Translation.h"
#include "support/TestUi.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ConfigChooserTest : public ::testing::Test {
protected:
    // Starts from an emptied program folder, so that files from an earlier test cannot turn up in
    // the lists.
    void SetUp() override {
        testapp::ensureApplication();
        mwtest::wipeVarnokFolder();
        QDir().mkpath(mwtest::varnokFolder(QStringLiteral("System")));
        local = mwtest::varnokFolder(QStringLiteral("Configurations"));
        // The two configuration files differ in the case of their suffix and both have to be
        // listed; notes.txt is there to be filtered out.
        for (const char* name : {"Trazione.CFG", "Fatica.cfg", "notes.txt"})
            ASSERT_TRUE(mwtest::writeFile(local + QString::fromLatin1(name), "x"));
        for (const char* name : {"Shared.CFG", "Other.CFG"})
            ASSERT_TRUE(mwtest::writeFile(remote.filePath(QString::fromLatin1(name)), "x"));
    }
    // The active language is shared by the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { platform::SetActiveLanguage(platform::LanguageItalian); }

    void setRemote(const QString& folder) {
        WriteSetupString(QStringLiteral("Setup"), QStringLiteral("REMOTE_CFG_PATH"), folder);
    }

    // Runs the chooser with `handler` answering the dialog; returns its result and the path.
    std::pair<bool, QString> choose(std::function<int(QDialog*)> handler, const QString& folder = QString()) {
        dialogs.handlers.push_back(std::move(handler));
        // A marker value: a test can tell a path left alone ("unchanged") from one set to empty.
        QString path = QStringLiteral("unchanged");
        const bool ok = SelectConfigurationFile(path, folder);
        return {ok, path};
    }

    static TFDlg_Config* chooser(QDialog* d) { return qobject_cast<TFDlg_Config*>(d); }
    // The assertion ends only this helper, not the calling handler; a missing name is still
    // recorded as a failure.
    static void select(QListWidget* list, const QString& name) {
        const auto items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        list->setCurrentItem(items.first());
    }

    QString local;
    QTemporaryDir remote;
    testui::ScriptedDialogs dialogs;
    testui::RecordingSink sink;
};

TEST_F(ConfigChooserTest, LocalListAndTextsWithoutARemoteFolder) {
    platform::SetActiveLanguage(platform::LanguageEnglish);
    // The setting is filled in, but the folder it names does not exist.
    setRemote(remote.filePath(QStringLiteral("missing")));
    const auto [ok, path] = choose([](QDialog* d) {
        TFDlg_Config* dlg = chooser(d);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("FDlg_Config"));
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Select configuration"));
        EXPECT_EQ(dlg->SpeedButton1->text(), QStringLiteral("New"));
        EXPECT_EQ(dlg->PageControl1->tabText(0), QStringLiteral("Local"));
        EXPECT_FALSE(dlg->remoteTabShown()); // a setting naming a missing folder hides the tab
        EXPECT_EQ(dlg->PageControl1->currentWidget(), dlg->TabLocal);
        QStringList names;
        for (int i = 0; i < dlg->ListBox1->count(); ++i)
            names << dlg->ListBox1->item(i)->text();
        // Sorted by name, with both spellings of the suffix accepted and notes.txt left out.
        EXPECT_EQ(names, (QStringList{"Fatica.cfg", "Trazione.CFG"}));
        select(dlg->ListBox1, QStringLiteral("Trazione.CFG"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, local + QStringLiteral("Trazione.CFG"));
    // The chooser opened once, and no other dialog came up on the way.
    EXPECT_EQ(dialogs.dialogs, QStringList{"FDlg_Config"});
}

TEST_F(ConfigChooserTest, ItalianTexts) {
    platform::SetActiveLanguage(platform::LanguageItalian);
    choose([](QDialog* d) {
        TFDlg_Config* dlg = chooser(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Seleziona configurazione"));
        EXPECT_EQ(dlg->SpeedButton1->text(), QStringLiteral("Nuova"));
        EXPECT_EQ(dlg->PageControl1->tabText(0), QStringLiteral("Locale"));
        EXPECT_EQ(dlg->PageControl1->tabText(1), QStringLiteral("Remota"));
        return int(QDialog::Rejected);
    });
}

TEST_F(ConfigChooserTest, NothingSelectedGivesTheEmptyPathAndCancelLeavesThePath) {
    QTemporaryDir empty;
    // The bindings are not const, so std::tie can assign the second run's result to them below.
    auto [ok, path] = choose([](QDialog*) { return int(QDialog::Accepted); }, empty.path());
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, QString());

    std::tie(ok, path) = choose([](QDialog* d) {
        // An entry is selected before cancelling, to show that the selection alone does not change
        // the path.
        select(chooser(d)->ListBox1, QStringLiteral("Fatica.cfg"));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(path, QStringLiteral("unchanged"));
}

TEST_F(ConfigChooserTest, AGivenFolderReplacesTheLocalOne) {
    QTemporaryDir host;
    ASSERT_TRUE(mwtest::writeFile(host.filePath(QStringLiteral("Host.CFG")), "x"));
    const auto [ok, path] = choose(
        [](QDialog* d) {
            TFDlg_Config* dlg = chooser(d);
            // Only Host.CFG is listed, so the standard local folder's two configurations are not
            // mixed in.
            EXPECT_EQ(dlg->ListBox1->count(), 1);
            select(dlg->ListBox1, QStringLiteral("Host.CFG"));
            return int(QDialog::Accepted);
        },
        host.path()); // without a trailing separator
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, host.filePath(QStringLiteral("Host.CFG")));
}

TEST_F(ConfigChooserTest, RemoteFolderOpensOnTheRemoteTab) {
    setRemote(remote.path());
    auto [ok, path] = choose([](QDialog* d) {
        TFDlg_Config* dlg = chooser(d);
        EXPECT_TRUE(dlg->remoteTabShown());
        EXPECT_EQ(dlg->PageControl1->currentWidget(), dlg->TabRemote);
        EXPECT_EQ(dlg->ListBox2->count(), 2);
        // Selected in the list behind the current tab; the path expected below comes from the
        // remote list.
        select(dlg->ListBox1, QStringLiteral("Fatica.cfg")); // the local selection does not count
        select(dlg->ListBox2, QStringLiteral("Shared.CFG"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, QDir(remote.path()).filePath(QStringLiteral("Shared.CFG")));

    // A double click on a remote entry closes the dialog with that entry.
    std::tie(ok, path) = choose([](QDialog* d) {
        TFDlg_Config* dlg = chooser(d);
        select(dlg->ListBox2, QStringLiteral("Other.CFG"));
        emit dlg->ListBox2->itemDoubleClicked(dlg->ListBox2->currentItem());
        // The double click has already accepted the dialog by itself; the handler just passes that
        // result on.
        EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
        return dlg->result();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, QDir(remote.path()).filePath(QStringLiteral("Other.CFG")));
}

TEST_F(ConfigChooserTest, NewGivesAnEmptyConfigurationWhateverTabIsCurrent) {
    setRemote(remote.path());
    for (bool remoteTab : {true, false}) {
        const auto [ok, path] = choose([remoteTab](QDialog* d) {
            TFDlg_Config* dlg = chooser(d);
            // Both lists hold a selection, so the empty path expected below can only come from the
            // New button, not from a list without a current entry.
            select(dlg->ListBox2, QStringLiteral("Shared.CFG"));
            select(dlg->ListBox1, QStringLiteral("Fatica.cfg"));
            dlg->PageControl1->setCurrentWidget(remoteTab ? dlg->TabRemote : dlg->TabLocal);
            dlg->SpeedButton1->click();
            return dlg->result();
        });
        EXPECT_TRUE(ok) << remoteTab;
        EXPECT_EQ(path, QString()) << remoteTab;
    }
}

} // namespace
