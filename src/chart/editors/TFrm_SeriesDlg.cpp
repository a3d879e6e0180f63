/*
 * Edits one TCustomSeries on three tabs: name, axes and data source; grouping; trends. SetObject
 * hands the series over, SetupData then loads the controls from it, and UpdateData writes them
 * back. The data type, the virtual table, the trends and the grouping label panel are changed in
 * the series straight away, while the other settings wait for UpdateData. The field lists follow
 * the data source: refillFieldLists takes them from the virtual table's columns or from the chosen
 * data set. The data set and axe lists need their entries before SetupData runs, because it only
 * selects among what is there.
 */
#include "chart/editors/TFrm_SeriesDlg.h"

#include "chart/TCustomSeries.h"
#include "chart/TCustomTrend.h"
#include "chart/TPXAxe.h"
#include "chart/ValueFormats.h"
#include "chart/editors/ChartPageSettings.h"
#include "chart/editors/CommandIcons.h"
#include "chart/editors/ExpressionEditor.h"
#include "chart/editors/RadioGroupBox.h"
#include "chart/editors/TFPXC_DLG_CTrend.h"
#include "chart/editors/TFPXC_Dlg_Panel.h"
#include "chart/editors/TFPyxchart_Dlg_VirtualTable.h"
#include "chart/editors/TF_Dlg_SelTrend.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/text/Conversions.h"
#include "platform/widgets/MessageSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// SetupData reads the last open tab under this section and UpdateData writes it there, so both
// must use the same name.
const QString kSection = QStringLiteral("SERIES");
// Font family for the three field lists; Qt substitutes another family where this one is not
// installed.
const QString kFieldFont = QStringLiteral("ORVALIND");

// Selects the entry equal to text, letter case included, and leaves the list without a selection
// when there is none: "Qty" does not select "qty". Empty text skips the search, so it cannot land
// on an entry that is itself empty.
void selectText(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(
        text.isEmpty() ? -1 : combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

// Finds the axe by the pointer kept as a number in each entry's item data, so two axes with the
// same caption stay distinct. A non-null axe that is not listed ends at -1, nothing selected.
void selectAxe(QComboBox* combo, const TPXAxe* axe) {
    int index = -1;
    if (axe)
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemData(i).value<quintptr>() == quintptr(axe))
                index = i;
    // No axe at all means the first entry, provided the list has one; an empty list stays at -1.
    if (index < 0 && combo->count() > 0 && !axe)
        index = 0;
    combo->setCurrentIndex(index);
}

// Reverse of selectAxe: turns the selection into the axe number stored in the series. Both an
// empty selection and an entry without a pointer give -1.
qint32 selectedAxe(const QComboBox* combo) {
    if (combo->currentIndex() < 0)
        return -1;
    // The item data is dereferenced below, so the axes must outlive their entries in the list;
    // refill the lists when an axe is deleted.
    const auto* axe = reinterpret_cast<const TPXAxe*>(combo->currentData().value<quintptr>());
    return axe ? axe->IDAsse : -1;
}

} // namespace

// Builds the widgets first and attaches the translations last. The captions in texts() are keyed
// by the object names used here, so renaming a widget means renaming its key as well.
TFrm_SeriesDlg::TFrm_SeriesDlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrm_SeriesDlg"));

    Panel1 = Named(new QWidget(this), "Panel1");
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(2, 2, 2, 2);
    BtnAddSer = MakeCommandButton(Panel1, "BtnAddSer", CommandIcon::Add, false);
    BtnDelSer = MakeCommandButton(Panel1, "BtnDelSer", CommandIcon::Delete, false);
    BtnmoveUp = MakeCommandButton(Panel1, "BtnmoveUp", CommandIcon::MoveUp, false);
    BtnmoveDwn = MakeCommandButton(Panel1, "BtnmoveDwn", CommandIcon::MoveDown, false);
    BtnDupSer = MakeCommandButton(Panel1, "BtnDupSer", CommandIcon::Duplicate, false);
    for (QToolButton* b : {BtnAddSer, BtnDelSer, BtnmoveUp, BtnmoveDwn, BtnDupSer})
        bar->addWidget(b);
    bar->addStretch(1);

    PC1 = Named(new QTabWidget(this), "PC1");
    // The three pages start without a parent; addTab hands them to PC1, which then owns them.
    // Their titles are added empty because the translation table holds them.
    auto* setup = Named(new QWidget, "TabSetup");
    auto* special = Named(new QWidget, "TabSpecial");
    auto* trends = Named(new QWidget, "TabTrends");
    buildSetupTab(setup);
    buildSpecialTab(special);
    buildTrendsTab(trends);
    PC1->addTab(setup, QString());
    PC1->addTab(special, QString());
    PC1->addTab(trends, QString());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1, 0, Qt::AlignTop);
    layout->addWidget(PC1, 1);
    layout->addStretch(0); // keeps the bar at the top while PC1 is hidden

    m_texts = new platform::FormTranslation(this, texts());
    UseSettingsLanguage(*m_texts);
}

