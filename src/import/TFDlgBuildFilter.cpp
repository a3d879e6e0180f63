/*
 * Offers the registered import filters by name and gives back the registry position of the chosen
 * one. The constructor builds the controls, installs the translated captions and fills the combo
 * box with one entry per registered class, so that a combo position is also a registry position.
 * ChooseImportFilterType() runs the dialog and reads the position after it has closed.
 */
#include "import/TFDlgBuildFilter.h"

#include "import/TFileImport.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/widgets/DialogProvider.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const platform::TranslationTable& TFDlgBuildFilter::texts() {
    static const platform::TranslationTable& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFDlgBuildFilter"))
            .addCaption(QStringLiteral("FDlgBuildFilter"), QStringLiteral("Seleziona tipologia filtro"),
                        QStringLiteral("Select filter type"))
            .addCaption(QStringLiteral("Label1"), QStringLiteral("Tipo filtro"),
                        QStringLiteral("Filter type"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

TFDlgBuildFilter::TFDlgBuildFilter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FDlgBuildFilter"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CB_TipoFiltro = new QComboBox(this);
    CB_TipoFiltro->setObjectName(QStringLiteral("CB_TipoFiltro"));
    Label1->setBuddy(CB_TipoFiltro);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFDlgBuildFilter::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(CB_TipoFiltro);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(340, 130);

    // Captions are matched to controls by object name, so this comes after the names are set.
    m_texts = new platform::FormTranslation(this, texts());

    // Each name comes from a filter made for the purpose and freed at once.
    const TClassList& classes = ImportFilterClasses();
    for (int i = 0; i < classes.Count(); ++i) {
        const TFileImportClass* filterClass = ImportFilterClassAt(i);
        // A position without a filter class still gets an empty entry; skipping it would shift
        // every later entry away from its registry position.
        CB_TipoFiltro->addItem(filterClass ? filterClass->Create()->FilterName() : QString());
    }
    // A combo box selects its first item when it is filled; clearing that makes the user choose
    // deliberately.
    CB_TipoFiltro->setCurrentIndex(-1);
}

int TFDlgBuildFilter::chosenIndex() const {
    return CB_TipoFiltro->currentIndex();
}

void TFDlgBuildFilter::BitBtn1Click() {
    if (chosenIndex() >= 0)
        accept();
}

int ChooseImportFilterType(QWidget* parent) {
    TFDlgBuildFilter dialog(parent);
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return -1;
    // Accepted implies a position of 0 or more, because BitBtn1Click() accepts nothing else.
    return dialog.chosenIndex();
}
