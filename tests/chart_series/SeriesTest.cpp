/*
 * Checks the series of a chart without looking at pixels: naming, legend pen, stored bytes, value
 * range, duplication and binding to data sources. The storage tests assemble the expected bytes by
 * hand from the helpers of StreamBytes.h and compare them with what the series writes, so the
 * order of the pieces matters as much as their values. Reading is tested by feeding such blocks to
 * a second series, or damaged ones that must throw. Tests of ranges and labels use ChartFixture,
 * since they need real axes; the others get by with a bare chart.
 */
#include "../chart_base/StreamBytes.h"
#include "SeriesFixture.h"

#include "chart/TDotTrend.h"
#include "chart/TFitTrend.h"
#include "chart/TLinearTrend.h"
#include "chart/TSeriesList.h"
#include "platform/stream/ComponentWriter.h"
#include "platform/stream/LittleEndian.h"
#include "platform/text/Cp1252.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace bytes;

namespace {

// A binary property value: the marker byte, the size of the block alone, then the block. An empty
// block is therefore the marker followed by a size of 0.
QByteArray bin(const QByteArray& block) {
    return QByteArray("\x0A", 1) + i32(qint32(block.size())) + block;
}

// The prefix p carries its own dot: "Pen." yields "Pen.Visible", "Pen.EndStyle" and
// "Pen.Dimension".
QByteArray defaultPen(const QByteArray& p) {
    return prop(p + "Visible", yes) + prop(p + "EndStyle", ident("esRound")) + prop(p + "Dimension", ext1);
}

// The stored component of a new linear trace.
QByteArray linearTrace(const QByteArray& name, const QByteArray& title = "Tracciato_Lineare1") {
    // The first end closes the property list and the second the list of child components, which is
    // empty here.
    return "TPF0" + ss("TLinearTrend") + ss(name) + prop("Title", str(title)) + prop("ShowArea", no) +
           defaultPen("Pen.") + prop("DoClustering", no) + prop("Visible", yes) + prop("UseAxeAttrib", yes) +
           prop("ShowClusterLabel", no) + end + end;
}

// Uses the panel's own writer, so the series test checks where the panel block stands and not what
// is in it.
QByteArray panelBlock(const TPXCPanel& panel) {
    QByteArray b;
    QBuffer out(&b);
    out.open(QIODevice::WriteOnly);
    panel.WriteComponent(out);
    return b;
}

// The block of a new, untouched table, again from the table's own writer.
QByteArray tableBlock() {
    TVirtualTable t;
    QByteArray b;
    QBuffer out(&b);
    out.open(QIODevice::WriteOnly);
    t.Savetostream(out);
    return b;
}

QByteArray write(const TCustomSeries& s) {
    QByteArray b;
    QBuffer out(&b);
    out.open(QIODevice::WriteOnly);
    s.WriteComponent(out);
    return b;
}

// Takes the bytes by value because QBuffer works on a modifiable array.
void read(TCustomSeries& s, QByteArray b) {
    QBuffer in(&b);
    in.open(QIODevice::ReadOnly);
    s.ReadComponent(in);
}

} // namespace

