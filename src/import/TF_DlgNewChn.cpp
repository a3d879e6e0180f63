/*
 * Lays out the input form for a computed channel in code and supplies its captions in Italian and
 * English. The constructor creates the widgets, gives them object names, nests the layouts and
 * finally hands the dialog and its caption table to a FormTranslation. Typed text stays in the
 * public widgets, where the caller can read it after OK or Cancel has ended the dialog.
 */
#include "import/TF_DlgNewChn.h"

#include "import/DialogControls.h"
#include "platform/i18n/FormTranslation.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The static reference makes the registration happen on the first call only; later calls return
// the same table. Its keys repeat the object names set in the constructor, so the two must be
// changed together. BitBtn1 has no entry because its "OK" is set directly.
const platform::TranslationTable& TF_DlgNewChn::texts() {
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TF_DlgNewChn"))
            .addCaption(QStringLiteral("F_DlgNewChn"), QStringLiteral("Definisci canale"),
                        QStringLiteral("Define channel"))
            .addCaption(QStringLiteral("LabelNome"), QStringLiteral("Nome canale"),
                        QStringLiteral("Channel name"))
            .addCaption(QStringLiteral("LabelUmis"), QStringLiteral("Unità di misura"),
                        QStringLiteral("Measure unit"))
            .addCaption(QStringLiteral("LabelFormula"), QStringLiteral("Formula"), QStringLiteral("Formulas"))
            .addCaption(QStringLiteral("LabelCanali"), QStringLiteral("Lista canali"),
                        QStringLiteral("Channels list"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

TF_DlgNewChn::TF_DlgNewChn(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_DlgNewChn"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ED_Nome = new QLineEdit(this);
    ED_Nome->setObjectName(QStringLiteral("ED_Nome"));
    ED_Umis = new QLineEdit(this);
    ED_Umis->setObjectName(QStringLiteral("ED_Umis"));
    ED_Formula = new QPlainTextEdit(this);
    ED_Formula->setObjectName(QStringLiteral("ED_Formula"));
    ED_Formula->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The labels come after the inputs because each call takes its input's pointer, which has no
    // value before.
    LabelNome = importui::label(this, "LabelNome", ED_Nome);
    LabelUmis = importui::label(this, "LabelUmis", ED_Umis);
    LabelFormula = importui::label(this, "LabelFormula", ED_Formula);
    LabelCanali = importui::label(this, "LabelCanali", ListBox1);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in the one-line fields presses OK, while in ED_Formula it starts a new line.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(LabelNome, 0, 0);
    fields->addWidget(ED_Nome, 1, 0);
    fields->addWidget(LabelUmis, 0, 1);
    fields->addWidget(ED_Umis, 1, 1);
    fields->setColumnStretch(0, 3);
    fields->setColumnStretch(1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(LabelFormula);
    left->addWidget(ED_Formula, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(LabelCanali);
    right->addWidget(ListBox1, 1);
    auto* body = new QHBoxLayout;
    // Shares the width 3 to 2: of 560 pixels about 336 go to the left side and 224 to the list,
    // before margins.
    body->addLayout(left, 3);
    body->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(560, 320);

    // Comes last, when the widgets that the table names exist.
    m_texts = new platform::FormTranslation(this, texts());
}
