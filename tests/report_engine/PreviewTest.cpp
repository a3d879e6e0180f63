// The preview widget offscreen: paging, zoom, thumbnails, mouse routing to in-place editors,
// printing and the prepared-report file through the dialog provider.
#include "EngineFixture.h"

#include "platform/report/view/InPlaceEditor.h"
#include "platform/report/view/InPlaceEditorRegistry.h"
#include "platform/report/view/PreviewTexts.h"
#include "platform/report/view/ReportPreview.h"
#include "support/TestUi.h"

#include <QFile>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace platform;

namespace {

// What the recording editor notes down. It is a global because the registry's factory makes the
// editors and the test holds no pointer to them. It outlives a single test, so a test that reads
// it clears it first.
struct EditorLog {
    QStringList events;
    QPoint lastPoint;
    QRect drawnRect;
    QRect viewRect; // FX, FY, FX1, FY1 of the object when the event came
};
EditorLog g_log;

// Stands in for a real editor: it writes each call into g_log. The down, up and move handlers
// return false and the wheel handler returns true; up and move also ask for a refresh, so the
// event test runs through that path of the preview as well.
class RecordingEditor : public InPlaceEditor {
public:
    using InPlaceEditor::InPlaceEditor;
    // Copies the component's device rectangle while the event is being handled, since a later
    // scroll, zoom or paint may place the object elsewhere. QRect built from two points counts the
    // second as inside the rectangle, so its width is FX1 - FX + 1; the tests compare just the top
    // left corner.
    void record(const QString& what, int x, int y) {
        g_log.events << what;
        g_log.lastPoint = QPoint(x, y);
        g_log.viewRect =
            QRect(QPoint(FComponent->FX, FComponent->FY), QPoint(FComponent->FX1, FComponent->FY1));
    }
    bool DoMouseDown(int x, int y, Qt::MouseButton, Qt::KeyboardModifiers, ReportEventParams&) override {
        record("down", x, y);
        return false;
    }
    bool DoMouseUp(int x, int y, Qt::MouseButton, Qt::KeyboardModifiers, ReportEventParams& p) override {
        record("up", x, y);
        p.Refresh = true;
        return false;
    }
    bool DoMouseMove(int x, int y, Qt::KeyboardModifiers, ReportEventParams& p) override {
        record("move", x, y);
        p.Refresh = true;
        return false;
    }
    // The delta goes into the event's text, so one notch upwards reads "wheel 120" and the test
    // checks kind and amount in one comparison.
    bool DoMouseWheel(Qt::KeyboardModifiers, int delta, const QPoint& pos, ReportEventParams&) override {
        record(QString("wheel %1").arg(delta), pos.x(), pos.y());
        return true;
    }
    void InitializeUI(ReportEventParams&) override { g_log.events << "init"; }
    void FinalizeUI(ReportEventParams&) override { g_log.events << "final"; }
    // Leaves the event list alone: paints come whenever the widget needs them, and the test
    // compares that list exactly.
    void DrawCustomEditor(QPainter*, const QRect& rect) override { g_log.drawnRect = rect; }
};

// A shown preview over a prepared report of four pages. With 1047 px of printable height, six rows
// of 150 px fit (900) and a seventh does not (1050), so the 20 rows fall 6, 6, 6 and 2 to a page.
class PreviewFixture : public EngineFixture {
protected:
    // The base set-up has to run first, as the query and the bands are added to what it makes. The
    // report is prepared before the preview gets the engine, so the pages are there from the
    // start. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        EngineFixture::SetUp();
        report.setReportName("Preview job");
        query("Samples", "SELECT CHN_2 FROM Data ORDER BY IDKEY", {"CHN_2=Load"});
        Band* rows = band("MasterData", 150, "Samples");
        memo(rows, "Load [Samples.\"Load\"]", 100, 200, 40);
        ASSERT_TRUE(engine.PrepareReport());
        preview.resize(900, 700);
        preview.setEngine(&engine);
        preview.show();
    }
    // Declared before the preview, so it is destroyed after it and the preview's engine pointer
    // stays valid for the widget's whole life. The report belongs to the base class and outlives
    // both.
    ReportEngine engine{&report};
    ReportPreview preview;
};

} // namespace

