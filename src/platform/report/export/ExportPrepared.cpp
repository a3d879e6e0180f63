/*
 * Picks the exporter for the asked format and adapts the shared options to it. PDF goes straight
 * from the prepared report to its writer. Both spreadsheet formats go through a layout that a
 * loader fills one page at a time at the writer's request, and the loader callbacks also count the
 * loads to give one progress scale.
 */
#include "platform/report/export/ExportPrepared.h"

#include "platform/report/export/PdfExport.h"

#include "platform/report/engine/PreparedReport.h"
#include "platform/report/export/ExportFile.h"
#include "platform/report/export/PreparedToLayout.h"
#include "platform/report/export/XlsExport.h"
#include "platform/report/export/XlsxExport.h"

#include <QCoreApplication>

namespace platform {

namespace {

// The steps of a spreadsheet export's progress.
constexpr qint64 kSteps = 1000;

} // namespace

bool ExportPrepared::write(const PreparedReport& report, Format format, const QString& fileName,
                           const Options& options, QString* error) {
    if (report.pageCount() == 0) {
        *error = QCoreApplication::translate("ExportPrepared", "The report has no pages to export.");
        return false;
    }
    if (format == Pdf) {
        PdfExportOptions pdf;
        pdf.title = options.title;
        pdf.imageResolution = options.resolution;
        pdf.creationTime = options.creationTime;
        if (options.progress)
            pdf.progress = [&options](int done, int total) { return options.progress(done, total); };
        return PdfExport::write(report, fileName, pdf, error);
    }
    const ExportProgress& progress = options.progress;
    // The converter's own progress stays unset, since the loads are counted below. convert must
    // outlive pages, which keeps a reference to it.
    PreparedToLayout::Options convert;
    convert.title = options.title;
    convert.imageDpi = options.resolution;
    convert.settings = options.settings;
    ExportOptions sheet;
    sheet.sheets = options.sheets;
    sheet.creationTime = options.creationTime;
    sheet.splitLongSheets = options.splitLongSheets;

    // One page's items at a time: each page is converted when the writer needs it (with one sheet,
    // its rectangles once more before, for the rows and columns), so the progress follows the pages.
    const qint64 loads = qint64(report.pageCount()) * (options.sheets == ExportOptions::SingleSheet ? 2 : 1);
    qint64 loaded = 0;
    ExportLayout layout;
    PreparedToLayout::PageByPage pages(report, &layout, convert);
    const auto counted = [&](bool boxes) {
        // boxes is copied, because the callback runs after counted() and its parameter are gone.
        return [&pages, &loaded, &progress, loads, boxes](int page, QString* e) {
            if (!(boxes ? pages.loadBoxes(page, e) : pages.load(page, e)))
                return false;
            ++loaded;
            // With 4 pages on one sheet there are 8 loads, so the third reports 3 * 999 / 8 = 374
            // of 1000. The last step is kept for the finished file.
            if (progress && !progress(std::min(loaded, loads) * (kSteps - 1) / loads, kSteps)) {
                *e = ExportFile::cancelledMessage();
                return false;
            }
            return true;
        };
    };
    const bool ok = format == Xls
                        ? XlsExport::write(layout, counted(false), counted(true), fileName, sheet, error)
                        : XlsxExport::write(layout, counted(false), counted(true), fileName, sheet, error);
    // The file is complete by now, so the answer of this last call is not used.
    if (ok && progress)
        progress(kSteps, kSteps);
    return ok;
}

} // namespace platform
