// The tools driven through the designer window's buttons and boxes, on tests staged by the
// temporary data base; every change is one undo step.
#include "ToolsFixture.h"

#include "documents/DocPanelWindows.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/engine/ReportEngine.h"
#include "reports/TFDlgChangeDatasrc.h"
#include "reports/TFDlgFonteDati.h"
#include "reports/TFGroupGenerate.h"
#include "reports/TFVNKDesigner.h"
#include "reports/TVnkDesignerTools.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>
#include <QtTest/QTest>

using namespace platform;

namespace {

// Drives the designer window's tool buttons and boxes and checks the report they leave behind. A
// test first builds objects in the fixture's report, then calls open(), which copies that report
// into the window. From there on the tools change only the copy, reached through designed() and
// find(), and prepared() runs it to show what would print. Answers to dialogs are queued in
// dialogs.handlers before the button is triggered, because the dialog opens and closes inside
// trigger(). XML snapshots taken before a step let checkUndoRedo() prove that it can be undone and
// redone as one.
class DesignerWindow : public ToolsFixture {
protected:
    // Stages two tests, with CHN_0 equal to 0 and 1, before the test body runs, so that queries
    // can be created even ahead of open().
    void SetUp() override { stage(2); }

    // Opens the window on a copy of the fixture's report, on its report page.
    void open() {
        window = std::make_unique<TFVNKDesigner>();
        window->Initialize(*dbm, true);
        // The window gets its own copy. Whatever a test adds to the report must be there before
        // open(), and pointers into the fixture's report are not the objects on the canvas.
        window->designedReport().Assign(report);
        TVnkDesignerTools::attach(window.get());
        window->resize(1400, 900);
        window->show();
        QCoreApplication::processEvents();
        d = window->designer();
        ASSERT_TRUE(d);
        // Page 1 is the report page that the tools work on. Page 0 is of another kind and makes
        // the band generator refuse.
        d->setCurrentPage(1);
        ASSERT_EQ(d->pageKind(), ReportDesigner::PageKind::Report);
    }
    // Destroys the window while the fixture's data base, which it was initialized with, still
    // exists. The pointer d dies with it.
    void TearDown() override { window.reset(); }

    // Goes through d, so this and the helpers built on it need open() first.
    Report& designed() { return *d->report(); }
    // Gives nullptr both when no object has the name and when the object is of another type than
    // T.
    template <class T> T* find(const QString& name) { return qobject_cast<T*>(designed().FindObject(name)); }
    ReportPage* designedPage() { return qobject_cast<ReportPage*>(designed().page(1)); }
    QStringList bandClasses() {
        QStringList out;
        for (Band* b : designedPage()->bands())
            out << b->className();
        return out;
    }
    // Runs the designed report through a new engine and joins the texts of all pages in page
    // order, so a test can compare the whole output or just its start. A failed run is reported
    // with EXPECT, since an ASSERT cannot be used in a function that returns a value.
    QStringList prepared() {
        ReportEngine engine(&designed());
        EXPECT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
        QStringList out;
        for (int i = 0; i < engine.preparedReport().pageCount(); ++i)
            out << engine.preparedReport().pageTexts(i);
        return out;
    }
    // Undo and redo of the last step give back the state before and after it.
    void checkUndoRedo(const QByteArray& before, int stepsBefore) {
        const QByteArray after = designed().saveToXml();
        // Without this check a tool that did nothing would pass the comparisons below.
        ASSERT_NE(after, before);
        EXPECT_EQ(d->undoStack()->index(), stepsBefore + 1) << "one step";
        d->undoStack()->undo();
        EXPECT_EQ(designed().saveToXml(), before);
        // The report is left in its changed state. A caller that wants to start again from the old
        // one has to undo once more, and a caller that goes on counts from stepsBefore + 1.
        d->undoStack()->redo();
        EXPECT_EQ(designed().saveToXml(), after);
    }

    // Handlers are taken in the order they were queued, one per dialog, and the class names of the
    // opened dialogs are recorded in dialogs.dialogs.
    testui::ScriptedDialogs dialogs;
    std::unique_ptr<TFVNKDesigner> window;
    // Borrowed from the window, which owns it; set by open().
    ReportDesigner* d = nullptr;
};

// Adds a text 18 high to a band. The top is not set here, so tests that depend on it call setTop()
// on the result.
MemoView* memoIn(Report& report, Band* band, const QString& name, double left, double width,
                 const QString& text = {}) {
    auto* m = static_cast<MemoView*>(report.createObject("Memo", band));
    m->setName(name);
    m->setLeft(left);
    m->setWidth(width);
    m->setHeight(18);
    m->setText(text);
    return m;
}

} // namespace

