/*
 * Connects a chart to the report engine: stores it, fills its series with samples and draws it.
 * BeforeStartReport binds the series to their data sets and empties them, GetData then collects
 * the samples through fillSeries or fillFromTable, and Draw records and plays the picture. Both
 * fill methods turn values into numbers with VariantToChartValue and use the shared category
 * lists, which GetData empties before each series. GetData ends by invalidating the chart's cache,
 * since a cached picture would show the earlier samples.
 */
#include "chart/TfrxPX_Chart.h"

#include "chart/TCustomSeries.h"
#include "chart/TVirtualColumn.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/report/model/ReportError.h"
#include "platform/stream/StreamError.h"
#include "platform/text/Conversions.h"
#include "platform/text/DateTime.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

// Walks a data set from its first record and puts it back where it was: closed when it was
// closed, otherwise on the record it was on.
class DataSetPositionGuard {
public:
    // Takes the state as it is now, so the guard must be built before the walk calls First. ds
    // must not be null and must outlive the guard.
    explicit DataSetPositionGuard(platform::ReportDataSet* ds)
        : ds_(ds), wasActive_(ds->isActive()), recNo_(ds->recNo()) {}
    ~DataSetPositionGuard() {
        try {
            if (!wasActive_) {
                ds_->Close();
            } else if (recNo_ >= 0) {
                // The record is found again by counting from the start: a recNo_ of 3 means First
                // and then three calls of Next, fewer if the end comes sooner. A negative recNo_
                // leaves an open data set where the walk ended.
                ds_->First();
                for (int i = 0; i < recNo_ && !ds_->Eof(); ++i)
                    ds_->Next();
            }
        } catch (const std::exception&) {
            // Restoring re-reads what was read before; a failure here has been reported by the walk.
        }
    }
    DataSetPositionGuard(const DataSetPositionGuard&) = delete;
    DataSetPositionGuard& operator=(const DataSetPositionGuard&) = delete;

private:
    platform::ReportDataSet* ds_;
    bool wasActive_;
    int recNo_;
};

// A data set that fails when asked counts as one without the field, so the caller goes on instead
// of getting the exception.
bool hasField(platform::ReportDataSet* ds, const QString& field) {
    try {
        return ds && !field.isEmpty() && ds->HasField(field);
    } catch (const std::exception&) {
        return false;
    }
}

