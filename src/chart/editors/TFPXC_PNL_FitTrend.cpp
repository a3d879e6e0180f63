/*
 * Edits a fitted curve's settings in place, with a degree range that depends on the kind of fit.
 * AttachFitFrame binds the trace and loads the frame; afterwards the kind, degree, smoothness and
 * limit-mode handlers write at once and report through OnChange. The two limit texts are only read
 * when ApplyFitFrame finds the frame bound to a trace and calls ApplyLimits, so a caller must do
 * that before relying on those values. loading_ keeps values set by the code from being taken for
 * user edits.
 */
#include "chart/editors/TFPXC_PNL_FitTrend.h"

#include "chart/TFitTrend.h"
#include "chart/editors/EditorSupport.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/text/Conversions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const platform::TranslationTable& texts() {
    // Built once, on the first call. The limit captions use the names that limitGroup puts
    // together, such as GB_Min and RB_MinReal.
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFPXC_PNL_FitTrend"))
            .addCaption(QStringLiteral("LB_FitKind"), QStringLiteral("Tipo:"), QStringLiteral("Kind:"))
            .addCaption(QStringLiteral("LB_Grade"), QStringLiteral("Grado"), QStringLiteral("Degree"))
            .addCaption(QStringLiteral("LB_Smothness"), QStringLiteral("Morbidezza [%]"),
                        QStringLiteral("Smooth [%]"))
            .addCaption(QStringLiteral("GB_Min"), QStringLiteral("Valore Minimo"),
                        QStringLiteral("Minimum val"))
            .addCaption(QStringLiteral("GB_Max"), QStringLiteral("Valore Massimo"),
                        QStringLiteral("Maximum val"))
            .addCaption(QStringLiteral("RB_MinReal"), QStringLiteral("Reale"), QStringLiteral("Real"))
            .addCaption(QStringLiteral("RB_MinAxe"), QStringLiteral("Asse"), QStringLiteral("Axe"))
            .addCaption(QStringLiteral("RB_MinValue"), QStringLiteral("Valore"), QStringLiteral("Value"))
            .addCaption(QStringLiteral("RB_MaxReal"), QStringLiteral("Reale"), QStringLiteral("Real"))
            .addCaption(QStringLiteral("RB_MaxAxe"), QStringLiteral("Asse"), QStringLiteral("Axe"))
            .addCaption(QStringLiteral("RB_MaxValue"), QStringLiteral("Valore"), QStringLiteral("Value")));
    return table;
}

// The position is cast to TFitKind and compared with FKSpline, so both languages must list the
// kinds in the order of that enum.
QStringList kindNames(int language) {
    if (language == platform::LanguageItalian)
        return {QStringLiteral("Polinomiale"), QStringLiteral("Spline")};
    return {QStringLiteral("Polinomial"), QStringLiteral("Spline")};
}

// The group of one limit: three radios (ids = TExtrapolWay) and the fixed value's edit.
QButtonGroup* limitGroup(QWidget* parent, QBoxLayout* layout, const QString& prefix, QLineEdit*& edit) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QStringLiteral("GB_") + prefix);
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    const QStringList ways = {QStringLiteral("Real"), QStringLiteral("Axe"), QStringLiteral("Value")};
    for (int i = 0; i < ways.size(); ++i) {
        auto* rb = new QRadioButton(box);
        // The name is built from the prefix and the way: "Min" and "Axe" give RB_MinAxe, which
        // must be a key of the caption table.
        rb->setObjectName(QStringLiteral("RB_") + prefix + ways[i]);
        group->addButton(rb, i);
        grid->addWidget(rb, i, 0);
    }
    // The edit is handed back through the reference parameter, which the constructor ties to
    // ED_Min or ED_Max. It sits in row 2, beside the third radio, whose fixed value it holds. No
    // signal is connected to it, so typing alone changes nothing in the trace.
    edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("ED_") + prefix);
    grid->addWidget(edit, 2, 1);
    layout->addWidget(box);
    return group;
}

} // namespace

