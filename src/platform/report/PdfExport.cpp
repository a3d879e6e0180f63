/*
 * Draws the prepared pages into a PDF held in memory, replaces its creation time, and then saves
 * the bytes in one go. Objects go through the page renderer as vectors or, when their class or
 * settings rule that out, as images. The target path is not touched until drawing has succeeded,
 * so errors and cancelling on the way there need no cleanup.
 */
#include "platform/report/PdfExport.h"

#include "platform/report/LineView.h"
#include "platform/report/MemoView.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PictureView.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportView.h"
#include "platform/report/RichView.h"
#include "platform/report/ShapeView.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTimeZone>
#include <cmath>

namespace platform {

namespace {

// The device resolution of the PDF's page content.
constexpr int kPdfResolution = 1200;

// The object's own refusal is checked first. The casts also accept classes derived from those
// listed; any other class is drawn as an image.
bool drawsAsVectors(const ReportView* v) {
    if (!v->AllowVectorExport())
        return false;
    return qobject_cast<const MemoView*>(v) || qobject_cast<const LineView*>(v) ||
           qobject_cast<const ShapeView*>(v) || qobject_cast<const PictureView*>(v) ||
           qobject_cast<const RichView*>(v);
}

// The time the file should carry: SOURCE_DATE_EPOCH, else the option, else now.
QDateTime fileTime(const QDateTime& asked) {
    bool ok = false;
    // An unset variable reads as an empty string, and neither that nor other text that is not a
    // number sets `ok`, so the option is used next.
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    if (ok)
        return QDateTime::fromSecsSinceEpoch(epoch, QTimeZone::utc());
    return asked.isValid() ? asked : QDateTime::currentDateTime();
}

// QPdfWriter stamps the moment of writing as /CreationDate, "D:yyyyMMddHHmmss" followed by "Z" or
// by an offset "+HH'mm'". The stamp is replaced in place by the wanted time written in the same
// form, so that every byte offset of the file stays valid.
void setCreationDate(QByteArray& pdf, const QDateTime& when) {
    const QByteArray key = QByteArrayLiteral("/CreationDate (");
    const qsizetype start = pdf.indexOf(key);
    if (start < 0)
        return;
    const qsizetype from = start + key.size();
    const qsizetype to = pdf.indexOf(')', from);
    if (to < 0)
        return;
    const QByteArray old = pdf.mid(from, to - from);
    QByteArray stamp;
    if (old.endsWith('Z')) {
        stamp = "D:" + when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + 'Z';
    } else {
        // Minutes east of UTC, with the sign written separately: 330 gives +05'30' and -210 gives
        // -03'30'. Dividing the absolute value keeps the minus out of the digits.
        const int offset = when.offsetFromUtc() / 60;
        stamp = "D:" + when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (offset < 0 ? '-' : '+') +
                QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') + '\'' +
                QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + '\'';
    }
    // A PDF's cross-reference table holds byte positions, so a stamp of another length would shift
    // what follows it. In that case the writer's own stamp stays.
    if (stamp.size() == old.size())
        pdf.replace(from, old.size(), stamp);
}

} // namespace

bool PdfExport::write(const PreparedReport& report, const QString& path, const PdfExportOptions& options,
                      QString* error) {
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (report.pageCount() == 0)
        return fail(QStringLiteral("There is no prepared page to export"));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this block so that both are gone before the buffer is
        // read. The painter is declared second and therefore destroyed first, on the early returns
        // too.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setTitle(options.title);
        writer.setCreator(options.creator);
        // The first page starts with painter.begin(), so its layout has to be set before that;
        // later pages set theirs before newPage() for the same reason.
        writer.setPageLayout(PageRenderer::pageLayout(report.page(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("The PDF writer could not start"));
        PageRenderer renderer;
        // Report pixels are 1/96 inch, so the scale is 12.5: an object 96 pixels wide becomes 1200
        // device units.
        const double scale = kPdfResolution / 96.0;
        for (int i = 0; i < report.pageCount(); ++i) {
            const PreparedPage& page = report.page(i);
            if (i > 0) {
                writer.setPageLayout(PageRenderer::pageLayout(page));
                if (!writer.newPage())
                    return fail(QStringLiteral("The PDF writer could not start page %1").arg(i + 1));
            }
            for (const PreparedObject& o : page.objects) {
                ReportView* v = report.viewOf(o);
                if (!v || !v->isPrintable())
                    continue;
                if (drawsAsVectors(v)) {
                    renderer.drawObject(report, o, &painter, scale, scale, QPointF(0, 0), true);
                    continue;
                }
                // A picture of the object at the asked resolution, placed where the object stands.
                const QImage image = renderer.objectImage(report, o, options.imageResolution);
                // The target rectangle comes from the object alone, so imageResolution changes the
                // sharpness of the picture and not its size on the page.
                painter.drawImage(QRectF(o.left * scale, o.top * scale, o.width * scale, o.height * scale),
                                  image);
            }
            // Called after the page is drawn, counting from 1, so cancelling at the last page
            // still discards the whole export.
            if (options.progress && !options.progress(i + 1, report.pageCount())) {
                painter.end();
                return fail(QStringLiteral("The export was cancelled"));
            }
        }
        if (!painter.end())
            return fail(QStringLiteral("The PDF writer could not finish"));
    }
    QByteArray pdf = buffer.data();
    setCreationDate(pdf, fileTime(options.creationTime));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // QSaveFile writes to a temporary file and puts it in place in commit(). A short write skips
    // commit(), and the temporary file is then dropped.
    if (file.write(pdf) != pdf.size() || !file.commit())
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace platform
