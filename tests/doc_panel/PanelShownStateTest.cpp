// What the panel shows must belong to what is in force: the preview shows the selected section (also
// when preparing it failed), a report error is shown once when a document opens, and the zoom box
// shows the zoom of the preview.

#include "PanelFixture.h"

#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/report/view/ReportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

using namespace panelfx;
using platform::Report;
using platform::ReportPreview;

namespace {

// A section listing every sample of the open tests through the field `field` of the data table, in
// bands tall enough to make several pages.
QByteArray samplesSection(const QString& field) {
    Report r;
    auto* db = static_cast<platform::SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
    db->setParams({"Database=/nowhere/else.db"});
    addQuery(r, "Q_Data", "SELECT D.* FROM Data D");
    auto* band = addBand(r, r.addReportPage(), "MasterData", 0, 300, "Q_Data");
    addMemo(r, band, "[Line#] [Q_Data.\"" + field + "\"]");
    return r.saveToXml();
}

// A section printing the plate field `field` of the open tests.
QByteArray plateSection(const QString& field) {
    Report r;
    auto* db = static_cast<platform::SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
    db->setParams({"Database=x.db"});
    addQuery(r, "Test_Info", "SELECT T.* FROM Info T");
    auto* band = addBand(r, r.addReportPage(), "MasterData", 0, 24, "Test_Info");
    addMemo(r, band, "[Test_Info.\"" + field + "\"]");
    return r.saveToXml();
}

QString zoomText(const ReportPreview& preview) {
    return QString::number(qRound(preview.zoom() * 100)) + "%";
}

} // namespace

TEST_F(PanelTest, ASectionThatFailsToPrepareShowsNoPagesOfAnotherSection) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi", 12);
    const QString cfg = path("Channels.cfg");
    // The second section names a channel that the open tests do not have.
    writeConfiguration(
        cfg, {{"Samples", samplesSection("Forza [N]")}, {"Pressure", samplesSection("Pressione [bar]")}});
    ASSERT_TRUE(panel->Init(a, cfg, false));
    ASSERT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
    panel->show();
    ReportPreview* preview = panel->frxPreview1();
    ASSERT_GT(preview->pageCount(), 3);
    preview->setPageNo(3);
    ASSERT_EQ(panel->PageE()->text(), "3");

    panel->DocPages()->setCurrentIndex(1);
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].contains("Pressione")) << sink.messages[0].toStdString();
    EXPECT_EQ(panel->DocPages()->currentIndex(), 1);
    EXPECT_TRUE(preparedTexts(*panel).isEmpty()) << preparedTexts(*panel).join('|').toStdString();
    EXPECT_EQ(preview->pageCount(), 0);
    EXPECT_EQ(preview->pageNo(), 0);
    EXPECT_EQ(panel->PageE()->text(), QString::number(preview->pageNo()));
    // Nothing of the first section is printed for the second one.
    panel->Print_Doc();
    EXPECT_TRUE(dialogs.dialogs.isEmpty()) << dialogs.dialogs.join('|').toStdString();

    // Back on the first section its pages come again.
    panel->DocPages()->setCurrentIndex(0);
    EXPECT_EQ(sink.messages.size(), 1);
    EXPECT_GT(preview->pageCount(), 3);
    EXPECT_EQ(panel->PageE()->text(), QString::number(preview->pageNo()));
    EXPECT_TRUE(preparedTexts(*panel).value(0).contains("10"))
        << preparedTexts(*panel).value(0).toStdString();
}

TEST_F(PanelTest, AReportErrorIsShownOnceWhenTheDocumentOpens) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    const QString cfg = path("Plate.cfg");
    // The plate of the test has no "Lotto".
    writeConfiguration(cfg, {{"Lot", plateSection("Lotto")}, {"Plate", plateSection("TAR_1_0")}});
    ASSERT_TRUE(panel->Init(a, cfg, false));
    ASSERT_EQ(sink.messages.size(), 1) << sink.messages.join('\n').toStdString();
    EXPECT_TRUE(sink.messages[0].contains("Lotto")) << sink.messages[0].toStdString();

    // Later preparations of the section report their failure again, each once.
    panel->PrepareReport();
    EXPECT_EQ(sink.messages.size(), 2);
    panel->DocPages()->setCurrentIndex(1);
    EXPECT_EQ(sink.messages.size(), 2);
    EXPECT_EQ(preparedTexts(*panel), QStringList{"AB123"});
    panel->DocPages()->setCurrentIndex(0);
    EXPECT_EQ(sink.messages.size(), 3);

    // Opening the document again shows the error once more, once.
    ASSERT_TRUE(panel->Init(a, cfg, false));
    EXPECT_EQ(sink.messages.size(), 4) << sink.messages.join('\n').toStdString();

    // A configuration whose sections prepare shows nothing.
    const QString good = path("Good.cfg");
    writeConfiguration(good, {{"Plate", plateSection("TAR_1_0")}});
    ASSERT_TRUE(panel->Init(a, good, false));
    EXPECT_EQ(sink.messages.size(), 4) << sink.messages.join('\n').toStdString();
}