TEST_F(PreviewFixture, PagesAreClampedAndFollowNewPreparations) {
    const int count = engine.preparedReport().pageCount();
    ASSERT_EQ(count, 4); // 20 rows of 150 px, 6 a page
    EXPECT_EQ(preview.pageNo(), 1);
    // Collects the signalled page numbers; a request that leaves the page as it was must add
    // nothing.
    QList<int> seen;
    QObject::connect(&preview, &ReportPreview::pageChanged, [&](int p) { seen << p; });
    preview.Next();
    preview.Next();
    preview.Prior();
    preview.Last();
    preview.Next(); // stays on the last page
    // Clamped to 4, which is already the current page, so no signal follows; -5 below is clamped
    // to 1 and does give one.
    preview.setPageNo(99);
    EXPECT_EQ(preview.pageNo(), count);
    preview.setPageNo(-5);
    EXPECT_EQ(preview.pageNo(), 1);
    preview.Last();
    preview.First();
    // In order: Next 2, Next 3, Prior 2, Last 4, then nothing for Next and 99, then -5 gives 1,
    // Last 4, First 1.
    EXPECT_EQ(seen, (QList<int>{2, 3, 2, 4, 1, 4, 1}));
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.pageNo(), 2);

    // A new preparation with fewer pages keeps the page number inside them.
    preview.Last();
    // 20 rows of 20 px take 400 px and fit on one page, while the preview still stands on page 4.
    page->bands().front()->setHeight(20);
    ASSERT_TRUE(engine.PrepareReport());
    EXPECT_EQ(preview.pageCount(), 1);
    EXPECT_EQ(preview.pageNo(), 1);
}

TEST_F(PreviewFixture, ZoomIsClampedAndTheModesFitThePage) {
    QWidget* canvas = preview.canvas();
    preview.setZoom(1);
    const int width100 = canvas->width();
    preview.setZoom(2);
    // 20 px of the canvas width are the surround of the page and do not grow with the zoom, so
    // they are taken off before comparing. A page 794 px wide gives 814 at zoom 1 and 1608 at zoom
    // 2. The tolerance of 2 allows for rounding.
    EXPECT_NEAR(canvas->width() - 20, 2 * (width100 - 20), 2);
    // The zoom is held between 0.1 and 10: 20 becomes 10, 0.01 and -3 become 0.1, and 0.8 passes
    // unchanged. Asking for a number also sets the mode to Factor.
    for (auto [asked, got] : {std::pair{20.0, 10.0}, {0.01, 0.1}, {0.8, 0.8}, {-3.0, 0.1}}) {
        preview.setZoom(asked);
        EXPECT_DOUBLE_EQ(preview.zoom(), got) << asked;
        EXPECT_EQ(preview.zoomMode(), ReportPreview::ZoomMode::Factor);
    }
    auto* area = preview.findChild<QScrollArea*>("PreviewArea");
    ASSERT_TRUE(area);
    preview.setZoomMode(ReportPreview::ZoomMode::WholePage);
    // The size the viewport has with the scroll bars hidden, so the check does not depend on
    // whether they are showing now.
    const QSize viewport = area->maximumViewportSize();
    // The page with its margins fits the view.
    EXPECT_LE(preview.pageRect(0).height() + 20, viewport.height());
    // The lower bound matters as much as the upper one: without it a far too small page would pass
    // as fitting. 4 px are left for rounding.
    EXPECT_GE(preview.pageRect(0).height() + 20, viewport.height() - 4);
    preview.setZoomMode(ReportPreview::ZoomMode::PageWidth);
    // Four pages one below the other need the vertical scroll bar, so the page width mode must
    // leave room for it; otherwise a horizontal bar would be needed too.
    const int scrollBar = area->verticalScrollBar()->sizeHint().width();
    EXPECT_LE(canvas->width(), viewport.width() - scrollBar);
    EXPECT_GE(canvas->width(), viewport.width() - scrollBar - 4);
    const double wide = preview.zoom();
    preview.resize(500, 700); // the mode follows the size
    EXPECT_LT(preview.zoom(), wide);
    preview.grab().save(VARNOK_BINARY_DIR "/report_preview.png");
}

