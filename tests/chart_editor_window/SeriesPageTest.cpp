/*
 * Tests the series page by itself, without the editor window around it. The fixture's open() plays
 * the host: it resolves the data set, hands over the series, fills the data set and axis lists,
 * and then lets SetupData choose the entries. Edits in fields stay in the widgets until UpdateData
 * writes them to the series, whereas the source switch and the trace commands act on the series at
 * once. The tests check both paths, as well as the cases where writing back must leave the series
 * alone.
 */
#include "WindowFixture.h"

#include "chart/TLineSeries.h"
#include "chart/TPXAxe.h"
#include "chart/TVirtualColumn.h"
#include "chart/editors/ChartPageSettings.h"
#include "chart/editors/RadioGroupBox.h"
#include "chart/editors/TF_Dlg_SelTrend.h"
#include "chart/editors/TFrm_SeriesDlg.h"
#include "platform/ini/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class SeriesPage : public WindowFixture {
protected:
    TCustomSeries& series() { return *chart()->Series.GetItem(0); }
    // A page on the series, hosted and filled as the editor does.
    std::unique_ptr<TFrm_SeriesDlg> open(TCustomSeries& s) {
        // Resolves the series' data set name first, since the page takes its field lists from the
        // data set found.
        s.Assign_Dataset();
        auto page = std::make_unique<TFrm_SeriesDlg>(&host);
        page->SetObject(&s, &report);
        // "Test_Info" is held back and added last, so the order of the list does not depend on the
        // report's.
        for (const QString& name : report.GetDataSetList())
            if (name != "Test_Info")
                page->DatasetsCB->addItem(name);
        page->DatasetsCB->addItem("Test_Info"); // a second data set to choose
        QList<TPXAxe*> list;
        // Horizontal axes are offered for X and vertical ones for Y, so a series cannot be given
        // two axes of one direction here.
        chart()->GETAxeList(axeKindBit(AK_Top) | axeKindBit(AK_Bottom), list);
        for (TPXAxe* a : list)
            page->CB_AxeX->addItem(a->Name, QVariant::fromValue(quintptr(a)));
        list.clear();
        chart()->GETAxeList(axeKindBit(AK_Left) | axeKindBit(AK_Right), list);
        for (TPXAxe* a : list)
            page->CB_AxeY->addItem(a->Name, QVariant::fromValue(quintptr(a)));
        // Comes last, because it selects entries in lists that must already be filled.
        page->SetupData();
        return page;
    }
    static QStringList items(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Parent of the pages. A page is destroyed by its unique_ptr first, which takes it off this
    // parent, so it is not deleted twice.
    QWidget host;
};

} // namespace

TEST_F(SeriesPage, ShowsTheSeriesAndStoresTheWidgetsEdits) {
    TCustomSeries& s = series();
    // Three values the widgets cannot show as they are: an unknown field falls back to the first
    // entry, 12.9 is cut to 12, not rounded to 13, and axis -1 falls back to the first axis
    // offered.
    s.ClusterField = "Nope"; // no field of the data set
    s.ClusterLabelOffset = 12.9;
    s.XAxis = -1;
    auto page = open(s);
    EXPECT_EQ(page->Ed_Title->text(), s.Title);
    EXPECT_TRUE(page->DBSourceRB->isChecked());
    EXPECT_EQ(page->DatasetsCB->currentText(), "Data");
    EXPECT_EQ(items(page->CB_FieldX), items(page->CB_FieldY));
    EXPECT_EQ(items(page->Cb_separationfield), QStringList{"-- Nessuno --"} + items(page->CB_FieldX));
    EXPECT_TRUE(items(page->CB_FieldX).contains("Forza [N]"));
    EXPECT_EQ(page->CB_FieldX->currentText(), "Corsa [mm]");
    EXPECT_EQ(page->CB_FieldY->currentText(), "Forza [N]");
    EXPECT_EQ(page->Cb_separationfield->currentIndex(), 0);
    EXPECT_EQ(page->SpinEdit1->value(), 12);
    EXPECT_EQ(page->CB_AxeX->currentIndex(), 0);
    // Filling the widgets must not count as an edit, although it sets the same controls that the
    // user does.
    EXPECT_FALSE(page->Modified());

    QTest::keyClicks(page->Ed_Title, "_bis");
    EXPECT_TRUE(page->Modified());
    page->CB_FieldY->setCurrentIndex(page->CB_FieldY->findText("Corsa [mm]"));
    const int fase = page->Cb_separationfield->findText("Fase", Qt::MatchStartsWith);
    // Index 0 is the entry for no grouping, so a real field has to be above it.
    ASSERT_GT(fase, 0);
    const QString faseField = page->Cb_separationfield->itemText(fase);
    page->Cb_separationfield->setCurrentIndex(fase);
    // Text that is no number is stored as 0, which the check on ClusterGap shows.
    page->Edit1->setText("abc");
    page->CB_Sorted->click();
    page->RG_ClusterFormat->item(1)->click();
    page->ED_Y_Exp->setText("[Data.\"Forza [N]\"] * 2");
    page->UpdateData();
    EXPECT_EQ(s.Title, "Serie1_bis");
    EXPECT_EQ(s.YField, "Corsa [mm]");
    EXPECT_EQ(s.ClusterField, faseField);
    EXPECT_EQ(s.ClusterGap, 0);
    EXPECT_EQ(s.ClusterLabelOffset, 12);
    // The fallback shown for axis -1 is written back as a real axis ID, although the test never
    // touched that list.
    EXPECT_EQ(s.XAxis, chart()->Axeslist.GetAxes(1)->IDAsse);
    EXPECT_TRUE(s.Sorted);
    EXPECT_EQ(s.ClusterFormatType, 1);
    EXPECT_EQ(s.Y_Data_Exp, "[Data.\"Forza [N]\"] * 2");

    // "-- Nessuno --" stands for no grouping.
    page = open(s);
    page->Cb_separationfield->setCurrentIndex(0);
    page->UpdateData();
    EXPECT_EQ(s.ClusterField, "");

    platform::IniFile ini(ChartPagesIniFile());
    page->PC1->setCurrentIndex(2);
    page->UpdateData();
    // UpdateData also stores the front tab in the shared settings file, and the next page opened
    // starts there.
    EXPECT_EQ(ini.readInteger("SERIES", "LastTab"), 2);
    EXPECT_EQ(open(s)->PC1->currentIndex(), 2);
}

