/*
 * Ties the document panel and other callers to the concrete data windows through factories and
 * free functions, so that they need not know the window classes.
 */
#include "reports/DataWindows.h"

#include "documents/DocPanelWindows.h"
#include "documents/TF_VnkDocPanel.h"
#include "platform/widgets/DialogProvider.h"
#include "reports/TFDlgChangeSource.h"
#include "reports/TFTestEditor.h"
#include "reports/TF_LoadTests.h"
#include "reports/TFrm_Data_Dlg.h"

void RegisterDataWindows() {
    TVnkPanelWindowFactories& factories = panelWindowFactories();
    factories.dataWindow = []() -> TVnkDataWindow* { return new TFrm_Data_Dlg; };
    factories.changeSource = [](QWidget* owner) -> TVnkChangeSourceDialog* {
        auto* dialog = new TFDlgChangeSource(owner);
        dialog->setWindowFlag(Qt::Window);
        return dialog;
    };
}

bool RunCompareTestsDialog(QWidget* parent, QStringList& files) {
    TF_LoadTests dialog(parent);
    dialog.ListBox1->clear();
    // A dialog that is not accepted leaves the caller's list untouched; an accepted one replaces
    // it whole, so nothing is merged.
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return false;
    files = dialog.ListBox1->files();
    return true;
}

void OpenTestEditor(QMdiArea* area, const QString& file) {
    TFTestEditor::open(area, file);
}