TEST_F(DesignerWindow, TheToolButtonsAreEnabledOnceTheToolsAttach) {
    open();
    for (QAction* a :
         {window->VNK_Bands_Generator, window->VNK_Query_Generator, window->VNK_DataSRC_Changer,
          window->VNK_Affianca_L, window->VNK_Affianca_R, window->VNK_Reform, window->VNK_SmartResize})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // The box has to accept typed text, since formats can be entered that are not in its list.
    EXPECT_TRUE(window->VNK_Frmt_Numeric->isEditable());
}

// Does without open(): the window has to come from the factory that document panels use, and must
// already carry the tools when it is handed over.
TEST_F(DesignerWindow, TheDocumentPanelsDesignerWindowsComeWithTheTools) {
    RegisterVnkDesigner();
    RegisterVnkDesignerTools();
    std::unique_ptr<TVnkDesignerWindow> made = panelWindowFactories().designer(nullptr);
    auto* w = dynamic_cast<TFVNKDesigner*>(made.get());
    ASSERT_TRUE(w);
    EXPECT_TRUE(TVnkDesignerTools::of(w));
}

TEST_F(DesignerWindow, AGroupMadeWithTheWizardListsTheRowsOfItsNewDataSource) {
    open();
    const QByteArray before = designed().saveToXml();
    const int steps = d->undoStack()->index();
    // This handler runs inside trigger() and queues a second one while it works, for the filter
    // dialog that the wizard itself opens.
    dialogs.handlers.push_back([&](QDialog* dlg) {
        auto* w = qobject_cast<TFGroupGenerate*>(dlg);
        EXPECT_EQ(w->cbb1->itemText(0), "Test_Info");
        EXPECT_EQ(w->lst1->count(), 4);
        // A new data source of the ramps, through the filter dialog.
        dialogs.handlers.push_back([](QDialog* f) {
            auto* filter = qobject_cast<TFDlgFonteDati*>(f);
            // Entry 0 is the group Ramp. The test list is left alone, so the filter keeps the test
            // that was preselected.
            filter->GroupList->setCurrentIndex(0);
            filter->Edit1->setText("Rampe");
            filter->BitBtn2->click();
            return int(f->result());
        });
        // Opens the filter dialog and returns once it is closed, so its handler must already be
        // queued here.
        w->btn1->click();
        w->btn2->click();
        // Row 2 is right both times: when Forza [N] leaves the list, Corsa [mm] moves up from row
        // 3 to row 2.
        for (int channel : {2, 2}) { // Forza [N], then Corsa [mm]
            w->lst1->setCurrentRow(channel);
            w->moveToSelected();
        }
        w->btn10->click();
        w->Edit1->setText("Rampe di carico");
        w->chk1->setChecked(true);
        w->chk2->setChecked(true);
        w->chkCHNLower->setChecked(true);
        w->SE_Decimals->setValue(2);
        // Written with a decimal comma; 1,5 comes out as the 15 mm checked below.
        w->ED_Offset->setText("1,5");
        w->btn4->click();
        return int(dlg->result());
    });
    window->VNK_Bands_Generator->trigger();
    // The names stand in the order of opening, the wizard first and the filter dialog from within
    // it.
    EXPECT_EQ(dialogs.dialogs, (QStringList{"TFGroupGenerate", "TFDlgFonteDati"}));
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join('\n'));

    auto* q = find<SqliteQuery>("Rampe");
    ASSERT_TRUE(q);
    // The first test is chosen when the dialog opens.
    EXPECT_EQ(q->sql(), "SELECT D.* FROM Data D WHERE ((D.CHN_0=0) AND (D.CHN_1='Ramp'))");
    EXPECT_EQ(bandClasses(), (QStringList{"Header", "MasterData", "Footer"}));
    Band* data = designedPage()->bands()[1];
    // The generated data band is left selected, ready for the next tool.
    EXPECT_EQ(d->selection(), QList<ReportComponent*>{data});
    EXPECT_EQ(data->dataSetName(), "Rampe");
    const QList<ReportView*> fields = data->views();
    // The row number column plus the two chosen channels.
    ASSERT_EQ(fields.size(), 3);
    // 15 mm of offset, three columns over 190 mm.
    EXPECT_NEAR(fields[0]->left(), 15 * ReportPage::pixelsPerMillimetre, 1e-6);
    // The columns share the width equally: 190 / 3 is about 63.3 mm each.
    EXPECT_NEAR(fields[1]->width(), 190 * ReportPage::pixelsPerMillimetre / 3, 1e-6);
    EXPECT_EQ(fields[0]->frameSides(), ReportView::Left | ReportView::Right);
    // The two decimals chosen in the wizard become the format of the channel column.
    EXPECT_EQ(qobject_cast<MemoView*>(fields[2])->displayFormat(), "%0.2f");

    const QStringList texts = prepared();
    // Title, three captions, then one line for each of the two ramp rows of the first test: row
    // number, force and stroke, with two decimals and a decimal comma.
    EXPECT_EQ(texts, (QStringList{"Rampe di carico", "N°.", "Forza [N]", "Corsa [mm]", "1", "10,50", "0,00",
                                  "2", "20,50", "1,00"}));
    checkUndoRedo(before, steps);
}

