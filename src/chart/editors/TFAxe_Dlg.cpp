/*
 * Shows one chart axis in a tabbed form and copies the edits back to it. SetObject stores the
 * axis, SetupData loads the widgets from it and UpdateData writes them back, while pen and lock
 * changes go into the axis at once. The minimum, maximum and increment edits share one mechanism:
 * limits_ keeps the value and the text last written for each, and Last_format is the format in
 * which those texts are read. A change of display format therefore passes through
 * ApplyDisplayFormat, which brings edits, masks and Last_format into step.
 */
#include "chart/editors/TFAxe_Dlg.h"

#include "chart/TAxesList.h"
#include "chart/TPXAxe.h"
#include "chart/ValueFormats.h"
#include "chart/editors/ChartPageSettings.h"
#include "chart/editors/CommandIcons.h"
#include "chart/editors/RadioGroupBox.h"
#include "chart/editors/TFPX_Dlg_Pen.h"
#include "chart/editors/TFPX_Font_Edit.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/report/model/Report.h"
#include "platform/text/Conversions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("AXES");

QSpinBox* spin(QWidget* parent, const char* name, int min, int max) {
    auto* s = Named(new QSpinBox(parent), name);
    s->setRange(min, max);
    return s;
}

// An edit mask of the chart's form ('0' a digit that must be there, '9' one that may be missing,
// any other character fixed) as Qt's input mask, where the two digit signs are the other way round.
QString toInputMask(const QString& mask) {
    // These characters have a meaning of their own in a Qt input mask and need a backslash to
    // stand for themselves. The digits 0 and 9 are swapped before this list is consulted. The mask
    // "00/00/0000" becomes "99/99/9999", and "90h" becomes "09\h".
    static const QString meta = QStringLiteral("AaNnXx90DdHhBb#><![]{}\\;");
    QString out;
    for (QChar c : mask) {
        if (c == QLatin1Char('0'))
            out += QLatin1Char('9');
        else if (c == QLatin1Char('9'))
            out += QLatin1Char('0');
        else if (meta.contains(c))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out;
}

// A closed padlock, the sign that the curve keeps the axis colour.
QPixmap lockPicture() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.6));
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the
    // ellipse, the bow of the lock.
    p.drawArc(QRectF(4, 1.5, 8, 9), 0, 180 * 16);
    p.drawLine(QPointF(4, 6), QPointF(4, 8));
    p.drawLine(QPointF(12, 6), QPointF(12, 8));
    p.setBrush(QColor(214, 170, 40));
    p.setPen(QPen(QColor(120, 90, 10), 1));
    // The body is drawn last so that it covers the lower ends of the two legs, which reach y = 8
    // while the body begins at 7.5.
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    return pm;
}

} // namespace

TFAxe_Dlg::TFAxe_Dlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFAxe_Dlg"));

    Pbuttons = Named(new QWidget(this), "Pbuttons");
    auto* bar = new QHBoxLayout(Pbuttons);
    bar->setContentsMargins(2, 2, 2, 2);
    BtnAddAxe = MakeCommandButton(Pbuttons, "BtnAddAxe", CommandIcon::Add, false);
    BtnDelAxe = MakeCommandButton(Pbuttons, "BtnDelAxe", CommandIcon::Delete, false);
    BtnmoveUp = MakeCommandButton(Pbuttons, "BtnmoveUp", CommandIcon::MoveUp, false);
    BtnmoveDwn = MakeCommandButton(Pbuttons, "BtnmoveDwn", CommandIcon::MoveDown, false);
    BtnDupAxe = MakeCommandButton(Pbuttons, "BtnDupAxe", CommandIcon::Duplicate, false);
    for (QToolButton* b : {BtnAddAxe, BtnDelAxe, BtnmoveUp, BtnmoveDwn, BtnDupAxe})
        bar->addWidget(b);
    bar->addStretch(1);

    PC1 = Named(new QTabWidget(this), "PC1");
    auto* options = Named(new QWidget, "TabOptions");
    auto* structure = Named(new QWidget, "TabStructure");
    auto* format = Named(new QWidget, "TabFormat");
    buildOptionsTab(options);
    buildStructureTab(structure);
    buildFormatTab(format);
    // The tabs get empty captions here; their texts are in the table returned by texts(), under
    // the pages' object names.
    PC1->addTab(options, QString());
    PC1->addTab(structure, QString());
    PC1->addTab(format, QString());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pbuttons, 0, Qt::AlignTop);
    layout->addWidget(PC1, 1);
    layout->addStretch(0); // keeps the bar at the top while PC1 is hidden

    m_texts = new platform::FormTranslation(this, texts());
    UseSettingsLanguage(*m_texts);
    connect(m_texts, &platform::FormTranslation::languageChanged, this, [this] { retranslateKind(); });
    // The signal was connected after the language had been chosen, so the first fill is done by
    // hand. It needs m_texts and the widgets of the tabs, and so comes last.
    retranslateKind();
}

TFAxe_Dlg::~TFAxe_Dlg() = default;