TEST(Series, NewSeriesAndTheList) {
    TChartOwner chart;
    auto first = std::make_unique<TLineSeries>(&chart);
    // A new series already holds one linear trace; the lines below index it, hence the ASSERT.
    ASSERT_EQ(first->Trends.size(), 1u);
    EXPECT_EQ(first->Trends[0]->TrendKind(), TKLinear);
    // Only the start of the generated name is fixed, so other tests ask the trace for its name
    // instead of spelling it out.
    EXPECT_TRUE(first->Trends[0]->name().startsWith("Trend0"));
    EXPECT_EQ(first->Trends[0]->Title, "Tracciato_Lineare1");
    EXPECT_EQ(first->ADDTrend(TKLinear)->Title, "Tracciato_Lineare2");
    EXPECT_TRUE(first->Trends[1]->name().startsWith("Trend1"));
    // Kinds that cannot be created give a null pointer and add no trace, which the count further
    // down confirms.
    EXPECT_EQ(first->ADDTrend(TKRBF), nullptr);
    EXPECT_EQ(first->ADDTrend(-1), nullptr);
    // The titles in use are now 3 and 2, so the next linear trace gets the free number 1, not one
    // derived from the count. Other kinds number their titles separately.
    first->Trends[0]->Title = "Tracciato_Lineare3";
    EXPECT_EQ(first->ADDTrend(TKLinear)->Title, "Tracciato_Lineare1");
    EXPECT_EQ(first->ADDTrend(TKDot)->Title, "Tracciato_Punti1");
    EXPECT_EQ(first->ADDTrend(TKFIT)->Title, "Tracciato_Interpolazione1");
    // An index out of range is ignored. Five traces exist at this point (three linear, one dot,
    // one fit), and only the second call removes one, leaving four.
    first->DeleteTrend(9);
    first->DeleteTrend(0);
    EXPECT_EQ(first->Trends.size(), 4u);

    TSeriesList& list = chart.Series;
    // Kept because first is empty after the move into the list.
    TCustomSeries* s1 = first.get();
    list.Add(std::move(first));
    list.Add(std::make_unique<TLineSeries>(&chart));
    list.Add(std::make_unique<TLineSeries>(&chart));
    EXPECT_EQ(s1->name(), "Ser1");
    EXPECT_EQ(list.GetItem(2)->name(), "Ser3");
    EXPECT_EQ(list.GetItem(2)->Title, "Serie3");
    // Remove returns the index at which the series stood, or -1 when it is not in the list.
    EXPECT_EQ(list.Remove(s1), 0);
    // The name Ser1 is not reused, while the title follows the position: two series are left, so
    // the new one is the third, "Serie3". Titles can therefore repeat, names do not.
    const int i = list.Add(std::make_unique<TLineSeries>(&chart));
    EXPECT_EQ(list.GetItem(i)->name(), "Ser4");
    EXPECT_EQ(list.GetItem(i)->Title, "Serie3");
    // Three series are in the list, so 3 is the first index past the end.
    EXPECT_THROW(list.GetItem(3), std::out_of_range);
    EXPECT_EQ(list.Remove(nullptr), -1);
}

TEST(Series, LabelAndLegendPen) {
    ChartFixture f;
    TLineSeries* s = f.series({});
    // The label is the Y axis's title when there is one and YField otherwise. The axis has no
    // title yet; later the id 77 matches no axis, which leads back to YField.
    s->YField = "Force";
    EXPECT_EQ(s->Get_Serie_Label(), "Force");
    f.y->Title = "Load";
    EXPECT_EQ(s->Get_Serie_Label(), "Load");
    s->YAxis = 77;
    EXPECT_EQ(s->Get_Serie_Label(), "Force");

    s->YAxis = f.y->IDAsse;
    // The addresses are compared: a trace with UseAxeAttrib yields the axis's own pen, not a copy.
    EXPECT_EQ(s->Current_Pen(), &f.y->TracePen);
    TCustomTrend* dot = s->ADDTrend(TKDot);
    dot->UseAxeAttrib = false;
    EXPECT_EQ(s->Current_Pen(), &dot->Pen); // the last visible trace decides
    dot->Visible = false;
    EXPECT_EQ(s->Current_Pen(), &f.y->TracePen);
    s->Trends[0]->Visible = false;
    // With no visible trace there is no pen, so callers must be ready for null.
    EXPECT_EQ(s->Current_Pen(), nullptr);
}

