/*
 * Binds a set of points to its data source, axes and traces, and converts its parts to and from
 * binary blocks. Axes are looked up in the chart by identifier at each use, so no axis pointer is
 * kept here. Traces work on the series' own buffer, which PrepareTrends must hand them before they
 * calculate. For storage, writeBlocks and readBlock connect property names with the block methods,
 * while WriteComponent and ReadComponent go through the virtual toNode and readNode.
 */
#include "chart/TCustomSeries.h"

#include "chart/ChartFiles.h"
#include "chart/ChartStreams.h"
#include "chart/TChartOwner.h"
#include "chart/TDotTrend.h"
#include "chart/TFitTrend.h"
#include "chart/TLinearTrend.h"
#include "chart/TPXAxe.h"
#include "platform/stream/LittleEndian.h"
#include "platform/text/Cp1252.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <cmath>

using platform::ComponentProperty;
using platform::ComponentValue;

namespace {

QByteArray writeBlock(const std::function<void(QIODevice&)>& write) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    write(out);
    return bytes;
}

// The block is taken by value because QBuffer needs an array it may modify; implicit sharing keeps
// the copy cheap. Bytes that the reader leaves over are ignored.
void readBytes(QByteArray bytes, const std::function<void(QIODevice&)>& read) {
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    read(in);
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

} // namespace

TCustomSeries::TCustomSeries(TChartOwner* AOwner)
    : platform::Component(AOwner), Chart(AOwner), ClusterLabelPanel(this) {}

// The traces go while the other members still exist. Left to member destruction, those declared
// after Trends, such as ClusterLabelPanel, would go first.
TCustomSeries::~TCustomSeries() {
    ClearTrends();
}

TCustomTrend* TCustomSeries::ADDTrend(int ATrendKind) {
    std::unique_ptr<TCustomTrend> trend;
    switch (ATrendKind) {
    case TKLinear:
        trend = std::make_unique<TLinearTrend>(this);
        break;
    case TKDot:
        trend = std::make_unique<TDotTrend>(this);
        break;
    case TKFIT:
        trend = std::make_unique<TFitTrend>(this);
        break;
    default:
        return nullptr;
    }
    // Tick count and a random number can repeat: draw again until the name is free.
    QString name;
    do {
        // With two traces present, tick count 5000 and random number 42, the name is
        // "Trend2500042".
        name = QStringLiteral("Trend%1%2%3")
                   .arg(Trends.size())
                   .arg(GetTimerTicks())
                   .arg(QRandomGenerator::global()->bounded(10000));
    } while (findComponent(name));
    trend->setName(name);
    Trends.push_back(std::move(trend));
    return Trends.back().get();
}

// An index out of range is ignored. Pointers to the other traces stay valid, since the vector
// moves only the owning pointers.
void TCustomSeries::DeleteTrend(int aindex) {
    if (aindex < 0 || aindex >= int(Trends.size()))
        return;
    Trends.erase(Trends.begin() + aindex);
}

void TCustomSeries::ClearTrends() {
    Trends.clear();
}

// Binds by the present DataType and DataSetName. For database data the result of the look-up
// replaces DataSet even when it is null; for band data only a band that was found replaces
// DataBand. An empty name or an unknown type changes nothing.
void TCustomSeries::Assign_Dataset() {
    if (DataSetName.isEmpty() || UnknownDataType)
        return;
    switch (DataType) {
    case dtDBData:
        if (Chart)
            DataSet = Chart->FindReportDataSet(DataSetName);
        break;
    case dtBandData:
        if (Chart)
            if (QObject* band = Chart->FindReportDataBand(DataSetName))
                DataBand = band;
        break;
    case dtFixedData:
        break;
    }
}

TPXAxe* TCustomSeries::FindXAxe() const {
    return Chart ? Chart->Axeslist.FindAsse(XAxis) : nullptr;
}

TPXAxe* TCustomSeries::FindYAxe() const {
    return Chart ? Chart->Axeslist.FindAsse(YAxis) : nullptr;
}

// DataM points at this series' own buffer, so the traces must not use it after the series is gone.
// Call this again after changing ClusterField or ClusterGap, as the traces hold copies of what
// follows from them.
void TCustomSeries::PrepareTrends() {
    for (const auto& t : Trends) {
        t->DataM = &Data;
        t->DoClustering = !ClusterField.isEmpty();
        t->ClusterGap = ClusterGap;
    }
}

