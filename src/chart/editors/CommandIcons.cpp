/*
 * Paints the command pictures as 16 x 16 pixmaps and builds the buttons and labels that editor
 * pages place. Each icon is drawn twice, once in colour and once for the disabled state, and Qt
 * picks the one that fits the button. Widgets made here belong to the parent passed in.
 */
#include "chart/editors/CommandIcons.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

void drawSheet(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(70, 90, 120), 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 165, 185), 1));
    // Text lines start 3 below the top edge, 2.5 apart, and stop short of the bottom: a sheet from
    // 1.5 to 11.5 gets them at 4.5, 7 and 9.5.
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

QPixmap draw(CommandIcon kind, bool enabled) {
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it must be cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The disabled picture uses one grey in place of each command colour.
    const QColor green = enabled ? QColor(40, 150, 60) : QColor(160, 160, 160);
    const QColor red = enabled ? QColor(200, 50, 40) : QColor(160, 160, 160);
    const QColor blue = enabled ? QColor(40, 90, 180) : QColor(160, 160, 160);
    switch (kind) {
    case CommandIcon::Add:
        p.setPen(QPen(green, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case CommandIcon::Delete:
        p.setPen(QPen(red, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case CommandIcon::DeleteAll:
        p.setPen(QPen(red, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case CommandIcon::MoveUp:
    case CommandIcon::MoveDown: {
        QPainterPath t;
        // Both triangles are 12 wide and 9 high, centred on x = 8; only the direction differs.
        if (kind == CommandIcon::MoveUp) {
            t.moveTo(8, 3);
            t.lineTo(14, 12);
            t.lineTo(2, 12);
        } else {
            t.moveTo(2, 4);
            t.lineTo(14, 4);
            t.lineTo(8, 13);
        }
        t.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawPath(t);
        break;
    }
    case CommandIcon::Duplicate:
        drawSheet(p, QRectF(1.5, 1.5, 9, 10));
        // Drawn second, 4 to the right and 3 down, so its filled sheet covers part of the first
        // and reads as a copy lying on top.
        drawSheet(p, QRectF(5.5, 4.5, 9, 10));
        break;
    case CommandIcon::Properties:
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        // Three dots centred at x = 3.5, 8 and 12.5.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(3.5 + i * 4.5, 9), 1.6, 1.6);
        break;
    }
    return pm;
}

} // namespace

QIcon MakeCommandIcon(CommandIcon kind) {
    QIcon icon;
    icon.addPixmap(draw(kind, true), QIcon::Normal);
    // Without a pixmap of its own for this mode, Qt would derive a greyed one from the normal
    // picture.
    icon.addPixmap(draw(kind, false), QIcon::Disabled);
    return icon;
}

QToolButton* MakeCommandButton(QWidget* parent, const char* name, CommandIcon icon, bool enabled) {
    auto* b = Named(new QToolButton(parent), name);
    b->setIcon(MakeCommandIcon(icon));
    b->setAutoRaise(true);
    b->setEnabled(enabled);
    return b;
}

QLabel* MakeNamedLabel(QWidget* parent, const char* name) {
    return Named(new QLabel(parent), name);
}