TEST_F(DesignerWindow, TheBandGeneratorWantsAReportPageAndAFreeName) {
    // Goes into the fixture's report ahead of open(), so the window's copy holds a band whose name
    // is already taken.
    Band* band = static_cast<Band*>(report.createObject("MasterData", page));
    band->setName("Prove");
    open();
    d->setCurrentPage(0);
    window->VNK_Bands_Generator->trigger();
    EXPECT_EQ(sink.messages, QStringList{"Occorre selezionare una pagina del report valida!"});
    // The page is checked before the wizard opens, so no handler is needed for this trigger.
    EXPECT_TRUE(dialogs.dialogs.isEmpty());

    // A data source named like a band: refused, nothing generated.
    d->setCurrentPage(1);
    const QByteArray before = designed().saveToXml();
    dialogs.handlers.push_back([&](QDialog* dlg) {
        auto* w = qobject_cast<TFGroupGenerate*>(dlg);
        // Adds the entry directly, without the filter dialog. The wizard accepts the name, and the
        // clash only shows when the bands are generated.
        w->addDataSource("Prove", "(1=1)");
        w->cbb1->setCurrentIndex(w->cbb1->count() - 1);
        w->btn2->click();
        w->lst1->setCurrentRow(0);
        w->moveToSelected();
        w->btn10->click();
        w->btn4->click();
        return int(dlg->result());
    });
    window->VNK_Bands_Generator->trigger();
    // The message about the page is still in the list, so only the last one is compared.
    EXPECT_EQ(sink.messages.last(), "Nome oggetto già utilizzato");
    // The refusal leaves no half-made result: neither a query nor a band has been added.
    EXPECT_EQ(designed().saveToXml(), before);
}

TEST_F(DesignerWindow, TheQueryGeneratorAddsADataSourceOrSaysWhyNot) {
    open();
    const QByteArray before = designed().saveToXml();
    const int steps = d->undoStack()->index();
    // Queues the answer for one filter dialog and then triggers the button, so each call is one
    // complete attempt with the given name.
    auto name = [&](const QString& text) {
        dialogs.handlers.push_back([text](QDialog* f) {
            auto* filter = qobject_cast<TFDlgFonteDati*>(f);
            filter->GroupList->setCurrentIndex(1);
            // Entry 0 stands for all tests, so entry 2 is the second test, which the filter writes
            // as CHN_0=1.
            filter->TestList->setCurrentIndex(2);
            filter->Edit1->setText(text);
            filter->BitBtn2->click();
            return int(f->result());
        });
        window->VNK_Query_Generator->trigger();
    };
    name("Holds 2");
    // The blank is dropped from the name: "Holds 2" becomes Holds2.
    auto* q = find<SqliteQuery>("Holds2");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->sql(), "SELECT D.* FROM Data D WHERE ((D.CHN_0=1) AND (D.CHN_1='Hold'))");
    EXPECT_EQ(rows("Holds2", {}).size(), 0) << "the fixture's report has no such query";
    checkUndoRedo(before, steps);

    // Differs from Holds2 only in case, which is enough to count as the same name.
    name("holds2");
    name("2019");
    EXPECT_EQ(sink.messages, (QStringList{"Una fonte dati dati chiamata holds2 esiste già!",
                                          "Nome oggetto già utilizzato"}));
    // checkUndoRedo() left the first query in place, one step above the start. The two refused
    // names add no step of their own.
    EXPECT_EQ(d->undoStack()->index(), steps + 1);
}

