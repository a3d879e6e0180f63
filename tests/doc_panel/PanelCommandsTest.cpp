// The panel once a section is shown: zoom, paging, storing sections, the refresh timer, the window
// messages, the guards against nested preparations and the windows the panel opens.

#include "PanelFixture.h"

#include "documents/DocPanelMessages.h"
#include "documents/DocPanelWindows.h"
#include "documents/TDBMaster.h"
#include "documents/TVnkConfiguration.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/view/ReportPreview.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

using namespace panelfx;
using platform::Report;
using platform::ReportPreview;

namespace {

// Two sections; the first lists every sample in a tall band, so that it makes several pages.
class ShownPanel : public PanelTest {
protected:
    // Init must return true without any message before the panel is shown, so a broken setup ends
    // here and not in the middle of a test.
    void SetUp() override {
        PanelTest::SetUp();
        a = writeTest(path("a.txt"), "AB123", "Rossi", 12);
        b = writeTest(path("b.txt"), "CD456", "Bianchi", 12);
        Report r;
        auto* db = static_cast<platform::SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
        db->setParams({"Database=/nowhere/else.db"});
        addQuery(r, "Q_Data", "SELECT D.* FROM Data D");
        auto* page = r.addReportPage();
        // The two files give 12 rows each, so the band is printed 24 times at 300 pixels, far more
        // than one page holds.
        auto* band = addBand(r, page, "MasterData", 0, 300, "Q_Data");
        addMemo(r, band, "[Line#]");
        Report two;
        addMemo(two, addBand(two, two.addReportPage(), "ReportTitle", 0, 30), "Second");
        cfg = path("Two.cfg");
        writeConfiguration(cfg, {{"Samples", r.saveToXml()}, {"Other", two.saveToXml()}});
        ASSERT_TRUE(panel->Init(a + "\n" + b, cfg, false));
        ASSERT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
        panel->show();
        // Connected only after Init and show, so preparations made while opening are not in
        // preparedAt.
        connect();
    }
    // Notes the time of each finished preparation, so that a test can check both how many there
    // were and when they came. Tests that count clear the list first.
    void connect() {
        QObject::connect(&panel->engine(), &platform::ReportEngine::reportPrepared,
                         [this] { preparedAt << clock.elapsed(); });
        clock.start();
    }
    // Finds the action by its object name. The ASSERT leaves only this helper: with a wrong name
    // the failure is recorded and the calling test goes on.
    void trigger(const char* action) {
        auto* a = panel->findChild<QAction*>(action);
        ASSERT_TRUE(a) << action;
        a->trigger();
    }

    // The base names matter later: "a" and "b" are the entries of the source dialog, and "Two"
    // from Two.cfg becomes the print job's name.
    QString a, b, cfg;
    QElapsedTimer clock;
    // Milliseconds since the clock was last started, one entry for each preparation.
    QList<qint64> preparedAt;
};

} // namespace

// Sends a panel message as a window message is sent: the event stays the caller's.
static void sendMessage(QObject* target, TVnkPanelMessage message) {
    // sendEvent delivers at once and does not take the event over, so an object on the stack will
    // do, and the effect can be checked right after the call without pumping the event loop.
    QCoreApplication::sendEvent(target, &message);
}

