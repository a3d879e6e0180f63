// The report designer on its own: bands and objects added through its actions and the canvas,
// moved and resized with the mouse and the keys, undo and redo, the inspector, the clipboard,
// grouping, alignment and dropping a field of the data tree.

#include "DesignerFixture.h"

#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignerPanels.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ReportPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>

using platform::Band;
using platform::MemoView;
using platform::ReportDesigner;
using A = ReportDesigner::Action;

// The steps build on one another: the text is placed at (40, 8), dragged to (72, 24), undone,
// redone and then resized from there. The expected numbers follow a grid of 4 units, with one
// widget pixel to a unit.
TEST_F(DesignerTest, BandsAndObjectsAreAddedMovedAndUndone) {
    // A band from the Bands menu goes below the last one, across the printable width.
    QAction* title = designer->bandsMenu()->findChild<QAction*>("bandReportTitle");
    ASSERT_TRUE(title);
    title->trigger();
    designer->bandsMenu()->findChild<QAction*>("bandMasterData")->trigger();
    const QList<Band*> bands = page->bands();
    ASSERT_EQ(bands.size(), 2);
    EXPECT_EQ(bands[0]->top(), 0);
    // The 20 units between two bands leave room for the tab of the lower one, which can be clicked
    // above its top edge.
    EXPECT_NEAR(bands[1]->top(), bands[0]->height() + 20, 1e-9);
    EXPECT_NEAR(bands[1]->width(), page->printableWidth(), 1e-9);

    // The object bar arms the text object; a click on the band places it on the grid.
    QAction* memoTool = designer->objectClassAction("Memo");
    ASSERT_TRUE(memoTool);
    memoTool->trigger();
    // (41, 9) lies off the grid on purpose: the new text has to land on the nearest grid point,
    // (40, 8).
    const QPoint click = widgetPoint(bands[1], 41, 9);
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, click);
    ASSERT_EQ(bands[1]->views().size(), 1);
    auto* memo = qobject_cast<MemoView*>(bands[1]->views().first());
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->left(), 40);
    EXPECT_EQ(memo->top(), 8);
    EXPECT_EQ(designer->selection(), QList<platform::ReportComponent*>{memo});
    // The tool places one object and disarms, so the drag below moves the text instead of placing
    // another.
    EXPECT_TRUE(designer->pendingClass().isEmpty());

    // Dragging moves it by a whole number of grid steps; undo and redo put it back and again.
    const QPoint from = widgetPoint(memo, 10, 5);
    // 31 and 17 pixels are no whole steps: they round to 32 and 16, so left goes 40 + 32 = 72 and
    // top 8 + 16 = 24.
    drag(from, from + QPoint(31, 17));
    auto* moved = qobject_cast<MemoView*>(report.FindObject(memo->name()));
    EXPECT_EQ(moved->left(), 72);
    EXPECT_EQ(moved->top(), 24);
    designer->action(A::Undo)->trigger();
    // Looked up by name again, because the test does not count on earlier pointers staying valid
    // across an undo. The literal name avoids reading it through the old pointer.
    auto* back = qobject_cast<MemoView*>(report.FindObject("Memo1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->left(), 40);
    EXPECT_EQ(back->top(), 8);
    EXPECT_EQ(designer->selection().value(0), back); // the selection comes back by name
    designer->action(A::Redo)->trigger();
    EXPECT_EQ(report.FindObject("Memo1")->left(), 72);

    // Resizing by the bottom-right handle.
    platform::ReportComponent* m = report.FindObject("Memo1");
    designer->select(m, true);
    // The handle is found in widget pixels: the object's page rectangle is mapped to the canvas
    // first. QRect::bottomRight() is one pixel inside the true corner, which still has to hit the
    // handle.
    const QRect r = canvas()->widgetRect(canvas()->pageRect(m));
    drag(r.bottomRight(), r.bottomRight() + QPoint(20, 8));
    m = report.FindObject("Memo1");
    // A new text is 96 by 20. The tolerance of 4.1 allows the dragged edge to snap by up to one
    // grid step.
    EXPECT_NEAR(m->width(), 96 + 20, 4.1);
    EXPECT_NEAR(m->height(), 20 + 8, 4.1);
    // It is the right edge that must sit on the grid, hence left plus width, for example 72 + 116
    // = 188 = 47 * 4.
    EXPECT_EQ(std::fmod(m->width() + m->left(), 4.0), 0.0);
    EXPECT_TRUE(designer->isModified());
}

// An arrow key moves by a grid step of 4, with Ctrl by 1; Shift turns the move into a change of
// width or height. Each expected rectangle starts from the previous one, so the cases cannot be
// reordered or run singly.
TEST_F(DesignerTest, KeysMoveByGridStepOrPixelAndResizeWithShift) {
    Band* band = addBand("MasterData");
    MemoView* memo = addMemo(band, QRectF(40, 8, 80, 20));
    designer->select(memo, true);
    canvas()->setFocus();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QRectF expected;
    } cases[] = {
        {Qt::Key_Right, {}, QRectF(44, 8, 80, 20)},
        {Qt::Key_Down, Qt::ControlModifier, QRectF(44, 9, 80, 20)},
        {Qt::Key_Right, Qt::ShiftModifier, QRectF(44, 9, 84, 20)},
        {Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier, QRectF(44, 9, 84, 19)},
    };
    for (const Case& c : cases) {
        QTest::keyClick(canvas(), c.key, c.mods);
        // The selection has to survive each key, since the next one acts on it; the object is
        // fetched from it anew every time.
        platform::ReportComponent* now = designer->selection().value(0);
        ASSERT_TRUE(now);
        EXPECT_EQ(QRectF(now->left(), now->top(), now->width(), now->height()), c.expected) << int(c.key);
    }
    // Four quick key presses stay four undo steps; they are not merged into one.
    EXPECT_EQ(designer->undoStack()->count(), 4 + 2); // band and memo, then one step a key
    QTest::keyClick(canvas(), Qt::Key_Delete);
    EXPECT_TRUE(band->views().isEmpty() || report.FindObject("Memo1") == nullptr);
}

