/*
 * Builds a panel that fills a fresh SQLite file from test files and shows report templates against
 * it, one template per configuration section. Init drives an opening: it creates DBFile, loads the
 * files through FDBM, and fills FCFG from a configuration or with one default section.
 * Load_Sections then turns the sections into tabs, and Setup_Report loads a section's XML into the
 * shared m_report and points its data objects at DBFile. Tab rebuilding here is bracketed by the
 * tab bar's "Tag" property, 1 during the change and 0 after it. Report and engine must go before
 * FDBM and its connection, which the destructor sees to.
 */
#include "documents/TF_VnkDocPanel.h"

#include "documents/DocPanelWindows.h"
#include "documents/FileUtils.h"
#include "documents/ReportFixUps.h"
#include "documents/TDBMaster.h"
#include "documents/TVnkConfiguration.h"
#include "documents/UserData.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/Translation.h"
#include "platform/i18n/TranslationTable.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/report/view/PreviewTexts.h"
#include "platform/report/view/ReportPreview.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/widgets/MessageSink.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using platform::DataPage;
using platform::Report;
using platform::SqliteDatabase;
using platform::SqliteQuery;

namespace {

// These names end up in the section XML that Add_Document_section stores, and later loads look the
// queries up by them. After a rename, Refresh_Info_Aliases would pass over the info query of a
// stored section and Add_Legend_Query would add a second legend query.
const QString kDatabaseName = QStringLiteral("VNK_DATADB");
const QString kInfoQuery = QStringLiteral("Test_Info");
const QString kLegendQuery = QStringLiteral("Test_Legend");
const QString kInfoSql = QStringLiteral("SELECT T.* FROM Info T");
const QString kLegendSql = QStringLiteral("SELECT T.* FROM Legenda T");

// The file-name part of a configuration up to its first period; empty when it has none.
QString titleOf(const QString& file) {
    // For a name part "plate.v2.x" the first period is at 5 and the result is "plate"; for ".x" it
    // is at 0, which gives an empty title too.
    const QString name = ExtractFileName(file);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

// Gives a snapshot of the T objects on the data page, subclasses included, in the order of
// allObjects(). The pointers are borrowed from the report, so the list must not be used after the
// report is cleared or reloaded. A report without a data page gives an empty list, which callers
// must check before taking first().
template <class T> QList<T*> objectsOf(const Report& report) {
    QList<T*> out;
    if (DataPage* page = report.dataPage())
        for (platform::ReportComponent* c : page->allObjects())
            if (auto* o = qobject_cast<T*>(c))
                out << o;
    return out;
}

// The key alias comes first and is there even when no test is loaded. The remaining names come
// from test 0 alone, however many files are open.
QStringList infoAliases(const TDBMaster& dbm) {
    QStringList aliases{QStringLiteral("IDKEY=IDKEY")};
    if (const TFileProp* first = dbm.GetTestFile(0))
        aliases << first->TargaList();
    return aliases;
}

} // namespace

// The instance is created on the first call, so it can be used during static initialisation
// elsewhere. Callers get a reference to the one shared object, and whatever they set in it holds
// for all panels.
TVnkPanelWindowFactories& panelWindowFactories() {
    static TVnkPanelWindowFactories factories;
    return factories;
}

const platform::TranslationTable& TF_VnkDocPanel::texts() {
    using platform::PreviewTexts;
    auto preview = [](PreviewTexts::Text t, PreviewTexts::Language l) { return PreviewTexts::text(t, l); };
    platform::TranslationTable table(QStringLiteral("TF_VnkDocPanel"));
    table
        .addText(QStringLiteral("IDS_16"), QStringLiteral("Documento Varnok"),
                 QStringLiteral("Varnok document"))
        .addText(QStringLiteral("IDS_17"), QStringLiteral("Pagina1"), QStringLiteral("Page1"))
        .addText(QStringLiteral("IDS_40"), QStringLiteral("--- TUTTI ---"), QStringLiteral("--- ALL ---"))
        .addText(QStringLiteral("IDS_46"), QStringLiteral("Impossibile caricare file: %s"),
                 QStringLiteral("Impossible to load file: %s"))
        .addText(
            QStringLiteral("IDS_48"),
            QStringLiteral("La nuova versione di Varnok richiede che le configurazioni realizzate con "
                           "precedenti versioni del programma debbano essere convertite. Per fare questo "
                           "entrare nella sezione di editing della pagina, quindi confermare con OK e "
                           "quindi risalvare la configurazione."),
            QStringLiteral("The new version of Varnok requires that configurations made with previous "
                           "versions of the program must be converted. To do this enter the editing "
                           "section of the page, then confirm with OK and then resave the configuration."))
        .addText(QStringLiteral("IDS_49"),
                 QStringLiteral("Attenzione il file %s sembra essere gi\u00e0 aperto!"),
                 QStringLiteral("The file %s seems to be already opened!"))
        .addText(QStringLiteral("SectionLoadError"), QStringLiteral("Impossibile caricare la sezione %s: %s"),
                 QStringLiteral("Impossible to load section %s: %s"))
        .addCaption(QStringLiteral("TB_DatiProva"), QStringLiteral("Dati prova"), QStringLiteral("Test data"),
                    "toolTip")
        .addCaption(QStringLiteral("ToolButton1"), QStringLiteral("Modifica fonte dati"),
                    QStringLiteral("Modify source data"), "toolTip")
        .addCaption(QStringLiteral("ToolButton2"), QStringLiteral("Aggiorna report"),
                    QStringLiteral("Update report"), "toolTip")
        .addCaption(QStringLiteral("Panel2"), QStringLiteral("Messaggi grafico (non attivo)"),
                    QStringLiteral("Chart messages (not active)"));
    // The names pair with the object names buildFrame gives its actions, so a rename there has to
    // be repeated here. Icon-only buttons take their wording from PreviewTexts, which keeps it the
    // same as in the preview.
    const struct {
        const char* name;
        PreviewTexts::Text text;
    } buttons[] = {
        {"PrintB", PreviewTexts::Text::Print},
        {"OpenB", PreviewTexts::Text::Open},
        {"SaveB", PreviewTexts::Text::Save},
        {"PdfB", PreviewTexts::Text::Pdf},
        {"ZoomPlusB", PreviewTexts::Text::ZoomIn},
        {"ZoomMinusB", PreviewTexts::Text::ZoomOut},
        {"FullScreenBtn", PreviewTexts::Text::FullScreen},
        {"OutlineB", PreviewTexts::Text::Outline},
        {"ThumbB", PreviewTexts::Text::Thumbnails},
        {"DesignerB", PreviewTexts::Text::Edit},
        {"FirstB", PreviewTexts::Text::FirstPage},
        {"PriorB", PreviewTexts::Text::PriorPage},
        {"NextB", PreviewTexts::Text::NextPage},
        {"LastB", PreviewTexts::Text::LastPage},
    };
    for (const auto& b : buttons)
        table.addCaption(QString::fromLatin1(b.name), preview(b.text, PreviewTexts::Language::Italian),
                         preview(b.text, PreviewTexts::Language::English));
    // A static initialiser runs once, so the table is registered on the first call and later
    // panels get that same registered table back.
    static const auto& registered = platform::RegisterTranslationTable(table);
    return registered;
}

// An id without an entry comes back as itself, so a missing text shows up as its key and not as an
// empty message.
QString TF_VnkDocPanel::Text(const QString& id) const {
    return m_texts->GetTextOrDefault(id, id);
}

// FDBM is built on a reference to *m_con1, so m_con1 has to be declared before it in the class:
// members are initialised in declaration order, whatever the order of this list, and destroyed in
// reverse.
TF_VnkDocPanel::TF_VnkDocPanel(QWidget* parent)
    : QWidget(parent), m_con1(std::make_unique<platform::SqliteConnection>()),
      FDBM(std::make_unique<TDBMaster>(*m_con1)), FCFG(std::make_unique<TVnkConfiguration>()) {
    setObjectName(QStringLiteral("TF_VnkDocPanel"));
    m_report = new Report(this);
    m_report->setObjectName(QStringLiteral("frxReport1"));
    m_report->setDoublePass(true);
    m_report->setSilentMode(true);
    m_report->setIniFile(GetUserDataPath(QStringLiteral("Varnok/System")) + QStringLiteral("VNKSETUP.INI"));
    // The filter goes in before any template is loaded. DBFile is still empty at this point, so
    // until Init names a file the filter refuses every path.
    Restrict_Databases(*m_report);
    m_report->setUserFunctionHandler(
        [this](const QString& name, const QVariantList&) { return userFunction(name); });
    // Has to exist before buildFrame, which hands it to the preview.
    m_engine = new platform::ReportEngine(m_report, this);
    m_engine->setObjectName(QStringLiteral("frxReport1Engine"));
    buildFrame();
    // Comes after buildFrame, when the widgets and actions named in texts() exist.
    m_texts = new platform::FormTranslation(this, texts());
    m_texts->setObjectName(QStringLiteral("siLang_FDocument"));
    connect(m_texts, &platform::FormTranslation::languageChanged, this, [this] { applyLanguage(); });
    // The signal reports later language changes; this first call is what adds the two zoom-mode
    // entries, since buildFrame puts in just the percentages.
    applyLanguage();
}

TF_VnkDocPanel::~TF_VnkDocPanel() {
    // Stopped first, so that no tick can run on a half-dismantled panel while other windows are
    // being closed.
    m_timer->stop();
    // The test-data window serves the panel that showed it last: close it when that is this one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* data = dynamic_cast<TVnkDataWindow*>(w);
            data && w->property("vnkPanel").value<QObject*>() == this) {
            w->close(); // the window frees itself when closed
        }
    // A change-data-source dialog that another panel created but this one filled last.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<TVnkChangeSourceDialog*>(w); d && d->panel() == this) {
            // This dialog outlives the panel, so it has to let go of the panel and its data base
            // object before both are destroyed.
            d->clearLists();
            d->setPanel(nullptr);
            d->setDBM(nullptr);
        }
    // The report's data objects close before the data base object and its connection.
    delete m_engine;
    m_engine = nullptr;
    delete m_report;
    m_report = nullptr;
}

