// Prints rows per second of preparation, pages per second of rendering to images and to PDF, the
// memory of the prepared report per text object and the peak memory, next to the same texts and
// lines drawn directly with QPainter (the baseline rendering is held to).
//
//     bench_report [rows=100000]

#include "platform/report/engine/ReportEngine.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/LineView.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/report/view/PageRenderer.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"

#include "Paired.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

using namespace platform;

namespace {

// Scans the process's own status file for the line that starts with the key, which carries its
// colon as in "VmRSS:". The number is read from one character past the key, and stol stops at the
// unit behind it. The result is 0 when no line matches or the file can't be opened.
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = key;
    while (std::getline(in, line))
        if (line.compare(0, k.size(), k) == 0)
            return std::stol(line.substr(k.size() + 1));
    return 0;
}

void stage(const QString& path, int rows) {
    SqliteConnection c;
    c.open(path, SqliteConnection::Create);
    c.exec(
        "CREATE TABLE Info (IDKEY INTEGER PRIMARY KEY AUTOINCREMENT, File_Name TEXT, File_Index TEXT);"
        "INSERT INTO Info (File_Name, File_Index) VALUES ('bench.txt', '0');"
        "CREATE TABLE Data (IDKEY INTEGER PRIMARY KEY AUTOINCREMENT, CHN_0 INTEGER, CHN_1 REAL, CHN_2 REAL,"
        " CHN_3 TEXT);");
    // One transaction spans all the inserts; without it SQLite would commit every row on its own,
    // and staging would take far longer.
    SqliteTransaction t(c);
    auto st = c.prepare("INSERT INTO Data (CHN_0, CHN_1, CHN_2, CHN_3) VALUES (0, ?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
        // SQLite takes new bindings only on a statement that has been reset since its last step,
        // so this comes before the binds.
        st.reset();
        st.bindDouble(1, i * 0.01);
        // The load climbs in steps of 0.25 from 1000.0 to 1244.0 and starts again: row 976 holds
        // 1244.0, row 977 holds 1000.0.
        st.bindDouble(2, 1000.0 + (i % 977) * 0.25);
        st.bindText(3, i % 3 == 0 ? QStringLiteral("Ramp") : QStringLiteral("Hold"));
        st.execute();
    }
    t.commit();
}

// The data page both reports read: the staged rows as the data set "Channels".
void addChannels(Report& report, const QString& path) {
    // The casts here and in the builders are unchecked, so the class name given as a string must
    // match the type cast to.
    auto* db = static_cast<SqliteDatabase*>(report.createObject("SqliteDatabase", report.dataPage()));
    db->setParams({"Database=" + path, "DriverName=SQLite"});
    auto* q = static_cast<SqliteQuery*>(report.createObject("SqliteQuery", report.dataPage()));
    q->setName("Channels");
    // Ordering by the key keeps the rows in the order they were inserted.
    q->setSql("SELECT CHN_1, CHN_2, CHN_3 FROM Data ORDER BY IDKEY");
    // The memo expressions refer to these aliases, not to the column names, so renaming one means
    // changing both builders.
    q->setFieldAliases({"CHN_1=Time", "CHN_2=Load", "CHN_3=Phase"});
}

void build(Report& report, const QString& path) {
    addChannels(report, path);
    ReportPage* page = report.addReportPage();
    auto* header = static_cast<Band*>(report.createObject("PageHeader", page));
    auto* title = static_cast<MemoView*>(report.createObject("Memo", header));
    title->setText("Channel list");
    title->setWidth(400);
    auto* rows = static_cast<Band*>(report.createObject("MasterData", page));
    rows->setTop(40);
    rows->setHeight(19);
    rows->setDataSetName("Channels");
    // The three columns start at 0, 200 and 400 and are 190 wide, so the last ends at 590, the
    // width of the rule below them.
    const char* texts[] = {"[Channels.\"Time\"]", "[Channels.\"Load\"]", "[Channels.\"Phase\"]"};
    for (int i = 0; i < 3; ++i) {
        auto* m = static_cast<MemoView*>(report.createObject("Memo", rows));
        m->setText(texts[i]);
        m->setLeft(i * 200);
        m->setWidth(190);
        // Only the time and the load are numbers. Their right alignment is read back by
        // drawDirect, so the baseline lays them out alike.
        if (i < 2) {
            m->setDisplayFormatKind(MemoView::FormatNumeric);
            m->setDisplayFormat("%0.2f");
            m->setHAlign(MemoView::AlignRight);
        }
    }
    auto* rule = static_cast<LineView*>(report.createObject("Line", rows));
    // A line of no height just inside the 19 high band, so every row ends in a rule.
    rule->setTop(18.9);
    rule->setWidth(590);
    rule->setHeight(0);
    auto* footer = static_cast<Band*>(report.createObject("PageFooter", page));
    footer->setTop(80);
    auto* number = static_cast<MemoView*>(report.createObject("Memo", footer));
    number->setText("Page [Page#]");
}

