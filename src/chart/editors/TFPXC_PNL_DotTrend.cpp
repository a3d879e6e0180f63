/*
 * Shows the settings of one dot trace on a sheet and writes user edits back to it immediately,
 * with no backup or cancel step of its own. AttachDotFrame creates the frame, binds the trace and
 * the callback, places the frame and then has DoSetup load the controls. Handlers whose signals
 * also fire on programmatic changes test loading_, so that loading neither writes to the trace nor
 * reports a change. The trace is held by raw pointer and must outlive the frame's use of it.
 */
#include "chart/editors/TFPXC_PNL_DotTrend.h"

#include "chart/TDotTrend.h"
#include "chart/editors/EditorSupport.h"
#include "chart/editors/StyleSamples.h"
#include "chart/editors/TFPX_Dlg_Pen.h"
#include "chart/editors/Tf_Dlg_Brush.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const platform::TranslationTable& texts() {
    // Registered on the first call and shared by later ones. Each key matches an object name set
    // in the constructor.
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFPXC_PNL_DotTrend"))
            .addCaption(QStringLiteral("TS_Points"), QStringLiteral("Punti"), QStringLiteral("Points"))
            .addCaption(QStringLiteral("LB_Size"), QStringLiteral("Dimensione"), QStringLiteral("Size"))
            .addCaption(QStringLiteral("LB_Shape"), QStringLiteral("Forma"), QStringLiteral("Shape"))
            .addCaption(QStringLiteral("GB_Tolerance"), QStringLiteral("Intervallo di tolleranza"),
                        QStringLiteral("Tollerance range"))
            .addCaption(QStringLiteral("CB_XMinus"), QStringLiteral("X-"), QStringLiteral("X-"))
            .addCaption(QStringLiteral("CB_YMinus"), QStringLiteral("Y-"), QStringLiteral("Y-"))
            .addCaption(QStringLiteral("CB_XPlus"), QStringLiteral("X+"), QStringLiteral("X+"))
            .addCaption(QStringLiteral("CB_YPlus"), QStringLiteral("Y+"), QStringLiteral("Y+"))
            .addCaption(QStringLiteral("Button2"), QStringLiteral("Tratto..."), QStringLiteral("Stroke..."))
            .addCaption(QStringLiteral("Button3"), QStringLiteral("Riempimento..."),
                        QStringLiteral("Fill...")));
    return table;
}

} // namespace