void TF_VnkDocPanel::applyLanguage() {
    using platform::PreviewTexts;
    const auto lang = m_texts->language() == platform::LanguageEnglish ? PreviewTexts::Language::English
                                                                       : PreviewTexts::Language::Italian;
    // Removing and adding entries can change the edit text of an editable combo box, so what the
    // user sees is saved here and put back below.
    const QString text = m_zoomCB->currentText();
    // Entries 0 to 5 are the percentages from buildFrame and need no translation. Anything from
    // index 6 on is a mode name in the previous language; afterwards 6 is page width and 7 is
    // whole page. Adding a percentage in buildFrame means raising this 6 as well.
    while (m_zoomCB->count() > 6)
        m_zoomCB->removeItem(6);
    m_zoomCB->addItem(PreviewTexts::text(PreviewTexts::Text::PageWidth, lang));
    m_zoomCB->addItem(PreviewTexts::text(PreviewTexts::Text::WholePage, lang));
    m_zoomCB->setEditText(text);
    showZoom(); // the name of a zoom mode in the new language
}

// Lets a report open the panel's own DBFile and no other file. DBFile is read at each check, so a
// re-opened panel with a new file needs no new filter. The report passed in may outlive the panel;
// the QPointer is then null and the filter refuses.
void TF_VnkDocPanel::Restrict_Databases(Report& aReport) const {
    QPointer<const TF_VnkDocPanel> self(this);
    aReport.setDatabaseFileFilter([self](const QString& path) {
        if (!self || self->DBFile.isEmpty())
            return false;
        // Both sides are made absolute and cleaned, so "sys/../sys/a.DB" and "sys/a.DB" compare
        // equal. The comparison is on text: symbolic links are not resolved.
        return QDir::cleanPath(QFileInfo(path).absoluteFilePath()) ==
               QDir::cleanPath(QFileInfo(self->DBFile).absoluteFilePath());
    });
}