TEST(Series, StoredComponentBothWays) {
    TChartOwner chart;
    chart.Series.Add(std::make_unique<TLineSeries>(&chart));
    TCustomSeries* s = chart.Series.GetItem(0);
    const QByteArray traceName = s->Trends[0]->name().toUtf8();
    // Count, then a kind byte (0 for linear) and the component of the single trace.
    const QByteArray trendList = i32(1) + QByteArray(1, '\0') + linearTrace(traceName);
    const QByteArray dataBuff = i32(1) + i32(3) + i32(0) + QByteArray(1, '\0');
    // The type byte of a database source and an empty source name.
    const QByteArray dataBase = QByteArray(1, '\0') + i32(0);
    const QByteArray ext100 = ext("00 00 00 00 00 00 00 C8 05 40");
    // ClusterGap and ClusterField are absent because a new series does not store them; they appear
    // only once changed, as the second half of the test relies on.
    const QByteArray expected =
        "TPF0" + ss("TLineSeries") + ss("Ser1") + prop("XAxis", int8(-1)) + prop("YAxis", int8(-1)) +
        prop("Title", str("Serie1")) + prop("Sorted", no) + prop("visible", yes) +
        prop("ClusterLabelFormat", str("0")) + prop("ClusterLabelOffset", ext100) + prop("IgnoreNullX", no) +
        prop("ClusterFormatType", int8(0)) + prop("Cluster_UseGlobalStyles", no) +
        prop("TrendList", bin(trendList)) + prop("DataBuff", bin(dataBuff)) +
        prop("ClusterLabelPanel", bin(panelBlock(TPXCPanel()))) + prop("DataBase", bin(dataBase)) +
        prop("ClusterLabels", bin({})) + prop("VirtualTab", bin(tableBlock())) + end + end;
    // Hex text makes a mismatch readable in the test output.
    EXPECT_EQ(write(*s).toHex(' '), expected.toHex(' '));

    // Changed values, including those equal to the format's defaults (label offset 0, empty
    // label format), come back.
    s->ClusterLabelOffset = 0;
    s->ClusterLabelFormat.clear();
    s->XAxis = 3;
    s->ClusterGap = 0.5;
    s->ClusterField = "Test";
    s->Data.AddDataVect({1, 2, 3});
    s->ClusterLabels = QStringList{"a", "b"};
    // There is no property for the type: it travels as the first byte of the DataBase block.
    s->DataType = dtFixedData;
    s->ClusterLabelPanel.Text = "T:";
    s->VirtualTab.Redim(6);
    auto* dot = static_cast<TDotTrend*>(s->ADDTrend(TKDot));
    dot->Size = 7;
    dot->Shape = DS_Square;
    auto* fit = static_cast<TFitTrend*>(s->ADDTrend(TKFIT));
    fit->grade = 5;
    fit->FitKind = FKSpline;
    fit->MaxWay = EWValue;
    fit->MaxValue = 2;
    const QByteArray stored = write(*s);

    TChartOwner other;
    other.Series.Add(std::make_unique<TLineSeries>(&other));
    TCustomSeries* back = other.Series.GetItem(0);
    // The receiving series already has a linear trace of its own. The stored list replaces it,
    // which is why three traces are expected below and not four.
    read(*back, stored);
    EXPECT_EQ(back->name(), "Ser1");
    EXPECT_EQ(back->ClusterLabelOffset, 0);
    EXPECT_EQ(back->ClusterLabelFormat, "");
    EXPECT_EQ(back->XAxis, 3);
    EXPECT_EQ(back->ClusterGap, 0.5);
    EXPECT_EQ(back->Data.Datacount(), 1);
    EXPECT_EQ(back->ClusterLabels, (QStringList{"a", "b"}));
    EXPECT_EQ(back->DataType, dtFixedData);
    EXPECT_EQ(back->ClusterLabelPanel.Text, "T:");
    EXPECT_EQ(back->VirtualTab.ColumnCount(), 6);
    ASSERT_EQ(back->Trends.size(), 3u);
    EXPECT_EQ(back->Trends[1]->TrendKind(), TKDot);
    EXPECT_EQ(static_cast<TDotTrend*>(back->Trends[1].get())->Size, 7);
    EXPECT_EQ(static_cast<TDotTrend*>(back->Trends[1].get())->Shape, DS_Square);
    auto* fitBack = static_cast<TFitTrend*>(back->Trends[2].get());
    EXPECT_EQ(fitBack->grade, 5);
    EXPECT_EQ(fitBack->FitKind, FKSpline);
    EXPECT_EQ(fitBack->MaxWay, EWValue);
    EXPECT_EQ(fitBack->MaxValue, 2);
    EXPECT_EQ(back->Trends[2]->name(), s->Trends[2]->name());
    // Writing again must give identical bytes, which also covers stored values that are not
    // compared one by one above.
    EXPECT_EQ(write(*back), stored);
}

