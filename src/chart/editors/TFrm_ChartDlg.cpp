/*
 * Edits the general settings of one chart on five tabs, working directly on the chart object
 * handed to SetupData. Data takes two paths. Margins, check boxes, legend kind, position and
 * numbers are loaded by SetupData and reach the chart only when UpdateData is called. Pens,
 * brushes, the legend font, the panels and the test styles are changed in the chart at once by
 * their buttons and dialogs. Both paths end in changed(), which drops the chart's cache and emits
 * chartChanged. With no chart set, the handlers do nothing.
 */
#include "chart/editors/TFrm_ChartDlg.h"

#include "chart/TPX_Chart.h"
#include "chart/editors/EditorSupport.h"
#include "chart/editors/StyleSamples.h"
#include "chart/editors/TFDlg_Style.h"
#include "chart/editors/TFPXC_Dlg_Panel.h"
#include "chart/editors/TFPX_Dlg_Pen.h"
#include "chart/editors/Tf_Dlg_Brush.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/text/Conversions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Captions in Italian and English, registered once at the first call. The keys are the object
// names given in the constructor, so a renamed widget needs its key renamed too. The SpeedButton
// entries name the "toolTip" property because the face of those buttons already carries a glyph.
const platform::TranslationTable& texts() {
    static const auto& table = platform::RegisterTranslationTable(
        platform::TranslationTable(QStringLiteral("TFrm_ChartDlg"))
            .addCaption(QStringLiteral("TS_Margins"), QStringLiteral("Margini"), QStringLiteral("Margins"))
            .addCaption(QStringLiteral("TS_Format"), QStringLiteral("Formato"), QStringLiteral("Format"))
            .addCaption(QStringLiteral("TS_Legend"), QStringLiteral("Legenda"), QStringLiteral("Legend"))
            .addCaption(QStringLiteral("TS_Panels"), QStringLiteral("Pannelli"), QStringLiteral("Panels"))
            .addCaption(QStringLiteral("TS_Comparison"), QStringLiteral("Confronto"),
                        QStringLiteral("Comparison"))
            .addCaption(QStringLiteral("LB_mrgtop"), QStringLiteral("Superiore [%]"),
                        QStringLiteral("Top [%]"))
            .addCaption(QStringLiteral("LB_mrgleft"), QStringLiteral("Sinistro [%]"),
                        QStringLiteral("Left [%]"))
            .addCaption(QStringLiteral("LB_mrgright"), QStringLiteral("Destro [%]"),
                        QStringLiteral("Right [%]"))
            .addCaption(QStringLiteral("LB_mrgbottom"), QStringLiteral("Inferiore [%]"),
                        QStringLiteral("Bottom [%]"))
            .addCaption(QStringLiteral("CB_Automatic_Pos"), QStringLiteral("Posiziona assi automaticamente"),
                        QStringLiteral("Position axes automatically"))
            .addCaption(QStringLiteral("GB_External"), QStringLiteral("Bordo esterno"),
                        QStringLiteral("External border"))
            .addCaption(QStringLiteral("GB_Internal"), QStringLiteral("Bordo interno"),
                        QStringLiteral("Internal border"))
            .addCaption(QStringLiteral("Button5"), QStringLiteral("Tratto ..."), QStringLiteral("Stroke..."))
            .addCaption(QStringLiteral("Button1"), QStringLiteral("Riempimento ..."),
                        QStringLiteral("Fill..."))
            .addCaption(QStringLiteral("Button2"), QStringLiteral("Tratto ..."), QStringLiteral("Stroke..."))
            .addCaption(QStringLiteral("Button3"), QStringLiteral("Riempimento ..."),
                        QStringLiteral("Fill..."))
            .addCaption(QStringLiteral("CB_Legend_Vis"), QStringLiteral("Visibile"),
                        QStringLiteral("Visible"))
            .addCaption(QStringLiteral("RG_Legend_Type"), QStringLiteral("Tipo"), QStringLiteral("Kind"))
            .addCaption(QStringLiteral("RB_Legend_Single"), QStringLiteral("Singola prova"),
                        QStringLiteral("Single test"))
            .addCaption(QStringLiteral("RB_Legend_Multi"), QStringLiteral("Confronto"),
                        QStringLiteral("Comparison"))
            .addCaption(QStringLiteral("GB_Legend_Pos"), QStringLiteral("Posizione"),
                        QStringLiteral("Position"))
            .addCaption(QStringLiteral("RB_Legend_Pos_L"), QStringLiteral("Sinistra"), QStringLiteral("Left"))
            .addCaption(QStringLiteral("RB_Legend_Pos_R"), QStringLiteral("Destra"), QStringLiteral("Right"))
            .addCaption(QStringLiteral("RB_Legend_Pos_T"), QStringLiteral("Alto"), QStringLiteral("Top"))
            .addCaption(QStringLiteral("RB_Legend_Pos_B"), QStringLiteral("Basso"), QStringLiteral("Bottom"))
            .addCaption(QStringLiteral("LB_Legend_Margin"), QStringLiteral("Margine [pts.]"),
                        QStringLiteral("Margin [pts.]"))
            .addCaption(QStringLiteral("LB_Legend_Scost"), QStringLiteral("Scost. %"),
                        QStringLiteral("Dev. [%]"))
            .addCaption(QStringLiteral("LB_Legend_ColorW"), QStringLiteral("Dim. colore %"),
                        QStringLiteral("Color dim. [%]"))
            .addCaption(QStringLiteral("Btn_Legend_Back"), QStringLiteral("Sfondo"),
                        QStringLiteral("Background"))
            .addCaption(QStringLiteral("Btn_Legend_Border"), QStringLiteral("Bordo"),
                        QStringLiteral("Border"))
            .addCaption(QStringLiteral("Btn_Legend_Font"), QStringLiteral("Font"), QStringLiteral("Font"))
            .addCaption(QStringLiteral("Btn_Legend_LinesSub"), QStringLiteral("Linee suddiv."),
                        QStringLiteral("Subdiv. lines"))
            .addCaption(QStringLiteral("SpeedButton1"), QStringLiteral("Aggiungi"), QStringLiteral("Add"),
                        "toolTip")
            .addCaption(QStringLiteral("SpeedButton2"), QStringLiteral("Elimina"), QStringLiteral("Delete"),
                        "toolTip")
            .addCaption(QStringLiteral("SpeedButton3"), QStringLiteral("Elimina tutti"),
                        QStringLiteral("Delete all"), "toolTip")
            .addCaption(QStringLiteral("LB_Styles_Label"), QStringLiteral("Stili"), QStringLiteral("Styles"))
            .addCaption(QStringLiteral("SpeedButton4"), QStringLiteral("Crea"), QStringLiteral("Create"),
                        "toolTip")
            .addCaption(QStringLiteral("SpeedButton5"), QStringLiteral("Elimina"), QStringLiteral("Delete"),
                        "toolTip")
            .addCaption(QStringLiteral("SpeedButton6"), QStringLiteral("Elimina tutti"),
                        QStringLiteral("Delete all"), "toolTip")
            .addCaption(QStringLiteral("SpeedButton7"), QStringLiteral("Sposta su"),
                        QStringLiteral("Move up"), "toolTip")
            .addCaption(QStringLiteral("SpeedButton8"), QStringLiteral("Sposta giù"),
                        QStringLiteral("Move down"), "toolTip")
            .addCaption(QStringLiteral("CB_ConfAuto"), QStringLiteral("Modalità confronto automatica"),
                        QStringLiteral("Automatic comparison mode")));
    return table;
}