TFrm_SeriesDlg::~TFrm_SeriesDlg() = default;

// The handlers hang on clicked, activated and textEdited, which Qt emits for user input but not
// for setChecked, setCurrentIndex or setText. SetupData can therefore fill this tab without
// running markModified or switching the data type.
void TFrm_SeriesDlg::buildSetupTab(QWidget* tab) {
    auto* grid = new QGridLayout(tab);
    Ed_Title = Named(new QLineEdit(tab), "Ed_Title");
    CB_Visible = Named(new QCheckBox(tab), "CB_Visible");
    CB_Sorted = Named(new QCheckBox(tab), "CB_Sorted");
    CB_ignoreNullX = Named(new QCheckBox(tab), "CB_ignoreNullX");
    grid->addWidget(MakeNamedLabel(tab, "Lbl_Title"), 0, 0);
    grid->addWidget(Ed_Title, 0, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(CB_Visible);
    checks->addWidget(CB_Sorted);
    checks->addWidget(CB_ignoreNullX);
    checks->addStretch(1);
    grid->addLayout(checks, 1, 0, 1, 2);

    auto* axes = Named(new QGroupBox(tab), "GB_Axes");
    auto* al = new QGridLayout(axes);
    CB_AxeX = Named(new QComboBox(axes), "CB_AxeX");
    CB_AxeY = Named(new QComboBox(axes), "CB_AxeY");
    al->addWidget(MakeNamedLabel(axes, "Lbl_AxeX"), 0, 0);
    al->addWidget(CB_AxeX, 0, 1);
    al->addWidget(MakeNamedLabel(axes, "Lbl_AxeY"), 0, 2);
    al->addWidget(CB_AxeY, 0, 3);
    grid->addWidget(axes, 2, 0, 1, 2);

    auto* type = Named(new QGroupBox(tab), "GB_DataType");
    auto* tl = new QGridLayout(type);
    // Both radio buttons share one parent, which makes them exclusive: checking one unchecks the
    // other. UpdateData relies on this and reads only DBSourceRB.
    DBSourceRB = Named(new QRadioButton(type), "DBSourceRB");
    VirtualSourceRB = Named(new QRadioButton(type), "VirtualSourceRB");
    DatasetsCB = Named(new QComboBox(type), "DatasetsCB");
    SB_creatabella = Named(new QToolButton(type), "SB_creatabella");
    tl->addWidget(DBSourceRB, 0, 0);
    tl->addWidget(DatasetsCB, 0, 1);
    tl->addWidget(VirtualSourceRB, 1, 0);
    tl->addWidget(SB_creatabella, 1, 1);
    grid->addWidget(type, 3, 0, 1, 2);

    auto* fields = Named(new QGroupBox(tab), "GB_Fields");
    auto* fl = new QGridLayout(fields);
    CB_FieldX = Named(new QComboBox(fields), "CB_FieldX");
    CB_FieldY = Named(new QComboBox(fields), "CB_FieldY");
    ED_X_Exp = Named(new QLineEdit(fields), "ED_X_Exp");
    ED_Y_Exp = Named(new QLineEdit(fields), "ED_Y_Exp");
    SpeedButton5 = MakeCommandButton(fields, "SpeedButton5", CommandIcon::Properties, true);
    SpeedButton4 = MakeCommandButton(fields, "SpeedButton4", CommandIcon::Properties, true);
    fl->addWidget(MakeNamedLabel(fields, "Lbl_FieldX"), 0, 0);
    fl->addWidget(CB_FieldX, 0, 1);
    fl->addWidget(MakeNamedLabel(fields, "Lbl_ExpX"), 0, 2);
    fl->addWidget(ED_X_Exp, 0, 3);
    fl->addWidget(SpeedButton5, 0, 4);
    fl->addWidget(MakeNamedLabel(fields, "Lbl_FieldY"), 1, 0);
    fl->addWidget(CB_FieldY, 1, 1);
    fl->addWidget(MakeNamedLabel(fields, "Lbl_ExpY"), 1, 2);
    fl->addWidget(ED_Y_Exp, 1, 3);
    fl->addWidget(SpeedButton4, 1, 4);
    grid->addWidget(fields, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    // The editor fills these lists after the page is shown: they widen to their longest entry.
    for (QComboBox* c : {DatasetsCB, CB_AxeX, CB_AxeY, CB_FieldX, CB_FieldY})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The fields are reached row by row: field, expression and its button, then the next row.
    QWidget* order[] = {CB_FieldX, ED_X_Exp, SpeedButton5, CB_FieldY, ED_Y_Exp, SpeedButton4};
    // Each call links just one pair, so the chain has to be built from front to back: six widgets
    // give five links.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(DBSourceRB, &QRadioButton::clicked, this, [this] { dataTypeClicked(true); });
    connect(VirtualSourceRB, &QRadioButton::clicked, this, [this] { dataTypeClicked(false); });
    connect(DatasetsCB, &QComboBox::activated, this, [this] { dataSetChosen(); });
    connect(SB_creatabella, &QToolButton::clicked, this, [this] { editVirtualTable(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { editExpression(ED_X_Exp); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { editExpression(ED_Y_Exp); });
    for (QComboBox* c : {CB_AxeX, CB_AxeY, CB_FieldX, CB_FieldY})
        connect(c, &QComboBox::activated, this, [this] { markModified(); });
    for (QCheckBox* c : {CB_Sorted, CB_Visible, CB_ignoreNullX})
        connect(c, &QCheckBox::clicked, this, [this] { markModified(); });
    connect(Ed_Title, &QLineEdit::textEdited, this, [this] { markModified(); });
}

// Grouping settings: the field that separates the groups, the threshold, the label offset and the
// label format. Most controls are only read in UpdateData; Button3 opens the dialog on the
// series's own label panel.
void TFrm_SeriesDlg::buildSpecialTab(QWidget* tab) {
    auto* outer = new QVBoxLayout(tab);
    auto* group = Named(new QGroupBox(tab), "GB_Grouping");
    auto* grid = new QGridLayout(group);
    Cb_separationfield = Named(new QComboBox(group), "Cb_separationfield");
    Edit1 = Named(new QLineEdit(QStringLiteral("0"), group), "Edit1");
    SpinEdit1 = Named(new QSpinBox(group), "SpinEdit1");
    SpinEdit1->setRange(-999, 999);
    grid->addWidget(MakeNamedLabel(group, "Lbl_ClusterField"), 0, 0);
    grid->addWidget(Cb_separationfield, 0, 1);
    grid->addWidget(MakeNamedLabel(group, "Lbl_ClusterGap"), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Offset [%]"), group), 2, 0);
    grid->addWidget(SpinEdit1, 2, 1);
    RG_ClusterFormat = Named(new RadioGroupBox(group, 2), "RG_ClusterFormat");
    // Two empty entries reserve the places for the captions RG_ClusterFormat_0 and
    // RG_ClusterFormat_1. The position is what the series stores in ClusterFormatType: 0 numeric,
    // 1 string, so the order must not change.
    RG_ClusterFormat->setItems({QString(), QString()});
    grid->addWidget(RG_ClusterFormat, 3, 0, 1, 2);
    CB_ViewFrmt = Named(new QComboBox(group), "CB_ViewFrmt");
    // Editable, so a format outside the list can be typed. NoInsert keeps such text out of the
    // list, and UpdateData takes it from the edit field rather than from an index.
    CB_ViewFrmt->setEditable(true);
    CB_ViewFrmt->setInsertPolicy(QComboBox::NoInsert);
    Button3 = Named(new QPushButton(group), "Button3");
    grid->addWidget(CB_ViewFrmt, 4, 0);
    grid->addWidget(Button3, 4, 1);
    CB_Use_Styles = Named(new QCheckBox(group), "CB_Use_Styles");
    grid->addWidget(CB_Use_Styles, 5, 0, 1, 2);
    outer->addWidget(group);
    outer->addStretch(1);

    connect(Button3, &QPushButton::clicked, this, [this] {
        if (FSeries)
            FModified = ExecutePanelDialog(this, FSeries->ClusterLabelPanel);
    });
    connect(Cb_separationfield, &QComboBox::activated, this, [this] { markModified(); });
    connect(CB_Use_Styles, &QCheckBox::clicked, this, [this] { markModified(); });
    connect(RG_ClusterFormat, &RadioGroupBox::itemClicked, this, [this] { markModified(); });
    connect(Edit1, &QLineEdit::textEdited, this, [this] { markModified(); });
    // Unlike the signals above, valueChanged is also emitted by setValue, which is why SetupData
    // blocks this spin box while it loads.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { markModified(); });
}

// The buttons and a double click act on the series's trends immediately. The row number in
// LB_Trends serves as the index into FSeries->Trends, so both must keep the same order.
void TFrm_SeriesDlg::buildTrendsTab(QWidget* tab) {
    auto* layout = new QHBoxLayout(tab);
    LB_Trends = Named(new QListWidget(tab), "LB_Trends");
    auto* buttons = new QVBoxLayout;
    SpeedButton1 = MakeCommandButton(tab, "SpeedButton1", CommandIcon::Add, true);
    SpeedButton2 = MakeCommandButton(tab, "SpeedButton2", CommandIcon::Delete, true);
    SpeedButton3 = MakeCommandButton(tab, "SpeedButton3", CommandIcon::DeleteAll, true);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton3);
    buttons->addStretch(1);
    layout->addWidget(LB_Trends, 1);
    layout->addLayout(buttons);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { addTrend(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { deleteTrend(); });
    connect(LB_Trends, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { editTrend(item); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { clearTrends(); });
}

// Italian and English texts of the page, Italian first in each entry. Captions are keyed by widget
// name; IDS_0 is a plain text that setFieldLists looks up itself.
const platform::TranslationTable& TFrm_SeriesDlg::texts() {
    using platform::TranslationTable;
    // The static reference makes the registration happen once, on the first call, however many
    // pages are created.
    static const auto& table = platform::RegisterTranslationTable(
        TranslationTable(QStringLiteral("TFrm_SeriesDlg"))
            .addText(QStringLiteral("IDS_0"), QStringLiteral("-- Nessuno --"), QStringLiteral("--None--"))
            .addCaption(QStringLiteral("TabSetup"), QStringLiteral("Impostazioni"), QStringLiteral("Setup"))
            .addCaption(QStringLiteral("TabSpecial"), QStringLiteral("Speciali"), QStringLiteral("Special"))
            .addCaption(QStringLiteral("TabTrends"), QStringLiteral("Tracciati"), QStringLiteral("Trends"))
            .addCaption(QStringLiteral("Lbl_Title"), QStringLiteral("Nome"), QStringLiteral("Name"))
            .addCaption(QStringLiteral("CB_Visible"), QStringLiteral("Visibile"), QStringLiteral("Visible"))
            .addCaption(QStringLiteral("CB_Sorted"), QStringLiteral("Ordina dati su asse X"),
                        QStringLiteral("Order on X axe"))
            .addCaption(QStringLiteral("CB_ignoreNullX"), QStringLiteral("Ignora dati con X nulla"),
                        QStringLiteral("Ignore X null data"))
            .addCaption(QStringLiteral("GB_Axes"), QStringLiteral("Assi di visualizzazione"),
                        QStringLiteral("Display axes"))
            .addCaption(QStringLiteral("Lbl_AxeX"), QStringLiteral("Asse X"), QStringLiteral("X axe"))
            .addCaption(QStringLiteral("Lbl_AxeY"), QStringLiteral("Asse Y"), QStringLiteral("Y Axe"))
            .addCaption(QStringLiteral("GB_DataType"), QStringLiteral("Tipo dati"),
                        QStringLiteral("Data type"))
            .addCaption(QStringLiteral("DBSourceRB"), QStringLiteral("Fonte dati"),
                        QStringLiteral("Data source"))
            .addCaption(QStringLiteral("VirtualSourceRB"), QStringLiteral("Tabella virtuale"),
                        QStringLiteral("Virtual table"))
            .addCaption(QStringLiteral("SB_creatabella"), QStringLiteral("Modifica dati"),
                        QStringLiteral("Edit data"))
            .addCaption(QStringLiteral("GB_Fields"), QStringLiteral("Campi"), QStringLiteral("Fields"))
            .addCaption(QStringLiteral("Lbl_FieldX"), QStringLiteral("Dati X"), QStringLiteral("X Data"))
            .addCaption(QStringLiteral("Lbl_FieldY"), QStringLiteral("Dati Y"), QStringLiteral("Y Data"))
            .addCaption(QStringLiteral("Lbl_ExpX"), QStringLiteral("Usa\nespressione"),
                        QStringLiteral("Use\nexpression"))
            .addCaption(QStringLiteral("Lbl_ExpY"), QStringLiteral("Usa\nespressione"),
                        QStringLiteral("Use\nexpression"))
            .addCaption(QStringLiteral("GB_Grouping"), QStringLiteral("Raggruppamento"),
                        QStringLiteral("Grouping"))
            .addCaption(QStringLiteral("Lbl_ClusterField"), QStringLiteral("Usa campo"),
                        QStringLiteral("Use field"))
            .addCaption(QStringLiteral("Lbl_ClusterGap"), QStringLiteral("Soglia"),
                        QStringLiteral("Threshold"))
            .addCaption(QStringLiteral("RG_ClusterFormat"), QStringLiteral("Formato visualizzazione"),
                        QStringLiteral("Display format"))
            .addCaption(QStringLiteral("RG_ClusterFormat_0"), QStringLiteral("Numerico"),
                        QStringLiteral("Numeric"))
            .addCaption(QStringLiteral("RG_ClusterFormat_1"), QStringLiteral("Stringa"),
                        QStringLiteral("String"))
            .addCaption(QStringLiteral("Button3"), QStringLiteral("Formato ..."), QStringLiteral("Format..."))
            .addCaption(QStringLiteral("CB_Use_Styles"), QStringLiteral("Usa stili generali"),
                        QStringLiteral("Use general styles"))
            .addCaption(QStringLiteral("BtnDupSer"), QStringLiteral("Duplica"), QStringLiteral("Duplicate"),
                        "toolTip"));
    return table;
}

// Only remembers the series and clears the modified flag; the controls still show the previous
// series until SetupData runs. Calling UpdateData in between would write those old values into the
// new series.
void TFrm_SeriesDlg::SetObject(TCustomSeries* aobject, platform::Report* aFreport) {
    FSeries = aobject;
    Freport = aFreport;
    FModified = false;
}

// Detaches the page from its series, for use before the series goes away. The handlers that touch
// the series test FSeries first and then do nothing; the controls keep their contents.
void TFrm_SeriesDlg::Resettonil() {
    FSeries = nullptr;
}

// Replaces the entries of the three field lists and leaves them without a selection, so callers
// must select again afterwards. The separation list gets the "none" text in front, which shifts
// its fields by one: for A and B, A is at 0 in CB_FieldX but at 1 in Cb_separationfield.
void TFrm_SeriesDlg::setFieldLists(const QStringList& fields) {
    CB_FieldX->clear();
    CB_FieldY->clear();
    Cb_separationfield->clear();
    CB_FieldX->addItems(fields);
    CB_FieldY->addItems(fields);
    Cb_separationfield->addItem(m_texts->GetTextOrDefault(QStringLiteral("IDS_0")));
    Cb_separationfield->addItems(fields);
    // Qt selects the first entry when items are added to an empty list; without this reset an
    // unset field would look like the first field.
    CB_FieldX->setCurrentIndex(-1);
    CB_FieldY->setCurrentIndex(-1);
    Cb_separationfield->setCurrentIndex(-1);
}

// Chooses the source by the data type stored in the series, not by the radio buttons, so
// dataTypeClicked must store the type before calling this. For database data the name comes from
// DatasetsCB, not from the series.
void TFrm_SeriesDlg::refillFieldLists() {
    if (!FSeries)
        return;
    if (FSeries->DataType == dtFixedData) {
        QStringList columns;
        FSeries->VirtualTab.GetColumnListname(columns);
        setFieldLists(columns);
        return;
    }
    // Database data: the fields of the data set chosen in the list (the series's own one when the
    // page is filled), nothing chosen leaves the lists as they are.
    if (DatasetsCB->currentIndex() < 0)
        return;
    platform::ReportDataSet* ds = Freport ? Freport->GetDataset(DatasetsCB->currentText()) : nullptr;
    if (!ds) {
        // A chosen name that the report cannot resolve empties the lists completely, without even
        // the "none" entry; SetupData allows for that when it selects the separation field.
        CB_FieldX->clear();
        CB_FieldY->clear();
        Cb_separationfield->clear();
        return;
    }
    QStringList fields;
    // The exception is caught here because this also runs inside Qt signal handlers, which must
    // not let one escape. After the message, fields is still empty and the lists are cleared of
    // fields.
    try {
        fields = ds->GetFieldList();
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
    }
    setFieldLists(fields);
}

// Switches between data set and virtual table. Only the matching control stays enabled, and the
// type goes into the series at once because refillFieldLists reads it from there. A series with an
// invalid type is left untouched.
void TFrm_SeriesDlg::dataTypeClicked(bool database) {
    SB_creatabella->setEnabled(!database);
    DatasetsCB->setEnabled(database);
    if (FSeries && !invalidType_) {
        FSeries->DataType = database ? dtDBData : dtFixedData;
        refillFieldLists();
    }
}

// Loads the fields of the newly chosen data set and keeps the X and Y choices where the new set
// has fields of the same name. It asks the data set directly, so it also works without a series.
void TFrm_SeriesDlg::dataSetChosen() {
    // Taken before setFieldLists, which drops the selections.
    const QString x = CB_FieldX->currentText();
    const QString y = CB_FieldY->currentText();
    QStringList fields;
    platform::ReportDataSet* ds = Freport ? Freport->GetDataset(DatasetsCB->currentText()) : nullptr;
    if (ds) {
        try {
            fields = ds->GetFieldList();
        } catch (const std::exception& e) {
            platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
        }
    }
    setFieldLists(fields);
    selectText(CB_FieldX, x);
    selectText(CB_FieldY, y);
    // setChecked does not emit clicked, so dataTypeClicked is not run again here.
    DBSourceRB->setChecked(true);
    markModified();
}

// Rebuilds the list in the order of FSeries->Trends, which makes row i stand for Trends[i];
// editTrend and deleteTrend depend on that.
void TFrm_SeriesDlg::fillTrendList() {
    LB_Trends->clear();
    if (!FSeries)
        return;
    for (const auto& t : FSeries->Trends) {
        auto* item = new QListWidgetItem(t->Title, LB_Trends);
        item->setData(Qt::UserRole, QVariant::fromValue(quintptr(t.get())));
    }
}

// The dialog works on the series's own table. When it returns true the columns may have changed,
// so the field lists are read again.
void TFrm_SeriesDlg::editVirtualTable() {
    if (!FSeries || invalidType_)
        return;
    if (ExecuteVirtualTableDialog(this, FSeries->VirtualTab, Freport))
        refillFieldLists();
}

// Shared by both expression buttons. The dialog edits a copy, and the line edit takes it over only
// when the dialog returns true.
void TFrm_SeriesDlg::editExpression(QLineEdit* edit) {
    QString expression = edit->text();
    // Only the data set chosen for the series is offered; none when nothing is chosen.
    const QString dataSet = DatasetsCB->currentIndex() >= 0 ? DatasetsCB->currentText() : QString();
    if (ExecuteExpressionEditor(this, Freport, expression, dataSet))
        edit->setText(expression);
}

// Asks for the kind, with linear preselected, and lets the series create the trend. A dismissed
// dialog or a null result from ADDTrend changes nothing. The new row goes last, so the rows match
// the trends as long as ADDTrend appends too.
void TFrm_SeriesDlg::addTrend() {
    if (!FSeries)
        return;
    TTrendsKinds kind = TKLinear;
    if (!ExecuteSelTrendDialog(this, kind))
        return;
    TCustomTrend* trend = FSeries->ADDTrend(int(kind));
    if (!trend)
        return;
    auto* item = new QListWidgetItem(trend->Title, LB_Trends);
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(trend)));
    markModified();
}

// The index is checked against the trends themselves, since row returns -1 for an item that is not
// in the list. The dialog gets the trend by reference, and the title is copied back to the row
// whatever the dialog's outcome.
void TFrm_SeriesDlg::editTrend(QListWidgetItem* item) {
    const int index = LB_Trends->row(item);
    if (!FSeries || index < 0 || index >= int(FSeries->Trends.size()))
        return;
    TCustomTrend& trend = *FSeries->Trends[size_t(index)];
    ExecuteTrendDialog(this, trend);
    item->setText(trend.Title);
}

// Removes the trend and its row together so that later rows still match their indexes.
void TFrm_SeriesDlg::deleteTrend() {
    const int index = LB_Trends->currentRow();
    if (!FSeries || index < 0)
        return;
    FSeries->DeleteTrend(index);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete LB_Trends->takeItem(index);
    // Selects the row that moved into the gap, or the new last one: deleting row 2 of three leaves
    // two rows and selects min(2, 1) = 1, deleting row 0 selects 0 again.
    if (LB_Trends->count() > 0)
        LB_Trends->setCurrentRow(qMin(index, LB_Trends->count() - 1));
    else
        LB_Trends->setCurrentRow(-1);
    markModified();
}

void TFrm_SeriesDlg::clearTrends() {
    if (!FSeries)
        return;
    FSeries->ClearTrends();
    LB_Trends->clear();
    markModified();
}

// Loads the controls from the series. The order matters: the data set is selected first,
// refillFieldLists then builds the field lists from it, and only after that can the stored fields
// be selected.
void TFrm_SeriesDlg::SetupData() {
    for (QComboBox* c : {CB_FieldX, CB_FieldY, Cb_separationfield}) {
        QFont f = c->font();
        f.setFamily(kFieldFont);
        c->setFont(f);
    }
    if (!FSeries)
        return;
    TCustomSeries& s = *FSeries;
    // Lives until the function returns, so setting the offset further down does not run
    // markModified.
    const QSignalBlocker blockSpin(SpinEdit1);

    Ed_Title->setText(s.Title);
    // Kept in a member because UpdateData, dataTypeClicked and editVirtualTable check it later. A
    // type that is known but neither database nor fixed data counts as invalid too.
    invalidType_ = !s.HasKnownDataType() || (s.DataType != dtDBData && s.DataType != dtFixedData);
    if (invalidType_) {
        // Shown as it is stored, never written back: the page cannot edit band data.
        PC1->setEnabled(false);
        platform::showMessage(QString::fromLatin1(InvalidTypeText), platform::MessageKind::Error);
        return;
    }
    PC1->setEnabled(true);
    const bool database = s.DataType == dtDBData;
    (database ? DBSourceRB : VirtualSourceRB)->setChecked(true);
    SB_creatabella->setEnabled(!database);
    DatasetsCB->setEnabled(database);

    // A remembered number outside the present tabs is pulled into range: with three tabs, 7
    // becomes 2 and -1 becomes 0.
    PC1->setCurrentIndex(qBound(0, ReadLastTab(kSection, QStringLiteral("LastTab")), PC1->count() - 1));

    // The cast gives null when the series has no data set or holds another kind of object; the
    // list then shows no selection.
    auto* ds = qobject_cast<platform::ReportDataSet*>(s.DataSet.data());
    DatasetsCB->setCurrentIndex(ds && Freport ? DatasetsCB->findText(Freport->GetAlias(ds)) : -1);
    refillFieldLists();
    selectText(CB_FieldX, s.XField);
    selectText(CB_FieldY, s.YField);
    // Row 0 is the "none" entry, so only a hit above 0 counts as a field. An empty or unknown
    // field shows "none", and an empty list stays at -1.
    const int cluster = s.ClusterField.isEmpty() ? -1 : Cb_separationfield->findText(s.ClusterField);
    Cb_separationfield->setCurrentIndex(cluster > 0 ? cluster : (Cb_separationfield->count() > 0 ? 0 : -1));

    // Shown with three decimals, and UpdateData stores what is shown: 0.12345 appears as 0.123.
    Edit1->setText(platform::Format(QStringLiteral("%0.3f"), {s.ClusterGap}));
    // A negative axe number is passed on as null, which selectAxe turns into the first entry.
    selectAxe(CB_AxeX, s.XAxis >= 0 ? s.FindXAxe() : nullptr);
    selectAxe(CB_AxeY, s.YAxis >= 0 ? s.FindYAxe() : nullptr);
    fillTrendList();

    RG_ClusterFormat->setItemIndex(s.ClusterFormatType);
    CB_Sorted->setChecked(s.Sorted);
    CB_Visible->setChecked(s.visible);
    // The spin box holds whole numbers, so the fraction is cut towards zero: 12.7 shows as 12 and
    // -12.7 as -12.
    SpinEdit1->setValue(int(std::trunc(s.ClusterLabelOffset)));
    CB_Use_Styles->setChecked(s.Cluster_UseGlobalStyles);
    CB_ignoreNullX->setChecked(s.IgnoreNullX);
    {
        const QSignalBlocker block(CB_ViewFrmt);
        QStringList formats;
        FillFormatList(formats, FK_Value);
        CB_ViewFrmt->clear();
        CB_ViewFrmt->addItems(formats);
        // Comes after addItems, because filling the empty list puts its first entry into the edit
        // field. The stored format need not be in the list.
        CB_ViewFrmt->setEditText(s.ClusterLabelFormat);
    }
    ED_X_Exp->setText(s.X_Data_Exp);
    ED_Y_Exp->setText(s.Y_Data_Exp);
}

// Writes the controls back to the series. It does not touch the trends or the label panel, which
// were edited in place, and it leaves FModified as it is.
void TFrm_SeriesDlg::UpdateData() {
    if (!FSeries || invalidType_)
        return;
    TCustomSeries& s = *FSeries;
    WriteLastTab(kSection, QStringLiteral("LastTab"), PC1->currentIndex());

    s.Title = Ed_Title->text();
    s.DataType = DBSourceRB->isChecked() ? dtDBData : dtFixedData;
    const bool dataSetChosen = DatasetsCB->currentIndex() >= 0;
    if (!dataSetChosen) {
        // Only the reference is dropped; DataSetName keeps its stored value, so a data set that is
        // not in the list keeps its name.
        s.DataSet = nullptr;
    } else {
        // The name is stored even if the report is absent or cannot find the data set; DataSet is
        // null then.
        s.DataSetName = DatasetsCB->currentText();
        s.DataSet = Freport ? Freport->GetDataset(s.DataSetName) : nullptr;
    }
    // Database data whose data set is not found keeps its fields: the lists could not show them.
    if (dataSetChosen || s.DataType != dtDBData) {
        s.XField = CB_FieldX->currentIndex() >= 0 ? CB_FieldX->currentText() : QString();
        s.YField = CB_FieldY->currentIndex() >= 0 ? CB_FieldY->currentText() : QString();
        // Index 0 is the "none" entry, whose text must not be stored as a field name, hence the
        // test for greater than 0.
        s.ClusterField =
            Cb_separationfield->currentIndex() > 0 ? Cb_separationfield->currentText() : QString();
    }
    double gap = 0;
    // Text that is no number, as well as infinity and NaN, gives 0: "abc" becomes 0, " 0.5 "
    // becomes 0.5 after trimming.
    s.ClusterGap = platform::TryStrToFloat(Edit1->text().trimmed(), gap) && std::isfinite(gap) ? gap : 0;
    s.XAxis = selectedAxe(CB_AxeX);
    s.YAxis = selectedAxe(CB_AxeY);
    // No selection is -1, which would turn into 255 in a quint8; qMax makes it 0, the numeric
    // format.
    s.ClusterFormatType = quint8(qMax(0, RG_ClusterFormat->itemIndex()));
    s.Sorted = CB_Sorted->isChecked();
    s.visible = CB_Visible->isChecked();
    s.ClusterLabelOffset = SpinEdit1->value();
    s.Cluster_UseGlobalStyles = CB_Use_Styles->isChecked();
    s.ClusterLabelFormat = CB_ViewFrmt->currentText();
    s.IgnoreNullX = CB_ignoreNullX->isChecked();
    s.X_Data_Exp = ED_X_Exp->text();
    s.Y_Data_Exp = ED_Y_Exp->text();
}
