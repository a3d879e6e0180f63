/*
 * Prints a prepared report through the system's print dialog, or straight to a printer that the
 * caller has set up. print turns the dialog's choice into a page range and passes it to printTo,
 * which gives each page its own layout, draws it with PageRenderer and emits printedPage.
 * Cancelling returns false silently, while a failed print also shows a message.
 */
#include "platform/report/view/ReportPrinter.h"

#include "platform/report/view/PageRenderer.h"
#include "platform/report/engine/PreparedReport.h"
#include "platform/report/view/PreviewTexts.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

ReportPrinter::ReportPrinter(QObject* parent) : QObject(parent) {}

bool ReportPrinter::print(const PreparedReport& report, const QString& jobName, QWidget* parent) {
    if (report.pageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageLayout(PageRenderer::pageLayout(report.page(0)));
    printer.setFromTo(1, report.pageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setMinMax(1, report.pageCount());
    if (dialogProvider().exec(&dialog) != QDialog::Accepted)
        return false;
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = 1;
    }
    if (printTo(printer, report, jobName, from, to))
        return true;
    // The user asked for a print and must not be left believing it was made.
    const QString target =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    showMessage(PreviewTexts::text(PreviewTexts::Text::PrintFailed).arg(target), MessageKind::Error);
    return false;
}

bool ReportPrinter::printTo(QPrinter& printer, const PreparedReport& report, const QString& jobName,
                            int fromPage, int toPage) {
    if (report.pageCount() == 0)
        return false;
    // The range is 1-based and inclusive, and 0 leaves an end open. In a report of 5 pages, 2 to 9
    // becomes indexes 1 to 4, and 0 to 0 becomes 0 to 4.
    const int first = fromPage > 0 ? std::min(fromPage, report.pageCount()) - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, report.pageCount()) - 1 : report.pageCount() - 1;
    printer.setDocName(jobName);
    printer.setCreator(QStringLiteral("Varnok Reader"));
    printer.setFullPage(true);
    printer.setPageLayout(PageRenderer::pageLayout(report.page(first)));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PageRenderer renderer;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            // A layout takes effect with the next page started, so it is set before newPage; the
            // first page's layout is set before the painter begins.
            printer.setPageLayout(PageRenderer::pageLayout(report.page(i)));
            if (!printer.newPage())
                return false;
        }
        // Report pixels are 96 per inch.
        const double scale = printer.resolution() / 96.0;
        renderer.drawPage(report, i, &painter, scale, QPointF(0, 0), true, false);
        emit printedPage(i);
    }
    return painter.end();
}

} // namespace platform
