#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabBar;
class QTimer;
class QToolBar;
class TDBMaster;
class TVnkConfiguration;
class TVnkChangeSourceDialog;

namespace platform {
class FormTranslation;
class Report;
class ReportEngine;
class ReportPreview;
class SqliteConnection;
class TranslationTable;
} // namespace platform

// The document panel: one document, that is a set of test files seen through one configuration.
// It stages the tests in a new temporary data base of its own, shows one section of the
// configuration at a time as a prepared report in its preview, and keeps the section's report bound
// to that data base:
//
//   auto* panel = new TF_VnkDocPanel(window);
//   if (!panel->Init(files.join('\n'), configuration, false))   // messages went to the sink
//       ...close the window...
//
// Stored reports come from other people and are treated as outside input: loading never connects a
// data-base object, every data-base object of the panel's reports may open only the panel's own
// data-base file (DBFile), and their queries only read. A template that fails to load is reported and
// replaced by an empty report on the panel's data objects.
//
// Preparations do not nest: while the report is being prepared (a report script may run a modal
// dialog), the refresh timer re-arms, section changes, WM_REFRESH_MSG and printing wait until the
// preparation ended, and zoom changes are ignored.
//
// Window messages: WM_CHART_MSG and WM_REFRESH_MSG (DocPanelMessages.h). Report scripts may call
// the procedure UpdateReport, which prepares the report again 200 ms later (calls in between coalesce).
class TF_VnkDocPanel : public QWidget {
    Q_OBJECT
public:
    explicit TF_VnkDocPanel(QWidget* parent = nullptr);
    ~TF_VnkDocPanel() override;

    static const platform::TranslationTable& texts();
    // The panel's message `id` in the panel's language.
    QString Text(const QString& id) const;

    // --- data and state
    TDBMaster& DBM() const { return *FDBM; }
    TVnkConfiguration& CFG() const { return *FCFG; }
    platform::SqliteConnection& con1() const { return *m_con1; }
    QString dbFile() const { return DBFile; }
    QString Doc_Title() const { return FDoc_Title; }
    void setDoc_Title(const QString& title) { FDoc_Title = title; }
    bool ischanged() const { return Fischanged; }
    void setischanged(bool changed) { Fischanged = changed; }

    platform::Report& frxReport1() const { return *m_report; }
    platform::ReportEngine& engine() const { return *m_engine; }
    platform::ReportPreview* frxPreview1() const { return m_preview; }
    QTabBar* DocPages() const { return m_docPages; }
    QComboBox* ZoomCB() const { return m_zoomCB; }
    QLineEdit* PageE() const { return m_pageE; }
    QAction* OpenB() const { return m_openB; }
    QAction* SaveB() const { return m_saveB; }
    QLabel* Panel2() const { return m_panel2; }
    QTimer* Timer_uPDATE() const { return m_timer; }
    bool isPreparing() const;

    // --- opening and binding
    // Opens the panel on the test files (one path a line) and the configuration file (empty: none).
    // True when at least one test was loaded. Errors are shown, never raised.
    bool Init(const QString& Afiles, const QString& aConfiguration, bool aViewerOnly);
    void open_Configuration(const QString& afile);
    void Add_Document_section(const QString& aname);
    void Set_DB_Ref(platform::Report& aReport);
    void Setup_Report(int aPage);
    void Load_Sections();
    void Relink_Databases();
    void Add_Legend_Query();
    void Refresh_Query_Aliases();
    void Refresh_Info_Aliases();
    // Lets the report's data-base objects open only DBFile. Applied to every report of the panel
    // (work reports of the document window included).
    void Restrict_Databases(platform::Report& aReport) const;
    // Loads a template into a report of the panel (converting legacy data objects). On failure the
    // message names `what`, and the report is left empty on the panel's data objects. True on success.
    bool Load_Template(platform::Report& aReport, const QByteArray& data, const QString& what);

    // --- preview and commands
    void Print_Doc();
    void Update_Configuration();
    void Show_Designer();
    void Show_Data_Form();
    void Change_Fonte_Dati();
    void DocPagesChange();
    void ZoomCBClick();
    void PageEClick();
    void Refresh_Section();
    void Data_Updated();
    // Prepares the shown report and shows the preview; false when it failed or a preparation runs.
    bool PrepareReport();

    // The current section (the selected tab), -1 when none.
    int currentSection() const;

protected:
    bool event(QEvent* event) override;

private:
    void buildFrame();
    void applyLanguage();
    QVariant userFunction(const QString& methodName);
    void timerTick();
    // Prepares the shown report. A failure of a section just loaded (`newSection`) leaves no pages of
    // the report shown before it; the failure is reported, once for a repeat while the panel opens.
    bool prepareShown(bool newSection);
    void reportFailure(const QString& error);
    void afterPreparation();
    void setTabsVisible();
    // Fills an open change-data-source dialog again from the report shown.
    void refillChangeSource();
    // The zoom box shows the preview's zoom: "NNN%", or the name of the page-width or whole-page mode.
    void showZoom();

    std::unique_ptr<platform::SqliteConnection> m_con1;
    std::unique_ptr<TDBMaster> FDBM;
    std::unique_ptr<TVnkConfiguration> FCFG;
    QString DBFile;
    QString FDoc_Title;
    bool Fischanged = false;

    platform::Report* m_report = nullptr;
    platform::ReportEngine* m_engine = nullptr;
    platform::FormTranslation* m_texts = nullptr;

    QTabBar* m_docPages = nullptr;
    QWidget* m_panel1 = nullptr;
    QToolBar* m_toolBar = nullptr;
    QToolBar* m_toolBar1 = nullptr;
    QComboBox* m_zoomCB = nullptr;
    QLineEdit* m_pageE = nullptr;
    QAction* m_printB = nullptr;
    QAction* m_openB = nullptr;
    QAction* m_saveB = nullptr;
    QAction* m_designerB = nullptr;
    QAction* m_thumbB = nullptr;
    QAction* m_datiProva = nullptr;
    QAction* m_toolButton1 = nullptr;
    QAction* m_toolButton2 = nullptr;
    platform::ReportPreview* m_preview = nullptr;
    QLabel* m_panel2 = nullptr;
    QTimer* m_timer = nullptr;

    QPointer<QWidget> m_changeSource;
    // Requests that arrived while a preparation ran, carried out when it ends.
    bool m_pendingTabChange = false;
    bool m_pendingRefresh = false;
    bool m_pendingPrint = false;
    bool m_retryArmed = false;
    // While Init runs: the last failure of a preparation (section and error), not shown again.
    bool m_opening = false;
    bool m_openingFailed = false;
    int m_openingFailureSection = -1;
    QString m_openingFailure;
};