bool seriesFieldsValid(const TCustomSeries& s, platform::ReportDataSet* ds) {
    if (!ds)
        return false;
    try {
        // An expression takes precedence, and the field is then not looked up. A group field is
        // optional, but one that is named and missing makes the whole series invalid, and GetData
        // leaves it empty.
        const bool x = !s.X_Data_Exp.isEmpty() || (!s.XField.isEmpty() && ds->HasField(s.XField));
        const bool y = !s.Y_Data_Exp.isEmpty() || (!s.YField.isEmpty() && ds->HasField(s.YField));
        const bool g = s.ClusterField.isEmpty() || ds->HasField(s.ClusterField);
        return x && y && g;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// ---- categories

int TChartCategories::IndexOf(const QString& text) {
    const QString key = text.toCaseFolded();
    auto it = index_.constFind(key);
    if (it != index_.constEnd())
        return *it;
    // The number is the list size before the append, which keeps index_ in step with the positions
    // in items_: "Pass", "FAIL", "pass" give 0, 1, 0.
    const int i = int(items_.size());
    items_ << text;
    index_.insert(key, i);
    return i;
}

void TChartCategories::Clear() {
    items_.clear();
    index_.clear();
}

// ---- the object

TfrxPX_Chart::TfrxPX_Chart(QObject* parent)
    : platform::ReportView(parent), chart_(std::make_unique<TPX_Chart>()) {
    setClassName(QString::fromLatin1(ClassName));
    setWidth(350);
    setHeight(200);
    setEditable(AllowInPreview);
    chart_->Report = report();
}

TfrxPX_Chart::~TfrxPX_Chart() = default;

QByteArray TfrxPX_Chart::writeBinaryProperty(const QString& name) const {
    if (name != QLatin1String("Chart"))
        return platform::ReportView::writeBinaryProperty(name);
    return chart_->SaveToBytes();
}

void TfrxPX_Chart::readBinaryProperty(const QString& name, const QByteArray& data) {
    if (name != QLatin1String("Chart")) {
        platform::ReportView::readBinaryProperty(name, data);
        return;
    }
    auto fresh = std::make_unique<TPX_Chart>();
    fresh->Report = dataReport();
    try {
        fresh->LoadFromBytes(data);
    } catch (const std::exception& e) {
        throw platform::ReportError(
            QStringLiteral("Invalid chart data: %1").arg(QString::fromUtf8(e.what())));
    }
    // The old chart is destroyed here, so a pointer obtained earlier from PyxChart() is no longer
    // valid.
    chart_ = std::move(fresh);
}

void TfrxPX_Chart::Assign(const platform::ReportComponent& source) {
    const auto* from = qobject_cast<const TfrxPX_Chart*>(&source);
    if (!from || from == this) {
        platform::ReportView::Assign(source);
        return;
    }
    // The source's samples step aside while its settings are copied, and come back whatever happens.
    TPX_Chart& chart = *from->chart_;
    // For the time of the call the source's series hold empty buffers, although the source is
    // passed as const; nothing else may use its samples meanwhile.
    std::vector<TDBuffer> samples(std::size_t(chart.Series.Count()));
    for (int i = 0; i < chart.Series.Count(); ++i)
        std::swap(samples[std::size_t(i)], chart.Series.GetItem(i)->Data);
    struct Restore {
        TPX_Chart& chart;
        std::vector<TDBuffer>& samples;
        ~Restore() {
            for (int i = 0; i < chart.Series.Count() && std::size_t(i) < samples.size(); ++i)
                std::swap(samples[std::size_t(i)], chart.Series.GetItem(i)->Data);
        }
    } restore{chart, samples};
    platform::ReportView::Assign(source);
    // chart_ is looked up only now because the base may have had it replaced through
    // readBinaryProperty. The buffers are still in samples, as restore hands them back when the
    // function ends.
    for (int i = 0; i < chart_->Series.Count() && std::size_t(i) < samples.size(); ++i)
        chart_->Series.GetItem(i)->Data = samples[std::size_t(i)];
}

void TfrxPX_Chart::SetDetachedReport(platform::Report* source) {
    detachedReport_ = source;
    chart_->Report = dataReport();
    for (int i = 0; i < chart_->Series.Count(); ++i)
        chart_->Series.GetItem(i)->Assign_Dataset();
}

platform::Report* TfrxPX_Chart::dataReport() const {
    platform::Report* r = report();
    return r ? r : detachedReport_.data();
}

void TfrxPX_Chart::BeforeStartReport() {
    chart_->Report = report();
    for (int i = 0; i < chart_->Series.Count(); ++i) {
        TCustomSeries* s = chart_->Series.GetItem(i);
        s->Assign_Dataset();
        s->Data.Clear();
    }
    if (platform::Report* r = report())
        r->addToNotifyList(this);
    chart_->InvalidateCache();
}

void TfrxPX_Chart::LoadTestFileList() {
    // Emptied first, so that without a report or data set no names stay from an earlier run and
    // GetData counts fewer than two tests.
    chart_->TestFileList.clear();
    platform::Report* r = report();
    if (!r)
        return;
    platform::ReportDataSet* ds = r->GetDataset(QStringLiteral("TEST_INFO"));
    if (!ds)
        return;
    const QString expression = r->GetAlias(ds) + QStringLiteral(".\"TAR_File_Name\"");
    DataSetPositionGuard guard(ds);
    ds->First();
    while (!ds->Eof()) {
        chart_->TestFileList << r->Calc(expression).toString();
        ds->Next();
    }
}

double TfrxPX_Chart::VariantToChartValue(const QVariant& value, TChartCategories* categories) {
    if (!value.isValid() || value.isNull())
        return 0;
    const int type = value.typeId();
    if (type == QMetaType::QString) {
        const QString text = value.toString();
        if (text.isEmpty() && !categories)
            return 0;
        // With a list even an empty text gets a category number. Without one the text is parsed:
        // "12" gives 12 and "abc" gives 0.
        if (categories)
            return categories->IndexOf(text);
        double d = 0;
        return platform::TryStrToFloat(text, d) ? d : 0;
    }
    if (type == QMetaType::QDateTime)
        return platform::toTDateTime(value.toDateTime());
    if (type == QMetaType::QDate)
        return platform::toTDateTime(value.toDate().startOfDay());
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? d : 0;
}

void TfrxPX_Chart::GetData() {
    platform::ReportView::GetData();
    chart_->Report = report();
    LoadTestFileList();
    const bool manyTests = chart_->TestFileList.size() >= 2;
    for (int i = 0; i < chart_->Series.Count(); ++i) {
        TCustomSeries& s = *chart_->Series.GetItem(i);
        // Samples of an earlier run are dropped here, also for a series that is skipped further
        // down.
        s.Data.Clear();
        if (s.DataType != dtFixedData && !s.DataSet)
            s.Assign_Dataset();
        auto* ds = qobject_cast<platform::ReportDataSet*>(s.DataSet.data());
        // A group field already set wins over grouping by test. The name stored below stays in the
        // series, so the next call takes the other branch, which never turns
        // Cluster_UseGlobalStyles off.
        const bool groupByTest = manyTests && s.ClusterField.isEmpty() &&
                                 (s.DataType != dtDBData || hasField(ds, QStringLiteral("File_Index")));
        if (groupByTest) {
            s.ClusterField = QStringLiteral("File_Index");
            s.ClusterGap = 0.01;
            s.Cluster_UseGlobalStyles = true;
        } else {
            s.Cluster_UseGlobalStyles = s.Cluster_UseGlobalStyles || chart_->Legend.LegendType == LT_Multi;
        }
        // Category numbers start again at 0 for each series, so one text can have different
        // numbers in two series.
        xCategories_.Clear();
        yCategories_.Clear();
        groupCategories_.Clear();
        if (!s.HasKnownDataType())
            continue;
        if (s.DataType == dtDBData) {
            if (seriesFieldsValid(s, ds))
                fillSeries(s, ds);
        } else if (s.DataType == dtFixedData) {
            fillFromTable(s);
        }
    }
    chart_->InvalidateCache();
}

void TfrxPX_Chart::fillSeries(TCustomSeries& s, platform::ReportDataSet* ds) {
    platform::Report* r = report();
    DataSetPositionGuard guard(ds);
    ds->First();
    // The fields' columns are looked up once, not once a row.
    const int xColumn = s.X_Data_Exp.isEmpty() ? ds->fieldIndex(s.XField) : -1;
    // For X and Y, -1 goes with an expression, and the column is then not read in the loop.
    const int yColumn = s.Y_Data_Exp.isEmpty() ? ds->fieldIndex(s.YField) : -1;
    const int groupColumn = s.ClusterField.isEmpty() ? -1 : ds->fieldIndex(s.ClusterField);
    // A number goes straight in; any other value (text, date, null) through VariantToChartValue.
    const auto read = [ds](int column, TChartCategories* categories) {
        double d = 0;
        return ds->numberAt(column, d) ? d : VariantToChartValue(ds->valueAt(column), categories);
    };
    TDataV v(3, 0.0);
    while (!ds->Eof()) {
        if (!s.X_Data_Exp.isEmpty())
            v[0] = VariantToChartValue(r ? r->Calc(s.X_Data_Exp) : QVariant(), &xCategories_);
        else
            v[0] = read(xColumn, &xCategories_);
        if (!s.Y_Data_Exp.isEmpty())
            v[1] = VariantToChartValue(r ? r->Calc(s.Y_Data_Exp) : QVariant(), &yCategories_);
        else
            v[1] = read(yColumn, &yCategories_);
        if (groupColumn >= 0)
            v[2] = read(groupColumn, &groupCategories_);
        s.Data.AddDataVect(v);
        ds->Next();
    }
    s.Data.Squeeze();
    // Label i names group number i, so the labels are taken after the walk, when the list is
    // complete.
    s.ClusterLabels = groupCategories_.Items();
}

void TfrxPX_Chart::fillFromTable(TCustomSeries& s) {
    const TVirtualTable& table = s.VirtualTab;
    const int columns = table.ColumnCount();
    if (columns <= 1)
        return;
    platform::Report* r = report();
    const int rows = table.RowCount();
    TDataV v(columns, 0.0);
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            double value = 0;
            try {
                const QStringList& cells = table.Column(c).DataExp;
                // A missing report or a cell beyond the end of a shorter column goes the same way
                // as a failing expression: the value becomes 0 and the row is kept, so sample n
                // still belongs to row n.
                if (!r || row >= cells.size())
                    throw std::out_of_range("no cell");
                // Only the third column numbers its texts as groups; a text in another column is
                // parsed as a number.
                value = VariantToChartValue(r->Calc(cells.at(row)), c == 2 ? &groupCategories_ : nullptr);
            } catch (const std::exception&) {
                value = 0;
            }
            v[c] = value;
        }
        s.Data.AddDataVect(v);
    }
    s.ClusterLabels = groupCategories_.Items();
}

