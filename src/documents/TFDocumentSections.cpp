// The document window's section commands: export and import of a section's template, adding,
// deleting and combining sections, and the conversions of the shown section.

#include "documents/FileUtils.h"
#include "documents/ReportFixUps.h"
#include "documents/TDBMaster.h"
#include "documents/TFCombine_Dlg.h"
#include "documents/TFDocument.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/TVnkConfiguration.h"
#include "platform/report/export/DataPacketWriter.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/export/ExportPrepared.h"
#include "platform/report/export/ExportProgressDialog.h"
#include "platform/report/model/Report.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/view/ReportPreview.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/widgets/DialogProvider.h"
#include "platform/widgets/MessageSink.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QRandomGenerator>
#include <QTabBar>

using platform::Report;
using platform::ReportComponent;
using platform::ReportPage;

// Writes the shown report itself, that is its template, not the prepared pages.
void TFDocument::Esportasezione1Click() {
    const QString name = platform::dialogProvider().saveFileName(this, QString(), QString(), m_lastFilter);
    if (!name.isEmpty())
        m_panel->frxReport1().SaveToFile(name);
}

void TFDocument::Importareport1Click() {
    const QString name = platform::dialogProvider().openFileName(this, QString(), QString(), m_lastFilter);
    if (name.isEmpty())
        return;
    QFile file(name);
    // Fails before the panel has been touched, so the shown section is still intact when the error
    // message appears.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()).toStdString());
    // A template from elsewhere: loaded like a section, bound to this document's data base.
    if (m_panel->Load_Template(m_panel->frxReport1(), file.readAll(), ExtractFileName(name))) {
        // Only for a template that loaded. The aliases are refreshed last, once the data base link
        // and the legend query are in place.
        m_panel->Relink_Databases();
        m_panel->Add_Legend_Query();
        m_panel->Refresh_Query_Aliases();
    }
    m_panel->setischanged(true);
    m_panel->PrepareReport();
    m_panel->frxPreview1()->show();
}

void TFDocument::Addpage1Click() {
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(Text(QStringLiteral("IDS_20")));
    box.setLabelText(Text(QStringLiteral("IDS_21")));
    box.setTextValue(QString());
    if (platform::dialogProvider().exec(&box) != QDialog::Accepted)
        return;
    m_panel->Add_Document_section(box.textValue());
    m_panel->setischanged(true);
    QTabBar* tabs = m_panel->DocPages();
    // A tab bar sends no change signal when the index it is given is already current. If the new
    // tab is current already, the panel is therefore told directly; otherwise setting the index
    // does it.
    if (tabs->currentIndex() == tabs->count() - 1)
        m_panel->DocPagesChange();
    else
        tabs->setCurrentIndex(tabs->count() - 1);
}

void TFDocument::Deletepage1Click() {
    QTabBar* tabs = m_panel->DocPages();
    // The last section cannot be deleted. This is checked before the question, so that the user is
    // not asked in vain.
    if (tabs->count() < 2) {
        platform::showMessage(Text(QStringLiteral("IDS_2")), platform::MessageKind::Warning);
        return;
    }
    const int current = tabs->currentIndex();
    // A tab bar gives -1 when no tab is current.
    if (current < 0) {
        platform::showMessage(Text(QStringLiteral("IDS_1")), platform::MessageKind::Warning);
        return;
    }
    const QString question =
        Text(QStringLiteral("IDS_0")).replace(QStringLiteral("%s"), tabs->tabText(current));
    if (platform::dialogProvider().question(this, question, platform::DialogProvider::YesNo) ==
        platform::DialogProvider::Answer::Yes)
        DeleteSectionAt(current);
}

// Deletes without asking; the question belongs to Deletepage1Click. The index is checked again
// because this method is public and can be called with any value.
void TFDocument::DeleteSectionAt(int index) {
    QTabBar* tabs = m_panel->DocPages();
    // Tabs and stored sections are parallel lists under one index, so the index has to be valid in
    // both.
    if (tabs->count() <= 1 || index < 0 || index >= tabs->count() || index >= m_panel->CFG().sectionCount()) {
        platform::showMessage(Text(QStringLiteral("IDS_22")), platform::MessageKind::Warning);
        return;
    }
    // The section before the deleted one is shown next: deleting index 2 shows 1. Deleting index 0
    // shows 0 again, which is then the former second section.
    const int shown = index > 0 ? index - 1 : 0;
    // Removing a tab and setting the index can make the bar send change signals while the deletion
    // is half done. Tag is 1 for that whole stretch, and Setup_Report is called explicitly for the
    // section to show.
    tabs->setProperty("Tag", 1);
    m_panel->CFG().DeleteSection(index);
    tabs->removeTab(index);
    tabs->setCurrentIndex(shown);
    m_panel->Setup_Report(shown);
    tabs->setProperty("Tag", 0);
    // A single section needs no tab bar.
    tabs->setVisible(tabs->count() > 1);
    m_panel->setischanged(true);
}

