#pragma once

#include "platform/report/model/ReportView.h"

namespace platform {

// A geometric shape filled with the fill colour and outlined with the frame's pen.
class ShapeView : public ReportView {
    Q_OBJECT
    Q_PROPERTY(Shape Shape READ shape WRITE setShape)
    Q_PROPERTY(int Curve READ curve WRITE setCurve)
public:
    enum Shape { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };
    Q_ENUM(Shape)

    explicit ShapeView(QObject* parent = nullptr);

    Shape shape() const { return m_shape; }
    void setShape(Shape s) { m_shape = s; }
    // Corner radius of a round rectangle, in report pixels.
    int curve() const { return m_curve; }
    void setCurve(int v) { m_curve = v; }

    // The fill belongs to the shape, not to the rectangle: no background step.
    void Draw(QPainter* painter, double scaleX, double scaleY, double offsetX, double offsetY) override;

protected:
    void drawContent() override;

private:
    Shape m_shape = Rectangle;
    int m_curve = 0;
};

} // namespace platform
