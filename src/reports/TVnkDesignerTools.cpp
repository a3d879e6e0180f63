/*
 * Puts the designer window's tool buttons and its format panel to work on the window's current
 * ReportDesigner. The object is a child of the window and is found again through that parentage.
 * Its controls are wired by connectControls() as soon as a designer exists. The tools share one
 * path: check the designer and the selection or dialog, call ensureSnapshot(), let a free function
 * change the report, then close the change with recordStep(). The panel state in m_panel is
 * refreshed from the selection by SyncFormatPanel(), which a selection change or a left-button
 * release seen by the application-wide event filter sets off.
 */
#include "reports/TVnkDesignerTools.h"

#include "documents/DocPanelWindows.h"
#include "documents/ReportFixUps.h"
#include "documents/TDBMaster.h"
#include "documents/TextUtils.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/text/Conversions.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"
#include "reports/TFDlgChangeDatasrc.h"
#include "reports/TFDlgFonteDati.h"
#include "reports/TFGroupGenerate.h"
#include "reports/TFVNKDesigner.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimer>

using namespace platform;

namespace {

// The text with its "%s" replaced by the value, without a printf-style formatter.
QString substitute(const QString& text, const QString& value) {
    // Only the first "%s" is replaced, and the value goes in literally, so a percent sign inside a
    // name does no harm. "A data source named %s exists yet!" with Q1 becomes "A data source named
    // Q1 exists yet!"; a text without the mark comes back unchanged.
    QString out = text;
    const qsizetype at = out.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        out.replace(at, 2, value);
    return out;
}

} // namespace

// May be called repeatedly on one window: tools that are already there are returned instead of a
// second set, which would connect each button twice. A null window gives null, and the registered
// factory relies on that.
TVnkDesignerTools* TVnkDesignerTools::attach(TFVNKDesigner* window) {
    if (!window)
        return nullptr;
    if (TVnkDesignerTools* tools = of(window))
        return tools;
    // No owner is returned to the caller: the constructor makes the window the QObject parent,
    // which deletes the tools with it.
    return new TVnkDesignerTools(window);
}