// Adds one new section made of the pages of the chosen ones. Each template is loaded into `work`,
// its wanted pages are copied under new names into `pages`, and these are copied into the shown
// report once their objects' names no longer clash with it.
void TFDocument::CombineSections() {
    TFCombine_Dlg dialog(this);
    // The list has one entry per section in the configuration's order, so a checked position can
    // be used directly as a section index.
    dialog.setSections(m_panel->CFG().Sections());
    if (platform::dialogProvider().exec(&dialog) != QDialog::Accepted)
        return;
    const QList<int> chosen = dialog.checkedSections();
    if (chosen.size() < 2) {
        platform::showMessage(Text(QStringLiteral("IDS_45")), platform::MessageKind::Warning);
        return;
    }
    const bool onlyVisible = dialog.CB_SoloVisible->isChecked();
    // Sections are read before the new one is added: its index is the last.
    QList<QByteArray> templates;
    for (int i : chosen)
        templates << m_panel->CFG().sectionData(i);

    m_panel->Add_Document_section(Text(QStringLiteral("IDS_41")));
    const int combined = m_panel->CFG().sectionCount() - 1;
    Report& shown = m_panel->frxReport1();
    QRandomGenerator random(QRandomGenerator::securelySeeded());
    // A page name must be free in the shown report, which already holds the pages of earlier
    // sections, and among the pages gathered from the current one.
    auto taken = [&shown](const Report& other, const QString& name) {
        return ReportHasObject(shown, name) || ReportHasObject(other, name);
    };

    Report work;
    work.setObjectName(QStringLiteral("TMPREPORT"));
    work.setSilentMode(true);
    m_panel->Restrict_Databases(work);
    for (const QByteArray& data : templates) {
        // One work report serves all sections, so what the previous one left has to go first.
        work.Clear();
        try {
            work.loadFromXml(data);
            ConvertDBXDatabases(work);
            ConvertDBXQueries(work);
        } catch (const std::exception&) {
            work.Clear(); // a section that does not load adds nothing
        }
        // A fresh report for each section, so its name checks concern that section's pages only.
        Report pages;
        pages.setObjectName(QStringLiteral("TMPREPORT_2"));
        pages.setSilentMode(true);
        m_panel->Set_DB_Ref(pages);

        // The data sets of the section that the shown report does not have yet.
        for (platform::BasePage* page : work.pages()) {
            if (!qobject_cast<platform::DataPage*>(page))
                continue;
            for (ReportComponent* c : page->allObjects()) {
                auto* q = qobject_cast<platform::SqliteQuery*>(c);
                // Queries are matched by name, and the first one stays: if two chosen sections
                // both have a query Q1, the second Q1 is not added.
                if (!q || ComponentListHasName(shown.page(0)->allObjects(), q->name()))
                    continue;
                const QStringList aliases = q->fieldAliases();
                AddFDQuery(shown.page(0), q->name(), q->sql(), &aliases);
            }
        }
        // Its report pages, under names that neither report uses.
        for (platform::BasePage* page : work.pages()) {
            auto* report = qobject_cast<ReportPage*>(page);
            if (!report || (onlyVisible && !report->isVisible()))
                continue;
            QString name;
            // bounded(999999) gives 0 to 999998, so "Page1" may become "Page1_COMB48213". Another
            // number is drawn as long as the name is taken.
            do
                name = report->name() + QStringLiteral("_COMB") + QString::number(random.bounded(999999));
            while (taken(pages, name));
            // The smart pointer frees the copy if a step before release() throws. Once the parent
            // component is set, the report owns the copy, so the pointer has to let go of it.
            std::unique_ptr<ReportComponent> copy(report->cloneTree());
            copy->setName(name);
            copy->setParentComponent(&pages);
            copy.release();
        }
        for (platform::BasePage* page : pages.pages()) {
            auto* report = qobject_cast<ReportPage*>(page);
            if (!report)
                continue;
            for (ReportComponent* object : report->allObjects()) {
                QString name = object->name();
                // Digits from 0 to 8 are added until the name is free in both reports. If the
                // shown report has "Memo1", the object may become "Memo17"; if that is taken as
                // well, one more digit follows, as in "Memo173". The name grows at each try, so
                // the search ends.
                while (ReportHasObject(shown, name)) {
                    do
                        name += QString::number(random.bounded(9));
                    while (ReportHasObject(pages, name));
                    object->setName(name);
                }
            }
            // Copied once more because `pages`, with all it owns, is destroyed at the end of this
            // round.
            std::unique_ptr<ReportComponent> copy(report->cloneTree());
            copy->setName(report->name());
            copy->setParentComponent(&shown);
            copy.release();
        }
    }
    // The stored section keeps its empty first report page; the shown report drops it.
    m_panel->CFG().setSectionData(combined, shown.saveToXml());
    QTabBar* tabs = m_panel->DocPages();
    // As in Addpage1Click: a tab that is already current sends no signal, so the panel is told
    // directly.
    if (tabs->currentIndex() == combined)
        m_panel->DocPagesChange();
    else
        tabs->setCurrentIndex(combined);
    // Removes only the first report page and leaves the loop at once, since the page list has
    // changed under it. The report is prepared after that, so the empty page does not appear.
    for (platform::BasePage* page : shown.pages())
        if (qobject_cast<ReportPage*>(page)) {
            delete page;
            break;
        }
    m_panel->setischanged(true);
    m_panel->PrepareReport();
}