// Makes a small button with a glyph as its text and returns it, so that the caller can connect it
// in the same expression.
QToolButton* speedButton(QWidget* parent, QBoxLayout* layout, const char* name, const QString& glyph) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(glyph);
    b->setMinimumWidth(28);
    layout->addWidget(b);
    return b;
}

// Leaves the button without text: its caption is in the translation table under the same object
// name.
QPushButton* pushButton(QWidget* parent, QBoxLayout* layout, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}

// Item data role under which each row of LB_Styles keeps the address of its TPXC_TestFormat,
// stored as quintptr. The address is only a key: it has to be found in the chart's TestStyles
// before it is used as a style.
constexpr int kStyleRole = Qt::UserRole + 1;

} // namespace

// Builds all five pages in code. No chart is known yet, so the handlers connected here look up
// FChart when they run and not when they are connected.
TFrm_ChartDlg::TFrm_ChartDlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrm_ChartDlg"));
    auto* outer = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    // Keeps every tab in view instead of hiding some behind scroll arrows.
    tabs_->setUsesScrollButtons(false);
    outer->addWidget(tabs_);
    // Adds a tab with an empty title; the title is in the translation table under the page's
    // object name.
    auto page = [this](const char* name) {
        auto* p = new QWidget(tabs_);
        p->setObjectName(QString::fromLatin1(name));
        tabs_->addTab(p, QString());
        return p;
    };
    auto label = [](QWidget* parent, const char* name) {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    // Margins.
    {
        QWidget* p = page("TS_Margins");
        auto* column = new QVBoxLayout(p);
        auto* form = new QFormLayout;
        column->addLayout(form);
        // Creates the edit, stores it in the member passed by reference and puts it in the form
        // beside its label. It captures locals by reference, so it can only be used inside this
        // block.
        auto edit = [&](QLineEdit*& e, const char* name, const char* labelName) {
            e = new QLineEdit(p);
            e->setObjectName(QString::fromLatin1(name));
            e->setMaximumWidth(80);
            form->addRow(label(p, labelName), e);
        };
        edit(Ed_mrgtop, "Ed_mrgtop", "LB_mrgtop");
        edit(Ed_mrgleft, "Ed_mrgleft", "LB_mrgleft");
        edit(Ed_mrgright, "Ed_mrgright", "LB_mrgright");
        edit(Ed_mrgbottom, "Ed_mrgbottom", "LB_mrgbottom");
        CB_Automatic_Pos = new QCheckBox(p);
        CB_Automatic_Pos->setObjectName(QStringLiteral("CB_Automatic_Pos"));
        column->addWidget(CB_Automatic_Pos);
        column->addStretch(1);
    }
    // Format: the frame panels.
    {
        QWidget* p = page("TS_Format");
        auto* column = new QVBoxLayout(p);
        // Makes the stroke and fill buttons for one frame panel. The panel is given as a pointer
        // to member, so a click reaches the panel of whichever chart is set at that moment; a
        // reference taken here would need a chart that does not exist yet.
        auto group = [&](const char* name, const char* penName, const char* brushName,
                         TPXCPanel TPX_Chart::*panel) {
            auto* box = new QGroupBox(p);
            box->setObjectName(QString::fromLatin1(name));
            auto* row = new QHBoxLayout(box);
            auto* pen = pushButton(box, row, penName);
            auto* brush = pushButton(box, row, brushName);
            row->addStretch(1);
            column->addWidget(box);
            // Captures `panel` by value, because the handler outlives this block and its locals.
            connect(pen, &QPushButton::clicked, this, [this, panel] {
                if (FChart)
                    editPen((FChart->*panel).Pen);
            });
            connect(brush, &QPushButton::clicked, this, [this, panel] {
                if (FChart)
                    editBrush((FChart->*panel).Brush);
            });
        };
        group("GB_External", "Button5", "Button1", &TPX_Chart::ExternalPanel);
        group("GB_Internal", "Button2", "Button3", &TPX_Chart::InternalPanel);
        column->addStretch(1);
    }
    // Legend.
    {
        QWidget* p = page("TS_Legend");
        auto* grid = new QGridLayout(p);
        CB_Legend_Vis = new QCheckBox(p);
        CB_Legend_Vis->setObjectName(QStringLiteral("CB_Legend_Vis"));
        grid->addWidget(CB_Legend_Vis, 0, 0);
        // Radio buttons exclude each other among the children of one parent. The kind and the
        // position therefore each need a group box of their own; under a shared parent, choosing a
        // position would clear the kind.
        auto* kind = new QGroupBox(p);
        kind->setObjectName(QStringLiteral("RG_Legend_Type"));
        auto* kindColumn = new QVBoxLayout(kind);
        RB_Legend_Single = new QRadioButton(kind);
        RB_Legend_Single->setObjectName(QStringLiteral("RB_Legend_Single"));
        RB_Legend_Multi = new QRadioButton(kind);
        RB_Legend_Multi->setObjectName(QStringLiteral("RB_Legend_Multi"));
        kindColumn->addWidget(RB_Legend_Single);
        kindColumn->addWidget(RB_Legend_Multi);
        grid->addWidget(kind, 1, 0);
        auto* pos = new QGroupBox(p);
        pos->setObjectName(QStringLiteral("GB_Legend_Pos"));
        auto* posGrid = new QGridLayout(pos);
        auto radio = [&](QRadioButton*& rb, const char* name, int row, int col) {
            rb = new QRadioButton(pos);
            rb->setObjectName(QString::fromLatin1(name));
            posGrid->addWidget(rb, row, col);
        };
        radio(RB_Legend_Pos_L, "RB_Legend_Pos_L", 0, 0);
        radio(RB_Legend_Pos_R, "RB_Legend_Pos_R", 0, 1);
        radio(RB_Legend_Pos_T, "RB_Legend_Pos_T", 1, 0);
        radio(RB_Legend_Pos_B, "RB_Legend_Pos_B", 1, 1);
        grid->addWidget(pos, 1, 1);
        auto* form = new QFormLayout;
        auto spin = [&](QSpinBox*& s, const char* name, const char* labelName) {
            s = new QSpinBox(p);
            s->setObjectName(QString::fromLatin1(name));
            // The range of 0 to 100 also keeps the narrowing casts to quint16 and qint16 in
            // UpdateData free of overflow.
            s->setRange(0, 100);
            form->addRow(label(p, labelName), s);
        };
        spin(Se_Legend_Margin, "Se_Legend_Margin", "LB_Legend_Margin");
        spin(Se_Legend_Scost, "Se_Legend_Scost", "LB_Legend_Scost");
        spin(Se_Legend_ColorW, "Se_Legend_ColorW", "LB_Legend_ColorW");
        grid->addLayout(form, 2, 0);
        auto* buttons = new QVBoxLayout;
        auto* back = pushButton(p, buttons, "Btn_Legend_Back");
        auto* border = pushButton(p, buttons, "Btn_Legend_Border");
        auto* font = pushButton(p, buttons, "Btn_Legend_Font");
        auto* lines = pushButton(p, buttons, "Btn_Legend_LinesSub");
        grid->addLayout(buttons, 2, 1);
        grid->setRowStretch(3, 1);
        connect(back, &QPushButton::clicked, this, [this] {
            if (FChart)
                editBrush(FChart->Legend.Brush);
        });
        connect(border, &QPushButton::clicked, this, [this] {
            if (FChart)
                editPen(FChart->Legend.Pen);
        });
        // Goes to a named method and not to a lambda, as the font dialog reports its result by
        // return value and takes no change callback.
        connect(font, &QPushButton::clicked, this, &TFrm_ChartDlg::editLegendFont);
        connect(lines, &QPushButton::clicked, this, [this] {
            if (FChart)
                editPen(FChart->Legend.LinesDiv);
        });
    }
    // Panels.
    {
        QWidget* p = page("TS_Panels");
        auto* row = new QHBoxLayout(p);
        // Row i of this list stands for panel i of the chart. The add, delete and clear handlers
        // change both sides together, since deletePanel and editPanel use the row directly as the
        // panel's index.
        LB_panels = new QListWidget(p);
        LB_panels->setObjectName(QStringLiteral("LB_panels"));
        row->addWidget(LB_panels, 1);
        auto* buttons = new QVBoxLayout;
        connect(speedButton(p, buttons, "SpeedButton1", QStringLiteral("+")), &QToolButton::clicked, this,
                &TFrm_ChartDlg::addPanel);
        connect(speedButton(p, buttons, "SpeedButton2", QStringLiteral("−")), &QToolButton::clicked, this,
                &TFrm_ChartDlg::deletePanel);
        connect(speedButton(p, buttons, "SpeedButton3", QStringLiteral("×")), &QToolButton::clicked, this,
                &TFrm_ChartDlg::clearPanels);
        buttons->addStretch(1);
        row->addLayout(buttons);
        connect(LB_panels, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { editPanel(LB_panels->row(item)); });
    }
    // Comparison: the test styles.
    {
        QWidget* p = page("TS_Comparison");
        auto* column = new QVBoxLayout(p);
        column->addWidget(label(p, "LB_Styles_Label"));
        auto* row = new QHBoxLayout;
        LB_Styles = new QListWidget(p);
        LB_Styles->setObjectName(QStringLiteral("LB_Styles"));
        // The rows have no text of their own; the delegate gets the style of a row from the first
        // function. It receives null for a row without an item, without a chart, or with an
        // address that TestStyles does not contain.
        LB_Styles->setItemDelegate(new TestStyleDelegate(
            LB_Styles,
            [this](int r) -> const TPXC_TestFormat* {
                // Only a style that the chart still holds (the chart may have been read anew).
                const QListWidgetItem* item = LB_Styles->item(r);
                const auto* style =
                    item ? reinterpret_cast<const TPXC_TestFormat*>(item->data(kStyleRole).value<quintptr>())
                         : nullptr;
                return FChart && FChart->TestStyles.IndexOf(style) >= 0 ? style : nullptr;
            },
            [this](double v) { return FChart ? FChart->ResampleX(v) : 1; }));
        row->addWidget(LB_Styles, 1);
        auto* buttons = new QVBoxLayout;
        connect(speedButton(p, buttons, "SpeedButton4", QStringLiteral("+")), &QToolButton::clicked, this,
                &TFrm_ChartDlg::addStyle);
        connect(speedButton(p, buttons, "SpeedButton5", QStringLiteral("−")), &QToolButton::clicked, this,
                &TFrm_ChartDlg::deleteStyle);
        connect(speedButton(p, buttons, "SpeedButton6", QStringLiteral("×")), &QToolButton::clicked, this,
                &TFrm_ChartDlg::clearStyles);
        connect(speedButton(p, buttons, "SpeedButton7", QStringLiteral("▲")), &QToolButton::clicked, this,
                [this] { moveStyle(-1); });
        connect(speedButton(p, buttons, "SpeedButton8", QStringLiteral("▼")), &QToolButton::clicked, this,
                [this] { moveStyle(1); });
        buttons->addStretch(1);
        row->addLayout(buttons);
        column->addLayout(row);
        CB_ConfAuto = new QCheckBox(p);
        CB_ConfAuto->setObjectName(QStringLiteral("CB_ConfAuto"));
        // Hidden, yet still loaded by SetupData and written by UpdateData, so the chart's
        // AutoCompar setting passes through the editor unchanged.
        CB_ConfAuto->hide();
        column->addWidget(CB_ConfAuto);
        connect(LB_Styles, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { editStyle(LB_Styles->row(item)); });
    }

    // Made last, when all the widgets whose object names serve as keys exist.
    texts_ = new platform::FormTranslation(this, texts());
}

