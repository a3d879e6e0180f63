/*
 * Drives the chart editor window through its widgets and checks what reaches the report's chart
 * object. Most tests go through the fixture's edit helper, which creates the editor from the
 * component registry and queues a handler that works the window and returns its result. Inside a
 * handler, w.Chart() is the window's working copy, while chart() and chartObject belong to the
 * report and change only on OK. Nested dialogs and questions are answered from the same fixture
 * queues, so an answer has to be queued before the click that needs it. The template tests share
 * one user folder, and the layout and focus tests need the window shown.
 */
#include "WindowFixture.h"

#include "chart/ChartStreams.h"
#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/editors/ChartTemplates.h"
#include "chart/editors/TFAxe_Dlg.h"
#include "chart/editors/TFChartEditor.h"
#include "chart/editors/TFPXC_DLGAxePos.h"
#include "chart/editors/TFPyxchart_Wizard.h"
#include "chart/editors/TFrm_SeriesDlg.h"
#include "chart/editors/TPyxChartEditor.h"
#include "platform/report/designer/ComponentEditorRegistry.h"
#include "platform/report/export/PdfExport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class ChartEditor : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // SetUp runs before each test, so this registration is repeated in one process; without it
        // the registry lookup in edit() would have no chart editor to give.
        RegisterPyxChartEditor();
    }
    // Runs the chart object's designer editor; `drive` works the window and gives its result.
    bool edit(const std::function<int(TFChartEditor&)>& drive) {
        std::unique_ptr<platform::ComponentEditor> editor =
            platform::componentEditorRegistry().create(chartObject, nullptr);
        EXPECT_TRUE(editor && editor->HasEditor());
        // Queued before Edit(), because the handler has to be waiting when the window opens. It
        // copies `drive`, while the tests' own lambdas capture by reference, which holds because
        // they run before edit() returns.
        dialogs.handlers.push_back([drive](QDialog* d) { return drive(*qobject_cast<TFChartEditor*>(d)); });
        return editor->Edit();
    }
    // Captions come in tree order, so comparing the whole list checks the order of the nodes as
    // well as their names.
    static QStringList children(QTreeWidgetItem* folder) {
        QStringList out;
        for (int i = 0; i < folder->childCount(); ++i)
            out << folder->child(i)->text(0);
        return out;
    }
    // Gives the window's own result after the click instead of a fixed Accepted, so a window that
    // did not accept would make edit() return false.
    static int ok(TFChartEditor& w) {
        w.BitBtn1->click();
        return w.result();
    }
    // Serialises an axis through its property table, so two axes can be compared as a whole; a
    // member outside TPXAxe::properties() takes no part in the comparison.
    static QByteArray axeBytes(const TPXAxe& a) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        SaveObjectToStream(b, &a, TPXAxe::properties());
        return b.data();
    }
};

} // namespace

TEST_F(ChartEditor, TheOwnerIsADesignerOrAReport) {
    QWidget other;
    try {
        TFChartEditor w(&other);
        // Reached only when the constructor did not throw. The try block is used instead of
        // EXPECT_THROW because the message text is checked too.
        FAIL() << "an editor owned by a plain widget";
    } catch (const ChartEditorError& e) {
        EXPECT_STREQ(e.what(), "Invalid Owner!");
    }
    TFChartEditor w(&report);
    EXPECT_EQ(w.report(), &report);
    EXPECT_EQ(w.windowTitle(), "Definisci grafico");
    // The folder ends with its separator, so a file name can be appended to it directly.
    EXPECT_TRUE(w.TemplateDir().endsWith("Varnok/Templates/"));
    // isHidden() is asked because the window was never shown: isVisible() would be false here for
    // a panel that is not hidden as well.
    EXPECT_TRUE(w.Panel2->isHidden());
}

