#pragma once

#include "platform/report/ExportOptions.h"

#include <QDateTime>
#include <QString>

namespace platform {

class PreparedReport;

// Writes prepared pages as a PDF file with QPdfWriter, drawn by the page renderer that draws them
// on screen and printer:
// - every page with its own paper size and orientation, as prepared;
// - texts as text in their fonts, which are embedded (subsets), so that they can be selected,
//   searched and extracted;
// - objects that cannot be exported as vector content (ReportView::AllowVectorExport false: the
//   chart, say) drawn as pictures at `resolution` dots per inch, and pictures whose own resolution
//   is higher than that reduced to it;
// - the title, the creator (the application's name) and the creation time in the document
//   information. SOURCE_DATE_EPOCH, when set, gives the creation time (see ExportFile), so that
//   the same prepared report gives the same bytes.
//
// The file is written through QSaveFile: a failed or cancelled export (progress returning false)
// leaves no file, keeps an existing one whole and returns false with a message.
class PdfExport {
public:
    struct Options {
        QString title;
        int resolution = 300;
        // Invalid: now (SOURCE_DATE_EPOCH wins).
        QDateTime creationTime;
        // Called after every page (done of total pages); returning false cancels.
        ExportProgress progress;
    };

    static bool write(const PreparedReport& report, const QString& fileName, const Options& options,
                      QString* error);
};

} // namespace platform
