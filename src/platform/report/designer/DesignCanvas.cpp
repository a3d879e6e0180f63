/*
 * Shows one page of a report in the designer and turns mouse, keyboard, wheel, menu and drop input
 * into changes to its objects. Geometry is kept in page units, and toPage() and toWidget() convert
 * from and to widget pixels. A mouse press chooses a drag mode and stores the starting rectangles,
 * moves recompute the geometry from those, and the release commits the result once. The selection,
 * guides, settings and commits belong to the ReportDesigner. CanvasView puts the canvas in a
 * scroll area and keeps two rulers in step with it.
 */
#include "platform/report/designer/DesignCanvas.h"

#include "platform/report/designer/ComponentEditor.h"
#include "platform/report/designer/ComponentEditorRegistry.h"
#include "platform/report/designer/DesignerIcons.h"
#include "platform/report/designer/DesignerInternal.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/BasePage.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/DialogPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/ReportView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>
#include <cmath>

namespace platform::designer {

namespace {

// Measured in page units, so icons grow with the zoom, whereas kHandle is in screen pixels.
constexpr double kIconSize = 28; // data objects without a size
constexpr int kHandle = 5;

QColor bandColor(const Band* b) {
    switch (b->kind()) {
    case Band::Kind::ReportTitle:
    case Band::Kind::ReportSummary:
        return QColor(255, 244, 214);
    case Band::Kind::PageHeader:
    case Band::Kind::PageFooter:
        return QColor(232, 240, 255);
    case Band::Kind::MasterData:
    case Band::Kind::DetailData:
    case Band::Kind::SubdetailData:
        return QColor(232, 250, 232);
    case Band::Kind::GroupHeader:
    case Band::Kind::GroupFooter:
        return QColor(250, 236, 250);
    default:
        return QColor(242, 242, 242);
    }
}

// A rubber band can be dragged up or to the left, which would give a negative size; the rectangle
// has to be normalized before it is tested against objects.
QRectF normalizedRect(const QPointF& a, const QPointF& b) {
    return QRectF(a, b).normalized();
}

} // namespace

DesignCanvas::DesignCanvas(ReportDesigner* designer, QWidget* parent)
    : QWidget(parent), m_designer(designer) {
    setObjectName(QStringLiteral("DesignCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events just while a button is down, and the hover cursors
    // and cursorMoved would stop working.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Qt does not clear the background for this widget, so paintEvent() has to fill the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    relayout();
}

void DesignCanvas::invalidate() {
    // Fonts are kept per object: an object's font may have changed, or the object be new.
    m_renderer.clearCache();
    update();
}

void DesignCanvas::setPage(BasePage* page) {
    m_page = page;
    m_renderer.clearCache();
    m_drag = Drag::None;
    // The stored rectangles are keyed by objects of the page being left, so they must not survive
    // the change.
    m_startGeometry.clear();
    relayout();
    update();
}

void DesignCanvas::setZoom(double zoom) {
    zoom = std::clamp(zoom, 0.25, 8.0);
    // Also returns when the clamped value is the present one, so turning the wheel at a limit
    // sends no zoomChanged.
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    m_renderer.clearCache();
    relayout();
    update();
    emit zoomChanged(m_zoom);
}

void DesignCanvas::setShowGrid(bool v) {
    m_showGrid = v;
    update();
}

void DesignCanvas::setShowGuides(bool v) {
    m_showGuides = v;
    update();
}

void DesignCanvas::relayout() {
    const QRectF paper = paperRect();
    resize(int(std::ceil(paper.width() * m_zoom)) + 2 * kPad,
           int(std::ceil(paper.height() * m_zoom)) + 2 * kPad);
}

bool DesignCanvas::isBand(const ReportComponent* c) const {
    return qobject_cast<const Band*>(c) != nullptr;
}

// Objects and bands of a report page are positioned from the corner inside its margins, other
// pages from the sheet's corner. Everything that turns page coordinates into local ones subtracts
// this.
QPointF DesignCanvas::contentOrigin() const {
    if (auto* rp = qobject_cast<ReportPage*>(m_page.data()))
        return QPointF(rp->leftMargin() * ReportPage::pixelsPerMillimetre,
                       rp->topMargin() * ReportPage::pixelsPerMillimetre);
    return QPointF(0, 0);
}

QRectF DesignCanvas::paperRect() const {
    if (auto* rp = qobject_cast<ReportPage*>(m_page.data())) {
        double h = rp->paperHeight() * ReportPage::pixelsPerMillimetre;
        const double origin = contentOrigin().y();
        // The sheet grows beyond the real paper when bands reach below it: with origin 38, a band
        // ending at 1200 needs 1258, including 20 spare.
        for (Band* b : rp->bands())
            h = std::max(h, origin + b->top() + b->height() + 20);
        return QRectF(0, 0, rp->paperWidth() * ReportPage::pixelsPerMillimetre, h);
    }
    double w = 600, h = 400;
    if (auto* dp = qobject_cast<DialogPage*>(m_page.data())) {
        if (dp->width() > 0)
            w = dp->width();
        if (dp->height() > 0)
            h = dp->height();
    } else if (m_page) {
        w = 800;
        h = 600;
    }
    if (m_page)
        for (ReportComponent* c : m_page->childComponents()) {
            // pageRect() must not call paperRect() in turn, or the two would recurse without end.
            const QRectF r = pageRect(c);
            w = std::max(w, r.right() + 20);
            h = std::max(h, r.bottom() + 20);
        }
    return QRectF(0, 0, w, h);
}

QRectF DesignCanvas::pageRect(const ReportComponent* c) const {
    if (!c)
        return {};
    const QPointF o = contentOrigin();
    if (isBand(c)) {
        // A band of a report page is shown across the full printable width, whatever its own width
        // says.
        double w = c->width();
        if (auto* rp = qobject_cast<ReportPage*>(m_page.data()))
            w = rp->printableWidth();
        return QRectF(o.x() + c->left(), o.y() + c->top(), w, c->height());
    }
    double w = c->width(), h = c->height();
    if (!qobject_cast<const ReportView*>(c)) { // data objects: an icon when they have no size
        w = w > 0 ? w : kIconSize;
        h = h > 0 ? h : kIconSize;
    }
    // The slot test comes before the normal position because such an object's own coordinates are
    // still 0, 0.
    if (hasSlot(c))
        return QRectF(slot(c), QSizeF(w, h));
    return QRectF(o.x() + c->absLeft(), o.y() + c->absTop(), w, h);
}

bool DesignCanvas::hasSlot(const ReportComponent* c) const {
    // Data objects of templates written by hand often carry no position: they are shown in a row
    // of their own until they are moved.
    return qobject_cast<DataPage*>(c->parentComponent()) && c->left() == 0 && c->top() == 0;
}

QPointF DesignCanvas::slot(const ReportComponent* c) const {
    // By its place among the page's objects, so that a slot stays put when others move.
    const int index = int(c->parentComponent()->childComponents().indexOf(const_cast<ReportComponent*>(c)));
    // Eight slots to a row, 96 by 64 units apart: index 10 is column 2 of row 1, at (208, 80).
    return QPointF(16 + (index % 8) * 96, 16 + (index / 8) * 64);
}

// Turns the displayed slot into the object's real position. Without this a drag would start from
// 0, 0 and the object would jump. A slot never lies at 0, 0, so hasSlot() is false afterwards.
void DesignCanvas::placeInSlot(ReportComponent* c) {
    if (!c || !hasSlot(c))
        return;
    const QPointF p = slot(c);
    c->setLeft(p.x());
    c->setTop(p.y());
}

QPointF DesignCanvas::toPage(const QPointF& w) const {
    // The exact inverse of toWidget(): at zoom 2, page coordinate 50 is widget pixel 100 + kPad.
    // The padding does not scale with the zoom.
    return (w - QPointF(kPad, kPad)) / m_zoom;
}

QPointF DesignCanvas::toWidget(const QPointF& p) const {
    return p * m_zoom + QPointF(kPad, kPad);
}

QRect DesignCanvas::widgetRect(const QRectF& r) const {
    // Rounds outwards to whole pixels, so a repaint area made from it covers partly touched pixels
    // at the borders.
    return QRectF(toWidget(r.topLeft()), toWidget(r.bottomRight())).toAlignedRect();
}

QList<ReportComponent*> DesignCanvas::visibleObjects() const {
    // Bands first, then their objects; later ones are drawn on top.
    QList<ReportComponent*> out;
    if (!m_page)
        return out;
    // objectAt() walks this list backwards to find the topmost object, so the order has to match
    // the drawing order in paintEvent().
    for (ReportComponent* c : m_page->childComponents()) {
        out << c;
        if (isBand(c))
            out << c->allObjects();
    }
    return out;
}

ReportComponent* DesignCanvas::objectAt(const QPointF& pt) const {
    const QList<ReportComponent*> all = visibleObjects();
    ReportComponent* band = nullptr;
    // From the top down, the first object that contains the point wins at once. A band is just
    // remembered, because an object further down the list still takes precedence over it.
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        ReportComponent* c = all[i];
        QRectF r = pageRect(c);
        // Lines and other thin objects are easier to hit with a margin.
        r.adjust(-2, -2, 2, 2);
        if (!r.contains(pt))
            continue;
        if (isBand(c)) {
            if (!band)
                band = c;
            continue;
        }
        return c;
    }
    if (!band)
        // Outside every band: a band's caption tab above it stands for the band.
        for (ReportComponent* c : all)
            if (isBand(c)) {
                const QRectF r = pageRect(c);
                // The divisions by the zoom make this area 160 by 14 screen pixels at any zoom.
                // The width is fixed here, whereas the drawn tab is fitted to its caption.
                if (QRectF(r.left(), r.top() - 14 / m_zoom, 160 / m_zoom, 14 / m_zoom).contains(pt))
                    band = c;
            }
    return band;
}

QList<QRectF> DesignCanvas::handleRects(const QRectF& r) const {
    const double s = kHandle / m_zoom;
    // At zoom 2 a handle is 2.5 page units wide, which is again 5 pixels on screen. The points run
    // clockwise from the top left corner as 0 to 7; the cursor table and the side tests in
    // mouseMoveEvent() rely on this numbering.
    const QPointF pts[8] = {r.topLeft(),     QPointF(r.center().x(), r.top()),
                            r.topRight(),    QPointF(r.right(), r.center().y()),
                            r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                            r.bottomLeft(),  QPointF(r.left(), r.center().y())};
    QList<QRectF> out;
    for (const QPointF& p : pts)
        out << QRectF(p.x() - s / 2, p.y() - s / 2, s, s);
    return out;
}

int DesignCanvas::handleAt(const QPointF& pt, ReportComponent** owner) const {
    for (ReportComponent* c : m_designer->selection()) {
        // Bands are drawn without handles and are sized by their lower edge instead, so they are
        // passed over here.
        if (isBand(c) || c->parent() == nullptr)
            continue;
        const QList<QRectF> hs = handleRects(pageRect(c));
        for (int i = 0; i < hs.size(); ++i)
            if (hs[i].adjusted(-1, -1, 1, 1).contains(pt)) {
                *owner = c;
                // `owner` is set just when a handle is hit. Where handles of several selected
                // objects overlap, the one earlier in the selection wins.
                return i;
            }
    }
    return -1;
}

void DesignCanvas::updateComponent(const ReportComponent* c) {
    if (!c)
        return;
    // The margin takes in the handles, which are centred on the object's edges and so stick out of
    // its rectangle.
    update(widgetRect(pageRect(c)).adjusted(-kHandle - 2, -kHandle - 2, kHandle + 2, kHandle + 2));
}

QSizeF DesignCanvas::defaultSize(const QString& className) {
    const ObjectClassInfo* info = objectRegistry().find(className);
    if (info && info->kind == ObjectClassInfo::Kind::Data)
        return QSizeF(kIconSize, kIconSize);
    if (className == QLatin1String("Memo"))
        return QSizeF(94.49, 18.9); // 25 x 5 mm
    if (className == QLatin1String("Line"))
        return QSizeF(94.49, 0);
    // Other classes, including unknown ones, start as a square of 25 mm. Sizes are in page units
    // and do not depend on the zoom.
    return QSizeF(94.49, 94.49);
}

// Rounds to the nearest grid line: with step 8, 13 becomes 16 and 11 becomes 8. A step of 0 or
// less turns snapping off and so never reaches the division.
double DesignCanvas::snap(double v) const {
    const DesignerSettings& s = m_designer->settings();
    if (!s.snapToGrid || s.gridStep <= 0)
        return v;
    return std::round(v / s.gridStep) * s.gridStep;
}

// --- painting

void DesignCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect exposedW = event->rect();
    m_lastPaintRect = exposedW;
    p.fillRect(exposedW, QColor(160, 160, 160));
    if (!m_page)
        return;
    // QRect::bottomRight() is the last pixel inside the rectangle, so one pixel is added to get
    // the true outer corner before converting to page units.
    const QRectF exposed = QRectF(toPage(exposedW.topLeft()), toPage(exposedW.bottomRight() + QPoint(1, 1)));
    const QRectF paper = paperRect();
    const QRect paperW = widgetRect(paper);
    p.fillRect(paperW.translated(3, 3), QColor(110, 110, 110));
    p.fillRect(paperW, Qt::white);

    auto* rp = qobject_cast<ReportPage*>(m_page.data());
    if (rp) {
        const QPointF o = contentOrigin();
        // The height comes from the displayed sheet, so the dashed margin frame stretches along
        // when bands make the sheet longer than the paper.
        const QRectF printable(
            o, QSizeF(rp->printableWidth(),
                      paper.height() - o.y() - rp->bottomMargin() * ReportPage::pixelsPerMillimetre));
        QPen margin(QColor(180, 180, 200));
        margin.setStyle(Qt::DashLine);
        p.setPen(margin);
        p.drawRect(widgetRect(printable));
    }
    const DesignerSettings& s = m_designer->settings();
    const double gridPx = s.gridStep * m_zoom;

    QFont captionFont = font();
    captionFont.setPixelSize(10);
    const QList<ReportComponent*> children = m_page->childComponents();
    for (ReportComponent* c : children) {
        const QRectF r = pageRect(c);
        if (isBand(c)) {
            // The extra 16 pixels at the top cover the caption tab, which lies outside the band's
            // rectangle; a repaint that touches just the tab must still draw the band.
            if (!r.adjusted(-1, -16 / m_zoom, 1, 1).intersects(exposed))
                continue;
            auto* b = static_cast<Band*>(c);
            const QRect rw = widgetRect(r);
            p.fillRect(rw, bandColor(b));
            // The grid is left out when its steps fall below 6 screen pixels: a step of 8 at zoom
            // 0.5 gives 4, so nothing is drawn.
            if (m_showGrid && gridPx >= 6) {
                p.setPen(QColor(0, 0, 0, 22));
                const QRect clip = rw.intersected(exposedW);
                const double x0 = rw.left() + std::ceil((clip.left() - rw.left()) / gridPx) * gridPx;
                for (double x = x0; x <= clip.right(); x += gridPx * 4)
                    p.drawLine(QPointF(x, clip.top()), QPointF(x, clip.bottom()));
                const double y0 = rw.top() + std::ceil((clip.top() - rw.top()) / gridPx) * gridPx;
                for (double y = y0; y <= clip.bottom(); y += gridPx * 4)
                    p.drawLine(QPointF(clip.left(), y), QPointF(clip.right(), y));
            }
            p.setPen(QColor(120, 120, 140));
            p.drawLine(rw.bottomLeft(), rw.bottomRight());
            // The band's caption stands on a tab above its top edge, in the gap before it.
            p.setFont(captionFont);
            const QString caption = QStringLiteral("%1: %2").arg(
                m_designer->text(QStringLiteral("Band_") + b->className(), b->className()), b->name());
            const QRect tab(rw.left(), rw.top() - 14,
                            QFontMetrics(captionFont).horizontalAdvance(caption) + 8, 14);
            p.fillRect(tab, bandColor(b).darker(108));
            p.setPen(QColor(90, 90, 110));
            p.drawText(tab.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
            for (ReportComponent* o : b->allObjects())
                drawComponent(p, o, exposed);
        } else {
            drawComponent(p, c, exposed);
        }
    }

    if (m_showGuides) {
        QPen g(QColor(0, 160, 255));
        g.setStyle(Qt::DashLine);
        p.setPen(g);
        // Guides are stored in page units and run across the whole sheet, above the objects drawn
        // so far.
        for (double x : m_designer->verticalGuides()) {
            const double wx = toWidget(QPointF(x, 0)).x();
            p.drawLine(QPointF(wx, paperW.top()), QPointF(wx, paperW.bottom()));
        }
        for (double y : m_designer->horizontalGuides()) {
            const double wy = toWidget(QPointF(0, y)).y();
            p.drawLine(QPointF(paperW.left(), wy), QPointF(paperW.right(), wy));
        }
    }

    // Selection.
    const QList<ReportComponent*> sel = m_designer->selection();
    for (int i = 0; i < sel.size(); ++i) {
        ReportComponent* c = sel[i];
        // The selection belongs to the designer, so entries that are not inside the page shown
        // here are passed over.
        if (!c || !isInside(c, m_page))
            continue;
        const QRectF r = pageRect(c);
        if (!r.adjusted(-kHandle, -kHandle, kHandle, kHandle).intersects(exposed))
            continue;
        if (isBand(c)) {
            QPen pen(QColor(0, 90, 200), 2);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(widgetRect(r));
            continue;
        }
        // The first selected object gets black handles and the others blue ones. It is also the
        // object that the Return key edits.
        const QColor handle = i == 0 ? QColor(0, 0, 0) : QColor(0, 90, 200);
        for (const QRectF& h : handleRects(r)) {
            const QRect hw = widgetRect(h);
            // widgetRect() rounds outwards and may give slightly different sizes, so a square of
            // fixed size is drawn around the centre to keep the handles equal.
            p.fillRect(QRect(hw.center() - QPoint(kHandle / 2, kHandle / 2), QSize(kHandle, kHandle)),
                       handle);
        }
    }
    if (m_drag == Drag::Rubber) {
        QPen pen(QColor(0, 90, 200));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(QColor(0, 90, 200, 30));
        p.drawRect(widgetRect(m_rubber));
    }
}

void DesignCanvas::drawComponent(QPainter& p, ReportComponent* c, const QRectF& exposed) {
    const QRectF r = pageRect(c);
    if (!r.adjusted(-2, -2, 2, 2).intersects(exposed))
        return;
    const QPointF o = toWidget(contentOrigin());
    // A memo is drawn step by step so that its text, as stored, goes through m_renderer between
    // background and frame. save() and restore() keep its painter settings away from the objects
    // drawn after it.
    if (auto* memo = qobject_cast<MemoView*>(c)) {
        p.save();
        memo->BeginDraw(&p, m_zoom, m_zoom, o.x(), o.y());
        memo->DrawBackground();
        m_renderer.drawMemoText(*memo, memo->text());
        memo->DrawFrame();
        p.restore();
    } else if (auto* v = qobject_cast<ReportView*>(c)) {
        p.save();
        v->Draw(&p, m_zoom, m_zoom, o.x(), o.y());
        p.restore();
    } else {
        // A data object or a component without a drawing of its own: a labelled box.
        const QRect rw = widgetRect(r);
        p.fillRect(rw, QColor(250, 250, 210));
        p.setPen(QColor(120, 120, 80));
        p.drawRect(rw.adjusted(0, 0, -1, -1));
        QFont f = font();
        f.setPixelSize(10);
        p.setFont(f);
        // The strip for the name is 60 pixels wider than the box, which leaves room for a name
        // longer than the icon.
        p.drawText(QRect(rw.left() - 30, rw.bottom() + 1, rw.width() + 60, 14),
                   Qt::AlignHCenter | Qt::AlignTop, c->name());
        const ObjectClassInfo* info = objectRegistry().find(c->className());
        // The registered icon is preferred; a class without one falls back to the icon looked up
        // by its class name.
        const QIcon icon = info && !info->icon.isNull() ? info->icon : actionIcon(c->className());
        icon.paint(&p, rw.adjusted(4, 4, -4, -4));
        return;
    }
    auto* v = qobject_cast<ReportView*>(c);
    if (v && !v->frameSides()) {
        // Objects without a frame get a faint outline so that they can be found.
        QPen pen(QColor(150, 150, 150));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(widgetRect(r).adjusted(0, 0, -1, -1));
    }
}

// --- mouse

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (!m_page)
        return;
    // Called before anything below can change the report; even placeInSlot() further down already
    // writes coordinates.
    m_designer->ensureSnapshot();
    const QPointF pt = toPage(event->position());
    m_pressPoint = m_lastPoint = pt;
    // Stays false until the pointer has really travelled, which is how finishDrag() tells a click
    // from a drag.
    m_moved = false;
    m_startGeometry.clear();
    if (event->button() != Qt::LeftButton) {
        if (event->button() == Qt::RightButton) {
            ReportComponent* hit = objectAt(pt);
            // An object outside the selection becomes the selection, so a context menu acts on
            // what was pressed. Pressing a selected object leaves a multiple selection as it is.
            if (hit && !m_designer->selection().contains(hit))
                m_designer->select(hit, true);
        }
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();

    if (!m_designer->pendingClass().isEmpty()) {
        const QString cls = m_designer->pendingClass();
        // Cleared before the object is added, so one click uses up the pending class even when no
        // band lies under the pointer.
        m_designer->setPendingClass(QString());
        const ObjectClassInfo* info = objectRegistry().find(cls);
        ReportComponent* parent = nullptr;
        if (info && info->kind == ObjectClassInfo::Kind::Band) {
            // Bands are added without a parent or a rectangle; the clicked position plays no part.
            m_designer->addObject(cls);
            return;
        }
        // On a report page the new object needs a band to hold it. On other pages the parent stays
        // null.
        if (qobject_cast<ReportPage*>(m_page.data())) {
            parent = m_designer->bandAt(pt);
            if (!parent) {
                m_designer->statusBar()->showMessage(m_designer->text(QStringLiteral("NoBand")), 4000);
                return;
            }
        }
        const QSizeF size = defaultSize(cls);
        // Local coordinates are measured from the parent: with origin 38, a band at top 100 and a
        // click at y 160, the local y is 22, which a grid step of 8 turns into 24.
        QPointF local = pt - contentOrigin();
        if (parent)
            local -= QPointF(parent->left(), parent->top());
        m_designer->addObject(cls, parent, QRectF(QPointF(snap(local.x()), snap(local.y())), size));
        return;
    }

    // Objects shown in a slot take that place before they are moved.
    for (ReportComponent* c : m_designer->selection())
        placeInSlot(c);
    if (ReportComponent* hit = objectAt(pt); hit && !m_designer->selection().contains(hit))
        placeInSlot(hit);
    ReportComponent* owner = nullptr;
    // Handles are tested before objects because they stick out over neighbouring objects, which
    // would otherwise catch the press.
    const int h = handleAt(pt, &owner);
    if (h >= 0) {
        m_drag = Drag::Resize;
        m_handle = h;
        // The other selected objects are stored as well, so they are resized together with the one
        // whose handle was pressed.
        for (ReportComponent* c : m_designer->selection())
            if (!isBand(c))
                m_startGeometry.insert(c, QRectF(c->left(), c->top(), c->width(), c->height()));
        // The handle's owner leads (edges snap on it).
        m_startGeometry.insert(owner, QRectF(owner->left(), owner->top(), owner->width(), owner->height()));
        // Despite its name, m_dragBand holds whatever object leads the drag, here the owner of the
        // handle.
        m_dragBand = owner;
        return;
    }
    ReportComponent* hit = objectAt(pt);
    if (hit && isBand(hit)) {
        const QRectF br = pageRect(hit);
        // The grip is 3 screen pixels plus 1 page unit around the lower edge. mouseMoveEvent()
        // repeats this test for the cursor, and the two have to agree.
        if (std::abs(pt.y() - br.bottom()) <= 3 / m_zoom + 1) {
            m_drag = Drag::BandHeight;
            m_dragBand = hit;
            m_startGeometry.insert(hit, QRectF(hit->left(), hit->top(), hit->width(), hit->height()));
            // The bands that start at or below the lower edge are stored too, since they shift
            // with it. The tolerance of 0.5 lets a band that touches the edge count despite
            // rounding.
            for (ReportComponent* other : m_page->childComponents())
                if (other != hit && isBand(other) && other->top() >= hit->top() + hit->height() - 0.5)
                    m_startGeometry.insert(
                        other, QRectF(other->left(), other->top(), other->width(), other->height()));
            return;
        }
        // Dragging inside a band moves it just when it is the sole selection and no modifier is
        // held; otherwise the drag opens a rubber band.
        if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier)) && m_designer->selection().contains(hit) &&
            m_designer->selection().size() == 1) {
            // A selected band moves up and down.
            m_drag = Drag::Move;
            m_startGeometry.insert(hit, QRectF(hit->left(), hit->top(), hit->width(), hit->height()));
            m_dragBand = hit;
            return;
        }
        m_drag = Drag::Rubber;
        m_rubber = QRectF(pt, pt);
        // Kept so that a click without movement can still select the band.
        m_dragBand = hit;
        return;
    }
    if (!hit) {
        m_drag = Drag::Rubber;
        m_rubber = QRectF(pt, pt);
        m_dragBand = nullptr;
        return;
    }
    if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (m_designer->selection().contains(hit)) {
            // Returns without setting a drag mode, so an object that was just deselected does not
            // move with the pointer.
            m_designer->deselect(hit);
            return;
        }
        m_designer->select(hit, false);
    } else if (!m_designer->selection().contains(hit)) {
        // A press on an object that is already selected leaves the selection alone, so that a
        // group can be dragged. If it turns out to be a click, finishDrag() reduces the selection
        // to that object.
        m_designer->select(hit, true);
    }
    m_drag = Drag::Move;
    m_dragBand = hit;
    // The pressed object first, so that it leads the snapping.
    m_startGeometry.insert(hit, QRectF(hit->left(), hit->top(), hit->width(), hit->height()));
    // Bands in a mixed selection are left out, as moving a band together with its own objects
    // would shift those twice.
    for (ReportComponent* c : m_designer->selection())
        if (!isBand(c) && !m_startGeometry.contains(c))
            m_startGeometry.insert(c, QRectF(c->left(), c->top(), c->width(), c->height()));
}