TEST_F(ChartEditor, TreeAndPagesFollowTheSelection) {
    chart()->Axeslist.Add(AK_Right);
    // The tie is stored as the other axis's ID, not as its index in the list.
    chart()->Axeslist.GetAxes(2)->SubDivAxe = chart()->Axeslist.GetAxes(0)->IDAsse;
    EXPECT_FALSE(edit([&](TFChartEditor& w) -> int {
        QTreeWidgetItem* root = w.rootNode();
        EXPECT_EQ(root->text(0), "Grafico");
        EXPECT_EQ(w.seriesFolder()->text(0), "Dati");
        EXPECT_EQ(w.axesFolder()->text(0), "Assi");
        EXPECT_EQ(children(w.seriesFolder()), QStringList{"Serie1"});
        EXPECT_EQ(children(w.axesFolder()),
                  (QStringList{chart()->Axeslist.GetAxes(0)->Name, chart()->Axeslist.GetAxes(1)->Name,
                               chart()->Axeslist.GetAxes(2)->Name}));
        w.selectNode(root);
        EXPECT_EQ(w.currentPage()->objectName(), "TFrm_ChartDlg");
        w.selectNode(w.seriesFolder());
        if (!w.seriesPage())
            return 0;
        // The folder shows the series page with its tabs hidden: adding is possible, deleting is
        // not, as no series is selected.
        EXPECT_TRUE(w.seriesPage()->PC1->isHidden());
        EXPECT_TRUE(w.seriesPage()->BtnAddSer->isEnabled());
        EXPECT_FALSE(w.seriesPage()->BtnDelSer->isEnabled());
        w.selectNode(w.seriesFolder()->child(0));
        TFrm_SeriesDlg* s = w.seriesPage();
        EXPECT_EQ(s->DatasetsCB->count(), 1);
        EXPECT_EQ(s->DatasetsCB->itemText(0), "Data"); // never "Test_Info"
        // The X list takes the one horizontal axis; the Y list takes axis 0 and the right-hand
        // axis added at the start, hence 2.
        EXPECT_EQ(s->CB_AxeX->count(), 1);
        EXPECT_EQ(s->CB_AxeY->count(), 2);
        // The reverse of the folder's state: with a series selected, duplicating is offered and
        // adding is not.
        EXPECT_FALSE(s->BtnAddSer->isEnabled());
        EXPECT_TRUE(s->BtnDupSer->isEnabled());
        // Axis 0: the conversion list holds it, the subdivision list neither it nor axis 2, which
        // is tied to it.
        w.selectNode(w.axesFolder()->child(0));
        TFAxe_Dlg* a = w.axisPage();
        if (!a)
            return 0;
        // "Nessuno" takes index 0, so three entries mean two axes, with axis 0 itself at index 1.
        EXPECT_EQ(a->CB_ConvAxe->count(), 3);
        EXPECT_EQ(a->CB_ConvAxe->itemText(0), "Nessuno");
        EXPECT_EQ(a->CB_ConvAxe->itemText(1), chart()->Axeslist.GetAxes(0)->Name);
        EXPECT_EQ(a->CB_SubDivAxe->count(), 1);
        w.selectNode(w.axesFolder()->child(2));
        // The same tie seen from axis 2: the entry for no axis plus one candidate. Index 1 is
        // preselected because SubDivAxe already holds an axis ID.
        EXPECT_EQ(w.axisPage()->CB_SubDivAxe->count(), 2);
        EXPECT_EQ(w.axisPage()->CB_SubDivAxe->currentIndex(), 1);
        // Nothing of the working copy is in the report.
        EXPECT_EQ(w.Chart()->parent(), nullptr);
        // The working copy carries the original's name, so a lookup by that name must still give
        // the report's own object and not the copy.
        EXPECT_EQ(report.FindObject(w.Chart()->name()), chartObject);
        EXPECT_FALSE(report.allObjects().contains(w.Chart()));
        return int(QDialog::Rejected);
    }));
}

