#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace platform {

// Every question the program asks and every modal dialog it runs goes through dialogProvider().
// The default asks with message boxes and runs dialogs with QDialog::exec(); tests install a
// provider that answers at once, so no modal loop ever blocks them.
class DialogProvider {
public:
    enum class Answer { Yes, No, Cancel, Ok };
    enum Buttons { YesNo, YesNoCancel, OkCancel };

    virtual ~DialogProvider() = default;

    virtual Answer question(QWidget* parent, const QString& text, Buttons buttons = YesNo,
                            const QString& caption = QString()) = 0;

    // File and folder choosers; an empty result means the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;

    // Runs a modal dialog and returns its result (QDialog::Accepted or QDialog::Rejected). A test
    // provider may fill the dialog's controls and accept or reject it without showing it.
    virtual int exec(QDialog* dialog) = 0;
};

// The process-wide provider. setDialogProvider(nullptr) restores the interactive one; the caller
// keeps ownership of the provider it installs.
DialogProvider& dialogProvider();
void setDialogProvider(DialogProvider* provider);

} // namespace platform
