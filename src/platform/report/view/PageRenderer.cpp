#include "platform/report/view/PageRenderer.h"

#include "platform/report/engine/PreparedReport.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/RichView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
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

const PageRenderer::LayoutFont& PageRenderer::layoutFont(const MemoView& memo) {
    auto it = m_fonts.find(&memo);
    if (it == m_fonts.end()) {
        // Resolved for the measuring device: the same metrics on every device.
        LayoutFont f{QFont(memo.font(), &measuringDevice()), 0};
        f.leading = QFontMetricsF(f.font, &measuringDevice()).leading();
        it = m_fonts.insert(&memo, f);
    }
    return *it;
}

void PageRenderer::drawMemoText(MemoView& memo, const QString& text) {
    QPainter* p = memo.painter();
    if (!p || text.isEmpty())
        return;
    // The text is laid out once in report pixels, on the device the preparation measured it on,
    // and drawn through the painter's scale: line breaks and widths are the same on the screen, on
    // printers and in PDF whatever their resolution and hinting.
    const double w = std::max(0.0, memo.width() - 2 * memo.gapX());
    const double h = std::max(0.0, memo.height() - 2 * memo.gapY());
    const int flags = textFlags(memo);
    const bool quarter = (memo.rotation() / 90) % 2 != 0;
    const double lineWidth = quarter ? h : w;
    const double boxHeight = quarter ? w : h;

    QString laidOut = text;
    // Line ends as the measuring of heights takes them: a line feed breaks, a carriage return is a
    // space.
    laidOut.replace(QLatin1Char('\r'), QLatin1Char(' '));
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const LayoutFont& font = layoutFont(memo);
    QTextLayout layout(laidOut, font.font, const_cast<QPaintDevice*>(&measuringDevice()));
    QTextOption option(Qt::Alignment(flags & Qt::AlignHorizontal_Mask));
    option.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const double leading = font.leading;
    double height = -leading;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    double y = 0;
    if (flags & Qt::AlignBottom)
        y = boxHeight - height;
    else if (flags & Qt::AlignVCenter)
        y = (boxHeight - height) / 2;

    const double sx = memo.scaleX(), sy = memo.scaleY();
    p->setPen(memo.fontColor());
    // A clip only where the laid-out text does not fit its box or turns in it: a saved state and
    // a clip around every text would cost much on printers and in PDF.
    const bool rotated = memo.rotation() % 360 != 0;
    const bool clipped = rotated || height > boxHeight + 0.01 || widest > lineWidth + 0.01;
    if (clipped) {
        p->save();
        p->setClipRect(QRectF(memo.FX, memo.FY, memo.FX1 - memo.FX, memo.FY1 - memo.FY), Qt::IntersectClip);
    }
    const QTransform deviceTransform = p->transform();
    QTransform t = deviceTransform;
    t.translate(memo.FX + memo.gapX() * sx, memo.FY + memo.gapY() * sy);
    t.scale(sx, sy);
    if (rotated) {
        // Rotated text turns about the box's centre and stays inside its object.
        t.translate(w / 2, h / 2);
        t.rotate(-memo.rotation());
        t.translate(-lineWidth / 2, -boxHeight / 2);
    }
    p->setTransform(t);
    layout.draw(p, QPointF(0, y));
    if (clipped)
        p->restore();
    else
        p->setTransform(deviceTransform);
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
    // Views that size their drawing by the device's resolution find the asked one.
    image.setDotsPerMeterX(int(std::lround(std::max(1, dpi) / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(std::max(1, dpi) / 0.0254)));
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PreparedObject local = o;
    local.left = 0;
    local.top = 0;
    drawObject(report, local, &p, scale, scale, QPointF(0, 0), true);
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
    if (withPaper)
        painter->fillRect(
            QRectF(offset.x(), offset.y(), page.widthPixels() * scale, page.heightPixels() * scale),
            Qt::white);
    for (const PreparedObject& o : page.objects)
        drawObject(report, o, painter, scale, scale, offset, printing);
}

} // namespace platform
