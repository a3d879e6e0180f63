/*
 * Follows the mouse over a chart in the preview and writes values beside the pointer. The mouse
 * handlers keep the state: a click switches the read-out, and trackPointer turns the pointer
 * position into one value per axis in axesData_. They do not paint but ask for a refresh, and
 * DrawCustomEditor then draws from that state. The Ctrl key is polled during the repaint, so the
 * switch between the two kinds of values takes effect only when one happens.
 */
#include "chart/TfrxPX_ChartInPlaceEditor.h"

#include "chart/TCustomSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TfrxPX_Chart.h"
#include "platform/canvas/Colors.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>

namespace {

constexpr quint64 kModeNameMs = 2000;

quint64 monotonicMs() {
    // The clock starts at the first call, so only differences between two counts mean anything.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint64(timer.elapsed());
}

} // namespace

std::function<bool()> TfrxPX_ChartInPlaceEditor::leftControlDown = [] {
    // Qt does not tell the left Ctrl key from the right one; either counts.
    return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
};
std::function<quint64()> TfrxPX_ChartInPlaceEditor::tickCount = &monotonicMs;

TfrxPX_ChartInPlaceEditor::TfrxPX_ChartInPlaceEditor(platform::ReportView* component)
    : platform::InPlaceEditor(component), object_(component) {}

TfrxPX_ChartInPlaceEditor::~TfrxPX_ChartInPlaceEditor() = default;

TfrxPX_Chart* TfrxPX_ChartInPlaceEditor::chart() const {
    return qobject_cast<TfrxPX_Chart*>(object_.data());
}

void TfrxPX_ChartInPlaceEditor::resetAxesData() {
    axesData_.clear();
    if (TfrxPX_Chart* c = chart())
        axesData_ = QList<double>(c->PyxChart()->Axeslist.Count(), 0.0);
}

bool TfrxPX_ChartInPlaceEditor::DoMouseDown(int, int, Qt::MouseButton, Qt::KeyboardModifiers,
                                            platform::ReportEventParams&) {
    showDirectValues_ = false;
    mouseDown_ = true;
    return false;
}

bool TfrxPX_ChartInPlaceEditor::DoMouseUp(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers,
                                          platform::ReportEventParams& params) {
    TfrxPX_Chart* c = chart();
    // A release counts as a click only if the press was seen here too; mouseDown_ is cleared below
    // in either case.
    if (button == Qt::LeftButton && mouseDown_ && c) {
        showDataNavigator_ = !showDataNavigator_;
        if (showDataNavigator_) {
            tickShowStatus_ = tickCount();
            // The object's own cursor is saved only when switching on. Saving it while the cross
            // is set would make the cross permanent.
            tmpCursor_ = c->cursor();
            c->setCursor(Qt::CrossCursor);
        } else {
            c->setCursor(tmpCursor_);
        }
        resetAxesData();
        // The corner as shown and the values under the pointer from the click on.
        if (showDataNavigator_)
            trackPointer(*c, x, y);
    }
    mouseDown_ = false;
    params.Refresh = true;
    return false;
}

bool TfrxPX_ChartInPlaceEditor::DoMouseMove(int x, int y, Qt::KeyboardModifiers,
                                            platform::ReportEventParams& params) {
    params.Refresh = true;
    TfrxPX_Chart* c = chart();
    if (!showDataNavigator_ || !c)
        return false;
    trackPointer(*c, x, y);
    return false;
}

void TfrxPX_ChartInPlaceEditor::trackPointer(TfrxPX_Chart& c, int x, int y) {
    // The object's corner as shown now: zoom and scroll may have changed since the switch.
    offsetP_ = QPoint(int(std::lround(c.absLeft() * c.scaleX())), int(std::lround(c.absTop() * c.scaleY())));
    // Must come before Pix2Value: drawing the object at another size or for print may have laid
    // out the axes differently, and the values would then belong to that geometry.
    c.LayoutForView();
    const TAxesList& axes = c.PyxChart()->Axeslist;
    // The number of axes can change between two events. axesData_ is kept at one entry per axis,
    // so that the index in the loop below is valid.
    if (axesData_.size() != axes.Count())
        axesData_ = QList<double>(axes.Count(), 0.0);
    // The pointer is kept relative to the object's corner: with absLeft 100.4 and scale 1.5 the
    // corner is at 151, and a pointer at 200 gives 49.
    mouseP_ = QPoint(x - offsetP_.x(), y - offsetP_.y());
    for (int i = 0; i < axes.Count(); ++i) {
        const TPXAxe* a = axes.GetAxes(i);
        axesData_[i] = a->Pix2Value(a->isVertical() ? mouseP_.y() : mouseP_.x());
    }
}

bool TfrxPX_ChartInPlaceEditor::DoMouseWheel(Qt::KeyboardModifiers, int, const QPoint&,
                                             platform::ReportEventParams&) {
    return false;
}

void TfrxPX_ChartInPlaceEditor::InitializeUI(platform::ReportEventParams& params) {
    platform::InPlaceEditor::InitializeUI(params);
    params.Refresh = true;
}

void TfrxPX_ChartInPlaceEditor::FinalizeUI(platform::ReportEventParams& params) {
    platform::InPlaceEditor::FinalizeUI(params);
    // The cursor is put back only while the read-out is on; otherwise tmpCursor_ may hold an
    // outdated one.
    if (showDataNavigator_)
        if (TfrxPX_Chart* c = chart())
            c->setCursor(tmpCursor_);
    showDataNavigator_ = false;
    params.Refresh = true;
}

