/*
 * Writes the Office drawing data that places pictures on the sheets of a BIFF8 workbook. blip()
 * collects the picture bytes and numbers them, and sheetDrawing() writes one sheet's shapes, which
 * refer to those numbers, with shape ids from clusters reserved for that sheet. drawingGroup()
 * describes the pictures and clusters of the whole workbook from the state the other two leave, so
 * its result is complete only after their last calls. Lengths precede contents in this format, so
 * inner parts are built or measured before their containers.
 */
#include "platform/report/export/XlsDrawing.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>

namespace platform {

namespace {

using B = XlsBiffStream;

constexpr std::uint16_t kMsoDrawingGroup = 0x00EB;
constexpr std::uint16_t kMsoDrawing = 0x00EC;
constexpr std::uint16_t kObj = 0x005D;

// An Office drawing record header: version and instance, type, length of what follows.
void header(QByteArray& d, int version, int instance, std::uint16_t type, std::uint32_t length) {
    // The version takes the low 4 bits and the instance the 12 above: version 2 with instance 75
    // gives 1,202. Containers have version 0xF, and `length` leaves out these 8 header bytes.
    B::u16(d, std::uint16_t(version | instance << 4));
    B::u16(d, type);
    B::u32(d, length);
}

QByteArray pictureShape(const XlsDrawing::Picture& p, std::uint32_t spid) {
    QByteArray d;
    // The sum covers the shape (8 + 8), its one property (8 + 6), the anchor (8 + 18) and the
    // empty last record (8): 64, so a shape takes 72 bytes. It must change with any part below.
    header(d, 0xF, 0, 0xF004, 8 + 8 + 8 + 6 + 8 + 18 + 8);
    header(d, 2, 75, 0xF00A, 8); // a picture frame
    B::u32(d, spid);
    B::u32(d, 0x0A00); // has an anchor, has a shape type
    header(d, 3, 1, 0xF00B, 6);
    B::u16(d, 0x4104); // the picture: a blip of the store
    B::u32(d, std::uint32_t(p.blip));
    header(d, 0, 0, 0xF010, 18);
    B::u16(d, 0); // moves and sizes with the cells
    // The top left corner comes first, then the bottom right, each as column, offset, row, offset.
    // With the flags before them these eight values make the 18 bytes.
    for (std::uint16_t v : {p.column1, p.dx1, p.row1, p.dy1, p.column2, p.dx2, p.row2, p.dy2})
        B::u16(d, v);
    header(d, 0, 0, 0xF011, 0);
    return d;
}

// A chain of parts, each with a 16-bit type, a 16-bit size and its data; 18 is the type of object,
// the id, the flags and 12 zero bytes.
QByteArray objRecord(int id) {
    QByteArray d;
    B::u16(d, 0x15); // common object data
    B::u16(d, 18);
    B::u16(d, 8); // a picture
    B::u16(d, std::uint16_t(id));
    B::u16(d, 0x6011);
    d.append(QByteArray(12, '\0'));
    B::u16(d, 0x07); // clipboard format
    B::u16(d, 2);
    B::u16(d, 0xFFFF);
    B::u16(d, 0x08); // picture options
    B::u16(d, 2);
    B::u16(d, 0x0001);
    B::u16(d, 0x00); // end
    B::u16(d, 0x00);
    return d;
}

} // namespace

// Gives the picture's number in the store, from 1, or 0 when the data is no readable image. Call
// it once for each placement, as every successful call adds to the reference count that the store
// records. Pictures are told apart by `key` alone; for a known key `data` is not looked at.
int XlsDrawing::blip(int key, const QByteArray& data) {
    const auto found = m_blipOfKey.constFind(key);
    if (found != m_blipOfKey.constEnd()) {
        if (*found > 0)
            ++m_blips[std::size_t(*found - 1)].references;
        return *found;
    }
    Blip b;
    // PNG and JPEG are recognised by their first bytes and stored unchanged; anything else that
    // can be decoded is stored as PNG.
    if (data.startsWith("\x89PNG\r\n\x1a\n")) {
        b.data = data;
        b.png = true;
    } else if (data.startsWith("\xff\xd8\xff")) {
        b.data = data;
        b.png = false;
    } else {
        const QImage image = QImage::fromData(data);
        if (image.isNull()) {
            // The failure is remembered too, so that the same key is not decoded again.
            m_blipOfKey.insert(key, 0);
            return 0;
        }
        QBuffer buffer(&b.data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        b.png = true;
    }
    // The store has a 16-byte identifier for each picture, which is the length of an MD4 hash.
    b.uid = QCryptographicHash::hash(b.data, QCryptographicHash::Md4);
    b.references = 1;
    m_blips.push_back(std::move(b));
    const int id = int(m_blips.size());
    m_blipOfKey.insert(key, id);
    return id;
}

void XlsDrawing::sheetDrawing(XlsBiffStream& stream, const std::vector<Picture>& pictures) {
    // A sheet without pictures takes no drawing number and no ids.
    if (pictures.empty())
        return;
    const std::size_t count = std::min<std::size_t>(pictures.size(), MaxPicturesPerSheet);
    const std::size_t index = m_nextDrawing++;
    // An entry is made only when its number is reached for the first time. If it exists, its ids
    // are used again, so the sheets must then come in the same order with the same picture counts.
    if (index == m_drawings.size()) {
        // The group shape needs an id as well: 1,023 pictures fill one cluster of 1,024 ids, and
        // 1,024 pictures take two.
        const auto clusters = std::uint32_t((count + 1 + 1023) / 1024);
        m_drawings.push_back(Drawing{int(count) + 1, m_nextCluster, clusters});
        m_nextCluster += clusters;
    }
    const auto dg = std::uint32_t(index + 1);
    // The cluster number times 1,024. A first cluster of 3 gives id 3,072 to the group shape and
    // 3,073 to the first picture.
    const std::uint32_t firstSpid = m_drawings[index].firstCluster << 10;

    std::vector<QByteArray> shapes;
    std::uint32_t shapesLength = 0;
    for (std::size_t i = 0; i < count; ++i) {
        shapes.push_back(pictureShape(pictures[i], firstSpid + 1 + std::uint32_t(i)));
        shapesLength += std::uint32_t(shapes.back().size());
    }
    // The containers' lengths cover the shapes of all the sheet's MSODRAWING records.
    const std::uint32_t groupShape = 8 + (8 + 16) + (8 + 8); // container: group, shape
    // One picture of 72 bytes gives 8 + 48 + 72 = 128, and the outer container below adds 16 for
    // the drawing's counts: 144.
    const std::uint32_t shapeGroup = 8 + groupShape + shapesLength;
    QByteArray first;
    header(first, 0xF, 0, 0xF002, (8 + 8) + shapeGroup);
    header(first, 0, int(dg), 0xF008, 8);
    B::u32(first, std::uint32_t(count) + 1);
    B::u32(first, firstSpid + std::uint32_t(count));
    header(first, 0xF, 0, 0xF003, shapeGroup - 8);
    header(first, 0xF, 0, 0xF004, groupShape - 8);
    header(first, 1, 0, 0xF009, 16);
    first.append(QByteArray(16, '\0'));
    header(first, 2, 0, 0xF00A, 8);
    B::u32(first, firstSpid);
    B::u32(first, 0x0005); // the group shape of the drawing
    // Only the first record carries the container headers; later shapes continue inside them. Each
    // shape is followed at once by its OBJ record, numbered from 1 on every sheet.
    for (std::size_t i = 0; i < count; ++i) {
        stream.record(kMsoDrawing, i == 0 ? first + shapes[i] : shapes[i]);
        stream.record(kObj, objRecord(int(i) + 1));
    }
}

QByteArray XlsDrawing::drawingGroup() const {
    // The id clusters, each with its drawing and how many of its ids are taken (plus one).
    std::uint32_t totalShapes = 0, maxSpid = 0;
    // Entries stand in the order of the cluster numbers, which holds because sheetDrawing() hands
    // out clusters in the order of m_drawings.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> clusters;
    for (std::size_t i = 0; i < m_drawings.size(); ++i) {
        const Drawing& d = m_drawings[i];
        totalShapes += std::uint32_t(d.shapes);
        maxSpid = std::max(maxSpid, (d.firstCluster << 10) + std::uint32_t(d.shapes));
        std::uint32_t left = std::uint32_t(d.shapes);
        for (std::uint32_t c = 0; c < d.clusters; ++c) {
            // A drawing of 1,500 shapes fills its first cluster with 1,024 and leaves 476 for the
            // second, which is entered as 477.
            const std::uint32_t used = std::min<std::uint32_t>(left, 1024);
            clusters.emplace_back(std::uint32_t(i + 1), used == 1024 ? 1024 : used + 1);
            left -= used;
        }
    }
    QByteArray dgg;
    header(dgg, 0, 0, 0xF006, 16 + 8 * std::uint32_t(clusters.size()));
    B::u32(dgg, maxSpid);
    B::u32(dgg, std::uint32_t(clusters.size()) + 1);
    B::u32(dgg, totalShapes);
    B::u32(dgg, std::uint32_t(m_drawings.size()));
    for (const auto& [drawing, used] : clusters) {
        B::u32(dgg, drawing);
        B::u32(dgg, used);
    }

    QByteArray store;
    for (const Blip& b : m_blips) {
        // The picture's own record: header, identifier with one tag byte, and data. A PNG of 1,000
        // bytes gives 1,025, and its store entry, with 36 bytes of fixed fields, 1,061.
        const std::uint32_t blipLength = 8 + 17 + std::uint32_t(b.data.size());
        header(store, 2, b.png ? 6 : 5, 0xF007, 36 + blipLength);
        B::u8(store, b.png ? 6 : 5);
        B::u8(store, b.png ? 6 : 5);
        store.append(b.uid);
        B::u16(store, 0xFF);
        B::u32(store, blipLength);
        B::u32(store, std::uint32_t(b.references));
        B::u32(store, 0);
        store.append(QByteArray(4, '\0'));
        header(store, 0, b.png ? 0x6E0 : 0x46A, b.png ? 0xF01E : 0xF01D, 17 + std::uint32_t(b.data.size()));
        store.append(b.uid);
        B::u8(store, 0xFF);
        store.append(b.data);
    }
    QByteArray bstore;
    header(bstore, 0xF, int(m_blips.size()), 0xF001, std::uint32_t(store.size()));
    bstore.append(store);

    QByteArray opt;
    // The instance is the number of properties, each a 16-bit id and a 32-bit value: 3 × 6 = 18
    // bytes.
    header(opt, 3, 3, 0xF00B, 18);
    B::u16(opt, 0x00BF);
    B::u32(opt, 0x00080008);
    B::u16(opt, 0x0181);
    B::u32(opt, 0x08000041);
    B::u16(opt, 0x01C0);
    B::u32(opt, 0x08000040);
    QByteArray colors;
    header(colors, 0, 4, 0xF11E, 16);
    for (std::uint32_t c : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u})
        B::u32(colors, c);

    QByteArray out;
    header(out, 0xF, 0, 0xF000, std::uint32_t(dgg.size() + bstore.size() + opt.size() + colors.size()));
    out.append(dgg);
    out.append(bstore);
    out.append(opt);
    out.append(colors);
    return out;
}

} // namespace platform
