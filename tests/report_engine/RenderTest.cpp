// Drawing prepared pages: images at several scales, a PDF printed through QPrinter, and the
// prepared-report file.
#include "EngineFixture.h"

#include "platform/report/model/LineView.h"
#include "platform/report/view/PageRenderer.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/view/ReportPrinter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace platform;

namespace {

// Lays out one small report and checks what its finished pages turn into: pixels in an image, text
// in a PDF, and a copy read back from disk. SetUp builds the template and prepares it, so the
// tests built on this class start from ready pages. They draw through render and count ink with
// darkPixels, or hand the prepared report to the printer or the file. The last test uses the plain
// fixture with its own engine, because it needs other texts.
class RenderedReport : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        report.setReportName("Load test");
        // The footer prints the total on page one, before the later pages are laid out, so a first
        // pass has to count them.
        report.setDoublePass(true);
        query("Samples", "SELECT CHN_2 FROM Data ORDER BY IDKEY", {"CHN_2=Load"});
        Band* title = band("ReportTitle", 40);
        MemoView* t = memo(title, "Plate [Test_Info.\"Targa\"]", 0, 400, 30);
        t->setFontSize(16);
        t->setFrameSides(ReportView::Left | ReportView::Top | ReportView::Right | ReportView::Bottom);
        // Twenty samples of 60 pixels each need 1200, more than one page holds, so the report runs
        // over.
        Band* rows = band("MasterData", 60, "Samples");
        MemoView* v = memo(rows, "Load [Samples.\"Load\"]", 40, 200, 20);
        v->setFillColor(QColor(220, 230, 255));
        auto* rule = static_cast<LineView*>(report.createObject("Line", rows));
        rule->setTop(50);
        rule->setWidth(600);
        // Zero height makes the line horizontal. At 50 it lies below the row text, which ends at
        // 20, so it stays clear of the fill colour sampled there.
        rule->setHeight(0);
        Band* footer = band("PageFooter", 20);
        memo(footer, "Page [Page#] of [TotalPages#]", 500, 200);
        // A fatal failure in SetUp keeps the test body from running, so no test reads pages that
        // were not prepared.
        ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    }

    QImage render(int page, double scale) {
        const PreparedPage& p = engine.preparedReport().page(page);
        // Rounding up keeps a last partial pixel of the page inside the image.
        QImage image(int(std::ceil(p.widthPixels() * scale)), int(std::ceil(p.heightPixels() * scale)),
                     QImage::Format_RGB32);
        // Gray is neither paper nor ink, so a white pixel later on proves that the renderer
        // painted the paper itself.
        image.fill(Qt::gray);
        QPainter painter(&image);
        PageRenderer().drawPage(engine.preparedReport(), page, &painter, scale, QPointF(0, 0), false);
        return image;
    }

    static int darkPixels(const QImage& image, const QRect& r) {
        int n = 0;
        // QRect's right and bottom are the last pixels inside it, hence the inclusive loops. The
        // rectangle must lie within the image.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ++n;
        return n;
    }

    // Built before SetUp runs, while the report is still empty; the template is complete by the
    // time PrepareReport is called.
    ReportEngine engine{&report};
};

} // namespace

TEST_F(RenderedReport, PagesDrawAtAnyScaleThroughTheViewSteps) {
    ASSERT_GE(engine.preparedReport().pageCount(), 2);
    const PreparedObject& title = engine.preparedReport().page(0).objects.front();
    // The order counts: 0.5 must stay last, because the device coordinates checked after the loop
    // are those of the final drawing.
    for (double scale : {1.0, 2.0, 0.5}) {
        const QImage image = render(0, scale);
        image.save(QString(VARNOK_BINARY_DIR "/report_page_%1.png").arg(scale));
        EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white)); // the paper
        // The title's frame and text are where the object stands, scaled.
        const QRect box(QPoint(int(std::lround(title.left * scale)), int(std::lround(title.top * scale))),
                        QPoint(int(std::lround((title.left + title.width) * scale)),
                               int(std::lround((title.top + title.height) * scale))));
        EXPECT_LT(qGray(image.pixel(box.left(), box.center().y())), 100) << scale;         // left side
        // Going in by 3 pixels leaves the frame out of the count. The minimum grows with the area:
        // 40 at scale 1, 160 at scale 2, 10 at scale 0.5.
        EXPECT_GT(darkPixels(image, box.adjusted(3, 3, -3, -3)), int(40 * scale * scale)); // glyphs
        // Nothing was drawn between the title and the first row.
        const PreparedObject& row = engine.preparedReport().page(0).objects[1];
        // The title object is 30 high in a band of 40, which leaves 10 empty pixels above the row.
        // At scale 1 the strip covers 33 to 37, measured from the title's top.
        EXPECT_EQ(darkPixels(image, QRect(int(row.left * scale), int((title.top + title.height) * scale) + 3,
                                          int(200 * scale), int(5 * scale))),
                  0);
        // The fill of the row text.
        EXPECT_EQ(image.pixelColor(int((row.left + row.width - 3) * scale),
                                   int((row.top + row.height / 2) * scale)),
                  QColor(220, 230, 255));
    }
    // BeginDraw gave the view the device rectangle of its last drawing.
    const ReportView* v = engine.preparedReport().viewOf(title);
    EXPECT_EQ(v->FX, int(std::lround(title.left * 0.5)));
    EXPECT_EQ(v->FY1, int(std::lround((title.top + title.height) * 0.5)));
}

