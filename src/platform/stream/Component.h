#pragma once

// A named, streamable object with a name scope (its component owner).
//
// The component owner does not own: an object has exactly one owner in the C++ sense (a list, a
// chart member), and the component owner is only the scope in which the names of its components
// must be unique, plus a back-pointer. A component leaves its scope when it is destroyed, and a
// scope that ends first detaches its components, so destruction order never matters.

#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>

namespace platform {

class ComponentNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Component {
public:
    explicit Component(Component* owner = nullptr);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The class name stored in the component stream.
    virtual QByteArray className() const = 0;

    const QString& name() const { return name_; }
    // Sets the name: empty, or a valid identifier (a letter or '_', then letters, digits, '_')
    // that no other component of the same owner bears (compared without regard to case).
    // Throws ComponentNameError otherwise, and the name stays as it was.
    void setName(const QString& name);

    qint64 tag() const { return tag_; }
    void setTag(qint64 tag) { tag_ = tag; }

    Component* owner() const { return owner_; }
    // Moves the component to another name scope (nullptr: none); its name must be free there.
    void setOwner(Component* owner);

    // The components whose owner this is, in the order they joined.
    const QList<Component*>& components() const { return components_; }
    Component* findComponent(const QString& name) const;

    static bool isValidIdent(const QString& name);

private:
    QString name_;
    qint64 tag_ = 0;
    Component* owner_ = nullptr;
    QList<Component*> components_;
};

} // namespace platform
