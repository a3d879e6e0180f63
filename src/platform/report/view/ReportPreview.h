#pragma once

#include "platform/report/engine/PreparedReport.h"
#include "platform/report/view/PageRenderer.h"

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

class QListView;
class QScrollArea;

namespace platform {

class InPlaceEditor;
class ReportEngine;
class ReportView;

namespace preview {
class PageCanvas;
class ThumbnailModel;
} // namespace preview

// The preview of a prepared report: its pages one below the other in one scrolled view, as in a
// document viewer, with a thumbnail strip on the left that can be shown or hidden.
//
// Zoom: a factor (1 is the paper's real size on the screen) clamped to 0.1 .. 10, or one of the
// modes page width and whole page, which fit the current page to the widget's size and follow it;
// Ctrl with the wheel zooms in and out. Paging: First, Prior, Next, Last and setPageNo, clamped to
// 1 .. page count, bring that page's top into view; the keys Page Down / Page Up, Home / End do
// the same, the arrow keys and the wheel scroll on through the pages. The current page (pageNo) is
// the page in view, and follows the scrolling.
//
// Mouse events over an object go to the object (ReportView::DoMouseDown and the like) and to the
// in-place editors registered for its class in the preview (InPlaceEditorRegistry::Preview), with
// the position relative to the page's top-left corner in device pixels; the object's device
// rectangle (FX, FY, FX1, FY1) is that of the page as shown. Clicking an object gives its editors
// the focus (InitializeUI); clicking elsewhere or leaving the object takes it (FinalizeUI). An
// editor that sets the Refresh flag repaints the page; editors draw over the page through
// DrawCustomEditor.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    enum class ZoomMode { Factor, PageWidth, WholePage };

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows the pages of an engine and follows its preparations; the job name of printing is its
    // report's name. setPreparedReport shows pages that the caller keeps alive.
    void setEngine(ReportEngine* engine);
    ReportEngine* engine() const { return m_engine; }
    void setPreparedReport(const PreparedReport* report);
    const PreparedReport* preparedReport() const;
    // Call after the shown pages changed.
    void refresh();

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomMode(ZoomMode mode);
    // The scale from report pixels to the screen's pixels.
    double scale() const;

    int pageCount() const;
    int pageNo() const { return m_pageNo; } // 1-based; 0 when there are no pages
    void setPageNo(int page);
    void First();
    void Prior();
    void Next();
    void Last();

    bool thumbnailsVisible() const { return m_thumbnailsVisible; }
    void setThumbnailsVisible(bool visible);
    // Hints: the object's hint as the tool tip.
    bool showHints() const { return m_showHints; }
    void setShowHints(bool show) { m_showHints = show; }

    // Prints through ReportPrinter with the print dialog; false when cancelled.
    bool Print();
    // Saves and loads the prepared report through the dialog provider's file choosers (a file of
    // the engine's own, see PreparedReport). Errors go to the message sink; false when cancelled or
    // failed.
    bool SavePreparedReport();
    bool LoadPreparedReport();

    // The object under a point of the page canvas and its page-relative device rectangle.
    struct Hit {
        int page = -1; // 0-based
        int objectIndex = -1;
        ReportView* view = nullptr;
        QRect deviceRect;
    };
    Hit objectAt(const QPoint& canvasPos) const;
    // The current page's top-left corner on the canvas, and that of page `index` (0-based).
    QPoint pageOrigin() const;
    QPoint pageOrigin(int index) const;
    // Page `index`'s rectangle on the canvas (empty for no such page).
    QRect pageRect(int index) const;
    QWidget* canvas() const;

signals:
    void pageChanged(int pageNo);
    void zoomChanged(double zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class preview::PageCanvas;

    void applyZoom();
    void layOutPages();
    void scrollToPage(int pageNo);
    void followScrolling();
    int pageAtCanvasY(int y) const;
    void zoomByWheel(int steps);
    void paintCanvas(QPainter& painter, const QRect& exposed);
    std::vector<std::unique_ptr<InPlaceEditor>>& editorsOf(ReportView* view);
    void placeView(const Hit& hit);
    void canvasMousePress(QMouseEvent* event);
    void canvasMouseRelease(QMouseEvent* event);
    void canvasMouseMove(QMouseEvent* event);
    void canvasLeave();
    bool canvasWheel(QWheelEvent* event); // true when an editor took the event
    void setFocusedObject(const Hit& hit);
    void clearEditors();

    QPointer<ReportEngine> m_engine;
    const PreparedReport* m_report = nullptr;
    PreparedReport m_loaded; // a prepared report loaded without an engine
    QScrollArea* m_area = nullptr;
    preview::PageCanvas* m_canvas = nullptr;
    QListView* m_thumbnails = nullptr;
    preview::ThumbnailModel* m_thumbModel = nullptr;
    PageRenderer m_renderer;
    double m_zoom = 1;
    ZoomMode m_zoomMode = ZoomMode::Factor;
    int m_pageNo = 0;
    std::vector<QRect> m_pageRects; // on the canvas, at the current scale
    bool m_scrolling = false;       // the view is scrolled to a page, not by the user
    bool m_thumbnailsVisible = false;
    bool m_showHints = true;
    std::map<ReportView*, std::vector<std::unique_ptr<InPlaceEditor>>> m_editors;
    Hit m_focused;
};

} // namespace platform