// The order of the selection matters as much as its content: the first object is the reference
// that alignment and sizing copy from.
TEST_F(DesignerTest, RubberBandSelectsInOrderAndAlignAndGroupActOnIt) {
    Band* band = addBand("MasterData", 120);
    MemoView* a = addMemo(band, QRectF(20, 8, 60, 20));
    MemoView* b = addMemo(band, QRectF(120, 40, 90, 20));
    // The rubber band picks both; a shift-click removes and adds again, at the end.
    const QPoint start = widgetPoint(band, 4, 2);
    // The drag starts on bare band, left of and above both texts, so it opens a rubber band
    // instead of moving an object. It ends at (260, 100), beyond the far corner of the second text
    // at (210, 60).
    drag(start, widgetPoint(band, 260, 100));
    EXPECT_EQ(designer->selection().size(), 2);
    // This leaves b alone selected, so the shift-click on a appends it and b becomes the
    // reference.
    designer->select(b, true);
    QTest::mouseClick(canvas(), Qt::LeftButton, Qt::ShiftModifier, widgetPoint(a, 5, 5));
    ASSERT_EQ(designer->selection(), (QList<platform::ReportComponent*>{b, a}));

    designer->action(A::AlignLeft)->trigger();
    EXPECT_EQ(report.FindObject(a->name())->left(), 120); // to the first selected
    // Again b gives the value: a grows from 60 to 90. The texts now share left and width but not
    // height on the band (8 to 28 and 40 to 60), so the clicks below hit just one of them.
    designer->action(A::SameWidth)->trigger();
    EXPECT_EQ(report.FindObject(a->name())->width(), 90);

    designer->action(A::Group)->trigger();
    // A click on one member selects the group.
    auto* a2 = report.FindObject("Memo1");
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, widgetPoint(a2, 10, 8));
    EXPECT_EQ(designer->selection().size(), 2);
    // Ungroup works on the pair that the click has just selected; afterwards the same click picks
    // a single text.
    designer->action(A::Ungroup)->trigger();
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, widgetPoint(report.FindObject("Memo1"), 10, 8));
    EXPECT_EQ(designer->selection().size(), 1);
}

