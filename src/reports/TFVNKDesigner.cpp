/*
 * Puts a report designer into a modal dialog that edits a report the window itself owns. The
 * constructor builds the menu, whose entries mirror the designer's actions, and attaches the
 * translations. Initialize then stores the expert setting, folders and restrictions, and it
 * belongs before the first show because later steps read them. Showing the window starts the
 * designer on the report; its uiReady signal leads back here, where the extra tool bars are added
 * and the menu is adjusted again. The flag m_started links these steps: whatever may change the
 * report clears it, and the next show starts the designer anew. Every way of closing ends in
 * done(), which asks before a cancel.
 */
#include "reports/TFVNKDesigner.h"

#include "documents/TDBMaster.h"
#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/BasePage.h"
#include "platform/report/model/ObjectRegistry.h"
#include "platform/report/model/ReportPage.h"
#include "platform/widgets/DialogProvider.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using platform::ReportDesigner;
using DA = ReportDesigner::Action;

namespace {

// The window's pictures (normal and disabled): 0 bands generator, 1 query generator, 2 distribute
// left, 3 distribute right, 4 data-source changer, 5 resize side by side, 6 resize up to.
QIcon toolImage(int index) {
    // Draws one 16 x 16 picture in the given ink. Both icon states come from this one lambda, so
    // the normal and disabled shapes cannot drift apart.
    auto draw = [index](const QColor& ink) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.3));
        // Black ink marks the normal picture and gets a green fill; any other ink gets a lighter
        // shade of itself, so grey 170 fills with about 204 and the disabled picture stays
        // colourless.
        const QColor fill = ink == Qt::black ? QColor(60, 150, 90) : ink.lighter(120);
        switch (index) {
        case 0: // bands
            p.setBrush(fill.lighter(160));
            p.drawRect(QRectF(1.5, 1.5, 13, 3.5));
            p.drawRect(QRectF(1.5, 6.5, 13, 3.5));
            p.drawRect(QRectF(1.5, 11.5, 13, 3));
            break;
        case 1: // query
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.drawLine(QLineF(1.5, 5.5, 14.5, 5.5));
            p.drawLine(QLineF(6.5, 1.5, 6.5, 14.5));
            p.fillRect(QRectF(2, 2, 4, 3), fill);
            break;
        case 2: // distribute left
        case 3: // distribute right
            // Cases 2 and 3 share the code and differ only in offsets: for 2 the line stands at x
            // = 1.5 with boxes from 3.5 and 8.5, for 3 it stands at 14.5 with boxes from 2.5 and
            // 7.5.
            p.drawLine(QLineF(index == 2 ? 1.5 : 14.5, 1, index == 2 ? 1.5 : 14.5, 15));
            p.setBrush(fill.lighter(150));
            p.drawRect(QRectF(index == 2 ? 3.5 : 2.5, 3.5, 4, 9));
            p.drawRect(QRectF(index == 2 ? 8.5 : 7.5, 3.5, 4, 9));
            break;
        case 4: // data source
            p.drawEllipse(QRectF(2, 1.5, 8, 3));
            p.drawLine(QLineF(2, 3, 2, 10));
            p.drawLine(QLineF(10, 3, 10, 10));
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. Starting at 180 degrees and sweeping 180 more draws the lower half, the
            // bottom of the cylinder.
            p.drawArc(QRectF(2, 8.5, 8, 3), 180 * 16, 180 * 16);
            p.drawLine(QLineF(9, 13, 15, 13));
            p.drawLine(QLineF(15, 13, 12.5, 11));
            break;
        case 5: // resize side by side
            p.setBrush(fill.lighter(150));
            p.drawRect(QRectF(1.5, 4.5, 6, 7));
            p.drawRect(QRectF(8.5, 4.5, 6, 7));
            p.drawLine(QLineF(1, 14.5, 15, 14.5));
            break;
        // Any index outside 0 to 5 ends here, so a new picture needs its own case above.
        default: // resize up to
            p.setBrush(fill.lighter(150));
            p.drawRect(QRectF(1.5, 4.5, 9, 7));
            p.drawLine(QLineF(14.5, 1, 14.5, 15));
            p.drawLine(QLineF(11, 8, 14, 8));
            break;
        }
        return pm;
    };
    QIcon icon;
    icon.addPixmap(draw(Qt::black), QIcon::Normal);
    // With a disabled pixmap of its own, the icon does not depend on the style to grey out the
    // normal one.
    icon.addPixmap(draw(QColor(170, 170, 170)), QIcon::Disabled);
    return icon;
}