// Callers ask this before they replace the report or change the zoom, since neither may happen
// under a running preparation.
bool TF_VnkDocPanel::isPreparing() const {
    return m_report->isPreparing() || m_engine->isRunning();
}

// Tabs and sections share one numbering. The result is -1 when there is no tab, where QTabBar
// reports -1, and also when the tab has no section behind it.
int TF_VnkDocPanel::currentSection() const {
    const int i = m_docPages->currentIndex();
    return i >= 0 && i < FCFG->sectionCount() ? i : -1;
}

// A single section needs no choice: one tab hides the bar, two show it.
void TF_VnkDocPanel::setTabsVisible() {
    m_docPages->setVisible(m_docPages->count() > 1);
}

// ---- opening -----------------------------------------------------------------------------------

bool TF_VnkDocPanel::Init(const QString& Afiles, const QString& aConfiguration, bool aViewerOnly) {
    Q_UNUSED(aViewerOnly); // the buttons below are hidden for every caller
    // Declared outside the try block because the catch branch needs it too: once a file has
    // loaded, a later exception is reported but Init still returns true.
    int loaded = 0;
    // Opening sets the first section up without preparing it, and prepares it once at the end, when
    // the plate's aliases are in place.
    m_opening = true;
    m_openingFailed = false;
    // Runs on each way out, including the early return and exceptions. If m_opening stayed true,
    // Setup_Report would no longer prepare a section when it is set up.
    const auto opened = qScopeGuard([this] {
        m_opening = false;
        m_openingFailed = false;
    });
    try {
        // toggled fires only when the check state really changes, so the thumbnails are also
        // switched off directly in the next line.
        m_thumbB->setChecked(false);
        m_preview->setThumbnailsVisible(false);
        m_preview->hide();
        m_timer->stop();
        QStringList files;
        // One path per line, with LF or CRLF endings. In "a\r\n\r\nb" the middle part is "\r": it
        // is not empty for SkipEmptyParts, but is after the chop, so the second check drops it and
        // two files remain.
        for (QString line : Afiles.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (!line.isEmpty())
                files << line;
        }
        m_report->Clear();
        // A re-opened panel starts from an empty configuration and tab list.
        m_docPages->setProperty("Tag", 1);
        while (m_docPages->count() > 0)
            m_docPages->removeTab(0);
        m_docPages->setProperty("Tag", 0);
        FCFG->Clear();
        FCFG->setFilename(QString());

        const QString system = GetUserDataPath(QStringLiteral("Varnok/System"));
        QDir().mkpath(system);
        // Each opening gets a database file name of its own. It has to be set before any report
        // object is linked, because the file filter, Set_DB_Ref and Relink_Databases all read
        // DBFile.
        DBFile = UniqueTempFileName(system, QString(), QStringLiteral(".DB"));
        FDoc_Title = aConfiguration.isEmpty() ? Text(QStringLiteral("IDS_16")) : titleOf(aConfiguration);

        // CreateDB is to start without a file at that path. The result is ignored, as remove also
        // returns false when there was nothing to delete.
        QFile::remove(DBFile);
        FDBM->CreateDB(DBFile);
        QString err;
        if (!FDBM->Init(DBFile, err)) {
            platform::showMessage(err, platform::MessageKind::Error);
            return false;
        }
        // A file that is in use or fails to load costs only itself: it is reported and the loop
        // goes on. With three files and one failure, loaded is 2 and Init succeeds. If none loads,
        // no section is made and the preview stays hidden.
        for (const QString& file : files) {
            if (IsFileInUse(file)) {
                platform::showMessage(Text(QStringLiteral("IDS_49")).replace(QStringLiteral("%s"), file),
                                      platform::MessageKind::Warning);
                continue;
            }
            if (FDBM->OpenFile(file))
                ++loaded;
            else
                platform::showMessage(Text(QStringLiteral("IDS_46")).replace(QStringLiteral("%s"), file),
                                      platform::MessageKind::Error);
        }
        if (loaded > 0) {
            // A configuration path that does not name an existing file falls through to the
            // default single page.
            if (!aConfiguration.isEmpty() && QFileInfo(aConfiguration).isFile()) {
                open_Configuration(aConfiguration);
                // Setup_Report has kept the stored key alias of each query; this replaces the
                // whole alias list of Test_Info with a fresh one. It has to happen before the
                // report is prepared.
                Refresh_Info_Aliases();
            } else {
                // The new section is stored as XML first; Load_Sections then rebuilds the tabs
                // from FCFG and loads that XML back, the same path a configuration takes.
                Add_Document_section(Text(QStringLiteral("IDS_17")));
                Load_Sections();
            }
            prepareShown(true);
            for (QAction* a : {m_openB, m_saveB, m_designerB, m_datiProva, m_toolButton1, m_toolButton2})
                a->setVisible(false);
            m_preview->show();
        }
        m_report->setDestroyForms(false);
        return loaded > 0;
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
        return loaded > 0;
    }
}

