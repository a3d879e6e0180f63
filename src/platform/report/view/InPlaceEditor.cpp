/*
 * Gives in-place editors neutral default hooks, so a subclass overrides just those it needs; the
 * mouse handlers answer false and leave params untouched.
 */
#include "platform/report/view/InPlaceEditor.h"

namespace platform {

void InPlaceEditor::DrawCustomEditor(QPainter*, const QRect&) {}

bool InPlaceEditor::DoMouseMove(int, int, Qt::KeyboardModifiers, ReportEventParams&) {
    return false;
}

bool InPlaceEditor::DoMouseUp(int, int, Qt::MouseButton, Qt::KeyboardModifiers, ReportEventParams&) {
    return false;
}

bool InPlaceEditor::DoMouseDown(int, int, Qt::MouseButton, Qt::KeyboardModifiers, ReportEventParams&) {
    return false;
}

bool InPlaceEditor::DoMouseWheel(Qt::KeyboardModifiers, int, const QPoint&, ReportEventParams&) {
    return false;
}

// An override that skips this base version must set Refresh itself to keep the repaint request.
void InPlaceEditor::InitializeUI(ReportEventParams& params) {
    params.Refresh = true;
}

void InPlaceEditor::FinalizeUI(ReportEventParams& params) {
    params.Refresh = true;
}

} // namespace platform
