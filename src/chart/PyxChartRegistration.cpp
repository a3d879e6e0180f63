/*
 * Adds the chart's class to three registries of the report engine (objects, scripts and in-place
 * editors) and takes it out again. The class name is the key for the object and editor entries,
 * while the script entry goes by kModule, so both functions must use the same two names.
 */
#include "chart/PyxChartRegistration.h"

#include "chart/TfrxPX_Chart.h"
#include "chart/TfrxPX_ChartInPlaceEditor.h"
#include "platform/report/view/InPlaceEditorRegistry.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/script/ScriptRegistry.h"

#include <QIcon>
#include <QPixmap>

namespace {
const QString kModule = QStringLiteral("TFunctions");
}

// Kept outside any namespace, as Q_INIT_RESOURCE requires. It has to run before the icon is loaded
// from the resource path.
static void initChartResources() {
    Q_INIT_RESOURCE(PyxChart);
}

void RegisterPyxChart() {
    initChartResources();
    const QString cls = QString::fromLatin1(TfrxPX_Chart::ClassName);

    platform::ObjectClassInfo info;
    info.className = cls;
    info.baseName = QStringLiteral("PX_Chart");
    info.kind = platform::ObjectClassInfo::Kind::View;
    // A bitmap that cannot be loaded leaves the button without a picture.
    const QPixmap bitmap(QStringLiteral(":/chart/PyxChartIcon"));
    if (!bitmap.isNull())
        info.icon = QIcon(bitmap);
    info.hint = QStringLiteral("Chart VNK");
    info.groupIndex = 0;
    info.factory = [] { return new TfrxPX_Chart(); };
    platform::objectRegistry().registerClass(info);

    // Scripts reach the chart's view members (name, visibility, position) as those of every
    // report object; the class adds nothing of its own.
    platform::ScriptRegistry::addModule(
        kModule, [cls](platform::ScriptEngine& script) { script.addClass(cls, QStringLiteral("TfrxView")); });

    // Earlier editors of the class are removed first, so registering again does not pile them up.
    platform::inPlaceEditorRegistry().unregisterEditors(cls);
    platform::inPlaceEditorRegistry().registerEditor(
        cls,
        [](platform::ReportView* view) -> std::unique_ptr<platform::InPlaceEditor> {
            return std::make_unique<TfrxPX_ChartInPlaceEditor>(view);
        },
        platform::InPlaceEditorRegistry::Preview);
}

// Undoes the three registrations by name; the resources stay initialised.
void UnregisterPyxChart() {
    const QString cls = QString::fromLatin1(TfrxPX_Chart::ClassName);
    platform::objectRegistry().unregisterClass(cls);
    platform::inPlaceEditorRegistry().unregisterEditors(cls);
    platform::ScriptRegistry::removeModule(kModule);
}
