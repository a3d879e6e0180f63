// The example of docs/report-format.md loads and means what the text says (the demo's tests prepare
// it as a section: tests/demo).
#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportPage.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Returns the text of the first xml block in the document, or an empty array if the file or either
// fence is missing, which the test then reports.
QByteArray documentedExample() {
    QFile f(QStringLiteral(VARNOK_SOURCE_DIR "/docs/report-format.md"));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray text = f.readAll();
    // The opening fence with its line break is 7 characters long, so start + 7 is the first byte
    // of the example, and the search for the closing fence begins there to avoid finding the
    // opening one again.
    const qsizetype start = text.indexOf("```xml\n");
    const qsizetype end = text.indexOf("```", start + 7);
    return start < 0 || end < 0 ? QByteArray() : text.mid(start + 7, end - start - 7);
}

} // namespace

TEST(FormatDocument, TheExampleLoadsAsTheTextSays) {
    const QByteArray xml = documentedExample();
    ASSERT_FALSE(xml.isEmpty());
    Report r;
    r.loadFromXml(xml);
    EXPECT_TRUE(r.doublePass());
    ASSERT_EQ(r.pageCount(), 2);
    // Page 0 is the data page.
    auto* page = qobject_cast<ReportPage*>(r.page(1));
    ASSERT_TRUE(page);
    QStringList bands;
    for (Band* b : page->bands())
        bands << Band::kindClassName(b->kind());
    EXPECT_EQ(bands, (QStringList{"ReportTitle", "MasterData", "PageFooter"}));
    auto* footer = qobject_cast<MemoView*>(r.FindObject("PageNumber"));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->text(), "Page [Page#] of [TotalPages#]");
    auto* force = qobject_cast<MemoView*>(r.FindObject("ForceText"));
    ASSERT_TRUE(force);
    // The field name contains a space and brackets of its own, hence the quotes inside the
    // expression.
    EXPECT_EQ(force->text(), "[Channels.\"Forza [kN]\"]");
    EXPECT_EQ(force->displayFormatKind(), MemoView::FormatNumeric);
    EXPECT_EQ(force->frameSides(), ReportView::Right | ReportView::Bottom);
    EXPECT_EQ(page->bands()[1]->dataSetName(), "Channels");

    // What the program writes back loads to the same bytes.
    const QByteArray saved = r.saveToXml();
    // Compared with the first saved form and not with the document, whose layout and left-out
    // defaults may differ from what is written.
    Report again;
    again.loadFromXml(saved);
    EXPECT_EQ(again.saveToXml(), saved);
}