// Adjusts a proposed move so that an edge of the leading object meets an edge of a sibling or a
// guide. It runs after grid snapping and overrides it when something is near enough. Bands do not
// take part.
void DesignCanvas::snapToEdges(double& dx, double& dy) {
    ReportComponent* lead = m_dragBand;
    if (!lead || !m_startGeometry.contains(lead) || isBand(lead))
        return;
    const QRectF start = m_startGeometry.value(lead);
    // The page position of the parent's corner. Subtracting the object's present coordinates makes
    // this independent of how far the drag has already moved it.
    const QPointF abs0 = pageRect(lead).topLeft() - QPointF(lead->left(), lead->top());
    const double L = abs0.x() + start.left() + dx, R = L + start.width();
    const double T = abs0.y() + start.top() + dy, B = T + start.height();
    // Four pixels on screen at any zoom. The best distances start beyond the limit, so the move
    // stays unchanged when no edge comes near.
    const double tol = 4 / m_zoom;
    double bestX = tol + 1, bestY = tol + 1, adjX = 0, adjY = 0;
    auto tryX = [&](double edge, double mine) {
        const double d = edge - mine;
        // A strict comparison, so the first of two equally near edges wins.
        if (std::abs(d) < std::abs(bestX)) {
            bestX = d;
            adjX = d;
        }
    };
    auto tryY = [&](double edge, double mine) {
        const double d = edge - mine;
        if (std::abs(d) < std::abs(bestY)) {
            bestY = d;
            adjY = d;
        }
    };
    for (ReportComponent* c :
         lead->parentComponent() ? lead->parentComponent()->childComponents() : QList<ReportComponent*>{}) {
        // Objects in the drag move along with the leader and would pull it towards their old
        // places.
        if (m_startGeometry.contains(c))
            continue;
        const QRectF r = pageRect(c);
        // Both sides are tried against both edges, so objects can line up or stand side by side.
        // With the object at 103 to 153 and edges at 100 and 155, the distances are -3 and 2, and
        // dx grows by 2.
        for (double e : {r.left(), r.right()}) {
            tryX(e, L);
            tryX(e, R);
        }
        for (double e : {r.top(), r.bottom()}) {
            tryY(e, T);
            tryY(e, B);
        }
    }
    for (double g : m_designer->verticalGuides()) {
        // Guides need no conversion, as the edges compared here are in page units too.
        tryX(g, L);
        tryX(g, R);
    }
    for (double g : m_designer->horizontalGuides()) {
        tryY(g, T);
        tryY(g, B);
    }
    if (std::abs(bestX) <= tol)
        dx += adjX;
    if (std::abs(bestY) <= tol)
        dy += adjY;
}