TEST_F(PanelTest, TheZoomBoxShowsTheZoomInForce) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi", 12);
    const QString cfg = path("Zoom.cfg");
    writeConfiguration(cfg, {{"Samples", samplesSection("Forza [N]")}});
    ASSERT_TRUE(panel->Init(a, cfg, false));
    panel->show();
    ReportPreview* preview = panel->frxPreview1();
    QComboBox* zoom = panel->ZoomCB();
    auto trigger = [&](const char* name) {
        auto* action = panel->findChild<QAction*>(name);
        ASSERT_TRUE(action) << name;
        action->trigger();
    };
    EXPECT_EQ(zoom->currentText(), "100%");

    zoom->setCurrentIndex(6);
    panel->ZoomCBClick();
    ASSERT_EQ(preview->zoomMode(), ReportPreview::ZoomMode::PageWidth);
    EXPECT_EQ(zoom->currentText(), zoom->itemText(6));
    trigger("ZoomPlusB");
    EXPECT_EQ(preview->zoomMode(), ReportPreview::ZoomMode::Factor);
    EXPECT_EQ(zoom->currentText(), zoomText(*preview));
    trigger("ZoomMinusB");
    trigger("ZoomMinusB");
    EXPECT_EQ(zoom->currentText(), zoomText(*preview));

    zoom->setEditText("50%");
    panel->ZoomCBClick();
    trigger("ZoomPlusB");
    EXPECT_DOUBLE_EQ(preview->zoom(), 0.75);
    EXPECT_EQ(zoom->currentText(), "75%");
    for (int i = 0; i < 6; ++i)
        trigger("ZoomMinusB");
    EXPECT_DOUBLE_EQ(preview->zoom(), 0.1);
    EXPECT_EQ(zoom->currentText(), "10%");

    // Typed values show as the zoom that they gave, clamped.
    const struct {
        const char* text;
        const char* shown;
    } typed[] = {{"80 %", "80%"}, {" 1 50 ", "150%"}, {"99999", "1000%"}, {"99999", "1000%"}, {"-50", "10%"}};
    for (const auto& t : typed) {
        zoom->setEditText(t.text);
        panel->ZoomCBClick();
        EXPECT_EQ(zoom->currentText(), t.shown) << t.text;
    }
    // Enter in the box does the same.
    zoom->lineEdit()->setText("99999");
    emit zoom->lineEdit()->returnPressed();
    EXPECT_DOUBLE_EQ(preview->zoom(), 10);
    EXPECT_EQ(zoom->currentText(), "1000%");

    // A bad value is reported, and the box shows the zoom in force again.
    zoom->setEditText("120%");
    panel->ZoomCBClick();
    zoom->setEditText("abc");
    panel->ZoomCBClick();
    EXPECT_EQ(sink.messages.size(), 1);
    EXPECT_DOUBLE_EQ(preview->zoom(), 1.2);
    EXPECT_EQ(zoom->currentText(), "120%");
    zoom->setCurrentIndex(7);
    panel->ZoomCBClick();
    zoom->setEditText("abc");
    panel->ZoomCBClick();
    EXPECT_EQ(sink.messages.size(), 2);
    EXPECT_EQ(preview->zoomMode(), ReportPreview::ZoomMode::WholePage);
    EXPECT_EQ(zoom->currentText(), zoom->itemText(7));

    // The window's size changes the zoom of the whole-page mode; the box keeps the mode's name.
    panel->resize(600, 900);
    EXPECT_EQ(zoom->currentText(), zoom->itemText(7));
}

// What the user types into the zoom box is the zoom, as typed: the box completes nothing.
TEST_F(PanelTest, ATypedZoomIsTakenAsTyped) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi", 12);
    const QString cfg = path("Zoom.cfg");
    writeConfiguration(cfg, {{"Samples", samplesSection("Forza [N]")}});
    ASSERT_TRUE(panel->Init(a, cfg, false));
    panel->show();
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    ReportPreview* preview = panel->frxPreview1();
    QComboBox* zoom = panel->ZoomCB();
    const struct {
        const char* typed;
        double zoom;
    } cases[] = {{"10", 0.1}, {"15", 0.15}, {"20", 0.2}, {"7", 0.1}, {"1", 0.1}, {"150", 1.5}};
    for (const auto& c : cases) {
        zoom->lineEdit()->setFocus();
        zoom->lineEdit()->selectAll();
        QTest::keyClicks(zoom->lineEdit(), c.typed);
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(preview->zoom(), c.zoom) << c.typed;
        EXPECT_EQ(zoom->currentText(), zoomText(*preview)) << c.typed;
    }
    EXPECT_TRUE(sink.messages.isEmpty());
}

// The page box follows the page in view of the continuous preview, and a section switched to starts
// at its top.
TEST_F(PanelTest, ThePageBoxFollowsTheScrollingAndSectionsStartAtTheTop) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi", 12);
    const QString cfg = path("Pages.cfg");
    writeConfiguration(cfg,
                       {{"Samples", samplesSection("Forza [N]")}, {"Other", samplesSection("Forza [N]")}});
    ASSERT_TRUE(panel->Init(a, cfg, false));
    panel->show();
    ReportPreview* preview = panel->frxPreview1();
    ASSERT_GE(preview->pageCount(), 3);
    auto* area = preview->findChild<QScrollArea*>("PreviewArea");
    ASSERT_TRUE(area);
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(preview->pageRect(2).top());
    EXPECT_EQ(preview->pageNo(), 3);
    EXPECT_EQ(panel->PageE()->text(), "3");
    panel->DocPages()->setCurrentIndex(1);
    EXPECT_EQ(preview->pageNo(), 1);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(panel->PageE()->text(), "1");
}
