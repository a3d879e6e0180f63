// Times the exports in turn with their anchors in this process (anchor first in each pair;
// BENCH_ROUNDS pairs, 3 by default) and prints the ratios as min / median / max with the extra peak
// memory of both. Anchors: libxlsxwriter writing the same cells directly, on as many sheets as the
// export (XLSX); for XLS, which no peer here writes, a stated floor: the same cells as tab-separated
// text through stdio; QPdfWriter drawing the same texts and frames directly (PDF). The layout exports
// write a ready-made export layout; the prepared-report exports start from prepared pages
// (conversion included).
//
//     QT_QPA_PLATFORM=offscreen bench_export [pages=1000] [tableRows=100000]

#include "platform/report/export/DataPacketWriter.h"
#include "platform/report/export/ExportLayout.h"
#include "platform/report/export/ExportPrepared.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/engine/PreparedReport.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/export/XlsExport.h"
#include "platform/report/export/XlsxExport.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/text/Conversions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "Paired.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// These two fix the shape of a page for the whole program. The direct XLSX writer and the text
// floor work out rows and columns from an item's position alone, so a page must hold one heading,
// then kColumns headers, then kColumns items per row, in that order.
constexpr int kRowsPerPage = 60;
constexpr int kColumns = 8;

// A dense table page: a heading across the page, a framed header row and 60 rows of a text, a
// date and six numbers.
ExportLayout makeLayout(int pages, int rowsPerPage) {
    ExportLayout layout;
    layout.setTitle(QStringLiteral("Benchmark"));
    ExportStyle heading;
    heading.bold = true;
    heading.fontSize = 14;
    // addStyle returns the number by which items refer to the style. The number and date styles
    // below start as copies of the text style and so inherit its frame.
    const int headingStyle = layout.addStyle(heading);
    ExportStyle header;
    header.bold = true;
    header.fillColor = QColor(220, 220, 220);
    header.frameSides = ExportStyle::AllSides;
    header.hAlign = ExportStyle::Center;
    const int headerStyle = layout.addStyle(header);
    ExportStyle text;
    text.frameSides = ExportStyle::AllSides;
    const int textStyle = layout.addStyle(text);
    ExportStyle number = text;
    number.hAlign = ExportStyle::Right;
    number.displayFormat = QStringLiteral("0.000");
    const int numberStyle = layout.addStyle(number);
    ExportStyle date = text;
    date.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    const int dateStyle = layout.addStyle(date);

    const double rowHeight = 4.2;
    // Eight columns of 23.75 make 190, the width of the heading, which leaves a margin of 10 on
    // both sides of the 210 wide page.
    const double colWidth = 23.75;
    int sample = 0;
    for (int p = 0; p < pages; ++p) {
        // The height follows the row count: 60 rows give 20 + 10 + 252 + 10 = 292, and the last
        // row ends at 26 + 252 = 278.
        ExportPage& page = layout.addPage(QSizeF(210, 20 + 10 + rowsPerPage * rowHeight + 10));
        // Room for 490 items at 60 rows, against the 489 added (1 heading, 8 headers, 480 cells),
        // so the page's list need not grow while it is filled.
        page.reserve(std::size_t(2 + kColumns + rowsPerPage * kColumns));
        page.addText(QRectF(10, 10, 190, 8), QStringLiteral("Test 4711 - page %1").arg(p + 1), headingStyle);
        for (int c = 0; c < kColumns; ++c)
            page.addText(QRectF(10 + c * colWidth, 20, colWidth, 6), QStringLiteral("CHN_%1 [kN]").arg(c),
                         headerStyle);
        // The sample number runs on across pages while r restarts: the first row of the second
        // page is sample 60. Texts and dates therefore do not repeat from page to page.
        for (int r = 0; r < rowsPerPage; ++r, ++sample) {
            const double y = 26 + r * rowHeight;
            page.addText(QRectF(10, y, colWidth, rowHeight), QStringLiteral("Sample %1").arg(sample),
                         textStyle);
            // A date is a count of days with the time as its fraction, so dividing by 86,400 moves
            // each sample on by one second; sample 3600 is one hour after the first.
            const double when = 45292.0 + sample / 86400.0;
            page.addDate(QRectF(10 + colWidth, y, colWidth, rowHeight), when, QString(), dateStyle);
            for (int c = 2; c < kColumns; ++c) {
                // Sample 125 is row 5 of the third page; in column 3 it gets 125 * 0.001 * 3 + 5 =
                // 5.375. The item carries both this value and its text with three decimals.
                const double v = sample * 0.001 * c + r;
                page.addNumber(QRectF(10 + c * colWidth, y, colWidth, rowHeight), v,
                               QString::number(v, 'f', 3), numberStyle);
            }
        }
    }
    return layout;
}