TEST_F(ChartEditor, OkAppliesEveryEditAndTheSectionDrawsIt) {
    // The baseline picture has to be taken before the editor runs, as OK changes the object that
    // the page is drawn from.
    const QImage before = preparedPage();
    // These bytes serve twice: to show that nothing changes before OK, and later to put the chart
    // back for the replay.
    const QByteArray original = bytes(*chartObject);
    const int objects = int(report.allObjects().size());
    EXPECT_TRUE(edit([&](TFChartEditor& w) -> int {
        w.selectNode(w.seriesFolder()->child(0));
        w.seriesPage()->CB_Visible->click(); // the curve goes
        // Moving to another node makes the window store the page being left, so the series edit
        // needs no explicit save.
        w.selectNode(w.axesFolder()->child(0));
        TFAxe_Dlg* a = w.axisPage();
        a->Ed_Nome->setText("Y_Forza");
        a->CBMaxauto->click();
        a->Edmaximum->setText("20");
        w.selectNode(w.axesFolder()->child(1));
        // No change of node follows this edit, so OK itself has to store the page still open; the
        // check on "X_Corsa" below depends on that.
        w.axisPage()->Ed_Nome->setText("X_Corsa"); // the page shown last
        // Leaving the first axis page has already renamed its node, although the report's chart is
        // still untouched.
        EXPECT_EQ(children(w.axesFolder())[0], "Y_Forza");
        // Until OK the report's object is as it was, and holds no more objects.
        EXPECT_EQ(bytes(*chartObject), original);
        EXPECT_EQ(int(report.allObjects().size()), objects);
        return ok(w);
    }));
    TPX_Chart& c = *chart();
    EXPECT_FALSE(c.Series.GetItem(0)->visible);
    EXPECT_EQ(c.Axeslist.GetAxes(0)->Name, "Y_Forza");
    EXPECT_FALSE(c.Axeslist.GetAxes(0)->MaxAuto);
    EXPECT_EQ(c.Axeslist.GetAxes(0)->Max, 20);
    EXPECT_EQ(c.Axeslist.GetAxes(1)->Name, "X_Corsa");
    EXPECT_EQ(c.Version, 1);
    EXPECT_EQ(int(report.allObjects().size()), objects);

    // The section prepared again draws the edited chart: as the same edits made in code draw it.
    const QImage after = preparedPage();
    EXPECT_NE(after, before);
    const QByteArray edited = bytes(*chartObject);
    // Puts the unedited chart back, so that the same edits can be made in code. The edited bytes
    // and picture must be taken before this line, which overwrites the result of the window.
    chartObject->readBinaryProperty("Chart", original);
    chart()->Series.GetItem(0)->visible = false;
    chart()->Axeslist.GetAxes(0)->Name = "Y_Forza";
    chart()->Axeslist.GetAxes(0)->MaxAuto = false;
    chart()->Axeslist.GetAxes(0)->Max = 20;
    chart()->Axeslist.GetAxes(1)->Name = "X_Corsa";
    // The window left Version at 1, as checked above, so the replay sets it as well before the two
    // byte streams are compared.
    chart()->Version = 1;
    EXPECT_EQ(bytes(*chartObject), edited);
    EXPECT_EQ(preparedPage(), after);

    // On paper too (the PDF and the screen page are saved to look at with VARNOK_SCREENSHOTS).
    platform::ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport());
    const QString shots = qEnvironmentVariable("VARNOK_SCREENSHOTS");
    // Without the variable the PDF goes to the fixture's own folder, so an ordinary run leaves
    // nothing in a chosen place.
    const QString pdf = (shots.isEmpty() ? dir.path() : shots) + "/edited_section.pdf";
    QString error;
    EXPECT_TRUE(platform::PdfExport::write(engine.preparedReport(), pdf, {}, &error)) << error.toStdString();
    // The size is only a floor that rules out an empty or barely started file; the content of the
    // PDF is not examined.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    if (!shots.isEmpty()) {
        before.save(shots + "/section_before.png");
        after.save(shots + "/section_after.png");
    }
}