// An older version only brings a warning and loading goes on, since Load_Template converts old
// data objects in memory. An exception from LoadCFG passes to the caller before the file name,
// tabs or title are touched.
void TF_VnkDocPanel::open_Configuration(const QString& afile) {
    FCFG->LoadCFG(afile);
    if (FCFG->Version() < 2)
        platform::showMessage(Text(QStringLiteral("IDS_48")), platform::MessageKind::Warning);
    FCFG->setFilename(afile);
    Load_Sections();
    const QString title = titleOf(afile);
    FDoc_Title = ExtractFileName(afile).isEmpty() ? Text(QStringLiteral("IDS_16")) : title;
    // Set last, so that a configuration just opened counts as unchanged whatever its setup has
    // done.
    Fischanged = false;
}

// Replaces all tabs with the sections of FCFG, in the same order, because tab index and section
// index must agree. Removing, adding and selecting tabs all emit currentChanged, so Tag stays at 1
// until the first section is set up. Without sections, Setup_Report(0) stops at its range check.
void TF_VnkDocPanel::Load_Sections() {
    m_docPages->setProperty("Tag", 1);
    while (m_docPages->count() > 0)
        m_docPages->removeTab(0);
    for (const QString& title : FCFG->Sections())
        m_docPages->addTab(title);
    if (m_docPages->count() > 0)
        m_docPages->setCurrentIndex(0);
    Setup_Report(0);
    m_docPages->setProperty("Tag", 0);
    setTabsVisible();
}

