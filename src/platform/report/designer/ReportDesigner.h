#pragma once

#include <QFlags>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QUndoStack;

namespace platform {

class BasePage;
class FormTranslation;
class Report;
class ReportComponent;
class SqliteConnection;

namespace designer {
class CanvasView;
class DesignCanvas;
class DataTreePanel;
class ObjectInspector;
class ReportTreePanel;
} // namespace designer

// What the designer starts with and where it keeps its files.
struct DesignerSettings {
    QString defaultFont = QStringLiteral("Arial");
    double defaultMargin = 10; // mm
    int defaultPaperSize = 9;  // A4
    bool defaultPortrait = true;
    QString templatesExtension = QStringLiteral("vnkt");
    QString templatesFolder;
    QString openFolder;
    QString saveFolder;
    // Grid step in report pixels and whether objects snap to it.
    double gridStep = 4;
    bool snapToGrid = true;
};

// The report designer: pages of a report (data page, report pages, dialog pages) and its script,
// edited with the mouse and the keyboard on a page canvas, with an object inspector, a data tree
// and a report tree, undo and redo, cut, copy and paste, templates and a preview.
//
// The designer is a QMainWindow meant to live inside another window (as a child widget): it has
// no menu bar of its own and never asks about unsaved changes; the host owns the report, binds its
// menu to action(id) and decides about closing. Every change goes through commit(), which records
// a snapshot of the report on the undo stack (bounded).
class ReportDesigner : public QMainWindow {
    Q_OBJECT
public:
    enum class Action {
        NewItem,
        NewReport,
        NewPage,
        NewDialog,
        Open,
        Save,
        SaveAs,
        Preview,
        PageSettings,
        Undo,
        Redo,
        Cut,
        Copy,
        Paste,
        Delete,
        DeletePage,
        SelectAll,
        Group,
        Ungroup,
        Edit,
        Find,
        Replace,
        FindNext,
        BringToFront,
        SendToBack,
        ReportData,
        Variables,
        ReportStyles,
        ReportOptions,
        ToolBars,
        StandardBar,
        TextBar,
        FrameBar,
        AlignmentBar,
        ObjectInspector,
        DataTree,
        ReportTree,
        ShowRulers,
        ShowGuides,
        DeleteGuides,
        Options,
        // alignment bar
        AlignLeft,
        AlignHCenter,
        AlignRight,
        AlignTop,
        AlignVCenter,
        AlignBottom,
        SameWidth,
        SameHeight,
        // text bar
        FontBold,
        FontItalic,
        FontUnderline,
        TextAlignLeft,
        TextAlignCenter,
        TextAlignRight,
        // frame bar
        FrameAll,
        FrameNone,
        FrameTop,
        FrameBottom,
        FrameLeft,
        FrameRight,
        // standard bar extras
        ZoomIn,
        ZoomOut,
        Count_
    };
    enum class Bar { Standard, Text, Frame, Alignment, Object, ExtraTools };
    enum class PageKind { None, Data, Report, Dialog, Code };
    enum Restriction {
        DontCreateReport = 0x1,
        DontLoadReport = 0x2,
        DontSaveReport = 0x4,
        DontShowRecentFiles = 0x8,
        DontEditReportScript = 0x10,
        DontEditInternalDatasets = 0x20,
    };
    Q_DECLARE_FLAGS(Restrictions, Restriction)
    Q_FLAG(Restrictions)

    // Names of the band classes the Bands menu offers, in menu order.
    static QStringList insertableBandClasses();
    // The clipboard format of copied objects.
    static QString clipboardMimeType();
    // The drag format of data-tree fields and variables: text "DataSet\nField" ("\nName" for a
    // variable).
    static QString fieldMimeType();

