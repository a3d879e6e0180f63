// The designer's commands beyond the canvas: the bounded undo history, pages and their settings,
// the script page, find and replace, templates, component editors and data objects.

#include "DesignerFixture.h"

#include "platform/report/designer/ComponentEditor.h"
#include "platform/report/designer/ComponentEditorRegistry.h"
#include "platform/report/designer/DesignerPanels.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DialogPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/ShapeView.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/sqlite/SqliteConnection.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QUndoStack>

using platform::Band;
using platform::MemoView;
using platform::ReportDesigner;
using A = ReportDesigner::Action;

// The stack receives 122 steps here: one for the band, one for the memo and 120 for the nudges.
// Keeping 100 drops the first 22, which are the two additions and 20 nudges, so undoing everything
// that is left ends at left 20 and not at 0.
TEST_F(DesignerTest, UndoKeepsTheLastHundredSteps) {
    Band* band = addBand("MasterData");
    addMemo(band, QRectF(0, 0, 40, 10));
    designer->select(report.FindObject("Memo1"), true);
    // The nudges have to stay separate steps. If neighbouring moves were merged into one, the
    // stack would hold far fewer than 100 and the limit would not be reached.
    for (int i = 0; i < 120; ++i)
        designer->nudgeSelection(1, 0, false);
    EXPECT_EQ(designer->undoStack()->count(), 100);
    while (designer->undoStack()->canUndo())
        designer->undoStack()->undo();
    // The oldest steps are gone: the band, the memo and its first 20 moves stay.
    EXPECT_EQ(report.FindObject("Memo1")->left(), 20);
}

// Page counts include the data page at index 0. The fixture starts with 2 pages, the two commands
// make 4, and the script adds a tab without being a page, which gives 5 tabs.
TEST_F(DesignerTest, PagesAreAddedSetUpAndDeleted) {
    designer->action(A::NewPage)->trigger();
    designer->action(A::NewDialog)->trigger();
    ASSERT_EQ(report.pageCount(), 4);
    EXPECT_EQ(designer->pageKind(), ReportDesigner::PageKind::Dialog);
    EXPECT_TRUE(qobject_cast<platform::DialogPage*>(designer->currentPage()));
    auto* tabs = designer->findChild<QTabBar*>("PageTabs");
    EXPECT_EQ(tabs->count(), 5); // data, two report pages, the dialog, the script
    // Deletion acts on the current page. That is still the dialog just added, so both report pages
    // survive and the count goes from 4 to 3.
    designer->action(A::DeletePage)->trigger();
    EXPECT_EQ(report.pageCount(), 3);

    // Page settings through their dialog.
    designer->setCurrentPage(1);
    // The handler plays the user inside the dialog and its return value is the dialog's result, so
    // it has to be queued before the action that opens the dialog.
    dialogs.handlers.push_back([](QDialog* d) {
        d->findChild<QRadioButton*>("Landscape")->setChecked(true);
        d->findChild<QDoubleSpinBox*>("LeftMargin")->setValue(25);
        return int(QDialog::Accepted);
    });
    designer->action(A::PageSettings)->trigger();
    auto* p1 = qobject_cast<platform::ReportPage*>(report.page(1));
    EXPECT_EQ(p1->orientation(), platform::ReportPage::Landscape);
    // The handler sets the orientation and not the size, so 297 shows that the sides of the A4
    // page (210 by 297) were swapped along with it.
    EXPECT_EQ(p1->paperWidth(), 297);
    EXPECT_EQ(p1->leftMargin(), 25);
    // With nothing selected the inspector shows the page.
    designer->clearSelection();
    ASSERT_TRUE(designer->inspector()->item("Visible"));
    EXPECT_TRUE(designer->inspector()->setPropertyText("Visible", "False"));
    EXPECT_FALSE(report.page(1)->isVisible());
    // The first undo takes back the inspector's change of Visible, the second the whole page
    // dialog. Orientation and margin must therefore form one step. The page is then fetched from
    // the report again instead of through p1.
    designer->action(A::Undo)->trigger();
    designer->action(A::Undo)->trigger();
    EXPECT_EQ(qobject_cast<platform::ReportPage*>(report.page(1))->orientation(),
              platform::ReportPage::Portrait);
    // The last report page stays.
    designer->setCurrentPage(2);
    designer->action(A::DeletePage)->trigger();
    designer->setCurrentPage(1);
    // The first deletion brings the count from 3 to 2, the data page and one report page. This
    // second one has to be refused, so the count stays at 2.
    designer->action(A::DeletePage)->trigger();
    EXPECT_EQ(report.pageCount(), 2);
}

