#pragma once

// The chart as a report object. It owns one TPX_Chart, stores it as the binary property "Chart"
// (the chart's component stream), fills its series from the report's data sets before each
// page is laid out (GetData) and draws it through the chart's recorded picture, stretched into
// the object's rectangle, on screen, printer and exports alike.
//
// GetData reads the loaded tests from the data set "TEST_INFO" (field "TAR_File_Name") into
// the chart's TestFileList; with two tests or more a series without a group field is grouped by
// "File_Index" (when its data set has that field). Every series then takes one sample per
// record of its data set (X, Y and group from expressions or fields) or per row of its virtual
// table. The data sets are walked from their first record and left where they were found, so a
// band iterating the same data set is not disturbed.

#include "chart/TPX_Chart.h"
#include "platform/report/model/ReportView.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace platform {
class Report;
class ReportDataSet;
} // namespace platform

// The categories of text values: numbered 0, 1, 2 in order of first appearance, found without
// regard to case, keeping the spelling first seen.
class TChartCategories {
public:
    int IndexOf(const QString& text);
    const QStringList& Items() const { return items_; }
    void Clear();

private:
    QStringList items_;
    QHash<QString, int> index_;
};

class TfrxPX_Chart : public platform::ReportView {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrxPX_Chart(QObject* parent = nullptr);
    ~TfrxPX_Chart() override;

    static constexpr const char* ClassName = "TfrxPX_Chart";

    TPX_Chart* PyxChart() const { return chart_.get(); }

    QString GetDescription() const override { return QStringLiteral("PX_CHART"); }

    QStringList binaryPropertyNames() const override { return {QStringLiteral("Chart")}; }
    QByteArray writeBinaryProperty(const QString& name) const override;
    // Replaces the chart by a new one read from the data; a bad stream raises ReportError and
    // leaves the current chart as it was.
    void readBinaryProperty(const QString& name, const QByteArray& data) override;
    // As the base, but the series' samples are shared with the source's (copied on change) instead
    // of written out and read back: a printed chart's copy costs its settings, not its points.
    void Assign(const platform::ReportComponent& source) override;

    void BeforeStartReport() override;
    void GetData() override;
    // A chart keeps its size whatever its series hold.
    bool sizeDependsOnData() const override { return false; }
    void Draw(QPainter* painter, double scaleX, double scaleY, double offsetX, double offsetY) override;

    // The chart's TestFileList from "TEST_INFO".
    void LoadTestFileList();
    // A value for a series: null or empty 0; a text its category index (with a list) or its
    // number in the program's number format (0 when none); anything else as a number (0 when it
    // is none).
    static double VariantToChartValue(const QVariant& value, TChartCategories* categories);

    // Lays the chart out for the object's device rectangle of the last BeginDraw at its scales,
    // on a screen of the resolution of the last screen draw (the in-place editor reads the axes
    // against that geometry).
    void LayoutForView();

    // A copy kept outside every report (an editor's working copy) reads the data sets of `source`:
    // its series are bound to them now and whenever the chart is read again. An object inside a
    // report always uses its own report.
    void SetDetachedReport(platform::Report* source);
    // The report whose data sets the chart uses: its own, else the detached one.
    platform::Report* dataReport() const;

private:
    void fillSeries(TCustomSeries& s, platform::ReportDataSet* ds);
    void fillFromTable(TCustomSeries& s);

    std::unique_ptr<TPX_Chart> chart_;
    QPointer<platform::Report> detachedReport_;
    int screenDpiX_ = 96;
    int screenDpiY_ = 96;
    TChartCategories xCategories_, yCategories_, groupCategories_;
};