// Points the editor at a chart and loads every page from it. Only the pointer is kept, so the
// chart must outlive its use here or be replaced by another call. With null the widgets keep what
// they showed, and the handlers stay idle until a chart is set. Call it again when the chart's
// panels or styles are rebuilt elsewhere, because the lists are filled only from here.
void TFrm_ChartDlg::SetupData(TPX_Chart* aobject, platform::Report* aFreport) {
    FChart = aobject;
    Freport = aFreport;
    if (!FChart)
        return;
    Ed_mrgtop->setText(QString::number(FChart->Margins.Top));
    Ed_mrgleft->setText(QString::number(FChart->Margins.Left));
    Ed_mrgright->setText(QString::number(FChart->Margins.Right));
    Ed_mrgbottom->setText(QString::number(FChart->Margins.Bottom));
    fillPanels();
    const TPXCLegend& legend = FChart->Legend;
    CB_Legend_Vis->setChecked(legend.Visible);
    (legend.LegendType == LT_Multi ? RB_Legend_Multi : RB_Legend_Single)->setChecked(true);
    // Indexed by the value of Align, so the order left, right, top, bottom must match the enum's
    // numbering. A value outside 0 to 3 checks no button here and leaves the radio buttons as they
    // were.
    QRadioButton* const positions[] = {RB_Legend_Pos_L, RB_Legend_Pos_R, RB_Legend_Pos_T, RB_Legend_Pos_B};
    if (int(legend.Align) >= 0 && int(legend.Align) < 4)
        positions[legend.Align]->setChecked(true);
    // The spin boxes limit what they take to 0 to 100: a stored 120 shows as 100, and UpdateData
    // then writes 100.
    Se_Legend_Margin->setValue(legend.Margin);
    Se_Legend_Scost->setValue(legend.Scostamento);
    Se_Legend_ColorW->setValue(legend.ColorWidth);
    CB_ConfAuto->setChecked(FChart->AutoCompar);
    CB_Automatic_Pos->setChecked(FChart->Automatic_Axes_Position);
    tabs_->setCurrentIndex(0);
    fillStyles();
    // Comes after FChart is set, as the samples are drawn from the chart's own pens and brushes.
    SetupButtonsSamples();
}