// Only direct children are searched, which is enough because the constructor parents the tools to
// the window itself.
TVnkDesignerTools* TVnkDesignerTools::of(const TFVNKDesigner* window) {
    return window ? window->findChild<TVnkDesignerTools*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TVnkDesignerTools::TVnkDesignerTools(TFVNKDesigner* window) : QObject(window), m_window(window) {
    setObjectName(QStringLiteral("TVnkDesignerTools"));
    m_texts = new FormTranslation(this, texts());
    // The designer may start after this object is made, so the wiring waits for the window's
    // signal. The test below covers the other order, where the controls are already there and the
    // signal has already gone out.
    connect(window, &TFVNKDesigner::designerCustomized, this, [this] { connectControls(); });
    if (window->designer() && window->VNK_Bands_Generator)
        connectControls();
    // The filter sits on the application because the releases of interest may go to any widget,
    // and Enter goes to the line edit inside the format box.
    qApp->installEventFilter(this);
}

TVnkDesignerTools::~TVnkDesignerTools() {
    qApp->removeEventFilter(this);
}

const TranslationTable& TVnkDesignerTools::texts() {
    // The static reference registers the table once, on the first call. The ids are the keys that
    // text() looks up, so an id changed here must be changed at its callers too.
    static const auto& table = RegisterTranslationTable(
        TranslationTable(QStringLiteral("TVnkDesignerTools"))
            .addText(QStringLiteral("IDS_13"), QStringLiteral("Genera gruppo dati"),
                     QStringLiteral("Generate data group"))
            .addText(QStringLiteral("IDS_15"), QStringLiteral("Genera fonte dati"),
                     QStringLiteral("Generate source data"))
            .addText(QStringLiteral("IDS_22"), QStringLiteral("Distribuisci a sinistra"),
                     QStringLiteral("Distribute left"))
            .addText(QStringLiteral("IDS_24"), QStringLiteral("Distribuisci a destra"),
                     QStringLiteral("Distribute right"))
            .addText(QStringLiteral("IDS_31"),
                     QStringLiteral("Occorre selezionare una pagina del report valida!"),
                     QStringLiteral("You must select a valid report page!"))
            .addText(QStringLiteral("IDS_34"), QStringLiteral("Impossibile generare fonte dati!"),
                     QStringLiteral("Failed to generate data source!"))
            .addText(QStringLiteral("IDS_35"), QStringLiteral("Modifca fonte dati"),
                     QStringLiteral("Change data source"))
            .addText(QStringLiteral("IDS_36"),
                     QStringLiteral("Attenzione selezionare il gruppo o almeno un oggetto testo!"),
                     QStringLiteral("Please, select one data band or a memo text at least!"))
            .addText(QStringLiteral("IDS_37"), QStringLiteral("Ridimensiona e affianca"),
                     QStringLiteral("Resize side by side"))
            .addText(QStringLiteral("IDS_38"), QStringLiteral("Una fonte dati dati chiamata %s esiste già!"),
                     QStringLiteral("A data source named %s exists yet!"))
            .addText(QStringLiteral("IDS_39"), QStringLiteral("Nome oggetto già utilizzato"),
                     QStringLiteral("Object name already used"))
            .addText(QStringLiteral("IDS_40"), QStringLiteral("Ridimensiona fino a"),
                     QStringLiteral("Resize up to"))
            .addText(QStringLiteral("FormatKind"), QStringLiteral("Formato di visualizzazione"),
                     QStringLiteral("Display format")));
    return table;
}

QString TVnkDesignerTools::text(const QString& id) const {
    return m_texts->GetTextOrDefault(id);
}

ReportDesigner* TVnkDesignerTools::designer() const {
    return m_window->designer();
}

void TVnkDesignerTools::connectControls() {
    // Leaving early without setting m_connected keeps the way open for a later designerCustomized
    // signal to do the wiring once the controls exist.
    if (m_connected || !m_window->VNK_Bands_Generator)
        return;
    m_connected = true;
    TFVNKDesigner* w = m_window;
    // Pairs each action with its handler, so a new tool button needs one more row here and a
    // member function without parameters.
    const std::pair<QAction*, void (TVnkDesignerTools::*)()> actions[] = {
        {w->VNK_Bands_Generator, &TVnkDesignerTools::GenerateBands},
        {w->VNK_Query_Generator, &TVnkDesignerTools::GenerateQuery},
        {w->VNK_DataSRC_Changer, &TVnkDesignerTools::ChangeDataSourceTool},
        {w->VNK_Affianca_L, &TVnkDesignerTools::DistributeLeft},
        {w->VNK_Affianca_R, &TVnkDesignerTools::DistributeRight},
        {w->VNK_Reform, &TVnkDesignerTools::DoRedimbyside},
        {w->VNK_SmartResize, &TVnkDesignerTools::ResizeUpTo},
    };
    for (const auto& [action, handler] : actions) {
        if (!action)
            continue;
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    }
    if (w->VNK_Frmt_Kind)
        connect(w->VNK_Frmt_Kind, &QComboBox::activated, this, &TVnkDesignerTools::ApplyFormatKind);
    if (QComboBox* format = w->VNK_Frmt_Numeric) {
        format->setEditable(true);
        // Keeps a typed format from being added to the box's list; the entries come from
        // showPanel() alone.
        format->setInsertPolicy(QComboBox::NoInsert);
        // The activated signal comes from the user's choice and not from a setCurrentIndex() call,
        // so refreshing the panel does not apply a format.
        connect(format, &QComboBox::activated, this, &TVnkDesignerTools::ApplyFormatString);
    }
    if (ReportDesigner* d = designer()) {
        connect(d, &ReportDesigner::selectionChanged, this, &TVnkDesignerTools::SyncFormatPanel);
        // The boxes go with the designer: from then on the hook has nothing to look at.
        connect(d, &QObject::destroyed, this, [this] {
            qApp->removeEventFilter(this);
            // Clearing the flag makes eventFilter() return at once and lets connectControls() run
            // again for the next designer.
            m_connected = false;
        });
    }
    // Gives the panel a state that fits the present selection without waiting for the first change
    // or click.
    SyncFormatPanel();
}

// Swallows just one kind of event, Enter in the format box; everything else is passed on by
// returning false. A mouse release is merely taken as a sign that the selection may have changed.
bool TVnkDesignerTools::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the application passes here: the type test comes first.
    if (!m_connected)
        return false;
    if (event->type() == QEvent::KeyPress && m_window->VNK_Frmt_Numeric &&
        watched == m_window->VNK_Frmt_Numeric->lineEdit()) {
        // A typed format applies with Enter as well (the box itself keeps Enter to itself).
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt::Key_Enter is the key of the numeric keypad and Qt::Key_Return the main one, so both
        // are tested.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyFormatString();
            return true;
        }
        return false;
    }
    // One click can pass here several times, as Qt delivers it to more than one object. While
    // m_syncPending is set the further passes are ignored, so a click leads to one refresh.
    if (event->type() != QEvent::MouseButtonRelease || m_syncPending || !m_window->DecFrmt)
        return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    // Working in the two boxes does not reset them.
    QWidget* focus = QApplication::focusWidget();
    // A refresh at this moment would overwrite a format that is half typed or a kind being chosen,
    // so a click is ignored while the focus is in the panel.
    if (focus && (focus == m_window->VNK_Frmt_Kind || focus == m_window->VNK_Frmt_Numeric ||
                  m_window->DecFrmt->isAncestorOf(focus)))
        return false;
    m_syncPending = true;
    // After the release did its work (a selection made on release).
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the refresh so that a release arriving from now on can queue
        // the next one. The timer is bound to this object and does not fire once the object is
        // gone.
        m_syncPending = false;
        SyncFormatPanel();
    });
    return false;
}