void TCustomSeries::limits(bool fitOnly, double& aMin, double& aMax, bool& any) {
    // The fitted curves cluster as they will be drawn (not by the settings of the last drawing).
    PrepareTrends();
    // The first contribution overwrites the caller's range, later ones widen it. With 0 to 100
    // passed in, traces of 5 to 8 and 3 to 6 give 3 to 8; without a contribution 0 to 100 stays.
    auto contribute = [&](double lo, double hi) {
        if (!any) {
            aMin = lo;
            aMax = hi;
        } else {
            aMin = std::min(aMin, lo);
            aMax = std::max(aMax, hi);
        }
        any = true;
    };
    for (const auto& t : Trends) {
        auto* fit = dynamic_cast<TFitTrend*>(t.get());
        // A visible fit counts with its calculated curve. Other traces, a hidden fit included,
        // count with the raw Y channel, and only when fitOnly is false.
        if (fit && fit->Visible) {
            // A fit that produced no range (no samples, a missing axis) contributes nothing.
            if (fit->PresetLimits())
                contribute(fit->MinYCalc, fit->MaxYCalc);
        } else if (!fitOnly && Data.Datacount() > 0) {
            double lo = std::nan(""), hi = lo;
            Data.CalcMinMax(1, lo, hi);
            // A lower bound that is still NaN means no usable range, and it must not become the
            // caller's minimum.
            if (!std::isnan(lo))
                contribute(lo, hi);
        }
    }
}

void TCustomSeries::Get_Serie_Min_Max(double& aMin, double& aMax) {
    bool any = false;
    limits(false, aMin, aMax, any);
}

bool TCustomSeries::Series_Use_fit_data(double& aMin, double& aMax) {
    bool any = false;
    limits(true, aMin, aMax, any);
    return any;
}

// The last visible trace decides. The pointer leads into the Y axis or into that trace and is
// valid only as long as its owner; it is null when no trace is visible.
const TPXCPen* TCustomSeries::Current_Pen() const {
    const TPXCPen* pen = nullptr;
    const TPXAxe* y = FindYAxe();
    for (const auto& t : Trends)
        if (t->Visible)
            pen = (t->UseAxeAttrib && y) ? &y->TracePen : &t->Pen;
    return pen;
}

// The field name stands in when there is no Y axis or its title is still the fixed one. An empty
// axis title is returned as it is.
QString TCustomSeries::Get_Serie_Label() const {
    const TPXAxe* y = FindYAxe();
    if (y && y->Title != QLatin1String(TPXAxe::FixedTitle))
        return y->Title;
    return YField;
}

// Blocks -------------------------------------------------------------------------------------

QByteArray TCustomSeries::TrendListBlock() const {
    return writeBlock([this](QIODevice& out) {
        platform::writeInt32(out, qint32(Trends.size()));
        for (const auto& t : Trends) {
            // The kind byte precedes the component because the reader must know which class to
            // create before it can apply the properties.
            platform::writeUInt8(out, quint8(t->TrendKind()));
            platform::ComponentWriter::write(out, t->toNode());
        }
    });
}

// The count is checked before the present traces are cleared, so an invalid count leaves them
// untouched. With 12 bytes after the count, at most 12 / 5 = 2 entries are accepted. An error in a
// later entry leaves the traces read up to there.
void TCustomSeries::ReadTrendList(const QByteArray& block) {
    readBytes(block, [this](QIODevice& in) {
        const qint32 count = platform::readInt32(in);
        // Each entry takes a kind byte and at least a signature.
        if (count < 0 || count > platform::bytesLeft(in) / 5)
            throw platform::StreamReadError("Invalid trace count in TrendList");
        ClearTrends();
        for (qint32 i = 0; i < count; ++i) {
            const quint8 kind = platform::readUInt8(in);
            const platform::ComponentNode node = platform::ComponentReader::read(in);
            // A kind without a class: its component has been read over; the entry is dropped.
            if (TCustomTrend* t = ADDTrend(kind))
                t->readNode(node);
        }
    });
}

QByteArray TCustomSeries::DataBaseBlock() const {
    return writeBlock([this](QIODevice& out) {
        platform::writeUInt8(out, UnknownDataType.value_or(quint8(DataType)));
        QString name;
        if (UnknownDataType)
            name = DataSetName;
        else if (DataType == dtDBData)
            name = DataSetName;
        else if (DataType == dtBandData)
            name = DataBand ? DataBand->objectName() : QString();
        WriteUtf8String(out, name);
    });
}

