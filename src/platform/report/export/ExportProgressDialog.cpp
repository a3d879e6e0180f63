/*
 * Shows an export's progress in a Qt dialog and fits the writer's 64-bit counts into the dialog's
 * int range.
 */
#include "platform/report/export/ExportProgressDialog.h"

#include <QProgressDialog>

#include <climits>

namespace platform {

ExportProgressDialog::ExportProgressDialog(QWidget* parent, const QString& label)
    : m_dialog(new QProgressDialog(label, QProgressDialog::tr("Cancel"), 0, 100, parent)) {
    m_dialog->setObjectName(QStringLiteral("ExportProgress"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ExportProgressDialog::~ExportProgressDialog() {
    delete m_dialog;
}

ExportProgress ExportProgressDialog::callback() {
    // The callback holds the bare dialog pointer, so it must not run after this object is
    // destroyed.
    QProgressDialog* dialog = m_dialog;
    return [dialog](qint64 done, qint64 total) {
        // The dialog counts in int: large totals are scaled down.
        const int scale = total > INT_MAX ? int(total / INT_MAX + 1) : 1;
        // With a maximum of 0 the dialog would show a busy indicator, so it is at least 1.
        dialog->setMaximum(int(std::max<qint64>(1, total / scale)));
        dialog->setValue(int(std::min(done, total) / scale)); // a window-modal dialog processes events here
        return !dialog->wasCanceled();
    };
}

} // namespace platform
