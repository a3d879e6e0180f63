// PDF export of prepared pages and the item list of the spreadsheet exports.
#include "EngineFixture.h"

#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/export/PreparedToLayout.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace platform;

namespace {

// An object that exports only as a picture, as the chart does.
class PictureOnlyView : public ReportView {
public:
    void Draw(QPainter* painter, double sx, double sy, double ox, double oy) override {
        setAllowVectorExport(false);
        BeginDraw(painter, sx, sy, ox, oy);
        // A QRect made from two points includes both corners, hence the - 1: from FX = 0 to FX1 =
        // 100 it fills pixels 0 to 99.
        painter->fillRect(QRect(QPoint(FX, FY), QPoint(FX1 - 1, FY1 - 1)), QColor(200, 30, 30));
    }
};

// Gives the program's standard output, waiting at most 20 seconds. A program that cannot start
// yields an empty string, so the caller's checks on its content are what fail.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prepares one report with a case for each export rule: styled text, a picture, an object that is
// not printable, a number, a text, a mixture and a date. The order in which the objects are made
// matters, because the layout test addresses the items by index.
class ExportFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ObjectClassInfo i;
        i.className = "TestPictureOnly";
        i.baseName = "PictureOnly";
        i.factory = [] { return new PictureOnlyView(); };
        // Must come before createObject below, which looks the class up by this name.
        objectRegistry().registerClass(i);

        // The page footer shows the total number of pages, which is known only after a first pass.
        report.setDoublePass(true);
        query("Samples", "SELECT CHN_1, CHN_2, CHN_3 FROM Data ORDER BY IDKEY",
              {"CHN_1=Time", "CHN_2=Load", "CHN_3=Phase"});
        Band* title = band("ReportTitle", 60);
        MemoView* t = memo(title, "Plate [Test_Info.\"Targa\"]");
        t->setFontStyle(MemoView::Bold);
        t->setFillColor(QColor(221, 230, 245));
        auto* picture = static_cast<ReportView*>(report.createObject("TestPictureOnly", title));
        picture->setLeft(300);
        picture->setWidth(100);
        picture->setHeight(50);
        memo(title, "preview only", 450, 100)->setPrintable(false);
        // Twenty samples at 60 px each take 1200 px, which is what spreads the report over the two
        // or more pages the PDF test asks for.
        Band* rows = band("MasterData", 60, "Samples");
        MemoView* load = memo(rows, "[Samples.\"Load\"]", 0, 100);
        load->setDisplayFormatKind(MemoView::FormatNumeric);
        load->setDisplayFormat("%0.1f");
        load->setHAlign(MemoView::AlignRight);
        memo(rows, "[Samples.\"Phase\"]", 120, 100);
        memo(rows, "at [Samples.\"Time\"]", 240, 100);
        MemoView* when = memo(rows, "[EncodeDate(2024, 5, 17)]", 360, 100);
        when->setDisplayFormatKind(MemoView::FormatDateTime);
        when->setDisplayFormat("dd/mm/yyyy");
        Band* footer = band("PageFooter", 20);
        memo(footer, "Page [Page#] of [TotalPages#]", 500, 200);
        ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    }
    // The registry is shared by the whole process and SetUp registers the class anew for each
    // test, so the name is taken out again.
    void TearDown() override { objectRegistry().unregisterClass("TestPictureOnly"); }

    // Holds a pointer to the base fixture's report; as a member of the derived class it is
    // destroyed first.
    ReportEngine engine{&report};
};

} // namespace

