// The designer window of a section, opened from a document panel on staged test files: OK stores
// and prepares the designed section, Cancel leaves it byte for byte, the closing question, the
// restrictions with and without the expert setting, the program's tools and the texts.

#include "support/DocPanelFixture.h"

#include "chart/PyxChartRegistration.h"
#include "documents/TVnkConfiguration.h"
#include "platform/i18n/Translation.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignerPanels.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "reports/TFVNKDesigner.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

using namespace panelfx;
using platform::Report;
using platform::ReportDesigner;
using A = ReportDesigner::Action;

namespace {

// Stages a test file and a configuration with one section, "Samples", and opens a document panel
// on them. The tests then either run the panel's design command through design(), where a queued
// handler works in the window and its result goes back to the panel, or build a TFVNKDesigner
// themselves on the panel's DBM(). Messages, questions and dialogs are caught by the sink and the
// scripted dialogs, so answers and handlers must be queued before the step that needs them.
class DesignerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        RegisterVnkDesigner();
        // The tests compare menu texts and questions in English, so the language is set before any
        // window is built.
        platform::SetActiveLanguage(platform::LanguageEnglish);
        panel = std::make_unique<TF_VnkDocPanel>();
        panel->resize(800, 600);
        const QString a = writeTest(dir.filePath("a.txt"), "AB123", "Rossi", 5);
        Report r;
        auto* db = static_cast<platform::SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
        // Nothing in the setup creates this database file. The tests still expect fields and rows,
        // so these have to come from the panel's data and not from the path stored in the section.
        db->setParams({"Database=/nowhere/else.db"});
        addQuery(r, "Q_Data", "SELECT D.* FROM Data D");
        auto* page = r.addReportPage();
        addMemo(r, addBand(r, page, "MasterData", 0, 30, "Q_Data"), "[Line#]");
        cfg = dir.filePath("One.cfg");
        writeConfiguration(cfg, {{"Samples", r.saveToXml()}});
        ASSERT_TRUE(panel->Init(a, cfg, false));
        // Checked here, with the messages printed, so that a faulty setup is not mistaken for a
        // failure of the test that follows.
        ASSERT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
        panel->show();
    }
    void TearDown() override {
        // The panel goes first, while the factories are still in place. They are then set back to
        // a default-constructed set, so that the registration made in SetUp does not reach other
        // tests.
        panel.reset();
        panelWindowFactories() = TVnkPanelWindowFactories();
    }
    // Runs the panel's design command; `work` gets the shown window and gives its result.
    void design(std::function<int(TFVNKDesigner&)> work) {
        // The handler must be queued before Show_Designer(), which opens the window. It keeps its
        // own copy of `work`, so it does not depend on the parameter's lifetime.
        dialogs.handlers.push_back([work](QDialog* d) {
            auto* w = dynamic_cast<TFVNKDesigner*>(d);
            EXPECT_TRUE(w);
            // EXPECT_TRUE records a failure but goes on, so the null case has to leave by itself
            // before the window is used.
            if (!w)
                return int(QDialog::Rejected);
            w->resize(1300, 900);
            w->show();
            // Showing and handling the pending events lets the layout settle, so that canvas
            // coordinates and clicks in `work` hit their targets.
            QCoreApplication::processEvents();
            return work(*w);
        });
        panel->Show_Designer();
    }

    QTemporaryDir dir;
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    std::unique_ptr<TF_VnkDocPanel> panel;
    QString cfg;
};

// Gives the texts in menu order without hidden entries and separators, so one list comparison
// checks contents and order together.
QStringList visibleEntries(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            out << a->text();
    return out;
}

} // namespace