// The pages follow one another in one scrolled view; the page number follows the page in view.
TEST_F(PreviewFixture, PagesFollowOneAnotherInOneScrolledView) {
    preview.setZoom(1);
    auto* area = preview.findChild<QScrollArea*>("PreviewArea");
    ASSERT_TRUE(area);
    QScrollBar* bar = area->verticalScrollBar();
    const int count = preview.pageCount();
    ASSERT_EQ(count, 4);
    for (int i = 1; i < count; ++i)
        EXPECT_GT(preview.pageRect(i).top(), preview.pageRect(i - 1).bottom()) << i;
    EXPECT_GT(preview.canvas()->height(), preview.pageRect(count - 1).bottom());
    QList<int> seen;
    QObject::connect(&preview, &ReportPreview::pageChanged, [&](int p) { seen << p; });

    // Going to a page brings its top into view.
    preview.setPageNo(3);
    // The 10 px are the gap left showing above the page.
    EXPECT_EQ(bar->value(), preview.pageRect(2).top() - 10);
    EXPECT_EQ(preview.pageNo(), 3);
    // Scrolling on moves to the next page and back.
    bar->setValue(preview.pageRect(3).top() - 10);
    EXPECT_EQ(preview.pageNo(), 4);
    bar->setValue(preview.pageRect(0).top());
    EXPECT_EQ(preview.pageNo(), 1);
    // The wheel (that the page passes on to the view) and the arrow keys scroll on through the pages.
    QWidget* canvas = preview.canvas();
    // A point at the canvas's left edge, level with the top of the first page. It is taken once,
    // at zoom 1, and used again for the zooming wheel event below.
    const QPoint at(5, preview.pageRect(0).top() + 3);
    const QPoint global = canvas->mapToGlobal(at);
    // Scrolls until the page number changes, without relying on how far one notch goes. The limit
    // of 200 ends the loop if it never does, and the check after it then fails.
    for (int i = 0; i < 200 && preview.pageNo() == 1; ++i) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(global), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area->viewport(), &wheel);
    }
    EXPECT_EQ(preview.pageNo(), 2);
    for (int i = 0; i < 400 && preview.pageNo() == 2; ++i)
        QTest::keyClick(&preview, Qt::Key_Down);
    EXPECT_EQ(preview.pageNo(), 3);
    // The page number changes before the new page's top reaches the top of the view, unlike
    // setPageNo, which scrolls to 10 px above that top.
    EXPECT_LT(bar->value(), preview.pageRect(2).top()); // the end of page 2 is still in view
    for (int i = 0; i < 400 && preview.pageNo() == 3; ++i)
        QTest::keyClick(&preview, Qt::Key_Up);
    EXPECT_EQ(preview.pageNo(), 2);
    QTest::keyClick(&preview, Qt::Key_End);
    EXPECT_EQ(preview.pageNo(), 4);
    QTest::keyClick(&preview, Qt::Key_Home);
    EXPECT_EQ(preview.pageNo(), 1);
    EXPECT_EQ(bar->value(), 0);
    // One signal for each change: setPageNo 3, the bar 4 and 1, the wheel 2, Down 3, Up 2, End 4,
    // Home 1. A jump from 4 to 1 does not report the pages it passes over.
    EXPECT_EQ(seen, (QList<int>{3, 4, 1, 2, 3, 2, 4, 1}));

    // A zoom keeps the place in view in its page; Ctrl with the wheel zooms.
    preview.setPageNo(2);
    preview.setZoom(2);
    EXPECT_EQ(preview.pageNo(), 2);
    // Page 2 starts further down the canvas at zoom 2, so the bar must have moved with it to keep
    // the same 10 px gap.
    EXPECT_EQ(bar->value(), preview.pageRect(1).top() - 10);
    QWheelEvent zoomIn(QPointF(at), QPointF(global), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas, &zoomIn);
    // One notch of 120 takes the zoom from 2 to 2.25.
    EXPECT_DOUBLE_EQ(preview.zoom(), 2.25);
    EXPECT_EQ(preview.pageNo(), 2);
    preview.grab().save(VARNOK_BINARY_DIR "/report_preview_continuous.png");
}

TEST_F(PreviewFixture, EveryChangeOfTheZoomIsSignalled) {
    // Set before the connection, so it leaves no entry in the list.
    preview.setZoom(1);
    QList<double> seen;
    QObject::connect(&preview, &ReportPreview::zoomChanged, [&](double z) { seen << z; });
    preview.setZoom(2);
    preview.setZoom(2);  // no change, no signal
    preview.setZoom(50); // clamped
    preview.setZoomMode(ReportPreview::ZoomMode::WholePage);
    // Four calls, three signals: 2, then 10 for the clamped 50, then the factor worked out for the
    // whole page. The repeated 2 adds none.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_DOUBLE_EQ(seen[0], 2.0);
    EXPECT_DOUBLE_EQ(seen[1], 10.0);
    EXPECT_DOUBLE_EQ(seen[2], preview.zoom());
}