// Repaints the old and new places of the dragged objects. A region keeps the space between distant
// objects out of the repaint, which one enclosing rectangle would not.
void DesignCanvas::updateDragArea(const QHash<ReportComponent*, QRectF>& before) {
    QRegion region;
    const int m = kHandle + 3;
    for (auto it = before.begin(); it != before.end(); ++it) {
        region += widgetRect(it.value()).adjusted(-m, -m, m, m);
        region += widgetRect(pageRect(it.key())).adjusted(-m, -m, m, m);
    }
    update(region);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pt = toPage(event->position());
    emit cursorMoved(pt);
    // No drag is under way, so this branch just picks the cursor for what a press at this point
    // would do.
    if (!(event->buttons() & Qt::LeftButton) || m_drag == Drag::None) {
        ReportComponent* owner = nullptr;
        const int h = m_page ? handleAt(pt, &owner) : -1;
        // Indexed by handle number. Opposite handles, such as 0 and 4, share a shape.
        static const Qt::CursorShape shapes[8] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        if (h >= 0) {
            setCursor(shapes[h]);
        } else {
            ReportComponent* hit = m_page ? objectAt(pt) : nullptr;
            if (hit && isBand(hit) && std::abs(pt.y() - pageRect(hit).bottom()) <= 3 / m_zoom + 1)
                setCursor(Qt::SizeVerCursor);
            else
                setCursor(hit && !isBand(hit) ? Qt::SizeAllCursor : Qt::ArrowCursor);
        }
        return;
    }
    // Multiplied by the zoom to compare screen pixels, so a slight tremble during a click moves
    // nothing. Once the drag has begun the test no longer applies, and the object can be brought
    // back to its start.
    if (!m_moved && (pt - m_pressPoint).manhattanLength() * m_zoom < 2)
        return;
    m_moved = true;
    // Measured from the press point and applied to the stored rectangles. Adding up single steps
    // would let the rounding of snap() accumulate.
    double dx = pt.x() - m_pressPoint.x(), dy = pt.y() - m_pressPoint.y();
    // Taken before the geometry changes, because the old places must be repainted as well.
    QHash<ReportComponent*, QRectF> before;
    for (auto it = m_startGeometry.begin(); it != m_startGeometry.end(); ++it)
        before.insert(it.key(), pageRect(it.key()));

    switch (m_drag) {
    case Drag::Move: {
        ReportComponent* lead = m_dragBand;
        if (lead && m_startGeometry.contains(lead)) {
            const QRectF s = m_startGeometry.value(lead);
            // The leader's position is snapped, not the distance: with step 8, a left side of 13
            // moved by 6 goes to 16, so dx becomes 3. The other objects move by the same dx and
            // keep their spacing.
            dx = snap(s.left() + dx) - s.left();
            dy = snap(s.top() + dy) - s.top();
            // Holding Alt turns off the pull of edges and guides; the grid still applies.
            if (!(event->modifiers() & Qt::AltModifier))
                snapToEdges(dx, dy);
        }
        for (auto it = m_startGeometry.begin(); it != m_startGeometry.end(); ++it) {
            ReportComponent* c = it.key();
            if (auto* v = qobject_cast<ReportView*>(c); v && (v->restrictions() & ReportView::DontMove))
                continue;
            if (isBand(c)) {
                // Bands move vertically and stop at 0. The sheet's height depends on them, so the
                // canvas is laid out again and repainted in full.
                c->setTop(std::max(0.0, it.value().top() + dy));
                relayout();
                update();
                continue;
            }
            c->setLeft(it.value().left() + dx);
            c->setTop(it.value().top() + dy);
        }
        break;
    }
    case Drag::Resize: {
        ReportComponent* lead = m_dragBand;
        if (lead) {
            const QRectF s = m_startGeometry.value(lead);
            // The corner handles move two sides and the others one: handle 4 moves right and
            // bottom, handle 1 just the top.
            const bool left = m_handle == 0 || m_handle == 6 || m_handle == 7;
            const bool right = m_handle == 2 || m_handle == 3 || m_handle == 4;
            const bool top = m_handle <= 2;
            const bool bottom = m_handle >= 4 && m_handle <= 6;
            // What is snapped is the edge being dragged, so an object whose opposite edge is off
            // the grid keeps that edge where it is.
            if (left)
                dx = snap(s.left() + dx) - s.left();
            else if (right)
                dx = snap(s.right() + dx) - s.right();
            if (top)
                dy = snap(s.top() + dy) - s.top();
            else if (bottom)
                dy = snap(s.bottom() + dy) - s.bottom();
            for (auto it = m_startGeometry.begin(); it != m_startGeometry.end(); ++it) {
                ReportComponent* c = it.key();
                if (auto* v = qobject_cast<ReportView*>(c); v && (v->restrictions() & ReportView::DontSize))
                    continue;
                QRectF g = it.value();
                // A side stops at the opposite one, so the size can reach 0 but never turn
                // negative: with left 10, right 50 and dx 60, the left side stops at 50.
                if (left)
                    g.setLeft(std::min(g.left() + dx, g.right()));
                if (right)
                    g.setRight(std::max(g.right() + dx, g.left()));
                if (top)
                    g.setTop(std::min(g.top() + dy, g.bottom()));
                if (bottom)
                    g.setBottom(std::max(g.bottom() + dy, g.top()));
                c->setLeft(g.left());
                c->setTop(g.top());
                c->setWidth(g.width());
                c->setHeight(g.height());
            }
        }
        break;
    }
    case Drag::BandHeight: {
        ReportComponent* band = m_dragBand;
        if (band) {
            const QRectF s = m_startGeometry.value(band);
            const double h = std::max(0.0, snap(s.height() + dy));
            // The lower bands follow the change that was really applied. A band of height 40
            // dragged up by 100 ends at 0, and the bands below it move up by 40.
            const double delta = h - s.height();
            band->setHeight(h);
            for (auto it = m_startGeometry.begin(); it != m_startGeometry.end(); ++it)
                if (it.key() != band)
                    it.key()->setTop(it.value().top() + delta);
            relayout();
            update();
        }
        break;
    }
    case Drag::Rubber: {
        const QRect old = widgetRect(m_rubber);
        m_rubber = normalizedRect(m_pressPoint, pt);
        // Joins the old and new outlines so that the previous one is erased; the 2 extra pixels
        // cover the pen.
        update(old.united(widgetRect(m_rubber)).adjusted(-2, -2, 2, 2));
        break;
    }
    case Drag::None:
        break;
    }
    // Bands in motion, height changes and the rubber band have already asked for their own
    // repaints.
    if (m_drag == Drag::Move || m_drag == Drag::Resize)
        updateDragArea(before);
    m_lastPoint = pt;
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    finishDrag();
}

