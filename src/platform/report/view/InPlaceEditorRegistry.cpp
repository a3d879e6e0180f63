/*
 * Keeps a flat list of editor factories keyed by class name and turns the entries that match an
 * object into new editors. Lookup compares the exact class name, so an entry for a base class does
 * not serve its subclasses.
 */
#include "platform/report/view/InPlaceEditorRegistry.h"

#include "platform/report/view/InPlaceEditor.h"

namespace platform {

// Appends without looking for duplicates: registering a class twice for the preview gives two
// editors there.
void InPlaceEditorRegistry::registerEditor(const QString& className, Factory factory, Visibility visibility) {
    m_entries << Entry{className, std::move(factory), visibility};
}

void InPlaceEditorRegistry::unregisterEditors(const QString& className) {
    m_entries.removeIf([&](const Entry& e) { return e.className == className; });
}

QList<InPlaceEditorRegistry::Entry> InPlaceEditorRegistry::editorsFor(const QString& className,
                                                                      Visibility where) const {
    QList<Entry> out;
    for (const Entry& e : m_entries)
        if (e.className == className && (e.visibility & where))
            out << e;
    return out;
}

std::vector<std::unique_ptr<InPlaceEditor>> InPlaceEditorRegistry::createEditors(ReportView* component,
                                                                                 Visibility where) const {
    std::vector<std::unique_ptr<InPlaceEditor>> out;
    if (!component)
        return out;
    // The loop runs over a copied list, so a factory may change the registry. Empty factories and
    // null results are skipped.
    for (const Entry& e : editorsFor(component->className(), where))
        if (e.factory)
            if (auto ed = e.factory(component))
                out.push_back(std::move(ed));
    return out;
}

InPlaceEditorRegistry& inPlaceEditorRegistry() {
    static InPlaceEditorRegistry registry;
    return registry;
}

} // namespace platform
