/*
 * Runs the main window in which a report template is edited: its actions, bars and docks, the page
 * tabs, the selection, and the undo history. A change follows one path: ensureSnapshot() holds the
 * template's XML from before it, the model is altered in place, and commit() serialises the report
 * again and, if the bytes differ, pushes a SnapshotCommand with both states. Undo and redo reload
 * one of those states through restoreSnapshot(), so objects are found again by name, not by
 * pointer. Tabs share one index with the report's pages, with the script's tab right after the
 * last page. Selection changes end in selectionChangedInternally(), which refreshes the inspector,
 * report tree, actions and status line.
 */
#include "platform/report/designer/ReportDesigner.h"

#include "platform/i18n/FormTranslation.h"
#include "platform/report/designer/ComponentEditor.h"
#include "platform/report/designer/ComponentEditorRegistry.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignerDialogs.h"
#include "platform/report/designer/DesignerIcons.h"
#include "platform/report/designer/DesignerInternal.h"
#include "platform/report/designer/DesignerPanels.h"
#include "platform/report/designer/DesignerTexts.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/DialogPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/ReportView.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/report/model/TemplateStream.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QDoubleValidator>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace platform {

using designer::CanvasView;
using designer::DesignCanvas;
using designer::isDataObject;

// One recorded change: the report's template before and after it, with the selection and page.
class ReportDesigner::SnapshotCommand : public QUndoCommand {
public:
    // Both states are whole templates, but QByteArray shares its data: the "after" of one step and
    // the "before" of the next are normally the same buffer, so a step costs about one template in
    // memory. The page is the one shown at commit time, and it serves undo and redo alike.
    SnapshotCommand(ReportDesigner* d, const QString& text, QByteArray before, QByteArray after,
                    QStringList selBefore, QStringList selAfter, int page)
        : QUndoCommand(text), m_d(d), m_before(std::move(before)), m_after(std::move(after)),
          m_selBefore(std::move(selBefore)), m_selAfter(std::move(selAfter)), m_page(page) {}
    void undo() override { m_d->restoreSnapshot(m_before, m_selBefore, m_page); }
    void redo() override {
        if (m_first) { // the change is already in place
            m_first = false;
            return;
        }
        m_d->restoreSnapshot(m_after, m_selAfter, m_page);
    }

private:
    ReportDesigner* m_d;
    QByteArray m_before, m_after;
    QStringList m_selBefore, m_selAfter;
    int m_page;
    // QUndoStack::push() calls redo() itself. Without this flag each commit() would reload the
    // report it has just saved and replace the objects that callers still hold, such as the one
    // addObject() is about to return.
    bool m_first = true;
};

namespace {

// One row for each action. The name gives the QAction its object name, "act" plus the name, and
// picks its icon; an empty key means no shortcut.
struct ActionDef {
    ReportDesigner::Action id;
    const char* name;
    QKeySequence key;
    bool checkable;
};

using A = ReportDesigner::Action;
// Made on first use: key sequences need the application object.
const std::vector<ActionDef>& actionDefs() {
    // The order of rows is free, because createActions() stores each action at the index of its
    // id. An id with no row would leave a null pointer in m_actions, and the code below uses the
    // result of action() without testing it, so a new Action value needs its row here.
    static const std::vector<ActionDef> defs = {
        {A::NewItem, "NewItem", {}, false},
        {A::NewReport, "NewReport", {}, false},
        {A::NewPage, "NewPage", {}, false},
        {A::NewDialog, "NewDialog", {}, false},
        {A::Open, "Open", QKeySequence::Open, false},
        {A::Save, "Save", QKeySequence::Save, false},
        {A::SaveAs, "SaveAs", {}, false},
        {A::Preview, "Preview", QKeySequence(Qt::CTRL | Qt::Key_P), false},
        {A::PageSettings, "PageSettings", {}, false},
        {A::Undo, "Undo", QKeySequence::Undo, false},
        {A::Redo, "Redo", QKeySequence::Redo, false},
        {A::Cut, "Cut", QKeySequence::Cut, false},
        {A::Copy, "Copy", QKeySequence::Copy, false},
        {A::Paste, "Paste", QKeySequence::Paste, false},
        {A::Delete, "Delete", {}, false},
        {A::DeletePage, "DeletePage", {}, false},
        {A::SelectAll, "SelectAll", QKeySequence::SelectAll, false},
        {A::Group, "Group", QKeySequence(Qt::CTRL | Qt::Key_G), false},
        {A::Ungroup, "Ungroup", QKeySequence(Qt::CTRL | Qt::Key_U), false},
        {A::Edit, "Edit", {}, false},
        {A::Find, "Find", QKeySequence::Find, false},
        {A::Replace, "Replace", QKeySequence::Replace, false},
        {A::FindNext, "FindNext", QKeySequence::FindNext, false},
        {A::BringToFront, "BringToFront", {}, false},
        {A::SendToBack, "SendToBack", {}, false},
        {A::ReportData, "ReportData", {}, false},
        {A::Variables, "Variables", {}, false},
        {A::ReportStyles, "ReportStyles", {}, false},
        {A::ReportOptions, "ReportOptions", {}, false},
        {A::ToolBars, "ToolBars", {}, false},
        {A::StandardBar, "StandardBar", {}, true},
        {A::TextBar, "TextBar", {}, true},
        {A::FrameBar, "FrameBar", {}, true},
        {A::AlignmentBar, "AlignmentBar", {}, true},
        {A::ObjectInspector, "ObjectInspector", {}, true},
        {A::DataTree, "DataTree", {}, true},
        {A::ReportTree, "ReportTree", {}, true},
        {A::ShowRulers, "ShowRulers", {}, true},
        {A::ShowGuides, "ShowGuides", {}, true},
        {A::DeleteGuides, "DeleteGuides", {}, false},
        {A::Options, "Options", {}, false},
        {A::AlignLeft, "AlignLeft", {}, false},
        {A::AlignHCenter, "AlignHCenter", {}, false},
        {A::AlignRight, "AlignRight", {}, false},
        {A::AlignTop, "AlignTop", {}, false},
        {A::AlignVCenter, "AlignVCenter", {}, false},
        {A::AlignBottom, "AlignBottom", {}, false},
        {A::SameWidth, "SameWidth", {}, false},
        {A::SameHeight, "SameHeight", {}, false},
        {A::FontBold, "FontBold", QKeySequence(Qt::CTRL | Qt::Key_B), true},
        {A::FontItalic, "FontItalic", QKeySequence(Qt::CTRL | Qt::Key_I), true},
        {A::FontUnderline, "FontUnderline", {}, true},
        {A::TextAlignLeft, "TextAlignLeft", {}, false},
        {A::TextAlignCenter, "TextAlignCenter", {}, false},
        {A::TextAlignRight, "TextAlignRight", {}, false},
        {A::FrameAll, "FrameAll", {}, false},
        {A::FrameNone, "FrameNone", {}, false},
        {A::FrameTop, "FrameTop", {}, false},
        {A::FrameBottom, "FrameBottom", {}, false},
        {A::FrameLeft, "FrameLeft", {}, false},
        {A::FrameRight, "FrameRight", {}, false},
        {A::ZoomIn, "ZoomIn", QKeySequence::ZoomIn, false},
        {A::ZoomOut, "ZoomOut", QKeySequence::ZoomOut, false},
    };
    return defs;
}

// Pixels to millimetres with one decimal, written with a dot whatever the locale. The 37.8 px that
// addObject() gives a new band, one centimetre, reads "10.0".
QString mmText(double px) {
    return QString::number(px / ReportPage::pixelsPerMillimetre, 'f', 1);
}

} // namespace

// Supplies the entries of the bands menu. The two kinds left out are missing from that menu only:
// addObject() does not consult this list and takes any band class the registry knows.
QStringList ReportDesigner::insertableBandClasses() {
    QStringList out;
    for (Band::Kind k : Band::allKinds())
        if (k != Band::Kind::DetailData && k != Band::Kind::SubdetailData)
            out << Band::kindClassName(k);
    return out;
}

// Marks clipboard data as designer objects. updateControls() looks for this type to decide whether
// Paste is enabled.
QString ReportDesigner::clipboardMimeType() {
    return QStringLiteral("application/x-varnok-report-objects");
}

