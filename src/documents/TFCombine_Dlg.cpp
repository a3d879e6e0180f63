/*
 * Shows a fixed-size dialog with a check list of section titles, two option boxes, OK and Cancel.
 * A caller fills the list with setSections, may tick entries with setChecked, and reads the ticked
 * rows back with checkedSections. Sections are identified by row number alone, so the caller must
 * keep its own titles in the same order until it has read the result.
 */
#include "documents/TFCombine_Dlg.h"

#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFCombine_Dlg::TFCombine_Dlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFCombine_Dlg"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CB_SoloVisible = new QCheckBox(this);
    CB_SoloVisible->setObjectName(QStringLiteral("CB_SoloVisible"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(CheckListBox1, 1);
    layout->addWidget(CheckBox1);
    layout->addWidget(CB_SoloVisible);
    layout->addLayout(buttons);
    setFixedSize(340, 360);

    // Comes after the widgets exist and carry their object names, because the caption entries in
    // texts() are keyed by those names. OKBtn has no entry and keeps the text given above.
    m_texts = new platform::FormTranslation(this, texts());
}

const platform::TranslationTable& TFCombine_Dlg::texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFCombine_Dlg"))
            .addCaption(QStringLiteral("TFCombine_Dlg"), QStringLiteral("Combina sezioni"),
                        QStringLiteral("Combine sections"))
            .addCaption(QStringLiteral("Label1"), QStringLiteral("Lista sezioni"),
                        QStringLiteral("Sections list"))
            .addCaption(QStringLiteral("CheckBox1"), QStringLiteral("Cancella sezioni combinate"),
                        QStringLiteral("Delete combined sections"))
            .addCaption(QStringLiteral("CB_SoloVisible"), QStringLiteral("Solo pagine visibili"),
                        QStringLiteral("Only visible pages"))
            .addCaption(QStringLiteral("CancelBtn"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

void TFCombine_Dlg::setSections(const QStringList& titles) {
    CheckListBox1->clear();
    for (const QString& title : titles) {
        // Passing the list as parent appends the item and gives the list ownership, so the clear()
        // above frees it at the next fill.
        auto* item = new QListWidgetItem(title, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a check box only once it has a check state, so even the unchecked
        // state must be set.
        item->setCheckState(Qt::Unchecked);
    }
}

void TFCombine_Dlg::setChecked(int index, bool checked) {
    // item() gives null for an index outside the list, so such a call changes nothing.
    if (QListWidgetItem* item = CheckListBox1->item(index))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QList<int> TFCombine_Dlg::checkedSections() const {
    QList<int> out;
    // With three titles and the first and last ticked the result is 0, 2; with none ticked it is
    // empty.
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            out << i;
    return out;
}
