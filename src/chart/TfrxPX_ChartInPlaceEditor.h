#pragma once

// The chart's cursor read-out in the report preview. A left click on the chart switches it on
// or off; while it is on the cursor is a cross and every repaint writes, next to the cursor,
// either the position on every axis ("Position values") or the nearest sample of every series
// ("Existing values"). The left Ctrl key switches between the two; the mode's name shows large
// for two seconds after each switch. A click always returns to existing values.
//
// The positions are read against the chart laid out for the object as the preview shows it
// (the page's zoom and scroll of the moment), never against a thumbnail or print layout.

#include "platform/report/view/InPlaceEditor.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <functional>

class TfrxPX_Chart;
class TPXAxe;

class TfrxPX_ChartInPlaceEditor : public platform::InPlaceEditor {
public:
    explicit TfrxPX_ChartInPlaceEditor(platform::ReportView* component);
    ~TfrxPX_ChartInPlaceEditor() override;

    void DrawCustomEditor(QPainter* canvas, const QRect& rect) override;
    bool DoMouseMove(int x, int y, Qt::KeyboardModifiers shift, platform::ReportEventParams& params) override;
    bool DoMouseUp(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                   platform::ReportEventParams& params) override;
    bool DoMouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                     platform::ReportEventParams& params) override;
    bool DoMouseWheel(Qt::KeyboardModifiers shift, int wheelDelta, const QPoint& mousePos,
                      platform::ReportEventParams& params) override;
    void InitializeUI(platform::ReportEventParams& params) override;
    void FinalizeUI(platform::ReportEventParams& params) override;

    bool ShowDataNavigator() const { return showDataNavigator_; }
    bool ShowDirectValues() const { return showDirectValues_; }
    const QList<double>& AxesData() const { return axesData_; }
    // The read-out lines of the last repaint, in drawing order, and the mode name if it showed.
    const QStringList& LastLines() const { return lastLines_; }
    const QString& LastModeName() const { return lastModeName_; }

    // Whether the left Ctrl key is down, and the tick count in milliseconds; replaceable for
    // tests (the defaults ask the application and a monotonic clock).
    static std::function<bool()> leftControlDown;
    static std::function<quint64()> tickCount;

private:
    TfrxPX_Chart* chart() const;
    void drawLine(QPainter& p, const QString& t, int& y);
    void drawPositionValues(QPainter& p, int& y);
    void drawExistingValues(QPainter& p, int& y);
    double axeCursorValue(qint32 idAsse) const;
    void resetAxesData();
    // Takes the object's corner as shown and the axis values under the pointer at x, y.
    void trackPointer(TfrxPX_Chart& c, int x, int y);

    // The object, or nothing once it is gone (prepared pages replaced under the editor).
    QPointer<platform::ReportView> object_;
    bool mouseDown_ = false;
    bool showDataNavigator_ = false;
    bool showDirectValues_ = false;
    QList<double> axesData_;
    bool keyCtrlOff_ = true;
    QPoint offsetP_;
    QPoint mouseP_;
    quint64 tickShowStatus_ = 0;
    Qt::CursorShape tmpCursor_ = Qt::ArrowCursor;
    QStringList lastLines_;
    QString lastModeName_;
};