// Uses the shared m_report as a workbench: its content is thrown away, a blank page with the data
// objects is built, and the resulting XML is stored. addSection has to run first, as the data goes
// to the last section, sectionCount() - 1.
void TF_VnkDocPanel::Add_Document_section(const QString& aname) {
    FCFG->addSection(aname);
    m_docPages->setProperty("Tag", 1);
    m_docPages->addTab(aname);
    m_docPages->setProperty("Tag", 0);
    m_report->Clear();
    m_report->addReportPage();
    Set_DB_Ref(*m_report);
    FCFG->setSectionData(FCFG->sectionCount() - 1, m_report->saveToXml());
    setTabsVisible();
}

// Gives a report its data page, database and queries on DBFile. It creates the objects without
// looking for existing ones, so it belongs on a freshly cleared report, as both callers here
// arrange. It may throw; Load_Template catches that.
void TF_VnkDocPanel::Set_DB_Ref(Report& aReport) {
    // Needed before the connection below, since the report passed in need not be the one the
    // constructor restricted.
    Restrict_Databases(aReport);
    DataPage* page = aReport.dataPage();
    if (!page)
        page = static_cast<DataPage*>(aReport.createObject(QStringLiteral("DataPage"), &aReport));
    auto* db = static_cast<SqliteDatabase*>(aReport.createObject(QStringLiteral("SqliteDatabase"), page));
    db->setName(kDatabaseName);
    // The "Database=" line has to stay first: Relink_Databases compares just the first parameter
    // to decide whether a database already points at DBFile.
    db->setParams({QStringLiteral("Database=") + DBFile, QStringLiteral("DriverName=SQLite"),
                   QStringLiteral("FailIfMissing=False")});
    db->setLoginPrompt(false);
    db->setDriverName(QStringLiteral("SQLite"));
    // Connected before the queries are made, because the table names are read through this
    // connection further down.
    db->setConnected(true);

    auto* info = static_cast<SqliteQuery*>(aReport.createObject(QStringLiteral("SqliteQuery"), page));
    info->setName(kInfoQuery);
    info->setDatabase(db);
    info->setSql(kInfoSql);
    info->setFieldAliases(infoAliases(*FDBM));

    // Not every database has this table, and a query on a missing one would fail, so the legend
    // query depends on it.
    if (db->tableNames().contains(QStringLiteral("Legenda"))) {
        auto* legend = static_cast<SqliteQuery*>(aReport.createObject(QStringLiteral("SqliteQuery"), page));
        legend->setName(kLegendQuery);
        legend->setDatabase(db);
        legend->setSql(kLegendSql);
    }
}

// Returns true when the template was read and converted. On failure the user gets a message and
// the report is left empty but linked to DBFile, so it stays usable; callers then skip relinking.
// The parameter what is used for the message alone.
bool TF_VnkDocPanel::Load_Template(Report& report, const QByteArray& data, const QString& what) {
    try {
        report.loadFromXml(data);
        // Older configurations keep the legacy DBX data objects; every load converts them.
        ConvertDBXDatabases(report);
        ConvertDBXQueries(report);
        return true;
    } catch (const std::exception& e) {
        platform::showMessage(Text(QStringLiteral("SectionLoadError"))
                                  .replace(QStringLiteral("%s"), what)
                                  .replace(QStringLiteral("%s"), QString::fromUtf8(e.what())),
                              platform::MessageKind::Error);
    }
    // Nothing of a half-read template stays: an empty report on this panel's data objects.
    report.Clear();
    // Rebuilding the data objects can fail as well. Catching it here keeps standard exceptions
    // from this step away from the caller, who just sees false.
    try {
        Set_DB_Ref(report);
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
    }
    return false;
}

