/*
 * Drives the exported panel functions as a host program would, with a bare widget as owner and an
 * opaque pointer as the handle, and then through the debug window. Configurations are generated
 * with one known text per section, so a test can tell from the prepared pages which section was
 * shown. The order of calls is create, init, terminate; the handle must stop resolving once the
 * owner or the window is gone. Errors arrive as messages in the recording sink, which tests check
 * to be empty or to hold the expected text.
 */
#include "ExportsFixture.h"

#include "app/PanelExports.h"
#include "app/TFMain.h"
#include "app/TF_DebugVnk.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/TVnkConfiguration.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/view/ReportPreview.h"
#include "platform/sqlite/SqliteConnection.h"
#include "varnok/panel.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QTabBar>
#include <QToolButton>

using namespace exportsfx;

namespace {

// A configuration of sections whose reports print one text each.
void writeConfiguration(const QString& path, const QStringList& sections) {
    // Each section gets its own small report, stored as XML. The data belongs to the section added
    // just before, hence the index sectionCount() - 1.
    TVnkConfiguration cfg;
    for (const QString& title : sections) {
        platform::Report r;
        auto* band = static_cast<platform::Band*>(r.createObject("ReportTitle", r.addReportPage()));
        band->setHeight(40);
        auto* memo = static_cast<platform::MemoView*>(r.createObject("Memo", band));
        memo->setText("Section " + title);
        memo->setWidth(300);
        memo->setHeight(20);
        cfg.addSection(title);
        cfg.setSectionData(cfg.sectionCount() - 1, r.saveToXml());
    }
    cfg.SaveCFG(path);
}

// Collects the texts of all prepared pages, so a test can look for a section's text without
// knowing its page.
QStringList preparedTexts(const TF_VnkDocPanel& panel) {
    QStringList out;
    const auto& prepared = panel.engine().preparedReport();
    for (int i = 0; i < prepared.pageCount(); ++i)
        out << prepared.pageTexts(i);
    return out;
}

// The pointer leads into the string's own buffer and is valid only while that string lives
// unchanged. A temporary such as `test + "\r\n"` lasts until the end of the full call, which is
// long enough for VNK_Init().
const char16_t* utf16(const QString& s) {
    return reinterpret_cast<const char16_t*>(s.utf16());
}

using PanelExportsTest = ExportsTest;

TEST_F(PanelExportsTest, PanelNamesStayUniqueAmongTheOwnersChildren) {
    QWidget owner;
    EXPECT_EQ(vnkexports::PanelName(owner, 42), "Vnk_PNL42");
    QObject first(&owner), second(&owner);
    first.setObjectName("Vnk_PNL42");
    // A taken name gets a suffix that starts at 2 and rises until it is free, so with both names
    // in use the next one is Vnk_PNL42_3.
    EXPECT_EQ(vnkexports::PanelName(owner, 42), "Vnk_PNL42_2");
    second.setObjectName("Vnk_PNL42_2");
    EXPECT_EQ(vnkexports::PanelName(owner, 42), "Vnk_PNL42_3");
    // The largest 32-bit value must be printed as unsigned, not as -1.
    EXPECT_EQ(vnkexports::PanelName(owner, 4294967295u), "Vnk_PNL4294967295");
}

TEST_F(PanelExportsTest, TerminateClosesTheConnectionAndLeavesThePreview) {
    const QString test = writeTest(testapp::homeFolder() + "/T1.TXT", "AB1");
    const QString cfg = varnokFolder("Configurations") + "Two.CFG";
    QDir().mkpath(varnokFolder("Configurations"));
    writeConfiguration(cfg, {"Uno", "Due"});
    QWidget owner;
    owner.resize(700, 500);
    owner.show();
    void* made = VNK_Create_Panel(&owner);
    auto* panel = vnkexports::FindPanel(made);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), &owner);
    // The test path ends with a line break on purpose; the panel must open the file all the same.
    VNK_Init(made, utf16(test + "\r\n"), utf16(cfg));
    EXPECT_TRUE(panel->con1().isOpen());
    EXPECT_EQ(panel->DocPages()->count(), 2);
    EXPECT_TRUE(preparedTexts(*panel).contains("Section Uno"))
        << preparedTexts(*panel).join("|").toStdString();
    EXPECT_TRUE(VNK_Terminate(made));
    EXPECT_FALSE(panel->con1().isOpen());
    EXPECT_TRUE(panel->frxPreview1()->isVisible());
    // The pages were prepared before the connection closed, so they must still be readable without
    // it.
    EXPECT_TRUE(preparedTexts(*panel).contains("Section Uno"));
    // The owner's resizing carries the panel along.
    owner.resize(900, 300);
    EXPECT_EQ(panel->geometry(), owner.rect());
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join("|").toStdString();
}