void DesignCanvas::finishDrag() {
    const Drag drag = m_drag;
    // Reset before anything else, so none of the early returns below leaves a drag active.
    m_drag = Drag::None;
    if (drag == Drag::Rubber) {
        update(widgetRect(m_rubber).adjusted(-2, -2, 2, 2));
        const bool add = QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        // A click selects the band it was pressed on. On an empty place it clears the selection,
        // unless Shift or Control is held.
        if (!m_moved) {
            if (m_dragBand)
                m_designer->select(m_dragBand, !add);
            else if (!add)
                m_designer->clearSelection();
            return;
        }
        QList<ReportComponent*> picked = add ? m_designer->selection() : QList<ReportComponent*>{};
        for (ReportComponent* c : visibleObjects())
            if (!isBand(c) && pageRect(c).intersects(m_rubber) && !picked.contains(c))
                picked << c;
        m_designer->setSelection(picked);
        return;
    }
    if (!m_moved || drag == Drag::None) {
        // A click on one of several selected objects selects it alone.
        const bool add = QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (drag == Drag::Move && !add && m_dragBand && m_designer->selection().size() > 1)
            m_designer->select(m_dragBand, true);
        m_startGeometry.clear();
        return;
    }
    if (drag == Drag::Move && qobject_cast<ReportPage*>(m_page.data())) {
        // An object dropped over another band moves to it.
        for (auto it = m_startGeometry.begin(); it != m_startGeometry.end(); ++it) {
            ReportComponent* c = it.key();
            auto* band = qobject_cast<Band*>(c->parentComponent());
            if (!band || isBand(c))
                continue;
            const QRectF r = pageRect(c);
            // The object's centre decides. When it lies outside every band, the object stays with
            // its present one.
            ReportComponent* target = m_designer->bandAt(r.center());
            if (!target || target == band)
                continue;
            // Worked out from the page rectangle taken before the parent changes, so the object
            // stays where it was dropped: page y 260 with origin 38 and a target band at 200 gives
            // a local top of 22.
            const QPointF local = r.topLeft() - contentOrigin() - QPointF(target->left(), target->top());
            c->setParentComponent(target);
            c->setLeft(local.x());
            c->setTop(local.y());
        }
    }
    m_startGeometry.clear();
    update();
    // The whole drag is committed once, at its end, with a text that tells sizing from moving.
    m_designer->commit(drag == Drag::Resize || drag == Drag::BandHeight
                           ? m_designer->text(QStringLiteral("UndoSize"))
                           : m_designer->text(QStringLiteral("UndoMove")));
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_page || event->button() != Qt::LeftButton)
        return;
    ReportComponent* hit = objectAt(toPage(event->position()));
    if (!hit)
        return;
    // Qt sends this event in place of the second press, so m_drag is still None and the release
    // that follows commits nothing.
    m_designer->select(hit, true);
    m_designer->editObject(hit);
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Arrow keys move by one grid step, or by 1 when there is none. Control always gives 1, and
    // Shift asks for resizing instead of moving.
    double step = m_designer->settings().gridStep > 0 ? m_designer->settings().gridStep : 1;
    if (mods & Qt::ControlModifier)
        step = 1;
    const bool resize = mods & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        m_designer->nudgeSelection(-step, 0, resize);
        return;
    case Qt::Key_Right:
        m_designer->nudgeSelection(step, 0, resize);
        return;
    case Qt::Key_Up:
        m_designer->nudgeSelection(0, -step, resize);
        return;
    case Qt::Key_Down:
        m_designer->nudgeSelection(0, step, resize);
        return;
    case Qt::Key_Delete:
        m_designer->deleteSelection();
        return;
    case Qt::Key_Escape:
        m_designer->setPendingClass(QString());
        m_designer->clearSelection();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_designer->selection().isEmpty())
            m_designer->editObject(m_designer->selection().first());
        return;
    default:
        // Other keys go to the base class, which leaves them for the parent widgets.
        QWidget::keyPressEvent(event);
    }
}