// The steps build on each other: each block starts from the zoom, page and message count that the
// one before left behind.
TEST_F(ShownPanel, ZoomBoxButtonsAndPaging) {
    ReportPreview* preview = panel->frxPreview1();
    QComboBox* zoom = panel->ZoomCB();
    // Entries 0 to 5 are percentages; 6 and 7 choose a mode that fits the page instead of a
    // factor.
    ASSERT_EQ(zoom->count(), 8);
    EXPECT_EQ(zoom->itemText(0), "25%");
    EXPECT_EQ(zoom->itemText(5), "200%");
    const struct {
        // Spaces are dropped wherever they stand and the percent sign may be missing: " 1 50 "
        // reads as 150 and gives 1.5. The result is held between 0.1 and 10, so "-50" ends at 0.1
        // and "5000%", which would be 50, at 10.
        const char* text;
        double zoom;
    } typed[] = {{"80 %", 0.8}, {"80%", 0.8}, {" 1 50 ", 1.5}, {"0 %", 0.1}, {"-50", 0.1}, {"5000%", 10}};
    for (const auto& t : typed) {
        zoom->setEditText(t.text);
        panel->ZoomCBClick();
        EXPECT_DOUBLE_EQ(preview->zoom(), t.zoom) << t.text;
        EXPECT_EQ(preview->zoomMode(), ReportPreview::ZoomMode::Factor);
    }
    // Text without a number gives one message and leaves the factor at 10, where the last row of
    // the table put it.
    zoom->setEditText("abc");
    panel->ZoomCBClick();
    EXPECT_EQ(sink.messages.size(), 1);
    EXPECT_DOUBLE_EQ(preview->zoom(), 10);
    zoom->setCurrentIndex(6);
    panel->ZoomCBClick();
    EXPECT_EQ(preview->zoomMode(), ReportPreview::ZoomMode::PageWidth);
    zoom->setCurrentIndex(7);
    panel->ZoomCBClick();
    EXPECT_EQ(preview->zoomMode(), ReportPreview::ZoomMode::WholePage);

    // A typed percentage also leads back from the whole-page mode to a factor. One step up then
    // adds 0.25: 0.5 becomes 0.75.
    zoom->setEditText("50%");
    panel->ZoomCBClick();
    trigger("ZoomPlusB");
    EXPECT_DOUBLE_EQ(preview->zoom(), 0.75);
    // Steps of 0.25 down from 0.75 would reach zero at the third, so six are enough to show that
    // the lower limit of 0.1 holds.
    for (int i = 0; i < 6; ++i)
        trigger("ZoomMinusB");
    EXPECT_GT(preview->zoom(), 0); // never zero or below
    EXPECT_DOUBLE_EQ(preview->zoom(), 0.1);

    // 24 samples in bands of 300 pixels: several pages.
    const int pages = preview->pageCount();
    ASSERT_GT(pages, 3);
    EXPECT_EQ(preview->pageNo(), 1);
    trigger("LastB");
    EXPECT_EQ(preview->pageNo(), pages);
    trigger("PriorB");
    EXPECT_EQ(preview->pageNo(), pages - 1);
    // Going to the first page makes the result of NextB known: page 2, which the page box must
    // show as well.
    trigger("FirstB");
    trigger("NextB");
    EXPECT_EQ(preview->pageNo(), 2);
    EXPECT_EQ(panel->PageE()->text(), "2");
    // Numbers out of range go to the nearest end, and the box is rewritten with the page really
    // shown: "999" turns into the last page number. "0" comes last and leaves page 1 for the check
    // below.
    for (const auto& [text, page] :
         std::vector<std::pair<QString, int>>{{"3", 3}, {"999", pages}, {"0", 1}}) {
        panel->PageE()->setText(text);
        panel->PageEClick();
        EXPECT_EQ(preview->pageNo(), page) << text.toStdString();
        EXPECT_EQ(panel->PageE()->text(), QString::number(page));
    }
    // The second message of the test, after the one for the zoom text; the page stays where it
    // was.
    panel->PageE()->setText("x");
    panel->PageEClick();
    EXPECT_EQ(sink.messages.size(), 2);
    EXPECT_EQ(preview->pageNo(), 1);

    trigger("ThumbB");
    EXPECT_TRUE(preview->thumbnailsVisible());
    trigger("ThumbB");
    EXPECT_FALSE(preview->thumbnailsVisible());
}

// Q_Data exists only in the first section, so finding it or not tells which section the report
// holds.
TEST_F(ShownPanel, TabsSwitchSectionsAndStoringReplacesTheWholeTemplate) {
    ASSERT_EQ(panel->DocPages()->count(), 2);
    EXPECT_TRUE(panel->frxReport1().FindObject("Q_Data"));
    panel->DocPages()->setCurrentIndex(1);
    EXPECT_FALSE(panel->frxReport1().FindObject("Q_Data"));
    EXPECT_EQ(preparedTexts(*panel), QStringList{"Second"});

    // A shorter report stored into the longer section leaves exactly the new template.
    panel->DocPages()->setCurrentIndex(0);
    // The panel loads each section into the same Report object, so this reference stays usable
    // after tab changes.
    Report& r = panel->frxReport1();
    // Stored once unchanged, so that both sizes compared below come from the same way of writing
    // the report and differ only by the deleted page.
    panel->Update_Configuration();
    const QByteArray before = panel->CFG().sectionData(0);
    // Page 0 is the data page, so index 1 is the first real report page, with its band and memo.
    delete r.page(1);
    panel->Update_Configuration();
    const QByteArray after = panel->CFG().sectionData(0);
    EXPECT_LT(after.size(), before.size());
    EXPECT_EQ(after, r.saveToXml());
    // The stream must have shrunk too: a tail of the longer template would make it larger than the
    // section's data.
    EXPECT_EQ(panel->CFG().GetCfgStream(0)->size(), after.size());

    // With Tag 1 tab changes are not acted on.
    panel->DocPages()->setProperty("Tag", 1);
    panel->DocPages()->setCurrentIndex(1);
    EXPECT_TRUE(r.FindObject("Q_Data"));
    panel->DocPages()->setProperty("Tag", 0);
}