void TFAxe_Dlg::buildOptionsTab(QWidget* tab) {
    auto* grid = new QGridLayout(tab);
    Ed_Nome = Named(new QLineEdit(tab), "Ed_Nome");
    CB_TypeFrmt = Named(new QComboBox(tab), "CB_TypeFrmt");
    // Four empty rows are enough here, because retranslateKind fills in the texts. The row number
    // is cast to TFormatKind elsewhere, so the order of the rows must follow that enum.
    CB_TypeFrmt->addItems({QString(), QString(), QString(), QString()});
    CB_ViewFrmt = Named(new QComboBox(tab), "CB_ViewFrmt");
    CB_ViewFrmt->setEditable(true);
    // Enter on a typed format applies it without adding it to the list.
    CB_ViewFrmt->setInsertPolicy(QComboBox::NoInsert);
    CheckVisible = Named(new QCheckBox(tab), "CheckVisible");
    grid->addWidget(MakeNamedLabel(tab, "Lbl_Nome"), 0, 0);
    grid->addWidget(Ed_Nome, 0, 1, 1, 2);
    grid->addWidget(MakeNamedLabel(tab, "Lbl_TypeFrmt"), 1, 0);
    grid->addWidget(CB_TypeFrmt, 1, 1, 1, 2);
    grid->addWidget(MakeNamedLabel(tab, "Lbl_ViewFrmt"), 2, 0);
    grid->addWidget(CB_ViewFrmt, 2, 1, 1, 2);
    grid->addWidget(CheckVisible, 3, 0, 1, 3);

    // Builds one box with its "automatic" check and its edit, and stores the three pointers in the
    // members passed by reference.
    auto limitGroup = [&](const char* group, const char* check, const char* edit, QGroupBox*& gb,
                          QCheckBox*& cb, QLineEdit*& ed) {
        gb = Named(new QGroupBox(tab), group);
        cb = Named(new QCheckBox(gb), check);
        ed = Named(new QLineEdit(gb), edit);
        auto* l = new QVBoxLayout(gb);
        l->addWidget(cb);
        l->addWidget(ed);
    };
    limitGroup("GB_Min", "CBMinAuto", "EdMinimum", GB_Min, CBMinAuto, EdMinimum);
    limitGroup("GB_Max", "CBMaxauto", "Edmaximum", GB_Max, CBMaxauto, Edmaximum);
    limitGroup("GB_Step", "CB_IncAuto", "Ed_inc", GB_Step, CB_IncAuto, Ed_inc);
    auto* limitsRow = new QHBoxLayout;
    limitsRow->addWidget(GB_Min);
    limitsRow->addWidget(GB_Max);
    limitsRow->addWidget(GB_Step);
    grid->addLayout(limitsRow, 4, 0, 1, 3);
    // The order minimum, maximum, increment is fixed: SetupData and UpdateData address limits_ by
    // the indexes 0, 1 and 2.
    limits_[0].edit = EdMinimum;
    limits_[1].edit = Edmaximum;
    limits_[2].edit = Ed_inc;

    CB_Logarithmic = Named(new QCheckBox(tab), "CB_Logarithmic");
    GB_Base = Named(new QGroupBox(tab), "GB_Base");
    RB_basee = Named(new QRadioButton(QStringLiteral("e"), GB_Base), "RB_basee");
    RB_Define = Named(new QRadioButton(GB_Base), "RB_Define");
    ED_Base = Named(new QLineEdit(QStringLiteral("10"), GB_Base), "ED_Base");
    auto* base = new QHBoxLayout(GB_Base);
    base->addWidget(RB_basee);
    base->addWidget(RB_Define);
    base->addWidget(ED_Base);
    grid->addWidget(CB_Logarithmic, 5, 0);
    grid->addWidget(GB_Base, 5, 1, 1, 2);
    CB_ConvUM = Named(new QCheckBox(tab), "CB_ConvUM");
    CB_ConvUM->setVisible(false);
    grid->setRowStretch(6, 1);

    // The activated signal comes from a choice by the user, not from setCurrentIndex, so SetupData
    // has to call refillFormats itself.
    connect(CB_TypeFrmt, &QComboBox::activated, this, [this] { refillFormats(); });
    connect(CB_ViewFrmt, &QComboBox::activated, this,
            [this](int index) { ApplyDisplayFormat(CB_ViewFrmt->itemText(index)); });
    // Typing merely marks the format as pending. It takes effect on Enter, on choosing a row, or
    // at the latest in UpdateData. The textEdited signal stays silent when code sets the text.
    connect(CB_ViewFrmt->lineEdit(), &QLineEdit::textEdited, this, [this] { setFormatPending(true); });
    connect(CB_ViewFrmt->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ApplyDisplayFormat(CB_ViewFrmt->currentText()); });
    connect(CB_Logarithmic, &QCheckBox::toggled, this, [this] { updateVisibility(); });
    connect(CB_ConvUM, &QCheckBox::toggled, this, [this] { updateVisibility(); });
}

