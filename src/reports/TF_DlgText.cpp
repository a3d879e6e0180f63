/*
 * Shows a modal memo in which a longer text is edited. EditTextDialog() is the way through: it
 * builds the dialog, loads the caller's string with setText(), runs it, and copies text() back
 * only after OK. Inside the memo lines are separated by LF alone; the two conversions at the
 * border take any line break in and give CR LF out.
 */
#include "reports/TF_DlgText.h"

#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/widgets/DialogProvider.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TF_DlgText::TF_DlgText(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TF_DlgText"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAutoDefault(false); // Enter makes a new line in the memo
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(460, 320);

    // The translation table finds the widgets by the object names set above, so a renamed widget
    // needs its key in texts() changed too.
    m_texts = new platform::FormTranslation(this, texts());
}

const platform::TranslationTable& TF_DlgText::texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TF_DlgText"))
            .addCaption(QStringLiteral("TF_DlgText"), QStringLiteral("Modifica testo"),
                        QStringLiteral("Modify text"))
            .addCaption(QStringLiteral("CancelBtn"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

void TF_DlgText::setText(const QString& text) {
    QString t = text;
    // CR LF stands first in the pattern so that the pair counts as one break: "a\r\nb" becomes
    // "a\nb", not two breaks.
    t.replace(QRegularExpression(QStringLiteral("\r\n|\r")), QStringLiteral("\n"));
    Memo1->setPlainText(t);
}

QString TF_DlgText::text() const {
    QString t = Memo1->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

bool EditTextDialog(QString& text, QWidget* parent) {
    TF_DlgText dialog(parent);
    dialog.setText(text);
    // The caller's string is written only past this check, so a cancelled edit cannot alter it.
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return false;
    text = dialog.text();
    return true;
}
