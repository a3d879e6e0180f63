#include "platform/report/export/PdfExport.h"
#include "platform/stream/DurableSave.h"

#include "platform/report/model/LineView.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/view/PageRenderer.h"
#include "platform/report/model/PictureView.h"
#include "platform/report/engine/PreparedReport.h"
#include "platform/report/model/ReportView.h"
#include "platform/report/model/RichView.h"
#include "platform/report/model/ShapeView.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTimeZone>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// The device resolution of the PDF's page content.
constexpr int kPdfResolution = 1200;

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
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    if (ok)
        return QDateTime::fromSecsSinceEpoch(epoch, QTimeZone::utc());
    return asked.isValid() ? asked : QDateTime::currentDateTime();
}

// Passes the PDF writer's bytes on to the file and puts the wanted creation time into them on the
// way. QPdfWriter stamps the moment of writing as /CreationDate in the document information, which
// it writes first: "D:yyyyMMddHHmmss" followed by "Z" when the local time is UTC, else by an offset
// "+HH'mm'". The bytes are held until the stamp has passed, and the stamp is replaced by the wanted
// time in UTC, in a form of the same length ("Z" or "+00'00'") so that every byte offset of the
// file stays valid. The file then does not depend on the time zone, but for zones whose offset is
// zero (whose stamp is shorter).
class StampingDevice : public QIODevice {
public:
    StampingDevice(QIODevice* out, const QDateTime& when) : m_out(out), m_when(when.toUTC()) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // Writes what is still held; false when a write failed.
    bool finish() {
        if (!m_stamped)
            pass(std::exchange(m_head, QByteArray()));
        m_stamped = true;
        return !m_failed;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (m_stamped) {
            pass(QByteArray::fromRawData(data, length));
        } else {
            m_head.append(data, length);
            stamp();
        }
        return m_failed ? -1 : length;
    }

private:
    void pass(const QByteArray& bytes) {
        if (!m_failed && m_out->write(bytes) != bytes.size())
            m_failed = true;
    }
    void stamp() {
        // Past this the writer has not put the stamp where it does: leave the file as it comes.
        constexpr qsizetype kHeadLimit = 64 * 1024;
        const QByteArray key = QByteArrayLiteral("/CreationDate (");
        const qsizetype start = m_head.indexOf(key);
        const qsizetype to = start < 0 ? -1 : m_head.indexOf(')', start + key.size());
        if (to < 0 && m_head.size() < kHeadLimit)
            return;
        if (to >= 0) {
            const qsizetype from = start + key.size();
            const qsizetype length = to - from;
            const QByteArray time = "D:" + m_when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
            for (const QByteArray& stamp : {time + 'Z', time + "+00'00'"})
                if (stamp.size() == length)
                    m_head.replace(from, length, stamp);
        }
        m_stamped = true;
        pass(std::exchange(m_head, QByteArray()));
    }

    QIODevice* m_out;
    QDateTime m_when;
    QByteArray m_head;
    bool m_stamped = false;
    bool m_failed = false;
};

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

    // Streamed into the file, which replaces the old one only when the export has succeeded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    StampingDevice stamping(&file, fileTime(options.creationTime));
    {
        QPdfWriter writer(&stamping);
        writer.setResolution(kPdfResolution);
        writer.setTitle(options.title);
        writer.setCreator(options.creator);
        writer.setPageLayout(PageRenderer::pageLayout(report.page(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("The PDF writer could not start"));
        PageRenderer renderer;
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
                painter.drawImage(QRectF(o.left * scale, o.top * scale, o.width * scale, o.height * scale),
                                  image);
            }
            if (options.progress && !options.progress(i + 1, report.pageCount())) {
                painter.end();
                return fail(QStringLiteral("The export was cancelled"));
            }
        }
        if (!painter.end())
            return fail(QStringLiteral("The PDF writer could not finish"));
    }
    if (!stamping.finish() || !platform::commitDurably(file))
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace platform
