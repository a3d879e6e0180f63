#pragma once

// The splash window shown at start: a picture, the edition label, and the program version. It is
// centred on the desktop, has a thin frame and no caption bar, runs modally and closes itself when
// its timer runs out (3000 ms unless the caller sets another duration).

#include <QDialog>

class QLabel;
class QTimer;

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class TFRM_Splash : public QDialog {
    Q_OBJECT
public:
    static constexpr int DefaultDurationMs = 3000;

    explicit TFRM_Splash(QWidget* parent = nullptr);

    // The form's texts ("Versione" / "Version"), registered under "TFRM_Splash".
    static const platform::TranslationTable& texts();
    // The picture at the top of the window, drawn by the program.
    static QPixmap splashPicture();

    void setDuration(int milliseconds);
    int duration() const;

    QLabel* Image1;     // the picture
    QLabel* Label1;     // "Versione" / "Version"
    QLabel* LB_Version; // the version "a.b.c.d"
    QLabel* LB_Reader;  // the edition label "READER  ", hidden in the form
    QTimer* Timer1;     // closes the window

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::FormTranslation* m_texts;
};
