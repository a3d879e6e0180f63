/*
 * Maps class names to factories for designer editors, kept in a list searched by exact,
 * case-sensitive name.
 */
#include "platform/report/designer/ComponentEditorRegistry.h"

#include "platform/report/designer/ComponentEditor.h"
#include "platform/report/model/ReportComponent.h"

namespace platform {

void ComponentEditorRegistry::registerEditor(const QString& className, Factory factory) {
    // Removing the old entry first keeps names unique, which lets the lookups stop at the first
    // match.
    unregisterEditor(className);
    m_entries << qMakePair(className, std::move(factory));
}

void ComponentEditorRegistry::unregisterEditor(const QString& className) {
    m_entries.removeIf([&](const QPair<QString, Factory>& e) { return e.first == className; });
}

bool ComponentEditorRegistry::hasEditor(const QString& className) const {
    for (const auto& e : m_entries)
        if (e.first == className)
            return true;
    return false;
}

std::unique_ptr<ComponentEditor> ComponentEditorRegistry::create(ReportComponent* component,
                                                                 QWidget* designer) const {
    if (!component)
        return nullptr;
    // An entry with an empty factory is passed over, so hasEditor() can be true where this returns
    // nullptr.
    for (const auto& e : m_entries)
        if (e.first == component->className() && e.second)
            return e.second(component, designer);
    return nullptr;
}

ComponentEditorRegistry& componentEditorRegistry() {
    // Built on first use, so callers do not depend on initialization order.
    static ComponentEditorRegistry registry;
    return registry;
}

} // namespace platform