TEST_F(SeriesPage, ChoosingADataSetKeepsTheFieldsItAlsoHas) {
    TCustomSeries& s = series();
    auto page = open(s);
    // Info's first field also heads the new list: kept, at any position.
    page->CB_FieldX->setCurrentIndex(0);
    const QString first = page->CB_FieldX->currentText();
    page->DatasetsCB->setCurrentIndex(page->DatasetsCB->findText("Test_Info"));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand.
    emit page->DatasetsCB->activated(page->DatasetsCB->currentIndex());
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(page->CB_FieldY->currentIndex(), -1); // "Forza [N]" is no field of Info
    page->UpdateData();
    EXPECT_EQ(s.DataSetName, "Test_Info");
    // The field is kept if the new data set has one of that name and is emptied if not; the test
    // allows for either.
    EXPECT_EQ(s.XField, first == "IDKEY" || items(page->CB_FieldX).contains(first) ? first : QString());
    EXPECT_EQ(s.YField, "");

    // Virtual table and back: the lists are those of the data set chosen in the list.
    page->VirtualSourceRB->click();
    EXPECT_EQ(s.DataType, dtFixedData);
    page->DBSourceRB->click();
    EXPECT_EQ(s.DataType, dtDBData);
    // Going back must list the fields of "Test_Info", chosen above, and not those of "Data", with
    // which the page was opened.
    QStringList infoFields = info->GetFieldList();
    EXPECT_EQ(items(page->CB_FieldX), infoFields);
}

TEST_F(SeriesPage, AVirtualTableSwitchActsAtOnce) {
    TCustomSeries& s = series();
    auto page = open(s);
    page->VirtualSourceRB->click();
    EXPECT_EQ(s.DataType, dtFixedData); // before any UpdateData
    QStringList columns;
    s.VirtualTab.GetColumnListname(columns);
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_EQ(items(page->CB_FieldX), columns);
    // The grouping list keeps its extra first entry for the virtual table too, so its indexes stay
    // one above those of the field lists.
    EXPECT_EQ(items(page->Cb_separationfield), QStringList{"-- Nessuno --"} + columns);
    EXPECT_FALSE(page->DatasetsCB->isEnabled());
}

TEST_F(SeriesPage, AnUnresolvedDataSetKeepsTheSeriesFields) {
    TCustomSeries& s = series();
    s.DataSetName = "Renamed";
    s.ClusterField = "Fase";
    auto page = open(s);
    // No entry is selected as the name matches none. UpdateData must take this as unknown, not as
    // a choice of nothing, or the stored names would be lost.
    EXPECT_EQ(page->DatasetsCB->currentIndex(), -1);
    page->UpdateData();
    EXPECT_EQ(s.XField, "Corsa [mm]");
    EXPECT_EQ(s.YField, "Forza [N]");
    EXPECT_EQ(s.ClusterField, "Fase");
    EXPECT_EQ(s.DataSetName, "Renamed");
}

