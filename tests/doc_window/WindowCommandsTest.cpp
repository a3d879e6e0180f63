// Every command of the document window through its QAction.

#include "support/DocPanelFixture.h"

#include "export/ReadBack.h"

#include "documents/DocPanelWindows.h"
#include "documents/TDBMaster.h"
#include "documents/TFCombine_Dlg.h"
#include "documents/TFDocument.h"
#include "documents/TVnkConfiguration.h"
#include "documents/UserData.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/report/view/ReportPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QWheelEvent>

using namespace panelfx;
using platform::Report;
using Answer = platform::DialogProvider::Answer;

namespace {

// A section titled by its text: a data page on "x.db", one report page with a memo named Title.
QByteArray section(const QString& text, bool hiddenSecondPage = false) {
    Report r;
    auto* db = static_cast<platform::SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
    // Object names carry the text, for example DB_Zero and Q_Zero, so a test can tell by
    // FindObject which section the panel has loaded.
    db->setName("DB_" + text);
    db->setParams({"Database=x.db"});
    addQuery(r, "Q_" + text, "SELECT D.* FROM Data D", {"IDKEY=IDKEY"});
    auto* memo = addMemo(r, addBand(r, r.addReportPage(), "ReportTitle", 0, 30), text);
    // The name is the same in all sections on purpose: combining two of them makes the names
    // collide.
    memo->setName("Title");
    // The invisible page gives the combining test something that its visible-only option has to
    // leave out.
    if (hiddenSecondPage) {
        auto* page = r.addReportPage();
        page->setVisible(false);
        addMemo(r, addBand(r, page, "ReportTitle", 0, 30), "Hidden " + text);
    }
    return r.saveToXml();
}

// Opens a window on one test and three sections before each test and drives it by the object names
// of its actions. Dialogs are answered from queues that a test fills before it triggers a command:
// file names, answers to questions and handlers that operate a dialog. Messages to the user
// collect in sink.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        a = writeTest(dir.filePath("a.txt"), "AB123", "Rossi");
        cfg = dir.filePath("Three.cfg");
        writeConfiguration(cfg,
                           {{"S0", section("Zero")}, {"S1", section("One", true)}, {"S2", section("Two")}});
        doc = new TFDocument;
        ASSERT_TRUE(doc->Init({a}, cfg));
        panel = doc->VnkDoc();
    }
    // A test may have closed the window already; the QPointer is null then and the delete does
    // nothing. This runs before the members are destroyed, so the window goes while its files,
    // sink and dialogs still exist.
    void TearDown() override { delete doc.data(); }
    // A missing action is reported by name here, before the caller uses the pointer.
    QAction* action(const char* name) {
        auto* act = doc->findChild<QAction*>(name);
        EXPECT_TRUE(act) << name;
        return act;
    }
    // Reads the tab bar and not the configuration, so that a test can compare the two and see that
    // they agree.
    QStringList tabs() const {
        QStringList out;
        for (int i = 0; i < panel->DocPages()->count(); ++i)
            out << panel->DocPages()->tabText(i);
        return out;
    }

    QTemporaryDir dir;
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    QString a, cfg;
    // The window can delete itself on closing, and this pointer follows that. The panel pointer
    // below does not, so it must not be used once the window is gone.
    QPointer<TFDocument> doc;
    TF_VnkDocPanel* panel = nullptr;
};

} // namespace

