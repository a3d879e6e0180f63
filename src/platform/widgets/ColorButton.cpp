/*
 * Shows the current colour as a swatch icon; a click runs a modal dialog whose accepted colour is
 * stored and drawn before the signal goes out, so a slot that reads the button sees the new
 * colour.
 */
#include "platform/widgets/ColorButton.h"

#include "platform/widgets/DialogProvider.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace platform {

ColorButton::ColorButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(24, 14));
    connect(this, &QToolButton::clicked, this, &ColorButton::chooseColor);
    updateIcon();
}

void ColorButton::setColor(const QColor& color) {
    color_ = color;
    updateIcon();
}

void ColorButton::chooseColor() {
    QColorDialog dialog(color_, window());
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialogProvider().exec(&dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
    if (!chosen.isValid())
        return;
    setColor(chosen);
    emit colorChosen(chosen);
}

void ColorButton::updateIcon() {
    QPixmap swatch(iconSize());
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setPen(Qt::black);
    p.setBrush(color_);
    // The outline drawn by drawRect reaches one pixel beyond the given width and height, so the 24
    // by 14 swatch passes 23 by 13 to keep its right and bottom edges.
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    p.end();
    setIcon(QIcon(swatch));
}

} // namespace platform