// ---- conversions ------------------------------------------------------------------------------------

bool TFDocument::exportSpreadsheet(bool xlsx) {
    const QString filter =
        xlsx ? QStringLiteral("Excel 2007 (*.xlsx)") : QStringLiteral("Excel 2000 (*.xls)");
    QString name = platform::dialogProvider().saveFileName(this, QString(), QString(), filter);
    if (name.isEmpty())
        return false;
    // An extension is added only if the user gave none: "Table" becomes "Table.xlsx" or
    // "Table.xls", while "Table.old" is kept.
    if (QFileInfo(name).suffix().isEmpty())
        name = ChangeExtension(name, xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
    platform::ExportPrepared::Options options;
    options.title = m_panel->Doc_Title();
    options.creationTime = QDateTime::currentDateTime();
    // The dialog has to live until write() returns, because the options hold its callback.
    platform::ExportProgressDialog progress(this, ExtractFileName(name));
    options.progress = progress.callback();
    QString error;
    const bool ok = platform::ExportPrepared::write(
        m_panel->engine().preparedReport(),
        xlsx ? platform::ExportPrepared::Xlsx : platform::ExportPrepared::Xls, name, options, &error);
    if (!ok)
        platform::showMessage(error, platform::MessageKind::Error);
    // The section is loaded and prepared again, as after every conversion.
    m_panel->Setup_Report(m_panel->DocPages()->currentIndex());
    return ok;
}

bool TFDocument::ExportXLS() {
    return exportSpreadsheet(false);
}

bool TFDocument::ExportXLSX() {
    return exportSpreadsheet(true);
}

bool TFDocument::ExportPDF(const QString& fileName) {
    platform::ExportPrepared::Options options;
    options.title = m_panel->Doc_Title();
    options.creationTime = QDateTime::currentDateTime();
    options.resolution = 300;
    QString error;
    // Works on the pages already prepared, so the PDF shows the report as last prepared. The name
    // comes from the caller; nothing is asked here.
    if (platform::ExportPrepared::write(m_panel->engine().preparedReport(), platform::ExportPrepared::Pdf,
                                        fileName, options, &error))
        return true;
    platform::showMessage(error, platform::MessageKind::Error);
    return false;
}

// Shows the error itself, so callers need only pass the result on.
bool TFDocument::SaveTableAsXML(const QString& table, const QString& fileName) {
    QString error;
    if (platform::DataPacketWriter::writeTable(m_panel->con1(), table, fileName, &error))
        return true;
    platform::showMessage(error, platform::MessageKind::Error);
    return false;
}

bool TFDocument::ExportXML(const QString& fileName) {
    using platform::DataPacketWriter;
    // The prefixes keep the two tables in separate files. The second is written only if the first
    // succeeded, so a failure shows one message; if the second fails, the first file remains.
    return SaveTableAsXML(QStringLiteral("Data"),
                          DataPacketWriter::prefixedFileName(fileName, QStringLiteral("D_"))) &&
           SaveTableAsXML(QStringLiteral("Info"),
                          DataPacketWriter::prefixedFileName(fileName, QStringLiteral("T_")));
}
