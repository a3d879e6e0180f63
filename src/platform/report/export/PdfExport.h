#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace platform {

class PreparedReport;

// Writes prepared pages into a PDF file with QPdfWriter: every page at its prepared paper size
// and orientation, texts as text (fonts embedded, selectable, found by text extraction), lines
// and frames as vectors, and objects that do not allow vector export (the chart) as pictures at
// imageResolution dots per inch.
//
// The file gets the title and the creation time (now when invalid). With SOURCE_DATE_EPOCH set in
// the environment that time wins, so the same prepared report gives the same bytes. The file is
// written through QSaveFile: a failed or cancelled export leaves an existing file as it was.
struct PdfExportOptions {
    QString title;
    QString creator = QStringLiteral("Varnok Reader");
    QDateTime creationTime;
    int imageResolution = 300;
    // Called after each page with (pages done, page count); returning false cancels.
    std::function<bool(int done, int total)> progress;
};

class PdfExport {
public:
    // False on failure or cancel, with the reason in error.
    static bool write(const PreparedReport& report, const QString& path, const PdfExportOptions& options,
                      QString* error = nullptr);
};

} // namespace platform
