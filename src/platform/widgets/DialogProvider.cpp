/*
 * Puts Qt's static message box, its file choosers and QDialog::exec() behind the DialogProvider
 * interface, and holds the process-wide choice of provider. dialogProvider() reads the installed
 * pointer at each call and falls back to the interactive object while it is null. A reference
 * fetched before setDialogProvider() therefore still names the earlier provider, so callers should
 * ask again for each dialog.
 */
#include "platform/widgets/DialogProvider.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace platform {
namespace {

class InteractiveDialogProvider final : public DialogProvider {
public:
    Answer question(QWidget* parent, const QString& text, Buttons buttons, const QString& caption) override
    {
        // Yes and No are the starting set: YesNoCancel adds a button to it, while OkCancel
        // replaces it altogether.
        QMessageBox::StandardButtons set = QMessageBox::Yes | QMessageBox::No;
        if (buttons == YesNoCancel)
            set |= QMessageBox::Cancel;
        else if (buttons == OkCancel)
            set = QMessageBox::Ok | QMessageBox::Cancel;
        // Qt takes the title before the text, the reverse of the order in question().
        const auto r = QMessageBox::question(parent, caption, text, set);
        switch (r) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        // The Cancel button lands here, and so would any value not listed above, so an unexpected
        // result never counts as consent.
        default:
            return Answer::Cancel;
        }
    }

    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }

    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    }

    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }

    QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }

    int exec(QDialog* dialog) override { return dialog->exec(); }
};

InteractiveDialogProvider defaultProvider;
// Borrowed, never deleted here: the installed object must live until another provider or nullptr
// replaces it.
DialogProvider* currentProvider = nullptr;

} // namespace

DialogProvider& dialogProvider()
{
    return currentProvider ? *currentProvider : defaultProvider;
}

void setDialogProvider(DialogProvider* provider)
{
    currentProvider = provider;
}

} // namespace platform