// The same dense pages as prepared pages: one shared style per kind of text object, positions in
// report pixels, numbers and dates shown through their display formats.
std::unique_ptr<PreparedReport> makePrepared(int pages, int rowsPerPage) {
    auto report = std::make_unique<PreparedReport>();
    // Builds one text object, sets its look and hands it over to the report, which owns it from
    // then on. The number returned is what prepared objects store to name their style. The raw
    // pointer m is used only before the move.
    const auto style = [&](bool bold, double size, QColor fill, bool frame, MemoView::HAlign align,
                           MemoView::FormatKind kind, const QString& format) {
        // The casts are unchecked: they rely on the registry making a MemoView for the name
        // "Memo".
        std::unique_ptr<ReportView> v(static_cast<ReportView*>(objectRegistry().create("Memo")));
        auto* m = static_cast<MemoView*>(v.get());
        m->setFontStyle(bold ? MemoView::FontStyles(MemoView::Bold) : MemoView::FontStyles());
        m->setFontSize(size);
        m->setFillColor(fill);
        if (frame)
            m->setFrameSides(ReportView::Left | ReportView::Top | ReportView::Right | ReportView::Bottom);
        m->setHAlign(align);
        m->setWordWrap(false);
        m->setGapX(1);
        m->setGapY(0);
        m->setDisplayFormatKind(kind);
        m->setDisplayFormat(format);
        return report->addPrototype(std::move(v));
    };
    const qint32 heading = style(true, 14, QColor(), false, MemoView::AlignLeft, MemoView::FormatText, {});
    const qint32 header =
        style(true, 10, QColor(220, 220, 220), true, MemoView::AlignCenter, MemoView::FormatText, {});
    const qint32 text = style(false, 10, QColor(), true, MemoView::AlignLeft, MemoView::FormatText, {});
    const qint32 number = style(false, 10, QColor(), true, MemoView::AlignRight, MemoView::FormatNumeric,
                                QStringLiteral("0.000"));
    const QString dateFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    const qint32 date =
        style(false, 10, QColor(), true, MemoView::AlignLeft, MemoView::FormatDateTime, dateFormat);

    // Positions below are given in millimetres with the same figures as in makeLayout, and add()
    // turns them into report pixels. Change the geometry in both functions together, or the
    // prepared exports no longer show the same pages as the layout exports.
    constexpr double mm = ReportPage::pixelsPerMillimetre;
    const auto add = [&](PreparedPage& page, qint32 proto, double x, double y, double w, double h,
                         QString t) {
        PreparedObject o;
        o.prototype = proto;
        o.left = float(x * mm);
        o.top = float(y * mm);
        o.width = float(w * mm);
        o.height = float(h * mm);
        o.text = std::move(t);
        page.objects.push_back(std::move(o));
    };
    const double rowHeight = 4.2;
    const double colWidth = 23.75;
    int sample = 0;
    for (int p = 0; p < pages; ++p) {
        // The reference is used only until the next addPage, so it does not matter whether adding
        // a page moves the earlier ones.
        PreparedPage& page = report->addPage();
        page.objects.reserve(std::size_t(2 + kColumns + rowsPerPage * kColumns));
        add(page, heading, 10, 10, 190, 8, QStringLiteral("Test 4711 - page %1").arg(p + 1));
        for (int c = 0; c < kColumns; ++c)
            add(page, header, 10 + c * colWidth, 20, colWidth, 6, QStringLiteral("CHN_%1 [kN]").arg(c));
        for (int r = 0; r < rowsPerPage; ++r, ++sample) {
            const double y = 26 + r * rowHeight;
            add(page, text, 10, y, colWidth, rowHeight, QStringLiteral("Sample %1").arg(sample));
            const double when = 45292.0 + sample / 86400.0;
            // Dates and numbers are formatted here, outside the timed part, because the object is
            // given only its finished text. The pattern is the one set on its prototype, so text
            // and format agree.
            add(page, date, 10 + colWidth, y, colWidth, rowHeight, FormatDateTime(dateFormat, when));
            for (int c = 2; c < kColumns; ++c) {
                const double v = sample * 0.001 * c + r;
                add(page, number, 10 + c * colWidth, y, colWidth, rowHeight,
                    FormatFloat(QStringLiteral("0.000"), v));
            }
        }
    }
    return report;
}

