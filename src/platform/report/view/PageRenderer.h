#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPointF>
#include <QString>

class QPainter;

namespace platform {

class MemoView;
class PreparedReport;
class ReportView;
struct PreparedObject;
struct PreparedPage;

// Draws prepared pages with QPainter on any device (screen, image, printer, PDF) at any scale:
// device pixels = report pixels * scale + offset. Every object goes through the view drawing steps
// (BeginDraw, DrawBackground, its content, DrawFrame); text objects draw their prepared text. A
// renderer keeps the fonts it resolved, so keep one alive while drawing many pages. Texts are laid
// out in report pixels and drawn scaled, so they break and fit alike on every device.
class PageRenderer {
public:
    PageRenderer() = default;
    // Forgets the fonts made so far (call when the styles they were made for may be gone).
    void clearCache() { m_fonts.clear(); }

    // Draws page `index`: a white paper when withPaper, then its objects. printing is passed to
    // the views as IsPrinting. The painter's own transform is left as it is.
    void drawPage(const PreparedReport& report, int index, QPainter* painter, double scale,
                  const QPointF& offset, bool printing, bool withPaper = true);
    // Draws one prepared object; used by drawPage and by exports that draw objects one by one.
    void drawObject(const PreparedReport& report, const PreparedObject& object, QPainter* painter,
                    double scaleX, double scaleY, const QPointF& offset, bool printing);

    // A picture of one object at `dpi` dots per inch, the size of the object, on a transparent
    // ground (exports take objects that allow no vector output this way).
    QImage objectImage(const PreparedReport& report, const PreparedObject& object, int dpi);
    // The paper of a prepared page for a printer or PDF writer: its size, orientation, no margins.
    static QPageLayout pageLayout(const PreparedPage& page);

    // The height in report pixels that a text object needs for text at its width (gaps included).
    static double textHeight(const MemoView& memo, const QString& text);
    // Draws the text of a text object into its device rectangle (after BeginDraw).
    void drawMemoText(MemoView& memo, const QString& text);

private:
    // The font of a text object, resolved for the device texts are laid out on.
    struct LayoutFont {
        QFont font;
        double leading;
    };
    const LayoutFont& layoutFont(const MemoView& memo);
    QHash<const MemoView*, LayoutFont> m_fonts;
};

} // namespace platform
