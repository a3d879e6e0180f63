/*
 * Builds in memory the report that the template tests save, load, copy and mutate. The builder
 * makes the data objects first, then a page with its bands, then the views inside those bands, and
 * a dialog page last, because each createObject call needs its parent to exist already. Objects
 * that get no setName keep the name createObject gives them, such as Memo1 or MasterData1, and
 * tests look them up by it. The picture bytes are generated here, so no image file is needed.
 */
#pragma once

// A report with one object of every built-in kind and non-default settings, for the template tests.

#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/DialogPage.h"
#include "platform/report/model/LineView.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/PictureView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/RichView.h"
#include "platform/report/model/ShapeView.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"

#include <QBuffer>
#include <QImage>

using namespace platform;

namespace sample {

// Encodes a small red image with one green pixel at (1, 1). PNG is lossless, so a test can decode
// the bytes again and find that pixel unchanged, which a plain red image would not show. The
// buffer writes straight into out.
inline QByteArray pngBytes() {
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.setPixelColor(1, 1, Qt::green);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// A report with one object of every built-in kind and non-default settings.
inline void buildSample(Report& r) {
    r.setReportName("Sample");
    r.setDoublePass(true);
    r.setSilentMode(true);
    r.setDestroyForms(false);
    r.setVariable("Total", "0");
    r.setScript("procedure A;\nbegin\n  Total := Total + 1;\nend;\n\nbegin\nend.");
    auto* db = static_cast<SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
    db->setName("VNK_DATADB");
    db->setParams({"Database=/tmp/x.db", "DriverName=SQLite", "FailIfMissing=False"});
    db->setLoginPrompt(false);
    auto* q = static_cast<SqliteQuery*>(r.createObject("SqliteQuery", r.dataPage()));
    q->setName("Test_Info");
    q->setSql("SELECT T.* FROM Info T");
    // The second alias holds quotes, an ampersand and an angle bracket, all of which saving has to
    // escape to keep the XML readable.
    q->setFieldAliases({"IDKEY=IDKEY", "TAR_0_0=Targa \"A\" & <b>"});
    q->setDatabase(db);
    ReportPage* page = r.addReportPage();
    page->setOrientation(ReportPage::Landscape);
    page->setLeftMargin(12.5);
    auto* title = static_cast<Band*>(r.createObject("ReportTitle", page));
    title->setHeight(40.5);
    auto* data = static_cast<Band*>(r.createObject("MasterData", page));
    data->setTop(80);
    data->setDataSetName("Test_Info");
    data->setKeepHeader(true);
    data->setStartNewPage(true);
    auto* group = static_cast<Band*>(r.createObject("GroupHeader", page));
    group->setCondition("[Test_Info.\"File_Index\"]");
    auto* memo = static_cast<MemoView*>(r.createObject("Memo", data));
    // The line break and the tab need character references in the saved attribute: an XML reader
    // turns raw ones into spaces, and the text would come back changed. The doubled quotes belong
    // to the memo's own text.
    memo->setText("Value: [Test_Info.\"Targa \"\"A\"\"\"]\r\nsecond line\tend");
    memo->setDisplayFormatKind(MemoView::FormatNumeric);
    memo->setDisplayFormat("%0.2f");
    memo->setFontStyle(MemoView::Bold | MemoView::Italic);
    memo->setFontSize(8.5);
    memo->setHAlign(MemoView::AlignCenter);
    memo->setVAlign(MemoView::AlignMiddle);
    memo->setWordWrap(false);
    memo->setStretchMode(MemoView::Stretch);
    memo->setFrameSides(ReportView::Left | ReportView::Right);
    memo->setFrameWidth(3);
    memo->setFillColor(QColor(10, 20, 30));
    memo->setLeft(0.1 + 0.2); // not exactly 0.3: the text must carry every bit
    auto* line = static_cast<LineView*>(r.createObject("Line", title));
    line->setDiagonal(true);
    auto* shape = static_cast<ShapeView*>(r.createObject("Shape", title));
    shape->setShape(ShapeView::Ellipse);
    auto* pic = static_cast<PictureView*>(r.createObject("Picture", title));
    pic->setPictureData(pngBytes());
    auto* rich = static_cast<RichView*>(r.createObject("Rich", title));
    rich->setRichText("<p><b>bold</b> [Page#]</p>");
    auto* dialog = static_cast<DialogPage*>(r.createObject("DialogPage", &r));
    dialog->setCaption("Ask");
    dialog->setVisible(false);
}

} // namespace sample
