#pragma once

#include "platform/script/ScriptEngine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// The process-wide list of script modules. A module is a function run on every ScriptEngine
// created after it was added; it declares routines (ScriptEngine::addMethod with category and
// description) and classes (addClass with an ancestor name). Modules are added by the start-up
// call list, never by static initialisers. Adding a module under a name already present replaces
// it. Use from the user-interface thread.
class ScriptRegistry {
public:
    using Module = std::function<void(ScriptEngine&)>;

    static void addModule(const QString& name, Module module);
    static bool removeModule(const QString& name);
    static bool hasModule(const QString& name);
    static QStringList moduleNames();

    // Applies every module to an engine (the engine's constructor does this).
    static void applyModules(ScriptEngine& engine);

    // What the designer lists: every function of the library and of the modules, in the order of
    // the library and then of the modules, and the categories in first-seen order.
    static QList<ScriptFunctionInfo> functionList();
    static QStringList categories();
    static QList<ScriptFunctionInfo> functionsInCategory(const QString& category);
    // Classes registered by modules, as "Name=Ancestor".
    static QStringList classList();
};

} // namespace platform