void DesignCanvas::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch of a usual wheel is 120. The division drops smaller turns, so they do not
        // zoom; a delta of 240 gives two steps, a factor of 1.21.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            setZoom(m_zoom * std::pow(1.1, steps));
        event->accept();
        return;
    }
    // Without Control the event is left to the base class, so the surrounding scroll area can
    // scroll.
    QWidget::wheelEvent(event);
}

void DesignCanvas::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    using A = ReportDesigner::Action;
    for (A a : {A::Edit, A::Cut, A::Copy, A::Paste, A::Delete, A::BringToFront, A::SendToBack})
        menu.addAction(m_designer->action(a));
    // Lives until the end of this method, and the menu entries hold a reference to it. That works
    // because menu.exec() blocks until the menu closes; a menu shown without waiting would outlive
    // the editor.
    std::unique_ptr<ComponentEditor> editor;
    const QList<ReportComponent*> sel = m_designer->selection();
    if (sel.size() == 1) {
        editor = componentEditorRegistry().create(sel.first(), m_designer);
        if (editor) {
            const QStringList items = editor->GetMenuItems();
            if (!items.isEmpty())
                menu.addSeparator();
            for (int i = 0; i < items.size(); ++i) {
                QAction* a = menu.addAction(items[i]);
                connect(a, &QAction::triggered, this, [this, &editor, i](bool checked) {
                    // The index is the entry's place in GetMenuItems(), so an editor has to
                    // interpret it in the same order. The report is committed just when Execute()
                    // returns true.
                    if (editor && editor->Execute(i, checked))
                        m_designer->commit();
                });
            }
        }
    }
    menu.exec(event->globalPos());
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event) {
    // The format alone is checked here. Whether a band lies under the pointer is decided anew with
    // each move.
    if (event->mimeData()->hasFormat(ReportDesigner::fieldMimeType()))
        event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* event) {
    const bool ok = event->mimeData()->hasFormat(ReportDesigner::fieldMimeType()) &&
                    m_designer->bandAt(toPage(event->position())) != nullptr;
    if (ok)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* event) {
    const QByteArray raw = event->mimeData()->data(ReportDesigner::fieldMimeType());
    const QStringList parts = QString::fromUtf8(raw).split(QLatin1Char('\n'));
    const QPointF pt = toPage(event->position());
    ReportComponent* band = m_designer->bandAt(pt);
    // The data must be two lines, of which the first may be empty and the second may not. "Orders"
    // and "Total" give [Orders."Total"], while an empty first line gives [Total].
    if (parts.size() != 2 || parts[1].isEmpty() || !band) {
        event->ignore();
        return;
    }
    const QPointF local = pt - contentOrigin() - QPointF(band->left(), band->top());
    const QSizeF size = defaultSize(QStringLiteral("Memo"));
    auto* memo = qobject_cast<MemoView*>(m_designer->addObject(
        QStringLiteral("Memo"), band, QRectF(QPointF(snap(local.x()), snap(local.y())), size)));
    if (!memo) {
        event->ignore();
        return;
    }
    // A field of a data set, or a variable.
    memo->setText(parts[0].isEmpty() ? QStringLiteral("[%1]").arg(parts[1])
                                     : QStringLiteral("[%1.\"%2\"]").arg(parts[0], parts[1]));
    // Committed after the text is set, so that the commit takes in the finished memo.
    m_designer->commit();
    updateComponent(memo);
    event->acceptProposedAction();
}

