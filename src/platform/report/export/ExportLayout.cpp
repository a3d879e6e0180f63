/*
 * Holds a report's pages, pictures and shared styles, with items referring to styles and pictures
 * by index. Styles go through a hash lookup that narrows the candidates before a full comparison,
 * while pictures and pages are simply appended. No method here removes a style or picture, so an
 * index once returned keeps its meaning.
 */
#include "platform/report/export/ExportLayout.h"

#include <QHash>

namespace platform {

namespace {

std::size_t styleHash(const ExportStyle& s) {
    std::size_t h = qHash(s.fontFamily);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(qHash(s.fontSize));
    // One bit per flag: bold with underline gives 1 + 4 = 5.
    mix(std::size_t(s.bold) | std::size_t(s.italic) << 1 | std::size_t(s.underline) << 2 |
        std::size_t(s.strikeOut) << 3 | std::size_t(s.wordWrap) << 4);
    mix(s.textColor.rgba());
    mix(s.fillColor.isValid() ? s.fillColor.rgba() : 1);
    mix(s.frameSides);
    mix(s.frameColor.rgba());
    mix(qHash(s.frameWidth));
    mix(std::size_t(s.hAlign) << 8 | s.vAlign);
    mix(qHash(s.displayFormat));
    return h;
}

// Comparing RGBA values leaves out the colour model (RGB, HSV), which QColor's own == also takes
// into account.
QRgb colorKey(const QColor& c) {
    return c.isValid() ? c.rgba() : 0x00ffffffu;
}

} // namespace

bool ExportStyle::operator==(const ExportStyle& o) const {
    return fontFamily == o.fontFamily && fontSize == o.fontSize && bold == o.bold && italic == o.italic &&
           underline == o.underline && strikeOut == o.strikeOut &&
           colorKey(textColor) == colorKey(o.textColor) && colorKey(fillColor) == colorKey(o.fillColor) &&
           frameSides == o.frameSides && colorKey(frameColor) == colorKey(o.frameColor) &&
           frameWidth == o.frameWidth && hAlign == o.hAlign && vAlign == o.vAlign && wordWrap == o.wordWrap &&
           displayFormat == o.displayFormat;
}

ExportLayout::ExportLayout() {
    // Takes index 0, so style() has a front element to fall back on for an index out of range.
    addStyle(ExportStyle());
}

int ExportLayout::addStyle(const ExportStyle& style) {
    const std::size_t h = styleHash(style);
    auto [first, last] = m_styleIndex.equal_range(h);
    for (auto it = first; it != last; ++it) {
        // Different styles can share a hash, so only a full match reuses the index.
        if (m_styles.at(it->second) == style)
            return it->second;
    }
    m_styles.append(style);
    m_styleIndex.emplace(h, int(m_styles.size() - 1));
    return int(m_styles.size() - 1);
}

const ExportStyle& ExportLayout::style(int index) const {
    if (index < 0 || index >= m_styles.size())
        return m_styles.front();
    return m_styles.at(index);
}

int ExportLayout::addImage(const QByteArray& encoded, QSize pixelSize) {
    m_images.append(ExportImage{encoded, pixelSize});
    return int(m_images.size() - 1);
}

ExportPage& ExportLayout::addPage(QSizeF sizeMm) {
    // The returned reference may dangle once another page is added, as the vector can move its
    // pages.
    m_pages.emplace_back(sizeMm);
    return m_pages.back();
}

qint64 ExportLayout::itemCount() const {
    qint64 n = 0;
    for (const ExportPage& p : m_pages)
        n += qint64(p.items().size());
    return n;
}

} // namespace platform