TEST(Series, TraceComponents) {
    TChartOwner chart;
    TLineSeries s(&chart);
    auto* dot = s.ADDTrend(TKDot);
    auto* fit = s.ADDTrend(TKFIT);
    // The properties shared by both kinds come last; each kind puts its own, such as Shape or
    // grade, in front.
    const QByteArray tail = defaultPen("Pen.") + prop("DoClustering", no) + prop("Visible", yes) +
                            prop("UseAxeAttrib", yes) + prop("ShowClusterLabel", no) + end + end;
    const QByteArray dotBytes = "TPF0" + ss("TDotTrend") + ss(dot->name().toUtf8()) +
                                prop("Shape", ident("DS_Circle")) + prop("Size", int8(3)) +
                                prop("Tolerance_Range", int8(15)) + prop("Title", str("Tracciato_Punti1")) +
                                tail;
    const QByteArray fitBytes = "TPF0" + ss("TFitTrend") + ss(fit->name().toUtf8()) + prop("grade", int8(3)) +
                                prop("FitKind", ident("FKPoly")) + prop("MinWay", ident("EWReal")) +
                                prop("MaxWay", ident("EWReal")) + prop("Smothness", int8(10)) +
                                prop("ShowArea", no) + prop("Title", str("Tracciato_Interpolazione1")) + tail;
    // Goes through the trace's node directly, so a failure here points to the component and not to
    // the list around it.
    EXPECT_EQ(platform::ComponentWriter::toBytes(dot->toNode()).toHex(' '), dotBytes.toHex(' '));
    EXPECT_EQ(platform::ComponentWriter::toBytes(fit->toNode()).toHex(' '), fitBytes.toHex(' '));

    // The whole list as stored: count, then kind byte and component per trace.
    const QByteArray list = i32(3) + QByteArray(1, '\0') + linearTrace(s.Trends[0]->name().toUtf8()) +
                            QByteArray(1, '\1') + dotBytes + QByteArray(1, '\2') + fitBytes;
    EXPECT_EQ(s.TrendListBlock().toHex(' '), list.toHex(' '));

    // An entry of a kind without a class is read over; the entries after it are read.
    const QByteArray withUnknown = i32(3) + QByteArray(1, '\3') + linearTrace("Other") + QByteArray(1, '\1') +
                                   dotBytes + QByteArray(1, '\x7F') + fitBytes;
    TLineSeries t(&chart);
    // Kinds 3 and 0x7F are dropped although their components are well formed. The linear trace t
    // started with is gone too, leaving only the dot trace.
    t.ReadTrendList(withUnknown);
    ASSERT_EQ(t.Trends.size(), 1u);
    EXPECT_EQ(t.Trends[0]->TrendKind(), TKDot);
    EXPECT_EQ(t.Trends[0]->name(), dot->name());

    // Two stored traces of one name: the second is renamed, never refused.
    t.ReadTrendList(i32(2) + QByteArray(1, '\0') + linearTrace("Same") + QByteArray(1, '\0') +
                    linearTrace("Same"));
    ASSERT_EQ(t.Trends.size(), 2u);
    EXPECT_EQ(t.Trends[0]->name(), "Same");
    EXPECT_EQ(t.Trends[1]->name(), "Same_1");
    // A component name may not begin with a digit. Unlike a duplicate, it is refused.
    EXPECT_THROW(t.ReadTrendList(i32(1) + QByteArray(1, '\0') + linearTrace("9bad")),
                 platform::ComponentStreamError);

    // Counts beyond the bytes, and damaged components, fail with a stream error.
    EXPECT_THROW(t.ReadTrendList(i32(1000)), platform::StreamReadError);
    EXPECT_THROW(t.ReadTrendList(i32(-1)), platform::StreamReadError);
    // The data stops after the class name, where the component's name should follow.
    EXPECT_THROW(t.ReadTrendList(i32(1) + QByteArray(1, '\0') + "TPF0" + ss("TLinearTrend")),
                 platform::StreamReadError);
    QByteArray bad = linearTrace("T");
    // The replacement has the same length, so the length prefix still holds and only the unknown
    // property name can cause the error.
    bad.replace("ShowArea", "ShowAreX");
    EXPECT_THROW(t.ReadTrendList(i32(1) + QByteArray(1, '\0') + bad), platform::ComponentStreamError);
}

