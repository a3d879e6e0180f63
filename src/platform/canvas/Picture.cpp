/*
 * Holds a picture as a class name and raw bytes, packs both into one block and back, and decodes
 * an image only on request.
 */
#include "platform/canvas/Picture.h"

#include "platform/stream/ComponentValue.h"

#include <QBuffer>

namespace platform {

void Picture::clear() {
    graphicClass.clear();
    graphicData.clear();
}

QByteArray Picture::data() const {
    if (isEmpty())
        return {};
    QByteArray r;
    // The length takes one byte, so a name may have up to 255 bytes: "TPngImage" gives 9, and its
    // data starts at offset 10.
    r.append(char(quint8(graphicClass.size())));
    r.append(graphicClass);
    r.append(graphicData);
    return r;
}

void Picture::setData(const QByteArray& data) {
    if (data.isEmpty()) {
        clear();
        return;
    }
    const int n = quint8(data[0]);
    // A name that fills the whole block is accepted and leaves the graphic data empty.
    if (n == 0 || n + 1 > data.size())
        throw ComponentStreamError("Invalid picture data in the component stream");
    graphicClass = data.mid(1, n);
    graphicData = data.mid(1 + n);
}

void Picture::setImage(const QImage& image) {
    if (image.isNull()) {
        clear();
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    graphicClass = "TPngImage";
    graphicData = png;
}

QImage Picture::image() const {
    QImage img;
    // Bytes that Qt cannot decode leave a null image.
    img.loadFromData(graphicData);
    return img;
}

} // namespace platform