    explicit ReportDesigner(QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // The report to edit; the host keeps it. The undo history starts again.
    void setReport(Report* report);
    Report* report() const { return m_report; }

    DesignerSettings& settings() { return m_settings; }
    void setRestrictions(Restrictions r);
    Restrictions restrictions() const { return m_restrictions; }
    // The connection data objects made in the designer use; may be null.
    void setDefaultConnection(SqliteConnection* connection);
    SqliteConnection* defaultConnection() const { return m_connection; }
    // The file of the designer's own layout and options (INI); empty: none.
    void setSettingsFile(const QString& path);
    QString settingsFile() const { return m_settingsFile; }

    QAction* action(Action id) const;
    QToolBar* toolBar(Bar id) const;
    QToolBar* alignmentBar() const { return toolBar(Bar::Alignment); }
    // The bar that takes host widgets (addWidget); it is shown and sizes itself to its contents.
    QToolBar* extraToolsBar() const { return toolBar(Bar::ExtraTools); }
    // A host tool bar in the top area.
    void addHostToolBar(QToolBar* bar);
    QMenu* bandsMenu() const { return m_bandsMenu; }
    // Hides the object-bar button of a class.
    void setObjectClassHidden(const QString& className, bool hidden);
    bool isObjectClassHidden(const QString& className) const;
    // Replaces the hint of a class's object-bar button.
    void setObjectClassHint(const QString& className, const QString& hint);
    QAction* objectClassAction(const QString& className) const;
    void setNewDialogVisible(bool visible);
    void setDataTreeFont(const QString& family);
    QString dataTreeFont() const;

    // --- pages
    // Tab index -> page; the last tab is the script ("Code").
    int pageCount() const;
    BasePage* currentPage() const;
    int currentPageIndex() const { return m_currentPage; }
    void setCurrentPage(int index);
    void setCurrentPage(BasePage* page);
    PageKind pageKind() const;
    void showCodePage();

    // --- objects and selection
    // The selection in the order it was made (bands included).
    QList<ReportComponent*> selection() const;
    void select(ReportComponent* object, bool exclusive = true);
    void deselect(ReportComponent* object);
    void clearSelection();
    void selectAll();
    void setSelection(const QList<ReportComponent*>& objects);
    // Adds a new object of a registered class under parent (a band, the current page when null) at
    // rect (report pixels relative to the parent), selects it and records the change. Bands go
    // under the current report page below the last band. Returns null when the class is unknown or
    // the page cannot take it.
    ReportComponent* addObject(const QString& className, ReportComponent* parent = nullptr,
                               const QRectF& rect = QRectF());
    // Takes an object the caller made (named or not) under parent and records the change.
    ReportComponent* addObject(ReportComponent* object, ReportComponent* parent);
    // The band under a page point (report pixels from the page's top-left paper corner), or null.
    ReportComponent* bandAt(const QPointF& pagePoint) const;

    // --- state
    bool isModified() const { return m_modified; }
    // true records the report's state as one undo step and marks the designer modified.
    void setModified(bool modified);
    // Records the current state as an undo step named text (after a change made by code).
    void commit(const QString& text = QString());
    // Records the state that the next commit compares with, when that is not done yet. Code that
    // changes the report outside the designer's own commands calls it before the change.
    void ensureSnapshot();
    QUndoStack* undoStack() const { return m_undo; }
    void reloadPage();
    void reloadDataTree();
    void reloadReportTree();
    void updateControls();

    // --- canvas
    designer::DesignCanvas* canvas() const { return m_canvas; }
    designer::ObjectInspector* inspector() const { return m_inspector; }
    designer::DataTreePanel* dataTreePanel() const { return m_dataTree; }
    designer::ReportTreePanel* reportTreePanel() const { return m_reportTree; }
    QPlainTextEdit* codeEditor() const { return m_code; }
    double zoom() const;
    void setZoom(double zoom);
    // Guides: vertical (x) and horizontal (y) lines in page pixels.
    QList<double> verticalGuides() const { return m_vGuides; }
    QList<double> horizontalGuides() const { return m_hGuides; }
    void addGuide(Qt::Orientation orientation, double position);
    void deleteGuides();

    // --- files
    // Loads a template file into the report (after the undo history records the old state).
    bool openTemplate(const QString& path);
    bool saveTemplate(const QString& path);
    QString fileName() const { return m_fileName; }
    QStringList recentFiles() const { return m_recent; }

    // Runs the editor of the object's class (double-click, Edit); true when it changed the object.
    bool editObject(ReportComponent* object);
    // Copies the selection to the clipboard; pastes it into the current band or page.
    void copySelection();
    bool paste();
    void deleteSelection();
    void groupSelection();
    void ungroupSelection();
    void bringToFront();
    void sendToBack();
    // Aligns the selection to the first selected object.
    void alignSelection(Action how);
    // Moves (or resizes with resize) the selection by dx, dy report pixels, as one step.
    void nudgeSelection(double dx, double dy, bool resize);
    // Finds text in memo texts and the script after the current find position; true when found.
    bool findText(const QString& text, bool caseSensitive);
    int replaceText(const QString& text, const QString& replacement, bool caseSensitive);

    // The translated text of the designer's table.
    QString text(const QString& id, const QString& defaultText = QString()) const;

signals:
    // After the designer built its user interface for a report (construction, setReport).
    void uiReady(ReportDesigner* designer);
    void selectionChanged();
    void modifiedChanged(bool modified);
    void currentPageChanged(int index);
    // After an undo or redo put another state in place (the objects are new ones).
    void reportReloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class designer::DesignCanvas;
    friend class designer::ObjectInspector;
    void createActions();
    void createBars();
    void createDocks();
    void buildObjectBar();
    void rebuildTabs();
    void restoreSnapshot(const QByteArray& xml, const QStringList& selectionNames, int page);
    void applyRestrictions();
    void onPageTab(int index);
    void newPage(bool dialog);
    void deletePage();
    void newItem();
    void preview();
    void pageSettings();
    void reportOptions();
    void reportVariables();
    void reportData();
    void designerOptions();
    void findDialog(bool replace);
    void doOpen();
    void doSave(bool as);
    void addRecent(const QString& path);
    void retranslate();
    void loadSettings();
    void saveSettings() const;
    void selectionChangedInternally();
    void syncCodeToReport();
    void stackBandBelow(ReportComponent* band);
    void setModifiedFlag(bool modified);
    void updateStatus(const QPointF& cursor = QPointF(qQNaN(), qQNaN()));
    void rebuildTabTexts();
    void rebuildRecentMenu();
    void applyFormat(Action how);
    void applyFont(const QString& family, double size);
    class SnapshotCommand;

    Report* m_report = nullptr;
    DesignerSettings m_settings;
    Restrictions m_restrictions;
    SqliteConnection* m_connection = nullptr;
    QString m_settingsFile;
    QString m_fileName;
    QStringList m_recent;
    QList<QAction*> m_actions;
    QHash<int, QToolBar*> m_bars;
    QMenu* m_bandsMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    QStringList m_hiddenClasses;
    QHash<QString, QString> m_classHints;
    QHash<QString, QAction*> m_classActions;
    QStringList m_snapshotSelection;
    designer::CanvasView* m_view = nullptr;
    bool m_newDialogVisible = true;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    designer::DesignCanvas* m_canvas = nullptr;
    QPlainTextEdit* m_code = nullptr;
    designer::ObjectInspector* m_inspector = nullptr;
    designer::DataTreePanel* m_dataTree = nullptr;
    designer::ReportTreePanel* m_reportTree = nullptr;
    QLabel* m_status = nullptr;
    QFontComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QUndoStack* m_undo = nullptr;
    QByteArray m_snapshot;
    bool m_snapshotValid = false;
    int m_snapshotGeneration = 0;
    bool m_restoring = false;
    bool m_modified = false;
    int m_currentPage = -1;
    QList<QPointer<ReportComponent>> m_selection;
    QList<double> m_vGuides, m_hGuides;
    QString m_findText;
    bool m_findCase = false;
    int m_findObject = -1;
    int m_findPos = 0;
    FormTranslation* m_texts = nullptr;
    QString m_pendingClass; // the object-bar class waiting for a click on the canvas

public:
    // The class the object bar armed (the next click on a band places it); empty when none.
    QString pendingClass() const { return m_pendingClass; }
    void setPendingClass(const QString& className);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ReportDesigner::Restrictions)

} // namespace platform