// Follows a section all the way: designed in the window, stored by OK in the configuration, loaded
// into the panel's report and prepared on the five rows of the test file.
TEST_F(DesignerWindow, OkStoresThePreparedDesignedSection) {
    design([&](TFVNKDesigner& w) {
        ReportDesigner* d = w.designer();
        EXPECT_EQ(d->report(), &w.frxReport1);
        EXPECT_EQ(d->pageKind(), ReportDesigner::PageKind::Report);
        // The data tree lists the query's fields at design time.
        QTreeWidget* data = d->dataTreePanel()->dataTree();
        const QList<QTreeWidgetItem*> found = data->findItems("Q_Data", Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        // The lambda returns a value, so the ASSERT macros, which leave with a bare return, cannot
        // be used in it. Expectations with an explicit return take their place.
        if (found.isEmpty())
            return int(QDialog::Rejected);
        QTreeWidgetItem* q = found.first();
        QStringList fields;
        for (int i = 0; i < q->childCount(); ++i)
            fields << q->child(i)->text(0);
        EXPECT_TRUE(fields.contains("Forza [N]")) << fields.join(',').toStdString();

        // A field dropped onto the band becomes a text with its expression.
        auto* band = qobject_cast<platform::Band*>(w.frxReport1.FindObject("MasterData1"));
        EXPECT_TRUE(band);
        if (!band)
            return int(QDialog::Rejected);
        auto* md = new QMimeData;
        // The payload is the data set's name and the field's name, split by a line break. The
        // field's name holds a blank and brackets, which the expression has to quote.
        md->setData(ReportDesigner::fieldMimeType(), "Q_Data\nForza [N]");
        const QRectF br = d->canvas()->pageRect(band);
        const QPointF at = d->canvas()->toWidget(br.topLeft() + QPointF(200, 8));
        // The enter and drop events are sent straight to the canvas, as a real drag would run an
        // event loop of its own. Enter comes first, as it does in a real drag.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, md, Qt::LeftButton, {});
        QCoreApplication::sendEvent(d->canvas(), &enter);
        QDropEvent drop(at, Qt::CopyAction, md, Qt::LeftButton, {});
        QCoreApplication::sendEvent(d->canvas(), &drop);
        // The events only point to the mime data and do not own it, so it is freed here, after the
        // last event that uses it.
        delete md;
        EXPECT_EQ(band->views().size(), 2);

        // Preview: the designed report prepared on the panel's data, zoom and pages only.
        int previewPages = -1;
        // A second handler, queued while the first is still running, since the preview opens from
        // inside the designer's own dialog.
        dialogs.handlers.push_back([&](QDialog* p) {
            EXPECT_EQ(p->objectName(), "DesignerPreview");
            EXPECT_FALSE(p->findChild<QWidget*>("Print"));
            auto* label = p->findChild<QLabel*>("PageLabel");
            // Takes the part after the slash, the total number of pages: "1 / 3" would give 3. A
            // missing label gives -1, which fails the check below.
            previewPages = label ? label->text().section('/', 1).trimmed().toInt() : -1;
            return int(QDialog::Rejected);
        });
        d->action(A::Preview)->trigger();
        EXPECT_EQ(previewPages, 1) << sink.messages.join('\n').toStdString();
        QTest::mouseClick(w.findChild<QPushButton*>("btn2"), Qt::LeftButton);
        EXPECT_EQ(w.result(), int(QDialog::Accepted));
        EXPECT_TRUE(dialogs.questions.isEmpty()); // OK asks nothing
        return w.result();
    });
    EXPECT_TRUE(panel->ischanged());
    const QByteArray stored = panel->CFG().sectionData(0);
    // In the stored XML the quotes around the field's name are written as &quot;, so the search
    // has to use the escaped form.
    EXPECT_TRUE(stored.contains("[Q_Data.&quot;Forza [N]&quot;]"));
    // The configuration and the panel's own report must hold the same bytes, or the panel would
    // show something other than what it saves.
    EXPECT_EQ(stored, panel->frxReport1().saveToXml());
    const QStringList texts = preparedTexts(*panel);
    // Five rows, two texts a row: the line number and the dropped field's value.
    ASSERT_EQ(texts.size(), 10) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0], "1");
    EXPECT_FALSE(texts[1].isEmpty());
    // Non-empty text is not enough, because an expression left unevaluated would pass that check
    // too.
    EXPECT_NE(texts[1], "[Q_Data.\"Forza [N]\"]");
}

