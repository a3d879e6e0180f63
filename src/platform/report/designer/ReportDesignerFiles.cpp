// The designer's report dialogs, preview, templates and files.

#include "platform/i18n/FormTranslation.h"
#include "platform/report/designer/ComponentEditor.h"
#include "platform/report/designer/ComponentEditorRegistry.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignerDialogs.h"
#include "platform/report/designer/DesignerInternal.h"
#include "platform/report/designer/DesignerPanels.h"
#include "platform/report/designer/DesignerTexts.h"
#include "platform/report/designer/ReportDesigner.h"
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
#include <QFile>
#include <QFileInfo>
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

// Runs the dialogs that edit the report as a whole, and moves reports between the designer and
// template files. The report dialogs work directly on the live objects and return whether the
// change was accepted; only then is it committed and the affected view refreshed. Script text
// lives in the code editor, so it is passed to the report before a preview or a save and loaded
// back into the editor after opening. Opening and saving share the current file name and the
// recent list, which change only after success.
void ReportDesigner::pageSettings() {
    ensureSnapshot();
    auto* rp = qobject_cast<ReportPage*>(currentPage());
    if (!rp || !designer::pageSettingsDialog(this, *rp))
        return;
    m_canvas->relayout();
    m_canvas->update();
    commit(text(QStringLiteral("UndoChange")));
}

void ReportDesigner::reportOptions() {
    ensureSnapshot();
    if (m_report && designer::reportOptionsDialog(this, *m_report)) {
        commit(text(QStringLiteral("UndoChange")));
        reloadReportTree();
    }
}

void ReportDesigner::reportVariables() {
    ensureSnapshot();
    if (m_report && designer::reportVariablesDialog(this, *m_report)) {
        commit(text(QStringLiteral("UndoChange")));
        reloadDataTree();
    }
}

void ReportDesigner::reportData() {
    ensureSnapshot();
    if (m_report && designer::reportDataDialog(this, *m_report)) {
        commit(text(QStringLiteral("UndoChange")));
        reloadPage();
    }
}

// Changes the designer's own settings, not the report, so there is no snapshot and no undo step.
// The grid flag goes through a local copy and reaches the canvas only if the dialog is accepted.
void ReportDesigner::designerOptions() {
    bool grid = m_canvas->showGrid();
    if (designer::designerOptionsDialog(this, m_settings, grid))
        m_canvas->setShowGrid(grid);
}

void ReportDesigner::preview() {
    ensureSnapshot();
    if (!m_report)
        return;
    // Must precede the preview, which would otherwise run with the script as it was before the
    // latest typing.
    syncCodeToReport();
    designer::previewDialog(this, *m_report);
    // The preview gets the report itself and not a copy, so the page is loaded again afterwards.
    reloadPage();
}

void ReportDesigner::newItem() {
    ensureSnapshot();
    if (!m_report)
        return;
    QStringList templates;
    // Templates are reports loaded from files: not offered when loading is not allowed.
    if (!m_settings.templatesFolder.isEmpty() && !(m_restrictions & DontLoadReport)) {
        const QDir dir(m_settings.templatesFolder);
        for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.") + m_settings.templatesExtension},
                                                     QDir::Files, QDir::Name))
            templates << fi.absoluteFilePath();
    }
    // The result is empty when nothing was chosen, one of the words "page" and "dialog", or the
    // full path of a template.
    const QString choice = designer::newItemDialog(this, templates, m_newDialogVisible);
    if (choice.isEmpty())
        return;
    if (choice == QLatin1String("page")) {
        newPage(false);
        return;
    }
    if (choice == QLatin1String("dialog")) {
        newPage(true);
        return;
    }
    // A template adds its report and dialog pages to this report.
    QFile f(choice);
    if (!f.open(QIODevice::ReadOnly)) {
        showMessage(text(QStringLiteral("OpenFailed")).arg(choice, f.errorString()), MessageKind::Error);
        return;
    }
    // The template is loaded into a separate report, so a file that cannot be parsed adds nothing
    // to the current one.
    Report source;
    try {
        source.loadFromXml(f.readAll());
    } catch (const ReportError& e) {
        showMessage(text(QStringLiteral("OpenFailed")).arg(choice, QString::fromUtf8(e.what())),
                    MessageKind::Error);
        return;
    }
    QList<QByteArray> pages;
    // Pages are passed over as serialized text, since the originals belong to the temporary
    // report. Its data pages are left out.
    for (BasePage* p : source.pages())
        if (!qobject_cast<DataPage*>(p))
            pages << TemplateStream::writeComponent(*p);
    BasePage* last = nullptr;
    try {
        for (const QByteArray& xml : pages)
            last = qobject_cast<BasePage*>(TemplateStream::readComponent(xml, m_report, true));
    } catch (const ReportError& e) {
        // There is no return here: pages read before the failing one are already in the report, so
        // the tabs still have to be rebuilt and the change committed.
        showMessage(text(QStringLiteral("OpenFailed")).arg(choice, QString::fromUtf8(e.what())),
                    MessageKind::Error);
    }
    rebuildTabs();
    if (last)
        setCurrentPage(last);
    commit(text(QStringLiteral("UndoChange")));
}

