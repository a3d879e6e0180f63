#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class InPlaceEditor;
class ReportView;

// The in-place editors of object classes and where each is active: in the preview, in the
// designer or both. Filled by the start-up call list (the chart registers its read-out for the
// preview only).
class InPlaceEditorRegistry {
public:
    enum VisibilityFlag { Preview = 1, Designer = 2 };
    Q_DECLARE_FLAGS(Visibility, VisibilityFlag)
    using Factory = std::function<std::unique_ptr<InPlaceEditor>(ReportView* component)>;

    struct Entry {
        QString className;
        Factory factory;
        Visibility visibility;
    };

    void registerEditor(const QString& className, Factory factory, Visibility visibility);
    void unregisterEditors(const QString& className);
    // The entries for the class that are active where asked (any flag of where in visibility).
    QList<Entry> editorsFor(const QString& className, Visibility where) const;
    // New editors for the object, one per matching entry, in registration order.
    std::vector<std::unique_ptr<InPlaceEditor>> createEditors(ReportView* component, Visibility where) const;

private:
    QList<Entry> m_entries;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(InPlaceEditorRegistry::Visibility)

InPlaceEditorRegistry& inPlaceEditorRegistry();

} // namespace platform