TEST_F(DesignerWindow, CancelLeavesTheSectionByteForByte) {
    const QByteArray section = panel->CFG().sectionData(0);
    const QByteArray report = panel->frxReport1().saveToXml();
    // Used in order: "No" answers the Cancel button, "Yes" the closing of the window.
    dialogs.answers = {platform::DialogProvider::Answer::No, platform::DialogProvider::Answer::Yes};
    design([&](TFVNKDesigner& w) {
        ReportDesigner* d = w.designer();
        // Adding a band makes the report modified, so that there is something to lose and
        // something to find unchanged in the panel afterwards.
        d->bandsMenu()->findChild<QAction*>("bandPageFooter")->trigger();
        EXPECT_TRUE(d->isModified());
        auto* cancel = w.findChild<QPushButton*>("btn1");
        QTest::mouseClick(cancel, Qt::LeftButton); // "No": the window and its changes stay
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.frxReport1.FindObject("PageFooter1"));
        w.close(); // the title-bar button: "Yes"
        EXPECT_FALSE(w.isVisible());
        // The same question appears twice, so the Cancel button and the title bar go through the
        // same check.
        EXPECT_EQ(dialogs.questions,
                  QStringList(2, "Changes will not be saved, do you want to exit anyway?"));
        return w.result();
    });
    EXPECT_FALSE(panel->ischanged());
    EXPECT_EQ(panel->CFG().sectionData(0), section);
    EXPECT_EQ(panel->frxReport1().saveToXml(), report);
}

// Runs the same checks with the expert setting on and off. Most expectations compare directly with
// `expert`, so what is allowed in one pass must be refused in the other.
TEST_F(DesignerWindow, RestrictionsWithAndWithoutTheExpertSetting) {
    for (bool expert : {true, false}) {
        SCOPED_TRACE(expert);
        TFVNKDesigner w;
        TDBMaster& dbm = panel->DBM();
        w.Initialize(dbm, expert);
        // The window is built here without the panel's command, so the test copies the panel's
        // report into it. Q_Data, selected further down, comes from this copy.
        w.designedReport().Assign(panel->frxReport1());
        w.resize(1200, 800);
        w.show();
        ReportDesigner* d = w.designer();
        QMenu* file = w.mainMenu()->findChild<QMenu*>("File1");
        ASSERT_TRUE(file);
        if (expert)
            EXPECT_EQ(visibleEntries(file),
                      (QStringList{"New...", "New Dialog", "Open...", "Save", "Save as...", "Preview",
                                   "Page settings...", "Exit"}));
        else
            EXPECT_EQ(visibleEntries(file), (QStringList{"Preview", "Page settings...", "Exit"}));
        EXPECT_FALSE(w.menuAction("File_NewReport")->isVisible()); // never a new report
        EXPECT_FALSE(w.mainMenu()->findChild<QMenu*>("Help1")->menuAction()->isVisible());
        EXPECT_EQ(d->action(A::NewDialog)->isVisible(), expert);
        EXPECT_EQ(d->action(A::Open)->isVisible(), expert);
        EXPECT_EQ(d->action(A::Save)->isVisible(), expert);
        // Loading and saving are refused without it, whatever calls them.
        const QString path = dir.filePath(QStringLiteral("t%1.vnkt").arg(expert));
        EXPECT_EQ(d->saveTemplate(path), expert);
        EXPECT_EQ(QFileInfo::exists(path), expert);
        // The script's page and the internal data sets.
        QTabBar* tabs = d->findChild<QTabBar*>("PageTabs");
        // The script's tab is the last one. It is hidden without the expert setting, and its
        // editor is read-only as well.
        EXPECT_EQ(tabs->isTabVisible(tabs->count() - 1), expert);
        EXPECT_EQ(d->codeEditor()->isReadOnly(), !expert);
        d->setCurrentPage(0);
        EXPECT_EQ(d->pageKind(), ReportDesigner::PageKind::Data);
        EXPECT_EQ(d->objectClassAction("SqliteQuery") != nullptr, expert);
        // Counted before the attempt, since the page already holds the section's own objects. The
        // call goes to the designer directly, so the refusal cannot depend on the missing button
        // alone.
        const int before = w.frxReport1.dataPage()->childComponents().size();
        d->addObject("SqliteQuery");
        EXPECT_EQ(w.frxReport1.dataPage()->childComponents().size(), before + (expert ? 1 : 0));
        d->select(w.frxReport1.FindObject("Q_Data"), true);
        QTreeWidgetItem* sql = d->inspector()->item("SQL");
        ASSERT_TRUE(sql);
        // The property stays listed for reading without the setting. Both ways of changing it are
        // checked: the cell's editable flag and the call that sets its text.
        EXPECT_EQ(bool(sql->flags() & Qt::ItemIsEditable), expert);
        EXPECT_EQ(d->inspector()->setPropertyText("SQL", "SELECT 1"), expert);
        dialogs.answers = {platform::DialogProvider::Answer::Yes};
        w.reject();
    }
}