// --- files

bool ReportDesigner::openTemplate(const QString& path) {
    // Replaces the whole content of the report. It returns false, with the report unchanged, if
    // loading is not allowed or the file cannot be read or parsed.
    ensureSnapshot();
    if (!m_report || (m_restrictions & DontLoadReport))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        showMessage(text(QStringLiteral("OpenFailed")).arg(path, f.errorString()), MessageKind::Error);
        return false;
    }
    const QByteArray xml = f.readAll();
    // Read into a scratch report first: a bad file leaves the report as it is.
    try {
        Report check;
        check.loadFromXml(xml);
    } catch (const ReportError& e) {
        showMessage(text(QStringLiteral("OpenFailed")).arg(path, QString::fromUtf8(e.what())),
                    MessageKind::Error);
        return false;
    }
    // Loading replaces the report's objects, so the selection and the canvas have to let go of the
    // old ones first.
    m_selection.clear();
    m_canvas->setPage(nullptr);
    m_report->loadFromXml(xml);
    m_fileName = path;
    m_report->setFileName(path);
    // Filling the editor raises the same change signal as typing does; the flag marks the time in
    // which the text is set by the program.
    m_restoring = true;
    m_code->setPlainText(m_report->script());
    m_restoring = false;
    // The old index refers to a page of the previous content, so it is reset before the tabs are
    // rebuilt.
    m_currentPage = -1;
    rebuildTabs();
    // With several pages the second one, index 1, is shown; a report with a single page opens at
    // index 0.
    setCurrentPage(m_report->pageCount() > 1 ? 1 : 0);
    commit(text(QStringLiteral("UndoChange")));
    reloadDataTree();
    addRecent(path);
    selectionChangedInternally();
    return true;
}

// The file name and the recent list are updated only after a successful write, so a failed save
// leaves the designer attached to its former file.
bool ReportDesigner::saveTemplate(const QString& path) {
    if (!m_report || (m_restrictions & DontSaveReport))
        return false;
    syncCodeToReport();
    try {
        m_report->SaveToFile(path);
    } catch (const ReportError& e) {
        showMessage(text(QStringLiteral("SaveFailed")).arg(path, QString::fromUtf8(e.what())),
                    MessageKind::Error);
        return false;
    }
    m_fileName = path;
    addRecent(path);
    return true;
}

void ReportDesigner::doOpen() {
    if (m_restrictions & DontLoadReport)
        return;
    const QString path = dialogProvider().openFileName(
        this, text(QStringLiteral("OpenTitle")), m_settings.openFolder,
        text(QStringLiteral("TemplateFilter")).arg(m_settings.templatesExtension));
    if (!path.isEmpty())
        openTemplate(path);
}

void ReportDesigner::doSave(bool as) {
    if (m_restrictions & DontSaveReport)
        return;
    // An empty path forces the dialog, which happens for "save as" and also for a report that has
    // no file name yet.
    QString path = as ? QString() : m_fileName;
    if (path.isEmpty()) {
        path = dialogProvider().saveFileName(
            this, text(QStringLiteral("SaveTitle")), m_settings.saveFolder,
            text(QStringLiteral("TemplateFilter")).arg(m_settings.templatesExtension));
        if (path.isEmpty())
            return;
        // The extension is added only to a name typed without one: "invoice" gets it, while
        // "invoice.2" already has the suffix "2" and stays as it is.
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + m_settings.templatesExtension;
    }
    saveTemplate(path);
}

// Removing the path before putting it in front keeps it from appearing twice. The list holds at
// most ten entries, so an eleventh path pushes out the oldest.
void ReportDesigner::addRecent(const QString& path) {
    m_recent.removeAll(path);
    m_recent.prepend(path);
    while (m_recent.size() > 10)
        m_recent.removeLast();
    rebuildRecentMenu();
}

void ReportDesigner::rebuildRecentMenu() {
    m_recentMenu->clear();
    for (const QString& p : m_recent) {
        QAction* a = m_recentMenu->addAction(QFileInfo(p).fileName());
        a->setToolTip(p);
        // The handler captures its own copy of the path, so it does not depend on m_recent, which
        // openTemplate changes through addRecent.
        connect(a, &QAction::triggered, this, [this, p] { openTemplate(p); });
    }
}

// --- state

} // namespace platform
