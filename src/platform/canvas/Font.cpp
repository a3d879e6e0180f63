/*
 * Converts a font's height to and from points, builds the matching Qt font and describes the font
 * to the component stream. Height holds the size; size() and setSize() derive points from it
 * through PixelsPerInch, which has no entry in the property table. PixelsPerInch must therefore be
 * right before setSize() is called, and changing it later changes the points but not the pixels.
 */
#include "platform/canvas/Font.h"

#include <cmath>

namespace platform {

namespace {

// Rounds to the nearest integer, halves away from zero. Multiplying as double keeps a * b from
// overflowing int, and a zero divisor gives -1, as Win32's MulDiv does.
int mulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    return int(std::lround(double(a) * b / c));
}

const QList<std::pair<qint32, const char*>> charsets{
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

// The index is the bit number in Font::Style: fsUnderline at index 2 is bit value 4. The order
// must match FontStyle.
const QList<QByteArray> styleIdents{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

} // namespace

int Font::size() const {
    // Height -11 at 96 per inch is -8.25, rounded to -8, so 8 points. A positive (cell) height
    // gives a negative result.
    return -mulDiv(Height, 72, PixelsPerInch);
}

void Font::setSize(int points) {
    // The minus sign selects character height: 8 points at 96 per inch is 10.67, rounded to 11,
    // stored as -11.
    Height = -mulDiv(points, PixelsPerInch, 72);
}

QFont Font::toQFont() const {
    QFont f(Name);
    // Qt takes only pixel sizes above zero, so height 0 becomes 1. The sign is dropped: 16 and -16
    // give the same Qt size.
    f.setPixelSize(std::max(1, std::abs(Height)));
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    if (Pitch == FontPitch::Fixed)
        f.setFixedPitch(true);
    // The other qualities, ClearType included, keep Qt's default strategy.
    if (Quality == FontQuality::NonAntialiased)
        f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

const PropertyTable<Font>& Font::properties() {
    static const PropertyTable<Font> table = [] {
        PropertyTable<Font> t;
        t.custom(
            "Charset",
            [](const Font& f, const Font*) -> std::optional<ComponentValue> {
                for (const auto& [v, ident] : charsets)
                    if (v == f.Charset)
                        return ComponentValue::fromIdent(ident);
                // A number without a name is still written, as a plain integer.
                return ComponentValue::fromInteger(f.Charset);
            },
            [](Font& f, const ComponentValue& v) {
                // Names match regardless of case; one that is not in the list falls through to the
                // integer conversion with its 0 to 255 range.
                if (v.type == ValueType::Ident) {
                    for (const auto& [c, ident] : charsets)
                        if (qstricmp(ident, v.ident.constData()) == 0) {
                            f.Charset = c;
                            return;
                        }
                }
                f.Charset = qint32(PropertyTable<Font>::toInteger("Charset", v, 0, 255));
            });
        addColorProperty(t, "Color", &Font::Color, std::nullopt);
        t.integer("Height", &Font::Height);
        t.value<QString>(
            "Name", [](const Font& f) { return f.Name; }, [](Font& f, QString v) { f.Name = v; },
            std::nullopt, &ComponentValue::fromString,
            [](const ComponentValue& v) { return PropertyTable<Font>::toString("Name", v); });
        t.integer("Orientation", &Font::Orientation, 0);
        t.enumeration("Pitch", &Font::Pitch, {"fpDefault", "fpVariable", "fpFixed"}, FontPitch::Default);
        t.custom(
            "Style",
            [](const Font& f, const Font*) -> std::optional<ComponentValue> {
                QList<QByteArray> members;
                // Style 5 (1 + 4) gives fsBold and fsUnderline; bits beyond the four names are not
                // written.
                for (int i = 0; i < styleIdents.size(); ++i)
                    if (f.Style & (1 << i))
                        members.append(styleIdents[i]);
                return ComponentValue::fromSet(members);
            },
            [](Font& f, const ComponentValue& v) {
                if (v.type != ValueType::Set)
                    throw ComponentPropertyError("Invalid property value of Style");
                // Collected apart and assigned last, so a member that makes toOrdinal throw leaves
                // the font's style as it was. A repeated member just sets its bit again.
                quint8 bits = 0;
                for (const QByteArray& m : v.members) {
                    const int i =
                        PropertyTable<Font>::toOrdinal("Style", ComponentValue::fromIdent(m), styleIdents);
                    bits |= quint8(1 << i);
                }
                f.Style = bits;
            });
        t.enumeration("Quality", &Font::Quality,
                      {"fqDefault", "fqDraft", "fqProof", "fqNonAntialiased", "fqAntialiased", "fqClearType",
                       "fqClearTypeNatural"},
                      FontQuality::Default);
        return t;
    }();
    return table;
}

} // namespace platform