// UpdateReport only starts the timer, and three calls within one preparation must end in a single
// further one.
TEST_F(ShownPanel, ThreeUpdateReportCallsGiveOnePreparationAfter200ms) {
    Report& r = panel->frxReport1();
    r.setScript("procedure Go(Sender: TObject); begin UpdateReport; UpdateReport; UpdateReport; end;");
    auto* title = addBand(r, qobject_cast<platform::ReportPage*>(r.page(1)), "ReportTitle", 0, 10);
    // A title band is printed once for each preparation, so Go runs once and makes its three calls
    // together.
    title->setOnBeforePrint("Go");
    preparedAt.clear();
    // Restarted just before the preparation, so the time of the second entry includes the full
    // wait of the timer.
    clock.restart();
    ASSERT_TRUE(panel->PrepareReport()) << panel->engine().lastError().toStdString();
    EXPECT_TRUE(panel->Timer_uPDATE()->isActive());
    // The next preparation must not call again.
    title->setOnBeforePrint(QString());
    // Still below the 200 ms of the timer: only the direct preparation may have happened.
    pump(150);
    EXPECT_EQ(preparedAt.size(), 1);
    // Brings the wait to 600 ms, long enough for a third preparation to show up if each call had
    // led to its own.
    pump(450);
    ASSERT_EQ(preparedAt.size(), 2);
    EXPECT_GE(preparedAt[1], 200);
    EXPECT_FALSE(panel->Timer_uPDATE()->isActive());
    EXPECT_EQ(panel->Timer_uPDATE()->interval(), 200);
}

// Both messages act only when their number is 1; other numbers are ignored without a trace.
TEST_F(ShownPanel, WindowMessages) {
    QLabel* strip = panel->Panel2();
    const QString initial = strip->text();
    sendMessage(panel.get(), TVnkPanelMessage(WM_CHART_MSG, 1, "X:1.5\nY:2"));
    EXPECT_EQ(strip->text(), "X:1.5\nY:2");
    // An empty text does not clear the strip; the last one stays.
    sendMessage(panel.get(), TVnkPanelMessage(WM_CHART_MSG, 1, QString()));
    EXPECT_EQ(strip->text(), "X:1.5\nY:2");
    sendMessage(panel.get(), TVnkPanelMessage(WM_CHART_MSG, 2, "ignored"));
    EXPECT_EQ(strip->text(), "X:1.5\nY:2");
    // The strip takes the text although it is hidden.
    EXPECT_FALSE(strip->isVisible());
    EXPECT_NE(initial, strip->text());

    // WM_REFRESH_MSG stores the shown report into its section and prepares it again.
    Report& r = panel->frxReport1();
    auto* page = qobject_cast<platform::ReportPage*>(r.page(1));
    // The band is added to the shown report alone, so the section can match it later only if the
    // refresh stored it.
    addMemo(r, addBand(r, page, "ReportTitle", 0, 20), "Changed");
    preparedAt.clear();
    // A posted event belongs to the event queue, which deletes it, so it must be made with new. It
    // arrives only when the loop is pumped.
    QCoreApplication::postEvent(panel.get(), new TVnkPanelMessage(WM_REFRESH_MSG, 2));
    pump(20);
    EXPECT_TRUE(preparedAt.isEmpty());
    QCoreApplication::postEvent(panel.get(), new TVnkPanelMessage(WM_REFRESH_MSG, 1));
    pump(20);
    EXPECT_EQ(preparedAt.size(), 1);
    EXPECT_EQ(panel->CFG().sectionData(0), r.saveToXml());
    // value(0) gives an empty string for an empty list, so a missing text fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(preparedTexts(*panel).value(0), "Changed");
}

