/*
 * Runs the modal chart editor: a tree of the chart, its series and its axes on the left, and the
 * page of the selected node on the right. The dialog edits its own TfrxPX_Chart, which a page
 * reaches through UpdatePageData. Selecting a node writes the old page, takes it out and builds
 * the new one. A node's position in its folder is also its index in the chart's list, so commands
 * must change list and tree together. Before a series or axis is deleted or moved, its page must
 * be reset, or written and cleared, because pages hold pointers into the chart.
 */
#include "chart/editors/TFChartEditor.h"

#include "chart/ChartFiles.h"
#include "chart/TCustomSeries.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TfrxPX_Chart.h"
#include "chart/editors/ChartPageSettings.h"
#include "chart/editors/ChartTemplates.h"
#include "chart/editors/TFAxe_Dlg.h"
#include "chart/editors/TFPXC_DLGAxePos.h"
#include "chart/editors/TFPyxchart_Wizard.h"
#include "chart/editors/TFrm_ChartDlg.h"
#include "chart/editors/TFrm_SeriesDlg.h"
#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/Report.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data under this role holds the NodeKind as an int. The index of the series or axis is not
// stored; it follows from the node's position.
constexpr int KindRole = Qt::UserRole + 1;

// Accepts a designer, whose report is taken, or a report itself. For a null owner or another class
// both casts give null, which the constructor turns into an exception.
platform::Report* ownerReport(QObject* owner) {
    if (auto* designer = qobject_cast<platform::ReportDesigner*>(owner))
        return designer->report();
    return qobject_cast<platform::Report*>(owner);
}

// The axes that a shown axis may take its subdivision from: the other axes of its direction whose
// own link chain does not lead back to it (a loop would have no end).
bool chainReaches(const TPXAxe& from, const TPXAxe& target, const TAxesList& axes) {
    // Follows SubDivAxe from axis to axis; a negative value ends the chain. If A takes from B and
    // B from C, the walk from A to target C sees A, B, C and returns true, so A is not offered to
    // C.
    const TPXAxe* a = &from;
    // A chain may already loop without passing through the target. The guard ends such a walk:
    // with 3 axes at most 4 steps are made, enough to visit each of them.
    for (int guard = 0; a && guard <= axes.Count(); ++guard) {
        if (a == &target)
            return true;
        a = a->SubDivAxe >= 0 ? axes.FindAsse(a->SubDivAxe) : nullptr;
    }
    return false;
}

} // namespace