void TfrxPX_Chart::Draw(QPainter* painter, double scaleX, double scaleY, double offsetX, double offsetY) {
    setAllowVectorExport(false);
    BeginDraw(painter, scaleX, scaleY, offsetX, offsetY);
    DrawBackground();
    chart_->ScaleX = scaleX;
    chart_->ScaleY = scaleY;
    chart_->PrintScale = 1.0;
    chart_->Isprinting = IsPrinting();
    int dpiX = 96, dpiY = 96;
    if (painter && painter->device()) {
        dpiX = painter->device()->logicalDpiX();
        dpiY = painter->device()->logicalDpiY();
    }
    // The resolution of a print is not kept, so LayoutForView works with the screen's even when a
    // print was the last draw.
    if (!IsPrinting()) {
        screenDpiX_ = dpiX;
        screenDpiY_ = dpiY;
    }
    // The picture is recorded with its corner at 0,0 and moved into place when played: with FX 100
    // and FX1 450 it is recorded 350 wide and played from x 100. The rectangle comes from
    // BeginDraw, which therefore has to run first.
    const platform::Metafile mf = chart_->CreateMetafile(dpiX, dpiY, TRect{0, 0, FX1 - FX, FY1 - FY});
    if (painter && FX1 > FX && FY1 > FY)
        mf.play(*painter, QRectF(FX, FY, FX1 - FX, FY1 - FY));
    DrawFrame();
}

void TfrxPX_Chart::LayoutForView() {
    // These settings match those of a screen draw, so that the axes fit what is shown. The picture
    // made below is not used; the call is there for the layout.
    chart_->ScaleX = scaleX();
    chart_->ScaleY = scaleY();
    chart_->PrintScale = 1.0;
    chart_->Isprinting = false;
    // A picture cached for this geometry means the axes were last laid out for it.
    chart_->CreateMetafile(screenDpiX_, screenDpiY_, TRect{0, 0, FX1 - FX, FY1 - FY});
}