// With no section in the configuration there is nowhere to store the report, but a refresh must
// still prepare it and must not add a section.
TEST_F(PanelTest, RefreshWithoutASelectedTabPreparesWithoutStoring) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    const QString cfg = path("empty.cfg");
    writeConfiguration(cfg, {});
    ASSERT_TRUE(panel->Init(a, cfg, false));
    int prepared = 0;
    QObject::connect(&panel->engine(), &platform::ReportEngine::reportPrepared, [&] { ++prepared; });
    sendMessage(panel.get(), TVnkPanelMessage(WM_REFRESH_MSG, 1));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(panel->CFG().sectionCount(), 0);
}

// Requests made in the middle of a preparation must leave the report alone until it ends, since
// loading a section would replace objects still in use.
TEST_F(ShownPanel, RequestsDuringAPreparationWaitForItsEnd) {
    Report& r = panel->frxReport1();
    {
        // As while a report script's modal dialog runs the event loop in the middle of a preparation.
        Report::PreparingScope preparing(r);
        preparedAt.clear();
        sendMessage(panel.get(), TVnkPanelMessage(WM_REFRESH_MSG, 1));
        panel->DocPages()->setCurrentIndex(1);
        panel->Timer_uPDATE()->start();
        panel->ZoomCB()->setEditText("30%");
        panel->ZoomCBClick();
        panel->findChild<QAction*>("ZoomPlusB")->trigger();
        // A direct call is refused with false; the refresh and the tab change wait for their turn.
        EXPECT_FALSE(panel->PrepareReport());
        panel->Show_Designer();
        // Longer than the timer's 200 ms, so it has fired at least once inside the scope.
        pump(300);
        EXPECT_TRUE(preparedAt.isEmpty());
        EXPECT_TRUE(panel->Timer_uPDATE()->isActive()); // re-armed, not spent
        EXPECT_TRUE(r.FindObject("Q_Data"));            // the report was not replaced meanwhile
        // Neither the typed 30% nor the step up has changed the zoom.
        EXPECT_DOUBLE_EQ(panel->frxPreview1()->zoom(), 1);
    }
    pump(400);                            // the preparation ended: the waiting requests are carried out
    EXPECT_FALSE(r.FindObject("Q_Data")); // the tab change came through
    EXPECT_EQ(preparedTexts(*panel), QStringList{"Second"});
    EXPECT_GE(preparedAt.size(), 2); // the tab's and the refresh's (and the timer's)
    EXPECT_FALSE(panel->Timer_uPDATE()->isActive());
}

// The job name is the document title, taken from Two.cfg, and it is set even when the dialog is
// cancelled.
TEST_F(ShownPanel, PrintNamesTheJobAfterTheDocument) {
    panel->Print_Doc();
    EXPECT_EQ(panel->frxReport1().reportName(), "Two");
    EXPECT_EQ(dialogs.dialogs, QStringList{"PrintDialog"}); // cancelled by the scripted provider
}

// ---- the windows of the panel -------------------------------------------------------------------------

namespace {

// Stands for the designer and records what the panel hands over. It has a report of its own, so
// the test can tell copying in and out from working on the panel's report.
class FakeDesigner : public TVnkDesignerWindow {
public:
    QDialog* dialog() override { return &window; }
    void Initialize(TDBMaster& dbm, bool expert) override {
        initialized = &dbm;
        this->expert = expert;
    }
    void setDefaultConnection(platform::SqliteConnection& c) override { connection = &c; }
    Report& designedReport() override { return report; }
    void Show_Hidden_Pages() override { hiddenShown = true; }

    QDialog window;
    Report report;
    TDBMaster* initialized = nullptr;
    platform::SqliteConnection* connection = nullptr;
    bool expert = false;
    bool hiddenShown = false;
};

// The factories are shared by the whole program and the tests install lambdas that refer to their
// local variables. The destructor puts the defaults back also when an ASSERT leaves the test
// early.
struct FactoryGuard {
    ~FactoryGuard() { panelWindowFactories() = TVnkPanelWindowFactories(); }
};

} // namespace

