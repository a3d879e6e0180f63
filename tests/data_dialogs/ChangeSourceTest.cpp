/*
 * Checks the dialog that changes the group literal in a report query: first its text replacement
 * alone, then the dialog on a live panel. The fixture writes a small data file and a configuration
 * whose query selects group A, opens the panel on both and finds the dialog. Tests pick a query
 * and a group, press the button and compare the query's SQL, the prepared texts and the recorded
 * messages. The refresh is a posted event, so a test must deliver it before reading the new
 * report.
 */
#include "DataFixture.h"

#include "documents/DocPanelMessages.h"
#include "documents/TVnkConfiguration.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/sqlite/SqliteConnection.h"
#include "reports/DataWindows.h"
#include "reports/TFDlgChangeSource.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using panelfx::addBand;
using panelfx::addMemo;
using panelfx::addQuery;

TEST(ReplaceGroupValue, ChangesOnlyTheGroupConditionsLiteral) {
    // Matching ignores letter case and keeps the spacing, so d.chn_1 = 'A' becomes d.chn_1 = 'B'.
    // The column name has to match whole at both ends: D.CHN_10 and XD.CHN_1 stay as they are.
    struct Case {
        const char* sql;
        // The raw group value, without SQL quoting. The replacement doubles its quotes, so x')
        // enters the statement as x'').
        const char* group;
        const char* expected;
    } cases[] = {
        {"SELECT * FROM Data D WHERE D.CHN_1='A'", "B", "SELECT * FROM Data D WHERE D.CHN_1='B'"},
        {"select * from Data d where d.chn_1 = 'A' and D.CHN_2 > 3", "B",
         "select * from Data d where d.chn_1 = 'B' and D.CHN_2 > 3"},
        // The value elsewhere, another column named alike, a doubled quote, a hostile value.
        {"SELECT 'A' AS K FROM Data D WHERE D.CHN_10='A' AND D.CHN_1='A'", "Z",
         "SELECT 'A' AS K FROM Data D WHERE D.CHN_10='A' AND D.CHN_1='Z'"},
        {"SELECT * FROM Data D WHERE D.CHN_1='O''Neil' AND D.CHN_3='x'", "Ann",
         "SELECT * FROM Data D WHERE D.CHN_1='Ann' AND D.CHN_3='x'"},
        {"SELECT * FROM Data D WHERE D.CHN_1='A'", "x'); DROP TABLE Data; --",
         "SELECT * FROM Data D WHERE D.CHN_1='x''); DROP TABLE Data; --'"},
        // No quoted literal on the group column: nothing changes.
        {"SELECT * FROM Data D WHERE D.CHN_1 IN ('A') AND D.CHN_2='A'", "B",
         "SELECT * FROM Data D WHERE D.CHN_1 IN ('A') AND D.CHN_2='A'"},
        {"SELECT * FROM Data D WHERE XD.CHN_1='A'", "B", "SELECT * FROM Data D WHERE XD.CHN_1='A'"},
        {"SELECT * FROM Data D", "B", "SELECT * FROM Data D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFDlgChangeSource::ReplaceGroupValue(c.sql, c.group), QString(c.expected)) << c.sql;
}

namespace {

// Rows 0 to 5 carry forces 10 to 60 and cycle through four groups: A has 10 and 50, O'Neil 20 and
// 60, B 30, and the value with DROP TABLE only 40. The texts expected below follow from this.
class ChangeSource : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        RegisterDataWindows();
        platform::Report r;
        auto* db = static_cast<platform::SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
        db->setParams({"Database=/nowhere/else.db"});
        addQuery(r, "Q_Group", "SELECT D.* FROM Data D WHERE D.CHN_1='A' AND D.CHN_0=0");
        auto* page = r.addReportPage();
        auto* band = addBand(r, page, "MasterData", 0, 20, "Q_Group");
        addMemo(r, band, "[Q_Group.\"CHN_2\"]");
        const QString cfg = dir.filePath("One.cfg");
        panelfx::writeConfiguration(cfg, {{"Group", r.saveToXml()}});
        panel = std::make_unique<TF_VnkDocPanel>();
        ASSERT_TRUE(panel->Init(datafx::writeGroupTest(dir.filePath("a.txt"), "AB1", 6,
                                                       {"A", "O'Neil", "B", "x'); DROP TABLE Data; --"}),
                                cfg, false));
        ASSERT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
        panel->show();
        panel->Change_Fonte_Dati();
        // The assignment inside the condition leaves dialog null when no widget matches, which the
        // assertion after the loop relies on.
        for (QWidget* w : QApplication::allWidgets())
            if ((dialog = qobject_cast<TFDlgChangeSource*>(w)))
                break;
        ASSERT_TRUE(dialog);
    }
    void TearDown() override { panel.reset(); }
    // Looks the query up by name on each call, because a kept pointer would dangle once the
    // report's objects are replaced. Gives null when no query is called Q_Group.
    platform::SqliteQuery* query() const {
        for (auto* c : panel->frxReport1().dataPage()->allObjects())
            if (auto* q = qobject_cast<platform::SqliteQuery*>(c); q && q->name() == "Q_Group")
                return q;
        return nullptr;
    }

    QTemporaryDir dir;
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    std::unique_ptr<TF_VnkDocPanel> panel;
    // Not owned: the dialog frees itself after closing, and the pointer must not be used from then
    // on.
    TFDlgChangeSource* dialog = nullptr;
};

} // namespace

