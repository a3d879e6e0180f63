/*
 * Gives editors without menu entries a default that changes nothing.
 */
#include "platform/report/designer/ComponentEditor.h"

namespace platform {

bool ComponentEditor::Execute(int, bool) {
    return false;
}

} // namespace platform