void TVnkDesignerTools::recordStep(const QString& label) {
    ReportDesigner* d = designer();
    // The commit shows the change in the inspector and the trees; the canvas lays the page out again.
    d->commit(label);
    // The relayout comes after the commit and before the repaint, so the canvas draws the
    // positions the tool has just set.
    d->canvas()->relayout();
    d->canvas()->update();
}

// ---------------------------------------------------------------- data tools

void TVnkDesignerTools::GenerateBands() {
    ReportDesigner* d = designer();
    if (!d || !d->report())
        return;
    auto* page = qobject_cast<ReportPage*>(d->currentPage());
    // The page kind and the cast are both tested, since the bands are added to a ReportPage and
    // the current page may be of another sort or absent.
    if (d->pageKind() != ReportDesigner::PageKind::Report || !page) {
        showMessage(text(QStringLiteral("IDS_31")));
        return;
    }
    Report& report = *d->report();
    TDBMaster* dbm = m_window->dbMaster();
    TFGroupGenerate wizard(m_window);
    // Offers the names of the queries already on the first page, so that new bands can be tied to
    // an existing source as well as to a new name.
    if (const BasePage* first = report.page(0))
        for (ReportComponent* c : first->allObjects())
            if (qobject_cast<SqliteQuery*>(c))
                wizard.addDataSource(c->name());
    // Adding entries can select the first one by itself; -1 leaves the choice open.
    wizard.cbb1->setCurrentIndex(-1);
    const TFileProp* firstTest = dbm ? dbm->GetTestFile(0) : nullptr;
    // The channels are taken from the first test file. Each entry carries its index in CHNList()
    // beside its name. With no data base or no test the list stays empty and the wizard still
    // opens.
    if (firstTest)
        for (int i = 0; i < firstTest->CHNList().size(); ++i)
            wizard.lst1->addChannel(PairValue(firstTest->CHNList()[i]), i);
    wizard.DBM = dbm;
    wizard.Designer = d;
    if (dialogProvider().exec(&wizard) != QDialog::Accepted)
        return;

    const QString name = MakeComponentName(wizard.cbb1->currentText());
    d->ensureSnapshot();
    // Two results stop the tool before a band is made. SQ_Exists is not among them, unlike in
    // GenerateQuery(): the bands are then made for the source that already bears the name.
    const int r = CreateSourceQuery(report, dbm, name, wizard.FilterName);
    if (r == SQ_NoDataPage) {
        showMessage(text(QStringLiteral("IDS_34")));
        return;
    }
    if (r == SQ_NameUsed) {
        showMessage(text(QStringLiteral("IDS_39")));
        return;
    }
    TGrp_Info info;
    info.setTitle(wizard.Edit1->text());
    info.setNumericColumn(wizard.chk1->isChecked());
    info.setCreateHeaderGroup(wizard.chkCHNHeader->isChecked());
    info.setGridV(wizard.chk2->isChecked());
    info.setGridH(wizard.chk3->isChecked());
    info.setPageDimension(float(wizard.SE_DimPage->value()));
    // The wizard asks for centimetres.
    info.setOffsetX(StrToFloatDef(wizard.ED_Offset->text().trimmed(), 0) * 10);
    // The number of decimals becomes a printf-style format: 2 gives "%0.2f" and 0 gives "%0.0f".
    info.setFormatoDec(QStringLiteral("%0.") + QString::number(wizard.SE_Decimals->value()) +
                       QLatin1Char('f'));
    const int alignment = wizard.alignmentIndex();
    // Index 1 is right and 2 is centre; any other index, including one for no choice, falls back
    // to left.
    info.setAlignment(alignment == 1   ? TGrp_Info::taRightJustify
                      : alignment == 2 ? TGrp_Info::taCenter
                                       : TGrp_Info::taLeftJustify);
    info.setUMis_Under(wizard.CB_UmisUnder->isChecked());
    QStringList channels;
    for (int i = 0; i < wizard.lst2->count(); ++i)
        channels << wizard.lst2->item(i)->text();
    // The number column is put in front before either band is built, so header and data get the
    // same list. With channels A and B both receive "N°.", A, B.
    if (info.NumericColumn())
        channels.prepend(QStringLiteral("N°."));

    if (info.CreateHeaderGroup())
        AddHeaderBand(*page, name, channels, info);
    Band* data = AddDataBand(*page, name, channels, info);
    if (wizard.chkCHNLower->isChecked())
        AddFooterBand(*page);
    // The new data band becomes the selection, ready for the layout and format tools. The data
    // tree is reloaded because a source may have been added, and the step is recorded last so that
    // it covers source and bands together.
    d->select(data, true);
    d->reloadDataTree();
    recordStep(text(QStringLiteral("IDS_13")));
}