TFPXC_PNL_FitTrend::TFPXC_PNL_FitTrend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFPXC_PNL_FitTrend"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    CB_FitKind = new QComboBox(this);
    CB_FitKind->setObjectName(QStringLiteral("CB_FitKind"));
    form->addRow(label("LB_FitKind"), CB_FitKind);
    SE_Grade = new QSpinBox(this);
    SE_Grade->setObjectName(QStringLiteral("SE_Grade"));
    SE_Grade->setRange(1, 30);
    form->addRow(label("LB_Grade"), SE_Grade);
    SE_Smothness = new QSpinBox(this);
    SE_Smothness->setObjectName(QStringLiteral("SE_Smothness"));
    SE_Smothness->setRange(0, 100);
    // The label is kept in a member because kindRule hides and shows it together with its spin
    // box.
    LB_Smothness = label("LB_Smothness");
    form->addRow(LB_Smothness, SE_Smothness);

    auto* limits = new QHBoxLayout;
    minWay_ = limitGroup(this, limits, QStringLiteral("Min"), ED_Min);
    maxWay_ = limitGroup(this, limits, QStringLiteral("Max"), ED_Max);
    layout->addLayout(limits);
    layout->addStretch(1);

    texts_ = new platform::FormTranslation(this, texts());
    // Refills the kind list in the new language. The first call comes before any trace is bound,
    // so DoSetup finds the entries in place.
    auto retranslate = [this](int language) { SetComboItems(CB_FitKind, kindNames(language)); };
    retranslate(texts_->language());
    connect(texts_, &platform::FormTranslation::languageChanged, this, retranslate);

    // The kind is stored first, then kindRule adapts the controls, and the change is reported
    // last, so OnChange sees the frame and the trace in agreement.
    connect(CB_FitKind, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (loading_ || !FitTrend || index < 0)
            return;
        FitTrend->FitKind = TFitKind(index);
        kindRule();
        changed();
    });
    connect(SE_Grade, &QSpinBox::valueChanged, this, [this](int v) {
        if (loading_ || !FitTrend)
            return;
        // The spin box may still have a range widened by kindRule to show an unusual grade. The
        // first user change ends that: with a spline of grade 12 the box allows 0 to 12, and a
        // step down to 11 is clamped to 5, the box narrows to 0 to 5, and 5 is stored.
        const int clamped = std::clamp(v, gradeLo_, gradeHi_);
        if (SE_Grade->minimum() != gradeLo_ || SE_Grade->maximum() != gradeHi_) {
            // setRange and setValue can emit valueChanged again; the flag makes that nested call
            // return, so the change is stored and reported once.
            loading_ = true;
            SE_Grade->setRange(gradeLo_, gradeHi_);
            SE_Grade->setValue(clamped);
            loading_ = false;
        }
        FitTrend->grade = quint16(clamped);
        changed();
    });
    connect(SE_Smothness, &QSpinBox::valueChanged, this, [this](int v) {
        if (loading_ || !FitTrend)
            return;
        FitTrend->Smothness = quint16(v);
        changed();
    });
    // User clicks emit idClicked but setChecked does not, so loading the radios in DoSetup cannot
    // reach the two limit handlers.
    connect(minWay_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!FitTrend)
            return;
        FitTrend->MinWay = TExtrapolWay(id);
        changed();
    });
    connect(maxWay_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!FitTrend)
            return;
        FitTrend->MaxWay = TExtrapolWay(id);
        changed();
    });
}

void TFPXC_PNL_FitTrend::DoSetup() {
    if (!FitTrend)
        return;
    // Held until the end, so that the handlers ignore the values set here and neither write to the
    // trace nor call OnChange.
    loading_ = true;
    CB_FitKind->setCurrentIndex(int(FitTrend->FitKind));
    // The widest range first, so that the stored grade is shown as it is.
    SE_Grade->setRange(0, 30);
    SE_Grade->setValue(FitTrend->grade);
    if (auto* b = minWay_->button(int(FitTrend->MinWay)))
        b->setChecked(true);
    ED_Min->setText(platform::Format(QStringLiteral("%0.3f"), {FitTrend->MinValue}));
    if (auto* b = maxWay_->button(int(FitTrend->MaxWay)))
        b->setChecked(true);
    ED_Max->setText(platform::Format(QStringLiteral("%0.3f"), {FitTrend->MaxValue}));
    SE_Smothness->setValue(FitTrend->Smothness);
    // Called explicitly because the kind handler returns early while loading. It reads the combo
    // and the spin box, so both must already show the trace's values.
    kindRule();
    loading_ = false;
}

// Adapts the controls to the kind selected in the combo: smoothness is visible for splines only,
// and the degree limits are 0 to 5 for a spline and 1 to 30 otherwise. The trace itself is not
// touched.
void TFPXC_PNL_FitTrend::kindRule() {
    const int kind = CB_FitKind->currentIndex();
    if (kind < 0)
        return;
    const bool spline = kind == FKSpline;
    LB_Smothness->setVisible(spline);
    SE_Smothness->setVisible(spline);
    // A new range must not change the grade already shown or stored; it limits later changes.
    const bool was = loading_;
    loading_ = true;
    const int shown = SE_Grade->value();
    const int lo = spline ? 0 : 1;
    const int hi = spline ? 5 : 30;
    // The range is stretched just far enough to include the shown grade. Switching a polynomial of
    // degree 12 to spline gives 0 to 12, so 12 stays visible; a grade of 3 gives the plain 0 to 5.
    SE_Grade->setRange(std::min(lo, shown), std::max(hi, shown));
    SE_Grade->setValue(shown);
    gradeLo_ = lo;
    gradeHi_ = hi;
    loading_ = was;
}

// Surrounding spaces are ignored, and both values are written whichever limit mode is selected.
// changed() is not called, so the caller has to refresh whatever depends on them.
void TFPXC_PNL_FitTrend::ApplyLimits() {
    if (!FitTrend)
        return;
    FitTrend->MinValue = platform::StrToFloatDef(ED_Min->text().trimmed(), 0);
    FitTrend->MaxValue = platform::StrToFloatDef(ED_Max->text().trimmed(), 0);
}

void TFPXC_PNL_FitTrend::changed() {
    if (OnChange)
        OnChange();
}

TFPXC_PNL_FitTrend* AttachFitFrame(QWidget* sheet, TFitTrend& trend, const std::function<void()>& changed) {
    auto* frame = new TFPXC_PNL_FitTrend(sheet);
    frame->setObjectName(UniqueFrameName(sheet));
    // Bound before DoSetup, which would otherwise return without loading anything. The frame keeps
    // this address, and ApplyFitFrame later compares it to find the right frame.
    frame->FitTrend = &trend;
    frame->OnChange = changed;
    PlaceOnSheet(sheet, frame);
    frame->DoSetup();
    return frame;
}

void ApplyFitFrame(QWidget* sheet, TFitTrend& trend) {
    // Only direct children of the sheet are searched, and frames are matched by the trace's
    // address, so several fit frames can share a sheet. The search stops at the first match.
    for (auto* frame : sheet->findChildren<TFPXC_PNL_FitTrend*>(Qt::FindDirectChildrenOnly))
        if (frame->FitTrend == &trend) {
            frame->ApplyLimits();
            return;
        }
}