TEST_F(ChartEditor, CancelLeavesTheChartByteForByte) {
    const QByteArray original = bytes(*chartObject);
    // Mixes an added series, a changed title and a deleted axis, so that both structural and field
    // edits have to be dropped.
    EXPECT_FALSE(edit([&](TFChartEditor& w) -> int {
        w.selectNode(w.seriesFolder());
        w.seriesPage()->BtnAddSer->click();
        w.seriesPage()->Ed_Title->setText("changed");
        w.selectNode(w.axesFolder()->child(0));
        w.axisPage()->BtnDelAxe->click();
        // Leaves the axes before cancelling, so edits already taken into the working copy are
        // covered too, not just those pending in a page.
        w.selectNode(w.rootNode());
        w.BitBtn2->click();
        return w.result();
    }));
    EXPECT_EQ(bytes(*chartObject), original);
}

TEST_F(ChartEditor, SeriesCommands) {
    EXPECT_TRUE(edit([&](TFChartEditor& w) -> int {
        // Refers to the chart inside the working copy, so the counts below move at once while the
        // report's chart still has one series.
        TPX_Chart& c = *w.Chart()->PyxChart();
        w.selectNode(w.seriesFolder());
        w.seriesPage()->BtnAddSer->click();
        EXPECT_EQ(c.Series.Count(), 2);
        // The new series goes to the end, index 1, and becomes both the current node and the
        // page's object, so the next commands act on it.
        EXPECT_EQ(w.ChartTree->currentItem(), w.seriesFolder()->child(1));
        EXPECT_EQ(w.seriesPage()->series(), c.Series.GetItem(1));
        // Duplicating takes the page's edits first.
        w.seriesPage()->Ed_Title->setText("Ser2title");
        w.seriesPage()->BtnDupSer->click();
        // ASSERT_ macros need a function returning void, so a wrong count leaves with 0, the value
        // of Rejected; edit() is then false and the outer EXPECT_TRUE fails. The guard also keeps
        // GetItem(2) within the list.
        if (c.Series.Count() != 3)
            return 0;
        TCustomSeries* copy = c.Series.GetItem(2);
        EXPECT_EQ(copy->Title, "Ser2title_copy");
        // The title is derived from the source, but the component name must not be repeated within
        // the chart.
        EXPECT_NE(copy->name(), c.Series.GetItem(1)->name());
        EXPECT_EQ(children(w.seriesFolder()), (QStringList{"Serie1", "Ser2title", "Ser2title_copy"}));
        // Moves: up from the last, not past the first.
        w.seriesPage()->BtnmoveUp->click();
        w.seriesPage()->BtnmoveUp->click();
        w.seriesPage()->BtnmoveUp->click();
        EXPECT_EQ(c.Series.GetItem(0), copy);
        EXPECT_EQ(children(w.seriesFolder()), (QStringList{"Ser2title_copy", "Serie1", "Ser2title"}));
        EXPECT_EQ(w.seriesPage()->series(), copy);
        // From index 0 down to 1 gives Serie1, the copy, Ser2title; deleting the copy next
        // therefore leaves the other two in their first order.
        w.seriesPage()->BtnmoveDwn->click();
        EXPECT_EQ(c.Series.GetItem(1), copy);
        // Dropping: the page lets go before the node goes.
        w.seriesPage()->BtnDelSer->click();
        EXPECT_EQ(c.Series.Count(), 2);
        EXPECT_EQ(children(w.seriesFolder()), (QStringList{"Serie1", "Ser2title"}));
        return ok(w);
    }));
    EXPECT_EQ(chart()->Series.Count(), 2);
    EXPECT_EQ(chart()->Series.GetItem(1)->Title, "Ser2title");
}

