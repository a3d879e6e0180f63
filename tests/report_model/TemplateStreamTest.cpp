/*
 * Saves reports as XML, loads them back and compares the results by bytes, by object lookup and by
 * single properties. Several tests fill one report with the sample builder, pass its bytes to a
 * second report and expect that one to save the same bytes, so a setting lost on the way shows up.
 * Hand-written XML covers what a sample does not hold: unknown elements, malformed text, deep
 * nesting and a missing data page. Refused input has to arrive as ReportError, and the report must
 * stay usable afterwards.
 */
#include "platform/report/model/TemplateStream.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/DialogPage.h"
#include "platform/report/model/LineView.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/PictureView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/RichView.h"
#include "platform/report/model/ShapeView.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "SampleReport.h"

using namespace platform;
using namespace sample;

// Equal bytes alone would not notice a setting that both saves leave out, so the test also reads
// the loaded objects one by one and compares them with what the builder set.
TEST(TemplateStream, RoundTripGivesTheSameBytesAndAnEqualReport) {
    Report a;
    buildSample(a);
    const QByteArray first = a.saveToXml();
    Report b;
    b.loadFromXml(first);
    EXPECT_EQ(b.saveToXml(), first);
    EXPECT_EQ(a.saveToXml(), first); // saving twice gives the same bytes

    // The data page, the report page and the dialog page, in that order; the indexes 1 and 2 used
    // below depend on it.
    ASSERT_EQ(b.pageCount(), 3);
    EXPECT_TRUE(b.doublePass());
    EXPECT_TRUE(b.silentMode());
    EXPECT_FALSE(b.destroyForms());
    EXPECT_EQ(b.script(), a.script());
    EXPECT_EQ(b.variables(), a.variables());
    auto* memo = qobject_cast<MemoView*>(b.FindObject("Memo1"));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->text(), "Value: [Test_Info.\"Targa \"\"A\"\"\"]\r\nsecond line\tend");
    EXPECT_EQ(memo->displayFormatKind(), MemoView::FormatNumeric);
    EXPECT_EQ(memo->displayFormat(), "%0.2f");
    EXPECT_EQ(memo->fontStyle(), MemoView::Bold | MemoView::Italic);
    EXPECT_EQ(memo->fontSize(), 8.5);
    EXPECT_EQ(memo->frameSides(), ReportView::Left | ReportView::Right);
    EXPECT_EQ(memo->fillColor(), QColor(10, 20, 30));
    // An exact comparison on purpose. The sum is 0.30000000000000004 as a double, and a writer
    // that rounded it to 0.3 would fail here.
    EXPECT_EQ(memo->left(), 0.1 + 0.2);
    EXPECT_FALSE(memo->wordWrap());
    EXPECT_EQ(memo->parentComponent()->name(), "MasterData1");
    auto* q = qobject_cast<SqliteQuery*>(b.GetDataset("test_info"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->fieldAliases(), (QStringList{"IDKEY=IDKEY", "TAR_0_0=Targa \"A\" & <b>"}));
    // The query refers to another object. The loaded query must point to the data base inside b,
    // not to the one in a.
    EXPECT_EQ(q->database(), b.FindObject("VNK_DATADB"));
    auto* page = qobject_cast<ReportPage*>(b.page(1));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->orientation(), ReportPage::Landscape);
    EXPECT_EQ(page->paperWidth(), 297);
    EXPECT_EQ(page->leftMargin(), 12.5);
    auto* pic = qobject_cast<PictureView*>(b.FindObject("Picture1"));
    ASSERT_TRUE(pic);
    // Calling pngBytes again works as a reference because the same image encodes to the same
    // bytes. The stored picture must be those bytes and not a newly encoded copy.
    EXPECT_EQ(pic->pictureData(), pngBytes());
    EXPECT_EQ(pic->image().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_FALSE(qobject_cast<DialogPage*>(b.page(2))->isVisible());
    EXPECT_EQ(static_cast<Band*>(b.FindObject("GroupHeader1"))->condition(), "[Test_Info.\"File_Index\"]");
}

