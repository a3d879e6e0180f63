/*
 * Shows a prepared report's pages on one tall canvas inside a scroll area, and turns scrolling,
 * keys, mouse and zoom into changes of page, scale and focus. applyZoom settles the zoom and has
 * layOutPages rebuild m_pageRects, on which painting, hit testing and scrolling rely. The current
 * page changes through setPageNo, which scrolls the view, or followScrolling, which reads the
 * scroll position; m_scrolling tells the two apart. Mouse events are matched to an object by
 * objectAt, and placeView gives the view that object's geometry before it or its editors are
 * called.
 */
#include "platform/report/view/ReportPreview.h"

#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportView.h"
#include "platform/report/view/InPlaceEditor.h"
#include "platform/report/view/InPlaceEditorRegistry.h"
#include "platform/report/view/PreviewTexts.h"
#include "platform/report/view/ReportPrinter.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kMargin = 10;      // grey border around the page, in screen pixels
constexpr int kThumbWidth = 110; // thumbnail width in pixels
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 10;

} // namespace

namespace preview {

// Hands its events to the preview, which it reaches as a friend class, and keeps no state of its
// own besides the owner pointer.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(ReportPreview* owner) : QWidget(nullptr), m_owner(owner) {
        setObjectName(QStringLiteral("PreviewPage"));
        setMouseTracking(true);
        // Qt does not erase the background of an opaque widget, so paintCanvas has to fill the
        // whole exposed rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        m_owner->paintCanvas(p, e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override { m_owner->canvasMousePress(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { m_owner->canvasMouseRelease(e); }
    void mouseMoveEvent(QMouseEvent* e) override { m_owner->canvasMouseMove(e); }
    void leaveEvent(QEvent*) override { m_owner->canvasLeave(); }
    void wheelEvent(QWheelEvent* e) override {
        // Editors under the pointer come first, even with Ctrl held; zooming and scrolling follow
        // when none of them took the event.
        if (m_owner->canvasWheel(e))
            return;
        if (e->modifiers() & Qt::ControlModifier) {
            // Qt reports 120 per wheel notch, so a delta of 240 makes two zoom steps.
            m_owner->zoomByWheel(e->angleDelta().y() / 120);
            e->accept();
            return;
        }
        QWidget::wheelEvent(e); // the scroll area scrolls on through the pages
    }

private:
    ReportPreview* m_owner;
};

// Page pictures for the thumbnail strip, drawn when first shown.
class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(QObject* parent) : QAbstractListModel(parent) {}
    // Also needed when the same report is set again after its pages changed: the cache is keyed by
    // row alone and would go on showing the old pictures.
    void setReport(const PreparedReport* r) {
        beginResetModel();
        m_report = r;
        m_cache.clear();
        m_renderer = PageRenderer();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() || !m_report ? 0 : m_report->pageCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!m_report || !index.isValid() || index.row() >= m_report->pageCount())
            return {};
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role != Qt::DecorationRole)
            return {};
        // data() is const and is called on many repaints, so each picture is drawn once and then
        // kept in the mutable cache until setReport.
        auto it = m_cache.constFind(index.row());
        if (it != m_cache.constEnd())
            return *it;
        const PreparedPage& page = m_report->page(index.row());
        const double scale = kThumbWidth / page.widthPixels();
        QPixmap pm(kThumbWidth, int(std::ceil(page.heightPixels() * scale)));
        pm.fill(Qt::white);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        m_renderer.drawPage(*m_report, index.row(), &p, scale, QPointF(0, 0), false);
        p.setPen(Qt::gray);
        // An outline drawn with a one-pixel pen reaches one pixel past its rectangle on the right
        // and bottom, so the rectangle is shrunk to keep the frame inside the picture.
        p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
        // Painting has to end before the pixmap is copied into the cache.
        p.end();
        return *m_cache.insert(index.row(), pm);
    }

