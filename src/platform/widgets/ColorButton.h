#pragma once

// A button that shows a colour next to its caption and lets the user choose another through a
// colour dialog run by the dialog provider.

#include <QColor>
#include <QToolButton>

class QColorDialog;

namespace platform {

class ColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    // Shows `color`; emits nothing.
    void setColor(const QColor& color);

    // Runs the colour dialog from the present colour; on OK takes its colour and emits
    // colorChosen. The dialog is named "ColorDialog" for tests.
    void chooseColor();

signals:
    void colorChosen(const QColor& color);

private:
    void updateIcon();
    QColor color_ = Qt::black;
};

} // namespace platform