// Writes the plain fields back to the chart. It is the only place where they are stored, so the
// owner has to call it before relying on the chart's values. changed() runs once, after the last
// field, so a listener never sees a half-written set; it runs even if no value differs.
void TFrm_ChartDlg::UpdateData() {
    if (!FChart)
        return;
    // Each margin on its own: a text that is not a number leaves that one as it was.
    auto margin = [](const QLineEdit* edit, qint32& value) {
        double v = 0;
        if (!platform::TryStrToFloat(edit->text().trimmed(), v))
            return;
        // Clamped as a 64-bit number before it is narrowed to qint32, so a very large entry ends
        // at the limit and does not wrap. An entry of 150 is stored as 100, and -3 as 0.
        value = qint32(std::clamp<qint64>(platform::RoundHalfEven(v), 0, 100));
    };
    margin(Ed_mrgtop, FChart->Margins.Top);
    margin(Ed_mrgleft, FChart->Margins.Left);
    margin(Ed_mrgright, FChart->Margins.Right);
    margin(Ed_mrgbottom, FChart->Margins.Bottom);
    TPXCLegend& legend = FChart->Legend;
    legend.Visible = CB_Legend_Vis->isChecked();
    legend.LegendType = RB_Legend_Multi->isChecked() ? LT_Multi : LT_Single;
    // With none of the four checked, as can happen after SetupData met an unknown position, Align
    // keeps its old value.
    if (RB_Legend_Pos_L->isChecked())
        legend.Align = CA_Left;
    else if (RB_Legend_Pos_R->isChecked())
        legend.Align = CA_Right;
    else if (RB_Legend_Pos_T->isChecked())
        legend.Align = CA_Top;
    else if (RB_Legend_Pos_B->isChecked())
        legend.Align = CA_Bottom;
    legend.Margin = quint16(Se_Legend_Margin->value());
    legend.Scostamento = qint16(Se_Legend_Scost->value());
    legend.ColorWidth = qint16(Se_Legend_ColorW->value());
    FChart->AutoCompar = CB_ConfAuto->isChecked();
    FChart->Automatic_Axes_Position = CB_Automatic_Pos->isChecked();
    changed();
}