TEST_F(ExportFixture, PdfCarriesTextsPagesTitleEmbeddedFontsAndPictures) {
    const QString pdf = dir.filePath("export.pdf");
    PdfExportOptions options;
    options.title = "Section 1";
    QList<int> progress;
    options.progress = [&](int done, int) {
        progress << done;
        // Returning true lets the export go on; the cancel case in the next test returns false.
        return true;
    };
    QString error;
    ASSERT_TRUE(PdfExport::write(engine.preparedReport(), pdf, options, &error)) << error.toStdString();
    const int pages = engine.preparedReport().pageCount();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(progress.size(), pages);
    // The checks up to here need no outside program. The rest read the file with the poppler
    // tools, and looking for one of them stands for the whole set.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("Plate AB123"));
    EXPECT_FALSE(text.contains("preview only")); // not Printable: in the preview, not in the file
    EXPECT_TRUE(engine.preparedReport().pageTexts(0).contains("preview only"));
    // The last sample: 1 * 100 + 9, with one decimal.
    EXPECT_TRUE(text.contains("109.0"));
    EXPECT_TRUE(text.contains("17/05/2024"));
    // One arg call replaces both %1 markers, so with two pages this looks for "Page 2 of 2".
    EXPECT_TRUE(text.contains(QString("Page %1 of %1").arg(pages)));
    const QString info = run("pdfinfo", {pdf});
    // The word boundary keeps a count of 2 from matching 20.
    EXPECT_TRUE(info.contains(QRegularExpression(QString("Pages:\\s+%1\\b").arg(pages))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Section 1")));
    const QString fonts = run("pdffonts", {pdf});
    // The first two lines are the column headings and the rule below them.
    const QStringList fontLines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontLines.isEmpty());
    for (const QString& line : fontLines)
        EXPECT_TRUE(line.contains(QRegularExpression("Identity-H\\s+yes\\b")))
            << line.toStdString(); // embedded
    // The picture-only object is an image, once on the first page.
    const QString images = run("pdfimages", {"-list", pdf});
    // The object measures 100 x 50 px at 96 dpi. At 300 dpi that is 312.5 x 156.25, rounded up to
    // 313 x 157.
    EXPECT_EQ(images.count(QRegularExpression("^\\s*1\\s+\\d+\\s+image\\s+313\\s+157",
                                              QRegularExpression::MultilineOption)),
              1)
        << images.toStdString();
    // The pattern above is tied to page 1 and that size; this one counts images of any size on any
    // page, so a second copy elsewhere would show.
    EXPECT_EQ(
        images.count(QRegularExpression("^\\s*\\d+\\s+\\d+\\s+image", QRegularExpression::MultilineOption)),
        1);
}

TEST_F(ExportFixture, PdfWithSourceDateEpochIsReproducibleAndFailuresLeaveNoFile) {
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
    ASSERT_TRUE(PdfExport::write(engine.preparedReport(), a, {}));
    ASSERT_TRUE(PdfExport::write(engine.preparedReport(), b, {}));
    // The variable belongs to the process and would otherwise fix the time in later exports too.
    qunsetenv("SOURCE_DATE_EPOCH");
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    const QByteArray bytes = fa.readAll();
    EXPECT_EQ(bytes, fb.readAll());
    // 1700000000 seconds after the start of 1970 is 14 November 2023, 22:13:20 UTC.
    EXPECT_TRUE(bytes.contains("/CreationDate (D:20231114221320")) << "the epoch's time";

    // Cancelled: the file that was there stays as it was.
    PdfExportOptions cancel;
    cancel.progress = [](int, int) { return false; };
    QString error;
    EXPECT_FALSE(PdfExport::write(engine.preparedReport(), a, cancel, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile again(a);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);
    EXPECT_FALSE(PdfExport::write(engine.preparedReport(), dir.filePath("no/such/dir/x.pdf"), {}, &error));
    EXPECT_TRUE(error.contains("no/such/dir"));
    PreparedReport empty;
    // A report that was never prepared has no pages; the export refuses it and must not leave an
    // empty file behind.
    EXPECT_FALSE(PdfExport::write(empty, dir.filePath("empty.pdf"), {}, &error));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));
}

TEST_F(ExportFixture, ExportItemsKeepNumbersDatesTextsStylesAndPictures) {
    ExportLayout layout;
    PreparedToLayout::Options options;
    options.title = "Section 1";
    QString error;
    ASSERT_TRUE(PreparedToLayout::convert(engine.preparedReport(), &layout, options, &error))
        << error.toStdString();
    EXPECT_EQ(layout.title(), "Section 1");
    ASSERT_EQ(int(layout.pages().size()), engine.preparedReport().pageCount());
    const auto& items = layout.pages()[0].items();
    // Title and picture are items 0 and 1, and each row then adds four. Index 6, the load of the
    // second row, is the highest used below, so seven items are needed.
    ASSERT_GE(items.size(), 7u);
    // The title: bold, filled text at the left margin, in millimetres.
    EXPECT_EQ(items[0].kind, ExportItem::Text);
    EXPECT_EQ(items[0].text, "Plate AB123");
    EXPECT_NEAR(items[0].x, 10, 0.01);
    EXPECT_TRUE(layout.style(items[0].style).bold);
    EXPECT_EQ(layout.style(items[0].style).fillColor, QColor(221, 230, 245));
    EXPECT_EQ(items[1].kind, ExportItem::Image);
    EXPECT_EQ(layout.images()[items[1].image].pixelSize, QSize(313, 157)); // 100 x 50 px at 300 dpi
    // The first row: a number with its format, a text, a text made of text and a number, a date.
    EXPECT_EQ(items[2].kind, ExportItem::Number);
    EXPECT_DOUBLE_EQ(items[2].value, 0);
    EXPECT_EQ(items[2].text, "0.0");
    EXPECT_EQ(layout.style(items[2].style).displayFormat, "%0.1f");
    EXPECT_EQ(layout.style(items[2].style).hAlign, ExportStyle::Right);
    EXPECT_EQ(items[3].kind, ExportItem::Text);
    EXPECT_EQ(items[3].text, "Ramp");
    EXPECT_EQ(items[4].kind, ExportItem::Text);
    EXPECT_EQ(items[5].kind, ExportItem::Date);
    // Days counted from 30 December 1899, as spreadsheets do: 1 January 2024 is 45292, and 17 May
    // comes 137 days later.
    EXPECT_DOUBLE_EQ(items[5].value, 45429); // 17 May 2024
    EXPECT_EQ(items[5].text, "17/05/2024");
    // Equal objects share one style.
    EXPECT_EQ(items[2].style, items[6].style);
    // Not Printable: in the preview, not in the spreadsheet.
    for (const ExportItem& item : items)
        EXPECT_NE(item.text, "preview only");
}