TFChartEditor::TFChartEditor(QObject* owner)
    : QDialog(qobject_cast<QWidget*>(owner)), FReport(ownerReport(owner)) {
    setObjectName(QStringLiteral("TFChartEditor"));
    // The texts and their language are set up before the owner is tested, because the exception's
    // message is taken from them.
    m_texts = new platform::FormTranslation(this, texts());
    UseSettingsLanguage(*m_texts);
    if (!FReport)
        throw ChartEditorError(m_texts->GetTextOrDefault(QStringLiteral("IDS_0")).toStdString());

    // The dialog owns this chart. SetDetachedReport gives it the report although it is not placed
    // in it.
    FChart = std::make_unique<TfrxPX_Chart>();
    FChart->setName(QStringLiteral("PX_Chart1"));
    FChart->SetDetachedReport(FReport);
    FTemplateDir = GetUserDataPath(QStringLiteral("Varnok\\Templates"));

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* top = new QHBoxLayout(Panel2);
    top->setContentsMargins(2, 2, 2, 2);
    ActSaveTemplate = new QAction(this);
    ActSaveTemplate->setObjectName(QStringLiteral("ActSaveTemplate"));
    ActWizard = new QAction(this);
    ActWizard->setObjectName(QStringLiteral("ActWizard"));
    addAction(ActSaveTemplate);
    addAction(ActWizard);
    connect(ActSaveTemplate, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(ActWizard, &QAction::triggered, this, [this] { SpeedButton2Click(); });
    SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setDefaultAction(ActSaveTemplate);
    SpeedButton2 = new QToolButton(Panel2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setDefaultAction(ActWizard);
    top->addWidget(SpeedButton1);
    top->addWidget(SpeedButton2);
    top->addStretch(1);
    Panel2->setVisible(false); // the template and wizard bar is not offered

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* left = new QVBoxLayout(Panel1);
    left->setContentsMargins(0, 0, 0, 0);
    ChartTree = new QTreeWidget(Panel1);
    ChartTree->setObjectName(QStringLiteral("ChartTree"));
    ChartTree->setHeaderHidden(true);
    ChartTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(ChartTree);
    PropPanel = new QWidget(Splitter1);
    PropPanel->setObjectName(QStringLiteral("PropPanel"));
    auto* prop = new QVBoxLayout(PropPanel);
    prop->setContentsMargins(0, 0, 0, 0);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(PropPanel);
    Splitter1->setStretchFactor(1, 1);
    // 185 and 584 add up to 769, the dialog's initial width set below; QSplitter adjusts them to
    // the room that margins and handle leave. Later growth goes to the page side, the only one
    // with a stretch factor.
    Splitter1->setSizes({185, 584});

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* bottom = new QHBoxLayout(Panel3);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), Panel3);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    // Created without text: the translation table has its caption under this object name, so the
    // name here and the key in texts() must stay the same. The same holds for the two actions.
    BitBtn2 = new QPushButton(Panel3);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Cancel skips UpdatePageData, so what was typed into the current page is not written. Changes
    // written earlier, on a change of node, stay in FChart.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel2);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(Panel3);
    resize(769, 506);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // Connects each change of the current node to the page change. Code that rearranges nodes
    // blocks the tree's signals meanwhile, or a half-changed tree would start a page change of its
    // own.
    connect(ChartTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ChartTreeChange(current); });
    connect(m_texts, &platform::FormTranslation::languageChanged, this, [this] { retranslateTree(); });
    // Comes last, when the named widgets and actions that the captions belong to exist.
    m_texts->applyCaptions();
}