// The common end of every edit. The cache is invalidated before the signal goes out, so a directly
// connected slot that redraws the chart does not draw from the old cache.
void TFrm_ChartDlg::changed() {
    if (FChart)
        FChart->InvalidateCache();
    emit chartChanged();
}

// Edits the pen in place, through a reference into the chart. The dialog gets changed() as a
// callback, so the moment of notification is the dialog's choice. The samples are refreshed after
// it closes whatever the outcome, which costs little and also covers a pen that was put back.
void TFrm_ChartDlg::editPen(TPXCPen& pen) {
    ExecutePenDialog(this, pen, [this] { changed(); });
    SetupButtonsSamples();
}

// Works as editPen does, for a fill: the brush belongs to the chart and the callback reports its
// changes.
void TFrm_ChartDlg::editBrush(TPXCBrush& brush) {
    ExecuteBrushDialog(this, brush, [this] { changed(); });
    SetupButtonsSamples();
}

// Redraws the samples on the four frame buttons, which are looked up by object name. The names
// must stay in step with the group() calls in the constructor: Button5 and Button1 for the
// external panel, Button2 and Button3 for the internal one. The legend's buttons carry no sample.
void TFrm_ChartDlg::SetupButtonsSamples() {
    if (!FChart)
        return;
    ShowPenOnButton(findChild<QPushButton*>(QStringLiteral("Button5")), FChart->ExternalPanel.Pen);
    ShowBrushOnButton(findChild<QPushButton*>(QStringLiteral("Button1")), FChart->ExternalPanel.Brush);
    ShowPenOnButton(findChild<QPushButton*>(QStringLiteral("Button2")), FChart->InternalPanel.Pen);
    ShowBrushOnButton(findChild<QPushButton*>(QStringLiteral("Button3")), FChart->InternalPanel.Brush);
}

