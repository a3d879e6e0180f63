/*
 * Drives a two-page chart wizard on a working copy of the fixture's chart. Text typed or chosen in
 * the axis grid is stored into the copy by Next, which then shows the series grid; Next on that
 * page stores the series and accepts the dialog. The report's own chart changes only where a test
 * assigns the copy back to it. Messages end up in the shared sink and questions take their answers
 * from the shared dialogs object, so answers and handlers are queued before the click that needs
 * them.
 */
#include "WindowFixture.h"

#include "chart/TCustomSeries.h"
#include "chart/TPXAxe.h"
#include "chart/editors/TFAxe_Dlg.h"
#include "chart/editors/TFChartEditor.h"
#include "chart/editors/TFPyxchart_Wizard.h"
#include "chart/editors/TFrm_SeriesDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

class Wizard : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        wizard = std::make_unique<TFPyxchart_Wizard>();
        // The wizard owns this copy once setChart has taken it, so from then on it is reached
        // through Chart(), and edits stay out of chartObject.
        auto copy = std::make_unique<TfrxPX_Chart>();
        copy->SetDetachedReport(&report);
        copy->Assign(*chartObject);
        wizard->setChart(std::move(copy));
        wizard->setReport(&report);
        wizard->setViewMode_Limited(true);
        wizard->Activate();
    }
    TPX_Chart& c() { return *wizard->Chart()->PyxChart(); }
    // A cell without an item reads as empty text. Columns of the axis grid: 1 name, 2 kind, 3
    // position, 4 properties button. Columns of the series grid: 1 name, 2 data set, 3 and 4 the X
    // and Y fields, 5 and 6 the X and Y axes, 7 properties button.
    QString cell(QTableWidget* g, int r, int col) {
        return g->item(r, col) ? g->item(r, col)->text() : QString();
    }
    // The cell must already hold an item. Unlike chooseCell, this can write text that is not among
    // the cell's choices, which several tests rely on.
    void setCell(QTableWidget* g, int r, int col, const QString& t) { g->item(r, col)->setText(t); }
    std::unique_ptr<TFPyxchart_Wizard> wizard;
};

} // namespace

TEST_F(Wizard, SetsUpTwoAxesAndTwoSeriesThatTheSectionDraws) {
    QTableWidget* axes = wizard->GRID_ASSI;
    EXPECT_FALSE(wizard->onSeriesPage());
    EXPECT_TRUE(wizard->Btn_Prev->isHidden());
    EXPECT_EQ(wizard->Btn_Next->text(), "Avanti");
    ASSERT_EQ(axes->rowCount(), 2);
    EXPECT_EQ(cell(axes, 0, 2), "Verticale");
    EXPECT_EQ(cell(axes, 0, 3), "Sinistra");
    EXPECT_EQ(cell(axes, 1, 2), "Orizzontale");
    EXPECT_EQ(cell(axes, 1, 3), "Basso");
    setCell(axes, 0, 1, "Forza");
    setCell(axes, 1, 1, "Corsa");
    wizard->Btn_Next->click();
    ASSERT_TRUE(wizard->onSeriesPage());
    EXPECT_EQ(wizard->Btn_Next->text(), "Termina");
    EXPECT_FALSE(wizard->Btn_Prev->isHidden());

    QTableWidget* series = wizard->Grid_Curve;
    ASSERT_EQ(series->rowCount(), 1);
    EXPECT_EQ(cell(series, 0, 2), "Data");
    EXPECT_EQ(cell(series, 0, 3), "Corsa [mm]");
    EXPECT_EQ(cell(series, 0, 5), "Corsa");
    EXPECT_EQ(wizard->cellChoices(series, 0, 2), QStringList{"Data"});
    EXPECT_TRUE(wizard->cellChoices(series, 0, 4).contains("Forza [N]"));
    wizard->Btn_AddCurve->click();
    ASSERT_EQ(series->rowCount(), 2);
    EXPECT_EQ(cell(series, 1, 2), "Data"); // the first data set but "Test_Info"
    EXPECT_EQ(cell(series, 1, 5), "Corsa");
    EXPECT_EQ(cell(series, 1, 6), "Forza");
    setCell(series, 1, 1, "Corsa_su_prova");
    wizard->chooseCell(series, 1, 3, "Fase []");
    wizard->chooseCell(series, 1, 4, "Corsa [mm]");
    wizard->Btn_Next->click();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);

    // Both baselines have to be taken before Assign, which overwrites the chart they describe.
    const QByteArray before = bytes(*chartObject);
    const QImage one = preparedPage();
    chartObject->Assign(*wizard->Chart());
    EXPECT_NE(bytes(*chartObject), before);
    const TPX_Chart& result = *chart();
    EXPECT_EQ(result.Axeslist.GetAxes(0)->Name, "Forza");
    ASSERT_EQ(result.Series.Count(), 2);
    const TCustomSeries& second = *result.Series.GetItem(1);
    EXPECT_EQ(second.name(), "Corsa_su_prova");
    EXPECT_EQ(second.YField, "Corsa [mm]");
    // A series refers to its axes by IDAsse while the grid shows their names: "Corsa" in column 5
    // became the ID of axis 1, and "Forza" in column 6 that of axis 0.
    EXPECT_EQ(second.XAxis, result.Axeslist.GetAxes(1)->IDAsse);
    EXPECT_EQ(second.YAxis, result.Axeslist.GetAxes(0)->IDAsse);
    const QImage two = preparedPage();
    EXPECT_NE(two, one); // the second curve is drawn
    // The picture is written only when the environment variable names a folder.
    if (const QString shots = qEnvironmentVariable("VARNOK_SCREENSHOTS"); !shots.isEmpty())
        two.save(shots + "/wizard_section.png");
    EXPECT_EQ(chart()->Series.GetItem(1)->Data.Datacount(), 7);
}

