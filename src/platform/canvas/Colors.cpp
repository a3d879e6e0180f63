/*
 * Translates colours between stored values, Qt colours and identifiers. One name table serves both
 * directions of the lookup, and the stream helpers build on it to write a name where there is one
 * and an integer otherwise. System colours take their RGB from a fixed table, so the result does
 * not depend on the desktop's theme.
 */
#include "platform/canvas/Colors.h"

#include <array>

namespace platform {

namespace {

struct Named {
    TColor value;
    const char* ident;
};

// No value occurs twice, so a name survives writing and reading back. The array size has to grow
// with a new entry.
const std::array<Named, 52> namedColors{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {TColor(0xFF00000A), "clActiveBorder"},
    {TColor(0xFF000002), "clActiveCaption"},
    {TColor(0xFF00000C), "clAppWorkSpace"},
    {TColor(0xFF000001), "clBackground"},
    {TColor(0xFF00000F), "clBtnFace"},
    {TColor(0xFF000014), "clBtnHighlight"},
    {TColor(0xFF000010), "clBtnShadow"},
    {TColor(0xFF000012), "clBtnText"},
    {TColor(0xFF000009), "clCaptionText"},
    {clDefault, "clDefault"},
    {TColor(0xFF00001B), "clGradientActiveCaption"},
    {TColor(0xFF00001C), "clGradientInactiveCaption"},
    {TColor(0xFF000011), "clGrayText"},
    {TColor(0xFF00000D), "clHighlight"},
    {TColor(0xFF00000E), "clHighlightText"},
    {TColor(0xFF00001A), "clHotLight"},
    {TColor(0xFF00000B), "clInactiveBorder"},
    {TColor(0xFF000003), "clInactiveCaption"},
    {TColor(0xFF000013), "clInactiveCaptionText"},
    {TColor(0xFF000018), "clInfoBk"},
    {TColor(0xFF000017), "clInfoText"},
    {TColor(0xFF000004), "clMenu"},
    {TColor(0xFF00001E), "clMenuBar"},
    {TColor(0xFF00001D), "clMenuHighlight"},
    {TColor(0xFF000007), "clMenuText"},
    {clNone, "clNone"},
    {TColor(0xFF000000), "clScrollBar"},
    {TColor(0xFF000015), "cl3DDkShadow"},
    {TColor(0xFF000016), "cl3DLight"},
    {TColor(0xFF000005), "clWindow"},
    {TColor(0xFF000006), "clWindowFrame"},
    {TColor(0xFF000008), "clWindowText"},
}};

// The classic desktop scheme, by system colour index.
const std::array<quint32, 31> systemRgb{{
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
}};

} // namespace

QColor toQColor(TColor c) {
    // The unsigned cast matters: system colours are negative as TColor, and a signed shift would
    // give -1 instead of 0xFF.
    if (quint32(c) >> 24 == 0xFF) {
        const quint32 index = quint32(c) & 0xFF;
        // The table holds red in the high byte, the reverse of TColor. clHighlight (0xFF00000D)
        // has index 13 and so 0x3399FF: red 0x33, green 0x99, blue 0xFF. An index past the table
        // gives black.
        return index < systemRgb.size() ? QColor::fromRgb(systemRgb[index]) : QColor(Qt::black);
    }
    // Tested before the bytes are split, since the low bytes of clNone (0x1FFFFFFF) would come out
    // as white.
    if (c == clNone || c == clDefault)
        return QColor(Qt::black);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor fromQColor(const QColor& c) {
    // Alpha is dropped, and a system colour does not survive the trip through QColor: clWindow
    // comes back as 0xFFFFFF, which is clWhite.
    return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

std::optional<QByteArray> colorToIdent(TColor c) {
    // Compares the whole value and not the visible colour, so clWindow and clWhite keep their own
    // names although both paint white.
    for (const Named& n : namedColors)
        if (n.value == c)
            return QByteArray(n.ident);
    return std::nullopt;
}

std::optional<TColor> identToColor(const QByteArray& ident) {
    // Case is ignored, so "CLRED" finds clRed.
    for (const Named& n : namedColors)
        if (qstricmp(n.ident, ident.constData()) == 0)
            return n.value;
    return std::nullopt;
}

} // namespace platform

namespace platform {

ComponentValue storedColor(TColor c) {
    if (auto ident = colorToIdent(c))
        return ComponentValue::fromIdent(*ident);
    return ComponentValue::fromInteger(c);
}

// Accepts integers in both the signed and the unsigned 32-bit range, because the cast folds them
// together: -16777208 and 4278190088 both become 0xFF000008, clWindowText. An unknown identifier,
// an integer out of range or another value type ends in the exception.
TColor readStoredColor(const QByteArray& propertyName, const ComponentValue& v) {
    if (v.type == ValueType::Ident) {
        if (auto c = identToColor(v.ident))
            return *c;
    } else if (v.isInteger() && v.integer >= std::numeric_limits<qint32>::min() &&
               v.integer <= std::numeric_limits<quint32>::max()) {
        return TColor(quint32(v.integer));
    }
    throw ComponentPropertyError("Invalid property value of " + propertyName.toStdString());
}

} // namespace platform