QString ReportDesigner::fieldMimeType() {
    return QStringLiteral("application/x-varnok-report-field");
}

ReportDesigner::ReportDesigner(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("ReportDesigner"));
    // QMainWindow makes itself a top-level window by default. Plain widget flags let the designer
    // sit inside its parent's layout like any other child.
    setWindowFlags(Qt::Widget);
    setDockNestingEnabled(true);
    m_undo = new QUndoStack(this);
    // Each command holds whole templates, so the limit bounds memory as well as history.
    // QUndoStack accepts a limit only while it is empty, hence here, before the first push.
    m_undo->setUndoLimit(100);

    m_canvas = new DesignCanvas(this);
    m_view = new CanvasView(m_canvas);
    m_code = new QPlainTextEdit;
    m_code->setObjectName(QStringLiteral("CodeEditor"));
    m_code->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_code->setFont(mono);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("PageTabs"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_code);
    auto* central = new QWidget;
    auto* l = new QVBoxLayout(central);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_stack, 1);
    l->addWidget(m_tabs);
    setCentralWidget(central);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(m_status, 1);

    // The order matters. Creating the actions already switches rulers and guides on, which needs
    // the view and canvas made above, and the bars and docks then pick up finished actions through
    // action(). Until m_texts is set below, text() answers with its fallback.
    createActions();
    createBars();
    createDocks();
    m_texts = new FormTranslation(this, designer::designerTexts());
    connect(m_texts, &FormTranslation::languageChanged, this, [this] { retranslate(); });

    connect(m_tabs, &QTabBar::currentChanged, this, &ReportDesigner::onPageTab);
    connect(m_undo, &QUndoStack::indexChanged, this, [this] { updateControls(); });
    // The signal comes when the document turns modified, not at each key. The report counts as
    // modified from then on, although the new script still sits in the editor alone until
    // syncCodeToReport() takes it over. m_restoring keeps text loaded by the designer itself from
    // setting the flag.
    connect(m_code, &QPlainTextEdit::modificationChanged, this, [this](bool changed) {
        if (changed && !m_restoring)
            setModifiedFlag(true);
    });
    // Positions are shown relative to the content origin, not to the canvas corner.
    connect(m_canvas, &DesignCanvas::cursorMoved, this, [this](const QPointF& p) {
        const QPointF c = p - m_canvas->contentOrigin();
        m_status->setToolTip(text(QStringLiteral("StatusCursor")).arg(mmText(c.x()), mmText(c.y())));
        updateStatus(c);
    });
    connect(m_view, &CanvasView::guideRequested, this,
            [this](Qt::Orientation o, double pos) { addGuide(o, pos); });
    retranslate();
    updateControls();
}

ReportDesigner::~ReportDesigner() {
    // Must run while the canvas, bars and docks still exist, since saveState() and showGrid() read
    // them.
    saveSettings();
    // Children go after this body: none of them may reach the report or the selection any more.
    m_undo->disconnect(this);
    // clear() emits indexChanged, which is tied to updateControls(); with the connection cut
    // above, emptying the stack no longer touches the actions.
    m_undo->clear();
    m_report = nullptr;
    m_selection.clear();
}

void ReportDesigner::closeEvent(QCloseEvent* event) {
    // The host decides about closing; the designer never asks.
    event->accept();
}

// Only a null default falls back to the id. A default that is empty but not null is used as it is,
// so a caller can ask for "no text" instead of seeing the bare id.
QString ReportDesigner::text(const QString& id, const QString& defaultText) const {
    const QString fallback = defaultText.isNull() ? id : defaultText;
    return m_texts ? m_texts->GetTextOrDefault(id, fallback) : fallback;
}

// --- actions and bars

void ReportDesigner::createActions() {
    m_actions.resize(int(Action::Count_));
    for (const ActionDef& d : actionDefs()) {
        auto* a = new QAction(this);
        a->setObjectName(QStringLiteral("act") + QString::fromLatin1(d.name));
        a->setShortcut(d.key);
        // Together with addAction() below, this limits shortcuts to times when the focus is in the
        // designer or one of its children. A host window can then keep its own Ctrl+S or Ctrl+C
        // elsewhere.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setCheckable(d.checkable);
        a->setIcon(designer::actionIcon(QString::fromLatin1(d.name)));
        m_actions[int(d.id)] = a;
        addAction(a);
    }
    auto on = [this](Action id, auto fn) { connect(action(id), &QAction::triggered, this, fn); };
    on(Action::NewItem, [this] { newItem(); });
    on(Action::NewReport, [this] {
        if (m_restrictions & DontCreateReport)
            return;
        // Taken before Clear(): afterwards the old template is gone, and commit() would have no
        // state for undo to return to.
        ensureSnapshot();
        m_report->Clear();
        m_report->addReportPage();
        rebuildTabs();
        setCurrentPage(1);
        commit(text(QStringLiteral("UndoChange")));
    });
    on(Action::NewPage, [this] { newPage(false); });
    on(Action::NewDialog, [this] { newPage(true); });
    on(Action::Open, [this] { doOpen(); });
    on(Action::Save, [this] { doSave(false); });
    on(Action::SaveAs, [this] { doSave(true); });
    on(Action::Preview, [this] { preview(); });
    on(Action::PageSettings, [this] { pageSettings(); });
    // Script text still waiting in the editor is committed first and becomes a step of its own.
    // Undo then takes back that edit, rather than an older change with the typed text lost.
    on(Action::Undo, [this] {
        syncCodeToReport();
        m_undo->undo();
    });
    on(Action::Redo, [this] { m_undo->redo(); });
    on(Action::Cut, [this] {
        copySelection();
        deleteSelection();
    });
    on(Action::Copy, [this] { copySelection(); });
    on(Action::Paste, [this] { paste(); });
    on(Action::Delete, [this] { deleteSelection(); });
    on(Action::DeletePage, [this] { deletePage(); });
    on(Action::SelectAll, [this] { selectAll(); });
    on(Action::Group, [this] { groupSelection(); });
    on(Action::Ungroup, [this] { ungroupSelection(); });
    on(Action::Edit, [this] {
        if (!selection().isEmpty())
            editObject(selection().first());
    });
    on(Action::Find, [this] { findDialog(false); });
    on(Action::Replace, [this] { findDialog(true); });
    // Does nothing while no search text has been set; the message appears when there is a text but
    // findText() fails to find it.
    on(Action::FindNext, [this] {
        if (!m_findText.isEmpty() && !findText(m_findText, m_findCase))
            showMessage(text(QStringLiteral("NotFound")).arg(m_findText));
    });
    on(Action::BringToFront, [this] { bringToFront(); });
    on(Action::SendToBack, [this] { sendToBack(); });
    on(Action::ReportData, [this] { reportData(); });
    on(Action::Variables, [this] { reportVariables(); });
    on(Action::ReportOptions, [this] { reportOptions(); });
    on(Action::DeleteGuides, [this] { deleteGuides(); });
    on(Action::Options, [this] { designerOptions(); });
    for (Action a : {Action::AlignLeft, Action::AlignHCenter, Action::AlignRight, Action::AlignTop,
                     Action::AlignVCenter, Action::AlignBottom, Action::SameWidth, Action::SameHeight})
        on(a, [this, a] { alignSelection(a); });
    for (Action a : {Action::FontBold, Action::FontItalic, Action::FontUnderline, Action::TextAlignLeft,
                     Action::TextAlignCenter, Action::TextAlignRight, Action::FrameAll, Action::FrameNone,
                     Action::FrameTop, Action::FrameBottom, Action::FrameLeft, Action::FrameRight})
        on(a, [this, a] { applyFormat(a); });
    // Both steps use the same factor, so zooming in and out again returns to the start: 100% goes
    // to 125% and back.
    on(Action::ZoomIn, [this] { setZoom(zoom() * 1.25); });
    on(Action::ZoomOut, [this] { setZoom(zoom() / 1.25); });
    connect(action(Action::ShowRulers), &QAction::toggled, this,
            [this](bool v) { m_view->setRulersVisible(v); });
    connect(action(Action::ShowGuides), &QAction::toggled, this,
            [this](bool v) { m_canvas->setShowGuides(v); });
    // Checked after the connections are made: the actions start unchecked, so this emits toggled
    // and brings the view and canvas into line. Checked earlier, the state of the action and of
    // the canvas could differ.
    action(Action::ShowRulers)->setChecked(true);
    action(Action::ShowGuides)->setChecked(true);
    // The model keeps no styles: there is nothing for a styles dialog to edit.
    action(Action::ReportStyles)->setEnabled(false);

    auto* barsMenu = new QMenu(this);
    barsMenu->setObjectName(QStringLiteral("ToolBarsMenu"));
    for (Action a : {Action::StandardBar, Action::TextBar, Action::FrameBar, Action::AlignmentBar})
        barsMenu->addAction(action(a));
    action(Action::ToolBars)->setMenu(barsMenu);

    m_bandsMenu = new QMenu(this);
    m_bandsMenu->setObjectName(QStringLiteral("BandsMenu"));
    for (const QString& cls : insertableBandClasses()) {
        QAction* a = m_bandsMenu->addAction(cls);
        // The "band" prefix is four characters long, and retranslate() cuts it off with mid(4) to
        // get the class name back. Change one and the other must follow.
        a->setObjectName(QStringLiteral("band") + cls);
        a->setIcon(designer::actionIcon(QStringLiteral("Bands")));
        connect(a, &QAction::triggered, this, [this, cls] { addObject(cls); });
    }
    m_recentMenu = new QMenu(this);
    m_recentMenu->setObjectName(QStringLiteral("RecentMenu"));
}