TEST_F(Wizard, KindAndPositionCells) {
    QTableWidget* axes = wizard->GRID_ASSI;
    EXPECT_EQ(wizard->cellChoices(axes, 0, 3), (QStringList{"Sinistra", "Destra"}));
    // A position that does not fit the new kind is replaced: "Sinistra" turns into "Basso" here,
    // and further down "Alto" turns into "Sinistra" when the kind goes back to vertical.
    wizard->chooseCell(axes, 0, 2, "Orizzontale");
    EXPECT_EQ(cell(axes, 0, 3), "Basso");
    EXPECT_EQ(wizard->cellChoices(axes, 0, 3), (QStringList{"Alto", "Basso"}));
    wizard->chooseCell(axes, 0, 3, "Alto");
    wizard->chooseCell(axes, 0, 2, "Orizzontale");
    EXPECT_EQ(cell(axes, 0, 3), "Alto"); // kept: it fits the kind
    wizard->chooseCell(axes, 0, 2, "Verticale");
    EXPECT_EQ(cell(axes, 0, 3), "Sinistra");
    setCell(axes, 1, 3, "");
    wizard->Next();
    EXPECT_EQ(c().Axeslist.GetAxes(0)->Kind, AK_Left);
    EXPECT_EQ(c().Axeslist.GetAxes(1)->Kind, AK_Right); // an empty position
}

// Axis 0 is vertical and axes 1 and 2 are horizontal, so the lists hold two X names and one Y
// name. If the second Next appended instead of rebuilding, the X list would have four entries.
TEST_F(Wizard, AxisListsAreRebuiltOnEveryNext) {
    wizard->AddAxe();
    ASSERT_EQ(wizard->GRID_ASSI->rowCount(), 3);
    wizard->chooseCell(wizard->GRID_ASSI, 2, 2, "Orizzontale");
    wizard->Next();
    EXPECT_EQ(wizard->List_Assi_X.size(), 2);
    wizard->Prev();
    EXPECT_FALSE(wizard->onSeriesPage());
    setCell(wizard->GRID_ASSI, 2, 1, "Tempo");
    wizard->Next();
    EXPECT_EQ(wizard->List_Assi_X.size(), 2);
    EXPECT_EQ(wizard->List_Assi_Y.size(), 1);
    EXPECT_EQ(wizard->cellChoices(wizard->Grid_Curve, 0, 5),
              (QStringList{c().Axeslist.GetAxes(1)->Name, "Tempo"}));

    // An X axis cell naming a vertical axis stores the first horizontal axis.
    setCell(wizard->Grid_Curve, 0, 5, c().Axeslist.GetAxes(0)->Name);
    // The mirror case: "Tempo" is horizontal, so the Y axis falls back to the first vertical axis,
    // index 0.
    setCell(wizard->Grid_Curve, 0, 6, "Tempo");
    wizard->Next();
    EXPECT_EQ(c().Series.GetItem(0)->XAxis, c().Axeslist.GetAxes(1)->IDAsse);
    EXPECT_EQ(c().Series.GetItem(0)->YAxis, c().Axeslist.GetAxes(0)->IDAsse);
}