TEST_F(DesignerWindow, ToolsStandDisabledInTheirPlacesAndTextsFollowTheLanguage) {
    // The chart class has to be registered before the window is built for its button to be there.
    // It is unregistered at the end, so that other tests start without it.
    RegisterPyxChart();
    TFVNKDesigner w;
    w.Initialize(panel->DBM(), true);
    w.resize(1200, 800);
    w.show();
    ReportDesigner* d = w.designer();
    QToolBar* bar = w.orvalindBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->objectName(), "Orvalind_Bar");
    QStringList names, hints;
    for (QAction* a : bar->actions()) {
        names << a->objectName();
        hints << a->toolTip();
        EXPECT_FALSE(a->isEnabled());
    }
    EXPECT_EQ(names, (QStringList{"VNK_Bands_Generator", "VNK_Query_Generator", "VNK_DataSRC_Changer"}));
    EXPECT_EQ(hints, (QStringList{"Generate data group", "Generate source data", "Change data source"}));
    // The four layout buttons follow "same width".
    const QList<QAction*> align = d->alignmentBar()->actions();
    const int at = int(align.indexOf(d->action(A::SameWidth)));
    // A missing action would give -1, and the loop below would then start at the first button and
    // compare the wrong four.
    ASSERT_GE(at, 0);
    QStringList after;
    // Takes at most the four actions after "same width" and stops at the end of the bar, so a
    // shorter bar fails the comparison and not the access.
    for (int i = at + 1; i < at + 5 && i < align.size(); ++i) {
        after << align[i]->objectName();
        EXPECT_FALSE(align[i]->isEnabled());
    }
    EXPECT_EQ(after, (QStringList{"VNK_Affianca_L", "VNK_Affianca_R", "VNK_Reform", "VNK_SmartResize"}));
    // The format panel in the extra-tools bar.
    ASSERT_TRUE(w.DecFrmt);
    EXPECT_TRUE(d->extraToolsBar()->isAncestorOf(w.DecFrmt));
    EXPECT_TRUE(d->extraToolsBar()->isVisible());
    EXPECT_EQ(w.VNK_Frmt_Kind->count(), 4);
    EXPECT_EQ(w.VNK_Frmt_Kind->itemText(1), "Numeric");
    EXPECT_EQ(w.VNK_Frmt_Numeric->geometry(), QRect(84, 0, 110, 22));
    EXPECT_EQ(d->dataTreeFont(), "Orvalind");
    // The chart's button with the translated hint.
    QAction* chart = d->objectClassAction("TfrxPX_Chart");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->toolTip(), "VNK Chart");

    // The language changes while the window is open, so menus, buttons, hints and list entries
    // have to be retranslated in place.
    platform::SetActiveLanguage(platform::LanguageItalian);
    EXPECT_EQ(w.mainMenu()->findChild<QMenu*>("View1")->title(), "Mostra");
    EXPECT_EQ(w.menuAction("Edit_SendToBack")->text(), "Sposta dietro");
    EXPECT_EQ(w.findChild<QPushButton*>("btn1")->text(), "Annulla");
    EXPECT_EQ(w.VNK_Query_Generator->toolTip(), "Genera fonte dati");
    EXPECT_EQ(w.VNK_Frmt_Kind->itemText(2), "Data/Ora");
    EXPECT_EQ(d->objectClassAction("TfrxPX_Chart")->toolTip(), "Grafico VNK");
    EXPECT_EQ(d->action(A::AlignmentBar)->text(), "Palette allineamento");
    EXPECT_EQ(d->bandsMenu()->findChild<QAction*>("bandReportTitle")->text(), "Titolo del report");
    EXPECT_EQ(d->objectClassAction("Memo")->toolTip(), "Testo");
    // Switching back shows that the texts are looked up anew each time and that the Italian ones
    // do not stick.
    platform::SetActiveLanguage(platform::LanguageEnglish);
    EXPECT_EQ(w.menuAction("View_DeleteGuides")->text(), "Delete Guides");
    EXPECT_EQ(d->bandsMenu()->findChild<QAction*>("bandGroupFooter")->text(), "Group footer");
    EXPECT_EQ(d->objectClassAction("Memo")->toolTip(), "Text object");
    EXPECT_EQ(w.windowTitle(), "Designer");
    UnregisterPyxChart();
    dialogs.answers = {platform::DialogProvider::Answer::Yes};
}