void TFrm_ChartDlg::editLegendFont() {
    // The chart is tested first, so the reference to its font is never formed from a null pointer.
    // Only a true result from the dialog counts as a change.
    if (FChart && ExecuteFontDialog(this, FChart->Legend.Font))
        changed();
}

// Rebuilds the list in the order of the chart's panels, which makes row and index equal. It
// expects a chart, and SetupData calls it after its null test. The brackets keep a panel with an
// empty text visible, as "[]".
void TFrm_ChartDlg::fillPanels() {
    LB_panels->clear();
    for (int i = 0; i < FChart->Panels.Count(); ++i)
        LB_panels->addItem(QLatin1Char('[') + FChart->Panels.GetItem(i)->Text + QLatin1Char(']'));
}

void TFrm_ChartDlg::addPanel() {
    if (!FChart)
        return;
    auto panel = std::make_unique<TPXCPanel>(FChart);
    // Copied before the move: afterwards `panel` is empty and can no longer be read.
    const QString text = panel->Text;
    FChart->Panels.Add(std::move(panel));
    // Appended at the end, which assumes that Panels.Add appends too, so that the new row has the
    // new panel's index.
    LB_panels->addItem(QLatin1Char('[') + text + QLatin1Char(']'));
    changed();
}

void TFrm_ChartDlg::deletePanel() {
    const int row = LB_panels->currentRow();
    // currentRow() is -1 when nothing is selected. The upper test covers a chart that has fewer
    // panels than the list has rows.
    if (!FChart || row < 0 || row >= FChart->Panels.Count())
        return;
    FChart->Panels.Delete(row);
    // takeItem removes the item from the list and hands over its ownership, so it must be deleted
    // here.
    delete LB_panels->takeItem(row);
    changed();
}

