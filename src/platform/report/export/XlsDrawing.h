#pragma once

#include "platform/report/export/XlsBiffStream.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <vector>

namespace platform {

// The pictures of an Excel 2000 workbook, as Office drawing records: the pictures themselves are
// stored once in the globals' MSODRAWINGGROUP (a blip store of PNG and JPEG blips), each sheet
// with pictures has one drawing (MSODRAWING records with a group shape and one picture frame per
// picture, each followed by its OBJ record).
//
// The sheets' drawings are made before the group record, which comes first in the file but must
// know every picture and drawing; a writer that makes the sheets again writes the same drawing
// records again. beginPass() starts each pass over the sheets.
class XlsDrawing {
public:
    struct Picture {
        int blip = 0; // from blip()
        // The cells of the top-left and bottom-right corners, with the offsets into them in
        // 1/1024 of the column's width and 1/256 of the row's height.
        std::uint16_t column1 = 0, dx1 = 0, row1 = 0, dy1 = 0;
        std::uint16_t column2 = 0, dx2 = 0, row2 = 0, dy2 = 0;
    };

    // Object ids are 16 bits.
    static constexpr int MaxPicturesPerSheet = 65534;

    void beginPass() { m_nextDrawing = 0; }

    // The 1-based blip of a picture (PNG or JPEG bytes; anything else Qt reads is stored as PNG), 0
    // when the bytes are no picture. The same key gives the same blip.
    int blip(int key, const QByteArray& data);

    // Appends the drawing of one sheet (nothing when `pictures` is empty); at most
    // MaxPicturesPerSheet pictures.
    void sheetDrawing(XlsBiffStream& stream, const std::vector<Picture>& pictures);

    bool isEmpty() const { return m_blips.empty(); }
    // The globals' MSODRAWINGGROUP record data.
    QByteArray drawingGroup() const;

private:
    struct Blip {
        QByteArray data;
        bool png;
        QByteArray uid;
        int references = 0;
    };
    // A drawing's shape ids come from clusters of 1024 ids, consecutive ones when it needs more.
    struct Drawing {
        int shapes; // the group shape and the pictures
        std::uint32_t firstCluster;
        std::uint32_t clusters;
    };

    std::vector<Blip> m_blips;
    QHash<int, int> m_blipOfKey;
    std::vector<Drawing> m_drawings;
    std::size_t m_nextDrawing = 0;
    std::uint32_t m_nextCluster = 1;
};

} // namespace platform