// A report of computed columns over the same rows, as test reports work out stresses and rates:
// four texts of arithmetic over the two channels a row.
void buildComputed(Report& report, const QString& path) {
    addChannels(report, path);
    ReportPage* page = report.addReportPage();
    auto* rows = static_cast<Band*>(report.createObject("MasterData", page));
    rows->setHeight(19);
    rows->setDataSetName("Channels");
    // For row 4 (time 0.04, load 1001.0) the third text gives 1.0 * 0.04 = 0.04 and the fourth
    // Sqrt(41.04), about 6.406. The added 1.0 keeps the root's argument at 1 or more, as neither
    // channel is negative.
    const char* texts[] = {"[Channels.\"Load\" * 9.80665 / 1000.0]", "[Channels.\"Load\" / 78.5]",
                           "[(Channels.\"Load\" - 1000.0) * Channels.\"Time\"]",
                           "[Sqrt(Channels.\"Load\" * Channels.\"Time\" + 1.0)]"};
    for (int i = 0; i < 4; ++i) {
        auto* m = static_cast<MemoView*>(report.createObject("Memo", rows));
        m->setText(texts[i]);
        m->setLeft(i * 150);
        m->setWidth(140);
        m->setDisplayFormatKind(MemoView::FormatNumeric);
        m->setDisplayFormat("%0.3f");
    }
}