void TFrm_ChartDlg::clearPanels() {
    if (!FChart)
        return;
    FChart->Panels.Clear();
    LB_panels->clear();
    changed();
}

// Opened by a double click on a row. The panel is edited in place, and the callback reports
// changes while the dialog runs.
void TFrm_ChartDlg::editPanel(int row) {
    if (!FChart || row < 0 || row >= FChart->Panels.Count())
        return;
    TPXCPanel* panel = FChart->Panels.GetItem(row);
    ExecutePanelDialog(this, *panel, [this] { changed(); });
    // The text may have been edited, so the label is written again whatever the dialog's outcome.
    LB_panels->item(row)->setText(QLatin1Char('[') + panel->Text + QLatin1Char(']'));
}

// Makes one item per style, in the chart's order, holding the style's address. It expects a chart.
// Painting is suspended during the refill, so the list is drawn once and not after each row.
void TFrm_ChartDlg::fillStyles() {
    LB_Styles->setUpdatesEnabled(false);
    LB_Styles->clear();
    for (int i = 0; i < FChart->TestStyles.Count(); ++i) {
        // Passing the list as parent appends the item and gives the list ownership.
        auto* item = new QListWidgetItem(QString(), LB_Styles);
        item->setData(kStyleRole, QVariant::fromValue(quintptr(&FChart->TestStyles.GetStyle(i))));
    }
    LB_Styles->setUpdatesEnabled(true);
}

