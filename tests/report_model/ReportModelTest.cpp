/*
 * Tests the report as a tree of pages, bands and views, and the services it gives them: unique
 * names, look-up by name, variables, the calculator and function hooks, drawing, and the list of
 * views to notify. Objects are mostly made through createObject, which gives them a class, a
 * parent and a name in one step. Name look-ups ignore case throughout, and a refused change leaves
 * the object as it was.
 */
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteQuery.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace platform;

TEST(ReportModel, ClearLeavesOneEmptyDataPage) {
    Report r;
    ReportPage* p = r.addReportPage();
    r.createObject("MasterData", p);
    r.setDoublePass(true);
    r.setScript("begin end.");
    // Clear also resets the settings and the script, and puts back a data page, so code that asks
    // for dataPage() still gets one.
    r.Clear();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_TRUE(qobject_cast<DataPage*>(r.page(0)));
    EXPECT_EQ(r.page(0)->name(), "Data");
    EXPECT_TRUE(r.page(0)->childComponents().isEmpty());
    EXPECT_FALSE(r.doublePass());
    EXPECT_TRUE(r.script().isEmpty());
    EXPECT_EQ(r.dataPage(), r.page(0));
}

TEST(ReportModel, NewReportPagesHaveUniqueNamesAndA4Paper) {
    Report r;
    ReportPage* p1 = r.addReportPage();
    ReportPage* p2 = r.addReportPage();
    EXPECT_EQ(p1->name(), "Page1");
    EXPECT_EQ(p2->name(), "Page2");
    // The data page counts too, so two report pages make three.
    EXPECT_EQ(r.pageCount(), 3);
    EXPECT_EQ(p1->paperWidth(), 210);
    EXPECT_EQ(p1->paperHeight(), 297);
    EXPECT_EQ(p1->orientation(), ReportPage::Portrait);
    EXPECT_EQ(p1->paperSize(), ReportPage::paperA4);
    for (double m : {p1->leftMargin(), p1->rightMargin(), p1->topMargin(), p1->bottomMargin()})
        EXPECT_EQ(m, 10);
    EXPECT_TRUE(p1->isVisible());
    // Turning the page swaps width and height, 210 by 297 becoming 297 by 210.
    p1->setOrientation(ReportPage::Landscape);
    EXPECT_EQ(p1->paperWidth(), 297);
    EXPECT_EQ(p1->paperHeight(), 210);
    // A name freed by removal is handed out again.
    delete p1;
    // Page2 is still in use, so 1 is the lowest free number.
    EXPECT_EQ(r.addReportPage()->name(), "Page1");
}

TEST(ReportModel, NamesAreIdentifiersAndUniqueWithoutRegardToCase) {
    Report r;
    ReportPage* page = r.addReportPage();
    auto* band = static_cast<Band*>(r.createObject("MasterData", page));
    auto* memo = static_cast<MemoView*>(r.createObject("Memo", band));
    EXPECT_EQ(band->name(), "MasterData1");
    EXPECT_EQ(memo->name(), "Memo1");

    // In turn: empty, a leading digit, a space, a dot, a letter outside ASCII and a hyphen.
    for (const char* bad : {"", "1abc", "a b", "a.b", "à", "-x"})
        EXPECT_THROW(memo->setName(QString::fromUtf8(bad)), ReportError) << bad;
    EXPECT_EQ(memo->name(), "Memo1");
    EXPECT_THROW(memo->setName("page1"), ReportError); // taken by the page, case ignored
    // The check for a taken name has to leave out the object itself.
    EXPECT_NO_THROW(memo->setName("Memo1"));           // its own name again
    EXPECT_NO_THROW(memo->setName("_Total_2"));
    EXPECT_EQ(r.FindObject("_TOTAL_2"), memo);
    EXPECT_EQ(r.FindObject("masterdata1"), band);
    EXPECT_EQ(r.FindObject("nothing"), nullptr);

    // Moving a component into a report where its name is taken is refused.
    Report other;
    ReportPage* otherPage = other.addReportPage();
    auto* clash = new MemoView();
    // setObjectName is Qt's own setter and makes none of the checks of setName. The name is free
    // in the other report and taken in the first one.
    clash->setObjectName("MasterData1");
    clash->setParentComponent(otherPage);
    EXPECT_THROW(clash->setParentComponent(band), ReportError);
    // The refused move leaves the component where it was, still with a parent that owns it.
    EXPECT_EQ(clash->report(), &other);
    // A component made without a name gets one when it joins a report.
    auto* unnamed = new MemoView();
    // Made with new and not through the registry, so it has no class name until one is set; it is
    // needed before joining, when the name is formed.
    unnamed->setClassName("Memo");
    unnamed->setParentComponent(band);
    // Memo1 is free again since the first memo became _Total_2.
    EXPECT_EQ(unnamed->name(), "Memo1");
}