void TCustomSeries::ReadDataBase(const QByteArray& block) {
    quint8 type = 0;
    QString name;
    // Both values are read into locals first, so a read that throws leaves the series as it was.
    readBytes(block, [&](QIODevice& in) {
        type = platform::readUInt8(in);
        name = ReadUtf8String(in);
    });
    if (type <= quint8(dtFixedData)) {
        DataType = TPXSeriesDataType(type);
        UnknownDataType.reset();
    } else {
        // DataType keeps its earlier value here, so code that depends on the source must ask
        // HasKnownDataType first. A type byte of 7 is kept as 7, and Assign_Dataset then binds
        // nothing.
        UnknownDataType = type;
    }
    DataSetName = name;
    Assign_Dataset();
}

QByteArray TCustomSeries::ClusterLabelsBlock() const {
    QString text;
    bool fits = true;
    // One label outside Windows-1252 puts the whole block into UTF-8. The loop runs on after such
    // a label because the text must still be collected.
    for (const QString& label : ClusterLabels) {
        text += label + QStringLiteral("\r\n");
        fits = fits && platform::canEncodeCp1252(label);
    }
    return fits ? platform::encodeCp1252(text) : kUtf8Bom + text.toUtf8();
}

// CR, LF and the pair CR LF each end one line, so "A", CR LF, CR LF, "B" gives "A", an empty label
// and "B". A line end at the very end of the text adds no empty label, which makes the list
// written by ClusterLabelsBlock come back with the same count.
void TCustomSeries::ReadClusterLabels(const QByteArray& block) {
    const QString text = platform::decodeText(block);
    QStringList lines;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // The LF of a pair is skipped, or it would count as a second, empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    ClusterLabels = lines;
}

QByteArray TCustomSeries::DataBuffBlock() const {
    return writeBlock([this](QIODevice& out) { Data.Saveto(out); });
}

void TCustomSeries::ReadDataBuff(const QByteArray& block) {
    // Loading fills the existing buffer object, so the DataM pointers given out by PrepareTrends
    // still point at it.
    readBytes(block, [this](QIODevice& in) { Data.LoadFrom(in); });
}

QByteArray TCustomSeries::ClusterLabelPanelBlock() const {
    return writeBlock([this](QIODevice& out) { ClusterLabelPanel.WriteComponent(out); });
}

void TCustomSeries::ReadClusterLabelPanel(const QByteArray& block) {
    readBytes(block, [this](QIODevice& in) { ClusterLabelPanel.ReadComponent(in); });
}

QByteArray TCustomSeries::VirtualTabBlock() const {
    return writeBlock([this](QIODevice& out) { VirtualTab.Savetostream(out); });
}

void TCustomSeries::ReadVirtualTab(const QByteArray& block) {
    readBytes(block, [this](QIODevice& in) { VirtualTab.Loadfromstream(in); });
}

void TCustomSeries::writeBlocks(QList<ComponentProperty>& out) const {
    out.append({"TrendList", ComponentValue::fromBinary(TrendListBlock())});
    out.append({"DataBuff", ComponentValue::fromBinary(DataBuffBlock())});
    out.append({"ClusterLabelPanel", ComponentValue::fromBinary(ClusterLabelPanelBlock())});
    out.append({"DataBase", ComponentValue::fromBinary(DataBaseBlock())});
    out.append({"ClusterLabels", ComponentValue::fromBinary(ClusterLabelsBlock())});
    out.append({"VirtualTab", ComponentValue::fromBinary(VirtualTabBlock())});
}

// Finds the reader by exact name, so the blocks may arrive in any order. A known name with a value
// that is not binary throws before its reader runs. False tells the caller that the property is
// not a block and is still to be handled.
bool TCustomSeries::readBlock(const ComponentProperty& p) {
    using Reader = void (TCustomSeries::*)(const QByteArray&);
    static const QList<std::pair<QByteArray, Reader>> readers{
        {"TrendList", &TCustomSeries::ReadTrendList},
        {"DataBuff", &TCustomSeries::ReadDataBuff},
        {"ClusterLabelPanel", &TCustomSeries::ReadClusterLabelPanel},
        {"DataBase", &TCustomSeries::ReadDataBase},
        {"ClusterLabels", &TCustomSeries::ReadClusterLabels},
        {"VirtualTab", &TCustomSeries::ReadVirtualTab},
    };
    for (const auto& [name, reader] : readers) {
        if (p.name != name)
            continue;
        if (p.value.type != platform::ValueType::Binary)
            throw platform::ComponentPropertyError("Invalid property value of " + name.toStdString());
        (this->*reader)(p.value.bytes);
        return true;
    }
    return false;
}

void TCustomSeries::WriteComponent(QIODevice& stream) const {
    platform::ComponentWriter::write(stream, toNode());
}

void TCustomSeries::ReadComponent(QIODevice& stream) {
    readNode(platform::ComponentReader::read(stream));
}