private:
    const PreparedReport* m_report = nullptr;
    mutable QHash<int, QPixmap> m_cache;
    mutable PageRenderer m_renderer;
};

} // namespace preview

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReportPreview"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_thumbnails = new QListView(this);
    m_thumbnails->setObjectName(QStringLiteral("Thumbnails"));
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setMovement(QListView::Static);
    m_thumbnails->setIconSize(QSize(kThumbWidth, int(kThumbWidth * 1.5)));
    m_thumbnails->setUniformItemSizes(true);
    m_thumbnails->setFixedWidth(kThumbWidth + 40);
    m_thumbModel = new preview::ThumbnailModel(this);
    m_thumbnails->setModel(m_thumbModel);
    m_thumbnails->hide();
    connect(m_thumbnails, &QListView::clicked, this,
            [this](const QModelIndex& i) { setPageNo(i.row() + 1); });
    layout->addWidget(m_thumbnails);

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("PreviewArea"));
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setBackgroundRole(QPalette::Dark);
    m_canvas = new preview::PageCanvas(this);
    m_area->setWidget(m_canvas);
    // The canvas keeps the size that layOutPages gives it instead of being stretched to the
    // viewport.
    m_area->setWidgetResizable(false);
    layout->addWidget(m_area, 1);
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScrolling(); });
    applyZoom();
}

// Gives the editors of a focused object their FinalizeUI call before the members are destroyed.
ReportPreview::~ReportPreview() {
    clearEditors();
}

QWidget* ReportPreview::canvas() const {
    return m_canvas;
}

// Drops the old engine's connections first, so that its later signals cannot refresh a preview
// that shows something else. The editors are cleared on the signal before the change, while
// reportPrepared rebuilds the layout after it.
void ReportPreview::setEngine(ReportEngine* engine) {
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (engine) {
        connect(engine, &ReportEngine::preparedReportAboutToChange, this, &ReportPreview::clearEditors);
        connect(engine, &ReportEngine::reportPrepared, this, &ReportPreview::refresh);
        // m_report points into the engine and would dangle once the engine is gone.
        connect(engine, &QObject::destroyed, this, [this] { setPreparedReport(nullptr); });
        m_report = &engine->preparedReport();
    } else {
        m_report = nullptr;
    }
    refresh();
}

// The report stays the caller's. With m_engine null, Print falls back to a fixed job name and
// LoadPreparedReport reads into m_loaded.
void ReportPreview::setPreparedReport(const PreparedReport* report) {
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = nullptr;
    m_report = report;
    refresh();
}

const PreparedReport* ReportPreview::preparedReport() const {
    return m_report;
}

// Rebuilds all that was derived from the old pages: editors, renderer, thumbnails and layout.
// pageChanged is emitted even if the number stays the same, since the page behind it may be
// another.
void ReportPreview::refresh() {
    clearEditors();
    m_renderer = PageRenderer();
    m_thumbModel->setReport(m_report);
    const int count = pageCount();
    // From page 7, a new report of 3 pages leads to page 3 and an empty one to 0; from 0, a report
    // with pages leads to page 1.
    m_pageNo = count == 0 ? 0 : std::clamp(m_pageNo, 1, count);
    // Without the old rectangles applyZoom has no earlier position to restore, so the view starts
    // at the top of the page.
    m_pageRects.clear();
    applyZoom();
    scrollToPage(m_pageNo);
    emit pageChanged(m_pageNo);
}

int ReportPreview::pageCount() const {
    return m_report ? m_report->pageCount() : 0;
}

double ReportPreview::scale() const {
    return m_zoom * logicalDpiX() / 96.0;
}

void ReportPreview::setZoom(double zoom) {
    // std::clamp would let a NaN through into the scale and the layout.
    if (!std::isfinite(zoom))
        return;
    const double before = m_zoom;
    m_zoomMode = ZoomMode::Factor;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    applyZoom(); // keeps a factor as it is
    // With the mode set to Factor, applyZoom leaves m_zoom alone and emits nothing, so the signal
    // has to come from here.
    if (m_zoom != before)
        emit zoomChanged(m_zoom);
}

