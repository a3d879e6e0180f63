/*
 * Passes TFImportAccess to RegisterImportFilter on the first call; a static flag stops later ones.
 */
#include "import/ImportRegistration.h"

#include "import/TFImportAccess.h"
#include "import/TFileImport.h"

void RegisterImportFilterClasses() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterImportFilter(TFImportAccess::StaticClass());
}