// The PDF baseline: QPdfWriter draws the texts and frames of the prepared pages directly, with
// one font per style and no renderer in between.
bool writePdfDirect(const PreparedReport& report, const QString& file) {
    QPdfWriter writer(file);
    writer.setResolution(300);
    // No margins, so the origin is the corner of the sheet; the positions of the objects already
    // include the 10 mm border.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // Report pixels are 96 to the inch and the writer has 300 dots, so one pixel becomes 3.125
    // dots and an object 96 pixels wide becomes 300.
    const double scale = 300 / 96.0;
    std::vector<QFont> fonts;
    // Fonts are made once and kept in prototype order, so an object's prototype number is also the
    // index of its font. Every prototype must be a MemoView, as the cast is unchecked.
    for (int i = 0; i < report.prototypeCount(); ++i) {
        const auto* m = static_cast<const MemoView*>(report.prototype(i));
        QFont f = m->font();
        // At 300 dpi the factors cancel out: 10 * 96 * 3.125 / 300 leaves 10 points. The division
        // keeps the printed size right if the resolution and scale above change together.
        f.setPointSizeF(m->fontSize() * 96 * scale / painter.device()->logicalDpiY());
        fonts.push_back(f);
    }
    for (int p = 0; p < report.pageCount(); ++p) {
        // The writer starts with its first page open; calling newPage for that one too would leave
        // a blank page in front.
        if (p > 0)
            writer.newPage();
        for (const PreparedObject& o : report.page(p).objects) {
            const auto* m = static_cast<const MemoView*>(report.prototype(o.prototype));
            const QRectF r(o.left * scale, o.top * scale, o.width * scale, o.height * scale);
            // The fill comes first, or it would cover the frame and the text. Prototypes made with
            // a default QColor have an invalid colour and skip it.
            if (m->fillColor().isValid())
                painter.fillRect(r, m->fillColor());
            if (m->frameSides())
                painter.drawRect(r);
            painter.setFont(fonts[std::size_t(o.prototype)]);
            // The text is drawn one report pixel in from either side, the same gap that
            // makePrepared sets with setGapX(1).
            painter.drawText(r.adjusted(scale, 0, -scale, 0), Qt::AlignVCenter | Qt::AlignLeft, o.text);
        }
    }
    // Ending the painter completes the PDF, so the result is known only here.
    return painter.end();
}