// The same content drawn straight with QPainter: each text in its box with its font, each line.
void drawDirect(const PreparedReport& r, int index, QPainter& p, double scale) {
    static QFont plain = [] {
        QFont f("Arial");
        return f;
    }();
    const PreparedPage& page = r.page(index);
    p.fillRect(QRectF(0, 0, page.widthPixels() * scale, page.heightPixels() * scale), Qt::white);
    const int dpi = p.device()->logicalDpiY();
    QFont f = plain;
    // Scales the points so that the text keeps its size relative to the page on any device. With
    // 1200 dots per inch and a scale of 12.5 this is 10 * 96 * 12.5 / 1200 = 10 points.
    f.setPointSizeF(10.0 * 96 * scale / dpi);
    p.setFont(f);
    p.setPen(Qt::black);
    for (const PreparedObject& o : page.objects) {
        const QRectF box(o.left * scale, o.top * scale, o.width * scale, o.height * scale);
        // An object without text is taken for a rule and drawn along the top edge of its box.
        if (o.text.isEmpty()) {
            p.drawLine(box.topLeft(), box.topRight());
            continue;
        }
        // The alignment the text has in the report (numbers to the right).
        const auto* memo = qobject_cast<const MemoView*>(r.viewOf(o));
        // The cast gives null for a view that isn't a memo, and such text goes to the left.
        const int align = memo && memo->hAlign() == MemoView::AlignRight ? Qt::AlignRight : Qt::AlignLeft;
        p.drawText(box.adjusted(2 * scale, scale, -2 * scale, -scale), align | Qt::TextWordWrap, o.text);
    }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Text that isn't a number reads as 0 and is raised to one row, so later divisions by the row
    // and text counts have something to work on.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    // The folder holds the database and the PDF and is removed with this object, so it must
    // outlive the reports that read from it.
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.DB");
    stage(path, rows);

    Report report;
    build(report, path);
    ReportEngine engine(&report);
    // Taken after staging and building, so that the difference covers just what preparation adds
    // to resident memory.
    const long before = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    if (!engine.PrepareReport()) {
        std::printf("preparation failed: %s\n", qPrintable(engine.lastError()));
        return 1;
    }
    const double prepSeconds = t.elapsed() / 1000.0;
    const long after = statusKb("VmRSS:");
    // Used only up to the PDF figures; the comparison further down prepares the same engine again.
    const PreparedReport& prepared = engine.preparedReport();
    const int pages = prepared.pageCount();
    qint64 texts = 0;
    for (int i = 0; i < pages; ++i)
        texts += prepared.pageTexts(i).size();
    std::printf("rows %d, pages %d, text objects %lld\n", rows, pages, texts);
    std::printf("preparation: %.2f s, %.0f rows/s\n", prepSeconds, rows / prepSeconds);
    // The growth is in kB, hence the factor 1024: 100000 kB over 300000 texts would print 341
    // bytes each.
    std::printf("prepared report memory: %ld kB, %.0f bytes per text object (target <= 2048)\n",
                after - before, (after - before) * 1024.0 / double(texts));

    // Rendering to an image, page by page, against drawing the same texts and lines directly.
    QImage image(int(prepared.page(0).widthPixels()), int(prepared.page(0).heightPixels()),
                 QImage::Format_ARGB32_Premultiplied);
    PageRenderer renderer;
    // The machine is shared: each figure is the best of three runs, the runs of the two sides
    // taking turns.
    auto best = [](double& keep, double seconds) { keep = keep == 0 ? seconds : std::min(keep, seconds); };
    // Zero stands for "no run yet": best takes the first time as it is and the smaller one after
    // that, so 0.8, 0.7, 0.9 leaves 0.7.
    double renderSeconds = 0, directSeconds = 0, pdfSeconds = 0, directPdfSeconds = 0;
    const QString pdf = dir.filePath("bench.pdf");
    qint64 directPdfBytes = 0;
    for (int run = 0; run < 3; ++run) {
        t.restart();
        for (int i = 0; i < pages; ++i) {
            // Both sides open a painter for each page, so its cost weighs on them equally.
            QPainter p(&image);
            renderer.drawPage(prepared, i, &p, 1.0, QPointF(0, 0), false);
        }
        best(renderSeconds, t.elapsed() / 1000.0);
        t.restart();
        for (int i = 0; i < pages; ++i) {
            QPainter p(&image);
            drawDirect(prepared, i, p, 1.0);
        }
        best(directSeconds, t.elapsed() / 1000.0);

        // PDF: the export (to a file, through QSaveFile) against QPdfWriter drawing the same
        // content into memory.
        t.restart();
        QString error;
        if (!PdfExport::write(prepared, pdf, {}, &error)) {
            std::printf("PDF export failed: %s\n", qPrintable(error));
            return 1;
        }
        best(pdfSeconds, t.elapsed() / 1000.0);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        t.restart();
        {
            // The inner scope ends the painter and then the writer before the clock and the buffer
            // size are read, so both cover the finished PDF.
            QPdfWriter writer(&buffer);
            writer.setResolution(1200);
            QPainter p(&writer);
            for (int i = 0; i < pages; ++i) {
                // The writer starts with a page already open; a call before the first page would
                // leave a blank one in front.
                if (i > 0)
                    writer.newPage();
                // Page positions are in units of 1/96 inch, so 1200 / 96 = 12.5 device dots go to
                // each.
                drawDirect(prepared, i, p, 1200 / 96.0);
            }
        }
        best(directPdfSeconds, t.elapsed() / 1000.0);
        directPdfBytes = buffer.size();
    }
    // The ratio divides times, so above 1 the report renderer is the slower: 1.2 s against 0.8 s
    // prints 1.50. The target is only printed and doesn't affect the exit code.
    std::printf("image rendering: %.0f pages/s; direct QPainter: %.0f pages/s; ratio %.2f (target <= 1.5)\n",
                pages / renderSeconds, pages / directSeconds, renderSeconds / directSeconds);
    std::printf("PDF rendering: %.0f pages/s (%lld bytes); direct QPdfWriter: %.0f pages/s (%lld bytes); "
                "ratio %.2f\n",
                pages / pdfSeconds, QFileInfo(pdf).size(), pages / directPdfSeconds, directPdfBytes,
                pdfSeconds / directPdfSeconds);
    // The high-water mark covers the whole process so far, staging and PDF export included, but
    // not the comparisons below.
    std::printf("peak memory: %ld kB\n", statusKb("VmHWM:"));

    // Field reads through the data sets' cells, resolved once a preparation, against each field
    // looked up by name at every evaluation: the same report prepared in turn both ways.
    auto compare = [](const char* what, ReportEngine& e) {
        QStringList byName, byCell;
        // Gathering the texts is inside the measured part, at the same cost for both ways. The
        // list is cleared first, so after several rounds it holds one preparation's texts.
        auto prepareWith = [&](bool cells, QStringList& texts) {
            return bench::measureHere([&] {
                // The mode has to be set before each preparation, because the two ways take turns
                // on one engine.
                e.setFieldSlots(cells);
                if (!e.PrepareReport())
                    return false;
                texts.clear();
                for (int i = 0; i < e.preparedReport().pageCount(); ++i)
                    texts << e.preparedReport().pageTexts(i);
                return true;
            });
        };
        const bench::Pairs cells = bench::alternate(
            bench::roundsFromEnvironment(5), [&] { return prepareWith(false, byName); },
            [&] { return prepareWith(true, byCell); });
        bench::print(what, "fields by name", cells);
        std::printf("  the same texts both ways: %s\n", byName == byCell ? "yes" : "NO");
        // Equal texts alone don't prove success: two lists left empty by failed preparations would
        // match as well.
        return cells.ok() && byName == byCell;
    };
    const bool listed = compare("preparation of the list with fields through cells", engine);
    Report computed;
    buildComputed(computed, path);
    ReportEngine computedEngine(&computed);
    // Kept in its own variable so that the second comparison runs even when the first has failed;
    // the exit code then needs both.
    const bool worked =
        compare("preparation of four computed columns with fields through cells", computedEngine);
    return listed && worked ? 0 : 1;
}
