/*
 * Builds the items of a page: each typed adder fills the common part through makeItem, sets what
 * its kind needs and appends the result through add.
 */
#include "platform/report/export/ExportPage.h"

namespace platform {

// Stores a copy; the returned reference allows later changes but may dangle once another item is
// added.
ExportItem& ExportPage::add(const ExportItem& item) {
    m_items.push_back(item);
    return m_items.back();
}

// Leaves value at 0 and image at -1 for the caller to set; a negative width or height is kept.
static ExportItem makeItem(const QRectF& r, ExportItem::Kind kind, int style) {
    ExportItem item;
    item.x = float(r.x());
    item.y = float(r.y());
    item.width = float(r.width());
    item.height = float(r.height());
    item.kind = kind;
    item.style = style;
    return item;
}

ExportItem& ExportPage::addText(const QRectF& rect, const QString& text, int style) {
    ExportItem item = makeItem(rect, ExportItem::Text, style);
    item.text = text;
    return add(item);
}

ExportItem& ExportPage::addNumber(const QRectF& rect, double value, const QString& shownText, int style) {
    ExportItem item = makeItem(rect, ExportItem::Number, style);
    item.value = value;
    item.text = shownText;
    return add(item);
}

ExportItem& ExportPage::addDate(const QRectF& rect, double serial, const QString& shownText, int style) {
    ExportItem item = makeItem(rect, ExportItem::Date, style);
    item.value = serial;
    item.text = shownText;
    return add(item);
}

ExportItem& ExportPage::addImage(const QRectF& rect, int image) {
    ExportItem item = makeItem(rect, ExportItem::Image, 0);
    item.image = image;
    return add(item);
}

} // namespace platform