TEST_F(ChartEditor, AxisCommands) {
    EXPECT_TRUE(edit([&](TFChartEditor& w) -> int {
        TPX_Chart& c = *w.Chart()->PyxChart();
        w.selectNode(w.axesFolder());
        // Must be queued before BtnAddAxe is clicked, since that click opens the position dialog.
        // The dialog's buttons have the axis kinds as their group ids.
        dialogs.handlers.push_back([](QDialog* d) {
            qobject_cast<TFPXC_DLGAxePos*>(d)->items->button(int(AK_Bottom))->click();
            return int(QDialog::Accepted);
        });
        w.axisPage()->BtnAddAxe->click();
        EXPECT_EQ(dialogs.dialogs.last(), "TFPXC_DLGAxePos");
        if (c.Axeslist.Count() != 3)
            return 0;
        TPXAxe* added = c.Axeslist.GetAxes(2);
        EXPECT_EQ(added->Kind, AK_Bottom);
        EXPECT_EQ(w.axisPage()->axe(), added);

        w.selectNode(w.axesFolder()->child(0));
        // A pending edit again: the duplicate can have this length only if the page is stored
        // first. The box counts in percent, so 80 becomes 0.8.
        w.axisPage()->SE_Length->setValue(80);
        w.axisPage()->BtnDupAxe->click();
        if (c.Axeslist.Count() != 4)
            return 0;
        TPXAxe* source = c.Axeslist.GetAxes(0);
        TPXAxe* copy = c.Axeslist.GetAxes(3);
        EXPECT_NE(copy->Name, source->Name);
        EXPECT_NE(copy->IDAsse, source->IDAsse);
        EXPECT_FLOAT_EQ(copy->AxeLength, 0.8f);
        // Name and ID must differ between the two axes, so the copy borrows the source's for one
        // comparison; equal bytes then mean that the rest of the properties were copied.
        const QString name = copy->Name;
        const qint32 id = copy->IDAsse;
        copy->Name = source->Name;
        copy->IDAsse = source->IDAsse;
        EXPECT_EQ(axeBytes(*copy), axeBytes(*source));
        // The copy gets its own identity back, because two axes with one ID would make the ties
        // tested next ambiguous.
        copy->Name = name;
        copy->IDAsse = id;

        // Deleting unties the axes tied to it.
        copy->SubDivAxe = added->IDAsse;
        copy->ConvAxe_Rif = added->IDAsse;
        // Index 2 is still the axis added through the dialog; the duplicate sits after it at 3.
        w.selectNode(w.axesFolder()->child(2));
        w.axisPage()->BtnDelAxe->click();
        EXPECT_EQ(c.Axeslist.Count(), 3);
        // -1 means tied to no axis. A stale ID here would refer to an axis that is gone.
        EXPECT_EQ(copy->SubDivAxe, -1);
        EXPECT_EQ(copy->ConvAxe_Rif, -1);
        EXPECT_EQ(children(w.axesFolder()).size(), 3);

        // With the added axis deleted, the duplicate has moved from index 3 to 2, the last place.
        // Up takes it to 1, and the first move down back to 2.
        w.selectNode(w.axesFolder()->child(2));
        w.axisPage()->BtnmoveUp->click();
        EXPECT_EQ(c.Axeslist.GetAxes(1), copy);
        EXPECT_EQ(w.axesFolder()->child(1)->text(0), copy->Name);
        w.axisPage()->BtnmoveDwn->click();
        w.axisPage()->BtnmoveDwn->click(); // past the end: nothing
        EXPECT_EQ(c.Axeslist.GetAxes(2), copy);
        return ok(w);
    }));
    // Two axes at the start, one added, one duplicated and one deleted make 3.
    EXPECT_EQ(chart()->Axeslist.Count(), 3);
}