TEST(Series, DataBaseBlock) {
    TChartOwner chart;
    TLineSeries s(&chart);
    s.DataType = dtBandData;
    s.DataSetName = "MasterData1";
    EXPECT_EQ(s.DataBaseBlock(), QByteArray(1, '\1') + i32(0)); // the band was never found

    // The band's reference is guarded: a band that goes away leaves the series unbound.
    auto band = std::make_unique<QObject>();
    band->setObjectName("MasterData1");
    // For a band the written name comes from the bound object; DataSetName alone gave an empty one
    // above.
    s.DataBand = band.get();
    EXPECT_EQ(s.DataBaseBlock(), QByteArray(1, '\1') + lp("MasterData1"));
    band.reset();
    EXPECT_EQ(s.DataBand, nullptr);
    EXPECT_EQ(s.DataBaseBlock(), QByteArray(1, '\1') + i32(0));

    s.DataType = dtDBData;
    s.DataSetName = "Dati àè";
    // A data set is written by DataSetName even though none is bound.
    EXPECT_EQ(s.DataBaseBlock(), QByteArray(1, '\0') + lp("Dati àè"));
    s.DataType = dtFixedData;
    // Fixed data has no source, so the name still held in DataSetName is left out.
    EXPECT_EQ(s.DataBaseBlock(), QByteArray(1, '\2') + i32(0));

    // A type byte this program does not know yields no values and is written back as read.
    s.ReadDataBase(QByteArray(1, '\x09') + lp("Somewhere"));
    EXPECT_FALSE(s.HasKnownDataType());
    EXPECT_EQ(s.DataBaseBlock(), QByteArray(1, '\x09') + lp("Somewhere"));
    // Reading a known type afterwards ends the preserved state left by byte 9.
    s.ReadDataBase(QByteArray(1, '\0') + lp("Test_Info"));
    EXPECT_TRUE(s.HasKnownDataType());
    EXPECT_EQ(s.DataType, dtDBData);
    EXPECT_EQ(s.DataSetName, "Test_Info");
    // The name claims 50 bytes and none follow.
    EXPECT_THROW(s.ReadDataBase(QByteArray(1, '\0') + i32(50)), platform::StreamReadError);
}

TEST(Series, ClusterLabelsBlock) {
    TChartOwner chart;
    TLineSeries s(&chart);
    s.ClusterLabels = QStringList{"Prova à", "B"};
    // Every label ends in CR LF, the last one included, and à is the single byte E0 of the code
    // page.
    EXPECT_EQ(s.ClusterLabelsBlock(), QByteArray("Prova \xE0\r\nB\r\n"));
    // A label outside the code page: UTF-8 behind a byte-order mark, never '?'.
    s.ClusterLabels = QStringList{"Ω-test", "à"};
    // One such label switches the whole block, so à is now written as UTF-8 as well.
    EXPECT_EQ(s.ClusterLabelsBlock(), QByteArray("\xEF\xBB\xBF") + QString("Ω-test\r\nà\r\n").toUtf8());

    TLineSeries t(&chart);
    t.ReadClusterLabels(s.ClusterLabelsBlock());
    EXPECT_EQ(t.ClusterLabels, s.ClusterLabels);
    // Without the mark, the bytes are read as code page text.
    t.ReadClusterLabels("Prova \xE0\r\nB\r\n");
    EXPECT_EQ(t.ClusterLabels, (QStringList{"Prova à", "B"}));
    // LF and CR alone also separate labels, and the last label needs no line end.
    t.ReadClusterLabels("one\ntwo\rthree");
    EXPECT_EQ(t.ClusterLabels, (QStringList{"one", "two", "three"}));
    // Line ends close labels instead of separating them: two of them make two empty labels, not
    // three. An empty block gives no labels.
    t.ReadClusterLabels("\r\n\r\n");
    EXPECT_EQ(t.ClusterLabels, (QStringList{"", ""}));
    t.ReadClusterLabels({});
    EXPECT_TRUE(t.ClusterLabels.isEmpty());
}

TEST(Series, Duplicate) {
    ChartFixture f;
    TLineSeries* s = f.series({{1, 2, 0}, {2, 3, 0}});
    s->Title = "Pressure";
    s->DataSetName = "Test_Info";
    s->ClusterField = "File";
    s->VirtualTab.Redim(2);
    s->ADDTrend(TKDot)->Title = "Points";
    // The copy joins the same list and takes the next free name, since names identify series
    // within a chart. Only the series title gets the "_copy" suffix; trace titles, samples and
    // bindings come over unchanged.
    TCustomSeries* copy = f.chart.Series.Duplicate(*s);
    EXPECT_EQ(f.chart.Series.Count(), 2);
    EXPECT_EQ(copy->Title, "Pressure_copy");
    EXPECT_EQ(copy->name(), "Ser2");
    EXPECT_EQ(s->name(), "Ser1");
    ASSERT_EQ(copy->Trends.size(), 2u);
    EXPECT_EQ(copy->Trends[1]->Title, "Points");
    EXPECT_EQ(copy->Data.Datacount(), 2);
    EXPECT_EQ(copy->XAxis, s->XAxis);
    EXPECT_EQ(copy->DataSetName, "Test_Info");
    EXPECT_EQ(copy->ClusterField, "File");
    EXPECT_EQ(copy->VirtualTab.ColumnCount(), 2);
}

