#include "app/Registration.h"

#include "app/MainWindowDialogs.h"
#include "app/SessionLog.h"
#include "app/TFDlg_Setup.h"
#include "app/TFMain.h"
#include "app/TF_DebugVnk.h"
#include "chart/PyxChartRegistration.h"
#include "chart/editors/TPyxChartEditor.h"
#include "import/ImportRegistration.h"
#include "import/TFDlgBuildFilter.h"
#include "platform/i18n/Translation.h"
#include "reports/DataWindows.h"
#include "reports/TFVNKDesigner.h"
#include "reports/TVnkDesignerTools.h"
#include "reports/TVnkFunctions.h"

namespace {

bool registrationsDone = false;

} // namespace

void RunRegistrations() {
    if (registrationsDone)
        return;
    registrationsDone = true;

    // 1. Session log: off, no folder (the main window switches it on).
    ResetSessionLog();

    // 2. Chart library: its component editor, its report object, its script module and its in-place
    //    editor, registered with the report engine.
    RegisterPyxChartEditor();
    RegisterPyxChart();

    // 3. Import framework: the Access filter class enters the import filter registry.
    RegisterImportFilterClasses();
    mainWindowDialogs().chooseFilterType = ChooseImportFilterType;

    // 4. Report functions: the "VNK Functions" script module registers itself with the script
    //    engine.
    RegisterVnkFunctions();
    //    The document panel's designer window.
    RegisterVnkDesigner();
    RegisterVnkDesignerTools();

    // 4a. Data windows: the test-data window and the change-data-source dialog of the document
    //     panel, the compare-tests dialog and the test editor of the main window.
    RegisterDataWindows();
    mainWindowDialogs().compareTests = RunCompareTestsDialog;
    mainWindowDialogs().editTest = [](TFMain& main, const QString& file) {
        OpenTestEditor(main.mdiArea(), file);
    };

    // 5. Exported panel: the document panel class is registered for streaming (entry added with the
    //    document panel); the translation dispatcher is made, so that every form that follows it
    //    finds it. Images are drawn by their forms; there is no image module to load.
    platform::TranslationDispatcher::instance();

    // 6. The main window's setup dialog and debug window.
    mainWindowDialogs().setup = RunSetupCommand;
    mainWindowDialogs().debugWindow = [](TFMain& main) { new TF_DebugVnk(main.mdiArea()); };
}

bool RegistrationsDone() {
    return registrationsDone;
}
