/*
 * Keeps named callbacks in one process-wide list and runs them in list order on an engine passed
 * to applyModules. Names match without regard to case. The function and class queries keep no
 * catalogue: they build a temporary engine and ask it, so they reflect the modules present at that
 * moment.
 */
#include "platform/script/ScriptRegistry.h"

#include <utility>
#include <vector>

namespace platform {

namespace {

struct ModuleEntry {
    QString name;
    ScriptRegistry::Module module;
};

std::vector<ModuleEntry>& modules() {
    static std::vector<ModuleEntry> list;
    return list;
}

} // namespace

// The global engine is served first because std::move below empties the parameter.
void ScriptRegistry::addModule(const QString& name, Module module) {
    // the global script exists for the whole process: it learns a module added after it was made
    if (ScriptEngine::hasGlobal() && module)
        module(ScriptEngine::global());
    for (ModuleEntry& e : modules()) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            // Replacing in place keeps the position: with A, B listed, adding "a" again still runs
            // it before B.
            e.module = std::move(module);
            return;
        }
    }
    modules().push_back(ModuleEntry{name, std::move(module)});
}

// Only the list entry goes; engines already set up keep what the module declared.
bool ScriptRegistry::removeModule(const QString& name) {
    auto& list = modules();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

bool ScriptRegistry::hasModule(const QString& name) {
    for (const ModuleEntry& e : modules())
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList ScriptRegistry::moduleNames() {
    QStringList names;
    for (const ModuleEntry& e : modules())
        names << e.name;
    return names;
}

void ScriptRegistry::applyModules(ScriptEngine& engine) {
    // a copy, so that a module that registers another one does not disturb the loop
    const std::vector<ModuleEntry> list = modules();
    // An empty module stays listed but is skipped, since calling an empty std::function throws.
    for (const ModuleEntry& e : list)
        if (e.module)
            e.module(engine);
}

// Constructing the engine runs the modules, so a module calling this would recurse endlessly.
QList<ScriptFunctionInfo> ScriptRegistry::functionList() {
    ScriptEngine scratch;
    return scratch.functions();
}

QStringList ScriptRegistry::categories() {
    QStringList list;
    for (const ScriptFunctionInfo& f : functionList())
        if (!f.category.isEmpty() && !list.contains(f.category))
            list << f.category;
    return list;
}

// An empty category selects the functions that categories() leaves out.
QList<ScriptFunctionInfo> ScriptRegistry::functionsInCategory(const QString& category) {
    QList<ScriptFunctionInfo> list;
    for (const ScriptFunctionInfo& f : functionList())
        if (f.category.compare(category, Qt::CaseInsensitive) == 0)
            list << f;
    return list;
}

QStringList ScriptRegistry::classList() {
    ScriptEngine scratch;
    return scratch.classNames();
}

} // namespace platform