void TVnkDesignerTools::GenerateQuery() {
    ReportDesigner* d = designer();
    if (!d || !d->report())
        return;
    TDBMaster* dbm = m_window->dbMaster();
    TFDlgFonteDati dialog(m_window);
    // The types on offer come from the first test file; without a data base or a test the list is
    // empty.
    if (const TFileProp* first = dbm ? dbm->GetTestFile(0) : nullptr)
        dialog.GroupList->addItems(first->ListTipi());
    dialog.GroupList->setCurrentIndex(-1);
    dialog.setDBM(dbm);
    if (dialogProvider().exec(&dialog) != QDialog::Accepted)
        return;
    const QString name = MakeComponentName(dialog.Edit1->text());
    d->ensureSnapshot();
    // All three refusals return before recordStep(), so a message to the user leaves no undo step
    // behind. Here an existing source is a refusal too, because making a new one is the tool's
    // whole purpose.
    switch (CreateSourceQuery(*d->report(), dbm, name, dialog.Get_Filter())) {
    case SQ_NameUsed:
        showMessage(text(QStringLiteral("IDS_39")));
        return;
    case SQ_NoDataPage:
        showMessage(text(QStringLiteral("IDS_34")));
        return;
    case SQ_Exists:
        showMessage(substitute(text(QStringLiteral("IDS_38")), name));
        return;
    default:
        break;
    }
    d->reloadDataTree();
    recordStep(text(QStringLiteral("IDS_15")));
}