TEST_F(Window, MenusOfThisEdition) {
    const QList<QMenu*> menus = doc->Menus();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->title(), "&Document");
    EXPECT_EQ(menus[1]->title(), "&Setup");
    EXPECT_EQ(menus[0]->property("group").toInt(), 1);
    EXPECT_EQ(menus[2]->property("group").toInt(), 3);
    // Hidden commands keep working: other tests trigger these four by name and check their
    // results.
    for (const char* hidden : {"Salvadocumento2", "Esportasezione1", "Importareport1", "XML1"})
        EXPECT_FALSE(action(hidden)->isVisible()) << hidden;
    // A menu's own isVisible tells whether it is popped up at the moment; whether it is offered at
    // all is a matter of its menuAction.
    for (const char* hidden : {"Configurazioni1", "Esporta1", "Report1", "Help1"})
        EXPECT_FALSE(doc->findChild<QMenu*>(hidden)->menuAction()->isVisible()) << hidden;
    for (const char* shown : {"Print1", "ExitMI", "NextSectionMI", "PriorSectionMI", "NextWindowMI"})
        EXPECT_TRUE(action(shown)->isVisible()) << shown;
    // The menus show the keys of their commands.
    const struct {
        const char* action;
        QKeySequence key;
    } keys[] = {{"Print1", QKeySequence("Ctrl+P")},
                {"ExitMI", QKeySequence("Ctrl+W")},
                {"NextSectionMI", QKeySequence("Ctrl+PgDown")},
                {"PriorSectionMI", QKeySequence("Ctrl+PgUp")},
                {"NextWindowMI", QKeySequence("Ctrl+Tab")}};
    for (const auto& k : keys)
        EXPECT_EQ(action(k.action)->shortcut(), k.key) << k.action;
    // Closing answers to a second key besides the one that the menu shows.
    EXPECT_TRUE(action("ExitMI")->shortcuts().contains(QKeySequence("Ctrl+F4")));
    EXPECT_EQ(action("Addpage1")->text(), "&Add section");
    // Save is offered only for a changed configuration that has a file.
    emit menus[0]->aboutToShow();
    EXPECT_FALSE(action("SaveMI")->isEnabled());
    // The state of Save is worked out when the menu is about to open, so the signal has to be sent
    // again after the change before the action shows it.
    panel->setischanged(true);
    emit menus[0]->aboutToShow();
    EXPECT_TRUE(action("SaveMI")->isEnabled());
}

TEST_F(Window, SaveDocumentThroughItsCommand) {
    panel->setischanged(true);
    dialogs.fileNames.push_back(dir.filePath("mine.vnk"));
    action("Salvadocumento2")->trigger();
    // The extension is replaced, not added: mine.vnk is written as mine.VNK. Saving the document
    // also clears the changed mark.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("mine.VNK")));
    EXPECT_FALSE(panel->ischanged());
    QStringList files;
    QString configuration;
    ASSERT_TRUE(TFDocument::LoadDocument(dir.filePath("mine.VNK"), files, configuration, dir.path()));
    EXPECT_EQ(files.size(), 1);
    // The extracted configuration goes to the Temp folder by default.
    ASSERT_TRUE(TFDocument::LoadDocument(dir.filePath("mine.VNK"), files, configuration));
    EXPECT_TRUE(configuration.startsWith(GetUserDataPath("Varnok/Temp"))) << configuration.toStdString();
}

