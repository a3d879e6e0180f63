#pragma once

#include "platform/report/export/ExportLayout.h"

#include <QString>

class QProgressDialog;
class QWidget;

namespace platform {

// The progress of an export shown to the user: a window-modal QProgressDialog with a Cancel button
// that appears when the export takes longer than half a second. callback() gives the
// ExportProgress to hand to a writer; it returns false once the user cancelled.
//
//     ExportProgressDialog progress(window, tr("Exporting..."));
//     ExportOptions options;
//     options.progress = progress.callback();
//     if (!XlsxExport::write(layout, fileName, options, &error))
//         showMessage(error, MessageKind::Error);
class ExportProgressDialog {
public:
    ExportProgressDialog(QWidget* parent, const QString& label);
    ~ExportProgressDialog();
    ExportProgressDialog(const ExportProgressDialog&) = delete;
    ExportProgressDialog& operator=(const ExportProgressDialog&) = delete;

    ExportProgress callback();
    QProgressDialog* dialog() const { return m_dialog; }

private:
    QProgressDialog* m_dialog;
};

} // namespace platform