TEST_F(PreviewFixture, ThumbnailsShowEveryPageAndPickOne) {
    auto* thumbs = preview.findChild<QListView*>("Thumbnails");
    ASSERT_TRUE(thumbs);
    EXPECT_FALSE(thumbs->isVisible());
    preview.setThumbnailsVisible(true);
    EXPECT_TRUE(thumbs->isVisible());
    ASSERT_EQ(thumbs->model()->rowCount(), 4);
    const QPixmap pm = thumbs->model()->index(2, 0).data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_FALSE(pm.isNull());
    // The signal is emitted directly, so the test needs no laid-out item to click on. Rows count
    // from 0 and pages from 1: row 2 is page 3.
    emit thumbs->clicked(thumbs->model()->index(2, 0));
    EXPECT_EQ(preview.pageNo(), 3);
    preview.grab().save(VARNOK_BINARY_DIR "/report_preview_thumbnails.png");
    preview.setThumbnailsVisible(false);
    EXPECT_FALSE(thumbs->isVisible());
}

TEST_F(PreviewFixture, MouseEventsReachTheEditorsOfTheObjectUnderTheCursor) {
    // The registry is shared beyond this test, so the editor registered for "Memo" is taken out
    // again at the end; otherwise later previews in the same process would create it too.
    inPlaceEditorRegistry().registerEditor(
        "Memo", [](ReportView* v) { return std::make_unique<RecordingEditor>(v); },
        InPlaceEditorRegistry::Preview);
    g_log = {};
    preview.setZoom(1);
    // Refers into the prepared report, so it is used just up to the new preparation further down,
    // which replaces the pages.
    const PreparedObject& o = engine.preparedReport().page(0).objects[1];
    const double s = preview.scale();
    const QPoint origin = preview.pageOrigin();
    // Object positions are in report units from the page's corner: they are scaled first, then
    // moved by the page's origin on the canvas. The 10 and 5 units keep the point clear of the
    // object's edges after rounding.
    const QPoint inside = origin + QPoint(int((o.left + 10) * s), int((o.top + 5) * s));
    EXPECT_EQ(preview.objectAt(inside).objectIndex, 1);
    // Two pixels from the paper's corner lies in the page margin, where no object stands.
    EXPECT_EQ(preview.objectAt(origin + QPoint(2, 2)).view, nullptr);

    QWidget* canvas = preview.canvas();
    QTest::mouseMove(canvas, inside);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, inside);
    ASSERT_FALSE(g_log.events.isEmpty());
    EXPECT_TRUE(g_log.events.contains("init"));
    // The mouse move may log events before the click, so the list is compared from "init" on. From
    // there the order is exact: the editor gets the focus before it sees the button go down.
    EXPECT_EQ(g_log.events.mid(g_log.events.indexOf("init")), (QStringList{"init", "down", "up"}));
    // Page-relative device coordinates, and the object's device rectangle as shown.
    EXPECT_EQ(g_log.lastPoint, inside - origin);
    EXPECT_EQ(g_log.viewRect.topLeft(),
              origin + QPoint(int(std::lround(o.left * s)), int(std::lround(o.top * s))));
    // repaint() paints at once, where update() would wait for the event loop, so drawnRect is
    // filled before the next line reads it.
    preview.repaint();
    EXPECT_EQ(g_log.drawnRect.topLeft(), g_log.viewRect.topLeft());

    // The wheel over the object goes to its editors.
    QWheelEvent wheel(QPointF(inside), QPointF(canvas->mapToGlobal(inside)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas, &wheel);
    EXPECT_EQ(g_log.events.last(), "wheel 120");
    EXPECT_EQ(g_log.lastPoint, inside - origin);

    // Clicking on empty paper takes the focus from the editor.
    g_log.events.clear();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, origin + QPoint(2, 2));
    // No "down" or "up" here: a click that hits no object reaches no editor, apart from the one
    // that loses the focus.
    EXPECT_EQ(g_log.events, QStringList{"final"});

    // A new preparation takes the focus before the objects it showed go.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, inside);
    // Drops the events of the click that has just given the focus back, so that what follows comes
    // from the preparation alone.
    g_log.events.clear();
    ASSERT_TRUE(engine.PrepareReport());
    EXPECT_EQ(g_log.events, QStringList{"final"});
    inPlaceEditorRegistry().unregisterEditors("Memo");
}