TEST(TemplateStream, CharactersThatXmlCannotCarryBecomeReplacementCharacters) {
    Report a;
    auto* memo = static_cast<MemoView*>(a.createObject("Memo", a.createObject("Header", a.addReportPage())));
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and "\x01b" would be one character. The text holds a control character, a high surrogate
    // without its partner, and a complete surrogate pair. The first two are not allowed in XML and
    // each become U+FFFD; the tab and the pair come back unchanged.
    memo->setText(QString("a\x01"
                          "b") +
                  QChar(0xD800) + "c\t\U0001F600");
    a.setObjectName("frxReport1");
    const QByteArray xml = a.saveToXml();
    EXPECT_FALSE(xml.contains("frxReport1")); // the report's own name is not part of its template
    Report b;
    // The loading report has a name of its own before the load and must keep it.
    b.setObjectName("panelReport");
    b.loadFromXml(xml);
    EXPECT_EQ(b.objectName(), "panelReport");
    EXPECT_EQ(static_cast<MemoView*>(b.FindObject("Memo1"))->text(),
              QString("a") + QChar(0xFFFD) + "b" + QChar(0xFFFD) + "c\t\U0001F600");
}

TEST(TemplateStream, DefaultValuesAreNotWritten) {
    Report r;
    ReportPage* page = r.addReportPage();
    auto* band = r.createObject("PageFooter", page);
    r.createObject("Memo", band);
    const QString xml = QString::fromUtf8(r.saveToXml());
    // With nothing but default settings, an object shrinks to an empty element that holds its
    // name. The name is always needed, since lookups and references go by it.
    EXPECT_TRUE(xml.contains("<Memo Name=\"Memo1\"/>")) << qPrintable(xml);
    EXPECT_TRUE(xml.contains("<ReportPage Name=\"Page1\">")) << qPrintable(xml);
    EXPECT_FALSE(xml.contains("WordWrap"));
    EXPECT_FALSE(xml.contains("PaperWidth"));
    // With defaults (copies between reports) everything stored is written.
    const QString full = QString::fromUtf8(TemplateStream::writeComponent(*band, true));
    // The band is written together with its child: WordWrap belongs to the memo inside it, so
    // finding it shows that the flag reaches nested objects too.
    EXPECT_TRUE(full.contains("WordWrap=\"True\""));
    EXPECT_TRUE(full.contains("Height="));
}

// Attributes and elements the reader does not know are kept with the object they stood on and
// written again, so loading and saving a template does not strip them. The unknown element has an
// attribute, text and a nested element, because its whole content must survive.
TEST(TemplateStream, UnknownElementsAndAttributesSurvive) {
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" FutureOption="7">
  <DataPage Name="Data">
    <SqliteDatabase Name="DB" Connected="True" Params="Database=/nonexistent/never.db"/>
  </DataPage>
  <ReportPage Name="Page1" Watermark="x">
    <Note kind="help">Written by a newer release <b a="1">bold</b></Note>
    <MasterData Name="MasterData1">
      <Memo Name="Memo1" Text="A" Glow="3"/>
    </MasterData>
  </ReportPage>
</Report>
)";
    Report r;
    r.loadFromXml(xml);
    // Connected is run-time state: a template never connects.
    auto* db = qobject_cast<SqliteDatabase*>(r.FindObject("DB"));
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->isConnected());
    const QByteArray saved = r.saveToXml();
    const QString s = QString::fromUtf8(saved);
    // Connected is in this list although the data base was just seen closed. The attribute is
    // carried through as it stood in the template and does not reflect the state of the object.
    for (const char* kept : {"FutureOption=\"7\"", "Watermark=\"x\"", "Glow=\"3\"", "Connected=\"True\"",
                             "<Note kind=\"help\">", "<b a=\"1\">bold</b>"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(kept))) << kept << "\n" << qPrintable(s);
    // What was kept must also be readable again and settle: a second load and save gives the same
    // bytes as the first save.
    Report again;
    again.loadFromXml(saved);
    EXPECT_EQ(again.saveToXml(), saved);
}