// Without a selected row a message appears and no question is asked. With one, the axis goes only
// after a Yes.
TEST_F(Wizard, DeletingAxesAndSeriesAsksFirst) {
    wizard->Btn_DelAxe->click();
    EXPECT_EQ(sink.messages.last(), "Attenzione selezionare l'asse da eliminare!");
    wizard->clickCell(wizard->GRID_ASSI, 1, 1);
    dialogs.answers = {platform::DialogProvider::Answer::No};
    wizard->Btn_DelAxe->click();
    EXPECT_EQ(dialogs.questions.last(), "Desideri eliminare l'asse selezionato?");
    EXPECT_EQ(c().Axeslist.Count(), 2);
    wizard->clickCell(wizard->GRID_ASSI, 1, 1);
    dialogs.answers = {platform::DialogProvider::Answer::Yes};
    wizard->Btn_DelAxe->click();
    EXPECT_EQ(c().Axeslist.Count(), 1);
    wizard->clickCell(wizard->GRID_ASSI, 0, 1);
    wizard->Btn_DelAxe->click();
    EXPECT_EQ(sink.messages.last(), "Attenzione devono esistere almeno 2 assi!");
    EXPECT_EQ(c().Axeslist.Count(), 1);

    wizard->Next();
    wizard->clickCell(wizard->Grid_Curve, 0, 1);
    wizard->Btn_DupCurve->click();
    EXPECT_EQ(c().Series.Count(), 2);
    // The duplicate follows its source and takes the source's title with "_copy" added.
    EXPECT_EQ(c().Series.GetItem(1)->Title, "Serie1_copy");
    wizard->clickCell(wizard->Grid_Curve, 0, 1);
    // One answer for each of the two deletions below. The third click finds no series and gives a
    // message instead of a question.
    dialogs.answers = {platform::DialogProvider::Answer::Yes, platform::DialogProvider::Answer::Yes};
    wizard->Btn_DelCurve->click();
    wizard->clickCell(wizard->Grid_Curve, 0, 1);
    wizard->Btn_DelCurve->click();
    EXPECT_EQ(c().Series.Count(), 0);
    wizard->Btn_DelCurve->click();
    EXPECT_EQ(sink.messages.last(), "Attenzione deve esistere almeno una serie!");
}

// The typed name is kept although no data set matches it. The X field typed beside it is dropped:
// the series keeps "Corsa [mm]" rather than taking "Fase []".
TEST_F(Wizard, AnUnknownDataSetLeavesTheSeriesWithoutOneAndItsFields) {
    wizard->Next();
    setCell(wizard->Grid_Curve, 0, 2, "Sparito");
    setCell(wizard->Grid_Curve, 0, 3, "Fase []");
    wizard->Next();
    const TCustomSeries& s = *c().Series.GetItem(0);
    EXPECT_EQ(s.DataSetName, "Sparito");
    EXPECT_EQ(s.DataSet, nullptr);
    EXPECT_EQ(s.XField, "Corsa [mm]");
    EXPECT_EQ(s.YField, "Forza [N]");
}

