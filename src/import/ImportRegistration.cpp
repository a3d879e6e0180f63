#include "import/ImportRegistration.h"

#include "import/TFImportAccess.h"
#include "import/TFImportAccessDlg.h"
#include "import/TF_Access_Selection.h"
#include "import/TFileImport.h"

void RegisterImportFilterClasses() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterImportFilter(TFImportAccess::StaticClass());
    // The Access filter's own dialogs: its definition and its record selection.
    TFImportAccess::SetDefinitionEditor(EditAccessFilterDefinition);
    TFImportAccess::SetRecordSelector(SelectAccessRecords);
}
