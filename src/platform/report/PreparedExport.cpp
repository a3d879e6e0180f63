/*
 * Turns a prepared report into a layout of positioned items in millimetres, page by page in
 * drawing order. Each object is resolved to the view that draws it, and the class of that view
 * decides whether it becomes text, a number, a date or a PNG image, or is skipped. Styles are
 * added to the layout once per memo view and images once per object; the items refer to both by
 * index.
 */
#include "platform/report/PreparedExport.h"

#include "platform/report/LineView.h"
#include "platform/report/MemoView.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPage.h"
#include "platform/report/RichView.h"
#include "platform/report/ShapeView.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

namespace platform {

namespace {

// Report pixels divided by this give millimetres: at 96 pixels per inch, 378 pixels are about 100
// mm.
constexpr double mm = ReportPage::pixelsPerMillimetre;

ExportStyle styleOf(const MemoView& m) {
    ExportStyle s;
    s.fontFamily = m.fontName();
    s.fontSize = m.fontSize();
    s.bold = m.fontStyle() & MemoView::Bold;
    s.italic = m.fontStyle() & MemoView::Italic;
    s.underline = m.fontStyle() & MemoView::Underline;
    s.strikeOut = m.fontStyle() & MemoView::StrikeOut;
    s.textColor = m.fontColor();
    s.fillColor = m.fillColor();
    // The frame sides have the same bits in both.
    s.frameSides = std::uint8_t(int(m.frameSides()) & ExportStyle::AllSides);
    s.frameColor = m.frameColor();
    // Report pixels to points: a frame 2 pixels wide becomes 1.5 points.
    s.frameWidth = m.frameWidth() * 72.0 / 96.0;
    switch (m.hAlign()) {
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
    }
    s.vAlign = m.vAlign() == MemoView::AlignBottom   ? ExportStyle::Bottom
               : m.vAlign() == MemoView::AlignMiddle ? ExportStyle::Middle
                                                     : ExportStyle::Top;
    s.wordWrap = m.wordWrap();
    // Other format kinds leave the display format at its default, even when the memo carries one.
    if (m.displayFormatKind() == MemoView::FormatNumeric || m.displayFormatKind() == MemoView::FormatDateTime)
        s.displayFormat = m.displayFormat();
    return s;
}

} // namespace

ExportLayout preparedToExportLayout(const PreparedReport& report, const QString& title, int imageResolution) {
    ExportLayout layout;
    layout.setTitle(title);
    // The key is the address of the view, which stays valid because the report owns its views and
    // is not changed here.
    QHash<const ReportView*, int> styles; // prototypes share one style
    PageRenderer renderer;
    for (int i = 0; i < report.pageCount(); ++i) {
        const PreparedPage& page = report.page(i);
        ExportPage& out = layout.addPage(QSizeF(page.paperWidth, page.paperHeight));
        out.reserve(page.objects.size());
        for (const PreparedObject& o : page.objects) {
            const ReportView* v = report.viewOf(o);
            if (!v || !v->isPrintable() || qobject_cast<const LineView*>(v) ||
                qobject_cast<const ShapeView*>(v))
                continue;
            const QRectF rect(o.left / mm, o.top / mm, o.width / mm, o.height / mm);
            if (auto* memo = qobject_cast<const MemoView*>(v)) {
                auto it = styles.constFind(v);
                if (it == styles.constEnd())
                    it = styles.insert(v, layout.addStyle(styleOf(*memo)));
                const auto kind = memo->displayFormatKind();
                // A number goes out as a number under a numeric or plain text format; under a date
                // format either kind of value goes out as a date. In the remaining cases the shown
                // text is kept.
                if (o.valueKind == PreparedObject::NumberValue &&
                    (kind == MemoView::FormatNumeric || kind == MemoView::FormatText))
                    out.addNumber(rect, o.value, o.text, *it);
                else if (o.valueKind != PreparedObject::NoValue && kind == MemoView::FormatDateTime)
                    out.addDate(rect, o.value, o.text, *it);
                else
                    out.addText(rect, o.text, *it);
                continue;
            }
            if (qobject_cast<const RichView*>(v)) {
                QTextDocument doc;
                // Only the plain characters survive: the HTML markup is dropped and no style index
                // is passed.
                doc.setHtml(o.text);
                out.addText(rect, doc.toPlainText());
                continue;
            }
            // Pictures and objects of other classes: an image of the object.
            const QImage image = renderer.objectImage(report, o, imageResolution);
            const QSize size = image.size();
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            out.addImage(rect, layout.addImage(png, size));
        }
    }
    return layout;
}

} // namespace platform
