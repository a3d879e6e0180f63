#pragma once

// The program's main window: a multiple-document frame whose client area holds the document
// windows. Start-up creates it and captions it "Varnok Reader - v.<version>".
//
// The open-document request: a path and the timer TimerOpenDoc (1000 ms, single shot). The
// single-instance hand-over and every activation of the window while the first command-line
// argument names an existing file fill the path and arm the timer; when the timer fires it switches
// itself off and the window opens the path as a document (openDocumentRequested).

#include <QMainWindow>
#include <QString>

class QMdiArea;
class QTimer;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TFMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int OpenDocDelayMs = 1000;

    explicit TFMain(QWidget* parent = nullptr);

    // The form's texts, registered under "TFMain".
    static const platform::TranslationTable& texts();
    // "Varnok Reader - v.%s" filled with `version`.
    static QString captionFor(const QString& version);

    QMdiArea* mdiArea() const { return m_mdiArea; }
    platform::FormTranslation* translation() const { return siLang_FMain; }

    // Makes `path` the open-document request and (re)arms TimerOpenDoc.
    void RequestOpenDocument(const QString& path);
    QString openDocumentRequest() const { return m_openDocRequest; }

    // Brings the window to the front: restores it when minimised, raises and activates it. True
    // when it ends up as the active window. Changes no system-wide setting.
    bool ForceForegroundWindow();

    QTimer* TimerOpenDoc; // the open-document timer

signals:
    // TimerOpenDoc fired: open `path` as a document.
    void openDocumentRequested(const QString& path);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FormActivate();
    void TimerOpenDocTimer();

    QMdiArea* m_mdiArea;
    platform::FormTranslation* siLang_FMain;
    QString m_openDocRequest;
};