TEST_F(PanelExportsTest, ThePanelOfAFreedOwnerIsForgotten) {
    auto owner = std::make_unique<QWidget>();
    void* made = VNK_Create_Panel(owner.get());
    ASSERT_NE(vnkexports::FindPanel(made), nullptr);
    // Deleting the owner deletes the panel, its child. From here on `made` is a stale pointer that
    // may serve only as a key for the lookup.
    owner.reset();
    EXPECT_EQ(vnkexports::FindPanel(made), nullptr);
    EXPECT_FALSE(VNK_Terminate(made));
    // Must do nothing for a forgotten panel. The exact list of messages checked at the end shows
    // that it reports nothing either.
    VNK_Init(made, u"x", u"");
    // A window that is no widget of this process is no owner.
    int notAWidget = 0;
    EXPECT_EQ(VNK_Create_Panel(&notAWidget), nullptr);
    EXPECT_EQ(sink.messages, QStringList{"Invalid Control !"});
}

TEST_F(PanelExportsTest, TheDebugWindowDrivesTheExportedFunctions) {
    QDir().mkpath(varnokFolder("Configurations"));
    writeConfiguration(varnokFolder("Configurations") + "Beta.CFG", {"Beta"});
    TFMain main;
    main.resize(900, 700);
    main.show();
    EXPECT_FALSE(main.Debug1->isVisible());
    // The action is hidden from the menu but can still be triggered from code.
    main.Debug1->trigger();
    auto* debug = main.mdiArea()->findChild<TF_DebugVnk*>();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->windowTitle(), "Debug");
    EXPECT_TRUE(debug->isVisible());
    EXPECT_EQ(debug->CB_VnkCfglist->count(), 1);
    EXPECT_EQ(debug->CB_VnkCfglist->itemText(0), "Beta.CFG");

    // No configuration selected: the panel is only made.
    debug->SB_Vnk->click();
    ASSERT_NE(debug->VnkDoc, nullptr);
    auto* panel = vnkexports::FindPanel(debug->VnkDoc);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), debug->Pnl_Vnk);
    EXPECT_TRUE(panel->objectName().startsWith("Vnk_PNL"));
    EXPECT_EQ(panel->DocPages()->count(), 0);

    // A second configuration appears on refresh; with one selected the panel opens a test.
    writeConfiguration(varnokFolder("Configurations") + "Alfa.CFG", {"Alfa", "Gamma"});
    // The list was filled when the window opened, so the new file appears only after this click.
    debug->SpeedButton16->click();
    ASSERT_EQ(debug->CB_VnkCfglist->count(), 2);
    debug->CB_VnkCfglist->setCurrentIndex(debug->CB_VnkCfglist->findText("Alfa.CFG"));
    // The answer has to be queued before the click, because the file dialog takes it while the
    // click is being handled.
    dialogs.fileNames.push_back(writeTest(testapp::homeFolder() + "/D1.TXT", "ZZ9"));
    debug->SB_Vnk->click();
    EXPECT_EQ(vnkexports::FindPanel(debug->VnkDoc), panel); // the same panel, opened again
    EXPECT_EQ(panel->DocPages()->count(), 2);
    EXPECT_TRUE(preparedTexts(*panel).contains("Section Alfa"));
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join("|").toStdString();

    QDir().mkpath(VARNOK_BINARY_DIR "/tests/exports/rendered");
    debug->grab().save(VARNOK_BINARY_DIR "/tests/exports/rendered/debug-window.png");
    debug->close();
    // Deferred deletions normally wait for the event loop, which does not run here. Sending them
    // by hand really destroys the closed window and its panel before the last two checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.mdiArea()->findChild<TF_DebugVnk*>(), nullptr);
    // The pointer is only compared, as the panel it named no longer exists.
    EXPECT_EQ(vnkexports::FindPanel(panel), nullptr);
}

} // namespace