// Puts a section's stored template into m_report and fits it to the current test data. An index
// outside the sections is ignored, which also covers an empty configuration.
void TF_VnkDocPanel::Setup_Report(int aPage) {
    if (aPage < 0 || aPage >= FCFG->sectionCount())
        return;
    if (isPreparing()) {
        // The shown report cannot change under a running preparation: load it afterwards.
        m_pendingTabChange = true;
        afterPreparation();
        return;
    }
    const QByteArray data = FCFG->sectionData(aPage);
    if (!data.isEmpty()) {
        if (Load_Template(*m_report, data, FCFG->Sections().at(aPage))) {
            try {
                // The order counts: Add_Legend_Query reads the table names of the first database,
                // which must already be the current DBFile and not the one the section was saved
                // with. A failure in any step is shown, and the report is still prepared with what
                // is there.
                Relink_Databases();
                Add_Legend_Query();
                Refresh_Query_Aliases();
            } catch (const std::exception& e) {
                platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
            }
        }
        m_report->setDoublePass(true);
        if (!m_opening) // opening prepares once, at its end
            prepareShown(true);
    }
    refillChangeSource();
    // Declares the procedure to report scripts; calls to user functions arrive in userFunction
    // through the handler set in the constructor.
    m_report->AddFunction(QStringLiteral("Procedure UpdateReport"));
}

// An open change-source dialog would go on showing objects of the replaced report, so it is filled
// again. The loop stops at the first visible one, so several dialogs still lead to a single call.
void TF_VnkDocPanel::refillChangeSource() {
    for (QWidget* w : QApplication::allWidgets())
        if (dynamic_cast<TVnkChangeSourceDialog*>(w) && w->isVisible()) {
            Change_Fonte_Dati();
            break;
        }
}

// A stored section names the database file of the session that saved it, for example
// "Database=old.DB". Databases whose first line differs from the current one, or that have no
// parameters, are moved to DBFile; those already right keep their open connection.
void TF_VnkDocPanel::Relink_Databases() {
    const QString line = QStringLiteral("Database=") + DBFile;
    for (SqliteDatabase* db : objectsOf<SqliteDatabase>(*m_report)) {
        const QStringList params = db->params();
        if (!params.isEmpty() && params.first() == line)
            continue;
        // The stored file is neither opened nor touched: only the first line changes.
        db->setConnected(false);
        db->setDriverName(QStringLiteral("SQLite"));
        db->setDatabaseFile(DBFile);
        db->setConnected(true);
    }
}

// Gives sections saved without a legend query one when the current database has the table. Run it
// after Relink_Databases, since the first database is asked for its tables.
void TF_VnkDocPanel::Add_Legend_Query() {
    const QList<SqliteDatabase*> dbs = objectsOf<SqliteDatabase>(*m_report);
    if (dbs.isEmpty())
        return;
    if (!dbs.first()->tableNames().contains(QStringLiteral("Legenda")))
        return;
    // Names are unique without regard to case in a report: a "TEST_LEGEND" counts as present.
    if (DataPageHasFDQuery(*m_report, kLegendQuery) || m_report->FindObject(kLegendQuery))
        return;
    AddFDQuery(m_report->dataPage(), kLegendQuery, kLegendSql, nullptr);
    // The query was added without a database, so it is attached here. The cast gives null, and
    // nothing is attached, if the name belongs to another kind of object.
    if (auto* q = qobject_cast<SqliteQuery*>(m_report->FindObject(kLegendQuery)))
        q->setDatabase(dbs.first());
}

// Matches each query's field names to the first loaded test, judging the query by its SQL text:
// "Legenda" is left alone, "Info" gets TargaList, anything else gets CHNList. The search is
// case-sensitive and looks at the whole text, not just the table name.
void TF_VnkDocPanel::Refresh_Query_Aliases() {
    const TFileProp* first = FDBM->GetTestFile(0);
    if (!first)
        return; // no test loaded: the stored aliases stay
    for (SqliteQuery* q : objectsOf<SqliteQuery>(*m_report)) {
        const QString sql = q->sql();
        if (sql.contains(QStringLiteral("Legenda")))
            continue;
        QStringList aliases = sql.contains(QStringLiteral("Info")) ? first->TargaList() : first->CHNList();
        const QStringList old = q->fieldAliases();
        // A stored key alias survives in first place: old aliases "IDKEY=Key", "a=b" and new ones
        // x, y give "IDKEY=Key", x, y.
        if (!old.isEmpty() && old.first().contains(QStringLiteral("IDKEY=")))
            aliases.prepend(old.first());
        q->setFieldAliases(aliases);
    }
}