TEST_F(ChangeSource, ChangesTheGroupAndRefreshesThePanel) {
    EXPECT_EQ(dialog->windowTitle(), "Modify data source");
    ASSERT_EQ(dialog->LB_Query->count(), 2); // Q_Group and the legend query
    EXPECT_EQ(dialog->LB_Query->item(0)->text(), "Q_Group");
    EXPECT_EQ(dialog->CB_Gruppi->count(), 4);

    // Missing query first, then missing group.
    dialog->SpeedButton1->click();
    // setCurrentRow also selects the entry, which counts as choosing it. The group is still unset,
    // so the next click gets past the first check and stops at the second.
    dialog->LB_Query->setCurrentRow(0);
    EXPECT_EQ(dialog->ST_Testo->text(), query()->sql());
    dialog->SpeedButton1->click();
    EXPECT_EQ(sink.messages,
              (QStringList{"You need to select the data source to edit!", "You must select a data group!"}));

    QStringList before = panelfx::preparedTexts(*panel);
    EXPECT_TRUE(before.contains("10"));
    EXPECT_FALSE(panel->ischanged());
    int prepared = 0;
    QObject::connect(&panel->engine(), &platform::ReportEngine::reportPrepared, [&] { ++prepared; });
    dialog->CB_Gruppi->setCurrentIndex(dialog->CB_Gruppi->findText("O'Neil"));
    dialog->SpeedButton1->click();
    EXPECT_EQ(query()->sql(), "SELECT D.* FROM Data D WHERE D.CHN_1='O''Neil' AND D.CHN_0=0");
    EXPECT_EQ(dialog->ST_Testo->text(), query()->sql());
    EXPECT_TRUE(panel->ischanged());
    EXPECT_EQ(prepared, 0); // posted, not sent
    // Delivers just this event type to just this panel, so the refresh runs here without an event
    // loop.
    QCoreApplication::sendPostedEvents(panel.get(), WM_REFRESH_MSG);
    EXPECT_EQ(prepared, 1);
    const QStringList after = panelfx::preparedTexts(*panel);
    EXPECT_TRUE(after.contains("20")) << after.join("|").toStdString(); // row 1 is O'Neil's
    EXPECT_FALSE(after.contains("10"));
    // The change must also reach the configuration's section, where the report is kept as XML.
    // Apostrophes may be escaped there or plain, so both forms pass.
    EXPECT_TRUE(panel->CFG().sectionData(0).contains("O&apos;&apos;Neil") ||
                panel->CFG().sectionData(0).contains("O''Neil"));

    // A group value made to end the statement stays one literal.
    dialog->CB_Gruppi->setCurrentIndex(3);
    dialog->SpeedButton1->click();
    EXPECT_EQ(query()->sql(),
              "SELECT D.* FROM Data D WHERE D.CHN_1='x''); DROP TABLE Data; --' AND D.CHN_0=0");
    QCoreApplication::sendPostedEvents(panel.get(), WM_REFRESH_MSG);
    // Keeps only the texts made of digits. Row 3 alone has this group, and its force is 10 * (3 +
    // 1) = 40.
    EXPECT_EQ(panelfx::preparedTexts(*panel).filter(QRegularExpression("^\\d+$")), QStringList{"40"});
    // All six rows are still there, so the text after the quote did not run as a statement of its
    // own.
    auto rows = panel->con1().prepare("SELECT count(*) FROM Data");
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.columnInt64(0), 6);
    EXPECT_TRUE(sink.messages.size() == 2) << sink.messages.join("|").toStdString();
}

