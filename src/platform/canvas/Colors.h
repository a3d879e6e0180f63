#pragma once

// Colour values as the stored charts hold them: 32-bit, low byte red, then green and blue; values
// 0xFF0000nn name the system colours (nn the index), clNone and clDefault stand apart.

#include <QByteArray>
#include <QColor>
#include <optional>

namespace platform {

using TColor = qint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindowText = TColor(0xFF000008);
constexpr TColor clWindow = TColor(0xFF000005);
constexpr TColor clBtnFace = TColor(0xFF00000F);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The colour as RGB: system colours by the classic desktop scheme, clNone/clDefault as black.
QColor toQColor(TColor c);
TColor fromQColor(const QColor& c);

// The stored identifier of a colour ("clRed", "clWindowText"), or nothing for a plain value.
std::optional<QByteArray> colorToIdent(TColor c);
std::optional<TColor> identToColor(const QByteArray& ident);

} // namespace platform

#include "platform/stream/ComponentPropertyTable.h"

namespace platform {

// A colour as the component stream stores it: its identifier when it has one, else the integer.
ComponentValue storedColor(TColor c);
TColor readStoredColor(const QByteArray& propertyName, const ComponentValue& v);

template <class T>
PropertyTable<T>& addColorProperty(PropertyTable<T>& table, const QByteArray& name, TColor T::*member,
                                   std::optional<TColor> skip) {
    return table.template value<TColor>(
        name, [member](const T& o) { return o.*member; }, [member](T& o, TColor v) { o.*member = v; }, skip,
        &storedColor, [name](const ComponentValue& v) { return readStoredColor(name, v); });
}

} // namespace platform
