#include "platform/report/view/PageRenderer.h"

#include "platform/report/model/MemoView.h"
#include "platform/report/engine/PreparedReport.h"
#include "platform/report/model/RichView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace platform {

namespace {

// Report pixels are 96 per inch; text is measured on a device of that resolution.
constexpr int kReportDpi = 96;

const QPaintDevice& measuringDevice() {
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
        i.setDotsPerMeterX(int(std::lround(kReportDpi / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(kReportDpi / 0.0254)));
        return i;
    }();
    return image;
}

int textFlags(const MemoView& memo) {
    int flags = 0;
    switch (memo.hAlign()) {
    case MemoView::AlignRight:
        flags |= Qt::AlignRight;
        break;
    case MemoView::AlignCenter:
        flags |= Qt::AlignHCenter;
        break;
    case MemoView::AlignBlock:
        flags |= Qt::AlignJustify;
        break;
    default:
        flags |= Qt::AlignLeft;
    }
    switch (memo.vAlign()) {
    case MemoView::AlignBottom:
        flags |= Qt::AlignBottom;
        break;
    case MemoView::AlignMiddle:
        flags |= Qt::AlignVCenter;
        break;
    default:
        flags |= Qt::AlignTop;
    }
    if (memo.wordWrap())
        flags |= Qt::TextWordWrap;
    return flags;
}

} // namespace

double PageRenderer::textHeight(const MemoView& memo, const QString& text) {
    const QFontMetricsF fm(memo.font(), &measuringDevice());
    const double w = std::max(1.0, memo.width() - 2 * memo.gapX());
    if (text.isEmpty())
        return 2 * memo.gapY();
    const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e7), textFlags(memo) & ~Qt::AlignVertical_Mask, text);
    return r.height() + 2 * memo.gapY();
}

const PageRenderer::DeviceFont& PageRenderer::deviceFont(const MemoView& memo, QPainter* painter,
                                                         double scaleY) {
    const int dpi = painter->device() ? painter->device()->logicalDpiY() : kReportDpi;
    const FontKey key{&memo, scaleY, dpi};
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        DeviceFont d;
        d.font = memo.font();
        // A point on the report is 96/72 report pixels, `scaleY` device pixels each.
        d.font.setPointSizeF(std::max(0.1, memo.fontSize() * kReportDpi * scaleY / dpi));
        d.id = ++m_nextFontId;
        it = m_fonts.insert(key, d);
    }
    return *it;
}

void PageRenderer::drawMemoText(MemoView& memo, const QString& text) {
    QPainter* p = memo.painter();
    if (!p || text.isEmpty())
        return;
    const double sx = memo.scaleX(), sy = memo.scaleY();
    const QRectF box(memo.FX + memo.gapX() * sx, memo.FY + memo.gapY() * sy,
                     std::max(0.0, (memo.FX1 - memo.FX) - 2 * memo.gapX() * sx),
                     std::max(0.0, (memo.FY1 - memo.FY) - 2 * memo.gapY() * sy));
    const DeviceFont& font = deviceFont(memo, p, sy);
    if (p != m_fontPainter || font.id != m_fontSet) {
        p->setFont(font.font);
        m_fontPainter = p;
        m_fontSet = font.id;
    }
    p->setPen(memo.fontColor());
    if (memo.rotation() % 360 == 0) {
        // QPainter cuts a text to its box itself, and only when the laid-out text does not fit;
        // a clip of our own around every text would cost much on printers and in PDF.
        p->drawText(box, textFlags(memo), text);
        return;
    }
    // Rotated text turns about the box's centre and stays inside its object.
    p->save();
    p->setClipRect(QRectF(memo.FX, memo.FY, memo.FX1 - memo.FX, memo.FY1 - memo.FY), Qt::IntersectClip);
    const QPointF c = box.center();
    p->translate(c);
    p->rotate(-memo.rotation());
    const bool quarter = (memo.rotation() / 90) % 2 != 0;
    const QSizeF s = quarter ? QSizeF(box.height(), box.width()) : box.size();
    p->drawText(QRectF(QPointF(-s.width() / 2, -s.height() / 2), s), textFlags(memo), text);
    p->restore();
}

void PageRenderer::drawObject(const PreparedReport& report, const PreparedObject& o, QPainter* painter,
                              double scaleX, double scaleY, const QPointF& offset, bool printing) {
    ReportView* v = report.viewOf(o);
    if (!v || (printing && !v->isPrintable()))
        return;
    // Styles are parentless copies: their position is their page position.
    v->setLeft(o.left);
    v->setTop(o.top);
    v->setWidth(o.width);
    v->setHeight(o.height);
    v->setPrinting(printing);
    if (auto* memo = qobject_cast<MemoView*>(v)) {
        memo->BeginDraw(painter, scaleX, scaleY, offset.x(), offset.y());
        memo->DrawBackground();
        drawMemoText(*memo, o.text);
        memo->DrawFrame();
        return;
    }
    if (auto* rich = qobject_cast<RichView*>(v))
        rich->setRichText(o.text);
    painter->save();
    v->Draw(painter, scaleX, scaleY, offset.x(), offset.y());
    painter->restore();
}

QImage PageRenderer::objectImage(const PreparedReport& report, const PreparedObject& o, int dpi) {
    const double scale = std::max(1, dpi) / double(kReportDpi);
    QImage image(std::max(1, int(std::ceil(o.width * scale))), std::max(1, int(std::ceil(o.height * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    m_fontPainter = nullptr;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PreparedObject local = o;
    local.left = 0;
    local.top = 0;
    drawObject(report, local, &p, scale, scale, QPointF(0, 0), true);
    m_fontPainter = nullptr;
    return image;
}

QPageLayout PageRenderer::pageLayout(const PreparedPage& page) {
    const bool landscape = page.paperWidth > page.paperHeight;
    const QSizeF portrait =
        landscape ? QSizeF(page.paperHeight, page.paperWidth) : QSizeF(page.paperWidth, page.paperHeight);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void PageRenderer::drawPage(const PreparedReport& report, int index, QPainter* painter, double scale,
                            const QPointF& offset, bool printing, bool withPaper) {
    if (index < 0 || index >= report.pageCount() || !painter)
        return;
    const PreparedPage& page = report.page(index);
    m_fontPainter = nullptr; // a painter of its own: its font is not known
    if (withPaper)
        painter->fillRect(
            QRectF(offset.x(), offset.y(), page.widthPixels() * scale, page.heightPixels() * scale),
            Qt::white);
    for (const PreparedObject& o : page.objects)
        drawObject(report, o, painter, scale, scale, offset, printing);
}

} // namespace platform
