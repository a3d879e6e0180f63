#include "platform/report/PdfExport.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PictureView.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cmath>

namespace platform {

namespace {

// An object drawn as a picture is never made larger than this on either side.
constexpr int kMaxImageSide = 12000;

QString tr(const char* text) {
    return QCoreApplication::translate("PdfExport", text);
}

QPageLayout pageLayout(const PreparedPage& page) {
    const double w = std::isfinite(page.paperWidth) ? std::max(1.0, page.paperWidth) : 210;
    const double h = std::isfinite(page.paperHeight) ? std::max(1.0, page.paperHeight) : 297;
    const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Whether an object goes into the file as a picture at the export's resolution: objects that
// cannot be exported as vector content, and pictures finer than the resolution asks for.
bool drawAsPicture(const ReportView& view, const PreparedObject& o, int resolution) {
    if (!view.AllowVectorExport())
        return true;
    if (auto* picture = qobject_cast<const PictureView*>(&view)) {
        const QImage image = picture->image();
        const double inches = std::max(o.width, o.height) / 96.0;
        return inches > 0 && std::max(image.width(), image.height()) / inches > resolution * 1.05;
    }
    return false;
}

void drawPicture(PageRenderer& renderer, const PreparedReport& report, const PreparedObject& o,
                 QPainter& painter, double scale) {
    if (!(o.width > 0 && o.height > 0))
        return;
    const double s = std::min({scale, kMaxImageSide / double(o.width), kMaxImageSide / double(o.height)});
    const QSize size(std::max(1, int(std::ceil(o.width * s))), std::max(1, int(std::ceil(o.height * s))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.drawObject(report, o, &p, s, s, QPointF(-o.left * s, -o.top * s), true);
    }
    painter.drawImage(
        QRectF(o.left * scale, o.top * scale, size.width() * scale / s, size.height() * scale / s), image);
}

bool writeAll(QIODevice& out, const char* data, qint64 size) {
    return out.write(data, size) == size;
}

bool copyRange(QFile& in, QIODevice& out, qint64 from, qint64 to) {
    if (!in.seek(from))
        return false;
    QByteArray chunk;
    for (qint64 pos = from; pos < to;) {
        chunk = in.read(std::min<qint64>(1 << 20, to - pos));
        if (chunk.isEmpty() || !writeAll(out, chunk.constData(), chunk.size()))
            return false;
        pos += chunk.size();
    }
    return true;
}

// The cross-reference section (from "xref" to the end) with every offset behind `after` moved by
// `delta`; empty when it is not the classic table that QPdfWriter writes.
QByteArray movedXref(const QByteArray& tail, qint64 after, qint64 delta, qint64 xrefPos) {
    if (!tail.startsWith("xref"))
        return {};
    QByteArray out;
    out.reserve(tail.size() + 16);
    qsizetype pos = 0;
    bool startxref = false;
    bool done = false;
    while (pos < tail.size()) {
        qsizetype end = tail.indexOf('\n', pos);
        end = end < 0 ? tail.size() : end + 1;
        QByteArray line = tail.mid(pos, end - pos);
        pos = end;
        if (startxref && !done) {
            bool ok = false;
            const qint64 value = line.trimmed().toLongLong(&ok);
            if (!ok || value != xrefPos)
                return {};
            line = QByteArray::number(xrefPos + delta) + line.mid(line.trimmed().size());
            done = true;
        } else if (line.size() >= 18 && line[10] == ' ' && line[16] == ' ' && line[17] == 'n') {
            bool ok = false;
            const qint64 offset = line.left(10).toLongLong(&ok);
            if (!ok)
                return {};
            if (offset > after)
                line = QByteArray::number(offset + delta).rightJustified(10, '0') + line.mid(10);
        } else if (line.startsWith("startxref")) {
            startxref = true;
        }
        out += line;
    }
    return done ? out : QByteArray();
}

// Copies the PDF that QPdfWriter wrote into `out` with its creation date replaced by `date`.
// QPdfWriter stamps the clock's local time; the export writes the time it was given, in UTC, and
// moves the cross-reference offsets behind it. A file of an unexpected shape is copied unchanged.
bool copyWithDate(QFile& in, QIODevice& out, const QDateTime& date) {
    const qint64 size = in.size();
    in.seek(0);
    const QByteArray head = in.read(std::min<qint64>(size, 1 << 16));
    const QByteArray key = "/CreationDate (";
    qsizetype a = head.indexOf(key);
    qsizetype b = a < 0 ? -1 : head.indexOf(')', a + key.size());
    QByteArray xref;
    qint64 xrefPos = -1;
    QByteArray replacement;
    if (b >= 0) {
        a += key.size() - 1; // at '('
        ++b;                 // after ')'
        replacement = "(D:" + date.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
        in.seek(std::max<qint64>(0, size - 64));
        const QByteArray end = in.read(64);
        const qsizetype s = end.lastIndexOf("startxref");
        bool ok = false;
        if (s >= 0)
            xrefPos = end.mid(s + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (ok && xrefPos > b && xrefPos < size && in.seek(xrefPos))
            xref = movedXref(in.readAll(), a, replacement.size() - (b - a), xrefPos);
    }
    if (xref.isEmpty())
        return copyRange(in, out, 0, size);
    return writeAll(out, head.constData(), a) && writeAll(out, replacement.constData(), replacement.size()) &&
           copyRange(in, out, b, xrefPos) && writeAll(out, xref.constData(), xref.size());
}

} // namespace

bool PdfExport::write(const PreparedReport& report, const QString& fileName, const Options& options,
                      QString* error) {
    const QFileInfo target(fileName);
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    if (report.pageCount() == 0) {
        *error = tr("The report has no pages to export.");
        return false;
    }
    if (target.isDir()) {
        *error = tr("%1 is a folder.").arg(shown);
        return false;
    }
    const int resolution = std::clamp(options.resolution, 72, 2400);

    // QPdfWriter writes a draft beside the target; the file itself is written at the end.
    QTemporaryFile draft(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                         QStringLiteral(".XXXXXX"));
    if (!draft.open()) {
        *error = tr("Cannot write %1: %2").arg(shown, draft.errorString());
        return false;
    }
    {
        QPdfWriter writer(&draft);
        writer.setResolution(resolution);
        writer.setTitle(options.title);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setPageLayout(pageLayout(report.page(0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            *error = tr("Cannot write %1: the PDF writer did not start.").arg(shown);
            return false;
        }
        PageRenderer renderer;
        const double scale = resolution / 96.0;
        for (int i = 0; i < report.pageCount(); ++i) {
            const PreparedPage& page = report.page(i);
            if (i > 0) {
                writer.setPageLayout(pageLayout(page));
                writer.newPage();
            }
            for (const PreparedObject& o : page.objects) {
                const ReportView* view = report.viewOf(o);
                if (!view)
                    continue;
                if (drawAsPicture(*view, o, resolution))
                    drawPicture(renderer, report, o, painter, scale);
                else
                    renderer.drawObject(report, o, &painter, scale, scale, QPointF(0, 0), true);
            }
            if (options.progress && !options.progress(i + 1, report.pageCount())) {
                painter.end();
                *error = ExportFile::cancelledMessage();
                return false;
            }
        }
        painter.end();
    }
    if (draft.error() != QFileDevice::NoError || !draft.flush()) {
        *error = tr("Cannot write %1: %2").arg(shown, draft.errorString());
        return false;
    }

    ExportOptions timeOptions;
    timeOptions.creationTime = options.creationTime;
    QSaveFile out(target.absoluteFilePath());
    if (!out.open(QIODevice::WriteOnly)) {
        *error = tr("Cannot write %1: %2").arg(shown, out.errorString());
        return false;
    }
    if (!copyWithDate(draft, out, ExportFile::creationTime(timeOptions)) || !out.commit()) {
        *error = tr("Cannot write %1: %2").arg(shown, out.errorString());
        out.cancelWriting();
        return false;
    }
    return true;
}

} // namespace platform
