#pragma once

#include "platform/report/model/ReportView.h"

#include <QByteArray>
#include <QImage>

namespace platform {

// A picture kept in the template as the bytes of its PNG or JPEG file (binary property
// "Picture"), so that a template saved again holds the same file.
class PictureView : public ReportView {
    Q_OBJECT
    Q_PROPERTY(bool Stretched READ isStretched WRITE setStretched)
    Q_PROPERTY(bool KeepAspectRatio READ keepAspectRatio WRITE setKeepAspectRatio)
    Q_PROPERTY(bool Center READ isCentered WRITE setCentered)
public:
    explicit PictureView(QObject* parent = nullptr);

    // The file bytes; setPictureData throws ReportError for bytes that are neither PNG nor JPEG
    // or that do not decode. An empty array removes the picture.
    QByteArray pictureData() const { return m_data; }
    void setPictureData(const QByteArray& data);
    // Reads a PNG or JPEG file; throws ReportError when it cannot.
    void loadPictureFile(const QString& path);
    QImage image() const { return m_image; }
    // "PNG", "JPEG" or empty.
    QString pictureFormat() const;

    bool isStretched() const { return m_stretched; }
    void setStretched(bool v) { m_stretched = v; }
    bool keepAspectRatio() const { return m_keepAspect; }
    void setKeepAspectRatio(bool v) { m_keepAspect = v; }
    bool isCentered() const { return m_center; }
    void setCentered(bool v) { m_center = v; }

    QStringList binaryPropertyNames() const override { return {QStringLiteral("Picture")}; }
    QByteArray writeBinaryProperty(const QString& name) const override;
    void readBinaryProperty(const QString& name, const QByteArray& data) override;

protected:
    void drawContent() override;

private:
    QByteArray m_data;
    QImage m_image;
    bool m_stretched = true;
    bool m_keepAspect = true;
    bool m_center = false;
};

} // namespace platform
