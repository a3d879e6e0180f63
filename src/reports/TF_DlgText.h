#pragma once

#include <QDialog>
#include <QString>

namespace platform {
class FormTranslation;
class TranslationTable;
} // namespace platform

class QPlainTextEdit;
class QPushButton;

// The text dialog: a memo filling the window, Cancel and OK below it. Captioned "Modifica testo" in
// Italian and "Modify text" in English.
class TF_DlgText : public QDialog {
    Q_OBJECT
public:
    explicit TF_DlgText(QWidget* parent = nullptr);

    // Line breaks of the text may be CR LF, CR or LF.
    void setText(const QString& text);
    // The memo's lines joined by CR LF; no line break is added after the last line.
    QString text() const;

    static const platform::TranslationTable& texts();

    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    platform::FormTranslation* m_texts;
};

// Edits `text` in a text dialog run through the dialog provider. OK stores the memo's text (lines
// joined by CR LF) into `text` and returns true; any other close returns false and leaves `text` as
// it was.
bool EditTextDialog(QString& text, QWidget* parent = nullptr);