// Null for an index outside the list, Count_ included.
QAction* ReportDesigner::action(Action id) const {
    const int i = int(id);
    return i >= 0 && i < m_actions.size() ? m_actions[i] : nullptr;
}

QToolBar* ReportDesigner::toolBar(Bar id) const {
    return m_bars.value(int(id));
}

void ReportDesigner::createBars() {
    // The object name is needed for more than lookups: saveState() and restoreState() of
    // QMainWindow identify bars by it. Renaming a bar makes its saved position unreadable. The
    // same holds for the docks.
    auto bar = [this](Bar id, const char* name, Qt::ToolBarArea area) {
        auto* b = new QToolBar(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIconSize(QSize(16, 16));
        addToolBar(area, b);
        m_bars.insert(int(id), b);
        return b;
    };
    QToolBar* std = bar(Bar::Standard, "StandardBar", Qt::TopToolBarArea);
    for (Action a : {Action::NewPage, Action::Open, Action::Save, Action::Preview, Action::NewDialog})
        std->addAction(action(a));
    std->addSeparator();
    for (Action a : {Action::Cut, Action::Copy, Action::Paste, Action::Undo, Action::Redo})
        std->addAction(action(a));
    std->addSeparator();
    for (Action a : {Action::Group, Action::Ungroup, Action::ZoomOut})
        std->addAction(action(a));
    m_zoomBox = new QComboBox(std);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_zoomBox->setEditable(true);
    for (int z : {50, 75, 100, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z));
    m_zoomBox->setCurrentText(QStringLiteral("100%"));
    m_zoomBox->setMaximumWidth(72);
    std->addWidget(m_zoomBox);
    std->addAction(action(Action::ZoomIn));
    // Accepts the number with or without the sign: "150%" becomes 150 and then a zoom of 1.5. Text
    // such as "abc" or "0%" changes nothing. In both cases the box is then rewritten from zoom(),
    // so it shows the zoom in force and not what was typed.
    connect(m_zoomBox, &QComboBox::textActivated, this, [this](const QString& t) {
        bool ok = false;
        const double percent = QString(t).remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        if (ok && percent > 0)
            setZoom(percent / 100);
        m_zoomBox->setCurrentText(QStringLiteral("%1%").arg(qRound(zoom() * 100)));
    });
    // Follows zoom changes made elsewhere, for example by the zoom actions: 1.25 is shown as
    // "125%".
    connect(m_canvas, &DesignCanvas::zoomChanged, m_zoomBox, [this](double z) {
        const QSignalBlocker block(m_zoomBox);
        m_zoomBox->setCurrentText(QStringLiteral("%1%").arg(qRound(z * 100)));
    });
    // The tool button exists only once the action is on the bar, so it is fetched from there. In
    // this popup mode a click on the button still opens a report, while its arrow shows the recent
    // files.
    if (auto* open = qobject_cast<QToolButton*>(std->widgetForAction(action(Action::Open)))) {
        open->setMenu(m_recentMenu);
        open->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QToolBar* txt = bar(Bar::Text, "TextBar", Qt::TopToolBarArea);
    m_fontName = new QFontComboBox(txt);
    m_fontName->setObjectName(QStringLiteral("FontNameBox"));
    m_fontName->setMaximumWidth(160);
    m_fontSize = new QComboBox(txt);
    m_fontSize->setObjectName(QStringLiteral("FontSizeBox"));
    m_fontSize->setEditable(true);
    for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
        m_fontSize->addItem(QString::number(size));
    m_fontSize->setValidator(new QDoubleValidator(1, 500, 1, m_fontSize));
    m_fontSize->setMaximumWidth(60);
    txt->addWidget(m_fontName);
    txt->addWidget(m_fontSize);
    connect(m_fontName, &QFontComboBox::textActivated, this,
            [this](const QString& family) { applyFont(family, 0); });
    connect(m_fontSize, &QComboBox::textActivated, this, [this](const QString& size) {
        applyFont(QString(), QString(size).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    });
    for (Action a : {Action::FontBold, Action::FontItalic, Action::FontUnderline, Action::TextAlignLeft,
                     Action::TextAlignCenter, Action::TextAlignRight})
        txt->addAction(action(a));
    QToolBar* frame = bar(Bar::Frame, "FrameBar", Qt::TopToolBarArea);
    for (Action a : {Action::FrameAll, Action::FrameNone, Action::FrameTop, Action::FrameBottom,
                     Action::FrameLeft, Action::FrameRight})
        frame->addAction(action(a));
    QToolBar* align = bar(Bar::Alignment, "AlignmentBar", Qt::TopToolBarArea);
    for (Action a : {Action::AlignLeft, Action::AlignHCenter, Action::AlignRight, Action::AlignTop,
                     Action::AlignVCenter, Action::AlignBottom, Action::SameWidth, Action::SameHeight})
        align->addAction(action(a));
    QToolBar* extra = bar(Bar::ExtraTools, "ExtraToolsBar", Qt::TopToolBarArea);
    extra->hide();
    QToolBar* obj = bar(Bar::Object, "ObjectBar", Qt::LeftToolBarArea);
    obj->setOrientation(Qt::Vertical);
    obj->setIconSize(QSize(22, 22));

    const std::pair<Action, Bar> toggles[] = {{Action::StandardBar, Bar::Standard},
                                              {Action::TextBar, Bar::Text},
                                              {Action::FrameBar, Bar::Frame},
                                              {Action::AlignmentBar, Bar::Alignment}};
    // Each action and its bar drive each other. This does not go round in circles, because
    // setChecked() emits toggled only when the state really changes.
    for (const auto& [a, b] : toggles) {
        QToolBar* tb = toolBar(b);
        QAction* act = action(a);
        act->setChecked(true);
        connect(act, &QAction::toggled, tb, &QToolBar::setVisible);
        // The signal's own argument is ignored on purpose: it is also false when the whole window
        // is hidden or minimised. isHidden() is true only if the bar itself was hidden, so the
        // check mark, and with it the bar, survives hiding the designer.
        connect(tb, &QToolBar::visibilityChanged, act, [act, tb](bool) { act->setChecked(!tb->isHidden()); });
    }
}

// addToolBar() makes the designer the bar's parent, so the bar is destroyed with it. Give it an
// object name if its place is to be kept by saveState().
void ReportDesigner::addHostToolBar(QToolBar* bar) {
    addToolBar(Qt::TopToolBarArea, bar);
}

void ReportDesigner::createDocks() {
    auto dock = [this](const char* name, QWidget* w, Qt::DockWidgetArea area, Action toggle) {
        auto* d = new QDockWidget(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setWidget(w);
        // Docks can be moved and closed but not floated, since DockWidgetFloatable is left out.
        d->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
        addDockWidget(area, d);
        QAction* a = action(toggle);
        a->setChecked(true);
        connect(a, &QAction::toggled, d, &QDockWidget::setVisible);
        // As with the bars, isHidden() is asked instead of the signal's argument. A dock lying
        // behind another in a tabbed area reports itself invisible too, and unchecking its action
        // then would really close it.
        connect(d, &QDockWidget::visibilityChanged, a, [a, d](bool) { a->setChecked(!d->isHidden()); });
        return d;
    };
    m_inspector = new designer::ObjectInspector(this);
    m_dataTree = new designer::DataTreePanel(this);
    m_reportTree = new designer::ReportTreePanel(this);
    QDockWidget* insp = dock("InspectorDock", m_inspector, Qt::LeftDockWidgetArea, Action::ObjectInspector);
    QDockWidget* tree = dock("ReportTreeDock", m_reportTree, Qt::LeftDockWidgetArea, Action::ReportTree);
    QDockWidget* data = dock("DataTreeDock", m_dataTree, Qt::RightDockWidgetArea, Action::DataTree);
    // The inspector was added first, but the split puts it below the report tree. The sizes that
    // follow ask for 200 for the tree and 400 for the inspector, so the inspector gets about twice
    // the height.
    splitDockWidget(tree, insp, Qt::Vertical);
    resizeDocks({tree, data}, {240, 250}, Qt::Horizontal);
    resizeDocks({tree, insp}, {200, 400}, Qt::Vertical);
}

// Runs once from the constructor, when there is no report yet, and again at each change of
// language. Texts composed here and not taken from a plain caption, such as band names, tab
// titles, tool hints and the status line, have to be set again one by one.
void ReportDesigner::retranslate() {
    m_texts->applyCaptions();
    for (QAction* a : m_bandsMenu->actions())
        a->setText(text(QStringLiteral("Band_") + a->objectName().mid(4)));
    rebuildTabTexts();
    if (m_report)
        m_dataTree->reload();
    buildObjectBar();
    updateStatus();
}

void ReportDesigner::setObjectClassHidden(const QString& className, bool hidden) {
    // Removed first in either case, so hiding a class twice leaves one entry and a single call
    // shows it again.
    m_hiddenClasses.removeAll(className);
    if (hidden)
        m_hiddenClasses << className;
    buildObjectBar();
}

bool ReportDesigner::isObjectClassHidden(const QString& className) const {
    return m_hiddenClasses.contains(className);
}

void ReportDesigner::setObjectClassHint(const QString& className, const QString& hint) {
    // Kept in a map and not only set on the action, because buildObjectBar() makes its actions
    // anew; a hint given once thus survives page and language changes.
    m_classHints.insert(className, hint);
    buildObjectBar();
}

// Null if the class is not on the bar at present. Do not keep the pointer: buildObjectBar()
// empties and refills this map, for instance at each change of page.
QAction* ReportDesigner::objectClassAction(const QString& className) const {
    return m_classActions.value(className);
}

void ReportDesigner::setNewDialogVisible(bool visible) {
    m_newDialogVisible = visible;
    applyRestrictions();
}

void ReportDesigner::setDataTreeFont(const QString& family) {
    m_dataTree->setTreeFont(family);
}

QString ReportDesigner::dataTreeFont() const {
    return m_dataTree->treeFont();
}

// Rebuilds the bar for the kind of page shown. A report page gets the bands menu and the view
// classes, a data page the data classes; a dialog page, the script or no report leaves the bar
// empty.
void ReportDesigner::buildObjectBar() {
    QToolBar* bar = toolBar(Bar::Object);
    if (!bar)
        return;
    bar->clear();
    m_classActions.clear();
    const PageKind kind = pageKind();
    if (kind == PageKind::Report) {
        QAction* bands =
            bar->addAction(designer::actionIcon(QStringLiteral("Bands")), text(QStringLiteral("BandsMenu")));
        bands->setObjectName(QStringLiteral("objBands"));
        bands->setMenu(m_bandsMenu);
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(bands)))
            b->setPopupMode(QToolButton::InstantPopup);
    }
    // The bar is already cleared here, so a restricted data page simply offers no tools.
    if (kind == PageKind::Data && (m_restrictions & DontEditInternalDatasets))
        return;
    for (const ObjectClassInfo& info : objectRegistry().classes()) {
        if (!info.designerTool || m_hiddenClasses.contains(info.className))
            continue;
        const bool fits = (kind == PageKind::Report && info.kind == ObjectClassInfo::Kind::View) ||
                          (kind == PageKind::Data && info.kind == ObjectClassInfo::Kind::Data);
        if (!fits)
            continue;
        const QString cls = info.className;
        QIcon icon = info.icon.isNull() ? designer::actionIcon(cls) : info.icon;
        // A hint set by the host wins over the translated text, which in turn wins over the
        // registry's own hint.
        const QString hint = m_classHints.value(cls, text(QStringLiteral("Class_") + cls, info.hint));
        QAction* a = bar->addAction(icon, hint);
        a->setObjectName(QStringLiteral("obj") + cls);
        a->setToolTip(hint);
        a->setCheckable(true);
        a->setChecked(m_pendingClass == cls);
        // triggered comes from the user alone, not from setChecked(), so setPendingClass() can
        // correct the check marks without being called again. A click on the tool already checked
        // arrives with on == false and cancels it.
        connect(a, &QAction::triggered, this,
                [this, cls](bool on) { setPendingClass(on ? cls : QString()); });
        m_classActions.insert(cls, a);
    }
}

// Holds the class chosen on the bar and keeps at most one tool checked. An empty name matches no
// key, so it unchecks every tool and restores the arrow cursor.
void ReportDesigner::setPendingClass(const QString& className) {
    m_pendingClass = className;
    for (auto it = m_classActions.begin(); it != m_classActions.end(); ++it)
        it.value()->setChecked(it.key() == className);
    m_canvas->setCursor(className.isEmpty() ? Qt::ArrowCursor : Qt::CrossCursor);
}

// --- settings

void ReportDesigner::setRestrictions(Restrictions r) {
    m_restrictions = r;
    applyRestrictions();
    buildObjectBar();
    m_inspector->reload();
}

void ReportDesigner::applyRestrictions() {
    // Hidden and disabled at once, so the shortcut does not work either. updateControls() leaves
    // the four actions handled this way alone; enabling one of them there would undo the
    // restriction at the next change of selection.
    auto allow = [this](Action id, bool on) {
        QAction* a = action(id);
        a->setVisible(on);
        a->setEnabled(on);
    };
    allow(Action::NewReport, !(m_restrictions & DontCreateReport));
    allow(Action::Open, !(m_restrictions & DontLoadReport));
    allow(Action::Save, !(m_restrictions & DontSaveReport));
    allow(Action::SaveAs, !(m_restrictions & DontSaveReport));
    m_recentMenu->menuAction()->setVisible(!(m_restrictions & DontShowRecentFiles));
    // The comma makes both calls one statement, so the if governs the menu as well as the popup
    // mode. Without recent files the button loses its menu and becomes a plain one.
    if (auto* open =
            qobject_cast<QToolButton*>(toolBar(Bar::Standard)->widgetForAction(action(Action::Open))))
        open->setPopupMode((m_restrictions & DontShowRecentFiles) ? QToolButton::DelayedPopup
                                                                  : QToolButton::MenuButtonPopup),
            open->setMenu((m_restrictions & DontShowRecentFiles) ? nullptr : m_recentMenu);
    action(Action::NewDialog)->setVisible(m_newDialogVisible);
    const bool script = !(m_restrictions & DontEditReportScript);
    // The text is locked as well as the tab hidden, the latter by rebuildTabs() below.
    m_code->setReadOnly(!script);
    rebuildTabs();
}

void ReportDesigner::setDefaultConnection(SqliteConnection* connection) {
    // addObject() uses its path for new database components. With null, a new database gets no
    // file and a new query gets a database only if the data page already has one.
    m_connection = connection;
}

void ReportDesigner::setSettingsFile(const QString& path) {
    // An empty path switches both loading and saving off. The settings are applied at once, and
    // the destructor writes to the same file.
    m_settingsFile = path;
    loadSettings();
}

void ReportDesigner::loadSettings() {
    if (m_settingsFile.isEmpty() || !QFileInfo::exists(m_settingsFile))
        return;
    QSettings s(m_settingsFile, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Designer"));
    m_settings.gridStep =
        std::clamp(s.value(QStringLiteral("GridStep"), m_settings.gridStep).toDouble(), 0.5, 100.0);
    m_settings.snapToGrid = s.value(QStringLiteral("SnapToGrid"), m_settings.snapToGrid).toBool();
    m_canvas->setShowGrid(s.value(QStringLiteral("ShowGrid"), true).toBool());
    m_recent = s.value(QStringLiteral("Recent")).toStringList().mid(0, 10);
    const QByteArray state = s.value(QStringLiteral("State")).toByteArray();
    // restoreState() matches bars and docks by object name among those already added, so host bars
    // should be in place before the settings file is set.
    if (!state.isEmpty())
        restoreState(state);
    s.endGroup();
    rebuildRecentMenu();
}

void ReportDesigner::saveSettings() const {
    if (m_settingsFile.isEmpty())
        return;
    QSettings s(m_settingsFile, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Designer"));
    s.setValue(QStringLiteral("GridStep"), m_settings.gridStep);
    s.setValue(QStringLiteral("SnapToGrid"), m_settings.snapToGrid);
    s.setValue(QStringLiteral("ShowGrid"), m_canvas->showGrid());
    s.setValue(QStringLiteral("Recent"), m_recent);
    s.setValue(QStringLiteral("State"), saveState());
    s.endGroup();
}

// --- report and pages

void ReportDesigner::setReport(Report* report) {
    // The report is borrowed: the designer keeps a pointer, and its destructor merely forgets it.
    m_report = report;
    m_selection.clear();
    // The old steps hold templates of the previous report; undoing one would load that report into
    // this one.
    m_undo->clear();
    // The state undo goes back to is recorded once the designer is on screen (or before the first
    // change, whichever comes first): opening shows the page without waiting for it.
    m_snapshot.clear();
    m_snapshotValid = false;
    // Lets a late timer recognise that it is out of date. If two reports are set before the event
    // loop runs, the first timer carries 1 while the counter is at 2 and does nothing; only the
    // second takes a snapshot.
    const int generation = ++m_snapshotGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_snapshotGeneration)
            ensureSnapshot();
    });
    m_snapshotSelection.clear();
    m_fileName = report ? report->fileName() : QString();
    m_restoring = true;
    m_code->setPlainText(report ? report->script() : QString());
    m_code->document()->setModified(false);
    m_restoring = false;
    // No page is current while the report is exchanged. An old index could equal the new page
    // count, and setCurrentPage() would take that for leaving the script's tab.
    m_currentPage = -1;
    rebuildTabs();
    // Shows the first report page, since a data or dialog page may come before it; with no report
    // page at all, page 0.
    int first = 0;
    if (report)
        for (int i = 0; i < report->pageCount(); ++i)
            if (qobject_cast<ReportPage*>(report->page(i))) {
                first = i;
                break;
            }
    setCurrentPage(first);
    reloadDataTree();
    reloadReportTree();
    setModifiedFlag(false);
    updateControls();
    emit uiReady(this);
}

int ReportDesigner::pageCount() const {
    return m_report ? m_report->pageCount() : 0;
}

BasePage* ReportDesigner::currentPage() const {
    return m_report ? m_report->page(m_currentPage) : nullptr;
}

ReportDesigner::PageKind ReportDesigner::pageKind() const {
    if (!m_report)
        return PageKind::None;
    // The script has no page object: its index is the page count. With three pages, 0 to 2 are
    // pages and 3 is the script. This is tested first because no page stands behind that index.
    if (m_currentPage == m_report->pageCount())
        return PageKind::Code;
    BasePage* p = currentPage();
    if (qobject_cast<DataPage*>(p))
        return PageKind::Data;
    if (qobject_cast<ReportPage*>(p))
        return PageKind::Report;
    if (qobject_cast<DialogPage*>(p))
        return PageKind::Dialog;
    return PageKind::None;
}

void ReportDesigner::rebuildTabs() {
    if (!m_tabs)
        return;
    // Removing and adding tabs moves the current tab, and each move would reach setCurrentPage()
    // through currentChanged with the tabs half built.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count())
        m_tabs->removeTab(0);
    if (!m_report)
        return;
    for (BasePage* p : m_report->pages())
        m_tabs->addTab(p->name());
    // Added without a title, which rebuildTabTexts() fills in. A restricted script tab is hidden
    // but not removed, so tab numbers still match page numbers and the script keeps its index.
    m_tabs->addTab(QString());
    // The script's tab is left out when the script may not be edited.
    m_tabs->setTabVisible(m_tabs->count() - 1, !(m_restrictions & DontEditReportScript));
    rebuildTabTexts();
    if (m_currentPage >= 0 && m_currentPage < m_tabs->count())
        m_tabs->setCurrentIndex(m_currentPage);
}

void ReportDesigner::rebuildTabTexts() {
    if (!m_report || !m_tabs)
        return;
    // Bounded by both counts, as pages and tabs may differ for a moment between a change to the
    // report and rebuildTabs().
    for (int i = 0; i < m_report->pageCount() && i < m_tabs->count(); ++i) {
        BasePage* p = m_report->page(i);
        m_tabs->setTabText(i, qobject_cast<DataPage*>(p) ? text(QStringLiteral("DataPageTab")) : p->name());
    }
    if (m_tabs->count() > m_report->pageCount())
        m_tabs->setTabText(m_report->pageCount(), text(QStringLiteral("CodeTab")));
}

void ReportDesigner::onPageTab(int index) {
    setCurrentPage(index);
}

// The one way to change pages, for the user's click as for code. An index from 0 up to and
// including the page count is valid, the last being the script; anything else is ignored.
void ReportDesigner::setCurrentPage(int index) {
    if (!m_report)
        return;
    if (index < 0 || index > m_report->pageCount())
        return;
    // Done before m_currentPage changes, because commit() records the current page with the step.
    // Undoing a script edit therefore returns to the script's tab and not to the page opened after
    // it.
    if (m_currentPage == m_report->pageCount() && index != m_currentPage)
        syncCodeToReport();
    m_currentPage = index;
    {
        // When called from code this would emit currentChanged and enter the method a second time
        // through onPageTab().
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    setPendingClass(QString());
    if (index == m_report->pageCount()) {
        m_stack->setCurrentWidget(m_code);
        m_canvas->setPage(nullptr);
    } else {
        m_stack->setCurrentWidget(m_view);
        m_canvas->setPage(m_report->page(index));
    }
    // The selection stays on the page shown.
    BasePage* page = currentPage();
    // Objects on other pages are dropped, and so are those deleted meanwhile, whose QPointer is
    // null. If none went, the selection signal is spared and only the inspector is reloaded.
    QList<QPointer<ReportComponent>> keep;
    for (const auto& c : m_selection)
        if (c && page && designer::isInside(c.data(), page))
            keep << c;
    const bool changed = keep.size() != m_selection.size();
    m_selection = keep;
    buildObjectBar();
    updateControls();
    if (changed)
        selectionChangedInternally();
    else
        m_inspector->reload();
    emit currentPageChanged(index);
}

// A page that is not in the list gives -1, which the index check rejects, so nothing happens.
void ReportDesigner::setCurrentPage(BasePage* page) {
    if (m_report)
        setCurrentPage(int(m_report->pages().indexOf(page)));
}

void ReportDesigner::showCodePage() {
    if (m_report && !(m_restrictions & DontEditReportScript))
        setCurrentPage(m_report->pageCount());
}

void ReportDesigner::syncCodeToReport() {
    // Has to come before setScript(), so that the recorded state still contains the old script.
    ensureSnapshot();
    if (!m_report || m_restrictions & DontEditReportScript)
        return;
    if (m_code->toPlainText() != m_report->script()) {
        m_report->setScript(m_code->toPlainText());
        commit(text(QStringLiteral("UndoChange")));
    }
}

void ReportDesigner::newPage(bool dialog) {
    ensureSnapshot();
    if (!m_report || (dialog && !m_newDialogVisible))
        return;
    BasePage* page = nullptr;
    if (dialog)
        page = qobject_cast<BasePage*>(m_report->createObject(QStringLiteral("DialogPage"), m_report));
    else
        page = m_report->addReportPage();
    // A report page takes margins and orientation from the designer's settings; any other new
    // page, here a dialog, starts at 400 by 300.
    if (auto* rp = qobject_cast<ReportPage*>(page)) {
        rp->setLeftMargin(m_settings.defaultMargin);
        rp->setRightMargin(m_settings.defaultMargin);
        rp->setTopMargin(m_settings.defaultMargin);
        rp->setBottomMargin(m_settings.defaultMargin);
        if (!m_settings.defaultPortrait)
            rp->setOrientation(ReportPage::Landscape);
    } else if (page) {
        page->setWidth(400);
        page->setHeight(300);
    }
    // The tab must exist first, since QTabBar ignores an index it does not have.
    rebuildTabs();
    setCurrentPage(page);
    commit(text(QStringLiteral("UndoInsert")).arg(page ? page->name() : QString()));
}

// Refuses data pages and the last report page, while a dialog page can go even if it is the only
// one.
void ReportDesigner::deletePage() {
    ensureSnapshot();
    BasePage* page = currentPage();
    if (!page || qobject_cast<DataPage*>(page))
        return;
    int reportPages = 0;
    for (BasePage* p : m_report->pages())
        reportPages += qobject_cast<ReportPage*>(p) != nullptr;
    if (qobject_cast<ReportPage*>(page) && reportPages <= 1)
        return; // a report keeps one report page
    const int index = m_currentPage;
    // The selection and the canvas let go of the page before it is deleted, so that no repaint or
    // reload reaches freed objects.
    m_selection.clear();
    m_canvas->setPage(nullptr);
    delete page;
    rebuildTabs();
    // Reset, because the old index can now mean something else. With pages 0 to 2 and page 2
    // deleted, the count is 2, and index 2 would look like the script's tab. The page shown next
    // is min(2, 1) = 1.
    m_currentPage = -1;
    setCurrentPage(std::min(index, m_report->pageCount() - 1));
    commit(text(QStringLiteral("UndoDelete")));
    selectionChangedInternally();
}

// --- selection

QList<ReportComponent*> ReportDesigner::selection() const {
    // Gives the live objects in the order of selection, leaving out those deleted since. The order
    // counts: Edit and addObject() look at the first one.
    QList<ReportComponent*> out;
    out.reserve(m_selection.size());
    for (const auto& c : m_selection)
        if (c)
            out << c.data();
    return out;
}

void ReportDesigner::select(ReportComponent* object, bool exclusive) {
    if (!object)
        return;
    QList<ReportComponent*> sel = exclusive ? QList<ReportComponent*>{} : selection();
    // A grouped object brings its whole group.
    QList<ReportComponent*> add{object};
    // A group is a set of views with the same parent and the same group index; 0 means no group.
    // Views with an equal index in another band do not belong to it.
    if (auto* v = qobject_cast<ReportView*>(object); v && v->groupIndex() != 0 && v->parentComponent())
        for (ReportComponent* sib : v->parentComponent()->childComponents())
            if (auto* sv = qobject_cast<ReportView*>(sib);
                sv && sv != v && sv->groupIndex() == v->groupIndex())
                add << sv;
    for (ReportComponent* c : add)
        if (!sel.contains(c))
            sel << c;
    setSelection(sel);
}

// Removes this object alone: unlike select(), it does not extend to the rest of the group.
void ReportDesigner::deselect(ReportComponent* object) {
    QList<ReportComponent*> sel = selection();
    sel.removeAll(object);
    setSelection(sel);
}

void ReportDesigner::clearSelection() {
    setSelection({});
}

void ReportDesigner::selectAll() {
    BasePage* page = currentPage();
    if (!page)
        return;
    QList<ReportComponent*> all;
    for (ReportComponent* c : page->allObjects())
        if (!qobject_cast<Band*>(c))
            all << c;
    setSelection(all);
}

// Lists are compared in order: an equal list does nothing and emits nothing, while the same
// objects in another order count as a change. Old and new objects are both repainted, as the first
// lose their handles and the second gain them. With 150 before and 60 after, 210 in total, the
// whole view is repainted instead.
void ReportDesigner::setSelection(const QList<ReportComponent*>& objects) {
    QList<ReportComponent*> before = selection();
    if (before == objects)
        return;
    // Handles of many objects: one repaint of the view is cheaper than a region of many pieces.
    const bool many = before.size() + objects.size() > 200;
    if (!many)
        for (ReportComponent* c : before)
            m_canvas->updateComponent(c);
    m_selection.clear();
    for (ReportComponent* c : objects)
        if (c)
            m_selection << c;
    if (many)
        m_canvas->update();
    else
        for (ReportComponent* c : objects)
            m_canvas->updateComponent(c);
    selectionChangedInternally();
}

void ReportDesigner::selectionChangedInternally() {
    m_inspector->reload();
    m_reportTree->syncSelection();
    updateControls();
    updateStatus();
    emit selectionChanged();
}

// With one object selected it shows name, position and size, with several just their number. A NaN
// in cursor.x() means that there is no cursor position to add.
void ReportDesigner::updateStatus(const QPointF& cursor) {
    const QList<ReportComponent*> sel = selection();
    QString s;
    if (sel.size() == 1) {
        ReportComponent* c = sel.first();
        // A band shows its own left and top. Other objects show absolute coordinates, because
        // their own are relative to the component they lie in.
        const double x = qobject_cast<Band*>(c) ? c->left() : c->absLeft();
        const double y = qobject_cast<Band*>(c) ? c->top() : c->absTop();
        s = c->name() + QStringLiteral("   ") + text(QStringLiteral("StatusPos")).arg(mmText(x), mmText(y)) +
            QStringLiteral("   ") +
            text(QStringLiteral("StatusSize")).arg(mmText(c->width()), mmText(c->height()));
    } else if (sel.size() > 1) {
        s = text(QStringLiteral("Selection")).arg(sel.size());
    }
    if (!std::isnan(cursor.x()))
        s += (s.isEmpty() ? QString() : QStringLiteral("      ")) +
             text(QStringLiteral("StatusCursor")).arg(mmText(cursor.x()), mmText(cursor.y()));
    m_status->setText(s);
}

// --- objects

ReportComponent* ReportDesigner::bandAt(const QPointF& pagePoint) const {
    auto* rp = qobject_cast<ReportPage*>(currentPage());
    if (!rp)
        return nullptr;
    const QList<Band*> bands = rp->bands();
    // Searched from the end, so where bands overlap the later one in the list is found. Pages that
    // are not report pages have no bands and give null.
    for (qsizetype i = bands.size() - 1; i >= 0; --i)
        if (m_canvas->pageRect(bands[i]).contains(pagePoint))
            return bands[i];
    return nullptr;
}

// Leaves 20 px below the lowest band: with bands at 0 to 40 and 60 to 140 the new one starts at
// 160, and the first on a page starts at 0. The parent must be a ReportPage, as the cast does not
// check it; addObject() ensures this by creating the band in one.
void ReportDesigner::stackBandBelow(ReportComponent* band) {
    double bottom = 0;
    bool any = false;
    for (Band* b : static_cast<ReportPage*>(band->parentComponent())->bands())
        if (b != band) {
            bottom = std::max(bottom, b->top() + b->height());
            any = true;
        }
    band->setTop(any ? bottom + 20 : 0);
}

// Creates an object, places it, selects it and records one undo step. The kind of class decides
// where it goes: bands on a report page, data objects on a data page, the rest in a band or on a
// dialog page. Without a parent the current page is the starting point. Null is returned for
// unknown or page classes, an unsuitable place, or a ReportError, which is shown to the user.
ReportComponent* ReportDesigner::addObject(const QString& className, ReportComponent* parent,
                                           const QRectF& rect) {
    ensureSnapshot();
    if (!m_report)
        return nullptr;
    const ObjectClassInfo* info = objectRegistry().find(className);
    if (!info || info->kind == ObjectClassInfo::Kind::Page)
        return nullptr;
    BasePage* page = currentPage();
    ReportComponent* c = nullptr;
    try {
        if (info->kind == ObjectClassInfo::Kind::Band) {
            auto* rp = qobject_cast<ReportPage*>(parent ? parent : page);
            if (!rp)
                return nullptr;
            c = m_report->createObject(className, rp);
            stackBandBelow(c);
            c->setWidth(rp->printableWidth());
            if (rect.height() > 0)
                c->setHeight(rect.height());
            else
                c->setHeight(37.8); // 1 cm
            // Without a data set the number of rows decides how often the band repeats, so a new
            // one starts with one row instead of none.
            if (auto* b = qobject_cast<Band*>(c);
                b && b->isDataBand() && b->dataSetName().isEmpty() && b->rowCount() == 0)
                b->setRowCount(1);
        } else if (info->kind == ObjectClassInfo::Kind::Data) {
            auto* dp = qobject_cast<DataPage*>(parent ? parent : page);
            if (!dp || (m_restrictions & DontEditInternalDatasets))
                return nullptr;
            c = m_report->createObject(className, dp);
            if (auto* db = qobject_cast<SqliteDatabase*>(c)) {
                db->setDriverName(QStringLiteral("SQLite"));
                db->setLoginPrompt(false);
                if (m_connection)
                    db->setDatabaseFile(m_connection->path());
            } else if (auto* q = qobject_cast<SqliteQuery*>(c)) {
                // The assignment inside the loop's condition leaves db null if the last cast
                // failed, so after the loop it is either the first database on the page or null.
                SqliteDatabase* db = nullptr;
                for (ReportComponent* o : dp->childComponents())
                    if ((db = qobject_cast<SqliteDatabase*>(o)))
                        break;
                // A query needs a database, so one is created for the default connection if the
                // page has none. Both objects fall into the same commit(), and a single undo
                // removes them together.
                if (!db && m_connection) {
                    db = qobject_cast<SqliteDatabase*>(
                        m_report->createObject(QStringLiteral("SqliteDatabase"), dp));
                    db->setDriverName(QStringLiteral("SQLite"));
                    db->setLoginPrompt(false);
                    db->setDatabaseFile(m_connection->path());
                }
                if (db)
                    q->setDatabase(db);
            }
        } else {
            // Picks the place in this order: the given parent, the dialog page, the first selected
            // object if it is a band, the page's first band. With a memo of the second band
            // selected, the new object therefore goes to the first band, since a memo is no band.
            ReportComponent* target = parent;
            if (!target) {
                if (qobject_cast<DialogPage*>(page)) {
                    target = page;
                } else if (!selection().isEmpty() && qobject_cast<Band*>(selection().first())) {
                    target = selection().first();
                } else if (auto* rp = qobject_cast<ReportPage*>(page); rp && !rp->bands().isEmpty()) {
                    target = rp->bands().first();
                }
            }
            // Applies to a parent passed in as well: one that is neither a band nor a dialog page
            // is refused with the same message.
            if (!target || !(qobject_cast<Band*>(target) || qobject_cast<DialogPage*>(target))) {
                showMessage(text(QStringLiteral("NoBand")), MessageKind::Warning);
                return nullptr;
            }
            c = m_report->createObject(className, target);
            if (auto* memo = qobject_cast<MemoView*>(c))
                memo->setFontName(m_settings.defaultFont);
        }
    } catch (const ReportError& e) {
        showMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return nullptr;
    }
    if (!c)
        return nullptr;
    if (info->kind != ObjectClassInfo::Kind::Band) {
        // A rectangle without area, such as a mere click at (30, 40), gives the position only, and
        // the size comes from defaultSize(). Bands are excluded because they were placed and sized
        // above.
        const QSizeF size = rect.size().isValid() && !rect.size().isEmpty()
                                ? rect.size()
                                : DesignCanvas::defaultSize(className);
        c->setLeft(rect.left());
        c->setTop(rect.top());
        c->setWidth(size.width());
        // A line made without dragging gets height 0 and so lies flat across its default width.
        c->setHeight(className == QLatin1String("Line") && rect.isNull() ? 0 : size.height());
    }
    m_canvas->relayout();
    m_canvas->updateComponent(c);
    if (info->kind == ObjectClassInfo::Kind::Band)
        m_canvas->update();
    // Selected before commit(), which stores the names of the selected objects: a later redo then
    // selects the new object again.
    select(c, true);
    commit(text(QStringLiteral("UndoInsert")).arg(c->name()));
    if (info->kind == ObjectClassInfo::Kind::Data)
        reloadDataTree();
    return c;
}

// Takes in an object that already exists and sets nothing but its parent; size and position stay
// as the caller left them.
ReportComponent* ReportDesigner::addObject(ReportComponent* object, ReportComponent* parent) {
    ensureSnapshot();
    if (!object || !parent || !m_report)
        return nullptr;
    try {
        object->setParentComponent(parent);
    } catch (const ReportError& e) {
        showMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return nullptr;
    }
    m_canvas->relayout();
    m_canvas->update();
    select(object, true);
    commit(text(QStringLiteral("UndoInsert")).arg(object->name()));
    return object;
}

// Tries three editors in turn: the one registered for the class, the dialog for data bands, then a
// text dialog for "Text" or "SQL". If a registered editor turns out not to be usable, the built-in
// ones still get their chance. True means that the edit was accepted and committed; cancelling, or
// leaving the built-in dialogs unchanged, gives false.
bool ReportDesigner::editObject(ReportComponent* object) {
    ensureSnapshot();
    if (!object)
        return false;
    if (auto* v = qobject_cast<ReportView*>(object); v && (v->restrictions() & ReportView::DontEdit))
        return false;
    if (isDataObject(object) && (m_restrictions & DontEditInternalDatasets)) {
        showMessage(text(QStringLiteral("Refused")), MessageKind::Warning);
        return false;
    }
    if (componentEditorRegistry().hasEditor(object->className())) {
        std::unique_ptr<ComponentEditor> editor = componentEditorRegistry().create(object, this);
        if (editor && editor->HasEditor()) {
            if (!editor->Edit())
                return false;
            commit(text(QStringLiteral("UndoChange")));
            reloadPage();
            return true;
        }
    }
    if (auto* band = qobject_cast<Band*>(object); band && band->isDataBand()) {
        // A data band's editor: its data set, or a number of rows without one.
        QString set = band->dataSetName();
        int rows = band->rowCount();
        if (!designer::bandDataDialog(this, *m_report, set, rows))
            return false;
        if (set == band->dataSetName() && rows == band->rowCount())
            return false;
        band->setDataSetName(set);
        // Data set and row count exclude each other. Choosing a set while the dialog still says 5
        // rows stores the set and 0 rows.
        band->setRowCount(set.isEmpty() ? rows : 0);
        commit(text(QStringLiteral("UndoChange")));
        reloadPage();
        return true;
    }
    QByteArray prop;
    if (qobject_cast<MemoView*>(object))
        prop = "Text";
    else if (object->metaObject()->indexOfProperty("SQL") >= 0)
        prop = "SQL";
    if (prop.isEmpty())
        return false;
    QString value = object->property(prop.constData()).toString();
    // The value is compared as well as the dialog's answer, so confirming an unchanged text leaves
    // no undo step and no modified flag.
    if (!designer::editTextDialog(this, object->name(), value) ||
        value == object->property(prop.constData()).toString())
        return false;
    object->setProperty(prop.constData(), value);
    commit(text(QStringLiteral("UndoChange")));
    reloadPage();
    // A new statement can change the fields a query delivers, so the data tree is read again.
    if (prop == "SQL")
        reloadDataTree();
    return true;
}

// Sets the flag and emits just when it changes; it records nothing for undo.
void ReportDesigner::setModifiedFlag(bool modified) {
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

// True goes through commit(), so changes made by outside code become an undo step. Once a snapshot
// exists, calling it with an unchanged template leaves the flag as it was. False clears the flag
// and keeps the history.
void ReportDesigner::setModified(bool modified) {
    if (modified)
        commit(text(QStringLiteral("UndoChange")));
    else
        setModifiedFlag(false);
}

// Has to be called before the first change to the model, which is why the editing methods begin
// with it. Once a valid state is held it returns at once, as commit() keeps that state up to date.
void ReportDesigner::ensureSnapshot() {
    if (m_snapshotValid || !m_report)
        return;
    m_snapshot = m_report->saveToXml();
    m_snapshotValid = true;
}

// Called after a change to the model. Calls made while a snapshot is being restored are ignored,
// otherwise undoing would itself create new steps.
void ReportDesigner::commit(const QString& label) {
    if (!m_report || m_restoring)
        return;
    if (!m_snapshotValid) {
        // Changed by code before the designer recorded the state it opened with: the change
        // stands, marked, but it cannot be undone.
        ensureSnapshot();
        setModifiedFlag(true);
        m_inspector->reload();
        reloadReportTree();
        updateControls();
        return;
    }
    QByteArray now = m_report->saveToXml();
    // Comparing the saved bytes decides whether anything happened, so callers may commit freely:
    // an operation that changed nothing leaves no step and does not set the flag.
    if (now == m_snapshot) {
        updateControls();
        return;
    }
    QStringList names;
    for (ReportComponent* c : selection())
        names << c->name();
    // The selection given for undo is the one stored by the previous commit, not the one just
    // before this change. Names are used because a reload makes the old pointers useless.
    auto* cmd = new SnapshotCommand(this, label.isEmpty() ? text(QStringLiteral("UndoChange")) : label,
                                    m_snapshot, now, m_snapshotSelection, names, m_currentPage);
    // Moved only after the command has its copy; from here on this state is the "before" of the
    // next step.
    m_snapshot = std::move(now);
    m_snapshotSelection = names;
    // The stack now owns the command and discards steps that could still have been redone. The
    // redo() it calls at once is the one the command skips.
    m_undo->push(cmd);
    m_canvas->invalidate();
    setModifiedFlag(true);
    m_inspector->reload();
    reloadReportTree();
    updateStatus();
    updateControls();
}

void ReportDesigner::restoreSnapshot(const QByteArray& xml, const QStringList& selectionNames, int page) {
    if (!m_report)
        return;
    // While this is set, commit() does nothing and the code editor does not mark the report
    // modified, so replacing pages and script is not taken for a user's change.
    m_restoring = true;
    // The selection and the canvas page refer to objects of the state being left, so both are
    // dropped before loading.
    m_selection.clear();
    m_canvas->setPage(nullptr);
    try {
        m_report->loadFromXml(xml);
    } catch (const ReportError& e) {
        // The snapshot was written by this report: it always reads back.
        showMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
    // The restored state is what the next commit() must compare with; otherwise the undo itself
    // would show up as a difference in the next step.
    m_snapshot = xml;
    m_snapshotValid = true;
    m_snapshotSelection = selectionNames;
    m_code->setPlainText(m_report->script());
    // As in setReport(), keeps setCurrentPage() from treating the old index as a script tab being
    // left.
    m_currentPage = -1;
    rebuildTabs();
    // The upper limit is the page count itself and not one less, so a step made on the script's
    // tab can return there.
    setCurrentPage(std::clamp(page, 0, m_report->pageCount()));
    // Done after the page is set, because setCurrentPage() filters the selection. Names the
    // restored report does not contain are passed over.
    for (const QString& n : selectionNames)
        if (ReportComponent* c = m_report->FindObject(n))
            m_selection << c;
    m_restoring = false;
    // Set after redo and undo alike, so undoing back to the state last saved still counts as
    // modified.
    setModifiedFlag(true);
    reloadDataTree();
    reloadReportTree();
    m_canvas->update();
    selectionChangedInternally();
    emit reportReloaded();
}

void ReportDesigner::reloadPage() {
    m_canvas->relayout();
    m_canvas->invalidate();
    m_inspector->reload();
    updateStatus();
}

void ReportDesigner::reloadDataTree() {
    m_dataTree->reload();
}

void ReportDesigner::reloadReportTree() {
    m_reportTree->reload();
}

// Derives the state of the actions afresh from selection, page, history and clipboard, so it can
// be called at any time and in any order. Actions governed by restrictions alone are left to
// applyRestrictions().
void ReportDesigner::updateControls() {
    const QList<ReportComponent*> sel = selection();
    const PageKind kind = pageKind();
    const bool canvas = kind == PageKind::Report || kind == PageKind::Data || kind == PageKind::Dialog;
    bool views = false, memos = false;
    for (ReportComponent* c : sel) {
        views |= qobject_cast<ReportView*>(c) != nullptr;
        memos |= qobject_cast<MemoView*>(c) != nullptr;
    }
    // One removable object is enough. A selection mixing protected data objects with others keeps
    // Cut and Delete enabled, so deciding about each object is left to the operation.
    bool deletable = false;
    for (ReportComponent* c : sel)
        if (!(isDataObject(c) && (m_restrictions & DontEditInternalDatasets)))
            deletable = true;
    action(Action::Undo)->setEnabled(m_undo->canUndo());
    action(Action::Redo)->setEnabled(m_undo->canRedo());
    action(Action::Cut)->setEnabled(canvas && deletable);
    action(Action::Copy)->setEnabled(canvas && !sel.isEmpty());
    const QMimeData* md = QApplication::clipboard()->mimeData();
    action(Action::Paste)->setEnabled(canvas && md && md->hasFormat(clipboardMimeType()));
    action(Action::Delete)->setEnabled(canvas && deletable);
    action(Action::SelectAll)->setEnabled(canvas);
    // Grouping asks for two or more objects with at least one view among them; ungrouping needs
    // just one view.
    action(Action::Group)->setEnabled(sel.size() > 1 && views);
    action(Action::Ungroup)->setEnabled(views);
    action(Action::Edit)->setEnabled(sel.size() == 1);
    action(Action::BringToFront)->setEnabled(!sel.isEmpty());
    action(Action::SendToBack)->setEnabled(!sel.isEmpty());
    action(Action::PageSettings)->setEnabled(kind == PageKind::Report);
    action(Action::DeletePage)->setEnabled(kind == PageKind::Report || kind == PageKind::Dialog);
    action(Action::NewDialog)->setEnabled(m_newDialogVisible);
    for (Action a : {Action::AlignLeft, Action::AlignHCenter, Action::AlignRight, Action::AlignTop,
                     Action::AlignVCenter, Action::AlignBottom, Action::SameWidth, Action::SameHeight})
        action(a)->setEnabled(sel.size() > 1);
    for (Action a : {Action::FontBold, Action::FontItalic, Action::FontUnderline, Action::TextAlignLeft,
                     Action::TextAlignCenter, Action::TextAlignRight})
        action(a)->setEnabled(memos);
    for (Action a : {Action::FrameAll, Action::FrameNone, Action::FrameTop, Action::FrameBottom,
                     Action::FrameLeft, Action::FrameRight})
        action(a)->setEnabled(views);
    m_fontName->setEnabled(memos);
    m_fontSize->setEnabled(memos);
    if (memos) {
        // The font boxes and buttons show the first memo in the selection, even if the others
        // differ. Signals are blocked meanwhile, so that displaying a font is not mistaken for
        // choosing one.
        for (ReportComponent* c : sel)
            if (auto* m = qobject_cast<MemoView*>(c)) {
                const QSignalBlocker b4(m_fontName), b5(m_fontSize);
                m_fontName->setEditText(m->fontName()); // the stored name, installed or not
                m_fontSize->setCurrentText(QString::number(m->fontSize()));
                const QSignalBlocker b1(action(Action::FontBold)), b2(action(Action::FontItalic)),
                    b3(action(Action::FontUnderline));
                action(Action::FontBold)->setChecked(m->fontStyle() & MemoView::Bold);
                action(Action::FontItalic)->setChecked(m->fontStyle() & MemoView::Italic);
                action(Action::FontUnderline)->setChecked(m->fontStyle() & MemoView::Underline);
                break;
            }
    }
    action(Action::Preview)->setEnabled(m_report != nullptr);
    action(Action::FindNext)->setEnabled(!m_findText.isEmpty());
    action(Action::ReportStyles)->setEnabled(false);
}

// --- zoom and guides

double ReportDesigner::zoom() const {
    return m_canvas->zoom();
}

void ReportDesigner::setZoom(double zoom) {
    m_canvas->setZoom(zoom);
}

// Guides are kept by the designer and not in the template: adding or deleting them calls no
// commit(), makes no undo step and does not mark the report modified.
void ReportDesigner::addGuide(Qt::Orientation orientation, double position) {
    (orientation == Qt::Vertical ? m_vGuides : m_hGuides) << position;
    m_canvas->update();
}

void ReportDesigner::deleteGuides() {
    m_vGuides.clear();
    m_hGuides.clear();
    m_canvas->update();
}

} // namespace platform
