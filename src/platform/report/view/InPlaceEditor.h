#pragma once

#include "platform/report/model/ReportView.h"

#include <QPoint>
#include <QRect>

class QPainter;

namespace platform {

// An editor that works on one object inside the preview or the designer: it draws over the
// object and receives the mouse events that the view routes to it. The engine makes one per
// edited object (see InPlaceEditorRegistry). The base draws nothing and consumes no event;
// InitializeUI and FinalizeUI ask for a repaint.
class InPlaceEditor {
public:
    explicit InPlaceEditor(ReportView* component) : FComponent(component) {}
    virtual ~InPlaceEditor() = default;

    ReportView* component() const { return FComponent; }

    virtual void DrawCustomEditor(QPainter* canvas, const QRect& rect);
    virtual bool DoMouseMove(int x, int y, Qt::KeyboardModifiers shift, ReportEventParams& params);
    virtual bool DoMouseUp(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                           ReportEventParams& params);
    virtual bool DoMouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             ReportEventParams& params);
    virtual bool DoMouseWheel(Qt::KeyboardModifiers shift, int wheelDelta, const QPoint& mousePos,
                              ReportEventParams& params);
    virtual void InitializeUI(ReportEventParams& params);
    virtual void FinalizeUI(ReportEventParams& params);

protected:
    ReportView* FComponent;
};

} // namespace platform