void TFAxe_Dlg::buildStructureTab(QWidget* tab) {
    auto* form = new QGridLayout(tab);
    SE_Length = spin(tab, "SE_Length", 0, 100);
    SE_Length->setValue(100);
    SE_Slip = spin(tab, "SE_Slip", 0, 100);
    SE_Offset = spin(tab, "SE_Offset", -100, 100);
    CB_Center = Named(new QCheckBox(tab), "CB_Center");
    SE_Stretch = spin(tab, "SE_Stretch", 0, 999);
    int row = 0;
    // Adds a line of label, editor and optional range text, and moves the shared row counter on,
    // so the order of the calls is the order on the tab.
    auto add = [&](const char* labelName, QWidget* w, const QString& range) {
        form->addWidget(Named(new QLabel(tab), labelName), row, 0);
        form->addWidget(w, row, 1);
        if (!range.isEmpty())
            form->addWidget(new QLabel(range, tab), row, 2);
        ++row;
    };
    add("Lbl_Length", SE_Length, QStringLiteral("[0..100%]"));
    add("Lbl_Slip", SE_Slip, QStringLiteral("[0..100%]"));
    add("Lbl_Offset", SE_Offset, QStringLiteral("[-100..100%]"));
    form->addWidget(CB_Center, row, 0);
    form->addWidget(MakeNamedLabel(tab, "Lbl_Stretch"), row, 1);
    form->addWidget(SE_Stretch, row, 2);
    ++row;
    RG_Tipo = Named(new RadioGroupBox(tab, 2), "RG_Tipo");
    // The two captions depend on the direction of the axis and are set by retranslateKind, not by
    // the caption table.
    RG_Tipo->setItems({QString(), QString()});
    form->addWidget(RG_Tipo, row++, 0, 1, 3);
    CB_SubDivAxe = Named(new QComboBox(tab), "CB_SubDivAxe");
    CB_ConvAxe = Named(new QComboBox(tab), "CB_ConvAxe");
    ED_ConvUM = Named(new QLineEdit(tab), "ED_ConvUM");
    ED_ConvUM->setEnabled(false);
    add("Lbl_SubDivAxe", CB_SubDivAxe, QString());
    add("Lbl_ConvAxe", CB_ConvAxe, QString());
    add("Lbl_ConvUM", ED_ConvUM, QString());
    auto* hint = MakeNamedLabel(tab, "Lbl_ConvHint");
    hint->setWordWrap(true);
    form->addWidget(hint, row++, 0, 1, 3);
    form->setRowStretch(row, 1);
    // Row 0 stands for no reference axis, as in selectedAxeID, so the formula can be edited from
    // row 1 on.
    connect(CB_ConvAxe, &QComboBox::currentIndexChanged, this,
            [this](int index) { ED_ConvUM->setEnabled(index > 0); });
}

void TFAxe_Dlg::buildFormatTab(QWidget* tab) {
    PC2 = Named(new QTabWidget(tab), "PC2");
    auto* outer = new QVBoxLayout(tab);
    outer->addWidget(PC2);

    auto* axe = Named(new QWidget, "TabAxe");
    auto* grid = new QGridLayout(axe);
    Button5 = Named(new QPushButton(axe), "Button5");
    Button6 = Named(new QPushButton(axe), "Button6");
    SB_Lock = Named(new QToolButton(axe), "SB_Lock");
    SB_Lock->setCheckable(true);
    SB_Lock->setText(QStringLiteral("\u21c4"));
    QWidget::setTabOrder(Button5, SB_Lock); // the lock sits between the two stroke buttons
    QWidget::setTabOrder(SB_Lock, Button6);
    Img_Lock = Named(new QLabel(axe), "Img_Lock");
    Img_Lock->setPixmap(lockPicture());
    Img_Lock->setVisible(false);
    grid->addWidget(Button5, 0, 0);
    grid->addWidget(SB_Lock, 0, 1);
    grid->addWidget(Img_Lock, 0, 2);
    grid->addWidget(Button6, 0, 3);

    auto* title = Named(new QGroupBox(axe), "GB_Title");
    RBFixedTitle = Named(new QRadioButton(title), "RBFixedTitle");
    RBDefTitle = Named(new QRadioButton(title), "RBDefTitle");
    EdTitle = Named(new QLineEdit(title), "EdTitle");
    auto* tl = new QGridLayout(title);
    tl->addWidget(RBFixedTitle, 0, 0);
    tl->addWidget(RBDefTitle, 1, 0);
    tl->addWidget(EdTitle, 1, 1);
    grid->addWidget(title, 1, 0, 1, 4);
    RG_TitlePos = Named(new RadioGroupBox(axe), "RG_TitlePos");
    // The buttons made here are named RG_TitlePos_0 and RG_TitlePos_1, the names under which
    // texts() holds their captions. The same goes for RG_TitleAlign below.
    RG_TitlePos->setItems({QString(), QString()});
    RG_TitleAlign = Named(new RadioGroupBox(axe), "RG_TitleAlign");
    RG_TitleAlign->setItems({QString(), QString(), QString()});
    grid->addWidget(RG_TitlePos, 2, 0, 1, 2);
    grid->addWidget(RG_TitleAlign, 2, 2, 1, 2);
    // The range is that of a qint16, to which UpdateData narrows the value.
    SE_TitleOffset = spin(axe, "SE_TitleOffset", -32768, 32767);
    grid->addWidget(MakeNamedLabel(axe, "Lbl_TitleOffset"), 3, 0);
    grid->addWidget(SE_TitleOffset, 3, 1);
    grid->setRowStretch(4, 1);
    // The toggled signal also fires when code changes the check, which is why SetupData blocks it
    // while loading.
    connect(SB_Lock, &QToolButton::toggled, this, [this](bool down) { lockChanged(down); });
    connect(Button5, &QPushButton::clicked, this, [this] { editPen(Button5); });
    connect(Button6, &QPushButton::clicked, this, [this] { editPen(Button6); });

    // Both font pages start empty; attachFontFrames puts an editor into them whenever an axis is
    // loaded.
    TabFontText = Named(new QWidget, "TabFontText");
    TabFontValue = Named(new QWidget, "TabFontValue");

    auto* grids = Named(new QWidget, "TabGrid");
    auto* gl = new QGridLayout(grids);
    CB_Grid1 = Named(new QCheckBox(grids), "CB_Grid1");
    Button3 = Named(new QPushButton(grids), "Button3");
    CB_Grid2 = Named(new QCheckBox(grids), "CB_Grid2");
    Button2 = Named(new QPushButton(grids), "Button2");
    gl->addWidget(CB_Grid1, 0, 0);
    gl->addWidget(Button3, 0, 1);
    gl->addWidget(CB_Grid2, 1, 0);
    gl->addWidget(Button2, 1, 1);
    gl->setRowStretch(2, 1);

    connect(Button3, &QPushButton::clicked, this, [this] { editPen(Button3); });
    connect(Button2, &QPushButton::clicked, this, [this] { editPen(Button2); });
    PC2->addTab(axe, QString());
    PC2->addTab(TabFontText, QString());
    PC2->addTab(TabFontValue, QString());
    PC2->addTab(grids, QString());
}

