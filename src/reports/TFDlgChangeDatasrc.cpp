/*
 * Builds the small fixed-size dialog that asks which data set to replace and which one takes its
 * place, with captions in Italian and English. No entry is added here: the caller fills both boxes
 * before showing the dialog and reads them after it is accepted.
 */
#include "reports/TFDlgChangeDatasrc.h"

#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFDlgChangeDatasrc::TFDlgChangeDatasrc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFDlgChangeDatasrc"));
    cbb_New = new QComboBox(this);
    cbb_New->setObjectName(QStringLiteral("cbb_New"));
    cbb_Old = new QComboBox(this);
    cbb_Old->setObjectName(QStringLiteral("cbb_Old"));
    auto* newLabel = new QLabel(this);
    newLabel->setObjectName(QStringLiteral("lbl_New"));
    auto* oldLabel = new QLabel(this);
    oldLabel->setObjectName(QStringLiteral("lbl_Old"));
    btn1 = new QPushButton(QStringLiteral("OK"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn2 = new QPushButton(this);
    btn2->setObjectName(QStringLiteral("btn2"));
    // Both buttons only end the dialog. The choice stays in the two public boxes, and the objects
    // themselves are not touched here.
    connect(btn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(oldLabel, cbb_Old);
    form->addRow(newLabel, cbb_New);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(360, 150);
    // Created after the widgets exist and have their object names, because the captions in the
    // table are keyed by those names.
    m_texts = new platform::FormTranslation(this, texts());
}

const platform::TranslationTable& TFDlgChangeDatasrc::texts() {
    // The static local makes the registration run once, on the first call; later calls return the
    // same table. btn1 has no entry, as its "OK" is set in the constructor for both languages.
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFDlgChangeDatasrc"))
            .addCaption(QStringLiteral("TFDlgChangeDatasrc"), QStringLiteral("Cambia fonte dati"),
                        QStringLiteral("Change data source"))
            .addCaption(QStringLiteral("lbl_New"), QStringLiteral("Nuova fonte dati"),
                        QStringLiteral("New data source"))
            .addCaption(QStringLiteral("lbl_Old"), QStringLiteral("Fonte dati originale"),
                        QStringLiteral("Original data source"))
            .addCaption(QStringLiteral("btn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}
