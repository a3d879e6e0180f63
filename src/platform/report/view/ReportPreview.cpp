#include "platform/report/view/ReportPreview.h"

#include "platform/report/view/InPlaceEditor.h"
#include "platform/report/view/InPlaceEditorRegistry.h"
#include "platform/report/view/PreviewTexts.h"
#include "platform/report/model/Report.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/view/ReportPrinter.h"
#include "platform/report/model/ReportView.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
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

class PageCanvas : public QWidget {
public:
    explicit PageCanvas(ReportPreview* owner) : QWidget(nullptr), m_owner(owner) {
        setObjectName(QStringLiteral("PreviewPage"));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_owner->paintCanvas(p);
    }
    void mousePressEvent(QMouseEvent* e) override { m_owner->canvasMousePress(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { m_owner->canvasMouseRelease(e); }
    void mouseMoveEvent(QMouseEvent* e) override { m_owner->canvasMouseMove(e); }
    void leaveEvent(QEvent*) override { m_owner->canvasLeave(); }
    void wheelEvent(QWheelEvent* e) override {
        if (!m_owner->canvasWheel(e))
            QWidget::wheelEvent(e); // the scroll area scrolls
    }

private:
    ReportPreview* m_owner;
};

// Page pictures for the thumbnail strip, drawn when first shown.
class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(QObject* parent) : QAbstractListModel(parent) {}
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
        p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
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
    m_area->setWidgetResizable(false);
    layout->addWidget(m_area, 1);
    applyZoom();
}

ReportPreview::~ReportPreview() {
    clearEditors();
}

QWidget* ReportPreview::canvas() const {
    return m_canvas;
}

void ReportPreview::setEngine(ReportEngine* engine) {
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (engine) {
        connect(engine, &ReportEngine::preparedReportAboutToChange, this, &ReportPreview::clearEditors);
        connect(engine, &ReportEngine::reportPrepared, this, &ReportPreview::refresh);
        connect(engine, &QObject::destroyed, this, [this] { setPreparedReport(nullptr); });
        m_report = &engine->preparedReport();
    } else {
        m_report = nullptr;
    }
    refresh();
}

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

void ReportPreview::refresh() {
    clearEditors();
    m_renderer = PageRenderer();
    m_thumbModel->setReport(m_report);
    const int count = pageCount();
    m_pageNo = count == 0 ? 0 : std::clamp(m_pageNo, 1, count);
    applyZoom();
    emit pageChanged(m_pageNo);
}

int ReportPreview::pageCount() const {
    return m_report ? m_report->pageCount() : 0;
}

double ReportPreview::scale() const {
    return m_zoom * logicalDpiX() / 96.0;
}

void ReportPreview::setZoom(double zoom) {
    if (!std::isfinite(zoom))
        return;
    const double before = m_zoom;
    m_zoomMode = ZoomMode::Factor;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    applyZoom(); // keeps a factor as it is
    if (m_zoom != before)
        emit zoomChanged(m_zoom);
}

void ReportPreview::setZoomMode(ZoomMode mode) {
    m_zoomMode = mode;
    applyZoom();
}

void ReportPreview::applyZoom() {
    const double before = m_zoom;
    if (m_zoomMode != ZoomMode::Factor && m_pageNo > 0) {
        const PreparedPage& page = m_report->page(m_pageNo - 1);
        const double dpi = logicalDpiX() / 96.0;
        const QSize view = m_area->maximumViewportSize() - QSize(2 * kMargin, 2 * kMargin);
        const double byWidth =
            (view.width() -
             (m_zoomMode == ZoomMode::PageWidth ? m_area->verticalScrollBar()->sizeHint().width() : 0)) /
            (page.widthPixels() * dpi);
        const double byHeight = view.height() / (page.heightPixels() * dpi);
        const double z = m_zoomMode == ZoomMode::PageWidth ? byWidth : std::min(byWidth, byHeight);
        m_zoom = std::clamp(z, kMinZoom, kMaxZoom);
    }
    QSize size(200, 200);
    if (m_pageNo > 0) {
        const PreparedPage& page = m_report->page(m_pageNo - 1);
        size = QSize(int(std::ceil(page.widthPixels() * scale())) + 2 * kMargin,
                     int(std::ceil(page.heightPixels() * scale())) + 2 * kMargin);
    }
    m_canvas->resize(size);
    m_canvas->update();
    if (m_zoom != before)
        emit zoomChanged(m_zoom);
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_zoomMode != ZoomMode::Factor)
        applyZoom();
}

void ReportPreview::setPageNo(int page) {
    const int count = pageCount();
    const int p = count == 0 ? 0 : std::clamp(page, 1, count);
    if (p == m_pageNo)
        return;
    setFocusedObject({});
    m_pageNo = p;
    applyZoom();
    m_area->verticalScrollBar()->setValue(0);
    if (p > 0)
        m_thumbnails->setCurrentIndex(m_thumbModel->index(p - 1));
    emit pageChanged(m_pageNo);
}

void ReportPreview::First() {
    setPageNo(1);
}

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
    default:
        QWidget::keyPressEvent(event);
    }
}

