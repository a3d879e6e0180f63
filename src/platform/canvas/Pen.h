#pragma once

#include "platform/canvas/Colors.h"

namespace platform {

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame, UserStyle, Alternate };
enum class PenMode {
    Black,
    White,
    Nop,
    Not,
    Copy,
    NotCopy,
    MergePenNot,
    MaskPenNot,
    MergeNotPen,
    MaskNotPen,
    Merge,
    NotMerge,
    Mask,
    NotMask,
    Xor,
    NotXor
};

// The settings of a drawing pen (stored as Color, Mode, Style, Width; defaults black, copy,
// solid, 1). Drawing turns them into a device pen (GeometricPen).
class Pen {
public:
    virtual ~Pen() = default;

    TColor Color = clBlack;
    PenMode Mode = PenMode::Copy;
    PenStyle Style = PenStyle::Solid;
    qint32 Width = 1;

    // Copies colour, mode, style and width.
    void assignPen(const Pen& source);

    static const PropertyTable<Pen>& properties();
    static const QList<QByteArray>& styleIdents();
};

} // namespace platform
