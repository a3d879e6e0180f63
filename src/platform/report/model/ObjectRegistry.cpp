/*
 * Maps class names to factories and makes report components from them. The constructor registers
 * the built-in classes, and later calls of registerClass() add to or replace them. create() looks
 * a name up and runs its factory, while prototype() does the same once per name and caches the
 * result. The class list and the prototype cache must stay in step, so both registering and
 * unregistering drop the cached instance first.
 */
#include "platform/report/model/ObjectRegistry.h"

#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/DbxDatabase.h"
#include "platform/report/model/DbxQuery.h"
#include "platform/report/model/DialogPage.h"
#include "platform/report/model/LineView.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/PictureView.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/RichView.h"
#include "platform/report/model/ShapeView.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"

namespace platform {

namespace {

template <class T>
ObjectClassInfo info(const QString& className, const QString& baseName, ObjectClassInfo::Kind kind,
                     const QString& hint, bool tool = true) {
    ObjectClassInfo i;
    i.className = className;
    i.baseName = baseName;
    i.kind = kind;
    i.hint = hint;
    i.designerTool = tool;
    // The factory passes no parent, so the new object belongs to whoever receives it from
    // create().
    i.factory = [] { return new T(); };
    return i;
}

} // namespace

ObjectRegistry::ObjectRegistry() {
    registerBuiltins();
}

ObjectRegistry::~ObjectRegistry() = default;

void ObjectRegistry::registerBuiltins() {
    using K = ObjectClassInfo::Kind;
    registerClass(info<DataPage>("DataPage", "Data", K::Page, "Data page", false));
    registerClass(info<ReportPage>("ReportPage", "Page", K::Page, "Report page", false));
    registerClass(info<DialogPage>("DialogPage", "DialogPage", K::Page, "Dialog page", false));
    // One C++ type serves all bands; each kind gets its own entry and its own factory.
    for (Band::Kind kind : Band::allKinds()) {
        ObjectClassInfo i;
        i.className = Band::kindClassName(kind);
        i.baseName = i.className;
        i.kind = K::Band;
        i.hint = i.className;
        i.designerTool = false;
        // The kind is captured by value because the factory runs long after the loop variable has
        // gone.
        i.factory = [kind] { return new Band(kind); };
        registerClass(i);
    }
    registerClass(info<MemoView>("Memo", "Memo", K::View, "Text object"));
    registerClass(info<LineView>("Line", "Line", K::View, "Line"));
    registerClass(info<ShapeView>("Shape", "Shape", K::View, "Shape"));
    registerClass(info<PictureView>("Picture", "Picture", K::View, "Picture"));
    registerClass(info<RichView>("Rich", "Rich", K::View, "Rich text"));
    registerClass(info<SqliteDatabase>("SqliteDatabase", "SQLiteDatabase", K::Data, "SQLite data base"));
    registerClass(info<SqliteQuery>("SqliteQuery", "SQLiteQuery", K::Data, "SQLite query"));
    registerClass(info<DbxDatabase>("DBXDatabase", "DBXDatabase", K::Data, "DBX data base", false));
    registerClass(info<DbxQuery>("DBXQuery", "DBXQuery", K::Data, "DBX query", false));
}

void ObjectRegistry::registerClass(ObjectClassInfo i) {
    // The cached instance came from the former factory. Erasing it destroys the object, so
    // pointers obtained from prototype() for this name become invalid.
    m_prototypes.erase(i.className);
    for (ObjectClassInfo& existing : m_classes)
        if (existing.className == i.className) {
            // Replacing in place keeps the class's position in classes().
            existing = std::move(i);
            return;
        }
    m_classes << std::move(i);
}

void ObjectRegistry::unregisterClass(const QString& className) {
    m_prototypes.erase(className);
    m_classes.removeIf([&](const ObjectClassInfo& i) { return i.className == className; });
}

const ObjectClassInfo* ObjectRegistry::find(const QString& className) const {
    // The result points into m_classes; do not keep it across a registration or removal.
    for (const ObjectClassInfo& i : m_classes)
        if (i.className == className)
            return &i;
    return nullptr;
}

QList<ObjectClassInfo> ObjectRegistry::classes() const {
    return m_classes;
}

ReportComponent* ObjectRegistry::create(const QString& className) const {
    const ObjectClassInfo* i = find(className);
    if (!i || !i->factory)
        return nullptr;
    ReportComponent* c = i->factory();
    // The name is set here and not by the factory, since one type may be registered under several
    // names.
    if (c)
        c->setClassName(className);
    return c;
}

const ReportComponent* ObjectRegistry::prototype(const QString& className) const {
    auto it = m_prototypes.find(className);
    if (it != m_prototypes.end())
        return it->second.get();
    // Made on first request; an unknown class is not cached, so it can still be registered later.
    ReportComponent* c = create(className);
    if (!c)
        return nullptr;
    return m_prototypes.emplace(className, std::unique_ptr<ReportComponent>(c)).first->second.get();
}

ObjectRegistry& objectRegistry() {
    // Built on the first call, so code that runs during start-up can already register classes.
    static ObjectRegistry registry;
    return registry;
}

} // namespace platform