void TfrxPX_ChartInPlaceEditor::drawLine(QPainter& p, const QString& t, int& y) {
    TfrxPX_Chart* c = chart();
    const QFontMetrics fm(p.font());
    const int tw = fm.horizontalAdvance(t);
    const int th = fm.height();
    QRect r;
    int flags = Qt::AlignLeft | Qt::AlignTop;
    // In the right 30 percent of the object the text goes to the left of the pointer to keep it
    // from running out. With width 350 and scale 1 the limit is 245: at 100 the text starts 20
    // pixels right of the pointer, at 300 it ends 30 pixels left of it.
    if (mouseP_.x() < 0.7 * c->width() * c->scaleX()) {
        r = QRect(c->FX + mouseP_.x() + 20, mouseP_.y() + y, tw, th);
    } else {
        r = QRect(c->FX + mouseP_.x() - 40 - tw, mouseP_.y() + y, tw + 10, th + 5);
        flags = Qt::AlignRight | Qt::AlignTop;
    }
    // Every text stands on a white background.
    p.fillRect(flags & Qt::AlignRight ? QRect(r.right() - tw, r.top(), tw, th) : r, Qt::white);
    p.drawText(r, flags, t);
    lastLines_ << t;
    // The caller's y moves down by one line, so successive calls stack their texts.
    y += fm.height();
}

void TfrxPX_ChartInPlaceEditor::drawPositionValues(QPainter& p, int& y) {
    const TAxesList& axes = chart()->PyxChart()->Axeslist;
    for (int i = 0; i < axes.Count() && i < axesData_.size(); ++i) {
        const TPXAxe* a = axes.GetAxes(i);
        p.setPen(platform::toQColor(a->TracePen.Color));
        drawLine(p, a->Caption() + QLatin1Char(':') + a->ToFormatStr(axesData_[i]), y);
    }
}

double TfrxPX_ChartInPlaceEditor::axeCursorValue(qint32 idAsse) const {
    const TAxesList& axes = chart()->PyxChart()->Axeslist;
    for (int i = 0; i < axes.Count() && i < axesData_.size(); ++i)
        if (axes.GetAxes(i)->IDAsse == idAsse)
            return axesData_[i];
    // An axis that is not in the list, or has no value yet, reads as 0.
    return 0;
}

void TfrxPX_ChartInPlaceEditor::drawExistingValues(QPainter& p, int& y) {
    const TPX_Chart& ch = *chart()->PyxChart();
    for (int i = 0; i < ch.Axeslist.Count(); ++i) {
        const TPXAxe* a = ch.Axeslist.GetAxes(i);
        // Going through the vertical axes first groups the lines by Y axis and gives them its
        // colour. A series whose Y axis is not vertical gets no line.
        if (!a->isVertical())
            continue;
        for (int j = 0; j < ch.Series.Count(); ++j) {
            const TCustomSeries* s = ch.Series.GetItem(j);
            if (s->YAxis != a->IDAsse || s->Data.Datacount() == 0)
                continue;
            const TPXAxe* xa = ch.Axeslist.FindAsse(s->XAxis);
            if (!xa)
                continue;
            // Looks in channel 0, the X values, for the sample nearest to the pointer's position
            // on the series' own X axis. A negative index means there is none.
            const int k = s->Data.MoreNear(0, axeCursorValue(s->XAxis));
            if (k < 0)
                continue;
            p.setPen(platform::toQColor(a->TracePen.Color));
            drawLine(p,
                     a->Caption() + QStringLiteral(":[") + xa->ToFormatStr(s->Data.GetValue(0, k)) +
                         QStringLiteral(" ; ") + a->ToFormatStr(s->Data.GetValue(1, k)) + QLatin1Char(']'),
                     y);
        }
    }
}

void TfrxPX_ChartInPlaceEditor::DrawCustomEditor(QPainter* canvas, const QRect& rect) {
    platform::InPlaceEditor::DrawCustomEditor(canvas, rect);
    // Cleared before the early return, so that nothing is reported from an older repaint while the
    // read-out is off.
    lastLines_.clear();
    lastModeName_.clear();
    TfrxPX_Chart* c = chart();
    if (!showDataNavigator_ || !c || !canvas)
        return;
    canvas->save();
    const TPX_Chart& ch = *c->PyxChart();
    QFont font = canvas->font();
    if (ch.Axeslist.Count() > 0)
        font.setFamily(ch.Axeslist.GetAxes(0)->Font.Name);
    canvas->setFont(font);
    // The mode changes once per key press, not once per repaint: keyCtrlOff_ is set while the key
    // is up and cleared by the first repaint that finds it down. Holding the key through ten
    // repaints switches once.
    if (!leftControlDown()) {
        keyCtrlOff_ = true;
    } else if (keyCtrlOff_) {
        keyCtrlOff_ = false;
        showDirectValues_ = !showDirectValues_;
        tickShowStatus_ = tickCount();
    }
    int y = c->FY;
    if (showDirectValues_)
        drawPositionValues(*canvas, y);
    else
        drawExistingValues(*canvas, y);
    // The name shows while less than 2000 ms have passed, at 1999 but not at 2000, and disappears
    // with the first repaint after that.
    if (tickCount() - tickShowStatus_ < kModeNameMs) {
        QFont big = canvas->font();
        big.setPointSize(30);
        canvas->setFont(big);
        canvas->setPen(QColor(0, 255, 255));
        lastModeName_ =
            showDirectValues_ ? QStringLiteral("Position values") : QStringLiteral("Existing values");
        const QFontMetrics fm(big);
        // drawText takes the baseline, so the ascent is added to put the top of the text 50 pixels
        // below the object's top edge.
        canvas->drawText(QPoint(c->FX, c->FY + 50 + fm.ascent()), lastModeName_);
    }
    canvas->restore();
}