// Opens the designer twice: cancelling must leave report and section as they were, accepting must
// store and prepare the edited copy.
TEST_F(ShownPanel, DesignerCopiesTheReportInAndOnOkBack) {
    FactoryGuard guard;
    FakeDesigner* made = nullptr;
    bool copiedIn = false;
    panelWindowFactories().designer = [&](QWidget*) {
        auto d = std::make_unique<FakeDesigner>();
        // The panel gets ownership of the window, so this pointer is used only inside the
        // handlers, while the dialog is open.
        made = d.get();
        return std::unique_ptr<TVnkDesignerWindow>(std::move(d));
    };
    const QByteArray stored = panel->CFG().sectionData(0);
    // The handler runs in place of the modal dialog, and its return value is the dialog's result.
    // Each opening gets its own.
    dialogs.handlers.push_back([&](QDialog*) {
        copiedIn = made->report.FindObject("Q_Data") != nullptr;
        EXPECT_EQ(made->initialized, &panel->DBM());
        EXPECT_TRUE(made->expert && made->hiddenShown && made->connection == &panel->con1());
        return int(QDialog::Rejected);
    });
    panel->Show_Designer();
    EXPECT_TRUE(copiedIn);
    EXPECT_FALSE(panel->ischanged());
    EXPECT_EQ(panel->CFG().sectionData(0), stored);

    dialogs.handlers.push_back([&](QDialog*) {
        // Only the designer's copy is edited; the new band reaches the panel when the dialog is
        // accepted.
        Report& d = made->report;
        addMemo(d, addBand(d, qobject_cast<platform::ReportPage*>(d.page(1)), "ReportTitle", 0, 20),
                "Designed");
        return int(QDialog::Accepted);
    });
    // From here on one entry is expected, the preparation that follows the accepted dialog.
    preparedAt.clear();
    panel->Show_Designer();
    EXPECT_TRUE(panel->ischanged());
    EXPECT_EQ(panel->CFG().sectionData(0), panel->frxReport1().saveToXml());
    EXPECT_EQ(preparedTexts(*panel).value(0), "Designed");
    EXPECT_EQ(preparedAt.size(), 1);
    EXPECT_TRUE(panel->frxPreview1()->isVisible());
}

namespace {

// A real widget that also implements the panel's interface, so showing, closing and deleting work
// as usual while calls are recorded.
class FakeDataWindow : public QWidget, public TVnkDataWindow {
public:
    QWidget* widget() override { return this; }
    void bind(TDBMaster& dbm, std::function<void()> onUpdate) override {
        this->dbm = &dbm;
        update = std::move(onUpdate);
    }
    // Chooses the table the panel asks for: Data when false, Info when true.
    bool plateTableChosen() const override { return plate; }
    void setQuery(platform::SqliteConnection& c, const QString& s) override {
        connection = &c;
        sql = s;
    }
    void Init_fields() override { ++inits; }

    TDBMaster* dbm = nullptr;
    // Hides QWidget::update, so window->update() in the test runs the panel's callback and does
    // not repaint. A new bind replaces it, and only the last panel is reached.
    std::function<void()> update;
    platform::SqliteConnection* connection = nullptr;
    QString sql;
    bool plate = false;
    int inits = 0;
};

// Keeps what the panel fills in. addQuery appends, so a refill without clearLists before it would
// show names twice.
class FakeSourceDialog : public QWidget, public TVnkChangeSourceDialog {
public:
    using QWidget::QWidget;
    QWidget* widget() override { return this; }
    void setPanel(TF_VnkDocPanel* p) override { owner = p; }
    TF_VnkDocPanel* panel() const override { return owner; }
    void setDBM(TDBMaster* d) override { dbm = d; }
    void clearLists() override {
        queries.clear();
        names.clear();
        tests.clear();
        groups.clear();
    }
    void addQuery(const QString& name, platform::SqliteQuery* q) override {
        names << name;
        queries << q;
    }
    void setGroups(const QStringList& g) override { groups = g; }
    void setTests(const QStringList& entries, int selected, bool enabled) override {
        tests = entries;
        this->selected = selected;
        this->enabled = enabled;
    }
    // Becomes null by itself when the panel is destroyed. dbm is a plain pointer and is null only
    // after the panel has reset it.
    QPointer<TF_VnkDocPanel> owner;
    TDBMaster* dbm = nullptr;
    QStringList names, tests, groups;
    QList<QPointer<platform::SqliteQuery>> queries;
    // Starts at a value the panel does not send in these tests, so an untouched field is noticed.
    int selected = -1;
    bool enabled = true;
};

} // namespace