TEST(TemplateStream, MalformedTemplatesFailClearlyAndLeaveAnEmptyReport) {
    // Each row pairs a bad template with a fragment its error message must contain. The rows cover
    // broken XML, unknown classes, values that do not parse, bad or repeated names, objects under
    // the wrong parent, a newer version number and bad binary data. The names P and p clash
    // because names ignore case. ABC fails as hex because it has an odd number of digits, while
    // 4142 decodes well but is not a picture.
    const struct {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<Report><DataPage Name=\"Data\">", "Premature end"},
        {"not xml", "line 1"},
        {"", "Premature end"},
        {"<Other/>", "<Report>"},
        {"<Report><Gadget Name=\"G1\"/></Report>", "unknown object class \"Gadget\""},
        {"<Report><ReportPage Name=\"P\"><Memo Name=\"M\" Width=\"wide\"/></ReportPage></Report>", "Width"},
        {"<Report><ReportPage Name=\"P\"><Memo Name=\"M\" HAlign=\"Sideways\"/></ReportPage></Report>",
         "HAlign"},
        {"<Report><ReportPage Name=\"P\"><Memo Name=\"M\" WordWrap=\"maybe\"/></ReportPage></Report>",
         "True or False"},
        {"<Report><ReportPage Name=\"P\"><Memo Name=\"M\" FillColor=\"red\"/></ReportPage></Report>",
         "FillColor"},
        {"<Report><ReportPage Name=\"P\"/><ReportPage Name=\"p\"/></Report>", "used twice"},
        {"<Report><ReportPage Name=\"1P\"/></Report>", "not a valid component name"},
        {"<Report><ReportPage Name=\"\"/></Report>", "not a valid component name"},
        {"<Report><Memo Name=\"M\"/></Report>", "cannot stand in"},
        {"<Report><ReportPage Name=\"P\"><ReportPage Name=\"Q\"/></ReportPage></Report>", "cannot stand in"},
        {"<Report><DataPage Name=\"D\"><MasterData Name=\"B\"/></DataPage></Report>", "cannot stand in"},
        {"<Report Version=\"2\"/>", "version 2"},
        {"<Report><ReportPage Name=\"P\">text</ReportPage></Report>", "unexpected text"},
        {"<!DOCTYPE r [<!ENTITY a \"b\">]><Report/>", "document type"},
        {"<Report><ReportPage Name=\"P\"><Picture Name=\"I\"><Binary "
         "Property=\"Picture\">ABC</Binary></Picture>"
         "</ReportPage></Report>",
         "hex"},
        {"<Report><ReportPage Name=\"P\"><Picture Name=\"I\"><Binary "
         "Property=\"Picture\">4142</Binary></Picture>"
         "</ReportPage></Report>",
         "neither a PNG nor a JPEG"},
        {"<Report><ReportPage Name=\"P\"><Memo Name=\"I\"><Binary Property=\"Chart\">00</Binary></Memo>"
         "</ReportPage></Report>",
         "no binary property"},
        {"<Report/><Report/>", "line 1"},
    };
    // The report is filled before each load, so a failed load has to clear the old content as well
    // as whatever it had read so far.
    for (const auto& c : cases) {
        Report r;
        buildSample(r);
        r.setObjectName("frxReport1");
        try {
            r.loadFromXml(QByteArray(c.xml));
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.xml << " -> " << e.what();
            EXPECT_TRUE(e.message().startsWith("Template error at line")) << e.what();
        }
        // One empty data page must remain. ASSERT is needed here because the next lines use page
        // 0.
        ASSERT_EQ(r.pageCount(), 1) << c.xml;
        EXPECT_TRUE(qobject_cast<DataPage*>(r.page(0)));
        EXPECT_TRUE(r.page(0)->childComponents().isEmpty());
        // The sample turns the double pass on, so false shows that the report settings were reset
        // too. The object name is not part of the template and stays.
        EXPECT_FALSE(r.doublePass());
        EXPECT_EQ(r.objectName(), "frxReport1");
    }
}

