#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

class ComponentEditor;
class ReportComponent;

// The component editors of object classes, filled by the start-up call list. One editor per
// class; registering again replaces it.
class ComponentEditorRegistry {
public:
    using Factory =
        std::function<std::unique_ptr<ComponentEditor>(ReportComponent* component, QWidget* designer)>;

    void registerEditor(const QString& className, Factory factory);
    void unregisterEditor(const QString& className);
    bool hasEditor(const QString& className) const;
    // The editor for the object, or nullptr when its class has none.
    std::unique_ptr<ComponentEditor> create(ReportComponent* component, QWidget* designer) const;

private:
    QList<QPair<QString, Factory>> m_entries;
};

ComponentEditorRegistry& componentEditorRegistry();

} // namespace platform