void TVnkDesignerTools::ChangeDataSourceTool() {
    ReportDesigner* d = designer();
    if (!d || !d->report())
        return;
    const QList<ReportComponent*> selection = d->selection();
    // One data band or one memo in the selection is enough to go on; objects of other kinds may be
    // selected with it.
    const bool any = std::any_of(selection.begin(), selection.end(), [](ReportComponent* c) {
        auto* band = qobject_cast<Band*>(c);
        return (band && band->isDataBand()) || qobject_cast<MemoView*>(c);
    });
    if (!any) {
        showMessage(text(QStringLiteral("IDS_36")));
        return;
    }
    TFDlgChangeDatasrc dialog(m_window);
    for (ReportDataSet* ds : DatabaseDataSets(*d->report())) {
        // Each entry carries the data set object as well as its name. The new source is taken from
        // this pointer, while the old one is matched by its name.
        dialog.cbb_New->addItem(ds->name(), QVariant::fromValue<QObject*>(ds));
        dialog.cbb_Old->addItem(ds->name(), QVariant::fromValue<QObject*>(ds));
    }
    dialog.cbb_New->setCurrentIndex(-1);
    const QString current = FirstBandDataSetName(selection);
    // Preselects the source the selection uses now. MatchFixedString ignores case, and a name that
    // is not in the list gives -1, which leaves the box empty.
    dialog.cbb_Old->setCurrentIndex(
        current.isEmpty() ? -1 : dialog.cbb_Old->findText(current, Qt::MatchFixedString));
    if (dialogProvider().exec(&dialog) != QDialog::Accepted)
        return;
    // The dialog can be accepted with a box left empty; the report is then not touched.
    if (dialog.cbb_Old->currentIndex() >= 0 && dialog.cbb_New->currentIndex() >= 0) {
        auto* newDataSet = qobject_cast<ReportDataSet*>(dialog.cbb_New->currentData().value<QObject*>());
        d->ensureSnapshot();
        ChangeDataSource(selection, dialog.cbb_Old->currentText(), newDataSet);
    }
    recordStep(text(QStringLiteral("IDS_35")));
}

// ---------------------------------------------------------------- format panel

void TVnkDesignerTools::showPanel(const FormatPanelState& panel) {
    QComboBox* kind = m_window->VNK_Frmt_Kind;
    QComboBox* format = m_window->VNK_Frmt_Numeric;
    if (!kind || !format)
        return;
    // With the signals blocked, filling the boxes cannot reach the slots that would write the
    // shown format back into the selected objects.
    const QSignalBlocker blockKind(kind);
    const QSignalBlocker blockFormat(format);
    kind->setCurrentIndex(panel.kind);
    kind->setEnabled(panel.kindEnabled);
    format->setEnabled(panel.formatEnabled);
    if (panel.formatEnabled) {
        QStringList items;
        for (int i = 0; i < format->count(); ++i)
            items << format->itemText(i);
        // The list is rebuilt only when it differs, since this runs after nearly every click. A
        // disabled box keeps its old entries.
        if (items != panel.formats) {
            format->clear();
            format->addItems(panel.formats);
        }
    }
    // The index is cleared first, because changing it also changes the edit text. The format set
    // afterwards therefore stays, even when it is not in the list.
    format->setCurrentIndex(-1);
    format->setEditText(panel.format);
}