TEST_F(Window, ConfigurationLoadSaveAndSaveWithName) {
    // Save with name of test.cfg writes test.CFG and takes the title "test".
    dialogs.fileNames.push_back(dir.filePath("test.cfg"));
    panel->setischanged(true);
    action("SaveasMI")->trigger();
    const QString saved = dir.filePath("test.CFG");
    ASSERT_TRUE(QFileInfo::exists(saved));
    // Saving under a name moves the window to the new file: title, file name and status bar all
    // follow it.
    EXPECT_EQ(panel->Doc_Title(), "test");
    EXPECT_EQ(panel->CFG().Filename(), saved);
    EXPECT_EQ(doc->StatusBar1()->currentMessage(), "Configuration: test");
    EXPECT_FALSE(panel->ischanged());

    // Save: the file is neither in the remote folder nor in Configurations, so it asks for a name.
    dialogs.fileNames.push_back(dir.filePath("again.cfg"));
    action("SaveMI")->trigger();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("again.CFG")));
    // Now it is in Configurations: Save writes there without asking.
    const QString configurations = GetUserDataPath("Varnok/Configurations");
    QDir().mkpath(configurations);
    // The path is joined without a separator, so the test relies on GetUserDataPath ending in one.
    // QFile::copy does not overwrite, so no again.CFG may be there beforehand.
    ASSERT_TRUE(QFile::copy(dir.filePath("again.CFG"), configurations + "again.CFG"));
    const QString remote = dir.filePath("remote");
    QDir().mkpath(remote);
    // The remote folder is set but still empty. Save therefore goes to Configurations, which shows
    // that the remote folder counts just when it holds a file of that name.
    WriteSetupString("Setup", "REMOTE_CFG_PATH", remote);
    // Removing the report page makes the section differ from the file on disk, so the comparison
    // below can succeed only if Save wrote the current report.
    delete panel->frxReport1().page(1);
    panel->setischanged(true);
    action("SaveMI")->trigger();
    EXPECT_FALSE(panel->ischanged());
    TVnkConfiguration check;
    check.LoadCFG(configurations + "again.CFG");
    EXPECT_EQ(check.sectionData(0), panel->frxReport1().saveToXml());
    // A copy in the remote folder wins.
    ASSERT_TRUE(QFile::copy(dir.filePath("again.CFG"), remote + "/again.CFG"));
    const QByteArray before = [&] {
        QFile f(configurations + "again.CFG");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The edited section is left before saving, so its change has to survive the switch to another
    // section.
    panel->DocPages()->setCurrentIndex(1);
    action("SaveMI")->trigger();
    TVnkConfiguration remoteCheck;
    remoteCheck.LoadCFG(remote + "/again.CFG");
    // The remote copy started out with the page still in place; equal data means that Save has
    // written to it.
    EXPECT_EQ(remoteCheck.sectionData(0), check.sectionData(0));
    QFile f(configurations + "again.CFG");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Save writes to one place: with the remote copy present, the one in Configurations stays byte
    // for byte the same.
    EXPECT_EQ(f.readAll(), before);
    // The setting is cleared again so that tests running later do not find a remote folder.
    WriteSetupString("Setup", "REMOTE_CFG_PATH", QString());

    // Load, also from the panel's Open button.
    const QString other = dir.filePath("Other.cfg");
    writeConfiguration(other, {{"Only", section("Only")}});
    dialogs.fileNames.push_back(other);
    action("OpenMI")->trigger();
    EXPECT_EQ(tabs(), QStringList{"Only"});
    EXPECT_EQ(doc->StatusBar1()->currentMessage(), "Configuration: Other");
    dialogs.fileNames.push_back(cfg);
    // The panel's own button must bring the same result as the menu command, tabs included.
    panel->OpenB()->trigger();
    EXPECT_EQ(tabs(), (QStringList{"S0", "S1", "S2"}));
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
}

TEST_F(Window, AddAndDeleteSections) {
    // The handler plays the user: it fills in the box and returns the code with which the dialog
    // closes.
    dialogs.handlers.push_back([](QDialog* d) {
        static_cast<QInputDialog*>(d)->setTextValue("Added");
        return int(QDialog::Accepted);
    });
    action("Addpage1")->trigger();
    EXPECT_EQ(dialogs.dialogs, QStringList{"InputBox"});
    EXPECT_EQ(tabs(), (QStringList{"S0", "S1", "S2", "Added"}));
    EXPECT_EQ(panel->DocPages()->currentIndex(), 3);
    // An added section is not blank; it comes with a database object of this name.
    EXPECT_TRUE(panel->frxReport1().FindObject("VNK_DATADB"));
    EXPECT_TRUE(panel->ischanged());

    // Deleting section 0 shows the former section 1; deleting the last shows the one before it.
    panel->setischanged(false);
    panel->DocPages()->setCurrentIndex(0);
    // The first answer refuses the deletion, which leaves four tabs; the second one lets the same
    // command go through.
    dialogs.answers = {Answer::No, Answer::Yes};
    action("Deletepage1")->trigger();
    EXPECT_EQ(dialogs.questions.value(0), "Do you want to delete S0 section from this document?");
    EXPECT_EQ(tabs().size(), 4);
    action("Deletepage1")->trigger();
    EXPECT_EQ(tabs(), (QStringList{"S1", "S2", "Added"}));
    EXPECT_EQ(panel->CFG().Sections(), tabs());
    // The tab texts alone would not show that the report was exchanged too. Q_One proves that the
    // former section 1 is loaded.
    EXPECT_TRUE(panel->frxReport1().FindObject("Q_One"));
    EXPECT_TRUE(panel->ischanged());
    // Section 0 is in view, but deleting index 2 of S1, S2, Added moves the view to index 1, the
    // neighbour of the deleted section, so Q_Two is found.
    doc->DeleteSectionAt(2);
    EXPECT_EQ(tabs(), (QStringList{"S1", "S2"}));
    EXPECT_TRUE(panel->frxReport1().FindObject("Q_Two"));
    // An index past the end gives a message and leaves the sections alone.
    doc->DeleteSectionAt(5);
    EXPECT_EQ(sink.messages, QStringList{"Section doesn't exists"});
    doc->DeleteSectionAt(0);
    EXPECT_EQ(tabs(), QStringList{"S2"});
    // One section needs no tab bar. The window has not been shown, so isVisible would be false in
    // any case; isVisibleTo asks about the bar's own state.
    EXPECT_FALSE(panel->DocPages()->isVisibleTo(panel));
    // With Yes as the standing answer, the section can survive only because the command itself
    // refuses to remove the last one.
    dialogs.defaultAnswer = Answer::Yes;
    action("Deletepage1")->trigger();
    EXPECT_EQ(sink.messages.last(), "Be careful, there must be at least one section");
    EXPECT_EQ(tabs(), QStringList{"S2"});
}