// The entries are keyed in two ways: the IDS_ texts are fetched by retranslateKind, and the
// captions carry the object names of the widgets, so renaming a widget means renaming its entry
// too. The static reference makes the registration happen once, on the first call.
const platform::TranslationTable& TFAxe_Dlg::texts() {
    using platform::TranslationTable;
    static const auto& table = platform::RegisterTranslationTable(
        TranslationTable(QStringLiteral("TFAxe_Dlg"))
            .addText(QStringLiteral("IDS_0"), QStringLiteral("A sinistra"), QStringLiteral("On Left"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("A destra"), QStringLiteral("On Right"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("In alto"), QStringLiteral("On Top"))
            .addText(QStringLiteral("IDS_3"), QStringLiteral("In basso"), QStringLiteral("On Bottom"))
            .addCaption(QStringLiteral("TabOptions"), QStringLiteral("Opzioni"), QStringLiteral("Options"))
            .addCaption(QStringLiteral("TabStructure"), QStringLiteral("Struttura"),
                        QStringLiteral("Structure"))
            .addCaption(QStringLiteral("TabFormat"), QStringLiteral("Formato"), QStringLiteral("Format"))
            .addCaption(QStringLiteral("TabAxe"), QStringLiteral("Asse"), QStringLiteral("Axe"))
            .addCaption(QStringLiteral("TabFontText"), QStringLiteral("Font testo"),
                        QStringLiteral("Text font"))
            .addCaption(QStringLiteral("TabFontValue"), QStringLiteral("Font valori"),
                        QStringLiteral("Text value"))
            .addCaption(QStringLiteral("TabGrid"), QStringLiteral("Griglia"), QStringLiteral("Grid"))
            .addCaption(QStringLiteral("Lbl_Nome"), QStringLiteral("Nome"), QStringLiteral("Name"))
            .addCaption(QStringLiteral("Lbl_TypeFrmt"), QStringLiteral("Formato dati"),
                        QStringLiteral("Data format"))
            .addCaption(QStringLiteral("Lbl_ViewFrmt"), QStringLiteral("Formato visualizzazione"),
                        QStringLiteral("Display format"))
            .addCaption(QStringLiteral("CheckVisible"), QStringLiteral("Visibile"), QStringLiteral("Visible"))
            .addCaption(QStringLiteral("GB_Min"), QStringLiteral("Minimo"), QStringLiteral("Minimum"))
            .addCaption(QStringLiteral("GB_Max"), QStringLiteral("Massimo"), QStringLiteral("Maximum"))
            .addCaption(QStringLiteral("GB_Step"), QStringLiteral("Incremento"), QStringLiteral("Increment"))
            .addCaption(QStringLiteral("CBMinAuto"), QStringLiteral("Automatico"),
                        QStringLiteral("Automatic"))
            .addCaption(QStringLiteral("CBMaxauto"), QStringLiteral("Automatico"),
                        QStringLiteral("Automatic"))
            .addCaption(QStringLiteral("CB_IncAuto"), QStringLiteral("Automatico"),
                        QStringLiteral("Automatic"))
            .addCaption(QStringLiteral("CB_Logarithmic"), QStringLiteral("Logaritmico"),
                        QStringLiteral("Logarithmic"))
            .addCaption(QStringLiteral("GB_Base"), QStringLiteral("Base"), QStringLiteral("Base"))
            .addCaption(QStringLiteral("RB_Define"), QStringLiteral("Definisci"), QStringLiteral("Define"))
            .addCaption(QStringLiteral("CB_ConvUM"), QStringLiteral("Converti unità di misura"),
                        QStringLiteral("Convert units of measure"))
            .addCaption(QStringLiteral("Lbl_Length"), QStringLiteral("Lunghezza"), QStringLiteral("Length"))
            .addCaption(QStringLiteral("Lbl_Slip"), QStringLiteral("Scivolamento"), QStringLiteral("Sliding"))
            .addCaption(QStringLiteral("Lbl_Offset"), QStringLiteral("Offset"), QStringLiteral("offset"))
            .addCaption(QStringLiteral("CB_Center"), QStringLiteral("Centra"), QStringLiteral("Center"))
            .addCaption(QStringLiteral("Lbl_Stretch"), QStringLiteral("Allarga [%]"),
                        QStringLiteral("Increase [%]"))
            .addCaption(QStringLiteral("RG_Tipo"), QStringLiteral("Posizionamento"),
                        QStringLiteral("Placement"))
            .addCaption(QStringLiteral("Lbl_SubDivAxe"), QStringLiteral("Aggancia suddiivisione asse"),
                        QStringLiteral("Link axis subdivision"))
            .addCaption(QStringLiteral("Lbl_ConvAxe"), QStringLiteral("Riferimento scala conversione"),
                        QStringLiteral("Conversion scale reference"))
            .addCaption(QStringLiteral("Lbl_ConvUM"), QStringLiteral("Formula"), QStringLiteral("Formula"))
            .addCaption(QStringLiteral("Lbl_ConvHint"),
                        QStringLiteral("(usare X come il valore relativo all'asse a cui si fa riferimento)"),
                        QStringLiteral("(use X as the value for the axis to which reference is made)"))
            .addCaption(QStringLiteral("Button5"), QStringLiteral("Tratto Asse ..."),
                        QStringLiteral("Stroke Axe..."))
            .addCaption(QStringLiteral("Button6"), QStringLiteral("Tratto Curve ..."),
                        QStringLiteral("Stroke curve ..."))
            .addCaption(QStringLiteral("SB_Lock"), QStringLiteral("Mantieni lo stesso colore"),
                        QStringLiteral("Keep the same color"), "toolTip")
            .addCaption(QStringLiteral("GB_Title"), QStringLiteral("Titolo"), QStringLiteral("Title"))
            .addCaption(QStringLiteral("RBFixedTitle"), QStringLiteral("Usa fonte dati"),
                        QStringLiteral("Use data source"))
            .addCaption(QStringLiteral("RBDefTitle"), QStringLiteral("Definisci"), QStringLiteral("Define"))
            .addCaption(QStringLiteral("RG_TitlePos"), QStringLiteral("Posizione"),
                        QStringLiteral("Placement"))
            .addCaption(QStringLiteral("RG_TitlePos_0"), QStringLiteral("In cima"),
                        QStringLiteral("On the top"))
            .addCaption(QStringLiteral("RG_TitlePos_1"), QStringLiteral("Lungo l'asse"),
                        QStringLiteral("Along the axe"))
            .addCaption(QStringLiteral("RG_TitleAlign"), QStringLiteral("Allineamento"),
                        QStringLiteral("Alignment"))
            .addCaption(QStringLiteral("RG_TitleAlign_0"), QStringLiteral("A sinistra"),
                        QStringLiteral("Left"))
            .addCaption(QStringLiteral("RG_TitleAlign_1"), QStringLiteral("Centrato"),
                        QStringLiteral("Centered"))
            .addCaption(QStringLiteral("RG_TitleAlign_2"), QStringLiteral("A destra"),
                        QStringLiteral("Right"))
            .addCaption(QStringLiteral("Lbl_TitleOffset"), QStringLiteral("Scostamento"),
                        QStringLiteral("Offset"))
            .addCaption(QStringLiteral("CB_Grid1"), QStringLiteral("Attiva griglia principale"),
                        QStringLiteral("Activate main grid"))
            .addCaption(QStringLiteral("CB_Grid2"), QStringLiteral("Attiva griglia secondaria"),
                        QStringLiteral("Activate secondary grid"))
            .addCaption(QStringLiteral("Button3"), QStringLiteral("Tratto ..."), QStringLiteral("Stroke..."))
            .addCaption(QStringLiteral("Button2"), QStringLiteral("Tratto ..."), QStringLiteral("Stroke..."))
            .addCaption(QStringLiteral("BtnDupAxe"), QStringLiteral("Duplica"), QStringLiteral("Duplicate"),
                        "toolTip"));
    return table;
}

// Sets the texts that the caption table can't hold: the format kinds and the two placements, whose
// wording depends on the axis. It runs on a language change and from SetupData, since another axis
// may have another direction.
void TFAxe_Dlg::retranslateKind() {
    const int lang = m_texts->language();
    const QStringList kinds =
        lang == 2 ? QStringList{"Numeric", "Date hour", "Seconds number", "Milliseconds number"}
                  : QStringList{"Numerico", "Data ora", "Numero di secondi", "Numero di millisecondi"};
    // Changing the texts in place keeps the selected row, which clearing and refilling the combo
    // would lose.
    for (int i = 0; i < kinds.size(); ++i)
        CB_TypeFrmt->setItemText(i, kinds[i]);
    // Without an axis the captions are those of a vertical one, left and right.
    const bool horizontal = TheAxe && !TheAxe->isVertical();
    const QString a =
        m_texts->GetTextOrDefault(horizontal ? QStringLiteral("IDS_2") : QStringLiteral("IDS_0"));
    const QString b =
        m_texts->GetTextOrDefault(horizontal ? QStringLiteral("IDS_3") : QStringLiteral("IDS_1"));
    RG_Tipo->setCaptions({a, b});
}

// Stores the pointers and leaves the widgets as they are; SetupData has to follow to show the
// axis. The form does not delete the axis.
void TFAxe_Dlg::SetObject(TPXAxe* aobject, platform::Report* aFreport) {
    TheAxe = aobject;
    TheReport = aFreport;
}

// To be called when the axis goes away: SetupData, UpdateData and editPen then return at once
// instead of using the old pointer.
void TFAxe_Dlg::ResetToNil() {
    TheAxe = nullptr;
}

// Fills the display formats for the selected data format and applies the first one, which also
// rewrites date and time limits. If the list stays empty, nothing is applied and Last_format keeps
// its value.
void TFAxe_Dlg::refillFormats() {
    CB_ViewFrmt->clear();
    CB_ViewFrmt->setEditText(QString());
    QStringList list;
    const int kind = CB_TypeFrmt->currentIndex();
    if (kind >= 0)
        FillFormatList(list, TFormatKind(kind));
    CB_ViewFrmt->addItems(list);
    if (!list.isEmpty()) {
        CB_ViewFrmt->setCurrentIndex(0);
        ApplyDisplayFormat(list.first());
    }
}

// Puts the mask for the format on the three limit edits without converting their values. Kinds 1
// to 3 are date and time kinds and get a mask; the numeric kind 0 gets an empty one, which lifts
// any mask.
void TFAxe_Dlg::setMasks(const QString& format) {
    const int kind = CB_TypeFrmt->currentIndex();
    const QString mask = kind >= 1 && kind <= 3 ? toInputMask(TimeFormatToMask(format)) : QString();
    for (LimitText& l : limits_) {
        // Setting a mask alters the content of the edit, so the text is saved before and put back
        // after.
        const QString text = l.edit->text();
        l.edit->setInputMask(mask);
        l.edit->setText(text);
        // The mask may have changed the look of a text that the user had not touched. Taking over
        // the new look keeps readLimit from seeing it as an edit.
        if (l.written == text)
            l.written = l.edit->text();
    }
}

// Shows the value in the given format, or an empty edit for no value. The mask for that format
// must already be set, because the edit passes the text through it.
void TFAxe_Dlg::writeLimit(LimitText& limit, std::optional<double> value, const QString& format) {
    QString text;
    if (value) {
        try {
            text = AxeValueToText(TFormatKind(qMax(0, CB_TypeFrmt->currentIndex())), format, *value);
        } catch (const std::exception&) {
            text.clear(); // a value no format can write (out of range) shows as nothing
        }
    }
    limit.edit->setText(text);
    limit.value = value;
    // The text is read back from the edit, not taken from the local string, since a mask can add
    // its fixed characters or drop some. readLimit compares against what the edit really returns.
    limit.written = limit.edit->text();
}

// Returns the stored number as long as the text is the one last written, so rounding for display
// costs no precision: 1.2345 shown as 1.23 is still read as 1.2345. A changed text is parsed in
// Last_format, and an empty result means that it can't be read.
std::optional<double> TFAxe_Dlg::readLimit(const LimitText& limit) const {
    const QString text = limit.edit->text();
    if (limit.value && text == limit.written)
        return limit.value;
    return TryTextToAxeValue(TFormatKind(qMax(0, CB_TypeFrmt->currentIndex())), Last_format, text);
}

// Switches the limit edits to another display format and makes it the current one. For date and
// time kinds each limit is read in the old format and written again in the new one.
void TFAxe_Dlg::ApplyDisplayFormat(const QString& format) {
    const int kind = CB_TypeFrmt->currentIndex();
    if (kind >= 1 && kind <= 3) {
        for (LimitText& l : limits_) {
            const QString text = l.edit->text();
            // The value has to be read before the mask changes, as the new mask would reshape the
            // text, and while Last_format still names the old format.
            const std::optional<double> value = readLimit(l);
            l.edit->setInputMask(toInputMask(TimeFormatToMask(format)));
            if (value) {
                writeLimit(l, value, format);
            } else {
                // Nothing readable: the text stays for the user to correct.
                l.edit->setText(text);
                // With no value stored, a later readLimit parses the text instead of returning an
                // outdated number.
                l.value.reset();
                l.written = l.edit->text();
            }
        }
    } else {
        for (LimitText& l : limits_) {
            const QString text = l.edit->text();
            // Numeric limits are not written again in the new format; the mask is lifted and the
            // text put back.
            l.edit->setInputMask(QString());
            l.edit->setText(text);
            if (l.written == text || l.value)
                l.written = l.edit->text();
        }
    }
    // This comes after the loops because readLimit parses with Last_format.
    Last_format = format;
    if (CB_ViewFrmt->currentText() != format) {
        // Setting the text would otherwise send the combo's change signals for a format that is
        // already being applied.
        const QSignalBlocker block(CB_ViewFrmt);
        CB_ViewFrmt->setEditText(format);
    }
    setFormatPending(false);
}

// A yellow background marks a format that is typed but not applied. The normal colour is taken
// from the form's palette, as the combo's own may still be yellow. The combo's line edit is given
// the same palette explicitly.
void TFAxe_Dlg::setFormatPending(bool pending) {
    QPalette pal = CB_ViewFrmt->palette();
    pal.setColor(QPalette::Base, pending ? QColor(Qt::yellow) : palette().color(QPalette::Base));
    CB_ViewFrmt->setPalette(pal);
    CB_ViewFrmt->lineEdit()->setPalette(pal);
    CB_ViewFrmt->setProperty("pending", pending);
}

void TFAxe_Dlg::updateVisibility() {
    const bool limitsShown = !CB_ConvUM->isChecked();
    GB_Min->setVisible(limitsShown);
    GB_Max->setVisible(limitsShown);
    GB_Step->setVisible(limitsShown);
    GB_Base->setVisible(CB_Logarithmic->isChecked());
}

// Edits a pen of the axis in place, so the change does not wait for UpdateData. The button tells
// which pen is meant.
void TFAxe_Dlg::editPen(QPushButton* button) {
    if (!TheAxe)
        return;
    TPXAxe& a = *TheAxe;
    if (button == Button5) {
        // While the colours are locked together, the pen just edited passes its colour to the
        // other: here from axis to curve, in the next branch from curve to axis.
        if (ExecutePenDialog(this, a.AxePen) && a.KeepSamePenColor)
            a.TracePen.Color = a.AxePen.Color;
    } else if (button == Button6) {
        // The curves take the axis colour back only while the two are locked together.
        if (ExecutePenDialog(this, a.TracePen) && a.KeepSamePenColor)
            a.AxePen.Color = a.TracePen.Color;
    } else {
        // The grid pens take no part in the colour lock, so the dialog's result is not needed.
        ExecutePenDialog(this, button == Button3 ? a.Grid1 : a.Grid2);
    }
}

// Replaces the font editors on both font pages with new ones for the current axis. TheAxe must be
// set, which SetupData checks before calling.
void TFAxe_Dlg::attachFontFrames() {
    for (QWidget* sheet : {TabFontText, TabFontValue})
        for (TFPX_Font_Edit* frame : sheet->findChildren<TFPX_Font_Edit*>(Qt::FindDirectChildrenOnly)) {
            // deleteLater leaves the old frame alive until the event loop runs. Taking it off the
            // page at once keeps it from being shown or found there beside the new one.
            frame->setParent(nullptr);
            frame->deleteLater();
        }
    if (!parentWidget())
        return;
    AttachFontFrame(TabFontText, TheAxe->Font);
    AttachFontFrame(TabFontValue, TheAxe->FontVal);
}

// Runs when the user toggles the lock and passes the new state to the axis at once, so that the
// next editPen call already follows it.
void TFAxe_Dlg::lockChanged(bool down) {
    Img_Lock->setVisible(down);
    if (TheAxe)
        TheAxe->SetKeepSamePenColor(down);
}

namespace {

// Selects the row whose data holds this axis pointer. Row 0 remains selected for a null axis or
// one that is not in the list, and an empty combo gets -1.
void selectAxeItem(QComboBox* combo, const TPXAxe* axe) {
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    if (!axe)
        return;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).value<quintptr>() == quintptr(axe)) {
            combo->setCurrentIndex(i);
            return;
        }
}

// Gives -1 for row 0 or no selection. For other rows it reads the ID through the pointer kept in
// the row, so the listed axes must still exist when this is called.
qint32 selectedAxeID(const QComboBox* combo) {
    if (combo->currentIndex() <= 0)
        return -1;
    const auto* axe = reinterpret_cast<const TPXAxe*>(combo->currentData().value<quintptr>());
    return axe ? axe->IDAsse : -1;
}

// Rounds instead of cutting: 0.29 held as a float times 100 is slightly below 29 and would be
// shown as 28 by a plain cast.
int percent(double v) {
    return int(std::nearbyint(v * 100));
}

} // namespace

