// The document panel once a report is shown: preview commands, storing the shown section, the
// refresh timer, the window messages and the windows the panel opens.

#include "documents/DocPanelMessages.h"
#include "documents/DocPanelWindows.h"
#include "documents/TDBMaster.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/TVnkConfiguration.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/report/view/ReportPreview.h"
#include "platform/text/Conversions.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabBar>
#include <QTimer>

bool TF_VnkDocPanel::PrepareReport() {
    return prepareShown(false);
}

// A refused call sets no pending flag, so a caller whose request must not get lost records it
// before calling.
bool TF_VnkDocPanel::prepareShown(bool newSection) {
    if (isPreparing())
        return false;
    // The engine shows a failure unless the report is silent; the panel shows it itself instead, after
    // the preview shows what belongs to the section.
    const bool silent = m_report->silentMode();
    m_report->setSilentMode(true);
    const bool ok = m_engine->PrepareReport(true);
    // The mode goes back before anything is shown, and the saved value decides about the message:
    // under a caller's silent mode a failure shows up only in the return value.
    m_report->setSilentMode(silent);
    if (!ok && newSection) {
        // The pages kept are those of the report shown before: the section just loaded has none.
        emit m_engine->preparedReportAboutToChange(); // the preview lets go of the objects it holds
        m_engine->preparedReport().clear();
    }
    m_preview->refresh();
    if (newSection)
        m_preview->First(); // a section just shown starts at its top
    if (!ok && !silent)
        reportFailure(m_engine->lastError());
    else if (ok)
        m_openingFailed = false;
    // Runs after a failure as well as a success; otherwise requests that came in during a failed
    // preparation would wait for the next one.
    afterPreparation();
    return ok;
}

// Compares with the stored failure before overwriting it, so only the latest one counts: while
// opening, the errors X, X, Y, X in one section show X, Y, X.
void TF_VnkDocPanel::reportFailure(const QString& error) {
    const int section = currentSection();
    // While opening, the same failure of the same section is shown once.
    const bool repeated =
        m_opening && m_openingFailed && section == m_openingFailureSection && error == m_openingFailure;
    // Outside Init this stays false, so a failure met later is shown however often it repeats.
    m_openingFailed = m_opening;
    m_openingFailureSection = section;
    m_openingFailure = error;
    if (!repeated)
        platform::showMessage(error, platform::MessageKind::Error);
}

// Called both by whoever sets a pending flag and at the end of each preparation; m_retryArmed
// keeps these calls down to one waiting timer.
void TF_VnkDocPanel::afterPreparation() {
    if ((!m_pendingTabChange && !m_pendingRefresh && !m_pendingPrint) || m_retryArmed)
        return;
    // Requests made while a preparation ran (from a script's modal dialog): carry them out once it
    // ended, from the event loop rather than from inside the caller of the preparation.
    m_retryArmed = true;
    // With the panel as context object, the call is dropped if the panel is destroyed first. While
    // a preparation still runs it looks again every 50 ms.
    QTimer::singleShot(isPreparing() ? 50 : 0, this, [this] {
        m_retryArmed = false;
        // A script's modal dialog runs its own event loop, so the timer can fire in the middle of
        // the preparation it waits for.
        if (isPreparing())
            return afterPreparation();
        // The flags are taken down before anything is carried out: Refresh_Section prepares the
        // report and so ends in afterPreparation, which would find them still set and arm another
        // round.
        const bool tab = std::exchange(m_pendingTabChange, false);
        const bool refresh = std::exchange(m_pendingRefresh, false);
        const bool print = std::exchange(m_pendingPrint, false);
        // The tab change has to come first. Refresh_Section stores the loaded report under the
        // selected tab, so running it earlier would write the previous section's template over the
        // newly selected one.
        if (tab)
            Setup_Report(m_docPages->currentIndex());
        if (refresh)
            Refresh_Section();
        if (print)
            Print_Doc();
    });
}

// A running timer is not restarted, so repeated calls cannot put the update off: calls at 0, 50
// and 150 ms give one preparation at 200 ms. Any name gets an invalid QVariant back.
QVariant TF_VnkDocPanel::userFunction(const QString& methodName) {
    if (methodName == QLatin1String("UPDATEREPORT") && !m_timer->isActive())
        m_timer->start();
    return QVariant();
}

void TF_VnkDocPanel::timerTick() {
    if (isPreparing())
        return; // the timer stays armed and tries again
    // Stopped before preparing, not after: userFunction ignores a request while the timer is
    // active, so a script that calls UpdateReport during this preparation could not arm the next
    // one.
    m_timer->stop();
    PrepareReport();
    m_preview->show();
}

