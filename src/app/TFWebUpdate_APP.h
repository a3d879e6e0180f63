#pragma once

// The update prompt: asks whether to download a newer version of the program and runs the update
// through its updater (TWebUpdater), showing the versions, the progress of the package and a status
// list (uncovered by a click on "Current version:", which widens the window).
//
// A top-level window, always on top, with no border icons; it frees itself when closed, and
// refuses to close while an update runs. An update that fails shows "Update failed!" with its status
// line and ends, so that the prompt can be closed; one that succeeds writes the status list into
// "WEBUPDATE_LOG.TXT" of "Varnok/System".

#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TWebUpdater;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TFWebUpdate_APP : public QWidget {
    Q_OBJECT
public:
    static constexpr int NarrowWidth = 420;
    static constexpr int WideWidth = 834;

    explicit TFWebUpdate_APP(std::unique_ptr<TWebUpdater> updater, QWidget* parent = nullptr);
    ~TFWebUpdate_APP() override;

    static const platform::TranslationTable& texts();

    // The updater's check for a version newer than the running one.
    bool NewVersionAvailable();
    TWebUpdater& WebUpdate1() const { return *m_updater; }

    // The gauge's value for `position` of `size`: 0 when the size is not known, otherwise the
    // percentage rounded half to even, within 0..100.
    static int ProgressPercent(qint64 position, qint64 size);

    void SpeedButton1Click(); // Yes
    void SpeedButton2Click(); // No
    void Label3Click();

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QWidget* Panel1;
    QLabel* Label3;
    QLabel* Label4;
    QProgressBar* Gauge1;
    QLabel* Label5;
    QLabel* Label6;
    QListWidget* ListBox1;

    QString Whats_New;
    bool Do_updating = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WebUpdate1FileProgress(const QString& file, qint64 position, qint64 size);
    void WebUpdate1Success();
    void WebUpdate1Status(const QString& text, int statusCode, int errorCode);
    // The update ended: the prompt may be closed again with "No".
    void updateEnded();

    std::unique_ptr<TWebUpdater> m_updater;
    platform::FormTranslation* m_texts;
};