TEST_F(RenderedReport, APrintedPdfCarriesTheTextsAndTheJobName) {
    const QString pdf = dir.filePath("printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ReportPrinter rp;
    QList<int> printed;
    // The signal arrives while printTo runs, so the list is complete once that call returns.
    QObject::connect(&rp, &ReportPrinter::printedPage, [&](int i) { printed << i; });
    ASSERT_TRUE(rp.printTo(printer, engine.preparedReport(), report.reportName()));
    const int pages = engine.preparedReport().pageCount();
    EXPECT_EQ(printed.size(), pages);

    // The page count above is checked on every machine; only the checks of the PDF's content
    // depend on the external tool.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Plate AB123"));
    // 109 is the last sample, so finding it shows that the final rows were printed too.
    EXPECT_TRUE(text.contains("Load 109"));
    // One arg call replaces both markers: with 2 pages the text sought is "Page 2 of 2".
    EXPECT_TRUE(text.contains(QString("Page %1 of %1").arg(pages))) << text.toStdString();
    // pdftotext ends each page with a form feed, so their number is the page count.
    EXPECT_EQ(text.count(QChar('\f')), pages);
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    EXPECT_TRUE(
        QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Title:\\s+Load test")));
}

TEST_F(RenderedReport, PreparedReportsSurviveTheirFileAndDamagedFilesAreRefused) {
    const PreparedReport& original = engine.preparedReport();
    const QString path = dir.filePath("prepared.vnkp");
    original.saveToFile(path);
    PreparedReport loaded;
    loaded.loadFromFile(path);
    ASSERT_EQ(loaded.pageCount(), original.pageCount());
    for (int i = 0; i < loaded.pageCount(); ++i)
        EXPECT_EQ(loaded.pageTexts(i), original.pageTexts(i));
    // The same pixels from the loaded copy.
    QImage a(300, 300, QImage::Format_RGB32), b(300, 300, QImage::Format_RGB32);
    // The cast makes both pairs the same type, which a braced list in a range loop needs.
    for (auto [image, r] :
         {std::pair{&a, &original}, std::pair{&b, &static_cast<const PreparedReport&>(loaded)}}) {
        QPainter painter(image);
        PageRenderer().drawPage(*r, 0, &painter, 0.5, QPointF(0, 0), false);
    }
    EXPECT_EQ(a, b);

    // Damaged: truncated, a wrong magic, a count larger than the file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    QByteArray huge = bytes;
    huge[11] = char(0x7f); // the prototype count's high byte
    // The false magic is 7 characters long, like the part it replaces, so all later bytes keep
    // their offsets.
    for (const QByteArray& bad :
         {bytes.left(bytes.size() / 2), QByteArray("NOTPREP").append(bytes.mid(7)), huge}) {
        QBuffer buffer;
        buffer.setData(bad);
        // QBuffer ignores setData once it is open, so the bytes go in first.
        buffer.open(QIODevice::ReadOnly);
        EXPECT_THROW(loaded.load(buffer), ReportError);
        // The same object goes through all three failures, so each one must leave the pages of the
        // good load in place.
        EXPECT_EQ(loaded.pageCount(), original.pageCount()); // unchanged
    }
    EXPECT_THROW(loaded.loadFromFile(dir.filePath("missing.vnkp")), ReportError);
}

// A text wider than its object is cut at the object's edges; one that fits is drawn whole, at
// every scale (texts that surely fit are drawn without a clip).
TEST_F(EngineFixture, TextsStayInsideTheirObjects) {
    Band* title = band("ReportTitle", 40);
    memo(title, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 100, 60, 20);
    memo(title, "Wide\tTabbed", 300, 30, 20);
    memo(title, "Fits", 500, 60, 20);
    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const PreparedPage& page = engine.preparedReport().page(0);
    ASSERT_EQ(page.objects.size(), 3u);
    for (const double scale : {1.0, 2.5, 12.5}) {
        SCOPED_TRACE(scale);
        // Only a strip at the top is drawn into: at scale 12.5 it is 600 pixels high instead of a
        // whole page.
        const QRect area(0, 0, int(std::ceil(page.widthPixels() * scale)), int(40 * scale) + 100);
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PageRenderer().drawPage(engine.preparedReport(), 0, &painter, scale, QPointF(0, 0), true, false);
        // The painter would otherwise stay active on the image while its pixels are read below.
        painter.end();
        // Ink per column: none right of the objects that do not fit, up to the next object.
        auto inkIn = [&](double left, double right) {
            int n = 0;
            // Rounding the left edge up and the right edge down counts only columns that lie
            // wholly inside the range.
            for (int x = int(std::ceil(left * scale)); x < int(right * scale) && x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    n += qGray(image.pixel(x, y)) < 160;
            return n;
        };
        // Only the first two objects have a neighbour to the right, which the check of the gap
        // needs.
        for (int i = 0; i < 2; ++i) {
            const PreparedObject& o = page.objects[std::size_t(i)];
            EXPECT_GT(inkIn(o.left, o.left + o.width), 0) << i;
            // One pixel is spared at either end. The first text spans 100 to 160 and the next
            // starts at 300, so 161 to 299 must be blank.
            EXPECT_EQ(inkIn(o.left + o.width + 1, page.objects[std::size_t(i + 1)].left - 1), 0) << i;
        }
        const PreparedObject& fits = page.objects[2];
        EXPECT_GT(inkIn(fits.left, fits.left + fits.width), 0);
    }
}