void ReportPreview::setZoomMode(ZoomMode mode) {
    m_zoomMode = mode;
    applyZoom();
}

// Works out the zoom for the fitting modes, lays the pages out again and restores the scroll
// position. Call it after a change of zoom, mode, available size or, in a fitting mode, current
// page. A page number above 0 implies a report, so m_report is not tested here.
void ReportPreview::applyZoom() {
    const double before = m_zoom;
    if (m_zoomMode != ZoomMode::Factor && m_pageNo > 0) {
        const PreparedPage& page = m_report->page(m_pageNo - 1);
        const double dpi = logicalDpiX() / 96.0;
        // The size is taken as if no scroll bars were shown, and the vertical bar's width is
        // always subtracted below. The result therefore does not depend on whether the bar is
        // visible, which could otherwise make the zoom swing back and forth.
        const QSize view = m_area->maximumViewportSize() - QSize(2 * kMargin, 2 * kMargin);
        const double byWidth =
            (view.width() - m_area->verticalScrollBar()->sizeHint().width()) / (page.widthPixels() * dpi);
        const double byHeight = view.height() / (page.heightPixels() * dpi);
        // With a viewport of 880 x 620, a bar 20 wide and a page of 800 x 1200 at 96 dpi, the
        // width gives 840 / 800 = 1.05 and the height 600 / 1200 = 0.5; whole page takes the
        // smaller, 0.5.
        const double z = m_zoomMode == ZoomMode::PageWidth ? byWidth : std::min(byWidth, byHeight);
        m_zoom = std::clamp(z, kMinZoom, kMaxZoom);
    }
    // The place in view stays where it is in its page.
    QScrollBar* bar = m_area->verticalScrollBar();
    double within = 0;
    const int current = m_pageNo - 1;
    if (current >= 0 && current < int(m_pageRects.size())) {
        const QRect& r = m_pageRects[std::size_t(current)];
        // The offset is kept as a fraction of the page and its margin. On the first page, 1000
        // high, a bar value of 505 gives 505 / 1010 = 0.5; at a new height of 2000 the bar goes to
        // 0.5 * 2010 = 1005.
        within = double(bar->value() - (r.top() - kMargin)) / (r.height() + kMargin);
    }
    layOutPages();
    if (current >= 0 && current < int(m_pageRects.size())) {
        const QRect& r = m_pageRects[std::size_t(current)];
        // Keeps followScrolling from taking this movement for the user's and choosing another
        // page.
        const QScopedValueRollback<bool> guard(m_scrolling, true);
        bar->setValue(r.top() - kMargin + int(std::lround(within * (r.height() + kMargin))));
    }
    m_canvas->update();
    if (m_zoom != before)
        emit zoomChanged(m_zoom);
}

// Rebuilds m_pageRects in page order, top to bottom; pageAtCanvasY needs that order for its binary
// search. Sizes are rounded up so that a fraction of a pixel is not cut off. At scale 1 a first
// page 1123 high has its top at 10 and the next one at 1143.
void ReportPreview::layOutPages() {
    m_pageRects.clear();
    const double s = scale();
    const int count = pageCount();
    m_pageRects.reserve(std::size_t(count));
    int y = kMargin;
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        const PreparedPage& page = m_report->page(i);
        const QSize size(int(std::ceil(page.widthPixels() * s)), int(std::ceil(page.heightPixels() * s)));
        m_pageRects.emplace_back(QPoint(0, y), size);
        y += size.height() + kMargin;
        widest = std::max(widest, size.width());
    }
    // Pages of another width stand centred under one another.
    for (QRect& r : m_pageRects)
        r.moveLeft(kMargin + (widest - r.width()) / 2);
    m_canvas->resize(count == 0 ? QSize(200, 200) : QSize(widest + 2 * kMargin, y));
}

QRect ReportPreview::pageRect(int index) const {
    return index >= 0 && index < int(m_pageRects.size()) ? m_pageRects[std::size_t(index)] : QRect();
}