// The elements are never closed, so the text would fail at its end in any case. What counts is
// that the reader gives up with ReportError before 100000 levels of nesting use up the stack.
TEST(TemplateStream, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    QByteArray xml = "<Report><ReportPage Name=\"P\"><MasterData Name=\"B\">";
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        xml += "<Shape Name=\"S" + QByteArray::number(i) + "\">";
    Report r;
    EXPECT_THROW(r.loadFromXml(xml), ReportError);
    // Unknown elements are kept with their content, so they nest as well and need a limit just as
    // known objects do.
    QByteArray unknown = "<Report>";
    for (int i = 0; i < depth; ++i)
        unknown += "<x>";
    EXPECT_THROW(r.loadFromXml(unknown), ReportError);
    EXPECT_EQ(r.pageCount(), 1);
}

// The loaded page moves to index 1, because the added data page takes index 0. Code that counts on
// page 0 being the data page therefore works with such a template too.
TEST(TemplateStream, ATemplateWithoutADataPageGetsOneInFront) {
    Report r;
    r.loadFromXml("<Report><ReportPage Name=\"Page1\"/></Report>");
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_TRUE(qobject_cast<DataPage*>(r.page(0)));
    EXPECT_EQ(r.page(1)->name(), "Page1");
}

TEST(TemplateStream, AssignCopiesTheWholeReport) {
    Report a;
    buildSample(a);
    Report b;
    // The target starts with a page of its own, so equal bytes afterwards show that Assign
    // replaces the old content and does not add to it.
    b.addReportPage();
    b.Assign(a);
    EXPECT_EQ(b.saveToXml(), a.saveToXml());
    // The copy is separate.
    static_cast<MemoView*>(b.FindObject("Memo1"))->setText("changed");
    EXPECT_NE(static_cast<MemoView*>(a.FindObject("Memo1"))->text(), "changed");
}

TEST(TemplateStream, FilesAndStreams) {
    QTemporaryDir dir;
    const QString path = dir.filePath("section.xml");
    Report a;
    buildSample(a);
    a.SaveToFile(path);
    Report b;
    b.LoadFromFile(path);
    EXPECT_EQ(b.saveToXml(), a.saveToXml());
    // Loading from a file also records the path in the report.
    EXPECT_EQ(b.fileName(), path);
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    a.SaveToStream(buf);
    // Saving leaves the buffer positioned at its end. Without going back to the start, the load
    // would find nothing to read.
    buf.seek(0);
    Report c;
    c.LoadFromStream(buf);
    EXPECT_EQ(c.saveToXml(), a.saveToXml());
    EXPECT_THROW(b.LoadFromFile(dir.filePath("missing.xml")), ReportError);
    // The folder does not exist, and saving reports that as an error instead of creating it.
    EXPECT_THROW(a.SaveToFile(dir.filePath("no/such/folder/x.xml")), ReportError);
}

TEST(TemplateStream, ComponentCopiesRenameClashesWhenAsked) {
    Report source;
    buildSample(source);
    ReportComponent* page = source.page(1);
    const QByteArray xml = TemplateStream::writeComponent(*page, true);

    Report target;
    target.addReportPage(); // Page1 exists in the target too
    // Without renaming, the clash on Page1 is an error and the target stays as it was, with its
    // data page and its own Page1.
    EXPECT_THROW(TemplateStream::readComponent(xml, &target, false), ReportError);
    EXPECT_EQ(target.pageCount(), 2);
    ReportComponent* copy = TemplateStream::readComponent(xml, &target, true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->report(), &target);
    // Page1 is taken, so the copy becomes Page2. Objects that do not clash keep their names, which
    // is why Memo1 can be found below.
    EXPECT_EQ(copy->name(), "Page2");
    EXPECT_EQ(target.pageCount(), 3);
    EXPECT_TRUE(target.FindObject("Memo1"));
    EXPECT_EQ(static_cast<MemoView*>(target.FindObject("Memo1"))->displayFormat(), "%0.2f");
    // A second copy renames every clashing object.
    ReportComponent* second = TemplateStream::readComponent(xml, &target, true);
    // Page1 and Page2 are both in use now, and so is Memo1, so this copy gets Page3 and its memo
    // becomes Memo2.
    EXPECT_EQ(second->name(), "Page3");
    EXPECT_TRUE(target.FindObject("Memo2"));
    QSet<QString> names;
    for (ReportComponent* c : target.allObjects())
        EXPECT_FALSE(names.contains(c->name().toUpper())) << qPrintable(c->name());
}