TEST_F(ChartEditor, TemplatesAreAskedForAndReadBackEqual) {
    const QString dir = GetUserDataPath("Varnok/Templates");
    // A file left in this shared folder would bring up the replace question at the first save,
    // where the test expects none.
    QFile::remove(dir + "MyChart.CTE");
    // The name is captured by value because the handler runs later, when the name dialog opens;
    // answers are used in the order they were queued.
    auto answer = [this](const QString& name) {
        dialogs.handlers.push_back([name](QDialog* d) {
            qobject_cast<QInputDialog*>(d)->setTextValue(name);
            return int(QDialog::Accepted);
        });
    };
    TFChartEditor w(&report);
    // This window is not opened through edit(), so the test loads the working copy and builds the
    // tree itself.
    w.Chart()->Assign(*chartObject);
    w.BuildTree();
    // The first name is refused with a message and the dialog comes back, so one SaveTemplate()
    // call uses both answers.
    answer("bad/name");
    answer("MyChart");
    EXPECT_TRUE(w.SaveTemplate());
    EXPECT_EQ(sink.messages, QStringList{"bad/name \r\nNome file non valido!"});
    ASSERT_TRUE(QFile::exists(dir + "MyChart.CTE"));

    // An existing name: No asks again, Yes replaces.
    w.Chart()->PyxChart()->Series.GetItem(0)->Title = "Second";
    answer("MyChart");
    // Asked for after the No. The part after the dot gives way to the template extension, so
    // "my.chart" is stored as my.CTE.
    answer("my.chart");
    dialogs.answers = {platform::DialogProvider::Answer::No};
    EXPECT_TRUE(w.SaveTemplate());
    EXPECT_EQ(dialogs.questions, QStringList{"Il template esiste già, lo vuoi sostituire?"});
    EXPECT_TRUE(QFile::exists(dir + "my.CTE"));
    answer("MyChart");
    dialogs.answers = {platform::DialogProvider::Answer::Yes};
    EXPECT_TRUE(w.SaveTemplate());
    // Cancelling the name dialog ends the command with false and no file.
    dialogs.handlers.push_back([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(w.SaveTemplate());

    // A folder that cannot take the file: the command reports it, nothing passes for saved.
    w.setTemplateDir(dir + "missing/folder/");
    answer("Elsewhere");
    sink.messages.clear();
    // Goes through the action rather than SaveTemplate(), because it is the command's handling of
    // the failure, one message naming the file, that is checked.
    w.ActSaveTemplate->trigger();
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].contains("Elsewhere.CTE")) << sink.messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(dir + "missing/folder/Elsewhere.CTE"));

    const std::unique_ptr<TfrxPX_Chart> read = ReadChartTemplate(dir + "MyChart.CTE");
    // The working copy has not changed since the Yes, so the file must give back the same bytes.
    EXPECT_EQ(bytes(*read), bytes(*w.Chart()));
    EXPECT_EQ(read->PyxChart()->Series.GetItem(0)->Title, "Second");

    // A damaged template is refused and the chart stays as it was.
    QFile f(dir + "Broken.CTE");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray xml;
    {
        QFile good(dir + "MyChart.CTE");
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        xml = good.readAll();
    }
    // The marker is 17 characters long, so 40 from its start is index 23 of the text behind it. Z
    // is no hexadecimal digit, so that text can no longer be decoded.
    const qsizetype hex = xml.indexOf("Property=\"Chart\">") + 40;
    xml[hex] = 'Z';
    f.write(xml);
    // Closing writes out the buffered data; the loader opens the file by its path and must find it
    // complete.
    f.close();
    const QByteArray kept = bytes(*chartObject);
    sink.messages.clear();
    EXPECT_FALSE(LoadChartTemplate(dir + "Broken.CTE", *chartObject));
    EXPECT_EQ(sink.messages.size(), 1);
    // A failed load must not leave a half-read chart behind, so the whole object is compared.
    EXPECT_EQ(bytes(*chartObject), kept);
    // The same object then takes the undamaged file, which shows that the refusal came from the
    // file and not from the target.
    EXPECT_TRUE(LoadChartTemplate(dir + "MyChart.CTE", *chartObject));
    EXPECT_EQ(chart()->Series.GetItem(0)->Title, "Second");
}