TEST_F(Window, CombineSections) {
    // Cancel and fewer than two sections change nothing.
    const QByteArray stored = panel->frxReport1().saveToXml();
    action("Com1")->trigger();
    // Accepts the dialog with a single section checked, which is one too few.
    dialogs.handlers.push_back([](QDialog* d) {
        static_cast<TFCombine_Dlg*>(d)->setChecked(1, true);
        return int(QDialog::Accepted);
    });
    action("Com1")->trigger();
    EXPECT_EQ(sink.messages, QStringList{"You need to select more than one section!"});
    EXPECT_EQ(panel->CFG().sectionCount(), 3);
    EXPECT_EQ(panel->frxReport1().saveToXml(), stored);
    EXPECT_FALSE(panel->ischanged());

    QStringList listed;
    dialogs.handlers.push_back([&](QDialog* d) {
        auto* dlg = static_cast<TFCombine_Dlg*>(d);
        for (int i = 0; i < dlg->CheckListBox1->count(); ++i)
            listed << dlg->CheckListBox1->item(i)->text();
        dlg->setChecked(0, true);
        dlg->setChecked(1, true);
        // S1 has a second, invisible page. This option leaves it out, so two pages are expected
        // below and not three.
        dlg->CB_SoloVisible->setChecked(true);
        return int(QDialog::Accepted);
    });
    action("Com1")->trigger();
    EXPECT_EQ(listed, (QStringList{"S0", "S1", "S2"}));
    EXPECT_EQ(tabs(), (QStringList{"S0", "S1", "S2", "Combine"}));
    EXPECT_EQ(panel->DocPages()->currentIndex(), 3);
    EXPECT_TRUE(panel->ischanged());

    Report& shown = panel->frxReport1();
    QStringList pages;
    // The list of pages also holds the data page, so the cast picks out the report pages.
    for (auto* p : shown.pages())
        if (qobject_cast<platform::ReportPage*>(p))
            pages << p->name();
    ASSERT_EQ(pages.size(), 2) << pages.join(',').toStdString(); // the hidden page was left out
    EXPECT_TRUE(pages[0].startsWith("Page1_COMB"));
    EXPECT_TRUE(pages[1].startsWith("Page1_COMB"));
    // Pages from different sections get names that share a beginning but must differ, since both
    // end up in one report.
    EXPECT_NE(pages[0], pages[1]);
    // The data sets of both sections came along; the second Title was renamed.
    EXPECT_TRUE(shown.FindObject("Q_Zero") && shown.FindObject("Q_One"));
    EXPECT_TRUE(shown.FindObject("Title"));
    // Both sections bring a memo called Title. One keeps the name, and exactly one other object
    // must carry a name that merely begins with it.
    int titles = 0;
    for (auto* c : shown.allObjects())
        titles += c->name().startsWith("Title") && c->name() != "Title";
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(preparedTexts(*panel), (QStringList{"Zero", "One"}));
    // The stored section still starts with its empty page.
    Report stored2;
    stored2.loadFromXml(panel->CFG().sectionData(3));
    // The report in view has one page fewer than the stored section, because the empty page is
    // dropped there. In the stored one it is page 1, right behind the data page.
    EXPECT_EQ(stored2.pageCount(), shown.pageCount() + 1);
    EXPECT_EQ(qobject_cast<platform::ReportPage*>(stored2.page(1))->bands().size(), 0);
}

