/*
 * Implements the component tree on top of QObject's parent and child links: naming, moving,
 * searching and copying. Names are checked against the report found by walking up the parents, so
 * a component outside a report is held only to the identifier rule. setName and setParentComponent
 * make these checks before they change anything, while setObjectName and setParent skip them and
 * are used here where the name is already settled. collect and findIn walk in the same order,
 * parent before children, so the first match of a search is also the first in allObjects().
 */
#include "platform/report/model/ReportComponent.h"

#include "platform/report/model/BasePage.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"

#include <QMetaProperty>
#include <memory>

namespace platform {

ReportComponent::ReportComponent(QObject* parent) : QObject(parent) {}

ReportComponent::~ReportComponent() = default;

bool ReportComponent::isValidName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (int i = 0; i < name.size(); ++i) {
        // Plain ASCII ranges, so accented letters are refused. "_a1" passes, while "1a" fails at
        // its first character.
        const char16_t c = name[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (digit && i > 0)))
            return false;
    }
    return true;
}

void ReportComponent::setName(const QString& name) {
    if (name == objectName())
        return;
    if (!isValidName(name))
        throw ReportError(QStringLiteral("\"%1\" is not a valid component name").arg(name));
    if (Report* r = report()) {
        ReportComponent* other = r->FindObject(name);
        // The search ignores case and can find this component itself, which lets "memo1" be
        // renamed to "Memo1".
        if (other && other != this)
            throw ReportError(QStringLiteral("A component named %1 already exists").arg(name));
    }
    setObjectName(name);
}

double ReportComponent::absLeft() const {
    double x = 0;
    // An object at 10 inside a band at 30 gives 40; the page's own position is left out. Without a
    // page above, the sum runs up to the topmost component.
    for (const ReportComponent* c = this; c && !qobject_cast<const BasePage*>(c); c = c->parentComponent())
        x += c->left();
    return x;
}

double ReportComponent::absTop() const {
    double y = 0;
    for (const ReportComponent* c = this; c && !qobject_cast<const BasePage*>(c); c = c->parentComponent())
        y += c->top();
    return y;
}

ReportComponent* ReportComponent::parentComponent() const {
    return qobject_cast<ReportComponent*>(parent());
}

void ReportComponent::checkNamesFree(Report* target) const {
    // The whole subtree is checked, since the children enter the target report together with this
    // component.
    QList<const ReportComponent*> mine{this};
    for (ReportComponent* c : allObjects())
        mine << c;
    for (const ReportComponent* c : mine) {
        if (c->name().isEmpty())
            continue;
        ReportComponent* other = target->FindObject(c->name());
        if (other && other != c)
            throw ReportError(QStringLiteral("A component named %1 already exists").arg(c->name()));
    }
}

void ReportComponent::setParentComponent(ReportComponent* parent) {
    Report* target = parent ? parent->report() : nullptr;
    // A move inside the same report or a detachment brings no new names into a report, so it skips
    // the check.
    if (target && target != report()) {
        checkNamesFree(target);
        setParent(parent);
        // Components made without a name get one now, so that every component of a report has a
        // unique identifier.
        QList<ReportComponent*> all = allObjects();
        all.prepend(this);
        for (ReportComponent* c : all)
            if (c->name().isEmpty()) {
                const ObjectClassInfo* info = objectRegistry().find(c->className());
                // Runs after setParent, so makeUniqueName already sees the names given in earlier
                // rounds: two unnamed objects with the base "Memo" become "Memo1" and "Memo2" in
                // an otherwise empty report.
                c->setObjectName(target->makeUniqueName(info ? info->baseName : QStringLiteral("Object")));
            }
        return;
    }
    setParent(parent);
}

QList<ReportComponent*> ReportComponent::childComponents() const {
    QList<ReportComponent*> out;
    for (QObject* o : children())
        if (auto* c = qobject_cast<ReportComponent*>(o))
            out << c;
    return out;
}

namespace {

void collect(const QObject* o, QList<ReportComponent*>& out) {
    for (QObject* child : o->children())
        if (auto* c = qobject_cast<ReportComponent*>(child)) {
            out << c;
            collect(c, out);
        }
}

ReportComponent* findIn(const QObject* o, const QString& name) {
    for (QObject* child : o->children())
        if (auto* c = qobject_cast<ReportComponent*>(child)) {
            if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return c;
            if (ReportComponent* found = findIn(c, name))
                return found;
        }
    return nullptr;
}

} // namespace

QList<ReportComponent*> ReportComponent::allObjects() const {
    QList<ReportComponent*> out;
    collect(this, out);
    return out;
}

ReportComponent* ReportComponent::findChildComponent(const QString& name) const {
    // Without this test an empty name would match the first unnamed component.
    if (name.isEmpty())
        return nullptr;
    if (objectName().compare(name, Qt::CaseInsensitive) == 0)
        return const_cast<ReportComponent*>(this);
    return findIn(this, name);
}

Report* ReportComponent::report() const {
    // Starts at the parent, which is why Report overrides this method to return itself.
    for (QObject* o = parent(); o; o = o->parent())
        if (auto* r = qobject_cast<Report*>(o))
            return r;
    return nullptr;
}

QString ReportComponent::GetDescription() const {
    return m_className;
}

QByteArray ReportComponent::writeBinaryProperty(const QString&) const {
    return QByteArray();
}

// Reached when a class does not handle the name itself, so a class that lists binary properties
// must override this method.
void ReportComponent::readBinaryProperty(const QString& name, const QByteArray&) {
    throw ReportError(QStringLiteral("%1 has no binary property %2").arg(objectName(), name));
}

void ReportComponent::Assign(const ReportComponent& source) {
    // Both tests are needed, as objects of one C++ class can carry different class names.
    if (source.metaObject() != metaObject() || source.className() != className())
        throw ReportError(QStringLiteral("Cannot assign a %1 to a %2").arg(source.className(), className()));
    const QMetaObject* mo = metaObject();
    // Starts at the first property declared in ReportComponent, which leaves out QObject's
    // objectName. For a PictureView this copies Left to Height, then the subclass properties such
    // as Stretched; the picture bytes follow in the binary loop.
    for (int i = staticMetaObject.propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        // Name is skipped because setName would throw when source and target are in the same
        // report.
        if (!p.isStored() || !p.isWritable() || qstrcmp(p.name(), "Name") == 0)
            continue;
        p.write(this, p.read(&source));
    }
    for (const QString& name : source.binaryPropertyNames()) {
        const QByteArray data = source.writeBinaryProperty(name);
        if (!data.isNull())
            readBinaryProperty(name, data);
    }
    m_unknownAttributes = source.m_unknownAttributes;
    m_unknownElements = source.m_unknownElements;
}

ReportComponent* ReportComponent::cloneTree() const {
    std::unique_ptr<ReportComponent> copy(objectRegistry().create(m_className));
    if (!copy)
        throw ReportError(QStringLiteral("Unknown object class \"%1\"").arg(m_className));
    copy->Assign(*this);
    // The copy keeps the original names and belongs to no report. setParentComponent therefore
    // refuses to put it into the report of the original while those names are in use there.
    copy->setObjectName(objectName());
    // Each child copy gets its parent at once, so if a later one throws, the unique_ptr deletes
    // all that was built. The caller owns the returned tree.
    for (const ReportComponent* child : childComponents())
        child->cloneTree()->setParent(copy.get());
    return copy.release();
}

} // namespace platform