TEST(Series, YRange) {
    ChartFixture f;
    TLineSeries* s = f.series({{0, 3}, {1, -2}, {2, 7}});
    // Starting values outside the data show that the limits are replaced, not widened: widening
    // would leave hi at 200.
    double lo = 100, hi = 200;
    s->Get_Serie_Min_Max(lo, hi);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 7);
    // The only trace is a line, so there is no fitted curve to take a range from.
    EXPECT_FALSE(s->Series_Use_fit_data(lo, hi));

    // A visible parabola through (0,0), (1,1), (2,4), (3,9) reaches 0..9; with MaxValue 4 it
    // reaches 16.
    TLineSeries* p = f.series({{0, 0}, {1, 1}, {2, 4}, {3, 9}});
    auto* fit = static_cast<TFitTrend*>(p->ADDTrend(TKFIT));
    fit->grade = 2;
    p->Trends[0]->Visible = false; // an invisible line still gives the data range
    lo = hi = 0;
    p->Get_Serie_Min_Max(lo, hi);
    // Compared with a tolerance because the coefficients of the fit are computed in floating
    // point.
    EXPECT_NEAR(lo, 0, 1e-9);
    EXPECT_NEAR(hi, 9, 1e-9);
    fit->MaxWay = EWValue;
    // The curve now runs on to X = 4, beyond the last sample at 3, and 4 squared is 16.
    fit->MaxValue = 4;
    ASSERT_TRUE(p->Series_Use_fit_data(lo, hi));
    EXPECT_NEAR(fit->MinYCalc, 0, 1e-9);
    EXPECT_NEAR(fit->MaxYCalc, 16, 1e-9);
    EXPECT_NEAR(hi, 16, 1e-9);

    // An empty series with a visible fit contributes nothing: the limits stay.
    TLineSeries* empty = f.series({});
    empty->ADDTrend(TKFIT);
    lo = 5;
    hi = 6;
    empty->Get_Serie_Min_Max(lo, hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 6);
    EXPECT_FALSE(empty->Series_Use_fit_data(lo, hi));
    // So does one whose axis is missing.
    p->XAxis = 99;
    p->Trends[0]->Visible = true;
    // The fit is the only trace left, and id 99 matches no axis, so the preset 5 and 6 must
    // survive.
    p->DeleteTrend(0);
    lo = 5;
    hi = 6;
    p->Get_Serie_Min_Max(lo, hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 6);
}

namespace {
// A chart that knows a report with one data set and one band.
class ReportChart : public TChartOwner {
public:
    QObject* FindReportDataSet(const QString& name) const override {
        // The lookup is const but hands out a modifiable object, hence the cast. An unknown name
        // gives null.
        return name == dataSet.objectName() ? const_cast<QObject*>(&dataSet) : nullptr;
    }
    QObject* FindReportDataBand(const QString& name) const override {
        return name == band.objectName() ? const_cast<QObject*>(&band) : nullptr;
    }
    QObject dataSet;
    QObject band;
};
} // namespace

TEST(Series, BindingBySourceName) {
    ReportChart chart;
    chart.dataSet.setObjectName("Test_Info");
    chart.band.setObjectName("MasterData1");
    // Declared after the chart, so the series is destroyed before the objects it is bound to.
    TLineSeries s(&chart);
    // Reading the block also performs the lookup; no separate Assign_Dataset call is needed.
    s.ReadDataBase(QByteArray(1, '\0') + lp("Test_Info"));
    EXPECT_EQ(s.DataSet, &chart.dataSet);
    s.DataSetName = "Missing";
    // After a change of DataSetName this call repeats the lookup. A data set that is not found
    // clears the binding, unlike a band below.
    s.Assign_Dataset();
    EXPECT_EQ(s.DataSet, nullptr);

    s.ReadDataBase(QByteArray(1, '\1') + lp("MasterData1"));
    EXPECT_EQ(s.DataBand, &chart.band);
    EXPECT_EQ(s.DataBaseBlock(), QByteArray(1, '\1') + lp("MasterData1"));
    s.DataSetName = "Missing"; // a band that is not found leaves the binding as it is
    s.Assign_Dataset();
    EXPECT_EQ(s.DataBand, &chart.band);

    // A source of a type this program does not know is never bound.
    TLineSeries u(&chart);
    // A data set of this name exists, so only type byte 3 prevents the binding.
    u.ReadDataBase(QByteArray(1, '\3') + lp("Test_Info"));
    EXPECT_EQ(u.DataSet, nullptr);
    EXPECT_EQ(u.DataBand, nullptr);
}