TEST(ReportModel, ObjectTreesAndClassTests) {
    Report r;
    ReportPage* page = r.addReportPage();
    auto* title = static_cast<Band*>(r.createObject("ReportTitle", page));
    auto* data = static_cast<Band*>(r.createObject("DetailData", page));
    auto* outer = r.createObject("Shape", data);
    auto* inner = r.createObject("Memo", outer); // nested objects
    EXPECT_EQ(title->kind(), Band::Kind::ReportTitle);
    EXPECT_FALSE(title->isDataBand());
    EXPECT_TRUE(data->isDataBand());
    // Levels count from the master, so a detail band is level 2.
    EXPECT_EQ(data->dataLevel(), 2);
    // Bands are listed in the order they were created; allObjects goes depth first, each parent
    // before its children.
    EXPECT_EQ(page->bands(), (QList<Band*>{title, data}));
    EXPECT_EQ(page->allObjects(), (QList<ReportComponent*>{title, data, outer, inner}));
    EXPECT_EQ(r.FindObject(inner->name()), inner);
    EXPECT_EQ(inner->report(), &r);
    EXPECT_THROW(r.createObject("NoSuchClass", page), ReportError);
    // Every band kind of the registry is made with its kind.
    for (Band::Kind k : Band::allKinds()) {
        auto* b = qobject_cast<Band*>(r.createObject(Band::kindClassName(k), page));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->kind(), k);
        EXPECT_EQ(b->className(), Band::kindClassName(k));
    }
    // A new band kind has to be counted here as well as registered.
    EXPECT_EQ(Band::allKinds().size(), 14);
}

TEST(ReportModel, DataSetLookUpIgnoresCase) {
    Report r;
    auto* q = static_cast<SqliteQuery*>(r.createObject("SqliteQuery", r.dataPage()));
    q->setName("Test_Info");
    auto* q2 = static_cast<SqliteQuery*>(r.createObject("SqliteQuery", r.dataPage()));
    // The object also keeps its generated name, and GetDataset finds it by either.
    q2->setUserName("Channels");
    EXPECT_EQ(r.GetDataset("TEST_INFO"), q);
    EXPECT_EQ(r.GetDataset("channels"), q2);
    EXPECT_EQ(r.GetDataset(q2->name()), q2);
    EXPECT_EQ(r.GetDataset("none"), nullptr);
    EXPECT_EQ(r.GetAlias(q), "Test_Info");
    // The user name comes first where there is one, otherwise the object name; the data set list
    // shows the same choice.
    EXPECT_EQ(r.GetAlias(q2), "Channels");
    EXPECT_EQ(r.GetDataSetList(), (QStringList{"Test_Info", "Channels"}));
}

