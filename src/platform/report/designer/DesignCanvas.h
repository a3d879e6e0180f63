#pragma once

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QWidget>

#include "platform/report/view/PageRenderer.h"

namespace platform {

class BasePage;
class ReportComponent;
class ReportDesigner;

namespace designer {

// The surface of one page in the designer: the paper with its margins, the bands stacked by their
// Top, and the objects drawn as the engine draws them. Objects are moved and resized with the
// mouse (snapping to the grid and to other objects' edges) and with the keys; a drag over empty
// ground selects with a rubber band. Only what changes is repainted.
//
// Page coordinates are report pixels from the paper's top-left corner; widget coordinates are page
// coordinates times the zoom plus a margin around the paper.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(ReportDesigner* designer, QWidget* parent = nullptr);

    void setPage(BasePage* page);
    BasePage* page() const { return m_page; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool v);
    bool showGuides() const { return m_showGuides; }
    void setShowGuides(bool v);
    // Repaints everything with fonts made again (after properties of objects changed).
    void invalidate();
    // Recomputes the size after a change of the page or its bands.
    void relayout();

    // Geometry in page coordinates.
    QRectF pageRect(const ReportComponent* c) const;
    QRectF paperRect() const;
    // The band area's origin (top-left of the printable area).
    QPointF contentOrigin() const;
    QPointF toPage(const QPointF& widgetPoint) const;
    QPointF toWidget(const QPointF& pagePoint) const;
    QRect widgetRect(const QRectF& pageRect) const;
    // The topmost object (or band) at a page point, or null.
    ReportComponent* objectAt(const QPointF& pagePoint) const;
    // Repaints the area of a component (with its handles).
    void updateComponent(const ReportComponent* c);
    // The time of the last paint in milliseconds and the area it covered (benchmarks).
    QRect lastPaintRect() const { return m_lastPaintRect; }

    // Gives an object shown in a slot (a data object without a position) that position.
    void placeInSlot(ReportComponent* c);

    // The default size of a new object of a class, in report pixels.
    static QSizeF defaultSize(const QString& className);

signals:
    void cursorMoved(const QPointF& pagePoint);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, Move, Resize, Rubber, BandHeight };
    // Handle index 0..7 (corners and edges clockwise from top-left) at a page point, or -1.
    int handleAt(const QPointF& pagePoint, ReportComponent** owner) const;
    QList<QRectF> handleRects(const QRectF& r) const;
    void drawComponent(QPainter& p, ReportComponent* c, const QRectF& exposed);
    double snap(double v) const;
    void snapToEdges(double& dx, double& dy);
    void updateDragArea(const QHash<ReportComponent*, QRectF>& before);
    void finishDrag();
    bool isBand(const ReportComponent* c) const;
    bool hasSlot(const ReportComponent* c) const;
    QPointF slot(const ReportComponent* c) const;
    QList<ReportComponent*> visibleObjects() const;

    ReportDesigner* m_designer;
    QPointer<BasePage> m_page;
    double m_zoom = 1.0;
    bool m_showGrid = true;
    bool m_showGuides = true;
    Drag m_drag = Drag::None;
    int m_handle = -1;
    QPointF m_pressPoint;
    QPointF m_lastPoint;
    QRectF m_rubber;
    bool m_moved = false;
    QPointer<ReportComponent> m_dragBand;
    QHash<ReportComponent*, QRectF> m_startGeometry; // model geometry (left, top, width, height)
    QRect m_lastPaintRect;
    PageRenderer m_renderer;
    static constexpr int kPad = 20;
};

// The scroll area around a canvas, with the rulers in millimetres along its top and left edges.
class CanvasView : public QScrollArea {
    Q_OBJECT
public:
    explicit CanvasView(DesignCanvas* canvas, QWidget* parent = nullptr);
    DesignCanvas* canvas() const { return m_canvas; }
    void setRulersVisible(bool visible);
    bool rulersVisible() const { return m_rulers; }

signals:
    // A click on a ruler asks for a guide at that page position.
    void guideRequested(Qt::Orientation orientation, double position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void placeRulers();
    DesignCanvas* m_canvas;
    QWidget* m_top;
    QWidget* m_left;
    bool m_rulers = true;
};

} // namespace designer
} // namespace platform