void TVnkDesignerTools::SyncFormatPanel() {
    ReportDesigner* d = designer();
    // The work is done by the global function of the same name. The leading :: is needed, as the
    // plain name would find this member.
    if (!d || !m_window->DecFrmt)
        return;
    ::SyncFormatPanel(d->selection(), m_panel);
    showPanel(m_panel);
}

void TVnkDesignerTools::ApplyFormatKind(int kind) {
    ReportDesigner* d = designer();
    if (!d)
        return;
    const QList<ReportComponent*> selection = d->selection();
    // A negative kind means that no entry is chosen, so there is nothing to apply.
    if (selection.isEmpty() || kind < 0)
        return;
    d->ensureSnapshot();
    ::ApplyFormatKind(selection, kind, m_panel);
    // The kind box stays usable after a choice, so the user can go straight on to another kind.
    m_panel.kindEnabled = true;
    showPanel(m_panel);
    recordStep(text(QStringLiteral("FormatKind")));
}

void TVnkDesignerTools::ApplyFormatString() {
    ReportDesigner* d = designer();
    if (!d || !m_window->VNK_Frmt_Numeric)
        return;
    const QList<ReportComponent*> selection = d->selection();
    if (selection.isEmpty())
        return;
    // Takes the text as it stands in the box, so a typed format and one picked from the list are
    // applied alike. Both the activated signal and Enter in eventFilter() lead here.
    const QString boxText = m_window->VNK_Frmt_Numeric->currentText();
    d->ensureSnapshot();
    ::ApplyFormatString(selection, boxText);
    // Keeps the stored state in line with the box, which already shows this text and needs no
    // refill.
    m_panel.format = boxText;
    recordStep(text(QStringLiteral("FormatKind")));
}

// ---------------------------------------------------------------- layout

void TVnkDesignerTools::DistributeLeft() {
    // The undo snapshot has to be requested before the objects move, and the step recorded after;
    // DistributeRight() follows the same order.
    if (ReportDesigner* d = designer()) {
        d->ensureSnapshot();
        ::DistributeLeft(d->selection());
        recordStep(text(QStringLiteral("IDS_22")));
    }
}

void TVnkDesignerTools::DistributeRight() {
    if (ReportDesigner* d = designer()) {
        d->ensureSnapshot();
        ::DistributeRight(d->selection());
        recordStep(text(QStringLiteral("IDS_24")));
    }
}

void TVnkDesignerTools::DoRedimbyside() {
    ReportDesigner* d = designer();
    if (d)
        d->ensureSnapshot();
    // The step is recorded only when the function reports true, so a call that reports false
    // leaves no entry in the undo list. ResizeUpTo() works in the same way.
    if (d && ::DoRedimbyside(d->selection()))
        recordStep(text(QStringLiteral("IDS_37")));
}

void TVnkDesignerTools::ResizeUpTo() {
    ReportDesigner* d = designer();
    if (d)
        d->ensureSnapshot();
    if (d && ::ResizeUpTo(d->selection()))
        recordStep(text(QStringLiteral("IDS_40")));
}

void RegisterVnkDesignerTools() {
    auto& factory = panelWindowFactories().designer;
    // The present factory is copied, because the variable is about to be replaced. A lambda that
    // went through the reference would end up calling itself.
    auto make = factory;
    // With no factory registered there is nothing to wrap, so this call must come after the one
    // that registers the designer window.
    if (!make)
        return;
    factory = [make](QWidget* owner) -> std::unique_ptr<TVnkDesignerWindow> {
        std::unique_ptr<TVnkDesignerWindow> window = make(owner);
        // The cast gives null for a window of another class; attach() accepts that and the window
        // is returned without tools.
        TVnkDesignerTools::attach(dynamic_cast<TFVNKDesigner*>(window.get()));
        return window;
    };
}
