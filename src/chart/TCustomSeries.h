#pragma once

// One set of points of a chart: where its values come from, which two axes it is drawn against
// (by IDAsse), how its points group into tests (clusters) and are labelled, and the traces that
// draw it. The values live in the series' data buffer: channel 0 X, 1 Y, 2 cluster value.
//
// The data set and band found for DataSetName are guarded references: a data set or band that
// is deleted leaves the series unbound, never dangling.
//
// Stored as a component (TLineSeries lists the published properties), then six binary
// properties, always written, in this order:
//   "TrendList"          int32 count; per trace 1 byte TrendKind (0 linear, 1 points, 2 fitted
//                        curve) followed by the trace as a component stream. An entry of any
//                        other kind is read over and dropped.
//   "DataBuff"           the data buffer's block (TDBuffer).
//   "ClusterLabelPanel"  the label panel as a component stream (TPXCPanel).
//   "DataBase"           1 byte DataType, then a length-prefixed UTF-8 string: DataSetName for
//                        database data, the bound band's name (empty when none) for band data,
//                        empty for fixed data. An unknown type byte is kept and written back;
//                        such a series yields no values.
//   "ClusterLabels"      the labels, each line ended by CR LF, in Windows-1252 when every label
//                        fits, otherwise in UTF-8 behind a byte-order mark (read either way).
//   "VirtualTab"         the virtual table's block (TVirtualTable).

#include "chart/TCustomTrend.h"
#include "chart/TDBuffer.h"
#include "chart/TPXCPanel.h"
#include "chart/TVirtualTable.h"
#include "platform/stream/Component.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TChartOwner;
class TPXAxe;

class TCustomSeries : public platform::Component {
public:
    explicit TCustomSeries(TChartOwner* AOwner);
    ~TCustomSeries() override;

    TDBuffer Data{3, 0};
    std::vector<std::unique_ptr<TCustomTrend>> Trends;
    TPXSeriesDataType DataType = dtDBData;
    std::optional<quint8> UnknownDataType; // a stored type byte outside 0..2, kept for writing
    QString DataSetName;
    QPointer<QObject> DataSet;
    QPointer<QObject> DataBand;
    qint32 XAxis = -1;
    qint32 YAxis = -1;
    QString Title;
    TChartOwner* Chart;
    QString XField;
    QString YField;
    QString ClusterField;
    double ClusterGap = 0;
    bool Sorted = false;
    bool visible = true;
    QString ClusterLabelFormat = QStringLiteral("0");
    TPXCPanel ClusterLabelPanel;
    double ClusterLabelOffset = 100;
    bool IgnoreNullX = false;
    QStringList ClusterLabels;
    quint8 ClusterFormatType = 0;
    bool Cluster_UseGlobalStyles = false;
    QString X_Data_Exp;
    QString Y_Data_Exp;
    TVirtualTable VirtualTab;

    // False for a stored source type this program does not know: the series yields no values.
    bool HasKnownDataType() const { return !UnknownDataType; }

    // A trace of that kind, named "Trend" + the trace count + the tick count + a random number
    // (drawn again until the name is free), appended; nullptr for a kind without a class.
    TCustomTrend* ADDTrend(int ATrendKind);
    void DeleteTrend(int aindex);
    void ClearTrends();

    void Assign_Dataset();
    virtual void Draw(platform::Canvas& CV) = 0;

    // The Y range of the series' traces: in and out, unchanged without traces or without any
    // contribution. Series_Use_fit_data takes the visible fitted curves alone and says whether
    // one contributed.
    void Get_Serie_Min_Max(double& aMin, double& aMax);
    bool Series_Use_fit_data(double& aMin, double& aMax);
    const TPXCPen* Current_Pen() const;
    QString Get_Serie_Label() const;

    TPXAxe* FindXAxe() const;
    TPXAxe* FindYAxe() const;
    // Hands buffer, clustering switch and gap to every trace.
    void PrepareTrends();

    // The binary properties' blocks.
    QByteArray TrendListBlock() const;
    void ReadTrendList(const QByteArray& block);
    QByteArray DataBaseBlock() const;
    void ReadDataBase(const QByteArray& block);
    QByteArray ClusterLabelsBlock() const;
    void ReadClusterLabels(const QByteArray& block);
    QByteArray DataBuffBlock() const;
    void ReadDataBuff(const QByteArray& block);
    QByteArray ClusterLabelPanelBlock() const;
    void ReadClusterLabelPanel(const QByteArray& block);
    QByteArray VirtualTabBlock() const;
    void ReadVirtualTab(const QByteArray& block);

    // The whole series as a component (published properties, then the six blocks) and back.
    virtual platform::ComponentNode toNode() const = 0;
    virtual void readNode(const platform::ComponentNode& node) = 0;
    void WriteComponent(QIODevice& stream) const;
    void ReadComponent(QIODevice& stream);

protected:
    void writeBlocks(QList<platform::ComponentProperty>& out) const;
    // True when the property was one of the six blocks.
    bool readBlock(const platform::ComponentProperty& p);

private:
    void limits(bool fitOnly, double& aMin, double& aMax, bool& any);
};