struct MenuItem {
    const char* name; // object name; empty for a separator
    DA action;
    const char* it;
    const char* en;
    bool expertOnly;
};

} // namespace

TFVNKDesigner::TFVNKDesigner(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TFVNKDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setModal(true);
    ischanged = false;

    // The report by default: the data page "Data" and an A4 report page "Page1" with margins of 10 mm.
    frxReport1.addReportPage();

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    // The menu entries are copies of this designer's actions, so it has to exist before
    // buildMenu() runs.
    m_designer = new ReportDesigner(pnl2);
    auto* inner = new QVBoxLayout(pnl2);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_designer);

    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFixedHeight(41);
    btn1 = new QPushButton(pnl1);
    btn1->setObjectName(QStringLiteral("btn1"));
    // Buttons in a QDialog are auto-default unless told otherwise; Enter pressed in a field of the
    // designer could then click one and close the window.
    btn1->setAutoDefault(false);
    btn2 = new QPushButton(QStringLiteral("OK"), pnl1);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(pnl1);
    buttons->setContentsMargins(8, 4, 8, 4);
    buttons->addWidget(btn1);
    buttons->addStretch(1);
    buttons->addWidget(btn2);
    // Both buttons end in done(): reject brings up the question about unsaved changes, accept
    // closes without it.
    connect(btn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn2, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    // Only the designer's panel has a stretch factor, so it takes all extra height while the
    // button row keeps its fixed 41 pixels.
    layout->addWidget(pnl2, 1);
    layout->addWidget(pnl1);

    // The menu comes before the translation object, so that its named entries already exist when
    // the translations are attached to the window.
    buildMenu();
    // The signal is connected long before it matters: the report is handed to the designer only in
    // startDesigner(), and by then m_texts, which the customizing step needs, is set.
    connect(m_designer, &ReportDesigner::uiReady, this, [this] { CustomizeDesignerForm(); });
    m_texts = new platform::FormTranslation(this, texts());
    connect(m_texts, &platform::FormTranslation::languageChanged, this, [this] {
        // Texts the window composes itself.
        if (m_orvalindBar)
            m_orvalindBar->setWindowTitle(text(QStringLiteral("IDS_11")));
        // The combo box and the actions below are made when the designer first starts. A language
        // change before that finds null pointers and skips them; they are then created with the
        // current texts.
        if (VNK_Frmt_Kind) {
            // Entry i shows text 17 + i, so entry 0 is IDS_17 and entry 3 is IDS_20. This must
            // match the order in which CreateDesignerTools() adds them. Changing the text in place
            // keeps the current selection.
            for (int i = 0; i < 4; ++i)
                VNK_Frmt_Kind->setItemText(i, text(QStringLiteral("IDS_%1").arg(17 + i)));
        }
        const std::pair<QAction*, const char*> hints[] = {
            {VNK_Bands_Generator, "IDS_13"}, {VNK_Query_Generator, "IDS_15"}, {VNK_DataSRC_Changer, "IDS_35"},
            {VNK_Affianca_L, "IDS_22"},      {VNK_Affianca_R, "IDS_24"},      {VNK_Reform, "IDS_37"},
            {VNK_SmartResize, "IDS_40"}};
        for (const auto& [a, id] : hints)
            if (a) {
                // The text is set first because the tool tip is copied from it.
                a->setText(text(QString::fromLatin1(id)));
                a->setToolTip(a->text());
            }
        if (m_toolsCreated)
            m_designer->setObjectClassHint(QString::fromLatin1("TfrxPX_Chart"),
                                           text(QStringLiteral("IDS_2")));
    });

    // Maximized and centred on the screen.
    if (QScreen* s = screen()) {
        // This is the size the window returns to when it is no longer maximized. On a free area of
        // 1920 x 1080 at the origin it becomes 1728 x 972, placed at (96, 54).
        const QRect avail = s->availableGeometry();
        resize(avail.size() * 0.9);
        move(avail.center() - rect().center());
    }
    // The flag is added to the present state, so other state flags survive.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Members such as frxReport1 are destroyed as soon as this body ends, but child widgets only
// later, in the QWidget destructor. Without the explicit delete the designer would outlive its
// report for that time.
TFVNKDesigner::~TFVNKDesigner() {
    // The designer goes before the report it edits.
    delete m_designer;
    m_designer = nullptr;
}

// Builds and registers the table on the first call only; later calls return the same reference,
// held by the function's static variable.
const platform::TranslationTable& TFVNKDesigner::texts() {
    static const platform::TranslationTable& table = []() -> const platform::TranslationTable& {
        platform::TranslationTable t(QStringLiteral("TFVNKDesigner"));
        const struct {
            const char* id;
            const char* it;
            const char* en;
        } msgs[] = {
            {"IDS_1", "Le modifiche non verranno salvate, vuoi uscire comunque?",
             "Changes will not be saved, do you want to exit anyway?"},
            {"IDS_2", "Grafico VNK", "VNK Chart"},
            {"IDS_11", "Orvalind_Bar", "Orvalind_Bar"},
            {"IDS_13", "Genera gruppo dati", "Generate data group"},
            {"IDS_15", "Genera fonte dati", "Generate source data"},
            {"IDS_17", "Testo", "Text"},
            {"IDS_18", "Numerico", "Numeric"},
            {"IDS_19", "Data/Ora", "Date/Time"},
            {"IDS_20", "Boolean", "Boolean"},
            {"IDS_22", "Distribuisci a sinistra", "Distribute left"},
            {"IDS_24", "Distribuisci a destra", "Distribute right"},
            {"IDS_25", "Orvalind", "Orvalind"},
            {"IDS_35", "Modifca fonte dati", "Change data source"},
            {"IDS_37", "Ridimensiona e affianca", "Resize side by side"},
            {"IDS_40", "Ridimensiona fino a", "Resize up to"},
        };
        for (const auto& m : msgs)
            t.addText(QString::fromLatin1(m.id), QString::fromUtf8(m.it), QString::fromUtf8(m.en));
        // The keys are object names set in the constructor and in buildMenu(). Whoever renames a
        // button, menu or entry there must rename its row here too.
        const struct {
            const char* name;
            const char* it;
            const char* en;
        } caps[] = {
            {"TFVNKDesigner", "Designer", "Designer"},
            {"btn1", "Annulla", "Cancel"},
            {"File1", "File", "File"},
            {"File_New", "Nuovo...", "New..."},
            {"File_NewReport", "Nuovo Report", "New Report"},
            {"File_NewPage", "Nuova Page", "New Page"},
            {"File_NewDialog", "Nuova finestra di dialogo", "New Dialog"},
            {"File_Open", "Apri...", "Open..."},
            {"File_Save", "Salva...", "Save"},
            {"File_SaveAs", "Salva come...", "Save as..."},
            {"File_Preview", "Anteprima...", "Preview"},
            {"File_PageSettings", "Settaggi pagina...", "Page settings..."},
            {"File_Exit", "Esci", "Exit"},
            {"Edit1", "Modifica", "Edit"},
            {"Edit_Undo", "Undo", "Undo"},
            {"Edit_Redo", "Redo", "Redo"},
            {"Edit_Cut", "Taglia", "Cut"},
            {"Edit_Copy", "Copia", "Copy"},
            {"Edit_Paste", "Incolla", "Paste"},
            {"Edit_Delete", "Cancella", "Delete"},
            {"Edit_DeletePage", "Cancella pagina", "Delete Page"},
            {"Edit_SelectAll", "Seleziona tutto", "Select All"},
            {"Edit_Group", "Raggruppa", "Group"},
            {"Edit_Ungroup", "Separa", "Ungroup"},
            {"Edit_Edit", "Modifica", "Edit"},
            {"Edit_Find", "Trova", "Find"},
            {"Edit_Replace", "Sostituisci", "Replace"},
            {"Edit_FindNext", "Trova prossimo", "Find Next"},
            {"Edit_BringToFront", "Porta avanti", "Bring to Front"},
            {"Edit_SendToBack", "Sposta dietro", "Send to Back"},
            {"Report1", "Report", "Report"},
            {"Report_Data", "Dati...", "Data..."},
            {"Report_Variables", "Variabili...", "Variables..."},
            {"Report_Styles", "Stili...", "Styles..."},
            {"Report_Options", "Opzioni...", "Options..."},
            {"View1", "Mostra", "View"},
            {"View_ToolBars", "Toolbars", "Toolbars"},
            {"View_Standard", "Standard", "Standard"},
            {"View_Text", "Testo", "Text"},
            {"View_Frame", "Cornice", "Frame"},
            {"View_Alignment", "Palette allineamento", "Alignment Palette"},
            {"View_Inspector", "Ispeziona", "Object Inspector"},
            {"View_DataTree", "Struttura dati", "Data Tree"},
            {"View_ReportTree", "Struttura report", "Report Tree"},
            {"View_Rulers", "Righello", "Rulers"},
            {"View_Guides", "Guide", "Guides"},
            {"View_DeleteGuides", "Cancella guide", "Delete Guides"},
            {"View_Options", "Opzioni...", "Options..."},
            {"Help1", "Aiuto", "Help"},
            {"Help_Contents", "Contenuti di supporto...", "Help Contents..."},
        };
        // The names are plain ASCII, while the captions are read as UTF-8 so that accented letters
        // can be used in them.
        for (const auto& c : caps)
            t.addCaption(QString::fromLatin1(c.name), QString::fromUtf8(c.it), QString::fromUtf8(c.en));
        return platform::RegisterTranslationTable(std::move(t));
    }();
    return table;
}

// Needs m_texts, so it cannot be used in the constructor before the translation object is made.
QString TFVNKDesigner::text(const QString& id) const {
    return m_texts->GetTextOrDefault(id);
}

// Searches all levels below the menu bar, so entries of submenus are found as well. Returns null
// for an unknown name.
QAction* TFVNKDesigner::menuAction(const QString& name) const {
    return MainMenu1->findChild<QAction*>(name);
}

void TFVNKDesigner::buildMenu() {
    auto menu = [this](const char* name) {
        // Titles stay empty here; the visible text belongs to the translation table and is tied to
        // the object name.
        QMenu* m = MainMenu1->addMenu(QString());
        m->setObjectName(QString::fromLatin1(name));
        // The menu and the action that shows it in the bar carry the same name. menuAction() looks
        // for actions only, so it finds the latter.
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // An entry of the window's menu runs the designer's action and follows its state.
    auto item = [this](QMenu* m, const char* name, DA id) {
        QAction* target = m_designer->action(id);
        QAction* a = m->addAction(target->icon(), QString());
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(target->isCheckable());
        a->setChecked(target->isChecked());
        a->setEnabled(target->isEnabled());
        // The shortcut moves from the designer's action to the menu entry. If both kept it, Qt
        // would see an ambiguous shortcut and trigger neither.
        a->setShortcut(target->shortcut());
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        target->setShortcut(QKeySequence()); // one owner of each shortcut
        // A click has already toggled a checkable entry when triggered arrives, so its new state
        // is copied over; a plain entry passes the click on. Using the receiving action as context
        // ends the connection when either action is destroyed, so the captured pointers are not
        // used after that.
        connect(a, &QAction::triggered, target, [target, a] {
            if (target->isCheckable())
                target->setChecked(a->isChecked());
            else
                target->trigger();
        });
        connect(target, &QAction::changed, a, [target, a] {
            a->setEnabled(target->isEnabled());
            a->setChecked(target->isChecked());
            // Hiding is copied but showing is not. Otherwise an entry hidden on purpose, such as
            // File_NewPage, could reappear whenever its designer action changes.
            if (!target->isVisible())
                a->setVisible(false);
        });
        // This does not loop with the handlers above, because setChecked does nothing when the
        // state is already the same.
        connect(target, &QAction::toggled, a, &QAction::setChecked);
        // Adding the entry to the dialog as well makes its shortcut work wherever the focus is
        // inside the window, not just in the menu.
        addAction(a);
        return a;
    };
    QMenu* file = menu("File1");
    item(file, "File_New", DA::NewItem);
    item(file, "File_NewReport", DA::NewReport);
    item(file, "File_NewPage", DA::NewPage)->setVisible(false); // invisible by the form
    item(file, "File_NewDialog", DA::NewDialog);
    QAction* sep1 = file->addSeparator();
    sep1->setObjectName(QStringLiteral("File_Sep1"));
    sep1->setVisible(false);
    item(file, "File_Open", DA::Open);
    item(file, "File_Save", DA::Save);
    item(file, "File_SaveAs", DA::SaveAs);
    QAction* sep2 = file->addSeparator();
    sep2->setObjectName(QStringLiteral("File_Sep2"));
    sep2->setVisible(false);
    item(file, "File_Preview", DA::Preview);
    item(file, "File_PageSettings", DA::PageSettings);
    file->addSeparator();
    QAction* exit = file->addAction(QString());
    exit->setObjectName(QStringLiteral("File_Exit"));
    // Leaves by the same path as the Cancel button, including the question.
    connect(exit, &QAction::triggered, this, &QDialog::reject);

    QMenu* edit = menu("Edit1");
    const std::pair<const char*, DA> edits[] = {{"Edit_Undo", DA::Undo},
                                                {"Edit_Redo", DA::Redo},
                                                {"Edit_Cut", DA::Cut},
                                                {"Edit_Copy", DA::Copy},
                                                {"Edit_Paste", DA::Paste},
                                                {"Edit_Delete", DA::Delete},
                                                {"Edit_DeletePage", DA::DeletePage},
                                                {"Edit_SelectAll", DA::SelectAll},
                                                {"Edit_Group", DA::Group},
                                                {"Edit_Ungroup", DA::Ungroup},
                                                {"Edit_Edit", DA::Edit},
                                                {"Edit_Find", DA::Find},
                                                {"Edit_Replace", DA::Replace},
                                                {"Edit_FindNext", DA::FindNext},
                                                {"Edit_BringToFront", DA::BringToFront},
                                                {"Edit_SendToBack", DA::SendToBack}};
    for (const auto& [name, id] : edits)
        item(edit, name, id);
    // The Delete key stays with the canvas (it deletes objects, not text of editors).
    if (QAction* del = menuAction(QStringLiteral("Edit_Delete")))
        del->setShortcut(QKeySequence());

    QMenu* report = menu("Report1");
    item(report, "Report_Data", DA::ReportData);
    item(report, "Report_Variables", DA::Variables);
    item(report, "Report_Styles", DA::ReportStyles);
    item(report, "Report_Options", DA::ReportOptions);

    QMenu* view = menu("View1");
    QMenu* bars = view->addMenu(QString());
    bars->setObjectName(QStringLiteral("View_ToolBars"));
    bars->menuAction()->setObjectName(QStringLiteral("View_ToolBars"));
    item(bars, "View_Standard", DA::StandardBar);
    item(bars, "View_Text", DA::TextBar);
    item(bars, "View_Frame", DA::FrameBar);
    item(bars, "View_Alignment", DA::AlignmentBar);
    item(view, "View_Inspector", DA::ObjectInspector);
    item(view, "View_DataTree", DA::DataTree);
    item(view, "View_ReportTree", DA::ReportTree);
    item(view, "View_Rulers", DA::ShowRulers);
    item(view, "View_Guides", DA::ShowGuides);
    item(view, "View_DeleteGuides", DA::DeleteGuides);
    item(view, "View_Options", DA::Options);

    QMenu* help = menu("Help1");
    QAction* contents = help->addAction(QString());
    contents->setObjectName(QStringLiteral("Help_Contents"));
    contents->setEnabled(false);           // there is no help to show
    help->menuAction()->setVisible(false); // invisible by the form
}

// Runs from Initialize() and again each time the designer's interface is ready, so it sets the
// states from scratch and may be repeated freely.
void TFVNKDesigner::LinkMenuActions() {
    // The expert setting: these entries are visible and enabled only with it.
    for (const char* name :
         {"File_New", "File_NewReport", "File_NewDialog", "File_Open", "File_Save", "File_SaveAs"}) {
        // The result is used without a null check: every name in these two lists must be one that
        // buildMenu() creates.
        QAction* a = menuAction(QString::fromLatin1(name));
        a->setVisible(Expert_Version);
        a->setEnabled(Expert_Version);
    }
    // Entries whose designer action the restrictions hide stay hidden.
    const std::pair<const char*, DA> restricted[] = {{"File_NewReport", DA::NewReport},
                                                     {"File_Open", DA::Open},
                                                     {"File_Save", DA::Save},
                                                     {"File_SaveAs", DA::SaveAs}};
    // This has to follow the loop above, which would show the entries again. In expert mode
    // File_NewReport is first made visible, then hidden if the designer's own action is not
    // visible.
    for (const auto& [name, id] : restricted)
        if (!m_designer->action(id)->isVisible())
            menuAction(QString::fromLatin1(name))->setVisible(false);
}

void TFVNKDesigner::Initialize(TDBMaster& aDBM, bool AExpertVersion) {
    // Only the address is kept, so the caller's object must live as long as this window uses it.
    DBM = &aDBM;
    Expert_Version = AExpertVersion;
    // A reference: the assignments below change the designer's own settings directly.
    platform::DesignerSettings& s = m_designer->settings();
    s.templatesExtension = QStringLiteral("vnkt");
    s.saveFolder = GetUserDataPath(QStringLiteral("Varnok\\Configurations"));
    s.openFolder = s.saveFolder;
    s.templatesFolder = GetUserDataPath(QStringLiteral("Varnok\\Templates"));
    s.defaultFont = QStringLiteral("Arial");
    s.defaultMargin = 10;
    s.defaultPaperSize = platform::ReportPage::paperA4;
    s.defaultPortrait = true;
    using R = ReportDesigner::Restriction;
    // Creating a report is barred in both modes. Without the expert setting five more restrictions
    // join it: loading, saving, recent files, the report script and internal datasets.
    ReportDesigner::Restrictions r = R::DontCreateReport;
    if (!AExpertVersion)
        r |= R::DontLoadReport | R::DontSaveReport | R::DontShowRecentFiles | R::DontEditReportScript |
             R::DontEditInternalDatasets;
    m_designer->setRestrictions(r);
    m_designer->setNewDialogVisible(AExpertVersion);
    // Comes last because it reads the expert setting and the visibility of the designer's actions,
    // which the restrictions may have changed.
    LinkMenuActions();
}

void TFVNKDesigner::setDefaultConnection(platform::SqliteConnection& connection) {
    // The designer receives a pointer, so the connection must stay alive while the designer may
    // use it.
    m_designer->setDefaultConnection(&connection);
}

// Hands out the window's own report, not a copy. Even a call that only reads it makes the next
// show start the designer again.
platform::Report& TFVNKDesigner::designedReport() {
    // The caller may replace the report's content: the designer starts on it again when shown.
    m_started = false;
    return frxReport1;
}

void TFVNKDesigner::Show_Hidden_Pages() {
    const QList<platform::BasePage*> pages = frxReport1.pages();
    // The first two pages are left alone; in the default report these are the data page and Page1.
    // From index 2 on, only report pages are shown, so a dialog page keeps its state. With two
    // pages or fewer nothing happens.
    for (int i = 2; i < pages.size(); ++i)
        if (qobject_cast<platform::ReportPage*>(pages[i]))
            pages[i]->setVisible(true);
    m_started = false;
}

void TFVNKDesigner::startDesigner() {
    // The settings file must be in place before the report is set, since setting the report fires
    // uiReady and runs the customizing step at once.
    applySettingsFile();
    m_designer->setReport(&frxReport1); // fires uiReady: CustomizeDesignerForm
    // Set last, so a designedReport() call made by a listener during the start does not cause a
    // second start.
    m_started = true;
}

void TFVNKDesigner::applySettingsFile() {
    // The file name is appended without a separator, so the folder must come back with its
    // trailing one.
    const QString ini = GetUserDataPath(QStringLiteral("Varnok\\System")) + QStringLiteral("VNKSETUP.INI");
    frxReport1.setIniFile(ini);
    // The designer is given the file only when the path differs, so a restart does not set the
    // same file again.
    if (m_designer->settingsFile() != ini)
        m_designer->setSettingsFile(ini);
}

void TFVNKDesigner::showEvent(QShowEvent* event) {
    // A window can be shown many times, for instance after being hidden. The flag keeps the
    // designer's state unless the report was handed out or its pages were changed in between.
    if (!m_started)
        startDesigner();
    QDialog::showEvent(event);
}

void TFVNKDesigner::changeEvent(QEvent* event) {
    // The event arrives both when the window gains and when it loses activation; the second test
    // lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        frxReport1.setIniFile(GetUserDataPath(QStringLiteral("Varnok\\System")) +
                              QStringLiteral("VNKSETUP.INI"));
    QDialog::changeEvent(event);
}

// Runs on every uiReady, not just the first, so each step here must bear repeating.
void TFVNKDesigner::CustomizeDesignerForm() {
    CreateDesignerTools();
    LinkMenuActions();
    m_designer->settings().templatesExtension = QStringLiteral("vnkt");
    // The chart's button carries the translated hint.
    m_designer->setObjectClassHint(QString::fromLatin1("TfrxPX_Chart"), text(QStringLiteral("IDS_2")));
    // Emitted after the tool bars exist, so listeners can find the buttons by name and attach to
    // them. It comes again on every restart of the designer, so a listener that connects signals
    // should not do so twice.
    emit designerCustomized(this);
}

void TFVNKDesigner::CreateDesignerTools() {
    // These two settings are applied at each start; what follows the check is built once, as a
    // second pass would add the bars and buttons again.
    m_designer->setNewDialogVisible(Expert_Version);
    m_designer->setDataTreeFont(text(QStringLiteral("IDS_25")));
    if (m_toolsCreated)
        return;
    m_toolsCreated = true;

    // The program's tool bar in the top area. The data tools' handlers are not part of this
    // window: the buttons stay disabled until those tools attach to them.
    m_orvalindBar = new QToolBar(m_designer);
    m_orvalindBar->setObjectName(QStringLiteral("Orvalind_Bar"));
    m_orvalindBar->setWindowTitle(text(QStringLiteral("IDS_11")));
    m_orvalindBar->setIconSize(QSize(16, 16));
    // Makes a disabled action owned by the given bar but does not put it there; the caller decides
    // on the position.
    auto tool = [this](QToolBar* bar, const char* name, int image, const char* hint) {
        QAction* a = new QAction(toolImage(image), text(QString::fromLatin1(hint)), bar);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(a->text());
        a->setEnabled(false);
        return a;
    };
    VNK_Bands_Generator = tool(m_orvalindBar, "VNK_Bands_Generator", 0, "IDS_13");
    VNK_Query_Generator = tool(m_orvalindBar, "VNK_Query_Generator", 1, "IDS_15");
    VNK_DataSRC_Changer = tool(m_orvalindBar, "VNK_DataSRC_Changer", 4, "IDS_35");
    m_orvalindBar->addAction(VNK_Bands_Generator);
    m_orvalindBar->addAction(VNK_Query_Generator);
    m_orvalindBar->addAction(VNK_DataSRC_Changer);
    m_designer->addHostToolBar(m_orvalindBar);

    // The display-format panel in the extra-tools bar.
    DecFrmt = new QWidget;
    DecFrmt->setObjectName(QStringLiteral("Orvalind_DecFrmt"));
    DecFrmt->setFixedSize(200, 24);
    VNK_Frmt_Kind = new QComboBox(DecFrmt);
    VNK_Frmt_Kind->setObjectName(QStringLiteral("VNK_Frmt_Kind"));
    VNK_Frmt_Kind->setGeometry(0, 0, 80, 22);
    // Texts 17 to 20 become entries 0 to 3, the order the language handler in the constructor
    // relies on.
    for (int i = 17; i <= 20; ++i)
        VNK_Frmt_Kind->addItem(text(QStringLiteral("IDS_%1").arg(i)));
    // A combo box selects its first entry as soon as one is added; -1 returns it to showing no
    // choice.
    VNK_Frmt_Kind->setCurrentIndex(-1);
    VNK_Frmt_Kind->setEnabled(false);
    VNK_Frmt_Numeric = new QComboBox(DecFrmt);
    VNK_Frmt_Numeric->setObjectName(QStringLiteral("VNK_Frmt_Numeric"));
    // There is no layout, so the numbers must fit the fixed panel: the first box is 80 wide, this
    // one starts at 84 and is 110 wide, ending at 194 of 200.
    VNK_Frmt_Numeric->setGeometry(VNK_Frmt_Kind->width() + 4, 0, VNK_Frmt_Kind->width() + 30, 22);
    VNK_Frmt_Numeric->setEnabled(false);
    QToolBar* extra = m_designer->extraToolsBar();
    // The panel was made without a parent; the tool bar takes ownership of it here.
    extra->addWidget(DecFrmt);
    extra->setVisible(true);
    extra->adjustSize();

    // Four layout buttons right after "same width".
    QToolBar* align = m_designer->alignmentBar();
    const QList<QAction*> actions = align->actions();
    const int at = int(actions.indexOf(m_designer->action(DA::SameWidth)));
    // Finds the action that follows "same width". If that is at index 5, the new buttons go before
    // index 6. If it is missing or last, the pointer is null and insertAction appends at the end.
    QAction* before = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
    VNK_Affianca_L = tool(align, "VNK_Affianca_L", 2, "IDS_22");
    VNK_Affianca_R = tool(align, "VNK_Affianca_R", 3, "IDS_24");
    VNK_Reform = tool(align, "VNK_Reform", 5, "IDS_37");
    VNK_SmartResize = tool(align, "VNK_SmartResize", 6, "IDS_40");
    // Each button goes in front of the same action, so they end up in the order of this list.
    for (QAction* a : {VNK_Affianca_L, VNK_Affianca_R, VNK_Reform, VNK_SmartResize})
        align->insertAction(before, a);
}

// QDialog sends both accept() and reject() through here, so this is the one place where closing
// can be stopped. Any answer other than Yes keeps the window open.
void TFVNKDesigner::done(int result) {
    if (result != QDialog::Accepted &&
        platform::dialogProvider().question(this, text(QStringLiteral("IDS_1")),
                                            platform::DialogProvider::YesNo) !=
            platform::DialogProvider::Answer::Yes)
        return; // the window stays open with the edited report
    QDialog::done(result);
}

// The event itself is refused, so that done() alone decides whether the window goes away.
void TFVNKDesigner::closeEvent(QCloseEvent* event) {
    // The title-bar button closes like Cancel (and asks the same question).
    event->ignore();
    reject();
}

// --- registration

void RegisterVnkDesigner() {
    // Installs a factory instead of a window: nothing is built until the caller asks for one. A
    // second registration just replaces the first.
    panelWindowFactories().designer = [](QWidget* owner) -> std::unique_ptr<TVnkDesignerWindow> {
        // The returned pointer owns the window, yet the owner widget is its Qt parent as well. The
        // holder must let go of it before the owner is destroyed, or the window would be deleted
        // twice.
        return std::make_unique<TFVNKDesigner>(owner);
    };
}