// Gives a 0-based index. A page from 10 to 109 also holds the gap up to 119, and 120 belongs to
// the next. Points above the first page give 0, points below the last page give the last index,
// and an empty layout gives -1, so callers check for pages first.
int ReportPreview::pageAtCanvasY(int y) const {
    // The page whose area, with the gap below it, holds y.
    const auto it = std::lower_bound(m_pageRects.begin(), m_pageRects.end(), y,
                                     [](const QRect& r, int v) { return r.bottom() + kMargin < v; });
    if (it == m_pageRects.end())
        return int(m_pageRects.size()) - 1;
    return int(it - m_pageRects.begin());
}

void ReportPreview::scrollToPage(int pageNo) {
    if (pageNo <= 0 || pageNo > int(m_pageRects.size()))
        return;
    const QScopedValueRollback<bool> guard(m_scrolling, true);
    // Going back by the margin leaves the grey border visible above the page; the scroll bar
    // limits the value near the end of the document.
    m_area->verticalScrollBar()->setValue(m_pageRects[std::size_t(pageNo - 1)].top() - kMargin);
}

// Makes the page in view the current one without moving the view. Scrolling done under the
// m_scrolling guard is ignored here, so a page chosen by number is not replaced by the one under
// the upper third.
void ReportPreview::followScrolling() {
    if (m_scrolling || m_pageRects.empty())
        return;
    // The page in view is the one under the upper third of the view; at the end of the scrolling
    // the last page counts once its top is in view.
    const QScrollBar* bar = m_area->verticalScrollBar();
    const int viewHeight = m_area->viewport()->height();
    int page = pageAtCanvasY(bar->value() + viewHeight / 3) + 1;
    // A short last page may not reach the upper third even when the bar is at its end, and could
    // then not become current by scrolling. A maximum of 0 means that nothing scrolls, so the rule
    // does not apply.
    if (bar->maximum() > 0 && bar->value() == bar->maximum() &&
        m_pageRects.back().top() < bar->value() + viewHeight)
        page = int(m_pageRects.size());
    if (page == m_pageNo)
        return;
    setFocusedObject({});
    m_pageNo = page;
    // Setting the current index does not emit clicked, so this does not lead back into setPageNo.
    m_thumbnails->setCurrentIndex(m_thumbModel->index(page - 1));
    emit pageChanged(m_pageNo);
}

// Each step adds 0.25, so two steps from 1 give 1.5. Going through setZoom applies the limits and
// ends a fitting mode.
void ReportPreview::zoomByWheel(int steps) {
    if (steps != 0)
        setZoom(m_zoom + 0.25 * steps);
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_zoomMode != ZoomMode::Factor)
        applyZoom();
}

void ReportPreview::setPageNo(int page) {
    const int count = pageCount();
    const int p = count == 0 ? 0 : std::clamp(page, 1, count);
    const bool changed = p != m_pageNo;
    if (changed) {
        setFocusedObject({});
        m_pageNo = p;
        // The new page may have another size, so a fitting mode needs a new zoom before the scroll
        // position is set from the new rectangles.
        if (m_zoomMode != ZoomMode::Factor)
            applyZoom();
    }
    // Going to a page brings its top into view, also the page in view.
    scrollToPage(p);
    if (!changed)
        return;
    if (p > 0)
        m_thumbnails->setCurrentIndex(m_thumbModel->index(p - 1));
    emit pageChanged(m_pageNo);
}

void ReportPreview::First() {
    setPageNo(1);
}

// Needs no check at the first page: setPageNo clamps 0 back to 1, and Next relies on the same
// clamp at the other end.
void ReportPreview::Prior() {
    setPageNo(m_pageNo - 1);
}

void ReportPreview::Next() {
    setPageNo(m_pageNo + 1);
}

void ReportPreview::Last() {
    setPageNo(pageCount());
}