TEST_F(SeriesPage, BandDataIsShownUneditableAndNeverWrittenBack) {
    TCustomSeries& s = series();
    s.DataType = dtBandData;
    s.DataSetName = "MasterData1";
    // Taken before the page opens, so that a change made by opening it would show as well as one
    // made by UpdateData.
    const QByteArray before = s.DataBaseBlock() + s.XField.toUtf8() + s.YField.toUtf8();
    auto page = open(s);
    EXPECT_EQ(sink.messages, QStringList{"Tipo di gruppo dati non valido!"});
    EXPECT_FALSE(page->PC1->isEnabled());
    EXPECT_FALSE(page->editable());
    page->UpdateData();
    EXPECT_EQ(s.DataBaseBlock() + s.XField.toUtf8() + s.YField.toUtf8(), before);
    EXPECT_EQ(s.DataType, dtBandData);
}

TEST_F(SeriesPage, TraceCommandsChangeTheSeriesAtOnce) {
    TCustomSeries& s = series();
    s.ADDTrend(1);
    s.ADDTrend(0);
    auto page = open(s);
    // One trace already on the series plus the two added here.
    ASSERT_EQ(page->LB_Trends->count(), 3);
    EXPECT_EQ(page->LB_Trends->item(1)->text(), s.Trends[1]->Title);
    page->LB_Trends->setCurrentRow(2);
    page->SpeedButton2->click();
    EXPECT_EQ(s.Trends.size(), 2u);
    // Deleting row 2 of three leaves rows 0 and 1, so the selection drops back to 1. The next two
    // clicks can then delete without a new selection, down to -1 for the empty list.
    EXPECT_EQ(page->LB_Trends->currentRow(), 1); // the last one, the index being past the end
    page->SpeedButton2->click();
    page->SpeedButton2->click();
    EXPECT_TRUE(s.Trends.empty());
    EXPECT_EQ(page->LB_Trends->count(), 0);
    EXPECT_EQ(page->LB_Trends->currentRow(), -1);
    s.ADDTrend(0);
    page = open(s);
    page->SpeedButton3->click();
    EXPECT_TRUE(s.Trends.empty());
    // The series has changed already, but the page must still report it, as no field edit would.
    EXPECT_TRUE(page->Modified());
}

TEST_F(SeriesPage, TraceAndExpressionDialogs) {
    TCustomSeries& s = series();
    auto page = open(s);
    dialogs.handlers.push_back([](QDialog* d) {
        qobject_cast<TF_Dlg_SelTrend*>(d)->setKind(TKDot);
        return int(QDialog::Accepted);
    });
    page->SpeedButton1->click();
    ASSERT_EQ(s.Trends.size(), 2u);
    // The series starts with one trace, so the new one has index 1.
    EXPECT_EQ(s.Trends[1]->TrendKind(), TKDot);
    EXPECT_EQ(page->LB_Trends->count(), 2);
    EXPECT_TRUE(page->Modified());
    dialogs.handlers.push_back([](QDialog*) { return int(QDialog::Rejected); });
    page->SpeedButton1->click();
    EXPECT_EQ(s.Trends.size(), 2u);

    // A double click edits the trace; the item shows its title afterwards.
    dialogs.handlers.push_back([](QDialog* d) {
        d->findChild<QLineEdit*>("EdTitle")->setText("Punti");
        return int(QDialog::Accepted);
    });
    // The signal is emitted directly, because the page is not shown and has no item on screen to
    // double-click.
    emit page->LB_Trends->itemDoubleClicked(page->LB_Trends->item(1));
    EXPECT_EQ(page->LB_Trends->item(1)->text(), "Punti");

    // The expression editor offers only the series's data set.
    QStringList offered;
    dialogs.handlers.push_back([&offered](QDialog* d) {
        auto* tree = d->findChild<QTreeWidget*>("Datatree");
        // A missing tree leaves the list empty, so the comparison below fails instead of this loop
        // using a null pointer.
        for (int i = 0; tree && i < tree->topLevelItem(0)->childCount(); ++i)
            offered << tree->topLevelItem(0)->child(i)->text(0);
        d->findChild<QPlainTextEdit*>("ExprMemo")->setPlainText("[Data.\"Corsa [mm]\"] / 10");
        return int(QDialog::Accepted);
    });
    page->SpeedButton5->click();
    // The report also has "Test_Info", so a single entry shows that the list was narrowed to the
    // series' own data set.
    EXPECT_EQ(offered, QStringList{"Data"});
    EXPECT_EQ(page->ED_X_Exp->text(), "[Data.\"Corsa [mm]\"] / 10");
    // Unlike a trace, the expression only reaches the edit field when the dialog is accepted.
    EXPECT_EQ(s.X_Data_Exp, ""); // until UpdateData

    // The table button serves the virtual table only.
    EXPECT_FALSE(page->SB_creatabella->isEnabled());
    page->VirtualSourceRB->click();
    EXPECT_TRUE(page->SB_creatabella->isEnabled());
}
