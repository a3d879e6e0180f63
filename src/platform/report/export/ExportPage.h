#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <vector>

namespace platform {

// One positioned item of an export page: see ExportLayout.h for what each kind carries.
struct ExportItem {
    enum Kind : std::uint8_t { Text, Number, Date, Image };

    // The rectangle in millimetres; float keeps an item small and is exact to far below 0.01 mm.
    float x = 0, y = 0, width = 0, height = 0;
    Kind kind = Text;
    int style = 0;  // index into ExportLayout::styles()
    int image = -1; // index into ExportLayout::images() for Image items
    double value = 0;
    QString text;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
};

// The items of one page, its size in millimetres.
class ExportPage {
public:
    ExportPage() = default;
    explicit ExportPage(QSizeF sizeMm) : m_size(sizeMm) {}

    QSizeF size() const { return m_size; }
    void setSize(QSizeF sizeMm) { m_size = sizeMm; }

    ExportItem& addText(const QRectF& rect, const QString& text, int style = 0);
    ExportItem& addNumber(const QRectF& rect, double value, const QString& shownText, int style = 0);
    ExportItem& addDate(const QRectF& rect, double serial, const QString& shownText, int style = 0);
    ExportItem& addImage(const QRectF& rect, int image);
    ExportItem& add(const ExportItem& item);

    const std::vector<ExportItem>& items() const { return m_items; }
    std::vector<ExportItem>& items() { return m_items; }
    void reserve(std::size_t count) { m_items.reserve(count); }

private:
    QSizeF m_size{210, 297};
    std::vector<ExportItem> m_items;
};

} // namespace platform