QPoint ReportPreview::pageOrigin() const {
    return QPoint(kMargin, kMargin);
}

void ReportPreview::paintCanvas(QPainter& painter) {
    painter.fillRect(m_canvas->rect(), palette().color(QPalette::Dark));
    if (m_pageNo <= 0)
        return;
    const double s = scale();
    const QPoint o = pageOrigin();
    const PreparedPage& page = m_report->page(m_pageNo - 1);
    painter.fillRect(QRectF(o.x() + 3, o.y() + 3, page.widthPixels() * s, page.heightPixels() * s),
                     Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer.drawPage(*m_report, m_pageNo - 1, &painter, s, QPointF(o), false);
    if (m_focused.view) {
        placeView(m_focused);
        const QRect r = m_focused.deviceRect.translated(o);
        for (auto& editor : editorsOf(m_focused.view))
            editor->DrawCustomEditor(&painter, r);
    }
}

ReportPreview::Hit ReportPreview::objectAt(const QPoint& pos) const {
    Hit hit;
    if (m_pageNo <= 0)
        return hit;
    const double s = scale();
    const QPointF p = QPointF(pos - pageOrigin()) / s;
    const auto& objects = m_report->page(m_pageNo - 1).objects;
    for (int i = int(objects.size()) - 1; i >= 0; --i) {
        const PreparedObject& o = objects[std::size_t(i)];
        if (QRectF(o.left, o.top, o.width, o.height).contains(p)) {
            hit.objectIndex = i;
            hit.view = m_report->viewOf(o);
            hit.deviceRect = QRect(QPoint(int(std::lround(o.left * s)), int(std::lround(o.top * s))),
                                   QPoint(int(std::lround((o.left + o.width) * s)) - 1,
                                          int(std::lround((o.top + o.height) * s)) - 1));
            return hit;
        }
    }
    return hit;
}

void ReportPreview::placeView(const Hit& hit) {
    if (!hit.view || m_pageNo <= 0)
        return;
    const PreparedObject& o = m_report->page(m_pageNo - 1).objects[std::size_t(hit.objectIndex)];
    hit.view->setLeft(o.left);
    hit.view->setTop(o.top);
    hit.view->setWidth(o.width);
    hit.view->setHeight(o.height);
    hit.view->setPrinting(false);
    const QPoint origin = pageOrigin();
    // The device rectangle of the object as shown, without drawing anything.
    hit.view->BeginDraw(nullptr, scale(), scale(), origin.x(), origin.y());
}

std::vector<std::unique_ptr<InPlaceEditor>>& ReportPreview::editorsOf(ReportView* view) {
    auto it = m_editors.find(view);
    if (it == m_editors.end())
        it = m_editors
                 .emplace(view, inPlaceEditorRegistry().createEditors(view, InPlaceEditorRegistry::Preview))
                 .first;
    return it->second;
}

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
    if (hit.view == m_focused.view && hit.objectIndex == m_focused.objectIndex)
        return;
    ReportEventParams params;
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
    setFocus(Qt::MouseFocusReason);
    const Hit hit = objectAt(event->position().toPoint());
    setFocusedObject(hit);
    if (!hit.view)
        return;
    placeView(hit);
    const QPoint p = event->position().toPoint() - pageOrigin();
    ReportEventParams params;
    if (!hit.view->DoMouseDown(p.x(), p.y(), event->button(), event->modifiers(), params))
        for (auto& e : editorsOf(hit.view))
            if (e->DoMouseDown(p.x(), p.y(), event->button(), event->modifiers(), params))
                break;
    if (params.Refresh)
        m_canvas->update();
    m_canvas->setCursor(hit.view->cursor());
}

void ReportPreview::canvasMouseRelease(QMouseEvent* event) {
    const Hit hit = objectAt(event->position().toPoint());
    if (!hit.view || hit.view != m_focused.view || hit.objectIndex != m_focused.objectIndex)
        return;
    placeView(hit);
    const QPoint p = event->position().toPoint() - pageOrigin();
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
    if (m_focused.view && (hit.view != m_focused.view || hit.objectIndex != m_focused.objectIndex))
        setFocusedObject({});
    if (!hit.view) {
        m_canvas->setCursor(Qt::ArrowCursor);
        QToolTip::hideText();
        return;
    }
    placeView(hit);
    const QPoint p = event->position().toPoint() - pageOrigin();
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

bool ReportPreview::canvasWheel(QWheelEvent* event) {
    const Hit hit = objectAt(event->position().toPoint());
    if (!hit.view)
        return false;
    placeView(hit);
    ReportEventParams params;
    bool handled = false;
    for (auto& e : editorsOf(hit.view))
        if (e->DoMouseWheel(event->modifiers(), event->angleDelta().y(),
                            event->position().toPoint() - pageOrigin(), params)) {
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
        clearEditors();
        target.loadFromFile(path);
    } catch (const ReportError& e) {
        showMessage(e.message(), MessageKind::Error);
        return false;
    }
    m_report = &target;
    m_pageNo = 1;
    refresh();
    return true;
}

} // namespace platform