TEST_F(Window, ExportAndImportSection) {
    const QString file = dir.filePath("section.vnkt");
    dialogs.fileNames.push_back(file);
    action("Esportasezione1")->trigger();
    ASSERT_TRUE(QFileInfo::exists(file));
    // The section exported from tab 0 is imported over tab 2, so the text changing from "Two" to
    // "Zero" shows that the import replaces the section in view.
    panel->DocPages()->setCurrentIndex(2);
    EXPECT_EQ(preparedTexts(*panel), QStringList{"Two"});
    dialogs.fileNames.push_back(file);
    action("Importareport1")->trigger();
    EXPECT_EQ(preparedTexts(*panel), QStringList{"Zero"});
    EXPECT_TRUE(panel->ischanged());
    auto* db = qobject_cast<platform::SqliteDatabase*>(panel->frxReport1().FindObject("DB_Zero"));
    ASSERT_TRUE(db);
    // The exported section names "x.db" as its database. After the import it must point to the
    // database of this document, or its queries would read other data.
    EXPECT_EQ(db->databaseFile(), panel->dbFile());
    // A broken file is reported and leaves an empty report on the document's data.
    QFile broken(dir.filePath("broken.vnkt"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The XML stops in the middle of a tag, so the reader has to fail after the command has
    // already started loading.
    broken.write("<Report><nonsense");
    broken.close();
    dialogs.fileNames.push_back(broken.fileName());
    action("Importareport1")->trigger();
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].startsWith("Impossible to load section broken.vnkt"));
    EXPECT_TRUE(panel->frxReport1().FindObject("VNK_DATADB"));
}

