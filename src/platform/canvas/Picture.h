#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// A stored picture: the class name of its graphic and that graphic's own data, kept as they
// were read so that they are written back unchanged. The "Data" binary property holds the class
// name as a short string followed by the graphic's data; an empty picture stores nothing.
class Picture {
public:
    bool isEmpty() const { return graphicClass.isEmpty(); }
    void clear();

    // The binary "Data" property and back; fromData throws ComponentStreamError on a bad block.
    QByteArray data() const;
    void setData(const QByteArray& data);

    // A picture holding a PNG image (graphic class "TPngImage").
    void setImage(const QImage& image);
    QImage image() const;

    bool operator==(const Picture&) const = default;

    QByteArray graphicClass;
    QByteArray graphicData;
};

} // namespace platform