TEST_F(PreviewFixture, PrintsThroughTheDialogWithTheReportNameAsJob) {
    testui::ScriptedDialogs dialogs;
    EXPECT_FALSE(preview.Print()); // no handler: the dialog is cancelled
    ASSERT_EQ(dialogs.dialogs, QStringList{"PrintDialog"});
    const QString pdf = dir.filePath("preview.pdf");
    QString job;
    dialogs.handlers.push_back([&](QDialog* d) {
        QPrinter* p = static_cast<QPrintDialog*>(d)->printer();
        // Read while the dialog is open, which shows that the job name is set before the user sees
        // it.
        job = p->docName();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(preview.Print());
    EXPECT_EQ(job, "Preview job");
    // More than 1000 bytes, so that a file merely created and left empty does not count as
    // printed.
    EXPECT_GT(QFile(pdf).size(), 1000);
}

TEST_F(PreviewFixture, APrintThatCannotBeMadeIsReportedNotTakenForDone) {
    testui::ScriptedDialogs dialogs;
    testui::RecordingSink sink;
    // The PDF file of the chosen printer cannot be created: its folder does not exist.
    const QString pdf = dir.filePath("no such folder/preview.pdf");
    dialogs.handlers.push_back([&](QDialog* d) {
        QPrinter* p = static_cast<QPrintDialog*>(d)->printer();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(preview.Print());
    // Exactly one message, and it must name the file that could not be written.
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages.front().contains(pdf)) << sink.messages.front().toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // A cancelled dialog is no failure: nothing is said.
    sink.messages.clear();
    // The one handler was used up by the first call, so this dialog is cancelled.
    EXPECT_FALSE(preview.Print());
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_F(PreviewFixture, SavesAndLoadsPreparedReportsThroughTheFileChoosers) {
    testui::ScriptedDialogs dialogs;
    testui::RecordingSink sink;
    const QString path = dir.filePath("saved.vnkp");
    dialogs.fileNames.push_back(path);
    ASSERT_TRUE(preview.SavePreparedReport());
    // Brings the report down to one page, so that the four pages after loading can have come only
    // from the file.
    page->bands().front()->setHeight(20);
    ASSERT_TRUE(engine.PrepareReport());
    EXPECT_EQ(preview.pageCount(), 1);
    dialogs.fileNames.push_back(path);
    ASSERT_TRUE(preview.LoadPreparedReport());
    EXPECT_EQ(preview.pageCount(), 4);
    // Loading replaces the engine's prepared report too, not just what the preview shows.
    EXPECT_EQ(engine.preparedReport().pageCount(), 4);
    // A file that is no prepared report: a message, nothing lost.
    QFile bad(dir.filePath("bad.vnkp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a report");
    bad.close();
    dialogs.fileNames.push_back(bad.fileName());
    EXPECT_FALSE(preview.LoadPreparedReport());
    EXPECT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(preview.pageCount(), 4);
    // No file name is left in the queue, which the chooser takes as a cancel; the four pages were
    // checked before this.
    EXPECT_FALSE(preview.LoadPreparedReport()); // cancelled
}

TEST(PreviewTexts, CaptionsInBothLanguagesAndButtonImages) {
    using T = PreviewTexts::Text;
    EXPECT_EQ(PreviewTexts::text(T::PageWidth, PreviewTexts::Language::English), "Page width");
    EXPECT_EQ(PreviewTexts::text(T::PageWidth, PreviewTexts::Language::Italian), "Larghezza pagina");
    EXPECT_EQ(PreviewTexts::text(T::WholePage, PreviewTexts::Language::Italian), "Pagina intera");
    // The language set here applies to text() calls that name none and stays set, so English is
    // put back before the test ends.
    PreviewTexts::setLanguage(PreviewTexts::Language::Italian);
    EXPECT_EQ(PreviewTexts::text(T::NextPage), "Pagina successiva");
    PreviewTexts::setLanguage(PreviewTexts::Language::English);
    EXPECT_EQ(PreviewTexts::text(T::NextPage), "Next page");
    const QImage next = PreviewTexts::buttonImage(PreviewTexts::Button::Next).pixmap(16, 16).toImage();
    const QImage prior = PreviewTexts::buttonImage(PreviewTexts::Button::Prior).pixmap(16, 16).toImage();
    EXPECT_EQ(next.size(), QSize(16, 16));
    EXPECT_NE(next, prior);
}