// Touches only the query named Test_Info, and only when the first database has an Info table.
// Without a loaded test its aliases shrink to the key alone.
void TF_VnkDocPanel::Refresh_Info_Aliases() {
    const QList<SqliteDatabase*> dbs = objectsOf<SqliteDatabase>(*m_report);
    if (dbs.isEmpty() || !dbs.first()->tableNames().contains(QStringLiteral("Info")))
        return;
    for (SqliteQuery* q : objectsOf<SqliteQuery>(*m_report))
        if (q->name() == kInfoQuery)
            q->setFieldAliases(infoAliases(*FDBM));
}

// ---- frame ----------------------------------------------------------------------------------------

void TF_VnkDocPanel::buildFrame() {
    using platform::PreviewTexts;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(m_panel1);
    top->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(m_panel1);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar1 = new QToolBar(m_panel1);
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    top->addWidget(m_toolBar);
    top->addWidget(m_toolBar1);
    top->addStretch(1);
    layout->addWidget(m_panel1);

    m_preview = new platform::ReportPreview(this);
    m_preview->setObjectName(QStringLiteral("frxPreview1"));
    m_preview->setEngine(m_engine);
    m_preview->setShowHints(true);
    m_preview->setThumbnailsVisible(false);
    m_preview->hide();
    // Stretch 1 gives the preview all spare height; the other rows keep their natural size.
    layout->addWidget(m_preview, 1);

    m_panel2 = new QLabel(this);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel2->hide();
    layout->addWidget(m_panel2);

    m_docPages = new QTabBar(this);
    m_docPages->setObjectName(QStringLiteral("DocPages"));
    m_docPages->setShape(QTabBar::RoundedSouth);
    // Set before the signal is connected, so the change handler finds a defined value from the
    // first tab on.
    m_docPages->setProperty("Tag", 0);
    m_docPages->hide();
    layout->addWidget(m_docPages);
    connect(m_docPages, &QTabBar::currentChanged, this, [this] { DocPagesChange(); });

    // Buttons appear in the order of these calls, mixed with the addWidget calls for the zoom and
    // page boxes, so moving a call moves the button. The panel owns the actions. With withImage
    // false the image argument goes unused.
    auto action = [this](QToolBar* bar, const char* name, PreviewTexts::Button image, bool withImage = true) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        if (withImage)
            a->setIcon(PreviewTexts::buttonImage(image));
        bar->addAction(a);
        return a;
    };
    using B = PreviewTexts::Button;
    m_printB = action(m_toolBar, "PrintB", B::Print);
    m_openB = action(m_toolBar, "OpenB", B::Open);
    m_saveB = action(m_toolBar, "SaveB", B::Save);
    action(m_toolBar, "PdfB", B::Pdf)->setVisible(false);
    QAction* zoomPlus = action(m_toolBar, "ZoomPlusB", B::ZoomIn);
    m_zoomCB = new QComboBox(m_toolBar);
    m_zoomCB->setObjectName(QStringLiteral("ZoomCB"));
    m_zoomCB->setEditable(true);
    m_zoomCB->setInsertPolicy(QComboBox::NoInsert);
    // A typed zoom is taken as typed: "10" must not become "100%".
    m_zoomCB->setCompleter(nullptr);
    for (const char* z : {"25%", "50%", "75%", "100%", "150%", "200%"})
        m_zoomCB->addItem(QString::fromLatin1(z));
    // Index 3 is the "100%" entry of the list above.
    m_zoomCB->setCurrentIndex(3);
    m_zoomCB->setEditText(QStringLiteral("100%"));
    // Enter in the zoom box applies the typed zoom (the document window's Enter key).
    connect(m_zoomCB->lineEdit(), &QLineEdit::returnPressed, this, [this] { ZoomCBClick(); });
    m_toolBar->addWidget(m_zoomCB);
    QAction* zoomMinus = action(m_toolBar, "ZoomMinusB", B::ZoomOut);
    // Ctrl++ and Ctrl+- zoom the preview of the panel that has the focus.
    zoomPlus->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomMinus->setShortcuts(QKeySequence::ZoomOut);
    for (QAction* zoom : {zoomPlus, zoomMinus}) {
        // This context looks at the widgets an action has been added to. Being on the toolbar
        // alone, the keys would work only with the focus there; addAction puts them on the whole
        // panel, and two open panels do not compete for them.
        zoom->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(zoom);
    }
    action(m_toolBar, "FullScreenBtn", B::FullScreen)->setVisible(false);
    action(m_toolBar, "OutlineB", B::Outline)->setVisible(false);
    m_thumbB = action(m_toolBar, "ThumbB", B::Thumbnails);
    m_thumbB->setCheckable(true);
    m_designerB = action(m_toolBar, "DesignerB", B::Edit);
    QAction* first = action(m_toolBar, "FirstB", B::First);
    QAction* prior = action(m_toolBar, "PriorB", B::Prior);
    m_pageE = new QLineEdit(QStringLiteral("1"), m_toolBar);
    m_pageE->setObjectName(QStringLiteral("PageE"));
    m_pageE->setMaximumWidth(50);
    m_toolBar->addWidget(m_pageE);
    QAction* next = action(m_toolBar, "NextB", B::Next);
    QAction* last = action(m_toolBar, "LastB", B::Last);

    m_datiProva = action(m_toolBar1, "TB_DatiProva", B::Edit);
    m_toolButton1 = action(m_toolBar1, "ToolButton1", B::Open);
    m_toolButton2 = action(m_toolBar1, "ToolButton2", B::Next);
    action(m_toolBar1, "ToolButton5", B::Edit, false)->setVisible(false);
    QAction* save = action(m_toolBar1, "ToolButton3", B::Save);
    // Save and load of prepared reports are hidden but stay connected below, so they work when
    // triggered from code.
    save->setVisible(false);
    QAction* load = action(m_toolBar1, "ToolButton4", B::Open);
    load->setVisible(false);

    connect(m_printB, &QAction::triggered, this, [this] { Print_Doc(); });
    connect(zoomPlus, &QAction::triggered, this, [this] {
        // One step is 0.25, so 100% goes to 125%. While a preparation runs the zoom stays, and
        // showZoom is called either way so that the box agrees with the preview.
        if (!isPreparing())
            m_preview->setZoom(m_preview->zoom() + 0.25);
        showZoom();
    });
    connect(zoomMinus, &QAction::triggered, this, [this] {
        if (!isPreparing())
            m_preview->setZoom(m_preview->zoom() - 0.25);
        showZoom();
    });
    // activated is emitted for a choice by the user, not when code changes the entry, so
    // applyLanguage does not set the zoom through it.
    connect(m_zoomCB, &QComboBox::activated, this, [this] { ZoomCBClick(); });
    connect(m_thumbB, &QAction::toggled, this, [this](bool on) { m_preview->setThumbnailsVisible(on); });
    connect(m_designerB, &QAction::triggered, this, [this] { Show_Designer(); });
    connect(first, &QAction::triggered, m_preview, &platform::ReportPreview::First);
    connect(prior, &QAction::triggered, m_preview, &platform::ReportPreview::Prior);
    connect(next, &QAction::triggered, m_preview, &platform::ReportPreview::Next);
    connect(last, &QAction::triggered, m_preview, &platform::ReportPreview::Last);
    connect(m_pageE, &QLineEdit::returnPressed, this, [this] { PageEClick(); });
    // setText does not emit returnPressed, so showing the new page number does not start another
    // page jump.
    connect(m_preview, &platform::ReportPreview::pageChanged, this,
            [this](int page) { m_pageE->setText(QString::number(page)); });
    connect(m_preview, &platform::ReportPreview::zoomChanged, this, [this] { showZoom(); });
    connect(m_datiProva, &QAction::triggered, this, [this] { Show_Data_Form(); });
    connect(m_toolButton1, &QAction::triggered, this, [this] { Change_Fonte_Dati(); });
    connect(m_toolButton2, &QAction::triggered, this, [this] { PrepareReport(); });
    connect(save, &QAction::triggered, m_preview, &platform::ReportPreview::SavePreparedReport);
    connect(load, &QAction::triggered, this, [this] {
        // The configuration is updated only after a successful load and with a real section
        // selected, as there would be nowhere to store the result otherwise.
        if (m_preview->LoadPreparedReport() && currentSection() >= 0)
            Update_Configuration();
    });

    // Not started here. A QTimer repeats by default, so once started it ticks until stopped, as
    // Init and the destructor do.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_uPDATE"));
    m_timer->setInterval(200);
    m_timer->setTimerType(Qt::PreciseTimer); // never earlier than 200 ms after the first call
    connect(m_timer, &QTimer::timeout, this, [this] { timerTick(); });
}
