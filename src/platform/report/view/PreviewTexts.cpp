/*
 * Supplies the preview's texts in Italian or English and paints its button icons in code, without
 * image files. Texts go from an id through one table to a QString, in the language asked for or
 * else in the shared current one. Icons are drawn by a single glyph routine that works in
 * sixteenths of the icon's side, so one set of coordinates serves both sizes.
 */
#include "platform/report/view/PreviewTexts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace platform {

namespace {

// Shared by the whole process and read at each lookup: a change affects later calls, while strings
// already fetched keep their language.
PreviewTexts::Language g_language = PreviewTexts::Language::English;

// Both members point to string literals, which live as long as the program, so a Pair can be
// returned by value without owning anything.
struct Pair {
    const char* italian;
    const char* english;
};

// Each initializer gives the Italian text first, in the order of Pair's fields; swapping the two
// would compile and show the wrong language.
Pair pairOf(PreviewTexts::Text id) {
    using T = PreviewTexts::Text;
    switch (id) {
    case T::PageWidth:
        return {"Larghezza pagina", "Page width"};
    case T::WholePage:
        return {"Pagina intera", "Whole page"};
    case T::Print:
        return {"Stampa", "Print"};
    case T::Open:
        return {"Apri", "Open"};
    case T::Save:
        return {"Salva", "Save"};
    case T::Pdf:
        return {"Esporta in PDF", "Export to PDF"};
    case T::ZoomIn:
        return {"Ingrandisci", "Zoom in"};
    case T::ZoomOut:
        return {"Riduci", "Zoom out"};
    case T::FullScreen:
        return {"Schermo intero", "Full screen"};
    case T::Outline:
        return {"Struttura", "Outline"};
    case T::Thumbnails:
        return {"Miniature", "Thumbnails"};
    case T::Edit:
        return {"Modifica", "Edit"};
    case T::FirstPage:
        return {"Prima pagina", "First page"};
    case T::PriorPage:
        return {"Pagina precedente", "Previous page"};
    case T::NextPage:
        return {"Pagina successiva", "Next page"};
    case T::LastPage:
        return {"Ultima pagina", "Last page"};
    case T::PreparedReportFilter:
        return {"Report preparato (*.vnkp)", "Prepared report (*.vnkp)"};
    // The %1 and %2 markers are returned unfilled, so both languages must carry the same ones.
    case T::PageOf:
        return {"Pagina %1 di %2", "Page %1 of %2"};
    case T::PrintFailed:
        return {"Stampa non riuscita su %1", "Printing on %1 failed"};
    }
    // Reached for an id without a case; text() then returns an empty string.
    return {"", ""};
}

void drawGlyph(QPainter& p, PreviewTexts::Button b, int s) {
    using B = PreviewTexts::Button;
    const QColor ink(40, 60, 110);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, s / 12.0));
    p.setBrush(Qt::NoBrush);
    // One grid unit: 1 pixel at size 16 and 1.5 at size 24, where a coordinate of 8 * u lands on
    // 12, the middle.
    const double u = s / 16.0;
    // x is the left edge whichever way the triangle points: the tip is at x when left is true and
    // at x + 4 units otherwise.
    auto triangle = [&](double x, bool left) {
        QPainterPath path;
        if (left) {
            path.moveTo(x + 4 * u, 3 * u);
            path.lineTo(x, 8 * u);
            path.lineTo(x + 4 * u, 13 * u);
        } else {
            path.moveTo(x, 3 * u);
            path.lineTo(x + 4 * u, 8 * u);
            path.lineTo(x, 13 * u);
        }
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    // The circle spans 2 to 10, so the strokes of the plus and minus cross at its centre, 6. The
    // handle starts at 9, just outside the rim.
    auto magnifier = [&](bool plus) {
        p.drawEllipse(QRectF(2 * u, 2 * u, 8 * u, 8 * u));
        p.drawLine(QPointF(9 * u, 9 * u), QPointF(14 * u, 14 * u));
        p.drawLine(QPointF(4 * u, 6 * u), QPointF(8 * u, 6 * u));
        if (plus)
            p.drawLine(QPointF(6 * u, 4 * u), QPointF(6 * u, 8 * u));
    };
    // Clears the brush again but leaves the pen, so a caller sets its own pen after this call to
    // keep the outline in ink.
    auto sheet = [&] {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3 * u, 1.5 * u, 10 * u, 13 * u));
        p.setBrush(Qt::NoBrush);
    };
    switch (b) {
    case B::Print:
        p.drawRect(QRectF(4 * u, 2 * u, 8 * u, 4 * u));
        p.setBrush(QColor(200, 210, 230));
        p.drawRect(QRectF(1.5 * u, 6 * u, 13 * u, 6 * u));
        // The white sheet comes after the body because it overlaps it from 10 to 12; drawn
        // earlier, it would be partly covered.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4 * u, 10 * u, 8 * u, 4.5 * u));
        break;
    case B::Open:
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5 * u, 4 * u, 13 * u, 9.5 * u));
        p.drawLine(QPointF(1.5 * u, 4 * u), QPointF(5 * u, 2.5 * u));
        break;
    case B::Save:
        p.setBrush(QColor(200, 210, 230));
        p.drawRect(QRectF(2 * u, 2 * u, 12 * u, 12 * u));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5 * u, 2 * u, 7 * u, 4.5 * u));
        break;
    case B::Pdf:
        sheet();
        p.setPen(QPen(QColor(190, 30, 30), u * 1.5));
        p.drawLine(QPointF(5 * u, 10 * u), QPointF(11 * u, 10 * u));
        p.drawLine(QPointF(5 * u, 7 * u), QPointF(11 * u, 7 * u));
        break;
    case B::ZoomIn:
        magnifier(true);
        break;
    case B::ZoomOut:
        magnifier(false);
        break;
    case B::FullScreen:
        p.drawRect(QRectF(2 * u, 3 * u, 12 * u, 10 * u));
        p.drawLine(QPointF(4 * u, 5 * u), QPointF(12 * u, 11 * u));
        break;
    case B::Outline:
        // Odd rows are indented: lines start at x 3, 6, 3, 6 and all end at 13.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF((3 + (i % 2) * 3) * u, (3 + i * 3) * u), QPointF(13 * u, (3 + i * 3) * u));
        break;
    case B::Thumbnails:
        // i % 2 picks the column and the integer division i / 2 the row: i = 3 gives a square at
        // 8.5, 8.5 that ends at 13.5.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF((2 + (i % 2) * 6.5) * u, (2 + (i / 2) * 6.5) * u, 5 * u, 5 * u));
        break;
    case B::Edit:
        sheet();
        p.setPen(QPen(ink, u * 2));
        p.drawLine(QPointF(6 * u, 11 * u), QPointF(12 * u, 4 * u));
        break;
    case B::First:
        p.fillRect(QRectF(3 * u, 3 * u, 1.5 * u, 10 * u), ink);
        triangle(6 * u, true);
        break;
    case B::Prior:
        triangle(5 * u, true);
        break;
    case B::Next:
        triangle(7 * u, false);
        break;
    case B::Last:
        triangle(5.5 * u, false);
        p.fillRect(QRectF(11.5 * u, 3 * u, 1.5 * u, 10 * u), ink);
        break;
    }
}

} // namespace

PreviewTexts::Language PreviewTexts::language() {
    return g_language;
}

void PreviewTexts::setLanguage(Language language) {
    g_language = language;
}

QString PreviewTexts::text(Text id) {
    return text(id, g_language);
}

QString PreviewTexts::text(Text id, Language language) {
    const Pair p = pairOf(id);
    return QString::fromUtf8(language == Language::Italian ? p.italian : p.english);
}

// Makes pixmaps, so a QGuiApplication must exist. Nothing is cached: each call paints both sizes
// again.
QIcon PreviewTexts::buttonImage(Button button) {
    QIcon icon;
    for (int size : {16, 24}) {
        QPixmap pm(size, size);
        // A new pixmap has undefined content; without this fill, stray pixels could show around
        // the glyph.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        drawGlyph(p, button, size);
        // Painting ends before the icon takes its copy, since the pixmap's data is shared with
        // that copy.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace platform