TEST_F(Wizard, ARefusedSeriesNameKeepsTheWizardOpen) {
    wizard->Next();
    // The name starts with a digit and contains spaces. Refusing it gives a single message, and
    // the dialog does not finish as accepted.
    setCell(wizard->Grid_Curve, 0, 1, "1 bad name");
    wizard->Next();
    EXPECT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(wizard->onSeriesPage());
    EXPECT_NE(wizard->result(), QDialog::Accepted);
}

TEST_F(Wizard, OnlyTestInfoGivesASeriesWithoutDataSet) {
    // The data set is detached from its parent before it is deleted, and the fixture's pointer is
    // cleared so that it does not dangle.
    data->setParent(nullptr);
    delete data;
    data = nullptr;
    // A new wizard is needed because the fixture's one was already activated while the data set
    // existed.
    TFPyxchart_Wizard w;
    auto copy = std::make_unique<TfrxPX_Chart>();
    copy->SetDetachedReport(&report);
    w.setChart(std::move(copy));
    w.setReport(&report);
    w.Activate();
    EXPECT_TRUE(w.List_Fonti_Dati.isEmpty());
    w.Next();
    w.AddSeries();
    // Index 0 is already taken before AddSeries, so the added series is at 1.
    const TCustomSeries& s = *w.Chart()->PyxChart()->Series.GetItem(1);
    EXPECT_EQ(s.DataSet, nullptr);
    EXPECT_EQ(s.XField, "");
    EXPECT_EQ(s.YField, "");
}

TEST_F(Wizard, ShowingFillsOnceAndRegainingFocusKeepsWhatWasTyped) {
    TFPyxchart_Wizard& w = *wizard;
    w.show();
    QApplication::processEvents();
    setCell(w.GRID_ASSI, 0, 1, "typed");
    // The event stands for the window regaining focus. Refilling the grid at this point would lose
    // text that Next has not stored yet.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    EXPECT_EQ(cell(w.GRID_ASSI, 0, 1), "typed");
    w.hide();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(cell(w.GRID_ASSI, 0, 1), c().Axeslist.GetAxes(0)->Name); // a new showing starts again
    w.hide();
}

TEST_F(Wizard, PropertiesOpenTheEditorOnTheOneObject) {
    // The properties button is put into the row only when the row is clicked.
    EXPECT_EQ(wizard->GRID_ASSI->cellWidget(0, 4), nullptr);
    wizard->clickCell(wizard->GRID_ASSI, 0, 2);
    auto* button = qobject_cast<QToolButton*>(wizard->GRID_ASSI->cellWidget(0, 4));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), "Btn_Prop_Assi");
    setCell(wizard->GRID_ASSI, 0, 1, "Carico");
    // The handler plays the user inside the editor and returns the editor's own result, so the
    // change counts only if BitBtn1 really accepted.
    dialogs.handlers.push_back([](QDialog* d) {
        auto* editor = qobject_cast<TFChartEditor*>(d);
        EXPECT_TRUE(editor->Panel1->isHidden());
        EXPECT_TRUE(editor->axisPage()->Pbuttons->isHidden());
        EXPECT_EQ(editor->axisPage()->axe()->Name, "Carico"); // the row was stored first
        editor->axisPage()->SE_Length->setValue(50);
        editor->BitBtn1->click();
        return editor->result();
    });
    button->click();
    // The length is edited in percent and stored as a fraction: 50 becomes 0.5.
    EXPECT_FLOAT_EQ(c().Axeslist.GetAxes(0)->AxeLength, 0.5f);
    EXPECT_EQ(cell(wizard->GRID_ASSI, 0, 1), "Carico");

    wizard->Next();
    wizard->clickCell(wizard->Grid_Curve, 0, 1);
    dialogs.handlers.push_back([](QDialog* d) {
        auto* editor = qobject_cast<TFChartEditor*>(d);
        EXPECT_TRUE(editor->seriesPage()->Panel1->isHidden());
        editor->seriesPage()->CB_Sorted->setChecked(true);
        editor->BitBtn1->click();
        return editor->result();
    });
    qobject_cast<QToolButton*>(wizard->Grid_Curve->cellWidget(0, 7))->click();
    EXPECT_TRUE(c().Series.GetItem(0)->Sorted);
}