// Find and replace treat memo texts and the script as one search space, and a replacement across
// both is a single undo step.
TEST_F(DesignerTest, ScriptPageFindAndReplace) {
    Band* band = addBand("MasterData");
    addMemo(band, QRectF(0, 0, 80, 10))->setText("Forza massima");
    addMemo(band, QRectF(0, 20, 80, 10))->setText("Corsa");
    // The texts were set on the memos directly, not by a designer command. Committing records
    // them, so that the undo at the end has "Forza massima" to return to.
    designer->commit();
    designer->showCodePage();
    EXPECT_EQ(designer->pageKind(), ReportDesigner::PageKind::Code);
    designer->codeEditor()->setFocus();
    QTest::keyClicks(designer->codeEditor(), "begin Forza end.");
    // The typed text is looked for in the report after the switch to another page, so leaving the
    // script page has to store what the editor holds.
    designer->setCurrentPage(1);
    EXPECT_EQ(report.script(), "begin Forza end.");

    // With false as the second argument case is ignored, so "forza" finds "Forza massima".
    // Repeating the same call moves on to the next match instead of finding the memo again.
    EXPECT_TRUE(designer->findText("forza", false));
    EXPECT_EQ(designer->selection().value(0), report.FindObject("Memo1"));
    EXPECT_TRUE(designer->findText("forza", false)); // next: the script
    EXPECT_EQ(designer->pageKind(), ReportDesigner::PageKind::Code);
    EXPECT_FALSE(designer->findText("Trazione", true));
    // The result is the number of replacements: one in Memo1 and one in the script. "Corsa" in the
    // second memo does not match.
    EXPECT_EQ(designer->replaceText("Forza", "Carico", true), 2);
    EXPECT_EQ(qobject_cast<MemoView*>(report.FindObject("Memo1"))->text(), "Carico massima");
    EXPECT_EQ(report.script(), "begin Carico end.");
    designer->action(A::Undo)->trigger();
    EXPECT_EQ(qobject_cast<MemoView*>(report.FindObject("Memo1"))->text(), "Forza massima");
    EXPECT_EQ(report.script(), "begin Forza end.");
}

// A template that cannot be read must leave the open report as it was, compared here as XML bytes,
// and give exactly one message. A readable one replaces the report as an undoable step.
TEST_F(DesignerTest, TemplatesOpenOnlyWhenTheyReadAndSaveAsTheyAre) {
    QTemporaryDir dir;
    addBand("ReportTitle");
    const QByteArray before = report.saveToXml();
    const QString bad = dir.filePath("bad.vnkt");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The Report element is not closed and holds an unknown element, so this cannot be read as a
    // template.
    f.write("<Report><ReportPage Name=\"P\"><Nonsense/></ReportPage>");
    f.close();
    EXPECT_FALSE(designer->openTemplate(bad));
    EXPECT_EQ(report.saveToXml(), before);
    EXPECT_EQ(sink.messages.size(), 1);

    // Save as through the file chooser adds the extension; open brings it back; undo goes before.
    dialogs.fileNames = {dir.filePath("kept")};
    designer->action(A::SaveAs)->trigger();
    const QString kept = dir.filePath("kept.vnkt");
    ASSERT_TRUE(QFileInfo::exists(kept));
    // The extra page makes the open report differ from the saved one, 3 pages against 2. Otherwise
    // the page count could not show that opening replaced anything.
    designer->action(A::NewPage)->trigger();
    ASSERT_EQ(report.pageCount(), 3);
    dialogs.fileNames = {kept};
    designer->action(A::Open)->trigger();
    EXPECT_EQ(report.pageCount(), 2);
    EXPECT_EQ(designer->recentFiles().value(0), kept);
    designer->action(A::Undo)->trigger();
    EXPECT_EQ(report.pageCount(), 3);
}

