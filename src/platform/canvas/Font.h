#pragma once

#include "platform/canvas/Colors.h"

#include <QFont>

namespace platform {

enum class FontPitch { Default, Variable, Fixed };
enum class FontQuality { Default, Draft, Proof, NonAntialiased, Antialiased, ClearType, ClearTypeNatural };
enum FontStyle : quint8 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The settings of a text font. Height is in device pixels at PixelsPerInch: negative, the
// character height; positive, the cell height. Size (points) is worked out from Height and not
// stored. Stored: Charset, Color, Height, Name, Orientation (default 0), Pitch (default
// fpDefault), Style, Quality (default fqDefault).
class Font {
public:
    qint32 Charset = 1; // DEFAULT_CHARSET
    TColor Color = clWindowText;
    qint32 Height = -11;
    QString Name = QStringLiteral("Tahoma");
    qint32 Orientation = 0; // tenths of a degree, counter-clockwise
    FontPitch Pitch = FontPitch::Default;
    quint8 Style = 0; // FontStyle bits
    FontQuality Quality = FontQuality::Default;
    qint32 PixelsPerInch = 96;

    int size() const;
    void setSize(int points);

    // A Qt font of the same face, pixel height and style (rotation is the canvas's business).
    QFont toQFont() const;

    bool operator==(const Font&) const = default;

    static const PropertyTable<Font>& properties();
};

} // namespace platform