// FChart is a member and is destroyed before the QWidget base class deletes the child widgets. A
// page left to the base class would outlive the chart it points into.
TFChartEditor::~TFChartEditor() {
    // The page refers to objects of the working copy: it goes first, now.
    for (QWidget* page : PropPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete page;
}

platform::Report* TFChartEditor::report() const {
    return FReport;
}

const platform::TranslationTable& TFChartEditor::texts() {
    using platform::TranslationTable;
    // The static local makes the registration happen once, on the first call. Each entry holds a
    // key, the Italian text and the English text; a caption may also name the property it sets, as
    // the tool tips do.
    static const auto& table = platform::RegisterTranslationTable(
        TranslationTable(QStringLiteral("TFChartEditor"))
            .addText(QStringLiteral("IDS_0"), QStringLiteral("Invalid Owner!"),
                     QStringLiteral("Invalid Owner!"))
            .addText(QStringLiteral("IDS_1"), QStringLiteral("Salva template"),
                     QStringLiteral("Save template"))
            .addText(QStringLiteral("IDS_2"), QStringLiteral("Nome template"),
                     QStringLiteral("Template name"))
            .addText(QStringLiteral("IDS_3"), QStringLiteral("Il template esiste già, lo vuoi sostituire?"),
                     QStringLiteral("This template exitsts yet, do you want to replace it?"))
            .addText(QStringLiteral("IDS_5"), QStringLiteral("Nome file non valido!"),
                     QStringLiteral("File name invalid!"))
            .addText(QStringLiteral("IDS_6"), QStringLiteral("Nessuno"), QStringLiteral("None"))
            .addText(QStringLiteral("IDS_8"), QStringLiteral("Grafico"), QStringLiteral("Chart"))
            .addText(QStringLiteral("IDS_9"), QStringLiteral("Dati"), QStringLiteral("Data"))
            .addText(QStringLiteral("IDS_10"), QStringLiteral("Assi"), QStringLiteral("Axes"))
            .addCaption(QStringLiteral("TFChartEditor"), QStringLiteral("Definisci grafico"),
                        QStringLiteral("Define chart"))
            .addCaption(QStringLiteral("BitBtn2"), QStringLiteral("Annulla"), QStringLiteral("Cancel"))
            .addCaption(QStringLiteral("ActSaveTemplate"), QStringLiteral("Salva template"),
                        QStringLiteral("Save template"))
            .addCaption(QStringLiteral("ActSaveTemplate"), QStringLiteral("Salva template"),
                        QStringLiteral("Save template"), "toolTip")
            .addCaption(QStringLiteral("ActWizard"), QStringLiteral("Costruzione guidata"),
                        QStringLiteral("Wizard"))
            .addCaption(QStringLiteral("ActWizard"), QStringLiteral("Costruzione guidata"),
                        QStringLiteral("Wizard"), "toolTip"));
    return table;
}

// ---- tree

TFChartEditor::NodeKind TFChartEditor::kindOf(const QTreeWidgetItem* node) const {
    // A missing node counts as RootNode, so callers that must tell the two apart test for null
    // first, as ShowNodePage and selectedIndex do.
    return node ? NodeKind(node->data(0, KindRole).toInt()) : RootNode;
}

// Null until BuildTree has run, because topLevelItem gives null for an empty tree. The folder
// getters pass that null on, and UpdatePageData and retranslateTree test for it.
QTreeWidgetItem* TFChartEditor::rootNode() const {
    return ChartTree->topLevelItem(0);
}

// The folders are found by position: BuildTree creates the series folder as child 0 and the axes
// folder as child 1. A new child of the root has to go behind them.
QTreeWidgetItem* TFChartEditor::seriesFolder() const {
    QTreeWidgetItem* root = rootNode();
    return root ? root->child(0) : nullptr;
}

QTreeWidgetItem* TFChartEditor::axesFolder() const {
    QTreeWidgetItem* root = rootNode();
    return root ? root->child(1) : nullptr;
}

// The item is appended at the end of the folder. Its index is right only if the object it stands
// for is also last in the chart's list.
QTreeWidgetItem* TFChartEditor::addChild(QTreeWidgetItem* folder, const QString& text, NodeKind kind) {
    auto* item = new QTreeWidgetItem(folder, {text});
    item->setData(0, KindRole, int(kind));
    return item;
}

void TFChartEditor::BuildTree() {
    // The page is dropped without being written, so a caller that wants its input kept calls
    // UpdatePageData first, as RunWizard does.
    ClearPropPanel();
    const QSignalBlocker block(ChartTree);
    ChartTree->clear();
    TPX_Chart& c = *FChart->PyxChart();
    auto* root = new QTreeWidgetItem(ChartTree, {m_texts->GetTextOrDefault(QStringLiteral("IDS_8"))});
    root->setData(0, KindRole, int(RootNode));
    QTreeWidgetItem* series =
        addChild(root, m_texts->GetTextOrDefault(QStringLiteral("IDS_9")), SeriesFolder);
    for (int i = 0; i < c.Series.Count(); ++i)
        addChild(series, c.Series.GetItem(i)->Title, SeriesNode);
    QTreeWidgetItem* axes = addChild(root, m_texts->GetTextOrDefault(QStringLiteral("IDS_10")), AxesFolder);
    for (int i = 0; i < c.Axeslist.Count(); ++i)
        addChild(axes, c.Axeslist.GetAxes(i)->Name, AxisNode);
    ChartTree->expandAll();
    // Leaves no node current, so that a following selectNode, even of the root, is a real change
    // and emits the signal that shows a page.
    ChartTree->setCurrentItem(nullptr);
}

// Only the three fixed nodes are translated. Series and axis nodes show titles and names from the
// chart, which do not depend on the language.
void TFChartEditor::retranslateTree() {
    if (QTreeWidgetItem* root = rootNode()) {
        root->setText(0, m_texts->GetTextOrDefault(QStringLiteral("IDS_8")));
        seriesFolder()->setText(0, m_texts->GetTextOrDefault(QStringLiteral("IDS_9")));
        axesFolder()->setText(0, m_texts->GetTextOrDefault(QStringLiteral("IDS_10")));
    }
}

// Works through currentItemChanged: a new node writes the old page and shows its own before this
// returns. Selecting the node that is already current emits nothing and leaves the page as it is.
void TFChartEditor::selectNode(QTreeWidgetItem* node) {
    ChartTree->setCurrentItem(node);
}

// Gives the index in the chart's list, or -1 if nothing or a node of another kind is selected.
// With the third axis selected, AxisNode gives 2 and SeriesNode gives -1.
int TFChartEditor::selectedIndex(NodeKind kind) const {
    QTreeWidgetItem* node = ChartTree->currentItem();
    if (!node || kindOf(node) != kind || !node->parent())
        return -1;
    return node->parent()->indexOfChild(node);
}

// ---- pages

TFrm_SeriesDlg* TFChartEditor::seriesPage() const {
    return qobject_cast<TFrm_SeriesDlg*>(currentPage());
}

TFAxe_Dlg* TFChartEditor::axisPage() const {
    return qobject_cast<TFAxe_Dlg*>(currentPage());
}

// The panel's layout is among its children too and is skipped by the cast. ChartTreeChange and
// moveNode clear the panel before showing a page, so the first widget found is the page.
QWidget* TFChartEditor::currentPage() const {
    for (QObject* o : PropPanel->children())
        if (auto* w = qobject_cast<QWidget*>(o))
            return w;
    return nullptr;
}

void TFChartEditor::UpdatePageData() {
    if (auto* chartPage = qobject_cast<TFrm_ChartDlg*>(currentPage()))
        chartPage->UpdateData();
    else if (TFrm_SeriesDlg* s = seriesPage())
        s->UpdateData();
    else if (TFAxe_Dlg* a = axisPage())
        a->UpdateData();
    // The page may have changed a title or name, so the labels are read again from the chart by
    // index. This is right only while nodes and lists are in the same order.
    TPX_Chart& c = *FChart->PyxChart();
    if (QTreeWidgetItem* folder = seriesFolder())
        for (int i = 0; i < qMin(folder->childCount(), c.Series.Count()); ++i)
            folder->child(i)->setText(0, c.Series.GetItem(i)->Title);
    if (QTreeWidgetItem* folder = axesFolder())
        for (int i = 0; i < qMin(folder->childCount(), c.Axeslist.Count()); ++i)
            folder->child(i)->setText(0, c.Axeslist.GetAxes(i)->Name);
    FChart->PyxChart()->InvalidateCache();
}

void TFChartEditor::ClearPropPanel() {
    // The page may be the sender of the command that replaces it: it is taken out now and freed
    // once the command has returned.
    for (QObject* o : PropPanel->children())
        if (auto* w = qobject_cast<QWidget*>(o)) {
            // The page lives on until the event loop deletes it, while its series or axis may be
            // deleted sooner, so it is reset here.
            if (auto* s = qobject_cast<TFrm_SeriesDlg*>(w))
                s->Resettonil();
            if (auto* a = qobject_cast<TFAxe_Dlg*>(w))
                a->ResetToNil();
            w->hide();
            // From here currentPage no longer finds this page, although the object still exists.
            // Otherwise the next UpdatePageData could take the old page for the current one.
            w->setParent(nullptr);
            w->deleteLater();
        }
}

void TFChartEditor::ChartTreeChange(QTreeWidgetItem* node) {
    // Writing comes before clearing, since ClearPropPanel resets the page and its input would be
    // lost. A command that has deleted the page's object must have reset the page before it gets
    // here.
    UpdatePageData();
    ClearPropPanel();
    ShowNodePage(node);
}

// A folder passes -1, which gives a page without an object that offers only the command for adding
// one. Without a node the panel stays empty.
void TFChartEditor::ShowNodePage(QTreeWidgetItem* node) {
    if (!node)
        return;
    switch (kindOf(node)) {
    case RootNode:
        showChartPage();
        break;
    case SeriesFolder:
        showSeriesPage(-1);
        break;
    case SeriesNode:
        showSeriesPage(node->parent()->indexOfChild(node));
        break;
    case AxesFolder:
        showAxisPage(-1);
        break;
    case AxisNode:
        showAxisPage(node->parent()->indexOfChild(node));
        break;
    }
}

void TFChartEditor::showPage(QWidget* page) {
    page->setParent(PropPanel);
    PropPanel->layout()->addWidget(page);
    page->show();
    // A new page joins the end of the focus chain: OK and Cancel move behind its last control, so
    // that Tab goes from the tree through the page to them.
    QWidget* last = nullptr;
    // The focus chain is a ring, so the walk stops at the first widget outside the page or back at
    // the page itself. If no control takes the focus, the tab order stays unchanged.
    for (QWidget* w = page->nextInFocusChain(); w != page && page->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus)
            last = w;
    if (last) {
        QWidget::setTabOrder(last, BitBtn1);
        QWidget::setTabOrder(BitBtn1, BitBtn2);
    }
}

void TFChartEditor::showChartPage() {
    auto* page = new TFrm_ChartDlg;
    showPage(page);
    page->SetupData(FChart->PyxChart(), FReport);
}

void TFChartEditor::showSeriesPage(int index) {
    TPX_Chart& c = *FChart->PyxChart();
    // Any index outside the list, such as the folder's -1, gives null. The tabs are then hidden
    // and only the add button is connected.
    TCustomSeries* series = index >= 0 && index < c.Series.Count() ? c.Series.GetItem(index) : nullptr;
    auto* page = new TFrm_SeriesDlg;
    page->PC1->setVisible(series != nullptr);
    showPage(page);
    page->SetObject(series, FReport);
    if (series) {
        for (const QString& name : FReport ? FReport->GetDataSetList() : QStringList())
            if (name.compare(QLatin1String("Test_Info"), Qt::CaseInsensitive) != 0)
                page->DatasetsCB->addItem(name);
        QList<TPXAxe*> list;
        // Top and bottom axes are offered for X, left and right ones for Y. Each item carries the
        // axis's address as a number, so it is valid only as long as that axis exists.
        c.GETAxeList(axeKindBit(AK_Top) | axeKindBit(AK_Bottom), list);
        for (TPXAxe* a : list)
            page->CB_AxeX->addItem(a->Name, QVariant::fromValue(quintptr(a)));
        list.clear();
        c.GETAxeList(axeKindBit(AK_Left) | axeKindBit(AK_Right), list);
        for (TPXAxe* a : list)
            page->CB_AxeY->addItem(a->Name, QVariant::fromValue(quintptr(a)));
        page->BtnAddSer->setEnabled(false);
        for (QToolButton* b : {page->BtnDupSer, page->BtnDelSer, page->BtnmoveUp, page->BtnmoveDwn})
            b->setEnabled(true);
        connect(page->BtnDupSer, &QToolButton::clicked, this, [this] { DuplicateSeries(); });
        connect(page->BtnDelSer, &QToolButton::clicked, this, [this] { DropSeries(); });
        connect(page->BtnmoveUp, &QToolButton::clicked, this, [this] { MoveSeriesUp(); });
        connect(page->BtnmoveDwn, &QToolButton::clicked, this, [this] { MoveSeriesDown(); });
    } else {
        page->BtnAddSer->setEnabled(true);
        connect(page->BtnAddSer, &QToolButton::clicked, this, [this] { NewSeries(); });
    }
    // Comes last: the lists have to be filled before the page can select the series' own entries
    // in them.
    page->SetupData();
}

void TFChartEditor::showAxisPage(int index) {
    TPX_Chart& c = *FChart->PyxChart();
    TPXAxe* axe = index >= 0 && index < c.Axeslist.Count() ? c.Axeslist.GetAxes(index) : nullptr;
    auto* page = new TFAxe_Dlg;
    page->PC1->setVisible(axe != nullptr);
    showPage(page);
    page->SetObject(axe, FReport);
    if (axe) {
        page->BtnAddAxe->setEnabled(false);
        for (QToolButton* b : {page->BtnDelAxe, page->BtnDupAxe, page->BtnmoveUp, page->BtnmoveDwn})
            b->setEnabled(true);
        connect(page->BtnDelAxe, &QToolButton::clicked, this, [this] { DeleteAxe(); });
        connect(page->BtnDupAxe, &QToolButton::clicked, this, [this] { DuplicateAxe(); });
        connect(page->BtnmoveUp, &QToolButton::clicked, this, [this] { MoveAxeUp(); });
        connect(page->BtnmoveDwn, &QToolButton::clicked, this, [this] { MoveAxeDown(); });
        const QString none = m_texts->GetTextOrDefault(QStringLiteral("IDS_6"));
        page->CB_SubDivAxe->clear();
        page->CB_ConvAxe->clear();
        // Address 0 stands for no axis and is the first entry in both lists, as the page expects.
        page->CB_SubDivAxe->addItem(none, QVariant::fromValue(quintptr(0)));
        page->CB_ConvAxe->addItem(none, QVariant::fromValue(quintptr(0)));
        for (int i = 0; i < c.Axeslist.Count(); ++i) {
            TPXAxe* other = c.Axeslist.GetAxes(i);
            if (other->isVertical() != axe->isVertical())
                continue;
            // An axis that already depends on the shown one is left out. If X1 takes its
            // subdivision from X2, the page of X2 does not offer X1, while the page of X1 does
            // offer X2.
            if (other != axe && !chainReaches(*other, *axe, c.Axeslist))
                page->CB_SubDivAxe->addItem(other->Name, QVariant::fromValue(quintptr(other)));
            // This list takes every axis of the same direction, the shown one included, without
            // the chain test.
            page->CB_ConvAxe->addItem(other->Name, QVariant::fromValue(quintptr(other)));
        }
    } else {
        page->BtnAddAxe->setEnabled(true);
        connect(page->BtnAddAxe, &QToolButton::clicked, this, [this] { AddAxe(); });
    }
    page->SetupData();
}

void TFChartEditor::BitBtn1Click() {
    // The current page has not been written by a node change yet, so this has to happen before the
    // dialog closes.
    UpdatePageData();
    accept();
}

// ---- series commands

void TFChartEditor::NewSeries() {
    TPX_Chart& c = *FChart->PyxChart();
    auto series = std::make_unique<TLineSeries>(&c);
    // The pointer is taken before the move, which leaves the unique_ptr empty and passes ownership
    // to the list.
    TCustomSeries* s = series.get();
    c.Series.Add(std::move(series));
    c.InvalidateCache();
    // The selection also writes the page that was shown until now, so no separate UpdatePageData
    // is needed here.
    selectNode(addChild(seriesFolder(), s->Title, SeriesNode));
}

void TFChartEditor::DuplicateSeries() {
    const int index = selectedIndex(SeriesNode);
    if (index < 0)
        return;
    // Written first so that the copy includes what has just been typed into the page of the
    // original.
    UpdatePageData();
    TPX_Chart& c = *FChart->PyxChart();
    TCustomSeries* copy = c.Series.Duplicate(*c.Series.GetItem(index));
    c.InvalidateCache();
    selectNode(addChild(seriesFolder(), copy->Title, SeriesNode));
}

void TFChartEditor::DropSeries() {
    const int index = selectedIndex(SeriesNode);
    if (index < 0)
        return;
    TPX_Chart& c = *FChart->PyxChart();
    c.Series.Delete(index);
    c.InvalidateCache();
    // The page is still in the panel and deleteNode leads to UpdatePageData, which would make it
    // write to the deleted series. It is therefore reset before the node goes.
    if (TFrm_SeriesDlg* page = seriesPage())
        page->Resettonil();
    deleteNode(seriesFolder()->child(index));
}

void TFChartEditor::deleteNode(QTreeWidgetItem* node) {
    // The tree does not always report the node that takes the deleted one's place as a new
    // selection; the page of whatever is selected afterwards is shown here.
    {
        const QSignalBlocker block(ChartTree);
        delete node;
    }
    // The current item may be null, and then the panel is left empty.
    ChartTreeChange(ChartTree->currentItem());
}

void TFChartEditor::moveNode(NodeKind kind, int from, int to) {
    // The page is written and removed while list and tree still agree. Between the two moves,
    // UpdatePageData would give nodes the names of their neighbours.
    UpdatePageData();
    ClearPropPanel();
    QTreeWidgetItem* folder = kind == SeriesNode ? seriesFolder() : axesFolder();
    TPX_Chart& c = *FChart->PyxChart();
    if (kind == SeriesNode)
        c.Series.Move(from, to);
    else
        c.Axeslist.Move(from, to);
    c.InvalidateCache();
    QTreeWidgetItem* node = nullptr;
    {
        const QSignalBlocker block(ChartTree);
        node = folder->takeChild(from);
        // The target index counts after the removal. Moving B in A, B, C from 1 to 2 first leaves
        // A, C, and inserting at 2 gives A, C, B, as the caller means.
        folder->insertChild(to, node);
        ChartTree->setCurrentItem(node);
    }
    // Called directly because the blocked signal did not start ChartTreeChange, and the old page
    // has already been written.
    ShowNodePage(node);
}

void TFChartEditor::MoveSeriesUp() {
    const int index = selectedIndex(SeriesNode);
    // Refuses both the first series and the -1 of a missing selection.
    if (index > 0)
        moveNode(SeriesNode, index, index - 1);
}

void TFChartEditor::MoveSeriesDown() {
    const int index = selectedIndex(SeriesNode);
    // The last series cannot go down: with 3 series, index 2 fails the test 2 < 2.
    if (index >= 0 && index < FChart->PyxChart()->Series.Count() - 1)
        moveNode(SeriesNode, index, index + 1);
}

// ---- axis commands

void TFChartEditor::AddAxe() {
    TFPXC_DLGAxePos dialog(this);
    // Cancelling the position dialog leaves chart, tree and page untouched.
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return;
    TPX_Chart& c = *FChart->PyxChart();
    TPXAxe* axe = c.Axeslist.Add(dialog.kind());
    c.InvalidateCache();
    selectNode(addChild(axesFolder(), axe->Name, AxisNode));
}

void TFChartEditor::DuplicateAxe() {
    const int index = selectedIndex(AxisNode);
    if (index < 0)
        return;
    UpdatePageData();
    TPX_Chart& c = *FChart->PyxChart();
    TPXAxe* copy = c.Axeslist.Duplicate(*c.Axeslist.GetAxes(index));
    c.InvalidateCache();
    selectNode(addChild(axesFolder(), copy->Name, AxisNode));
}

void TFChartEditor::DeleteAxe() {
    const int index = selectedIndex(AxisNode);
    if (index < 0)
        return;
    TPX_Chart& c = *FChart->PyxChart();
    // Read before Delete, since the axis cannot be asked afterwards. Links between axes hold this
    // number, not an address.
    const qint32 id = c.Axeslist.GetAxes(index)->IDAsse;
    c.Axeslist.Delete(index);
    if (TFAxe_Dlg* page = axisPage())
        page->ResetToNil();
    // Done before deleteNode, which shows the page of the next node and would otherwise fill it
    // while other axes still refer to the deleted one.
    c.Axeslist.ClearTiesTo(id);
    deleteNode(axesFolder()->child(index));
    c.InvalidateCache();
}

void TFChartEditor::MoveAxeUp() {
    const int index = selectedIndex(AxisNode);
    if (index > 0)
        moveNode(AxisNode, index, index - 1);
}

void TFChartEditor::MoveAxeDown() {
    const int index = selectedIndex(AxisNode);
    if (index >= 0 && index < FChart->PyxChart()->Axeslist.Count() - 1)
        moveNode(AxisNode, index, index + 1);
}

// ---- single page, templates, wizard

void TFChartEditor::Show_Single_Object() {
    // Expects the wanted page to be on show already. The dialog is narrowed only for an axis or
    // series page; for others its size stays.
    Panel1->hide();
    Panel2->hide();
    // The splitter also holds the page: only its handle goes.
    for (int i = 0; i < Splitter1->count(); ++i)
        Splitter1->handle(i)->hide();
    QWidget* page = currentPage();
    if (auto* a = qobject_cast<TFAxe_Dlg*>(page)) {
        // The 8 covers the dialog layout's margins of 4 on the left and 4 on the right: a page 400
        // wide gives a dialog 408 wide.
        resize(a->sizeHint().width() + 8, height());
        a->Pbuttons->hide();
    } else if (auto* s = qobject_cast<TFrm_SeriesDlg*>(page)) {
        resize(s->sizeHint().width() + 8, height());
        s->Panel1->hide();
    }
}

bool TFChartEditor::SaveTemplate() {
    // Ends with false when the name query is cancelled and with true after saving. An invalid name
    // or a refused replacement asks again, with an empty field.
    for (;;) {
        QInputDialog ask(this);
        ask.setObjectName(QStringLiteral("TemplateNameQuery"));
        ask.setWindowTitle(m_texts->GetTextOrDefault(QStringLiteral("IDS_1")));
        ask.setLabelText(m_texts->GetTextOrDefault(QStringLiteral("IDS_2")));
        ask.setTextValue(QString());
        if (platform::dialogProvider().exec(&ask) != QDialog::Accepted)
            return false;
        const QString name = ask.textValue();
        if (name.isEmpty() || !IsValidName(name)) {
            platform::showMessage(name + QStringLiteral(" \r\n") +
                                      m_texts->GetTextOrDefault(QStringLiteral("IDS_5")),
                                  platform::MessageKind::Warning);
            continue;
        }
        QString dir = FTemplateDir;
        if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        // The extension is added before the test for an existing file, so that the test looks at
        // the very path that is written later.
        const QString file = ForceFileExt(dir + name, QStringLiteral(".CTE"));
        if (QFileInfo::exists(file) &&
            platform::dialogProvider().question(this, m_texts->GetTextOrDefault(QStringLiteral("IDS_3")),
                                                platform::DialogProvider::YesNo) !=
                platform::DialogProvider::Answer::Yes)
            continue;
        // The page is written only once name and replacement are settled, so cancelling the query
        // changes nothing in the chart.
        UpdatePageData();
        SaveChartTemplate(*FChart, file);
        return true;
    }
}

void TFChartEditor::RunWizard() {
    UpdatePageData();
    // Accepting the wizard assigns a new content to FChart, so no page may keep pointers to the
    // old one.
    ClearPropPanel();
    {
        TFPyxchart_Wizard wizard(this);
        // The wizard works on a copy that already includes the current page's input. If it is
        // cancelled, FChart keeps its content.
        auto copy = std::make_unique<TfrxPX_Chart>();
        copy->SetDetachedReport(FReport);
        copy->Assign(*FChart);
        wizard.setChart(std::move(copy));
        wizard.setReport(FReport);
        wizard.setTemplates_Dir(FTemplateDir);
        wizard.setViewMode_Limited(true);
        if (platform::dialogProvider().exec(&wizard) == QDialog::Accepted)
            FChart->Assign(*wizard.Chart());
    }
    FChart->PyxChart()->InvalidateCache();
    // Also runs after a cancelled wizard, because the panel was emptied before it opened.
    // Selecting the root then puts a page back.
    BuildTree();
    selectNode(rootNode());
}

void TFChartEditor::SpeedButton1Click() {
    // SaveTemplate passes exceptions on to its caller. They are caught here because this runs as a
    // slot, and Qt does not support exceptions that leave a slot.
    try {
        SaveTemplate();
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
    }
}

void TFChartEditor::SpeedButton2Click() {
    RunWizard();
}