TEST(ReportModel, VariablesFunctionsAndHooks) {
    Report r;
    r.setVariable("Total", "0");
    r.setVariable("total", "1");
    r.setVariable("Title", "'x'");
    // The second setting replaced the first one in place and took over its spelling, so "total" is
    // still ahead of Title.
    EXPECT_EQ(r.variables(), (QStringList{"total=1", "Title='x'"}));
    EXPECT_EQ(r.variable("TOTAL"), "1");
    r.AddFunction("Procedure UpdateReport");
    r.AddFunction("procedure updatereport");
    // Declarations differing only in case are one function.
    EXPECT_EQ(r.functions().size(), 1);
    QString called;
    r.setUserFunctionHandler([&](const QString& name, const QVariantList&) {
        called = name;
        return QVariant();
    });
    r.callUserFunction("UPDATEREPORT", {});
    // The handler gets the name as the caller wrote it, so it must compare without regard to case.
    EXPECT_EQ(called, "UPDATEREPORT");
    EXPECT_THROW(r.Calc("1+1"), ReportError);
    // This calculator returns the length of the text, so 3 for "1+1" shows that the expression
    // arrives as it is.
    r.setCalculator([](const QString& e) { return QVariant(e.size()); });
    EXPECT_EQ(r.Calc("1+1").toInt(), 3);
    EXPECT_FALSE(r.isPreparing());
    {
        // The report counts as being prepared while this object lives. Loading is refused
        // meanwhile, since it would replace the objects in use.
        Report::PreparingScope scope(r);
        EXPECT_TRUE(r.isPreparing());
        EXPECT_THROW(r.loadFromXml("<Report/>"), ReportError);
    }
    EXPECT_FALSE(r.isPreparing());
}

TEST(ReportModel, DrawingStepsSetTheDeviceRectangleAndDrawTheFrame) {
    Report r;
    ReportPage* page = r.addReportPage();
    auto* band = static_cast<Band*>(r.createObject("MasterData", page));
    band->setTop(10);
    auto* memo = static_cast<MemoView*>(r.createObject("Memo", band));
    memo->setLeft(20);
    memo->setTop(5);
    memo->setWidth(40);
    memo->setHeight(30);
    memo->setFillColor(Qt::yellow);
    memo->setFrameSides(ReportView::Left | ReportView::Bottom);
    memo->setFrameColor(Qt::blue);
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    // Two scale factors and then the offset in device pixels; the band's own top is added to the
    // memo's.
    memo->Draw(&painter, 2.0, 2.0, 3, 4);
    // Painting has to be finished before the pixels are read.
    painter.end();
    EXPECT_EQ(memo->FX, 43); // 20 * 2 + 3
    EXPECT_EQ(memo->FY, 34); // (10 + 5) * 2 + 4
    // (20 + 40) * 2 + 3, and below it (10 + 5 + 30) * 2 + 4.
    EXPECT_EQ(memo->FX1, 123);
    EXPECT_EQ(memo->FY1, 94);
    EXPECT_EQ(img.pixelColor(80, 60), QColor(Qt::yellow));
    EXPECT_EQ(img.pixelColor(43, 60), QColor(Qt::blue));  // left side
    EXPECT_EQ(img.pixelColor(80, 94), QColor(Qt::blue));  // bottom side
    EXPECT_NE(img.pixelColor(123, 60), QColor(Qt::blue)); // no right side
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::white));
}

TEST(ReportModel, NotifyListAndBandDataSets) {
    Report r;
    auto* q = r.createObject("SqliteQuery", r.dataPage());
    ReportPage* page = r.addReportPage();
    auto* band = static_cast<Band*>(r.createObject("MasterData", page));
    // The band stores a name and not a pointer, and it is resolved without regard to case.
    band->setDataSetName(q->name().toLower());
    EXPECT_EQ(band->dataSet(), q);
    auto* memo = static_cast<MemoView*>(r.createObject("Memo", band));
    auto* other = static_cast<MemoView*>(r.createObject("Memo", band));
    r.addToNotifyList(memo);
    // Adding a view twice keeps one entry, so it would be notified once.
    r.addToNotifyList(memo);
    r.addToNotifyList(other);
    EXPECT_EQ(r.notifyList(), (QList<ReportView*>{memo, other}));
    delete memo;
    // A deleted view leaves the list by itself, so no pointer to it stays behind.
    EXPECT_EQ(r.notifyList(), (QList<ReportView*>{other}));
    r.clearNotifyList();
    EXPECT_TRUE(r.notifyList().isEmpty());
    EXPECT_EQ(other->GetReport(), &r);
}