// The baseline: libxlsxwriter writes the same cells (same formats, one sheet per page or all on one,
// the heading merged) with no layout step in between.
bool writeDirect(const ExportLayout& layout, const QString& file, bool single) {
    lxw_workbook_options opts{};
    // In this mode libxlsxwriter keeps just the current row in memory and writes it out when a
    // later one begins. Cells must therefore arrive in row order, which the order of a page's
    // items ensures.
    opts.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(file).constData(), &opts);
    lxw_format* heading = workbook_add_format(wb);
    format_set_bold(heading);
    format_set_font_size(heading, 14);
    lxw_format* header = workbook_add_format(wb);
    format_set_bold(header);
    // 0xDCDCDC is the grey 220, 220, 220 of the layout's header style.
    format_set_bg_color(header, 0xDCDCDC);
    format_set_pattern(header, LXW_PATTERN_SOLID);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_align(header, LXW_ALIGN_CENTER);
    lxw_format* text = workbook_add_format(wb);
    format_set_border(text, LXW_BORDER_THIN);
    lxw_format* number = workbook_add_format(wb);
    format_set_border(number, LXW_BORDER_THIN);
    format_set_align(number, LXW_ALIGN_RIGHT);
    format_set_num_format(number, "0.000");
    lxw_format* date = workbook_add_format(wb);
    format_set_border(date, LXW_BORDER_THIN);
    // Excel reads mm after hh as minutes, while the layout's own format spells minutes nn; the two
    // patterns show the same text.
    format_set_num_format(date, "dd/mm/yyyy hh:mm:ss");
    int p = 0;
    lxw_worksheet* ws = nullptr;
    lxw_row_t base = 0;
    for (const ExportPage& page : layout.pages()) {
        // A new sheet starts for each page, or for the first page only when everything goes on one
        // sheet. With a new sheet the rows count from 0 again; otherwise base carries on below the
        // previous page.
        if (!ws || !single) {
            ws = workbook_add_worksheet(wb, QStringLiteral("Page %1").arg(p + 1).toUtf8().constData());
            base = 0;
        }
        ++p;
        const auto& items = page.items();
        // The merge formats the whole heading row with an empty text, and the next call puts the
        // real text into its first cell. The order matters, since a later merge would overwrite
        // that text. A page must have at least its heading item.
        worksheet_merge_range(ws, base, 0, base, kColumns - 1, "", heading);
        worksheet_write_string(ws, base, 0, items[0].text.toUtf8().constData(), heading);
        lxw_row_t row = base;
        for (std::size_t i = 1; i < items.size(); ++i) {
            const ExportItem& it = items[i];
            // The position follows from the index, with the heading left out: items 1 to 8 fill
            // row base + 1, and item 20 gives 19 / 8 = 2 and 19 % 8 = 3, so row base + 3, column
            // 3.
            row = base + lxw_row_t(1 + (i - 1) / kColumns);
            const auto col = lxw_col_t((i - 1) % kColumns);
            // Text in the first row below the heading can only be a column header; text further
            // down is a sample's name. Dates are written as plain numbers and become dates through
            // their format.
            if (it.kind == ExportItem::Text)
                worksheet_write_string(ws, row, col, it.text.toUtf8().constData(),
                                       row == base + 1 ? header : text);
            else
                worksheet_write_number(ws, row, col, it.value, it.kind == ExportItem::Date ? date : number);
        }
        // The next page goes right below the last row written. A page of 60 samples takes 62 rows,
        // so on a single sheet the second one starts at row 62.
        base = row + 1;
    }
    // Most of the file is put together on closing, so errors such as a full disk show up in this
    // result.
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv); // fonts for the PDF writer
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int tableRows = argc > 2 ? std::atoi(argv[2]) : 100000;
    QTemporaryDir dir;
    QString error;

    QElapsedTimer t;
    t.start();
    const ExportLayout layout = makeLayout(pages, kRowsPerPage);
    std::printf("layout: %d pages, %lld items, built in %.2f s\n\n", pages, layout.itemCount(),
                t.nsecsElapsed() / 1e9);
    const int rounds = bench::roundsFromEnvironment(3);
    // Each export against its anchor, in turn in this process (anchor first in each pair).
    auto pair = [&](const char* what, const char* anchorName, const QString& anchorFile,
                    const std::function<bool()>& anchor, const QString& oursFile, const std::function<bool()>& ours,
                    int pageCount) {
        // The export is the second of the two callables, and of(false, ...) below picks its
        // samples rather than the anchor's.
        const bench::Pairs p = bench::alternate(rounds, [&] { return bench::measureHere(anchor); },
                                                [&] { return bench::measureHere(ours); });
        bench::print(what, anchorName, p, bench::Both);
        // Each round writes to the same path again, so the sizes are those of the files left by
        // the last round.
        std::printf("  ours %.1f pages/s, %.1f MB written; %s %.1f MB\n",
                    pageCount / p.of(false, &bench::Sample::wall).median, QFileInfo(oursFile).size() / 1e6, anchorName,
                    QFileInfo(anchorFile).size() / 1e6);
        // Checked after the figures are printed, and a failure ends the whole program with status
        // 1. The error text is filled in by the exports; an anchor reports no more than true or
        // false.
        if (!p.ok()) {
            std::fprintf(stderr, "%s: a run failed (%s)\n", what, qPrintable(error));
            std::exit(1);
        }
    };
    // The floor of the XLS figures (no peer writes BIFF8 here): the same cells' texts and numbers as
    // tab-separated lines through stdio, no formats and no container.
    auto floorFile = [](const ExportLayout& l, const QString& file) {
        FILE* f = std::fopen(QFile::encodeName(file).constData(), "wb");
        if (!f)
            return false;
        for (const ExportPage& page : l.pages()) {
            int column = 0;
            for (const ExportItem& it : page.items()) {
                if (it.kind == ExportItem::Text)
                    std::fputs(it.text.toUtf8().constData(), f);
                else
                    std::fprintf(f, "%.17g", it.value);
                // A line ends after every eighth item and a tab follows the others; the count
                // starts again with each page.
                std::fputc(++column % kColumns == 0 ? '\n' : '\t', f);
            }
        }
        // fclose writes out what stdio still buffers, so a failed last write is noticed here.
        return std::fclose(f) == 0;
    };

    const QString direct = dir.filePath("direct.xlsx"), direct1 = dir.filePath("direct1.xlsx");
    const QString floor = dir.filePath("floor.tsv");
    const QString xlsx = dir.filePath("pages.xlsx");
    // The lambdas capture by reference. That holds because pair runs them before it returns, while
    // the file names and the layout are still alive.
    pair("XLSX, sheet per page", "libxlsxwriter", direct, [&] { return writeDirect(layout, direct, false); }, xlsx,
         [&] { return XlsxExport::write(layout, xlsx, ExportOptions(), &error); }, pages);

    // These options also serve the one-sheet exports of the table section further down.
    ExportOptions single;
    single.sheets = ExportOptions::SingleSheet;
    const QString xlsx1 = dir.filePath("single.xlsx");
    pair("XLSX, one sheet", "libxlsxwriter 1 sheet", direct1, [&] { return writeDirect(layout, direct1, true); },
         xlsx1, [&] { return XlsxExport::write(layout, xlsx1, single, &error); }, pages);

    const QString xls = dir.filePath("pages.xls");
    pair("XLS, sheet per page", "text floor", floor, [&] { return floorFile(layout, floor); }, xls,
         [&] { return XlsExport::write(layout, xls, ExportOptions(), &error); }, pages);
    const QString xls1 = dir.filePath("single.xls");
    pair("XLS, one sheet (split)", "text floor", floor, [&] { return floorFile(layout, floor); }, xls1,
         [&] { return XlsExport::write(layout, xls1, single, &error); }, pages);

    // The same pages prepared: the document window's exports, conversion to the layout included.
    t.restart();
    // Built once, before any timing, and only read by the exports, so each round converts the same
    // pages.
    const std::unique_ptr<PreparedReport> prepared = makePrepared(pages, kRowsPerPage);
    std::printf("\nprepared report: %d pages, built in %.2f s\n", prepared->pageCount(), t.nsecsElapsed() / 1e9);
    const QString pdfDirect = dir.filePath("direct.pdf");
    const QString pdf = dir.filePath("prepared.pdf");
    pair("PDF, prepared", "QPdfWriter direct", pdfDirect, [&] { return writePdfDirect(*prepared, pdfDirect); }, pdf,
         [&] { return PdfExport::write(*prepared, pdf, PdfExportOptions(), &error); }, pages);
    const QString pxlsx = dir.filePath("prepared.xlsx");
    // The anchor is the one used for the layout export above, so the difference between the two
    // ratios shows what converting the prepared pages adds.
    pair("XLSX, prepared, sheet per page", "libxlsxwriter", direct, [&] { return writeDirect(layout, direct, false); },
         pxlsx, [&] { return ExportPrepared::write(*prepared, ExportPrepared::Xlsx, pxlsx, {}, &error); }, pages);
    const QString pxls = dir.filePath("prepared.xls");
    pair("XLS, prepared, sheet per page", "text floor", floor, [&] { return floorFile(layout, floor); }, pxls,
         [&] { return ExportPrepared::write(*prepared, ExportPrepared::Xls, pxls, {}, &error); }, pages);

    // A table section of `tableRows` rows on one sheet: the export's extra peak memory.
    const int tablePages = (tableRows + kRowsPerPage - 1) / kRowsPerPage;
    const ExportLayout table = makeLayout(tablePages, kRowsPerPage);
    // Read once the layout exists, so the figure includes the table held in memory. The value is
    // in kilobytes, hence the 1024 in the print.
    const long layoutRss = bench::statusKb("VmRSS:");
    std::printf("\n%d-row table section (%d pages, %lld items; process RSS with the layout %.1f MB), one sheet:\n",
                tableRows, tablePages, table.itemCount(), layoutRss / 1024.0);
    const QString tdirect = dir.filePath("tdirect.xlsx"), tfloor = dir.filePath("tfloor.tsv");
    const QString txlsx = dir.filePath("table.xlsx");
    pair("table XLSX", "libxlsxwriter 1 sheet", tdirect, [&] { return writeDirect(table, tdirect, true); }, txlsx,
         [&] { return XlsxExport::write(table, txlsx, single, &error); }, tablePages);
    // With the default size the samples alone exceed the 65,536 rows an .xls sheet can hold, so
    // this table cannot fit on a single sheet.
    const QString txls = dir.filePath("table.xls");
    pair("table XLS", "text floor", tfloor, [&] { return floorFile(table, tfloor); }, txls,
         [&] { return XlsExport::write(table, txls, single, &error); }, tablePages);
    {
        // The inner block frees the prepared table before the data packet below is measured.
        const std::unique_ptr<PreparedReport> tablePrepared = makePrepared(tablePages, kRowsPerPage);
        ExportPrepared::Options one;
        one.sheets = ExportOptions::SingleSheet;
        const QString tpxlsx = dir.filePath("tprepared.xlsx");
        // The target is part of the printed label, for the reader to compare with the extra peak;
        // the run does not fail on it.
        pair("table XLSX, prepared (memory target: 30 MB above the program)", "libxlsxwriter 1 sheet", tdirect,
             [&] { return writeDirect(table, tdirect, true); }, tpxlsx,
             [&] { return ExportPrepared::write(*tablePrepared, ExportPrepared::Xlsx, tpxlsx, one, &error); },
             tablePages);
        const QString tpxls = dir.filePath("tprepared.xls");
        pair("table XLS, prepared (memory target: 30 MB above the program)", "text floor", tfloor,
             [&] { return floorFile(table, tfloor); }, tpxls,
             [&] { return ExportPrepared::write(*tablePrepared, ExportPrepared::Xls, tpxls, one, &error); },
             tablePages);
        // The anchor changes with the export, to one sheet per page, and gets its own file so that
        // the one-sheet result is not overwritten.
        const QString tpages = dir.filePath("tpages.xlsx"), tdirectPages = dir.filePath("tdirectpages.xlsx");
        pair("table XLSX, prepared, sheet per page", "libxlsxwriter", tdirectPages,
             [&] { return writeDirect(table, tdirectPages, false); }, tpages,
             [&] { return ExportPrepared::write(*tablePrepared, ExportPrepared::Xlsx, tpages, {}, &error); },
             tablePages);
        const QString tpagesXls = dir.filePath("tpages.xls");
        pair(
            "table XLS, prepared, sheet per page", "text floor", tfloor,
            [&] { return floorFile(table, tfloor); }, tpagesXls,
            [&] { return ExportPrepared::write(*tablePrepared, ExportPrepared::Xls, tpagesXls, {}, &error); },
            tablePages);
        const QString tpdf = dir.filePath("tprepared.pdf"), tpdfDirect = dir.filePath("tdirect.pdf");
        pair("table PDF, prepared", "QPdfWriter direct", tpdfDirect,
             [&] { return writePdfDirect(*tablePrepared, tpdfDirect); }, tpdf,
             [&] { return PdfExport::write(*tablePrepared, tpdf, PdfExportOptions(), &error); }, tablePages);
    }

    // A staged Data table of `tableRows` samples and 10 channels written as an XML data packet.
    {
        SqliteConnection db;
        db.open(dir.filePath("stage.db"), SqliteConnection::Create);
        // IDKEY is left out of the insert, so SQLite numbers the rows itself. With CHN_0 and the
        // ten REAL columns that makes the 12 columns named in the printed line.
        QString columns = "\"IDKEY\" INTEGER PRIMARY KEY AUTOINCREMENT, \"CHN_0\" INTEGER";
        // Starts with the value of CHN_0 and gains one expression per REAL column, in the order
        // the insert lists them. The .0 forces real division: row 1 of CHN_3 is 3.0 / 7.0, about
        // 0.4286, where integers would give 0.
        QString values = "0";
        for (int c = 1; c <= 10; ++c) {
            columns += QStringLiteral(", \"CHN_%1\" REAL").arg(c);
            values += QStringLiteral(", i * %1.0 / 7.0").arg(c);
        }
        db.exec("CREATE TABLE \"Data\" (" + columns + ")");
        // The recursive query counts from 1 to tableRows and so fills the table in one statement,
        // with no data sent from here. The count starts with its first row before testing the
        // limit, so a table of 0 rows still gets one.
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO \"Data\" (\"CHN_0\", \"CHN_1\", \"CHN_2\", \"CHN_3\", "
                               "\"CHN_4\", \"CHN_5\", \"CHN_6\", \"CHN_7\", \"CHN_8\", \"CHN_9\", "
                               "\"CHN_10\") SELECT %2 FROM n")
                    .arg(tableRows)
                    .arg(values));
        const QString xml = dir.filePath("D_out.xml");
        // Measured once and without an anchor, so this is a single sample and not a median. The
        // staging above is outside the measurement.
        const bench::Sample r = bench::measureHere([&] { return DataPacketWriter::writeTable(db, "Data", xml, &error); });
        std::printf(
            "\nXML data packet, %d rows x 12 columns: %.2f s, %.0f rows/s, %.1f MB, %.1f MB extra peak\n",
            tableRows, r.wall, tableRows / r.wall, QFileInfo(xml).size() / 1e6, r.peakMb);
    }
    return 0;
}
