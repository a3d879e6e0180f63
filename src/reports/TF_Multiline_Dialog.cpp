/*
 * Builds a small editor dialog in code and converts line breaks on the way in and out of its memo.
 * The caller's breaks are reduced to LF for the memo, and MemoText() puts CR LF after each line
 * when the text is read back. The caption comes from a translation table registered once and
 * applied through m_texts. Prompt and memo text are set by the caller before the dialog runs.
 */
#include "reports/TF_Multiline_Dialog.h"

#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/i18n/TranslationTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TF_Multiline_Dialog::TF_Multiline_Dialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TF_Multiline_Dialog"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(false);
    OKButton->setAutoDefault(false); // Enter makes a new line in the memo
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // A push button inside a dialog is auto-default unless told otherwise, so Cancel needs this as
    // much as OK; else Enter could press it.
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    setFixedSize(420, 300);

    // SetLanguage() works through m_texts, so this object has to exist before the call below.
    m_texts = new platform::FormTranslation(this, texts());
    // this dialog follows the settings file, not the active language
    try {
        // An exception from either call ends in Italian, so reading the setting cannot by itself
        // stop the dialog from being built.
        SetLanguage(GetLanguage());
    } catch (...) {
        SetLanguage(platform::LanguageItalian);
    }
}

const platform::TranslationTable& TF_Multiline_Dialog::texts() {
    // The static reference makes the registration run once, at the first call; later dialogs get
    // the same table.
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TF_Multiline_Dialog"))
            .addCaption(QStringLiteral("TF_Multiline_Dialog"), QStringLiteral("Dialogo"),
                        QStringLiteral("Dialog")));
    return table;
}

void TF_Multiline_Dialog::SetLanguage(int language) {
    m_texts->setLanguage(language);
}

void TF_Multiline_Dialog::SetPrompt(const QString& prompt) {
    Label1->setText(prompt);
}

void TF_Multiline_Dialog::SetMemoText(const QString& text) {
    QString t = text;
    // CR LF stands first in the pattern so that a pair becomes one break. With a lone CR tried
    // first, "a\r\nb" would turn into "a", a blank line and "b".
    t.replace(QRegularExpression(QStringLiteral("\r\n|\r")), QStringLiteral("\n"));
    Memo1->setPlainText(t);
}

QString TF_Multiline_Dialog::MemoText() const {
    const QString text = Memo1->toPlainText();
    if (text.isEmpty())
        return QString();
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a" and "a\n" both give "a\r\n", while "a\n\n" keeps its blank line and gives "a\r\n\r\n". A
    // memo holding just one break gives "\r\n".
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // a break after the last line makes no further line
    QString result;
    for (const QString& line : lines)
        result += line + QStringLiteral("\r\n");
    return result;
}