TEST_F(DesignerTest, InspectorEditsOneAndSeveralObjects) {
    Band* band = addBand("MasterData");
    MemoView* a = addMemo(band, QRectF(20, 8, 60, 20));
    MemoView* b = addMemo(band, QRectF(120, 8, 60, 20));
    auto* insp = designer->inspector();
    designer->select(a, true);
    QTreeWidgetItem* left = insp->item("Left");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->text(1), "20");
    // The edit goes through the tree item, and the report is read only after pending events have
    // run, so the check does not depend on the inspector applying it at once.
    left->setText(1, "33.5"); // as the grid's editor does
    QCoreApplication::processEvents();
    // 33.5 is kept as typed: the grid binds the mouse, not values entered in the inspector.
    EXPECT_EQ(report.FindObject("Memo1")->left(), 33.5);

    designer->setSelection({report.FindObject("Memo1"), report.FindObject("Memo2")});
    EXPECT_EQ(insp->item("Left")->text(1), ""); // values differ
    EXPECT_EQ(insp->item("Top")->text(1), "8");
    // Names must stay unique, so one name cannot be given to several objects at a time.
    EXPECT_FALSE(insp->item("Name")->flags() & Qt::ItemIsEditable);
    insp->item("FontSize")->setText(1, "14");
    QCoreApplication::processEvents();
    EXPECT_EQ(qobject_cast<MemoView*>(report.FindObject("Memo1"))->fontSize(), 14);
    EXPECT_EQ(qobject_cast<MemoView*>(report.FindObject("Memo2"))->fontSize(), 14);
    // An enumeration is chosen from its keys in the grid's editor.
    insp->tree()->editItem(insp->item("HAlign"), 1);
    auto* choice = insp->tree()->findChild<QComboBox*>("InspectorChoice");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->count(), 4);
    choice->setCurrentText("AlignCenter");
    // Tab ends the edit, which hands the chosen key from the combo box to the inspector.
    QTest::keyClick(choice, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(qobject_cast<MemoView*>(report.FindObject("Memo1"))->hAlign(), MemoView::AlignCenter);
    EXPECT_EQ(qobject_cast<MemoView*>(report.FindObject("Memo2"))->hAlign(), MemoView::AlignCenter);

    // A colour picked with the colour dialog of its editor.
    insp->tree()->editItem(insp->item("FillColor"), 1);
    auto* color = insp->tree()->findChild<QWidget*>("InspectorColor");
    ASSERT_TRUE(color);
    // The answer must be queued before the click, because the click is what opens the dialog. The
    // handler plays the user: it sets the colour and returns Accepted.
    dialogs.handlers.push_back([](QDialog* d) {
        static_cast<QColorDialog*>(d)->setCurrentColor(QColor(255, 240, 200));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(color->findChild<QToolButton*>("ColorPick"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(qobject_cast<MemoView*>(report.FindObject("Memo1"))->fillColor(), QColor(255, 240, 200));
    EXPECT_EQ(qobject_cast<MemoView*>(report.FindObject("Memo2"))->fillColor(), QColor(255, 240, 200));
    // Proves that the colour came through the colour dialog and not by another path.
    EXPECT_EQ(dialogs.dialogs.value(0), "ColorDialog");

    // A value that is none changes nothing and says why.
    const QByteArray before = report.saveToXml();
    EXPECT_FALSE(insp->setPropertyText("FontSize", "large"));
    EXPECT_EQ(report.saveToXml(), before);
    // The sink collects from the start of the test, so a count of one also shows that the edits
    // above raised no message.
    EXPECT_EQ(sink.messages.size(), 1);
    // A name another object carries is refused.
    designer->select(report.FindObject("Memo2"), true);
    // "memo1" clashes with "Memo1": names are compared without regard to case.
    EXPECT_FALSE(insp->setPropertyText("Name", "memo1"));
    EXPECT_TRUE(report.FindObject("Memo2"));
    Q_UNUSED(b);
}

TEST_F(DesignerTest, CopyPasteKeepsNamesUniqueAndRefusesForeignFragments) {
    Band* band = addBand("MasterData");
    addMemo(band, QRectF(20, 8, 60, 20))->setText("Hello");
    designer->select(report.FindObject("Memo1"), true);
    designer->action(A::Copy)->trigger();
    ASSERT_TRUE(designer->action(A::Paste)->isEnabled());
    designer->action(A::Paste)->trigger();
    auto* copy = qobject_cast<MemoView*>(report.FindObject("Memo2"));
    ASSERT_TRUE(copy) << sink.messages.join('\n').toStdString();
    EXPECT_EQ(copy->text(), "Hello");
    // The copy is shifted by 8 units, two grid steps: 20 + 8 = 28.
    EXPECT_EQ(copy->left(), 28); // shifted so that it does not hide the original

    // A fragment in our format but with a class nobody knows, and one that is not ours at all.
    for (const QByteArray& bad :
         {QByteArray("garbage"), clipPayload({"<Memo Name=\"X1\"/>", "<NoSuchThing Name=\"Y\"/>"})}) {
        auto* md = new QMimeData;
        md->setData(ReportDesigner::clipboardMimeType(), bad);
        // The clipboard takes ownership of the mime data, so the test does not delete it.
        QApplication::clipboard()->setMimeData(md);
        const QByteArray before = report.saveToXml();
        // Cleared in each round, so that the count below stands for this fragment alone.
        sink.messages.clear();
        EXPECT_FALSE(designer->paste());
        EXPECT_EQ(report.saveToXml(), before);
        EXPECT_EQ(sink.messages.size(), 1);
    }
}

TEST_F(DesignerTest, DroppingAFieldMakesAMemoWithItsExpression) {
    Band* band = addBand("MasterData", 80);
    auto* md = new QMimeData;
    // The payload is the data set and the field, split by a line feed; the drop turns it into
    // [Query."Field"].
    md->setData(ReportDesigner::fieldMimeType(), "Query\nField");
    const QPointF at = widgetPoint(band, 49, 12);
    // The events are sent by hand, in the order of a real drag: enter, then drop. They do not own
    // the mime data, so it has to outlive both and is deleted by the test.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, md, Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, md, Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas(), &drop);
    ASSERT_EQ(band->views().size(), 1);
    auto* memo = qobject_cast<MemoView*>(band->views().first());
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->text(), "[Query.\"Field\"]");
    // Dropping snaps like clicking does: 49 goes to 48.
    EXPECT_EQ(memo->left(), 48);
    delete md;

    // A system variable dragged from the Variables tab, as the tree packs it.
    QTreeWidget* vars = designer->dataTreePanel()->variablesTree();
    // This local hides the fixture's page for the rest of the test.
    const QList<QTreeWidgetItem*> page = vars->findItems("Page#", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(page.size(), 1);
    // The model packs the first child of the second top-level item, the same one the last check
    // reads its expected text from. The caller owns what mimeData() returns.
    std::unique_ptr<QMimeData> packed(
        vars->model()->mimeData({vars->model()->index(0, 0, vars->model()->index(1, 0))}));
    ASSERT_TRUE(packed);
    const QPointF at2 = widgetPoint(band, 149, 40);
    QDragEnterEvent enter2(at2.toPoint(), Qt::CopyAction, packed.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas(), &enter2);
    QDropEvent drop2(at2, Qt::CopyAction, packed.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas(), &drop2);
    ASSERT_EQ(band->views().size(), 2);
    EXPECT_EQ(qobject_cast<MemoView*>(band->views().last())->text(),
              "[" + vars->topLevelItem(1)->child(0)->text(0) + "]");
}

TEST_F(DesignerTest, ReportTreeAndCanvasShareTheSelection) {
    Band* band = addBand("MasterData");
    MemoView* a = addMemo(band, QRectF(20, 8, 60, 20));
    MemoView* b = addMemo(band, QRectF(120, 8, 60, 20));
    auto* tree = designer->reportTreePanel();
    designer->setSelection({a, b});
    EXPECT_TRUE(tree->itemOf(a)->isSelected());
    EXPECT_TRUE(tree->itemOf(b)->isSelected());
    EXPECT_FALSE(tree->itemOf(band)->isSelected());
    // Choosing in the tree selects on the canvas; choosing a page shows it.
    tree->clearSelection();
    // setSelected() adds to what is selected in a tree that allows several items, so the tree is
    // cleared first each time.
    tree->itemOf(band)->setSelected(true);
    EXPECT_EQ(designer->selection(), QList<platform::ReportComponent*>{band});
    designer->action(A::NewPage)->trigger();
    EXPECT_EQ(designer->currentPageIndex(), 2);
    tree->clearSelection();
    tree->itemOf(report.FindObject("Memo2"))->setSelected(true);
    // Memo2 is on the first report page, index 1, while the new page is showing: selecting it in
    // the tree has to switch the page back as well.
    EXPECT_EQ(designer->currentPageIndex(), 1);
    EXPECT_EQ(designer->selection().value(0)->name(), "Memo2");
}

TEST_F(DesignerTest, TextAndFrameBarsChangeEverySelectedText) {
    Band* band = addBand("MasterData");
    addMemo(band, QRectF(20, 8, 60, 20));
    addMemo(band, QRectF(120, 8, 60, 20));
    designer->setSelection({report.FindObject("Memo1"), report.FindObject("Memo2")});
    auto* size = designer->findChild<QComboBox*>("FontSizeBox");
    ASSERT_TRUE(size && size->isEnabled());
    // With the old size selected, the typed digits replace it instead of being added to it; Return
    // applies the value.
    size->lineEdit()->selectAll();
    QTest::keyClicks(size->lineEdit(), "13");
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    designer->action(A::FontBold)->trigger();
    designer->action(A::FrameBottom)->trigger();
    for (const char* name : {"Memo1", "Memo2"}) {
        auto* m = qobject_cast<MemoView*>(report.FindObject(name));
        EXPECT_EQ(m->fontSize(), 13) << name;
        EXPECT_TRUE(m->fontStyle() & MemoView::Bold) << name;
        EXPECT_EQ(m->frameSides(), platform::ReportView::FrameSides(platform::ReportView::Bottom)) << name;
    }
    // Two undos take back the frame and then the bold style, for both texts. With a step per text
    // they would undo only the frame, so this shows that one command is one step however many
    // objects it changes.
    designer->action(A::Undo)->trigger();
    designer->action(A::Undo)->trigger();
    auto* m = qobject_cast<MemoView*>(report.FindObject("Memo2"));
    EXPECT_FALSE(m->fontStyle() & MemoView::Bold);
    EXPECT_EQ(m->fontSize(), 13);
}

TEST_F(DesignerTest, BandsAreChosenOnTheirTabAndObjectsNeedABand) {
    Band* title = addBand("ReportTitle");
    Band* data = addBand("MasterData");
    designer->clearSelection();
    // A negative offset is above the band's top edge, in the gap that holds its tab.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, widgetPoint(data, 20, -7));
    EXPECT_EQ(designer->selection(), QList<platform::ReportComponent*>{data});
    // Below the last band there is no band to take a new text.
    designer->objectClassAction("Memo")->trigger();
    // The tool is still armed here, but the click is 60 units under the last band: nothing may be
    // created, and the status bar has to say something.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, widgetPoint(data, 20, data->height() + 60));
    EXPECT_TRUE(data->views().isEmpty());
    EXPECT_TRUE(title->views().isEmpty());
    EXPECT_FALSE(designer->statusBar()->currentMessage().isEmpty());
}

TEST_F(DesignerTest, ZoomByCtrlWheelAndByTheZoomBox) {
    addBand("MasterData");
    const QSize before = canvas()->size();
    const QPointF at(200, 200);
    // An angle delta of 120 is one notch of a usual wheel, which takes the zoom from 1 to 1.1.
    QWheelEvent wheel(at, canvas()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas(), &wheel);
    EXPECT_NEAR(designer->zoom(), 1.1, 1e-9);
    EXPECT_GT(canvas()->width(), before.width());
    auto* box = designer->findChild<QComboBox*>("ZoomBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->currentText(), "110%");
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "200");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(designer->zoom(), 2.0);
    // The box rewrites the typed "200" in its own form, with the percent sign.
    EXPECT_EQ(box->currentText(), "200%");
    // Page coordinates do not depend on the zoom.
    platform::ReportComponent* band = page->bands().first();
    // A round trip at zoom 2: the point in the band is turned into widget pixels and back by
    // toPage(), and must still hit the same band.
    EXPECT_EQ(canvas()->objectAt(canvas()->toPage(widgetPoint(band, 30, 10))), band);
}