TEST_F(ChangeSource, UsesThePanelsCurrentReportAfterItWasReplaced) {
    dialog->LB_Query->setCurrentRow(0);
    // The panel replaces its report objects (as a designer OK does).
    platform::Report copy;
    // The way to a copy and back keeps the content but not the objects, so the dialog has to find
    // the query again in the current report.
    copy.Assign(panel->frxReport1());
    panel->frxReport1().Assign(copy);
    dialog->CB_Gruppi->setCurrentIndex(dialog->CB_Gruppi->findText("B"));
    dialog->SpeedButton1->click();
    ASSERT_TRUE(query());
    EXPECT_EQ(query()->sql(), "SELECT D.* FROM Data D WHERE D.CHN_1='B' AND D.CHN_0=0");
    // The dialog closes and frees itself.
    QPointer<QWidget> alive(dialog);
    dialog->close();
    // Deferred deletions run only when their events are delivered; without this call the dialog
    // would still exist at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

namespace {

// Stands in for the designer window: an empty dialog for the script to accept, and a report that
// the panel fills beforehand and reads back on acceptance.
class FakeDesigner : public TVnkDesignerWindow {
public:
    QDialog* dialog() override { return &window; }
    void Initialize(TDBMaster&, bool) override {}
    void setDefaultConnection(platform::SqliteConnection&) override {}
    platform::Report& designedReport() override { return report; }
    void Show_Hidden_Pages() override {}

    QDialog window;
    platform::Report report;
};

} // namespace

TEST_F(ChangeSource, IsRefilledWhenTheDesignerReplacesTheReport) {
    FakeDesigner* designer = nullptr;
    // The factory is shared state and this lambda refers to a local of the test, so it has to be
    // cleared again before the test ends.
    panelWindowFactories().designer = [&](QWidget*) {
        auto d = std::make_unique<FakeDesigner>();
        designer = d.get();
        return std::unique_ptr<TVnkDesignerWindow>(std::move(d));
    };
    dialogs.handlers.push_back([&](QDialog*) {
        for (auto* c : designer->report.dataPage()->allObjects())
            if (auto* q = qobject_cast<platform::SqliteQuery*>(c); q && q->name() == "Q_Group")
                q->setName("Q_Renamed");
        return int(QDialog::Accepted);
    });
    panel->Show_Designer();
    panelWindowFactories().designer = nullptr;
    sink.messages.clear(); // the band still names the old query: the preparation says so
    ASSERT_GE(dialog->LB_Query->count(), 1);
    EXPECT_EQ(dialog->LB_Query->item(0)->text(), "Q_Renamed");
    dialog->LB_Query->setCurrentRow(0);
    dialog->CB_Gruppi->setCurrentIndex(dialog->CB_Gruppi->findText("B"));
    dialog->SpeedButton1->click();
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join("|").toStdString();
    // query() looks for the old name and would give null here, so the statement shown in the
    // dialog is checked instead.
    EXPECT_TRUE(dialog->ST_Testo->text().contains("D.CHN_1='B'"));
}

// The list takes the focus when the dialog opens, which makes its first entry current without the
// user choosing it: "Change" must still ask for a data source and leave every query alone.
TEST_F(ChangeSource, AQueryOnlyFocusedIsNotChosen) {
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->LB_Query->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog->LB_Query->currentRow(), 0);
    EXPECT_TRUE(dialog->ST_Testo->text().isEmpty());
    const QString before = query()->sql();
    // With a group set, the query that was not chosen is the only thing left to ask for.
    dialog->CB_Gruppi->setCurrentIndex(dialog->CB_Gruppi->findText("B"));
    dialog->SpeedButton1->click();
    EXPECT_EQ(sink.messages, QStringList{"You need to select the data source to edit!"});
    EXPECT_EQ(query()->sql(), before);
    EXPECT_FALSE(panel->ischanged());

    // A click on the entry chooses it and shows its statement.
    const QRect first = dialog->LB_Query->visualItemRect(dialog->LB_Query->item(0));
    // visualItemRect is in viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    QTest::mouseClick(dialog->LB_Query->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(dialog->ST_Testo->text(), before);
    dialog->SpeedButton1->click();
    EXPECT_EQ(query()->sql(), "SELECT D.* FROM Data D WHERE D.CHN_1='B' AND D.CHN_0=0");
}