namespace {

// An editor that widens its shape, as a class's own editor would change its object.
class WideningEditor : public platform::ComponentEditor {
public:
    using ComponentEditor::ComponentEditor;
    bool HasEditor() const override { return true; }
    // Doubling makes the effect easy to check: a shape 40 wide becomes 80. The change is made
    // straight on the component, and the designer has to turn it into an undo step.
    bool Edit() override {
        owner = Designer();
        Component()->setWidth(Component()->width() * 2);
        return true;
    }
    // The editor is created by the registered factory and the test holds no pointer to it, so the
    // owner it saw is kept in a static member that can be read afterwards.
    static inline QWidget* owner = nullptr;
};

} // namespace

TEST_F(DesignerTest, DoubleClickRunsTheClassEditorWithTheDesignerAsOwner) {
    // The registry is reached through a free function and is not part of the fixture, so the entry
    // has to be removed again below. Otherwise later shapes would still get this editor.
    platform::componentEditorRegistry().registerEditor("Shape", [](platform::ReportComponent* c, QWidget* d) {
        return std::make_unique<WideningEditor>(c, d);
    });
    Band* band = addBand("MasterData", 120);
    auto* shape = designer->addObject("Shape", band, QRectF(20, 8, 40, 40));
    ASSERT_TRUE(shape);
    // Counted after the band and the shape were added, so the difference belongs to the
    // double-click alone.
    const int steps = designer->undoStack()->count();
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, widgetPoint(shape, 20, 20));
    EXPECT_EQ(WideningEditor::owner, designer.get());
    EXPECT_EQ(report.FindObject("Shape1")->width(), 80);
    EXPECT_EQ(designer->undoStack()->count(), steps + 1);
    platform::componentEditorRegistry().unregisterEditor("Shape");

    // A text without an editor of its class gets its text dialog.
    MemoView* memo = addMemo(band, QRectF(80, 8, 60, 20));
    dialogs.handlers.push_back([](QDialog* d) {
        d->findChild<QPlainTextEdit*>("Text")->setPlainText("[Page#]");
        return int(QDialog::Accepted);
    });
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, widgetPoint(memo, 10, 8));
    EXPECT_EQ(qobject_cast<MemoView*>(report.FindObject(memo->name()))->text(), "[Page#]");
}

