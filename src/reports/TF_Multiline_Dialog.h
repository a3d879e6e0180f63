#pragma once

#include <QDialog>
#include <QString>

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The multi-line dialog of the report scripts: a prompt, a memo with the text to edit, OK and
// Cancel. The caller sets the label and the memo, runs it modally (through the dialog provider)
// and reads the memo. Fixed size; captioned "Dialogo" in Italian and "Dialog" in English.
class TF_Multiline_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit TF_Multiline_Dialog(QWidget* parent = nullptr);

    // 1 Italian, 2 English; any other value shows the Italian texts. Creation sets the language
    // from the settings file.
    void SetLanguage(int language);

    void SetPrompt(const QString& prompt);
    // The memo's text; line breaks may be CR LF, CR or LF.
    void SetMemoText(const QString& text);
    // The memo's lines, each followed by CR LF (a memo without text gives the empty text).
    QString MemoText() const;

    static const platform::TranslationTable& texts();

    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    platform::FormTranslation* m_texts;
};