TEST_F(DesignerWindow, AChangeOfDataSourceRewritesTheSelectedBandAndTexts) {
    // Neither query restricts CHN_0, so each returns rows of both tests.
    ASSERT_EQ(CreateSourceQuery(report, dbm.get(), "Q1", "((D.CHN_1='Ramp'))"), SQ_Created);
    ASSERT_EQ(CreateSourceQuery(report, dbm.get(), "Q2", "((D.CHN_1='Hold'))"), SQ_Created);
    Band* band = static_cast<Band*>(report.createObject("MasterData", page));
    band->setName("Rows");
    band->setDataSetName("Q1");
    // The source is written q1 here and Q1 on the band, to show that the replacement ignores case.
    memoIn(report, band, "Force", 0, 100, "[q1.\"Forza [N]\"]");
    // A second band on the same source, left unselected. It must keep Q1 in its data set and in
    // its text.
    Band* other = static_cast<Band*>(report.createObject("MasterData", page));
    other->setTop(100);
    other->setName("Others");
    other->setDataSetName("Q1");
    memoIn(report, other, "Kept", 0, 100, "[Q1.\"Forza [N]\"]");
    open();

    d->clearSelection();
    window->VNK_DataSRC_Changer->trigger();
    EXPECT_EQ(sink.messages, QStringList{"Attenzione selezionare il gruppo o almeno un oggetto testo!"});

    const QByteArray before = designed().saveToXml();
    const int steps = d->undoStack()->index();
    // Only the band is selected; the text Force lies in it and is rewritten along with it.
    d->select(find<Band>("Rows"), true);
    dialogs.handlers.push_back([](QDialog* dlg) {
        auto* c = qobject_cast<TFDlgChangeDatasrc*>(dlg);
        EXPECT_EQ(c->cbb_Old->currentText(), "Q1");
        EXPECT_EQ(c->cbb_Old->count(), 3); // Test_Info, Q1, Q2
        c->cbb_New->setCurrentIndex(c->cbb_New->findText("Q2"));
        c->btn1->click();
        return int(dlg->result());
    });
    window->VNK_DataSRC_Changer->trigger();
    EXPECT_EQ(find<Band>("Rows")->dataSetName(), "Q2");
    EXPECT_EQ(find<MemoView>("Force")->text(), "[Q2.\"Forza [N]\"]");
    EXPECT_EQ(find<MemoView>("Kept")->text(), "[Q1.\"Forza [N]\"]");
    EXPECT_EQ(find<Band>("Others")->dataSetName(), "Q1");
    const QStringList texts = prepared();
    // Q2 gives three hold rows for each of the two tests, six forces in all. The texts of the
    // other band follow them, so only the first six are compared.
    EXPECT_EQ(texts.mid(0, 6), (QStringList{"30,5", "40,5", "50,5", "130,5", "140,5", "150,5"}));
    checkUndoRedo(before, steps);
}

