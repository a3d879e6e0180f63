/*
 * Paints 16 x 16 pictures in code and hands them out as icons. actionIcon() looks a name up in a
 * cache that lasts for the whole run; on a miss it calls draw() twice, in black and in grey, for
 * the normal and the disabled look. draw() picks a branch by name and falls back to letters for
 * names it has no picture for. Pixmaps need a running GUI application, and the cache has no lock,
 * so calls belong on the GUI thread.
 */
#include "platform/report/designer/DesignerIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace platform::designer {

namespace {

using Drawer = void (*)(QPainter&);

// Draws with whatever pen the painter has at that moment. Each inner brace is one line as x1, y1,
// x2, y2.
void lines(QPainter& p, std::initializer_list<QLineF> ls) {
    for (const QLineF& l : ls)
        p.drawLine(l);
}

// The chain of tests runs from top to bottom and the first match wins. Coordinates are pixels of
// the 16 x 16 square, with y growing downwards; many end in .5 to put a stroke on the middle of a
// pixel. The painter starts without a brush, so shapes stay hollow until a branch sets one.
QPixmap draw(const QString& name, const QColor& ink) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 1.4);
    p.setPen(pen);
    // Black ink gets a blue fill, and other ink is used as its own fill, so the disabled picture
    // comes out in greys where a branch uses this colour.
    const QColor fill = ink == Qt::black ? QColor(70, 130, 200) : ink;
    // Centres the text in the whole square. It changes the painter's font but not its pen, so
    // lines drawn afterwards keep their colour and width.
    auto glyph = [&](const QString& t, int px = 10, bool bold = true) {
        QFont f;
        f.setPixelSize(px);
        f.setBold(bold);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, t);
    };
    if (name == QLatin1String("AlignLeft") || name == QLatin1String("TextAlignLeft")) {
        lines(p, {{2, 1, 2, 15}, {4, 4, 13, 4}, {4, 8, 10, 8}, {4, 12, 12, 12}});
    } else if (name == QLatin1String("AlignRight") || name == QLatin1String("TextAlignRight")) {
        lines(p, {{14, 1, 14, 15}, {3, 4, 12, 4}, {6, 8, 12, 8}, {4, 12, 12, 12}});
    } else if (name == QLatin1String("AlignHCenter") || name == QLatin1String("TextAlignCenter")) {
        lines(p, {{8, 1, 8, 15}, {3, 4, 13, 4}, {5, 8, 11, 8}, {4, 12, 12, 12}});
    } else if (name == QLatin1String("AlignTop")) {
        lines(p, {{1, 2, 15, 2}, {4, 4, 4, 13}, {8, 4, 8, 10}, {12, 4, 12, 12}});
    } else if (name == QLatin1String("AlignBottom")) {
        lines(p, {{1, 14, 15, 14}, {4, 3, 4, 12}, {8, 6, 8, 12}, {12, 4, 12, 12}});
    } else if (name == QLatin1String("AlignVCenter")) {
        lines(p, {{1, 8, 15, 8}, {4, 3, 4, 13}, {8, 5, 8, 11}, {12, 4, 12, 12}});
    } else if (name == QLatin1String("SameWidth")) {
        lines(p, {{2, 4, 14, 4}, {2, 11, 14, 11}, {2, 2, 2, 13}, {14, 2, 14, 13}});
    } else if (name == QLatin1String("SameHeight")) {
        lines(p, {{4, 2, 4, 14}, {11, 2, 11, 14}, {2, 2, 13, 2}, {2, 14, 13, 14}});
    } else if (name.startsWith(QLatin1String("Frame"))) {
        // A dotted grey square marks all four sides, and the sides named are then drawn over it
        // with a thicker pen. FrameAll draws four of them; a name that starts with Frame but fits
        // none of the tests keeps just the dotted square.
        QPen thin(QColor(160, 160, 160), 1, Qt::DotLine);
        p.setPen(thin);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setPen(QPen(ink, 2));
        const bool all = name == QLatin1String("FrameAll");
        if (all || name == QLatin1String("FrameTop"))
            p.drawLine(QLineF(2, 2.5, 14, 2.5));
        if (all || name == QLatin1String("FrameBottom"))
            p.drawLine(QLineF(2, 13.5, 14, 13.5));
        if (all || name == QLatin1String("FrameLeft"))
            p.drawLine(QLineF(2.5, 2, 2.5, 14));
        if (all || name == QLatin1String("FrameRight"))
            p.drawLine(QLineF(13.5, 2, 13.5, 14));
    } else if (name == QLatin1String("FontBold")) {
        glyph(QStringLiteral("B"), 13);
    } else if (name == QLatin1String("FontItalic")) {
        // Set up by hand because glyph() has no italic option.
        QFont f;
        f.setPixelSize(13);
        f.setItalic(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("I"));
    } else if (name == QLatin1String("FontUnderline")) {
        glyph(QStringLiteral("U"), 12);
        p.drawLine(QLineF(4, 14.5, 12, 14.5));
    } else if (name == QLatin1String("Memo")) {
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        glyph(QStringLiteral("A"), 9);
    } else if (name == QLatin1String("Line")) {
        p.drawLine(QLineF(2, 14, 14, 2));
    } else if (name == QLatin1String("Shape")) {
        p.setBrush(fill.lighter(160));
        p.drawEllipse(QRectF(2, 3, 12, 10));
    } else if (name == QLatin1String("Picture")) {
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        QPainterPath m;
        m.moveTo(2, 13);
        m.lineTo(6, 7);
        m.lineTo(9, 11);
        m.lineTo(11, 9);
        m.lineTo(14, 13);
        p.setBrush(fill);
        p.drawPath(m);
    } else if (name == QLatin1String("Rich")) {
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        glyph(QStringLiteral("R"), 9);
    } else if (name == QLatin1String("SqliteDatabase")) {
        p.setBrush(fill.lighter(150));
        p.drawEllipse(QRectF(3, 1.5, 10, 4));
        p.drawLine(QLineF(3, 3.5, 3, 12.5));
        p.drawLine(QLineF(13, 3.5, 13, 12.5));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from the right. Start
        // and span of 180 degrees give the lower half of the ellipse, whose ends at y 12.5 meet
        // the two side lines.
        p.drawArc(QRectF(3, 10.5, 10, 4), 180 * 16, 180 * 16);
    } else if (name == QLatin1String("SqliteQuery")) {
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        lines(p, {{1.5, 5.5, 14.5, 5.5}, {1.5, 9.5, 14.5, 9.5}, {6.5, 1.5, 6.5, 14.5}});
    } else if (name == QLatin1String("Bands")) {
        p.setBrush(fill.lighter(170));
        p.drawRect(QRectF(1.5, 2.5, 13, 4));
        p.drawRect(QRectF(1.5, 9.5, 13, 4));
    } else if (name == QLatin1String("Undo") || name == QLatin1String("Redo")) {
        // Redo is the mirror image of undo: each x becomes 16 - x, so 13 turns into 3 and 7 into
        // 9. A change to one number of a pair needs the same change to the other.
        const bool undo = name == QLatin1String("Undo");
        QPainterPath a;
        a.moveTo(undo ? 13 : 3, 12);
        a.cubicTo(undo ? 13 : 3, 5, undo ? 7 : 9, 4, undo ? 3 : 13, 6);
        p.drawPath(a);
        p.drawLine(QLineF(undo ? 3 : 13, 6, undo ? 6 : 10, 3));
        p.drawLine(QLineF(undo ? 3 : 13, 6, undo ? 7 : 9, 8.5));
    } else if (name == QLatin1String("Cut")) {
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
        lines(p, {{5, 10, 11, 2}, {11, 10, 5, 2}});
    } else if (name == QLatin1String("Copy") || name == QLatin1String("Paste")) {
        // The white brush lets the second sheet cover part of the first, so the drawing order
        // decides which one lies in front.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 8, 10));
        p.drawRect(QRectF(5.5, 4.5, 8, 10));
        if (name == QLatin1String("Paste"))
            p.fillRect(QRectF(6.5, 5.5, 6, 2), fill);
    } else if (name == QLatin1String("Open")) {
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawLine(QLineF(1.5, 4.5, 5, 2.5));
    } else if (name == QLatin1String("Save") || name == QLatin1String("SaveAs")) {
        p.setBrush(fill.lighter(150));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.fillRect(QRectF(4, 2, 8, 4), Qt::white);
    } else if (name == QLatin1String("Preview")) {
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.drawLine(QLineF(9, 9, 14, 14));
    } else if (name == QLatin1String("NewPage") || name == QLatin1String("NewItem") ||
               name == QLatin1String("NewReport")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        glyph(QStringLiteral("+"), 10);
    } else if (name == QLatin1String("NewDialog")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.fillRect(QRectF(2, 3, 12, 3), fill);
    } else if (name == QLatin1String("Group") || name == QLatin1String("Ungroup")) {
        // The outer square is solid for Group and dashed for Ungroup. The normal pen must be
        // restored before the two inner squares, or they would take on the dashes.
        QPen d(ink, 1, name == QLatin1String("Group") ? Qt::SolidLine : Qt::DashLine);
        p.setPen(d);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(pen);
        p.drawRect(QRectF(3.5, 3.5, 4, 4));
        p.drawRect(QRectF(8.5, 8.5, 4, 4));
    } else if (name == QLatin1String("ZoomIn") || name == QLatin1String("ZoomOut")) {
        p.drawEllipse(QRectF(2, 2, 9, 9));
        p.drawLine(QLineF(10, 10, 14, 14));
        // The horizontal bar is the minus sign of both lenses; ZoomIn adds the upright bar to make
        // it a plus.
        p.drawLine(QLineF(4, 6.5, 9, 6.5));
        if (name == QLatin1String("ZoomIn"))
            p.drawLine(QLineF(6.5, 4, 6.5, 9));
    } else if (name == QLatin1String("Delete")) {
        lines(p, {{3, 3, 13, 13}, {13, 3, 3, 13}});
    } else {
        // Any other name: its first letters.
        QString t;
        // Collects at most two capitals: "PageHeader" gives "PH". A name without capitals uses its
        // first two characters, so "grid" gives "gr", and an empty name leaves the picture blank.
        for (const QChar c : name)
            if (c.isUpper() && t.size() < 2)
                t += c;
        glyph(t.isEmpty() ? name.left(2) : t, 8);
    }
    return pm;
}

} // namespace

// Names without a picture of their own are cached too, so each name is drawn once. Colours are
// fixed at that first call and entries are not dropped later. The returned icon shares its data
// with the cached one, which makes repeated calls cheap.
QIcon actionIcon(const QString& name) {
    static QHash<QString, QIcon> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return *it;
    QIcon icon;
    icon.addPixmap(draw(name, Qt::black), QIcon::Normal);
    // Given explicitly, so Qt uses this picture for disabled actions and does not derive one from
    // the normal picture.
    icon.addPixmap(draw(name, QColor(170, 170, 170)), QIcon::Disabled);
    cache.insert(name, icon);
    return icon;
}

} // namespace platform::designer
