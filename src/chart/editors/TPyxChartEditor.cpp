/*
 * Runs the chart editor window between two Assign calls, so a cancelled edit leaves the report's
 * object untouched. Registration puts a factory under the chart's class name; each call of the
 * factory makes a new editor for one component. Unregistering has to use that same name.
 */
#include "chart/editors/TPyxChartEditor.h"

#include "chart/TfrxPX_Chart.h"
#include "chart/editors/TFChartEditor.h"
#include "platform/report/designer/ComponentEditorRegistry.h"
#include "platform/report/model/Report.h"
#include "platform/widgets/DialogProvider.h"

#include <QPointer>

bool TPyxChartEditor::Edit() {
    auto* object = qobject_cast<TfrxPX_Chart*>(Component());
    if (!object)
        return false;
    // The designer owns the window; without one (a report edited in code) the object's report does.
    QObject* owner = Designer() ? static_cast<QObject*>(Designer()) : static_cast<QObject*>(object->report());
    TFChartEditor window(owner);
    window.Chart()->setName(object->name());
    window.Chart()->Assign(*object);
    window.BuildTree();
    window.Chart()->PyxChart()->Version = 1;
    // The dialog runs its own event loop, in which the object can be deleted. The guard then turns
    // null, nothing is copied back, and Edit returns false even after OK.
    const QPointer<TfrxPX_Chart> guard(object);
    const bool ok = platform::dialogProvider().exec(&window) == QDialog::Accepted;
    if (ok && guard)
        guard->Assign(*window.Chart());
    return ok && guard;
}

void RegisterPyxChartEditor() {
    platform::componentEditorRegistry().registerEditor(
        QString::fromLatin1(TfrxPX_Chart::ClassName),
        [](platform::ReportComponent* component,
           QWidget* designer) -> std::unique_ptr<platform::ComponentEditor> {
            return std::make_unique<TPyxChartEditor>(component, designer);
        });
}

void UnregisterPyxChartEditor() {
    platform::componentEditorRegistry().unregisterEditor(QString::fromLatin1(TfrxPX_Chart::ClassName));
}
