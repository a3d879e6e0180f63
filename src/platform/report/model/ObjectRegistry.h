#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace platform {

class ReportComponent;

// One class of report component: the name that templates use for its element, the base of the
// unique names given to new objects ("Memo" gives Memo1, Memo2), the designer's tool-bar icon and
// hint, and the factory.
struct ObjectClassInfo {
    enum class Kind { Page, Band, View, Data };
    QString className;
    QString baseName;
    Kind kind = Kind::View;
    QIcon icon;
    QString hint;
    QString category;
    int groupIndex = 0;
    // The designer offers the class on its object bar.
    bool designerTool = true;
    std::function<ReportComponent*()> factory;
};

// The classes that templates may name and the designer may create. The engine's own classes are
// there from the first use; the program adds its own (the chart) from its start-up call list.
class ObjectRegistry {
public:
    ObjectRegistry();
    ~ObjectRegistry();

    // Adds the class, replacing one registered under the same name.
    void registerClass(ObjectClassInfo info);
    void unregisterClass(const QString& className);
    // The class of that exact name, or nullptr.
    const ObjectClassInfo* find(const QString& className) const;
    QList<ObjectClassInfo> classes() const;
    // A new component of the class with its className set; nullptr for an unknown class.
    ReportComponent* create(const QString& className) const;
    // A default-made instance of the class, kept by the registry: the template writer compares
    // against it to leave out default values. nullptr for an unknown class.
    const ReportComponent* prototype(const QString& className) const;

private:
    void registerBuiltins();

    QList<ObjectClassInfo> m_classes;
    mutable std::map<QString, std::unique_ptr<ReportComponent>> m_prototypes;
};

ObjectRegistry& objectRegistry();

} // namespace platform