void TFrm_ChartDlg::addStyle() {
    if (!FChart)
        return;
    TPXC_TestFormat& style = FChart->TestStyles.Add();
    auto* item = new QListWidgetItem(QString(), LB_Styles);
    // Stores the address of the style inside the chart, not of a copy: `style` is a reference to
    // the object that Add returned.
    item->setData(kStyleRole, QVariant::fromValue(quintptr(&style)));
    changed();
}

// Removes the selected style. The chart's index is looked up by address and not taken from the
// row, so a row that no longer matches a style cannot delete a different one. In that case only
// the row disappears.
void TFrm_ChartDlg::deleteStyle() {
    QListWidgetItem* item = LB_Styles->currentItem();
    if (!FChart || LB_Styles->count() == 0 || !item)
        return;
    // Read before the item is deleted below; the address is only compared, not followed.
    const auto* style = reinterpret_cast<const TPXC_TestFormat*>(item->data(kStyleRole).value<quintptr>());
    const int index = FChart->TestStyles.IndexOf(style);
    if (index >= 0)
        FChart->TestStyles.Delete(index);
    delete LB_Styles->takeItem(LB_Styles->row(item));
    changed();
}

void TFrm_ChartDlg::clearStyles() {
    if (!FChart)
        return;
    FChart->TestStyles.Clear();
    LB_Styles->clear();
    changed();
}

// Moves the selected style by one place; the buttons pass -1 for up and 1 for down. A move past
// either end, or with nothing selected, is ignored. With row 2 and delta -1, `to` is 1: styles 2
// and 1 are exchanged, and item 2 is taken out and put in at 1. Exchange and take-and-insert agree
// only for neighbours, so a larger delta would leave list and chart in different orders.
void TFrm_ChartDlg::moveStyle(int delta) {
    const int row = LB_Styles->currentRow();
    const int to = row + delta;
    if (!FChart || row < 0 || to < 0 || to >= LB_Styles->count() || to >= FChart->TestStyles.Count())
        return;
    FChart->TestStyles.Exchange(row, to);
    // The same item is put back, with its stored address, so this relies on Exchange reordering
    // the style objects and not swapping their contents.
    QListWidgetItem* item = LB_Styles->takeItem(row);
    LB_Styles->insertItem(to, item);
    // Keeps the moved style selected, so repeated clicks carry it further.
    LB_Styles->setCurrentRow(to);
    changed();
}

// item() gives null for a row out of range, which ends the call before anything is read.
void TFrm_ChartDlg::editStyle(int row) {
    QListWidgetItem* item = LB_Styles->item(row);
    if (!FChart || !item)
        return;
    auto* style = reinterpret_cast<TPXC_TestFormat*>(item->data(kStyleRole).value<quintptr>());
    // This test must come before `*style` is used below: the address may belong to a style that
    // the chart has since dropped.
    if (FChart->TestStyles.IndexOf(style) < 0)
        return;
    if (ExecuteStyleDialog(this, *style)) {
        // The item's own data is the same address as before, so the list sees no change and has to
        // be told to repaint.
        LB_Styles->viewport()->update();
        changed();
    }
}