bool TF_VnkDocPanel::event(QEvent* e) {
    if (e->type() == WM_CHART_MSG || e->type() == WM_REFRESH_MSG) {
        // Both message types end here, even with another WParam or an event class that the cast
        // refuses; those are consumed without effect.
        const auto* msg = dynamic_cast<TVnkPanelMessage*>(e);
        if (msg && msg->WParam == 1) {
            if (e->type() == WM_CHART_MSG) {
                if (!msg->LParam.isEmpty())
                    m_panel2->setText(msg->LParam); // the strip stays hidden
            } else if (isPreparing()) {
                m_pendingRefresh = true;
                afterPreparation();
            } else {
                Refresh_Section();
            }
        }
        return true;
    }
    return QWidget::event(e);
}

// Stores the report in its section before preparing, so the configuration holds the template that
// is then shown. With no tab selected it only prepares.
void TF_VnkDocPanel::Refresh_Section() {
    if (isPreparing()) {
        m_pendingRefresh = true;
        afterPreparation();
        return;
    }
    const int section = currentSection();
    if (section >= 0)
        FCFG->setSectionData(section, m_report->saveToXml());
    PrepareReport();
}

// Only rows changed, not the template, so unlike Refresh_Section this leaves the configuration as
// it is.
void TF_VnkDocPanel::Data_Updated() {
    PrepareReport();
}

void TF_VnkDocPanel::Update_Configuration() {
    const int section = currentSection();
    // Without a tab the index is -1, which setSectionData would answer with std::out_of_range.
    // Fischanged is left to the caller.
    if (section < 0)
        return;
    FCFG->setSectionData(section, m_report->saveToXml());
}

void TF_VnkDocPanel::Print_Doc() {
    if (isPreparing()) {
        m_pendingPrint = true;
        afterPreparation();
        return;
    }
    // Set at each print, so a title changed since the report was loaded is the one used.
    m_report->setReportName(FDoc_Title);
    m_preview->Print();
}

void TF_VnkDocPanel::DocPagesChange() {
    // A nonzero "Tag" property on the tab bar mutes this handler, so tabs can be changed in code
    // without loading a section. An unset property reads as 0.
    if (m_docPages->property("Tag").toInt() != 0)
        return;
    if (isPreparing()) {
        // Only the fact is kept, not the index: afterPreparation reads the tab selected by then,
        // so several clicks during one preparation load just the last section.
        m_pendingTabChange = true;
        afterPreparation();
        return;
    }
    Setup_Report(m_docPages->currentIndex());
}

// Rows 6 and 7 of the box must stay the page-width and whole-page entries, since they are found by
// position here and in ZoomCBClick. Otherwise a zoom of 1.254 shows as "125%".
void TF_VnkDocPanel::showZoom() {
    using platform::ReportPreview;
    QString text;
    if (m_preview->zoomMode() == ReportPreview::ZoomMode::PageWidth && m_zoomCB->count() > 6)
        text = m_zoomCB->itemText(6);
    else if (m_preview->zoomMode() == ReportPreview::ZoomMode::WholePage && m_zoomCB->count() > 7)
        text = m_zoomCB->itemText(7);
    else
        text = QString::number(qRound(m_preview->zoom() * 100)) + QLatin1Char('%');
    // Setting equal text again would still move the cursor and drop the selection in the edit
    // field.
    if (m_zoomCB->currentText() != text)
        m_zoomCB->setEditText(text);
}

void TF_VnkDocPanel::ZoomCBClick() {
    // Whatever happens, the box shows the zoom in force afterwards (a clamped or a refused value).
    const auto shown = qScopeGuard([this] { showZoom(); });
    if (isPreparing())
        return;
    const QString text = m_zoomCB->currentText();
    if (m_zoomCB->count() > 7 && text == m_zoomCB->itemText(6)) {
        m_preview->setZoomMode(platform::ReportPreview::ZoomMode::PageWidth);
        return;
    }
    if (m_zoomCB->count() > 7 && text == m_zoomCB->itemText(7)) {
        m_preview->setZoomMode(platform::ReportPreview::ZoomMode::WholePage);
        return;
    }
    // "125 %" becomes "125" once the percent sign and the blanks are gone, and is set as 1.25.
    // Text with nothing left, such as "%", changes no zoom.
    QString number = text;
    const qsizetype percent = number.indexOf(QLatin1Char('%'));
    if (percent >= 0)
        number[percent] = QLatin1Char(' ');
    number.remove(QLatin1Char(' '));
    if (number.isEmpty())
        return;
    try {
        // The preview keeps the zoom within 10 % .. 1000 %.
        m_preview->setZoom(platform::StrToFloat(number) / 100);
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
    }
}

