#pragma once

#include <QStringList>

class QWidget;

namespace platform {

class ReportComponent;

// The designer's editor of one object (its double-click editor): the engine gives it the object
// (Component) and the designer window (Designer). The base has no editor.
class ComponentEditor {
public:
    ComponentEditor(ReportComponent* component, QWidget* designer)
        : m_component(component), m_designer(designer) {}
    virtual ~ComponentEditor() = default;

    ReportComponent* Component() const { return m_component; }
    QWidget* Designer() const { return m_designer; }

    virtual bool HasEditor() const { return false; }
    // Runs the editor; true when the object was changed (the user confirmed).
    virtual bool Edit() { return false; }
    // Entries the editor adds to the object's context menu, and running one of them by its index.
    virtual QStringList GetMenuItems() const { return {}; }
    virtual bool Execute(int tag, bool checked);

private:
    ReportComponent* m_component;
    QWidget* m_designer;
};

} // namespace platform
