/*
 * Keeps the two sides of a name scope in step: the owner_ pointer of a component and the
 * components_ list of its owner. Both setName() and setOwner() look for a clash through
 * findComponent() before changing anything, so a throw leaves name and scope untouched.
 */
#include "platform/stream/Component.h"

namespace platform {

Component::Component(Component* owner) {
    setOwner(owner);
}

Component::~Component() {
    // Clears the pointers directly, since setOwner(nullptr) would remove entries from the list
    // being walked.
    for (Component* c : components_)
        c->owner_ = nullptr;
    if (owner_)
        owner_->components_.removeOne(this);
}

bool Component::isValidIdent(const QString& name) {
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // Only ASCII counts, and a digit may not lead: "Edit1" passes, "1Edit" fails.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

Component* Component::findComponent(const QString& name) const {
    // Unnamed components never clash, so a scope can hold many.
    if (name.isEmpty())
        return nullptr;
    for (Component* c : components_)
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void Component::setName(const QString& name) {
    if (name == name_)
        return;
    if (!name.isEmpty() && !isValidIdent(name))
        throw ComponentNameError(QString("\"%1\" is not a valid component name").arg(name).toStdString());
    if (owner_) {
        Component* other = owner_->findComponent(name);
        // Finding itself is allowed, so "edit1" can become "Edit1".
        if (other && other != this)
            throw ComponentNameError(QString("A component named %1 already exists").arg(name).toStdString());
    }
    name_ = name;
}

void Component::setOwner(Component* owner) {
    if (owner == owner_)
        return;
    if (owner) {
        Component* other = owner->findComponent(name_);
        if (other && other != this)
            throw ComponentNameError(QString("A component named %1 already exists").arg(name_).toStdString());
    }
    if (owner_)
        owner_->components_.removeOne(this);
    owner_ = owner;
    if (owner_)
        owner_->components_.append(this);
}

} // namespace platform