TFPXC_PNL_DotTrend::TFPXC_PNL_DotTrend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFPXC_PNL_DotTrend"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget(this);
    outer->addWidget(tabs);
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("TS_Points"));
    // The tab starts with an empty title; its caption is listed in the table under the page's
    // object name, TS_Points.
    tabs->addTab(page, QString());
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto label = [page](const char* name) {
        auto* l = new QLabel(page);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    SE_Size = new QSpinBox(page);
    SE_Size->setObjectName(QStringLiteral("SE_Size"));
    SE_Size->setRange(1, 999);
    form->addRow(label("LB_Size"), SE_Size);
    CB_Shape = new QComboBox(page);
    CB_Shape->setObjectName(QStringLiteral("CB_Shape"));
    CB_Shape->setMinimumWidth(160);
    form->addRow(label("LB_Shape"), CB_Shape);

    auto* box = new QGroupBox(page);
    box->setObjectName(QStringLiteral("GB_Tolerance"));
    auto* grid = new QGridLayout(box);
    // Takes the member pointer by reference, so one call both creates the box and stores it. The
    // minus directions fill column 0 and the plus directions column 1, with X above Y.
    auto check = [&](QCheckBox*& cb, const char* name, int row, int col) {
        cb = new QCheckBox(box);
        cb->setObjectName(QString::fromLatin1(name));
        grid->addWidget(cb, row, col);
    };
    check(CB_XMinus, "CB_XMinus", 0, 0);
    check(CB_YMinus, "CB_YMinus", 1, 0);
    check(CB_XPlus, "CB_XPlus", 0, 1);
    check(CB_YPlus, "CB_YPlus", 1, 1);
    layout->addWidget(box);

    auto* buttons = new QHBoxLayout;
    auto* stroke = new QPushButton(page);
    stroke->setObjectName(QStringLiteral("Button2"));
    auto* fill = new QPushButton(page);
    fill->setObjectName(QStringLiteral("Button3"));
    buttons->addWidget(stroke);
    buttons->addWidget(fill);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    texts_ = new platform::FormTranslation(this, texts());
    // Fills the shape list for the given language. It runs once here, because DoSetup compares the
    // stored shape with the number of entries, and again at each language change.
    auto retranslate = [this](int language) { SetupShapeCombo(CB_Shape, ShapeNames::Trend, language); };
    retranslate(texts_->language());
    connect(texts_, &platform::FormTranslation::languageChanged, this, retranslate);

    connect(SE_Size, &QSpinBox::valueChanged, this, [this](int v) {
        if (loading_ || !DotTrend)
            return;
        DotTrend->Size = v;
        changed();
    });
    // The list position is cast straight to TDotShape, so the entries must follow the order of
    // that enum. Index -1 means no selection and is never written.
    connect(CB_Shape, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (loading_ || !DotTrend || index < 0)
            return;
        DotTrend->Shape = TDotShape(index);
        changed();
    });
    // Each direction owns one bit of Tolerance_Range. The same four values are tested in DoSetup,
    // so both places must change together.
    const std::pair<QCheckBox*, quint16> bits[] = {
        {CB_XMinus, 1}, {CB_YMinus, 2}, {CB_XPlus, 4}, {CB_YPlus, 8}};
    // The init capture bit = bit copies the mask into the lambda, since C++17 does not let a
    // structured binding be captured directly. clicked is not emitted by setChecked, which is why
    // no loading_ test is needed here.
    for (const auto& [cb, bit] : bits)
        connect(cb, &QCheckBox::clicked, this, [this, bit = bit](bool on) {
            if (!DotTrend)
                return;
            // Only the clicked direction's bit changes. With a range of 5 (X- and X+), ticking Y-
            // gives 5 | 2 = 7, and then clearing X- gives 7 & ~1 = 6. The cast brings the result
            // back from int, to which the operands are promoted.
            DotTrend->Tolerance_Range =
                on ? quint16(DotTrend->Tolerance_Range | bit) : quint16(DotTrend->Tolerance_Range & ~bit);
            changed();
        });
    // The pen is edited in place, and changes made in its dialog reach OnChange while that dialog
    // is still open. The fill button works the same way.
    connect(stroke, &QPushButton::clicked, this, [this] {
        if (DotTrend)
            ExecutePenDialog(this, DotTrend->Pen, [this] { changed(); });
    });
    connect(fill, &QPushButton::clicked, this, [this] {
        if (DotTrend)
            ExecuteBrushDialog(this, DotTrend->Brush, [this] { changed(); });
    });
}

// Reloads the controls from the trace and may be called again after the trace was changed
// elsewhere. Without a bound trace it leaves them as they are.
void TFPXC_PNL_DotTrend::DoSetup() {
    if (!DotTrend)
        return;
    loading_ = true;
    // The spin box holds 1 to 999, so a stored size of 0 appears as 1. Because loading_ is set,
    // the trace keeps its 0 until the user changes the size.
    SE_Size->setValue(DotTrend->Size);
    // A shape beyond the end of the list selects nothing instead of a wrong entry, and the stored
    // shape is kept until the user picks another.
    CB_Shape->setCurrentIndex(int(DotTrend->Shape) < CB_Shape->count() ? int(DotTrend->Shape) : -1);
    CB_XMinus->setChecked(DotTrend->Tolerance_Range & 1);
    CB_YMinus->setChecked(DotTrend->Tolerance_Range & 2);
    CB_XPlus->setChecked(DotTrend->Tolerance_Range & 4);
    CB_YPlus->setChecked(DotTrend->Tolerance_Range & 8);
    loading_ = false;
}

void TFPXC_PNL_DotTrend::changed() {
    if (OnChange)
        OnChange();
}

TFPXC_PNL_DotTrend* AttachDotFrame(QWidget* sheet, TDotTrend& trend, const std::function<void()>& changed) {
    auto* frame = new TFPXC_PNL_DotTrend(sheet);
    // Replaces the fixed name from the constructor, so that several frames on one sheet can be
    // told apart.
    frame->setObjectName(UniqueFrameName(sheet));
    // The binding must come before DoSetup, which returns at once without a trace. The sheet owns
    // the frame as its Qt parent, so the returned pointer is not for the caller to delete.
    frame->DotTrend = &trend;
    frame->OnChange = changed;
    PlaceOnSheet(sheet, frame);
    frame->DoSetup();
    return frame;
}
