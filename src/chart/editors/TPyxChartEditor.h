#pragma once

// The designer's editor of a chart object: Edit opens the chart editor window on a working copy
// of the object's chart (outside the report) and copies it back into the object on OK.

#include "platform/report/designer/ComponentEditor.h"

class TPyxChartEditor : public platform::ComponentEditor {
public:
    using platform::ComponentEditor::ComponentEditor;

    bool HasEditor() const override { return true; }
    // True when the user confirmed with OK (the object then carries the edited chart).
    bool Edit() override;
};

// Registers the editor for the chart object's class with the designer's component editors.
void RegisterPyxChartEditor();
void UnregisterPyxChartEditor();