// Two panels share one window; the query, the binding and the update callback must all follow the
// panel that showed it last.
TEST_F(ShownPanel, TestDataWindowServesThePanelThatShowedItLast) {
    FactoryGuard guard;
    int created = 0;
    panelWindowFactories().dataWindow = [&] {
        ++created;
        auto* w = new FakeDataWindow;
        w->setAttribute(Qt::WA_DeleteOnClose); // as the real window frees itself when closed
        return static_cast<TVnkDataWindow*>(w);
    };
    auto second = std::make_unique<TF_VnkDocPanel>();
    ASSERT_TRUE(second->Init(writeTest(path("c.txt"), "EF789", "Verdi"), QString(), false));

    panel->Show_Data_Form();
    FakeDataWindow* window = nullptr;
    // Looked up by the object name that the panel gives the window, among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "DATA_FORM_NAME")
            window = dynamic_cast<FakeDataWindow*>(w);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->dbm, &panel->DBM());
    EXPECT_EQ(window->sql, "select * from Data");
    EXPECT_TRUE(window->isVisible());

    // From now on the window asks for plate data, so the next showing must query Info instead of
    // Data.
    window->plate = true;
    second->Show_Data_Form();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(window->dbm, &second->DBM());
    EXPECT_EQ(window->connection, &second->con1());
    EXPECT_EQ(window->sql, "select * from Info");
    // One call for each of the two showings.
    EXPECT_EQ(window->inits, 2);
    int secondPrepared = 0, firstPrepared = 0;
    QObject::connect(&second->engine(), &platform::ReportEngine::reportPrepared, [&] { ++secondPrepared; });
    QObject::connect(&panel->engine(), &platform::ReportEngine::reportPrepared, [&] { ++firstPrepared; });
    window->update();
    EXPECT_EQ(secondPrepared, 1);
    EXPECT_EQ(firstPrepared, 0);

    // The panel it serves closes it when it goes.
    QPointer<QWidget> alive(window);
    second.reset();
    EXPECT_FALSE(window->isVisible());
    // No event loop is running to handle the deferred deletion, so it is carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(ShownPanel, ChangeSourceDialogIsRefilledAndBoundToTheLastPanel) {
    FactoryGuard guard;
    FakeSourceDialog* dialog = nullptr;
    panelWindowFactories().changeSource = [&](QWidget* owner) {
        dialog = new FakeSourceDialog(owner);
        // Without this flag a widget with a parent would be drawn inside it instead of being a
        // window.
        dialog->setWindowFlag(Qt::Window);
        return static_cast<TVnkChangeSourceDialog*>(dialog);
    };
    panel->Change_Fonte_Dati();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->owner, panel.get());
    EXPECT_EQ(dialog->names, (QStringList{"Q_Data", "Test_Legend"}));
    // The entry for all tests comes first and is selected; the others are the file names without
    // folder and extension.
    EXPECT_EQ(dialog->tests, (QStringList{"--- ALL ---", "a", "b"}));
    EXPECT_EQ(dialog->selected, 0);
    EXPECT_TRUE(dialog->enabled);
    EXPECT_EQ(dialog->groups, (QStringList{"Ramp", "Hold"}));

    // Another panel with one test loads a section: the open dialog is now its own.
    auto second = std::make_unique<TF_VnkDocPanel>();
    ASSERT_TRUE(second->Init(writeTest(path("c.txt"), "EF789", "Verdi"), QString(), false));
    second->Change_Fonte_Dati();
    EXPECT_EQ(dialog->owner, second.get());
    EXPECT_EQ(dialog->dbm, &second->DBM());
    // With a single test the list still has both entries, but there is nothing to choose and it is
    // disabled.
    EXPECT_EQ(dialog->tests, (QStringList{"--- ALL ---", "c"}));
    EXPECT_FALSE(dialog->enabled);
    // A panel opened without a configuration also has a Test_Info query, which is left out of the
    // list.
    EXPECT_EQ(dialog->names, QStringList{"Test_Legend"});

    // Loading a section of the first panel refills it for the first panel again.
    panel->DocPages()->setCurrentIndex(1);
    EXPECT_EQ(dialog->owner, panel.get());
    second->Change_Fonte_Dati();
    // The dialog is bound to the second panel at this moment, so that panel must empty it on
    // leaving; otherwise its lists would name queries that are gone.
    second.reset();
    EXPECT_TRUE(dialog->names.isEmpty());
    EXPECT_TRUE(dialog->owner.isNull());
    EXPECT_EQ(dialog->dbm, nullptr);
}