TEST_F(DesignerWindow, FormatsFollowTheSelectionAndApplyToTextsThatMayBeModified) {
    Band* band = static_cast<Band*>(report.createObject("MasterData", page));
    band->setName("Rows");
    band->setHeight(40);
    // With no data set, a row count of one makes the band print once.
    band->setRowCount(1);
    MemoView* a = memoIn(report, band, "A", 0, 100, "[1.5]");
    a->setDisplayFormatKind(MemoView::FormatNumeric);
    a->setDisplayFormat("%0.2f");
    memoIn(report, band, "B", 200, 100, "[2]");
    memoIn(report, band, "Locked", 400, 100, "[3]")->setRestrictions(ReportView::DontModify);
    open();
    QComboBox* kind = window->VNK_Frmt_Kind;
    QComboBox* format = window->VNK_Frmt_Numeric;

    // A click on the first text shows its format.
    designer::DesignCanvas* canvas = d->canvas();
    const QRectF r = canvas->pageRect(find<MemoView>("A"));
    // A real click on the canvas, at the middle of the text converted from page to widget
    // coordinates, so the selection changes the way a user would change it.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toWidget(r.center()).toPoint());
    QCoreApplication::processEvents();
    ASSERT_EQ(d->selection(), QList<ReportComponent*>{find<MemoView>("A")});
    EXPECT_EQ(kind->currentIndex(), 1);
    EXPECT_TRUE(format->isEnabled());
    // The box shows the format without its percent sign and letter: "%0.2f" appears as 0.2.
    EXPECT_EQ(format->currentText(), "0.2");
    EXPECT_EQ(format->count(), 4);

    // Numeric for the three, then 0.3 from the list.
    const QByteArray before = designed().saveToXml();
    const int steps = d->undoStack()->index();
    // The locked text comes first, so the tool has to pass over it and still reach the others.
    d->setSelection({find<MemoView>("Locked"), find<MemoView>("B"), find<MemoView>("A")});
    // Qt emits activated() only when the user picks an entry, so the test emits it itself.
    emit kind->activated(1);
    EXPECT_EQ(find<MemoView>("B")->displayFormatKind(), MemoView::FormatNumeric);
    EXPECT_EQ(find<MemoView>("Locked")->displayFormatKind(), MemoView::FormatText);
    checkUndoRedo(before, steps);

    const QByteArray numeric = designed().saveToXml();
    // The entry is set first so that the box already shows 0.3 when the signal arrives.
    format->setCurrentIndex(3);
    emit format->activated(3);
    EXPECT_EQ(find<MemoView>("A")->displayFormat(), "%0.3f");
    EXPECT_EQ(find<MemoView>("B")->displayFormat(), "%0.3f");
    EXPECT_EQ(find<MemoView>("Locked")->displayFormat(), "");
    // Counts from steps + 1 because the change to numeric was redone and still stands.
    checkUndoRedo(numeric, steps + 1);

    // A typed format applies with Enter.
    format->setEditText("0.1");
    QTest::keyClick(format->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(find<MemoView>("B")->displayFormat(), "%0.1f");
    // A and B print with one decimal, 1,5 and 2,0, while the locked text stays a plain 3.
    EXPECT_EQ(prepared().mid(0, 3), (QStringList{"1,5", "2,0", "3"}));
}

TEST_F(DesignerWindow, LayoutButtonsActOnSelectionsInAnyOrder) {
    Band* band = static_cast<Band*>(report.createObject("MasterData", page));
    band->setName("Rows");
    band->setHeight(60);
    // From left to right the texts are B (10, width 30), C (50, width 40) and A (100, width 20), a
    // different order from that of their creation.
    memoIn(report, band, "A", 100, 20)->setTop(5);
    memoIn(report, band, "B", 10, 30)->setTop(7);
    memoIn(report, band, "C", 50, 40)->setTop(9);
    open();
    auto at = [&](const char* name) { return find<MemoView>(name)->left(); };
    const QByteArray before = designed().saveToXml();
    const int steps = d->undoStack()->index();

    d->setSelection({find<MemoView>("C"), find<MemoView>("A"), find<MemoView>("B")});
    window->VNK_Affianca_L->trigger();
    // B keeps its place as the leftmost, C follows at 10 + 30 = 40 and A at 40 + 40 = 80.
    EXPECT_EQ((QList<double>{at("B"), at("C"), at("A")}), (QList<double>{10, 40, 80}));
    // A takes over the top of B, the leftmost text, although it was not the first one selected.
    EXPECT_DOUBLE_EQ(find<MemoView>("A")->top(), 7);
    checkUndoRedo(before, steps);
    // Returns to the starting layout, so the next button begins from the same positions and the
    // same step count.
    d->undoStack()->undo();

    d->setSelection({find<MemoView>("B"), find<MemoView>("C"), find<MemoView>("A")});
    window->VNK_Affianca_R->trigger();
    // Now the rightmost text stays: A at 100, C at 100 - 40 = 60, B at 60 - 30 = 30.
    EXPECT_EQ((QList<double>{at("B"), at("C"), at("A")}), (QList<double>{30, 60, 100}));
    checkUndoRedo(before, steps);
    d->undoStack()->undo();

    d->setSelection({find<MemoView>("B"), find<MemoView>("A")});
    window->VNK_Reform->trigger();
    // The two texts span 10 to 120. Each gets half of these 110, so B is 55 wide and A starts at
    // 65.
    EXPECT_EQ((QList<double>{at("B"), find<MemoView>("B")->width(), at("A")}), (QList<double>{10, 55, 65}));
    checkUndoRedo(before, steps);
    d->undoStack()->undo();

    d->setSelection({find<MemoView>("A"), find<MemoView>("B")});
    window->VNK_SmartResize->trigger();
    EXPECT_EQ(designed().saveToXml(), before) << "the first selected stands to the right";
    // A call that changes nothing must not leave an empty undo step.
    EXPECT_EQ(d->undoStack()->index(), steps);
    d->setSelection({find<MemoView>("B"), find<MemoView>("A")});
    window->VNK_SmartResize->trigger();
    // B grows up to the left edge of A: 100 - 10 = 90. Here the order of selection matters, unlike
    // for the buttons above.
    EXPECT_DOUBLE_EQ(find<MemoView>("B")->width(), 90);
    checkUndoRedo(before, steps);
}
