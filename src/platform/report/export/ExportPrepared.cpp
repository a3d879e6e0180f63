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

// The share of a spreadsheet export's progress that the conversion of the pages takes.
constexpr qint64 kSteps = 1000;
constexpr qint64 kConvertSteps = 200;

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
    PreparedToLayout::Options convert;
    convert.title = options.title;
    convert.imageDpi = options.resolution;
    convert.settings = options.settings;
    if (progress)
        convert.progress = [&progress](qint64 done, qint64 total) {
            return progress(total > 0 ? done * kConvertSteps / total : kConvertSteps, kSteps);
        };
    ExportOptions sheet;
    sheet.sheets = options.sheets;
    sheet.creationTime = options.creationTime;
    sheet.splitLongSheets = options.splitLongSheets;

    ExportLayout layout;
    if (options.sheets == ExportOptions::SheetPerPage) {
        // One page's items at a time: each page is converted when its sheet is made (twice for XLS,
        // whose globals precede the sheets), so the progress follows the pages.
        const qint64 loads = qint64(report.pageCount()) * (format == Xls && report.pageCount() > 1 ? 2 : 1);
        qint64 loaded = 0;
        convert.progress = nullptr;
        PreparedToLayout::PageByPage pages(report, &layout, convert);
        const auto load = [&](int page, QString* e) {
            if (!pages.load(page, e))
                return false;
            ++loaded;
            if (progress && !progress(std::min(loaded, loads) * (kSteps - 1) / loads, kSteps)) {
                *e = ExportFile::cancelledMessage();
                return false;
            }
            return true;
        };
        const bool ok = format == Xls ? XlsExport::write(layout, load, fileName, sheet, error)
                                      : XlsxExport::write(layout, load, fileName, sheet, error);
        if (ok && progress)
            progress(kSteps, kSteps);
        return ok;
    }
    if (!PreparedToLayout::convert(report, &layout, convert, error))
        return false;
    if (progress)
        sheet.progress = [&progress](qint64 done, qint64 total) {
            const qint64 share = total > 0 ? done * (kSteps - kConvertSteps) / total : 0;
            return progress(kConvertSteps + share, kSteps);
        };
    return format == Xls ? XlsExport::write(layout, fileName, sheet, error)
                         : XlsxExport::write(layout, fileName, sheet, error);
}

} // namespace platform
