/*
 * Builds a small modal dialog with three radio buttons and turns the checked one into a trace
 * kind. The ids in the button group are the bridge: the constructor numbers the buttons, and Kind
 * and setKind cast between those numbers and TTrendsKinds. ExecuteSelTrendDialog makes a new
 * dialog for each call, so no choice carries over.
 */
#include "chart/editors/TF_Dlg_SelTrend.h"

#include "chart/editors/EditorSupport.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/widgets/DialogProvider.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Registered once, at the first call; the keys match the object names set in the constructor.
const platform::TranslationTable& texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TF_Dlg_SelTrend"))
            .addCaption(QStringLiteral("TF_Dlg_SelTrend"), QStringLiteral("Seleziona tracciato"),
                        QStringLiteral("Select trend"))
            .addCaption(QStringLiteral("RadioGroup1"), QStringLiteral("Tipo tracciato"),
                        QStringLiteral("Trend kind"))
            .addCaption(QStringLiteral("RB_Linear"), QStringLiteral("Lineare"), QStringLiteral("Linear"))
            .addCaption(QStringLiteral("RB_Dot"), QStringLiteral("Punti"), QStringLiteral("Points"))
            .addCaption(QStringLiteral("RB_Fit"), QStringLiteral("Interpolazione"),
                        QStringLiteral("Interpolation"))
            .addCaption(QStringLiteral("BitBtn1"), QStringLiteral("OK"), QStringLiteral("OK"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel")));
    return table;
}

} // namespace

TF_Dlg_SelTrend::TF_Dlg_SelTrend(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TF_Dlg_SelTrend"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto* column = new QVBoxLayout(box);
    RadioGroup1 = new QButtonGroup(box);
    int id = 0;
    // Ids run 0, 1, 2 in this order and are cast straight to TTrendsKinds, so the order must
    // follow the enum's values.
    for (const char* name : {"RB_Linear", "RB_Dot", "RB_Fit"}) {
        auto* rb = new QRadioButton(box);
        rb->setObjectName(QString::fromLatin1(name));
        RadioGroup1->addButton(rb, id++);
        column->addWidget(rb);
    }
    RadioGroup1->button(0)->setChecked(true);
    layout->addWidget(box);
    AddOkCancel(this, layout, QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"));
    texts_ = new platform::FormTranslation(this, texts());
}

TTrendsKinds TF_Dlg_SelTrend::Kind() const {
    // checkedId() is -1 with nothing checked; max turns that into 0, the first kind.
    return TTrendsKinds(std::max(0, RadioGroup1->checkedId()));
}

void TF_Dlg_SelTrend::setKind(TTrendsKinds kind) {
    // A kind with no button leaves the present choice standing.
    if (auto* b = RadioGroup1->button(int(kind)))
        b->setChecked(true);
}

bool ExecuteSelTrendDialog(QWidget* owner, TTrendsKinds& kind) {
    TF_Dlg_SelTrend dialog(owner);
    // Any result but Accepted leaves the caller's `kind` untouched.
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return false;
    kind = dialog.Kind();
    return true;
}
