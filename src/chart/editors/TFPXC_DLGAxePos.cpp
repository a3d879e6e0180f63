/*
 * Asks for one of four sides with radio buttons whose group ids are the TaxeKind values. The
 * constructor builds the buttons, and kind and setKind translate between the checked id and the
 * enum by a plain cast, so button order and enum values must stay in step.
 */
#include "chart/editors/TFPXC_DLGAxePos.h"

#include "chart/editors/ChartPageSettings.h"
#include "chart/editors/EditorSupport.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The position in this array becomes the button's id and so its TaxeKind; reordering the names
// changes which side each button stands for.
const char* const kItemNames[] = {"RB_Left", "RB_Right", "RB_Top", "RB_Bottom"};
}

TFPXC_DLGAxePos::TFPXC_DLGAxePos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFPXC_DLGAxePos"));
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    items = new QButtonGroup(this);
    auto* grid = new QGridLayout(RadioGroup1);
    for (int i = 0; i < 4; ++i) {
        auto* rb = new QRadioButton(RadioGroup1);
        rb->setObjectName(QString::fromLatin1(kItemNames[i]));
        // The id is given explicitly because Qt would otherwise assign negative ids, which kind()
        // reads as "nothing chosen".
        items->addButton(rb, i);
        // Two columns: left and right above, top and bottom below.
        grid->addWidget(rb, i / 2, i % 2);
    }
    items->button(0)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    AddOkCancel(this, layout, QStringLiteral("OKBtn"), QStringLiteral("CancelBtn"));
    // AddOkCancel creates the two buttons under these names, so the lookup has to come after it.
    OKBtn = findChild<QPushButton*>(QStringLiteral("OKBtn"));
    CancelBtn = findChild<QPushButton*>(QStringLiteral("CancelBtn"));

    m_texts = new platform::FormTranslation(this, texts());
    UseSettingsLanguage(*m_texts);
}

const platform::TranslationTable& TFPXC_DLGAxePos::texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFPXC_DLGAxePos"))
            .addCaption(QStringLiteral("TFPXC_DLGAxePos"), QStringLiteral("Definisci asse"),
                        QStringLiteral("Define axe"))
            .addCaption(QStringLiteral("RadioGroup1"), QStringLiteral("Posizione asse"),
                        QStringLiteral("Axe placement"))
            .addCaption(QStringLiteral("RB_Left"), QStringLiteral("Sinistra"), QStringLiteral("Left"))
            .addCaption(QStringLiteral("RB_Right"), QStringLiteral("Destra"), QStringLiteral("Right"))
            .addCaption(QStringLiteral("RB_Top"), QStringLiteral("Sopra"), QStringLiteral("Top"))
            .addCaption(QStringLiteral("RB_Bottom"), QStringLiteral("Sotto"), QStringLiteral("Bottom"))
            .addCaption(QStringLiteral("CancelBtn"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

TaxeKind TFPXC_DLGAxePos::kind() const {
    const int id = items->checkedId();
    // checkedId is -1 when no button is checked; the left side is the answer then.
    return id < 0 ? AK_Left : TaxeKind(id);
}

void TFPXC_DLGAxePos::setKind(TaxeKind kind) {
    // A kind without a button, such as 4, yields null here and leaves the current choice as it is.
    if (QAbstractButton* b = items->button(int(kind)))
        b->setChecked(true);
}