// A query added on the data page brings its own database object, which takes its file from the
// designer's default connection. The connection must be set before the query is added.
TEST_F(DesignerTest, DataObjectsUseTheDefaultConnection) {
    QTemporaryDir dir;
    const QString file = dir.filePath("staged.db");
    platform::SqliteConnection connection;
    connection.open(file, platform::SqliteConnection::Create);
    // The table must really exist, because the field list checked at the end is that of a SELECT
    // on it.
    connection.exec("CREATE TABLE T (A INTEGER)");
    designer->setDefaultConnection(&connection);
    designer->setCurrentPage(0);
    ASSERT_EQ(designer->pageKind(), ReportDesigner::PageKind::Data);
    auto* q = qobject_cast<platform::SqliteQuery*>(designer->addObject("SqliteQuery"));
    ASSERT_TRUE(q);
    platform::SqliteDatabase* db = q->database();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->databaseFile(), file);
    // Without a position of its own the query shows in a slot, and moves from there.
    const QRectF shown = canvas()->pageRect(q);
    EXPECT_GT(shown.left(), 0);
    // The pointer travels 40 pixels to the right and none down, so left grows by 40 from the
    // slot's position and top stays. The query is then looked up by name, so that the checks read
    // the report's present object.
    drag(widgetPoint(q, 10, 10), widgetPoint(q, 50, 10));
    q = qobject_cast<platform::SqliteQuery*>(report.FindObject(q->name()));
    EXPECT_EQ(q->left(), shown.left() + 40);
    EXPECT_EQ(q->top(), shown.top());
    db = q->database();
    EXPECT_EQ(db->driverName(), "SQLite");
    EXPECT_FALSE(db->loginPrompt());
    // The query's SQL by its editor; the data tree then lists its fields.
    dialogs.handlers.push_back([](QDialog* d) {
        d->findChild<QPlainTextEdit*>("Text")->setPlainText("SELECT A FROM T");
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(designer->editObject(q));
    QTreeWidget* tree = designer->dataTreePanel()->dataTree();
    const QList<QTreeWidgetItem*> found = tree->findItems(report.GetAlias(q), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // The SELECT names one column, so the query's entry must have exactly one child, the field A.
    ASSERT_EQ(found.first()->childCount(), 1);
    EXPECT_EQ(found.first()->child(0)->text(0), "A");
}

TEST_F(DesignerTest, ADataBandChoosesItsDataSet) {
    auto* q = static_cast<platform::SqliteQuery*>(report.createObject("SqliteQuery", report.dataPage()));
    q->setName("Prove");
    // The query was created in the report behind the designer's back, so the report is handed over
    // again for the designer to take it in.
    designer->setReport(&report);
    Band* band = addBand("MasterData");
    EXPECT_EQ(band->rowCount(), 1); // a new data band prints one row until it has a data set
    // In the inspector the data set is one of the report's.
    designer->select(band, true);
    auto* grid = designer->inspector()->tree();
    // The combo box exists only while the cell is being edited, so editing is started in column 1
    // before the box is searched for.
    grid->editItem(designer->inspector()->item("DataSet"), 1);
    auto* choice = grid->findChild<QComboBox*>("InspectorChoice");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->itemText(1), "Prove");
    grid->closePersistentEditor(designer->inspector()->item("DataSet"), 1);
    // Double-click: the band's own dialog.
    dialogs.handlers.push_back([](QDialog* d) {
        auto* sets = d->findChild<QComboBox*>("DataSet");
        sets->setCurrentIndex(sets->findText("Prove"));
        return int(QDialog::Accepted);
    });
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, widgetPoint(band, 200, 20));
    // The band is found by name again after the edit. With a data set its row count goes from 1 to
    // 0, so the rows come from the data and no fixed row is printed.
    band = qobject_cast<Band*>(report.FindObject("MasterData1"));
    EXPECT_EQ(band->dataSetName(), "Prove");
    EXPECT_EQ(band->rowCount(), 0);
    EXPECT_EQ(dialogs.dialogs.value(0), "BandDataDialog");
}

TEST_F(DesignerTest, NewItemOffersPagesAndTemplatesUnlessLoadingIsRefused) {
    QTemporaryDir dir;
    platform::Report source;
    source.addReportPage()->setName("Cover");
    source.SaveToFile(dir.filePath("cover.vnkt"));
    designer->settings().templatesFolder = dir.path();
    int offered = 0;
    // The same handler serves both runs. It notes how many entries are offered and takes the last
    // one, which is the template in the first run and the dialog page once loading is refused.
    auto chooseLast = [&](QDialog* d) {
        auto* list = d->findChild<QListWidget*>("Items");
        offered = list->count();
        list->setCurrentRow(list->count() - 1);
        return int(QDialog::Accepted);
    };
    dialogs.handlers.push_back(chooseLast);
    designer->action(A::NewItem)->trigger();
    EXPECT_EQ(offered, 3); // report page, dialog page, the template
    // The data page, the fixture's page and the template's Cover page. The template's page is
    // added to the open report and does not replace it.
    ASSERT_EQ(report.pageCount(), 3);
    EXPECT_TRUE(report.FindObject("Cover"));
    EXPECT_EQ(designer->currentPage(), report.FindObject("Cover"));

    designer->setRestrictions(ReportDesigner::DontLoadReport);
    dialogs.handlers.push_back(chooseLast);
    designer->action(A::NewItem)->trigger();
    EXPECT_EQ(offered, 2);
    EXPECT_TRUE(qobject_cast<platform::DialogPage*>(designer->currentPage()));
}