// Loads the axis into the widgets. The order matters for the format: kind first, then the list of
// formats, then the axis's own format and masks, and the limits last, because they are written
// through those masks.
void TFAxe_Dlg::SetupData() {
    if (!TheAxe)
        return;
    TPXAxe& a = *TheAxe;
    // Loading the state of the lock must not reach lockChanged, which would write to the axis. The
    // padlock picture is therefore set by hand further down.
    QSignalBlocker lockBlock(SB_Lock);
    attachFontFrames();

    // The remembered tab number is held within the existing tabs: with three tabs, a stored 7
    // opens tab 2 and a stored -1 opens tab 0.
    PC1->setCurrentIndex(qBound(0, ReadLastTab(kSection, QStringLiteral("LastTab1")), PC1->count() - 1));
    PC2->setCurrentIndex(qBound(0, ReadLastTab(kSection, QStringLiteral("LastTab2")), PC2->count() - 1));

    Ed_Nome->setText(a.Name);
    CB_TypeFrmt->setCurrentIndex(int(a.FormatKind));
    // This applies the first format of the list, so the axis's own format is set over it in the
    // lines that follow.
    refillFormats();
    CB_ViewFrmt->setEditText(a.ValueFormat);
    Last_format = a.ValueFormat;
    // The masks follow the format that the limits are written in.
    setMasks(a.ValueFormat);

    CheckVisible->setChecked(a.Visible);
    // The rows stand in the order of limits_, because the loop pairs them by index.
    const struct {
        QCheckBox* check;
        bool automatic;
        double value;
    } rows[3] = {
        {CBMinAuto, a.MinAuto, a.Min}, {CBMaxauto, a.MaxAuto, a.Max}, {CB_IncAuto, a.StepAuto, a.Step}};
    for (int i = 0; i < 3; ++i) {
        rows[i].check->setChecked(rows[i].automatic);
        // An automatic limit is shown as an empty edit with no stored value.
        writeLimit(limits_[i], rows[i].automatic ? std::nullopt : std::optional<double>(rows[i].value),
                   a.ValueFormat);
    }

    SE_Length->setValue(percent(a.AxeLength));
    // The captions must match the direction of this axis, which may differ from the one shown
    // before.
    retranslateKind();
    // The kinds of a horizontal axis start at 2, while the items count from 0: kind 3 selects item
    // 1. UpdateData adds the 2 again.
    RG_Tipo->setItemIndex(a.isVertical() ? int(a.Kind) : int(a.Kind) - 2);

    SE_Slip->setValue(percent(a.Slip));
    SE_Offset->setValue(percent(a.Offset));
    // A special text in Title means that the title comes from the data source. It is shown through
    // the radio button, and the edit stays empty.
    const bool fixedTitle = a.Title == QLatin1String(TPXAxe::FixedTitle);
    RBFixedTitle->setChecked(fixedTitle);
    RBDefTitle->setChecked(!fixedTitle);
    EdTitle->setText(fixedTitle ? QString() : a.Title);
    ED_ConvUM->setText(a.RangeConvExp);
    CB_Grid1->setChecked(a.Grid1Visible);
    CB_Grid2->setChecked(a.Grid2Visible);
    CB_Center->setChecked(a.CenterLimits);
    SE_Stretch->setValue(int(std::trunc(a.StretchLimits)));
    CB_Logarithmic->setChecked(a.Logarithmic);
    // A base above 0 is a typed one; anything else stands for e, which UpdateData stores as -1.
    if (a.Logbase > 0) {
        ED_Base->setText(platform::Format(QStringLiteral("%0.0f"), {a.Logbase}));
        RB_Define->setChecked(true);
    } else {
        ED_Base->clear();
        RB_basee->setChecked(true);
    }
    selectAxeItem(CB_SubDivAxe, a.ID2Axe(a.SubDivAxe));
    selectAxeItem(CB_ConvAxe, a.ID2Axe(a.ConvAxe_Rif));
    // The change signal stays silent if the row was already selected, so the state is set here as
    // well.
    ED_ConvUM->setEnabled(CB_ConvAxe->currentIndex() > 0);
    SE_TitleOffset->setValue(a.TitleOffset);
    RG_TitlePos->setItemIndex(int(a.TitlePos));
    RG_TitleAlign->setItemIndex(int(a.TitleAlignment));
    SB_Lock->setChecked(a.KeepSamePenColor);
    Img_Lock->setVisible(a.KeepSamePenColor);
    // The checks send toggled only on a real change, so the visibility is brought up to date once
    // more for the unchanged case.
    updateVisibility();
}