TEST_F(Window, Conversions) {
    const QString xls = dir.filePath("out.xls");
    dialogs.fileNames.push_back(xls);
    action("Excel20001")->trigger();
    EXPECT_GT(QFileInfo(xls).size(), 0);
    // The name has no extension; the command adds .xlsx, as the loop below expects.
    dialogs.fileNames.push_back(dir.filePath("out"));
    action("Excel20071")->trigger();
    // The spreadsheet readers see the section's text.
    for (const auto& [file, isXlsx] : {std::pair{xls, false}, std::pair{dir.filePath("out.xlsx"), true}}) {
        QString error;
        // The files are read back by separate readers, so an error that the exporter makes
        // consistently would still be noticed.
        const QJsonArray sheets = exporttest::readBack(file, isXlsx, &error);
        ASSERT_FALSE(sheets.isEmpty()) << error.toStdString();
        EXPECT_TRUE(QJsonDocument(sheets).toJson().contains("\"Zero\"")) << file.toStdString();
    }
    dialogs.fileNames.push_back(dir.filePath("out.pdf"));
    action("PDF1")->trigger();
    // As with documents, the extension is replaced: out.pdf becomes out.PDF.
    QFile pdf(dir.filePath("out.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // Needs the pdftotext program on the path. If it cannot be started, waitForFinished returns
    // false and the test stops here.
    QProcess text;
    text.start("pdftotext", {pdf.fileName(), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("Zero"));
    dialogs.fileNames.push_back(dir.filePath("out.xml"));
    action("XML1")->trigger();
    // One chosen name gives two files, its prefixes D_ and T_ telling them apart.
    for (const char* name : {"D_out.xml", "T_out.xml"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(f.readAll().contains("<DATAPACKET")) << name;
    }
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
    EXPECT_EQ(preparedTexts(*panel), QStringList{"Zero"}); // prepared again after the spreadsheets
}

TEST_F(Window, PanelCommandsAndClosing) {
    action("Print1")->trigger();
    EXPECT_EQ(dialogs.dialogs, QStringList{"PrintDialog"});
    // The report carries the title of the configuration, taken from Three.cfg.
    EXPECT_EQ(panel->frxReport1().reportName(), "Three");
    // Without the reports library's windows these commands open nothing and change nothing.
    for (const char* name : {"Designer2", "ModificaDati1", "ModificaFontedati1"})
        action(name)->trigger();
    EXPECT_FALSE(panel->ischanged());
    // With them, each command asks for its window.
    QStringList asked;
    panelWindowFactories().designer = [&](QWidget*) {
        asked << "designer";
        return std::unique_ptr<TVnkDesignerWindow>();
    };
    panelWindowFactories().dataWindow = [&] {
        asked << "data";
        return static_cast<TVnkDataWindow*>(nullptr);
    };
    panelWindowFactories().changeSource = [&](QWidget*) {
        asked << "source";
        return static_cast<TVnkChangeSourceDialog*>(nullptr);
    };
    for (const char* name : {"Designer2", "ModificaDati1", "ModificaFontedati1"})
        action(name)->trigger();
    // The factories are shared by the whole program and the lambdas refer to the local list, so
    // they have to be reset before this test ends.
    panelWindowFactories() = TVnkPanelWindowFactories();
    EXPECT_EQ(asked, (QStringList{"designer", "data", "source"}));

    // Enter in the page box and the wheel over the window.
    doc->resize(600, 500);
    doc->show();
    panel->ZoomCB()->lineEdit()->setFocus();
    panel->ZoomCB()->setEditText("300%");
    // The key is sent to the window and not to the line edit, so it is the window that has to
    // bring the typed zoom into force. "300%" gives a factor of 3.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(doc, &enter);
    EXPECT_DOUBLE_EQ(panel->frxPreview1()->zoom(), 3);
    auto* bar = panel->frxPreview1()->findChild<QScrollArea*>()->verticalScrollBar();
    // The small window and the large zoom leave enough to scroll; with a shorter range the bar
    // would stop before 20 and the check below would mean nothing.
    ASSERT_GT(bar->maximum(), 20);
    bar->setValue(0);
    // The angle of -240 is two notches of a common wheel, turned down. Sent to the window, it must
    // move the preview's bar by 20.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(doc, &down);
    EXPECT_EQ(bar->value(), 20);

    // Closing asks while the document is changed; No keeps it open.
    panel->setischanged(true);
    dialogs.answers = {Answer::No};
    action("ExitMI")->trigger();
    EXPECT_FALSE(doc.isNull());
    EXPECT_EQ(dialogs.questions.value(0), "The document has changed! Do you want to exit without saving it?");
    {
        // The report counts as preparing for as long as this object lives, so the braces set the
        // span in which closing is refused.
        platform::Report::PreparingScope preparing(panel->frxReport1());
        dialogs.answers = {Answer::Yes};
        action("ExitMI")->trigger();
        EXPECT_EQ(dialogs.questions.size(), 1); // refused silently while preparing
    }
    // The refused attempt asked nothing, so the Yes queued for it is still waiting and answers
    // this one.
    action("ExitMI")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doc.isNull());
}

TEST_F(Window, TheWindowIsDrawnInsideTheArea) {
    QMdiArea area;
    area.resize(800, 600);
    // The window puts itself into the area, which then owns it, so the test does not delete it.
    auto* inArea = new TFDocument(&area);
    ASSERT_EQ(area.subWindowList().size(), 1);
    ASSERT_TRUE(inArea->Init({a}, cfg));
    area.show();
    inArea->showMaximized();
    // Showing and maximizing take effect through events, so these have to run before the picture
    // is taken.
    QCoreApplication::processEvents();
    const QImage shot = area.grab().toImage();
    // The picture is kept for a person to look at only if this variable names a folder; the checks
    // do not depend on it.
    if (qEnvironmentVariableIsSet("VARNOK_SHOT_DIR"))
        shot.save(qEnvironmentVariable("VARNOK_SHOT_DIR") + "/doc_window.png");
    EXPECT_TRUE(inArea->StatusBar1()->isVisible());
    EXPECT_TRUE(inArea->VnkDoc()->DocPages()->isVisible()); // three sections
    // Looks at every third pixel in both directions, about 267 × 200 points for an area of 800 ×
    // 600, and counts the dark ones. An area left blank in a light colour would give none, while
    // text and lines give more than 20.
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            dark += shot.pixelColor(x, y).lightness() < 80;
    EXPECT_GT(dark, 20);
}