void TF_VnkDocPanel::PageEClick() {
    try {
        m_preview->setPageNo(platform::StrToInt(m_pageE->text().trimmed()));
    } catch (const std::exception& e) {
        platform::showMessage(QString::fromUtf8(e.what()), platform::MessageKind::Error);
    }
    // Read back from the preview, so after a refused entry the box returns to the page actually
    // shown.
    m_pageE->setText(QString::number(m_preview->pageNo()));
    m_preview->setFocus();
}

// The designer edits a copy, so a cancelled dialog leaves the shown report, its section and
// Fischanged untouched.
void TF_VnkDocPanel::Show_Designer() {
    if (isPreparing())
        return;
    const auto& factory = panelWindowFactories().designer;
    if (!factory)
        return;
    std::unique_ptr<TVnkDesignerWindow> designer = factory(this);
    if (!designer)
        return;
    designer->Initialize(*FDBM, true);
    designer->setDefaultConnection(*m_con1);
    platform::Report& copy = designer->designedReport();
    // The restriction is in place before Assign brings in the data-base objects of the shown
    // report.
    Restrict_Databases(copy);
    copy.Assign(*m_report);
    designer->Show_Hidden_Pages();
    if (platform::dialogProvider().exec(designer->dialog()) == QDialog::Accepted) {
        m_preview->hide();
        m_report->Assign(copy);
        Update_Configuration();
        Fischanged = true;
        // An open change-data-source dialog lists the queries of the report now shown.
        refillChangeSource();
        // An update still waiting would only prepare the same report a second time.
        m_timer->stop();
        PrepareReport();
        m_preview->show();
    }
}

// One data window serves the whole application: it is found by its object name, created only if
// there is none, and bound to the panel that asked last. A widget with that name but another type
// is passed over.
void TF_VnkDocPanel::Show_Data_Form() {
    TVnkDataWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("DATA_FORM_NAME"))
            if ((window = dynamic_cast<TVnkDataWindow*>(w)))
                break;
    if (!window) {
        const auto& factory = panelWindowFactories().dataWindow;
        if (!factory || !(window = factory()))
            return;
        window->widget()->setObjectName(QStringLiteral("DATA_FORM_NAME"));
    }
    QWidget* w = window->widget();
    // Bound to the panel that shows it now: its edits refresh this panel's report.
    w->setProperty("vnkPanel", QVariant::fromValue<QObject*>(this));
    // The window is not tied to this panel's lifetime, so the callback checks that the panel still
    // exists.
    QPointer<TF_VnkDocPanel> self(this);
    window->bind(*FDBM, [self] {
        if (self)
            self->Data_Updated();
    });
    window->setQuery(*m_con1, window->plateTableChosen() ? QStringLiteral("select * from Info")
                                                         : QStringLiteral("select * from Data"));
    window->Init_fields();
    w->showNormal();
    w->raise();
}

// Takes over a dialog already open anywhere in the application, hence the lists are cleared and
// filled again from this panel. "Test_Info" is not offered among the queries.
void TF_VnkDocPanel::Change_Fonte_Dati() {
    TVnkChangeSourceDialog* dialog = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if ((dialog = dynamic_cast<TVnkChangeSourceDialog*>(w)))
            break;
    if (!dialog) {
        const auto& factory = panelWindowFactories().changeSource;
        if (!factory || !(dialog = factory(this)))
            return;
    }
    dialog->setPanel(this);
    dialog->setDBM(FDBM.get());
    dialog->clearLists();
    if (platform::DataPage* page = m_report->dataPage())
        for (platform::ReportComponent* c : page->allObjects())
            if (auto* q = qobject_cast<platform::SqliteQuery*>(c);
                q && q->name() != QLatin1String("Test_Info"))
                dialog->addQuery(q->name(), q);
    // The groups come from the first test alone; with no test loaded the pointer is null and the
    // list is empty.
    const TFileProp* first = FDBM->GetTestFile(0);
    dialog->setGroups(first ? first->ListTipi() : QStringList());
    // The fixed text takes index 0, so test i stands at i + 1. One test gives two entries and
    // passes false below; two tests give three and pass true.
    QStringList tests{Text(QStringLiteral("IDS_40"))};
    for (const auto& test : FDBM->ListFile())
        tests << test->filename();
    dialog->setTests(tests, 0, tests.size() > 2);
    dialog->widget()->showNormal();
    dialog->widget()->raise();
}
