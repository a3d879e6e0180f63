#pragma once

#include "platform/report/export/ExportOptions.h"
#include "platform/text/FormatSettings.h"

#include <QDateTime>
#include <QString>

namespace platform {

class PreparedReport;

// Converts a prepared report into a file: PDF (PdfExport), Excel 2000 (XlsExport) or Excel 2007
// (XlsxExport; the pages go through PreparedToLayout one page at a time, with a sheet per page and
// with one sheet for the report, so that a long report is never held as a whole layout). One
// progress callback covers
// the whole export; a failed or cancelled export leaves no file and returns false with a message.
//
//     ExportProgressDialog progress(window, tr("Exporting..."));
//     ExportPrepared::Options options;
//     options.title = sectionTitle;
//     options.progress = progress.callback();
//     if (!ExportPrepared::write(engine.preparedReport(), ExportPrepared::Xlsx, fileName, options, &error))
//         messageSink()...;
class ExportPrepared {
public:
    enum Format { Pdf, Xls, Xlsx };

    struct Options {
        QString title;
        // Pictures of charts and other objects drawn as pictures, dots per inch.
        int resolution = 300;
        // Invalid: now (SOURCE_DATE_EPOCH wins).
        QDateTime creationTime;
        // Spreadsheets: one sheet per page or one for the report, longer sheets split or refused.
        ExportOptions::SheetMode sheets = ExportOptions::SheetPerPage;
        bool splitLongSheets = true;
        // How shown numbers and dates read back as values (spreadsheets).
        FormatSettings settings = formatSettings();
        ExportProgress progress;
    };

    static bool write(const PreparedReport& report, Format format, const QString& fileName,
                      const Options& options, QString* error);
};

} // namespace platform
