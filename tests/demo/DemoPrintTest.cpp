// The demo's sections on paper: printed through QPrinter to PDF and converted to PDF, they show what
// the preview shows, at the paper's resolution.
#include "DemoFixture.h"

#include "app/TFMain.h"

#include "documents/TVnkConfiguration.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/model/ReportView.h"
#include "platform/report/view/PageRenderer.h"
#include "platform/report/view/ReportPrinter.h"
#include "platform/text/FormatSettings.h"
#include "support/TestUi.h"

#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace platform;

namespace {

constexpr int kDpi = 60;

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool havePoppler() {
    return !QStandardPaths::findExecutable("pdftoppm").isEmpty() &&
           !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

QString printed(const PreparedReport& report, const QString& file) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    ReportPrinter rp;
    EXPECT_TRUE(rp.printTo(printer, report, QStringLiteral("Demo"), 0, 0));
    return file;
}

QString converted(const PreparedReport& report, const QString& file) {
    QString error;
    EXPECT_TRUE(PdfExport::write(report, file, {}, &error)) << qPrintable(error);
    return file;
}

// Page 1 of the PDF file at kDpi, through pdftoppm.
QImage paperImage(const QString& pdf) {
    const QString prefix = pdf + QStringLiteral("-page");
    run("pdftoppm", {"-png", "-r", QString::number(kDpi), "-f", "1", "-l", "1", "-singlefile", pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The preview's drawing of page 0 at kDpi.
QImage previewImage(const PreparedReport& report) {
    const double scale = kDpi / 96.0;
    const PreparedPage& page = report.page(0);
    QImage image(int(std::lround(page.widthPixels() * scale)), int(std::lround(page.heightPixels() * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PageRenderer().drawPage(report, 0, &painter, scale, QPointF(0, 0), false);
    return image;
}

int inkIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 200)
                ++n;
    return n;
}

// The mean difference in grey, 0 to 255, of the two pictures seen in blocks of 6 pixels: texts
// of another size or lines of another width show, anti-aliasing does not.
double blockDifference(const QImage& a, const QImage& b, const QRect& r) {
    constexpr int kBlock = 6;
    double sum = 0;
    int blocks = 0;
    for (int y = r.top(); y + kBlock <= r.bottom(); y += kBlock)
        for (int x = r.left(); x + kBlock <= r.right(); x += kBlock) {
            double ga = 0, gb = 0;
            for (int dy = 0; dy < kBlock; ++dy)
                for (int dx = 0; dx < kBlock; ++dx) {
                    ga += qGray(a.pixel(x + dx, y + dy));
                    gb += qGray(b.pixel(x + dx, y + dy));
                }
            sum += std::abs(ga - gb) / (kBlock * kBlock);
            ++blocks;
        }
    return blocks ? sum / blocks : 0;
}

QRectF objectRect(const PreparedReport& report, int page, const QString& name) {
    for (const PreparedObject& o : report.page(page).objects)
        if (const ReportView* v = report.viewOf(o); v && v->name() == name)
            return QRectF(o.left, o.top, o.width, o.height);
    return {};
}

QString simplified(QString s) {
    return s.replace(QChar(0x00A0), ' ').simplified();
}

} // namespace

TEST_F(DemoFixture, ChartSectionOnPaperLooksAsInThePreview) {
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    ScopedFormatSettings italian(FormatSettings::italian());
    const PreparedReport& report = showSection(1);
    ASSERT_EQ(report.pageCount(), 1);
    const QRectF chart = objectRect(report, 0, QStringLiteral("GraficoForzaSpostamento"));
    ASSERT_FALSE(chart.isEmpty());
    const double scale = kDpi / 96.0;
    const QRect area(int(chart.left() * scale), int(chart.top() * scale), int(chart.width() * scale),
                     int(chart.height() * scale));
    // Everything the page holds stands inside this box; beyond it the paper stays white.
    QRectF used;
    for (const PreparedObject& o : report.page(0).objects)
        used |= QRectF(o.left, o.top, o.width, o.height);
    const QRect inside = QRect(int(used.left() * scale), int(used.top() * scale), int(used.width() * scale),
                               int(used.height() * scale))
                             .adjusted(-3, -3, 3, 3);

    const QImage preview = previewImage(report);
    QTemporaryDir dir;
    for (const QString& pdf :
         {printed(report, dir.filePath("printed.pdf")), converted(report, dir.filePath("converted.pdf"))}) {
        SCOPED_TRACE(qPrintable(QFileInfo(pdf).fileName()));
        const QImage paper = paperImage(pdf);
        ASSERT_FALSE(paper.isNull());
        ASSERT_LE(std::abs(paper.width() - preview.width()), 1);
        ASSERT_LE(std::abs(paper.height() - preview.height()), 1);
        paper.save(pdf + ".png");
        // The three curves in their colours, as much of each as the preview shows.
        for (QRgb colour : {qRgb(0x2A, 0x61, 0xA8), qRgb(0xC8, 0x3B, 0x2F), qRgb(0x2E, 0x8A, 0x41)}) {
            const int shown = pixelsNear(preview, area, colour);
            const int onPaper = pixelsNear(paper, area, colour);
            EXPECT_GT(shown, 300) << std::hex << colour;
            EXPECT_GT(onPaper, shown / 3) << std::hex << colour;
            EXPECT_LT(onPaper, shown * 3) << std::hex << colour;
        }
        // The same frame, axes, labels and legend at the same sizes.
        const int ink = inkIn(paper, area), shownInk = inkIn(preview, area);
        EXPECT_GT(ink, shownInk * 2 / 3);
        EXPECT_LT(ink, shownInk * 3 / 2);
        EXPECT_LT(blockDifference(preview, paper, area), 6.0);
        // The value axis's labels and title, left of the plot, at the size the preview gives them.
        const QRect labels(area.left() + area.width() / 100, area.top() + area.height() / 10,
                           area.width() * 12 / 100, area.height() * 7 / 10);
        const int labelInk = inkIn(paper, labels), shownLabelInk = inkIn(preview, labels);
        EXPECT_GT(shownLabelInk, 100);
        EXPECT_GT(labelInk, shownLabelInk * 2 / 3);
        EXPECT_LT(labelInk, shownLabelInk * 3 / 2);
        // Nothing runs off the page content.
        int outside = 0;
        for (int y = 0; y < paper.height(); ++y)
            for (int x = 0; x < paper.width(); ++x)
                if (!inside.contains(x, y) && qGray(paper.pixel(x, y)) < 200)
                    ++outside;
        EXPECT_EQ(outside, 0);
    }
}

// Every text of every printed section is on paper whole, broken into the lines the preview shows.
TEST_F(DemoFixture, PrintedSectionsHoldEveryTextOfTheirPagesWhole) {
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    ScopedFormatSettings italian(FormatSettings::italian());
    QTemporaryDir dir;
    for (int section = 0; section < panel().DocPages()->count(); ++section) {
        const PreparedReport& report = showSection(section);
        ASSERT_GT(report.pageCount(), 0);
        const QString pdf = printed(report, dir.filePath(QStringLiteral("section%1.pdf").arg(section)));
        const QStringList pages = run("pdftotext", {"-raw", pdf, "-"}).split(QChar('\f'));
        ASSERT_GE(pages.size(), report.pageCount());
        for (int i = 0; i < report.pageCount(); ++i) {
            const QString onPaper = simplified(pages[i]);
            for (const QString& text : report.pageTexts(i)) {
                const QString whole = simplified(text);
                EXPECT_TRUE(whole.isEmpty() || onPaper.contains(whole))
                    << "section " << section << " page " << i + 1 << ": " << qPrintable(whole);
            }
        }
    }
}

// A test that holds no samples: every section of the demo still prepares, with its totals at 0
// and no error.
TEST_F(DemoFixture, TestWithoutSamplesShowsInEverySectionWithoutAnError) {
    ScopedFormatSettings italian(FormatSettings::italian());
    QFile source(s_files.value(0));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const qsizetype rule = bytes.indexOf("\r\n----");
    ASSERT_GT(rule, 0);
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("Senza_campioni.TXT"));
    {
        QFile out(empty);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(bytes.indexOf('\n', rule + 2) + 1));
    }
    testui::RecordingSink sink;
    QString configuration;
    QStringList files;
    ASSERT_TRUE(
        TFDocument::LoadDocument(QStringLiteral(VARNOK_BINARY_DIR "/demo/Demo.VNK"), files, configuration));
    TFDocument window;
    window.resize(1000, 800);
    ASSERT_TRUE(window.Init({empty}, configuration));
    TF_VnkDocPanel& p = *window.VnkDoc();
    for (int section = 0; section < p.DocPages()->count(); ++section) {
        SCOPED_TRACE(section);
        if (p.DocPages()->currentIndex() == section)
            p.Setup_Report(section);
        else
            p.DocPages()->setCurrentIndex(section);
        EXPECT_GT(p.engine().preparedReport().pageCount(), 0);
        EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join("\n"));
        sink.messages.clear();
    }
    const QStringList texts = p.engine().preparedReport().pageTexts(0);
    for (const char* total : {"campioni: 0", "forza max: 0,000 kN", "temperatura media: 0,00 °C"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(total))) << total << ": " << qPrintable(texts.join("|"));
}

// The example of the template format page, written by hand as the page says, is a section that
// opens and prepares on the demo's tests: the panel gives its queries the plate labels and channel
// names it uses.
TEST_F(DemoFixture, TheFormatPagesExamplePreparesOnTheDemosTests) {
    ScopedFormatSettings italian(FormatSettings::italian());
    QFile page(QStringLiteral(VARNOK_SOURCE_DIR "/docs/report-format.md"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll();
    const qsizetype start = text.indexOf("```xml\n");
    const qsizetype end = text.indexOf("```", start + 7);
    ASSERT_GE(start, 0);
    ASSERT_GT(end, start);
    QTemporaryDir dir;
    const QString cfgPath = dir.filePath(QStringLiteral("Esempio.CFG"));
    TVnkConfiguration cfg;
    cfg.addSection(QStringLiteral("Esempio"));
    cfg.setSectionData(0, text.mid(start + 7, end - start - 7));
    cfg.SaveCFG(cfgPath);

    testui::RecordingSink sink;
    TFDocument window;
    window.resize(1000, 800);
    ASSERT_TRUE(window.Init(s_files, cfgPath));
    const PreparedReport& prepared = window.VnkDoc()->engine().preparedReport();
    ASSERT_GT(prepared.pageCount(), 1);
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join("\n"));
    const QStringList first = prepared.pageTexts(0);
    EXPECT_TRUE(first.contains(QStringLiteral("Test B450C-01"))) << qPrintable(first.join("|"));
    // One line per sample of the first test: its time and force as the staged data hold them.
    const int samples = int(scalar("SELECT COUNT(*) FROM Data WHERE CHN_0 = 0"));
    int lines = 0;
    for (int i = 0; i < prepared.pageCount(); ++i)
        for (const PreparedObject& o : prepared.page(i).objects)
            if (const ReportView* v = prepared.viewOf(o); v && v->name() == QLatin1String("ForceText"))
                ++lines;
    EXPECT_EQ(lines, samples);
    // Forza is the second channel of the demo's tests.
    const double force = scalar("SELECT CHN_2 FROM Data WHERE CHN_0 = 0 ORDER BY IDKEY LIMIT 1");
    EXPECT_TRUE(first.contains(QString::number(force, 'f', 3).replace('.', ',')))
        << qPrintable(first.join("|"));
    EXPECT_TRUE(prepared.pageTexts(prepared.pageCount() - 1)
                    .contains(QStringLiteral("Page %1 of %1").arg(prepared.pageCount())));
}

// The main window with the demo open twice: both windows inside the client area, told apart by
// their captions. Written to <build>/demo/two_documents.png for a look (run with QT_SCALE_FACTOR=2
// for the look at scale 2).
TEST(DemoTwoDocuments, BothWindowsStandInsideTheClientArea) {
    ScopedFormatSettings italian(FormatSettings::italian());
    testui::RecordingSink sink;
    TFMain main;
    main.resize(1280, 900);
    main.show();
    ASSERT_TRUE(main.OpenDocument(QStringLiteral(VARNOK_BINARY_DIR "/demo/Demo.VNK")));
    ASSERT_TRUE(main.OpenDocument(QStringLiteral(VARNOK_BINARY_DIR "/demo/Demo.VNK")));
    const QList<TFDocument*> windows = main.documentWindows();
    ASSERT_EQ(windows.size(), 2);
    const QRect area = main.mdiArea()->viewport()->rect();
    for (TFDocument* w : windows)
        EXPECT_TRUE(area.contains(w->geometry()));
    EXPECT_TRUE(windows[0]->windowTitle().contains(QStringLiteral("/Temp/Demo/")));
    EXPECT_TRUE(windows[1]->windowTitle().contains(QStringLiteral("/Temp/Demo_1/")));
    QTest::qWait(100);
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join("\n"));
    EXPECT_TRUE(main.grab().save(VARNOK_BINARY_DIR "/demo/two_documents.png"));
}