TEST_F(ChartEditor, TheWizardReplacesTheWorkingCopyOnOk) {
    EXPECT_TRUE(edit([&](TFChartEditor& w) -> int {
        w.selectNode(w.seriesFolder()->child(0));
        // Left pending in the page, so that the title check further down shows that the edit was
        // stored before the wizard took its copy.
        w.seriesPage()->Ed_Title->setText("Before wizard");
        // Queued while the editor's own handler is running: the wizard opens on top of the editor
        // and takes the next handler.
        dialogs.handlers.push_back([](QDialog* d) {
            auto* wizard = qobject_cast<TFPyxchart_Wizard*>(d);
            EXPECT_TRUE(wizard->ViewMode_Limited());
            wizard->Activate();
            wizard->AddAxe();
            wizard->Next();
            // The first Next leads from the axes to the series, the second ends the wizard and
            // sets its result.
            wizard->Next();
            return wizard->result();
        });
        w.ActWizard->trigger();
        EXPECT_EQ(w.Chart()->PyxChart()->Axeslist.Count(), 3);
        EXPECT_EQ(children(w.axesFolder()).size(), 3);
        // The tree is built again from the wizard's chart, and the selection goes to the root
        // because the earlier nodes no longer stand.
        EXPECT_EQ(w.ChartTree->currentItem(), w.rootNode());
        EXPECT_EQ(w.Chart()->PyxChart()->Series.GetItem(0)->Title, "Before wizard");
        return ok(w);
    }));
    EXPECT_EQ(chart()->Axeslist.Count(), 3);
}

namespace {

// The entries of the page's lists that their box cuts, tab by tab of the page's tab control.
QStringList cutEntries(QWidget* page, QTabWidget* tabs) {
    // Measures each entry against the box's text area for the current font and style. A 180 pixel
    // name in a 150 pixel field is reported as "DatasetsCB: name"; a box outside the tabs is
    // measured once for each tab.
    QStringList cut;
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        // Lets the layout of the newly shown tab settle; otherwise the boxes could still have old
        // widths.
        QCoreApplication::processEvents();
        for (QComboBox* c : page->findChildren<QComboBox*>()) {
            // Skips boxes on the tabs not in front, whose geometry may not be laid out.
            if (!c->isVisibleTo(page))
                continue;
            // The option is filled by hand because QComboBox::initStyleOption is protected. The
            // edit field excludes the frame and the arrow, so it is narrower than the box.
            QStyleOptionComboBox option;
            option.initFrom(c);
            option.editable = c->isEditable();
            const QRect field =
                c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
            for (int i = 0; i < c->count(); ++i)
                if (c->fontMetrics().horizontalAdvance(c->itemText(i)) > field.width())
                    cut << c->objectName() + ": " + c->itemText(i);
        }
    }
    return cut;
}

} // namespace

// The lists that the window fills after the page is shown (data sets, axes, fields) are wide enough
// for their longest names.
TEST_F(ChartEditor, PageListsShowTheirLongestNames) {
    query("Plastic_range_of_every_test", "SELECT * FROM Data", dbm.GetTestFile(0)->CHNList());
    TPX_Chart* c = chart();
    c->Axeslist.GetAxes(0)->Name = "Force_axis_of_the_left_side";
    c->Axeslist.GetAxes(1)->Name = "Stroke_axis_along_the_bottom";
    EXPECT_FALSE(edit([&](TFChartEditor& w) -> int {
        // The size is fixed because the width left for the lists, and so the result, depends on
        // it.
        w.resize(769, 506);
        w.show();
        w.selectNode(w.seriesFolder()->child(0));
        TFrm_SeriesDlg* s = w.seriesPage();
        // Index 1 puts the long name after "Data" and proves that it is in the list; without it
        // the width check would prove nothing about it.
        EXPECT_EQ(s->DatasetsCB->findText("Plastic_range_of_every_test"), 1);
        EXPECT_EQ(cutEntries(s, s->PC1), QStringList()) << "series page";
        w.selectNode(w.axesFolder()->child(0));
        EXPECT_EQ(cutEntries(w.axisPage(), w.axisPage()->PC1), QStringList()) << "axis page";
        return int(QDialog::Rejected);
    }));
}

