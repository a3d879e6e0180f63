/*
 * Turns the prepared pages of a report into positioned items of an export layout.
 * BuildExportLayout walks the pages and their objects in order: a memo gets its style from styleOf
 * and becomes a number or a text, while an object of another kind is painted into an image and
 * added as PNG. Items are placed in millimetres, so the object rectangles are divided by
 * kPixelsPerMm first.
 */
#include "documents/PreparedExportLayout.h"

#include "platform/report/MemoView.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPage.h"
#include "platform/report/ReportView.h"
#include "platform/text/Conversions.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

using platform::ExportStyle;
using platform::MemoView;

namespace {

constexpr double kPixelsPerMm = platform::ReportPage::pixelsPerMillimetre;

ExportStyle styleOf(const MemoView& memo) {
    ExportStyle s;
    s.fontFamily = memo.fontName();
    s.fontSize = memo.fontSize();
    s.bold = memo.fontStyle() & MemoView::Bold;
    s.italic = memo.fontStyle() & MemoView::Italic;
    s.underline = memo.fontStyle() & MemoView::Underline;
    s.strikeOut = memo.fontStyle() & MemoView::StrikeOut;
    s.textColor = memo.fontColor();
    // An invalid or fully transparent fill is not copied, which leaves the style's fillColor at
    // its default.
    if (memo.fillColor().isValid() && memo.fillColor().alpha() > 0)
        s.fillColor = memo.fillColor();
    s.frameSides = std::uint8_t(int(memo.frameSides()) & ExportStyle::AllSides);
    s.frameColor = memo.frameColor();
    s.frameWidth = memo.frameWidth();
    switch (memo.hAlign()) {
    case MemoView::AlignRight:
        s.hAlign = ExportStyle::Right;
        break;
    case MemoView::AlignCenter:
        s.hAlign = ExportStyle::Center;
        break;
    case MemoView::AlignBlock:
        s.hAlign = ExportStyle::Justify;
        break;
    default:
        s.hAlign = ExportStyle::Left;
        break;
    }
    switch (memo.vAlign()) {
    case MemoView::AlignBottom:
        s.vAlign = ExportStyle::Bottom;
        break;
    case MemoView::AlignMiddle:
        s.vAlign = ExportStyle::Middle;
        break;
    default:
        s.vAlign = ExportStyle::Top;
        break;
    }
    s.wordWrap = memo.wordWrap();
    // The format is handed on for numeric memos alone; the text of other kinds goes out as it was
    // prepared.
    if (memo.displayFormatKind() == MemoView::FormatNumeric)
        s.displayFormat = memo.displayFormat();
    return s;
}

} // namespace

void BuildExportLayout(const platform::PreparedReport& report, const QString& title,
                       platform::ExportLayout& layout, int dpi) {
    layout.setTitle(title);
    platform::PageRenderer renderer;
    for (int p = 0; p < report.pageCount(); ++p) {
        const platform::PreparedPage& page = report.page(p);
        platform::ExportPage& out = layout.addPage(QSizeF(page.paperWidth, page.paperHeight));
        for (const platform::PreparedObject& o : page.objects) {
            platform::ReportView* view = report.viewOf(o);
            // Without a view the kind of object is unknown, and without an area there is no
            // rectangle to place.
            if (!view || o.width <= 0 || o.height <= 0)
                continue;
            const QRectF mm(o.left / kPixelsPerMm, o.top / kPixelsPerMm, o.width / kPixelsPerMm,
                            o.height / kPixelsPerMm);
            if (auto* memo = qobject_cast<MemoView*>(view)) {
                const int style = layout.addStyle(styleOf(*memo));
                double value = 0;
                // Both tests must pass: in a numeric memo "12" goes out as a number, while "n/a"
                // stays text. Trimming serves the parse alone; the item still carries o.text
                // unchanged.
                if (memo->displayFormatKind() == MemoView::FormatNumeric &&
                    platform::TryStrToFloat(o.text.trimmed(), value))
                    out.addNumber(mm, value, o.text, style);
                else
                    out.addText(mm, o.text, style);
                continue;
            }
            // Anything else is drawn as it looks on paper.
            const double scale = dpi / 96.0;
            // At the default 150 dpi the scale is 1.5625, so an object of 192 x 64 becomes 300 x
            // 100 pixels. The floor of 1 keeps a very thin object from rounding to 0, which would
            // give a null image.
            QImage image(qMax(1, qRound(o.width * scale)), qMax(1, qRound(o.height * scale)),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            {
                // The inner block ends the painter before the image is saved. The negative offset
                // moves the object's top left corner to the origin of the image.
                QPainter painter(&image);
                renderer.drawObject(report, o, &painter, scale, scale,
                                    QPointF(-o.left * scale, -o.top * scale), true);
            }
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            out.addImage(mm, layout.addImage(png, image.size()));
        }
    }
}
