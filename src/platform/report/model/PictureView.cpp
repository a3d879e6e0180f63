/*
 * Keeps a picture twice: the original bytes for storing and a decoded image for drawing. File and
 * template input both pass through setPictureData(), which replaces the two together.
 */
#include "platform/report/model/PictureView.h"

#include "platform/report/model/ReportError.h"

#include <QFile>
#include <QPainter>

namespace platform {

namespace {

bool isPng(const QByteArray& d) {
    // The signature holds no zero byte, so the C string comparison covers all of it.
    return d.startsWith("\x89PNG\r\n\x1a\n");
}

bool isJpeg(const QByteArray& d) {
    return d.startsWith("\xff\xd8\xff");
}

} // namespace

PictureView::PictureView(QObject* parent) : ReportView(parent) {
    setWidth(100);
    setHeight(100);
}

void PictureView::setPictureData(const QByteArray& data) {
    if (data.isEmpty()) {
        m_data.clear();
        m_image = QImage();
        return;
    }
    // The content decides the format; a file name extension plays no part.
    const char* format = isPng(data) ? "PNG" : isJpeg(data) ? "JPEG" : nullptr;
    if (!format)
        throw ReportError(QStringLiteral("The picture of %1 is neither a PNG nor a JPEG file").arg(name()));
    // Decoding into a local image means that a failure leaves the previous picture untouched.
    QImage img;
    if (!img.loadFromData(data, format))
        throw ReportError(QStringLiteral("The picture of %1 cannot be decoded").arg(name()));
    m_data = data;
    m_image = img;
}

void PictureView::loadPictureFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    setPictureData(f.readAll());
}

QString PictureView::pictureFormat() const {
    return isPng(m_data) ? QStringLiteral("PNG") : isJpeg(m_data) ? QStringLiteral("JPEG") : QString();
}

QByteArray PictureView::writeBinaryProperty(const QString& name) const {
    // The stored bytes go out as they came in, without another encoding.
    if (name == QLatin1String("Picture") && !m_data.isEmpty())
        return m_data;
    return QByteArray();
}

void PictureView::readBinaryProperty(const QString& name, const QByteArray& data) {
    if (name == QLatin1String("Picture"))
        setPictureData(data);
    else
        ReportView::readBinaryProperty(name, data);
}

void PictureView::drawContent() {
    QPainter* p = painter();
    if (!p || m_image.isNull())
        return;
    QRectF target(QPointF(FX, FY), QPointF(FX1, FY1));
    if (!m_stretched) {
        // Unstretched, a 200 by 100 pixel image at scale 2 takes 400 by 200, even beyond the
        // view's rectangle.
        target.setSize(QSizeF(m_image.width() * scaleX(), m_image.height() * scaleY()));
    } else if (m_keepAspect) {
        // The same image in a 100 by 100 target becomes 100 by 50.
        const QSizeF s = QSizeF(m_image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target.setSize(s);
    }
    // Centring comes after sizing: the 50 high image then starts 25 below the top.
    if (m_center)
        target.moveCenter(QRectF(QPointF(FX, FY), QPointF(FX1, FY1)).center());
    p->drawImage(target, m_image);
}

} // namespace platform