// Checks a saved section in two ways: loading and saving it again gives the same bytes, and a
// second designer draws it with the same pixels.
TEST_F(DesignerWindow, ASectionSavedFromTheDesignerLoadsToTheSameBytesAndLooksTheSame) {
    TFVNKDesigner w;
    w.Initialize(panel->DBM(), true);
    w.designedReport().Assign(panel->frxReport1());
    w.resize(1200, 800);
    w.show();
    ReportDesigner* d = w.designer();
    // The title band and its text are made by the designer itself, so the file holds new objects
    // besides those of the panel's section.
    d->addObject("ReportTitle");
    d->addObject("Memo", w.frxReport1.FindObject("ReportTitle1"), QRectF(10, 4, 200, 20));
    const QString path = dir.filePath("saved.vnkt");
    ASSERT_TRUE(d->saveTemplate(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    Report again;
    again.loadFromXml(bytes);
    EXPECT_EQ(again.saveToXml(), bytes);

    platform::ReportDesigner other;
    other.setReport(&again);
    // Both windows have the same size, because the two pictures must agree in their dimensions as
    // well as in their pixels.
    other.resize(1200, 800);
    other.show();
    // Selection marks would appear in one picture only, as nothing is selected in the second
    // designer. Both are also put on the same page before they are drawn.
    d->clearSelection();
    d->setCurrentPage(1);
    other.setCurrentPage(1);
    EXPECT_EQ(d->canvas()->grab().toImage(), other.canvas()->grab().toImage());
    dialogs.answers = {platform::DialogProvider::Answer::Yes};
}

// Pictures of the window on the demo's chart section, in both languages, for a person to look at:
// set VARNOK_DESIGNER_SHOTS to a folder.
TEST_F(DesignerWindow, Screenshots) {
    const QString out = qEnvironmentVariable("VARNOK_DESIGNER_SHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "VARNOK_DESIGNER_SHOTS not set";
    RegisterPyxChart();
    // Two sections in two languages give four pictures. Each one uses a new window, built after
    // the language was set.
    for (const QString& section : {QStringLiteral("Grafico"), QStringLiteral("Copertina")})
        for (int lang : {platform::LanguageItalian, platform::LanguageEnglish}) {
            platform::SetActiveLanguage(lang);
            TFVNKDesigner w;
            w.Initialize(panel->DBM(), true);
            QFile f(QStringLiteral(VARNOK_SOURCE_DIR "/resources/demo/%1.xml").arg(section));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            w.designedReport().loadFromXml(f.readAll());
            // Any maximized or full-screen state is cleared first, so that the size set next
            // applies and the pictures are alike in size.
            w.setWindowState(Qt::WindowNoState);
            w.resize(1400, 900);
            w.show();
            ReportDesigner* d = w.designer();
            const QList<platform::ReportComponent*> all = w.frxReport1.allObjects();
            // Selects the first text in the report, so that the picture shows the inspector with
            // properties, and leaves the loop at once.
            for (platform::ReportComponent* c : all)
                if (qobject_cast<platform::MemoView*>(c)) {
                    d->select(c, true);
                    break;
                }
            QCoreApplication::processEvents();
            const QImage shot = w.grab().toImage();
            EXPECT_TRUE(shot.save(
                QStringLiteral("%1/designer-%2-%3.png").arg(out, section, lang == 1 ? "it" : "en")));
            // One of the four combinations also gives a picture of the data page, with its second
            // object selected.
            if (section == QLatin1String("Copertina") && lang == platform::LanguageItalian) {
                d->setCurrentPage(0);
                d->select(w.frxReport1.dataPage()->childComponents().value(1), true);
                QCoreApplication::processEvents();
                EXPECT_TRUE(w.grab().toImage().save(out + "/designer-datapage-it.png"));
            }
            dialogs.answers = {platform::DialogProvider::Answer::Yes};
        }
    // Back to English and without the chart class before the panel's own section is pictured,
    // whose file name ends in "en".
    platform::SetActiveLanguage(platform::LanguageEnglish);
    UnregisterPyxChart();

    // The panel's section designed (a field dropped next to the line number), then on paper.
    design([&](TFVNKDesigner& w) {
        ReportDesigner* d = w.designer();
        w.setWindowState(Qt::WindowNoState);
        w.resize(1400, 900);
        auto* band = w.frxReport1.FindObject("MasterData1");
        auto* md = new QMimeData;
        md->setData(ReportDesigner::fieldMimeType(), "Q_Data\nForza [N]");
        const QPointF at = d->canvas()->toWidget(d->canvas()->pageRect(band).topLeft() + QPointF(200, 8));
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, md, Qt::LeftButton, {});
        QCoreApplication::sendEvent(d->canvas(), &enter);
        QDropEvent drop(at, Qt::CopyAction, md, Qt::LeftButton, {});
        QCoreApplication::sendEvent(d->canvas(), &drop);
        delete md;
        EXPECT_EQ(band->childComponents().size(), 2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().toImage().save(out + "/designer-panel-en.png"));
        // Accepting without a click on OK still hands the section over to the panel, whose
        // prepared report is then written as PDF.
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(
        platform::PdfExport::write(panel->engine().preparedReport(), out + "/designer-panel.pdf", {}));
}

// The menu's Exit and the Escape key must both ask before closing, and "No" must keep the window
// open.
TEST_F(DesignerWindow, ExitAsksLikeCancelAndDeleteGuidesClearsThem) {
    TFVNKDesigner w;
    w.Initialize(panel->DBM(), true);
    w.show();
    ReportDesigner* d = w.designer();
    // One guide in each direction, so the command has to empty both lists.
    d->addGuide(Qt::Vertical, 40);
    d->addGuide(Qt::Horizontal, 60);
    w.menuAction("View_DeleteGuides")->trigger();
    EXPECT_TRUE(d->verticalGuides().isEmpty() && d->horizontalGuides().isEmpty());
    dialogs.answers = {platform::DialogProvider::Answer::No};
    w.menuAction("File_Exit")->trigger();
    EXPECT_TRUE(w.isVisible());
    dialogs.answers = {platform::DialogProvider::Answer::Yes};
    // Escape makes a QDialog call reject(), which has to lead to the same question. With "Yes" the
    // window closes and its result is Rejected.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Rejected));
    // One question for Exit and one for Escape. A close that asked twice, or not at all, would
    // change this count.
    EXPECT_EQ(dialogs.questions.size(), 2);
}