void ReportPreview::setThumbnailsVisible(bool visible) {
    m_thumbnailsVisible = visible;
    m_thumbnails->setVisible(visible);
    if (m_zoomMode != ZoomMode::Factor)
        applyZoom();
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        Next();
        break;
    case Qt::Key_PageUp:
        Prior();
        break;
    case Qt::Key_Home:
        First();
        break;
    case Qt::Key_End:
        Last();
        break;
    case Qt::Key_Down:
        m_area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Up:
        m_area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        m_area->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Left:
        m_area->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    // The base class ignores the key, which lets it travel on to the parent widget.
    default:
        QWidget::keyPressEvent(event);
    }
}

QPoint ReportPreview::pageOrigin() const {
    return pageOrigin(m_pageNo - 1);
}

QPoint ReportPreview::pageOrigin(int index) const {
    return index >= 0 && index < int(m_pageRects.size()) ? m_pageRects[std::size_t(index)].topLeft()
                                                         : QPoint(kMargin, kMargin);
}

void ReportPreview::paintCanvas(QPainter& painter, const QRect& exposed) {
    painter.fillRect(exposed, palette().color(QPalette::Dark));
    if (m_pageRects.empty())
        return;
    const double s = scale();
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the pages in the exposed part are drawn.
    for (int i = pageAtCanvasY(exposed.top()); i < int(m_pageRects.size()); ++i) {
        const QRect& r = m_pageRects[std::size_t(i)];
        // The pages are in vertical order, so the first one below the exposed part ends the loop.
        if (r.top() > exposed.bottom())
            break;
        // The shadow is drawn before the page and shows at its right and bottom. Its 3 pixels stay
        // within the 10-pixel gap.
        painter.fillRect(r.translated(3, 3), Qt::black);
        m_renderer.drawPage(*m_report, i, &painter, s, QPointF(r.topLeft()), false);
    }
    if (m_focused.view) {
        // The view may have been given another geometry since it was focused, so it is placed
        // again before its editors draw.
        placeView(m_focused);
        const QRect r = m_focused.deviceRect.translated(pageOrigin(m_focused.page));
        for (auto& editor : editorsOf(m_focused.view))
            editor->DrawCustomEditor(&painter, r);
    }
}

// Returns a Hit without a view for the border and the gaps, so callers test hit.view before using
// the rest.
ReportPreview::Hit ReportPreview::objectAt(const QPoint& pos) const {
    Hit hit;
    if (m_pageRects.empty())
        return hit;
    const int page = pageAtCanvasY(pos.y());
    if (!m_pageRects[std::size_t(page)].contains(pos))
        return hit;
    const double s = scale();
    // Canvas pixels become report pixels on the page: at scale 2 with the page at (10, 10), the
    // point (110, 60) becomes (50, 25).
    const QPointF p = QPointF(pos - pageOrigin(page)) / s;
    const auto& objects = m_report->page(page).objects;
    // Searching from the end lets the last object in the list win where objects overlap.
    for (int i = int(objects.size()) - 1; i >= 0; --i) {
        const PreparedObject& o = objects[std::size_t(i)];
        if (QRectF(o.left, o.top, o.width, o.height).contains(p)) {
            hit.page = page;
            hit.objectIndex = i;
            hit.view = m_report->viewOf(o);
            // The edges are rounded, not the width, so neighbours sharing an edge meet without a
            // gap or overlap. The 1 is taken off because QRect includes its bottom-right point:
            // left 10 and width 20 at scale 1.5 cover 15 to 44.
            hit.deviceRect = QRect(QPoint(int(std::lround(o.left * s)), int(std::lround(o.top * s))),
                                   QPoint(int(std::lround((o.left + o.width) * s)) - 1,
                                          int(std::lround((o.top + o.height) * s)) - 1));
            return hit;
        }
    }
    return hit;
}

// Writes the hit object's geometry into its view, which keeps just the last one given. It has to
// run before the view or its editors handle an event for that object.
void ReportPreview::placeView(const Hit& hit) {
    if (!hit.view || hit.page < 0 || hit.page >= pageCount())
        return;
    const PreparedObject& o = m_report->page(hit.page).objects[std::size_t(hit.objectIndex)];
    hit.view->setLeft(o.left);
    hit.view->setTop(o.top);
    hit.view->setWidth(o.width);
    hit.view->setHeight(o.height);
    hit.view->setPrinting(false);
    const QPoint origin = pageOrigin(hit.page);
    // The device rectangle of the object as shown, without drawing anything.
    hit.view->BeginDraw(nullptr, scale(), scale(), origin.x(), origin.y());
}

