#pragma once

#include <QDialog>
#include <QListWidget>
#include <QStringList>
#include <functional>

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class QLabel;
class QPushButton;
class QUrl;

// The list of the compare-tests dialog: it takes files dropped from the file manager, appending
// each path that it does not hold yet (compared without regard to case); Delete removes the
// selected entry.
class TTestDropList : public QListWidget {
    Q_OBJECT
public:
    explicit TTestDropList(QWidget* parent = nullptr);
    // Appends the paths not yet listed, in their order.
    void addFiles(const QStringList& paths);
    QStringList files() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The compare-tests dialog: the user drags test files into the list from the file manager, which
// the dialog opens on the last test folder once each time it is shown. Captioned "Confronta prove"
// in Italian and "Compare tests" in English.
class TF_LoadTests : public QDialog {
    Q_OBJECT
public:
    explicit TF_LoadTests(QWidget* parent = nullptr);

    // What starts the file manager on a folder (by default QDesktopServices::openUrl; no shell).
    using Launcher = std::function<bool(const QUrl& folder)>;
    static void setLauncher(Launcher launcher);

    static const platform::TranslationTable& texts();

    QLabel* Label1;
    TTestDropList* ListBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool m_explorerStarted = false;
    platform::FormTranslation* m_texts;
};