// Copies the widgets into the axis. The pens are missing here because editPen has already changed
// them in the axis.
void TFAxe_Dlg::UpdateData() {
    if (!TheAxe)
        return;
    TPXAxe& a = *TheAxe;
    WriteLastTab(kSection, QStringLiteral("LastTab1"), PC1->currentIndex());
    WriteLastTab(kSection, QStringLiteral("LastTab2"), PC2->currentIndex());

    // A display format typed but not yet confirmed is applied first, so that the limits are read
    // in the format they are written in.
    if (CB_ViewFrmt->currentText() != Last_format)
        ApplyDisplayFormat(CB_ViewFrmt->currentText());

    a.Name = Ed_Nome->text();
    // No selection (-1) is taken as kind 0, the numeric one.
    a.FormatKind = TFormatKind(qMax(0, CB_TypeFrmt->currentIndex()));
    a.ValueFormat = CB_ViewFrmt->currentText();
    a.Visible = CheckVisible->isChecked();
    a.MinAuto = CBMinAuto->isChecked();
    // A minimum that can't be read leaves the axis's old value in place, and so does an automatic
    // one. The maximum is handled in the same way.
    if (!a.MinAuto)
        if (const std::optional<double> v = readLimit(limits_[0]))
            a.Min = *v;
    a.MaxAuto = CBMaxauto->isChecked();
    if (!a.MaxAuto)
        if (const std::optional<double> v = readLimit(limits_[1]))
            a.Max = *v;
    a.StepAuto = CB_IncAuto->isChecked();
    // The increment differs from the two limits: a text that can't be read turns the automatic
    // increment on, while an empty edit keeps the old step and leaves automatic off.
    if (!a.StepAuto && !Ed_inc->text().isEmpty()) {
        if (const std::optional<double> v = readLimit(limits_[2]))
            a.Step = *v;
        else
            a.StepAuto = true;
    }

    // Reverses percent(): 29 in the spin box is stored as 0.29 and loads as 29 again.
    a.AxeLength = float(SE_Length->value() / 100.0);
    a.Slip = float(SE_Slip->value() / 100.0);
    a.Offset = float(SE_Offset->value() / 100.0);
    a.Title = RBFixedTitle->isChecked() ? QString::fromLatin1(TPXAxe::FixedTitle) : EdTitle->text();
    const int tipo = qMax(0, RG_Tipo->itemIndex());
    // Adds back the 2 that SetupData took off: item 1 of a horizontal axis is kind 3, that of a
    // vertical one kind 1.
    a.Kind = a.isVertical() ? TaxeKind(tipo) : TaxeKind(tipo + 2);

    a.SubDivAxe = selectedAxeID(CB_SubDivAxe);
    a.ConvAxe_Rif = selectedAxeID(CB_ConvAxe);
    a.RangeConvExp = ED_ConvUM->text();
    a.Grid1Visible = CB_Grid1->isChecked();
    a.Grid2Visible = CB_Grid2->isChecked();
    a.CenterLimits = CB_Center->isChecked();
    a.StretchLimits = SE_Stretch->value();
    a.Logarithmic = CB_Logarithmic->isChecked();
    a.TitleOffset = qint16(SE_TitleOffset->value());
    a.TitlePos = TTitlePosition(qMax(0, RG_TitlePos->itemIndex()));
    a.TitleAlignment = THalignment(qMax(0, RG_TitleAlign->itemIndex()));
    if (RB_Define->isChecked()) {
        // The text "2" gives base 2, while "abc", an empty edit or "0.5" gives 10.
        double base = 0;
        // A base of 1 or less between 0 and 1 has no logarithm scale; it is taken as not typed.
        if (!platform::TryStrToFloat(ED_Base->text().trimmed(), base) || !std::isfinite(base) ||
            (base > 0 && base <= 1))
            base = 10;
        a.Logbase = base;
    } else {
        // The negative value marks base e, which SetupData recognises by its test for a base above
        // 0.
        a.Logbase = -1;
    }
    a.KeepSamePenColor = SB_Lock->isChecked();
    // The font frames edit on their own pages, and their settings reach the axis here.
    ApplyFontFrame(TabFontText, a.Font);
    ApplyFontFrame(TabFontValue, a.FontVal);
}