// The folder pages show only their command bar: it stays at the top of the page, where it is on
// the pages of a series or an axis.
TEST_F(ChartEditor, FolderPagesKeepTheirCommandsAtTheTop) {
    EXPECT_FALSE(edit([&](TFChartEditor& w) -> int {
        w.resize(769, 506);
        w.show();
        w.selectNode(w.seriesFolder());
        QCoreApplication::processEvents();
        TFrm_SeriesDlg* s = w.seriesPage();
        // Shows that the page fills the window's height. On a page only as tall as its bar, the
        // check on the button's top edge would pass wherever the layout placed the bar.
        EXPECT_GT(s->height(), 300);
        EXPECT_LT(s->BtnAddSer->mapTo(s, QPoint(0, 0)).y(), 10);
        w.selectNode(w.axesFolder());
        QCoreApplication::processEvents();
        TFAxe_Dlg* a = w.axisPage();
        EXPECT_GT(a->height(), 300);
        EXPECT_LT(a->BtnAddAxe->mapTo(a, QPoint(0, 0)).y(), 10);
        return int(QDialog::Rejected);
    }));
}

// Tab goes from the tree into the shown page and from its last control to OK and Cancel; on the
// series page the fields are reached row by row.
TEST_F(ChartEditor, TabGoesThroughTheTreeThePageAndTheButtons) {
    EXPECT_FALSE(edit([&](TFChartEditor& w) -> int {
        w.show();
        w.activateWindow();
        // Keyboard focus belongs to the active window; before activation focusWidget() could be
        // null and each comparison below would fail.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.selectNode(w.seriesFolder()->child(0));
        TFrm_SeriesDlg* s = w.seriesPage();
        // The page opens on the tab used last, which another test may have changed, so the tab is
        // chosen explicitly.
        s->PC1->setCurrentIndex(0);
        // Each step starts from a named widget, not from where the last Tab ended, so one wrong
        // link does not upset the checks after it.
        auto next = [](QWidget* from) {
            from->setFocus(Qt::TabFocusReason);
            QTest::keyClick(from, Qt::Key_Tab);
            return QApplication::focusWidget();
        };
        QWidget* afterTree = next(w.ChartTree);
        EXPECT_TRUE(afterTree && s->isAncestorOf(afterTree))
            << (afterTree ? qPrintable(afterTree->objectName()) : "");
        // SpeedButton4 is the last stop on this tab, so the next one must lie outside the page.
        EXPECT_EQ(next(s->SpeedButton4), w.BitBtn1);
        EXPECT_EQ(next(w.BitBtn1), w.BitBtn2);
        EXPECT_EQ(next(s->CB_FieldX), s->ED_X_Exp);
        EXPECT_EQ(next(s->ED_X_Exp), s->SpeedButton5);
        EXPECT_EQ(next(s->SpeedButton5), s->CB_FieldY);
        // The same on the next page shown.
        w.selectNode(w.axesFolder()->child(0));
        QWidget* intoAxis = next(w.ChartTree);
        EXPECT_TRUE(intoAxis && w.axisPage()->isAncestorOf(intoAxis));
        TFAxe_Dlg* a = w.axisPage();
        // Button5, SB_Lock and Button6 are checked with the third tab in front, because Tab passes
        // over controls that are not visible.
        a->PC1->setCurrentIndex(2);
        EXPECT_EQ(next(a->Button5), a->SB_Lock);
        EXPECT_EQ(next(a->SB_Lock), a->Button6);
        return int(QDialog::Rejected);
    }));
}