// Creates a view's editors on first use and keeps them, so they hold their state between events.
// An empty list is stored too, which saves asking the registry again. The returned reference is
// valid until clearEditors.
std::vector<std::unique_ptr<InPlaceEditor>>& ReportPreview::editorsOf(ReportView* view) {
    auto it = m_editors.find(view);
    if (it == m_editors.end())
        it = m_editors
                 .emplace(view, inPlaceEditorRegistry().createEditors(view, InPlaceEditorRegistry::Preview))
                 .first;
    return it->second;
}

// Has to run before the views are replaced, because m_editors is keyed by their addresses. The
// focused editors get FinalizeUI while they still exist, then all of them are destroyed.
void ReportPreview::clearEditors() {
    if (m_focused.view) {
        ReportEventParams params;
        for (auto& e : editorsOf(m_focused.view))
            e->FinalizeUI(params);
    }
    m_focused = {};
    m_editors.clear();
}

void ReportPreview::setFocusedObject(const Hit& hit) {
    // View, object and page are compared together, since the view alone would not tell apart two
    // objects that share it. Without this early return, a second click on the object would
    // finalize and initialize its editors again.
    if (hit.view == m_focused.view && hit.objectIndex == m_focused.objectIndex && hit.page == m_focused.page)
        return;
    ReportEventParams params;
    // The old object is placed and finalized before m_focused changes, so its editors finish
    // before those of the new object start.
    if (m_focused.view) {
        placeView(m_focused);
        m_focused.view->DoMouseLeave(params);
        for (auto& e : editorsOf(m_focused.view))
            e->FinalizeUI(params);
    }
    m_focused = hit;
    if (hit.view) {
        placeView(hit);
        for (auto& e : editorsOf(hit.view))
            e->InitializeUI(params);
    }
    m_canvas->setCursor(hit.view ? hit.view->cursor() : Qt::ArrowCursor);
    m_canvas->update();
}

void ReportPreview::canvasMousePress(QMouseEvent* event) {
    // Paging keys are handled by the preview, not the canvas, so a click has to bring the keyboard
    // focus here.
    setFocus(Qt::MouseFocusReason);
    const Hit hit = objectAt(event->position().toPoint());
    setFocusedObject(hit);
    if (!hit.view)
        return;
    placeView(hit);
    const QPoint p = event->position().toPoint() - pageOrigin(hit.page);
    ReportEventParams params;
    // The view is asked first and the editors only if it returns false; the first editor to return
    // true ends the round. Moves and releases follow the same order.
    if (!hit.view->DoMouseDown(p.x(), p.y(), event->button(), event->modifiers(), params))
        for (auto& e : editorsOf(hit.view))
            if (e->DoMouseDown(p.x(), p.y(), event->button(), event->modifiers(), params))
                break;
    if (params.Refresh)
        m_canvas->update();
    // The cursor is read after the handlers, which may have changed it.
    m_canvas->setCursor(hit.view->cursor());
}

void ReportPreview::canvasMouseRelease(QMouseEvent* event) {
    const Hit hit = objectAt(event->position().toPoint());
    // A release counts only on the object that still has the focus. Dragging off it takes the
    // focus away in canvasMouseMove, and moving back does not return it, so such a release is
    // dropped.
    if (!hit.view || hit.view != m_focused.view || hit.objectIndex != m_focused.objectIndex ||
        hit.page != m_focused.page)
        return;
    placeView(hit);
    const QPoint p = event->position().toPoint() - pageOrigin(hit.page);
    ReportEventParams params;
    if (!hit.view->DoMouseUp(p.x(), p.y(), event->button(), event->modifiers(), params))
        for (auto& e : editorsOf(hit.view))
            if (e->DoMouseUp(p.x(), p.y(), event->button(), event->modifiers(), params))
                break;
    if (params.Refresh)
        m_canvas->update();
    m_canvas->setCursor(hit.view->cursor());
}