// --- the view with rulers

namespace {

// A strip beside the viewport with a scale in centimetres. It keeps no scroll position or zoom of
// its own but reads both from the canvas whenever it paints, so CanvasView has to request a
// repaint when either changes.
class Ruler : public QWidget {
public:
    Ruler(CanvasView* view, Qt::Orientation o) : QWidget(view), m_view(view), m_o(o) {
        setObjectName(o == Qt::Horizontal ? QStringLiteral("TopRuler") : QStringLiteral("LeftRuler"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(236, 236, 236));
        DesignCanvas* c = m_view->canvas();
        const double mm = ReportPage::pixelsPerMillimetre * c->zoom();
        const QPoint offset = c->pos(); // canvas position in the viewport
        const double zero =
            (m_o == Qt::Horizontal ? offset.x() : offset.y()) + c->toWidget(QPointF(0, 0)).x();
        // (the paper's corner, in ruler pixels)
        const int length = m_o == Qt::Horizontal ? width() : height();
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        p.setPen(QColor(80, 80, 80));
        // When a millimetre takes less than 2 pixels, just the centimetres are marked.
        const int stepMm = mm < 2 ? 10 : 1;
        // The last mark at or before the ruler's start: with zero at -100 and 4 pixels per
        // millimetre, the ruler begins at 25 mm. The loop ends when a mark passes the ruler's
        // length, so `mm` has to be positive.
        const int first = int(std::floor(-zero / mm / stepMm)) * stepMm;
        for (int i = first;; i += stepMm) {
            const double pos = zero + i * mm;
            if (pos > length)
                break;
            if (pos < 0)
                continue;
            const int tick = i % 10 == 0 ? 10 : (i % 5 == 0 ? 6 : 3);
            if (m_o == Qt::Horizontal) {
                p.drawLine(QPointF(pos, height() - tick), QPointF(pos, height()));
                // Labels count centimetres and are left out when one takes 18 pixels or less, as
                // they would run into each other.
                if (i % 10 == 0 && mm * 10 > 18)
                    p.drawText(QPointF(pos + 2, 9), QString::number(i / 10));
            } else {
                p.drawLine(QPointF(width() - tick, pos), QPointF(width(), pos));
                if (i % 10 == 0 && mm * 10 > 18)
                    p.drawText(QPointF(1, pos + 10), QString::number(i / 10));
            }
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        DesignCanvas* c = m_view->canvas();
        // Ruler and viewport start at the same pixel, so subtracting the canvas position gives
        // canvas coordinates. The other coordinate is not used and stays 0.
        const QPointF inCanvas = m_o == Qt::Horizontal ? QPointF(event->position().x() - c->pos().x(), 0)
                                                       : QPointF(0, event->position().y() - c->pos().y());
        const QPointF page = c->toPage(inCanvas);
        // The guide runs across its ruler: a click on the top ruler asks for a vertical guide at
        // that x, in page units.
        emit m_view->guideRequested(m_o == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal,
                                    m_o == Qt::Horizontal ? page.x() : page.y());
    }

private:
    CanvasView* m_view;
    Qt::Orientation m_o;
};

constexpr int kRuler = 18;

} // namespace

CanvasView::CanvasView(DesignCanvas* canvas, QWidget* parent) : QScrollArea(parent), m_canvas(canvas) {
    setObjectName(QStringLiteral("CanvasView"));
    // The scroll area takes ownership of the canvas.
    setWidget(canvas);
    // The canvas sets its own size in relayout(), and a resizable widget would have that
    // overridden by the scroll area.
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Dark);
    m_top = new Ruler(this, Qt::Horizontal);
    m_left = new Ruler(this, Qt::Vertical);
    setViewportMargins(kRuler, kRuler, 0, 0);
    // A new zoom changes the scale of the rulers, even when the canvas does not scroll.
    connect(canvas, &DesignCanvas::zoomChanged, this, [this] {
        m_top->update();
        m_left->update();
    });
    placeRulers();
}

void CanvasView::setRulersVisible(bool visible) {
    m_rulers = visible;
    // The margins have to go as well as the rulers, or an empty strip would remain beside the
    // canvas.
    setViewportMargins(visible ? kRuler : 0, visible ? kRuler : 0, 0, 0);
    m_top->setVisible(visible);
    m_left->setVisible(visible);
    placeRulers();
}

void CanvasView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeRulers();
}

void CanvasView::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    // The rulers lie outside the viewport, so scrolling does not move them; they are painted again
    // from the new canvas position.
    m_top->update();
    m_left->update();
}

void CanvasView::placeRulers() {
    // The rulers lie directly along the viewport's edges with the same length, so pixel n of a
    // ruler stands at pixel n of the viewport. The ruler's painting and its clicks depend on this.
    const QRect vp = viewport()->geometry();
    m_top->setGeometry(vp.left(), vp.top() - kRuler, vp.width(), kRuler);
    m_left->setGeometry(vp.left() - kRuler, vp.top(), kRuler, vp.height());
}

} // namespace platform::designer