void ReportPreview::canvasMouseMove(QMouseEvent* event) {
    const Hit hit = objectAt(event->position().toPoint());
    // Leaving the focused object takes the focus from its editors.
    if (m_focused.view && (hit.view != m_focused.view || hit.objectIndex != m_focused.objectIndex ||
                           hit.page != m_focused.page))
        setFocusedObject({});
    if (!hit.view) {
        m_canvas->setCursor(Qt::ArrowCursor);
        QToolTip::hideText();
        return;
    }
    placeView(hit);
    const QPoint p = event->position().toPoint() - pageOrigin(hit.page);
    ReportEventParams params;
    if (!hit.view->DoMouseMove(p.x(), p.y(), event->modifiers(), params))
        for (auto& e : editorsOf(hit.view))
            if (e->DoMouseMove(p.x(), p.y(), event->modifiers(), params))
                break;
    if (params.Refresh)
        m_canvas->update();
    m_canvas->setCursor(hit.view->cursor());
    if (m_showHints && !hit.view->hint().isEmpty())
        QToolTip::showText(event->globalPosition().toPoint(), hit.view->hint(), m_canvas);
}

// Asks the editors alone, not the view. On false the canvas goes on to zoom or scroll.
bool ReportPreview::canvasWheel(QWheelEvent* event) {
    const Hit hit = objectAt(event->position().toPoint());
    if (!hit.view)
        return false;
    placeView(hit);
    ReportEventParams params;
    bool handled = false;
    for (auto& e : editorsOf(hit.view))
        if (e->DoMouseWheel(event->modifiers(), event->angleDelta().y(),
                            event->position().toPoint() - pageOrigin(hit.page), params)) {
            handled = true;
            break;
        }
    if (params.Refresh)
        m_canvas->update();
    return handled;
}

void ReportPreview::canvasLeave() {
    setFocusedObject({});
}

bool ReportPreview::Print() {
    if (!m_report || m_report->pageCount() == 0)
        return false;
    // The name comes from the engine's report; without an engine, a report or a name, the fixed
    // text is used.
    QString job = m_engine && m_engine->report() ? m_engine->report()->reportName() : QString();
    if (job.isEmpty())
        job = QStringLiteral("Report");
    ReportPrinter printer;
    return printer.print(*m_report, job, this);
}

bool ReportPreview::SavePreparedReport() {
    if (!m_report)
        return false;
    const QString path =
        dialogProvider().saveFileName(this, PreviewTexts::text(PreviewTexts::Text::Save), QString(),
                                      PreviewTexts::text(PreviewTexts::Text::PreparedReportFilter));
    if (path.isEmpty())
        return false;
    try {
        m_report->saveToFile(path);
    } catch (const ReportError& e) {
        showMessage(e.message(), MessageKind::Error);
        return false;
    }
    return true;
}

bool ReportPreview::LoadPreparedReport() {
    const QString path =
        dialogProvider().openFileName(this, PreviewTexts::text(PreviewTexts::Text::Open), QString(),
                                      PreviewTexts::text(PreviewTexts::Text::PreparedReportFilter));
    if (path.isEmpty())
        return false;
    PreparedReport& target = m_engine ? m_engine->preparedReport() : m_loaded;
    try {
        // Loading replaces the pages, so the editors are finalized while the old ones are still
        // there.
        clearEditors();
        target.loadFromFile(path);
    } catch (const ReportError& e) {
        showMessage(e.message(), MessageKind::Error);
        return false;
    }
    // Set only after a successful load, so a failed one leaves the preview pointing at the report
    // it had. For a file without pages, refresh turns the page number into 0.
    m_report = &target;
    m_pageNo = 1;
    refresh();
    return true;
}

} // namespace platform
