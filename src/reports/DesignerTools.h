#pragma once

// The designer's own tools, on the report model: data sources and the bands that list their
// channels, moving objects from one data set to another, display formats of text objects and
// layout of selected objects. They change the model only; the designer window records each tool's
// change as one undo step and refreshes its views.

#include <QList>
#include <QString>
#include <QStringList>

class TDBMaster;

namespace platform {
class Band;
class Report;
class ReportComponent;
class ReportDataSet;
class ReportPage;
} // namespace platform

// The parameters of one generated group of bands, as the group wizard collects them.
class TGrp_Info {
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };

    bool CreateHeaderGroup() const { return FCreateHeaderGroup; }
    void setCreateHeaderGroup(bool v) { FCreateHeaderGroup = v; }
    // Printed above the captions; empty for none.
    QString Title() const { return FTitle; }
    void setTitle(const QString& v) { FTitle = v; }
    // The first column numbers the printed lines.
    bool NumericColumn() const { return FNumericColumn; }
    void setNumericColumn(bool v) { FNumericColumn = v; }
    bool GridV() const { return FGridV; }
    void setGridV(bool v) { FGridV = v; }
    bool GridH() const { return FGridH; }
    void setGridH(bool v) { FGridH = v; }
    // Share of the paper width the group uses, percent.
    float PageDimension() const { return FPageDimension; }
    void setPageDimension(float v) { FPageDimension = v; }
    // Lateral offset, millimetres.
    double OffsetX() const { return FOffsetX; }
    void setOffsetX(double v) { FOffsetX = v; }
    // Display format of numeric fields: "%0." + decimals + "f".
    QString FormatoDec() const { return FFormatoDec; }
    void setFormatoDec(const QString& v) { FFormatoDec = v; }
    TAlignment Alignment() const { return FAlignment; }
    void setAlignment(TAlignment v) { FAlignment = v; }
    // In the captions the unit goes on a second line.
    bool UMis_Under() const { return FUMis_Under; }
    void setUMis_Under(bool v) { FUMis_Under = v; }

private:
    bool FCreateHeaderGroup = true;
    QString FTitle;
    bool FNumericColumn = false;
    bool FGridV = false;
    bool FGridH = false;
    float FPageDimension = 100;
    double FOffsetX = 0;
    QString FFormatoDec = QStringLiteral("%0.1f");
    TAlignment FAlignment = taLeftJustify;
    bool FUMis_Under = false;
};

// --- data sources and generated bands

// Results of CreateSourceQuery.
enum SourceQueryResult {
    SQ_Created = 0,
    SQ_Exists = -1,     // a query of that name (without regard to case) is on the data page
    SQ_NoDataPage = -2, // the report has no data page
    SQ_NameUsed = -3,   // another object has the name, or it is no component name
};
// The SQL of a data source on the staged samples: "SELECT D.* FROM Data D WHERE " + filter, without
// the WHERE for a blank filter.
QString SourceQuerySql(const QString& filter);
// Creates the query `name` on the data page, linked to its first data-base object, with the first
// staged test's channel aliases (none without dbm or test).
int CreateSourceQuery(platform::Report& report, const TDBMaster* dbm, const QString& name,
                      const QString& filter);
// The top for a new band on the page: one pixel below the lowest of its objects, 0 when it has none.
double BottomOfObjects(const platform::ReportPage& page);
// Append one band to the page below what it holds, as the group asks, and return it.
platform::Band* AddHeaderBand(platform::ReportPage& page, const QString& name, const QStringList& channels,
                              const TGrp_Info& info);
platform::Band* AddDataBand(platform::ReportPage& page, const QString& name, const QStringList& channels,
                            const TGrp_Info& info);
platform::Band* AddFooterBand(platform::ReportPage& page);
// The data set on the report's data page whose component name is `name` (without regard to case).
platform::ReportDataSet* FindDataSetByName(const platform::Report& report, const QString& name);
// The data sets on the data page that read from a data base, in page order.
QList<platform::ReportDataSet*> DatabaseDataSets(const platform::Report& report);

// --- change of data source

// The data set of the first data band of the selection; empty when it holds none.
QString FirstBandDataSetName(const QList<platform::ReportComponent*>& selection);
// `text` with every "old." (without regard to case, not preceded by a letter, digit or '_')
// replaced by "new.".
QString ReplaceDataSetPrefix(const QString& text, const QString& oldName, const QString& newName);
// The same in every text object directly inside the band.
void ReplaceDataSetPrefix(platform::Band& band, const QString& oldName, const QString& newName);
// Selected data bands move to the new data set with the field texts they hold; selected text
// objects have their field texts rewritten. Returns whether anything changed.
bool ChangeDataSource(const QList<platform::ReportComponent*>& selection, const QString& oldName,
                      platform::ReportDataSet* newDataSet);

// --- display formats

// What the two boxes of the format panel show.
struct FormatPanelState {
    int kind = -1;  // the kind box's index; -1 blank
    QString format; // the format box's text
    bool kindEnabled = false;
    bool formatEnabled = false;
    QStringList formats; // the format box's list
};
// The format box's form of a format: numeric formats reduced to digits and periods ("%0.2f"
// shows as "0.2"), others unchanged.
QString FormatForDisplay(int kind, const QString& format);
// The list of the format box for numeric formats or for date and time formats.
void FillDisplayFormats(bool numeric, QStringList& list);
// The panel as the selected text objects show it.
void SyncFormatPanel(const QList<platform::ReportComponent*>& selection, FormatPanelState& panel);
// Sets the display-format kind of the selected text objects that may be modified; updates the
// panel. Returns whether an object changed.
bool ApplyFormatKind(const QList<platform::ReportComponent*>& selection, int kind, FormatPanelState& panel);
// Sets the format string of the selected text objects that may be modified from the box text:
// "%" + text + "f" for numeric ones, the text itself for the others. Returns whether one changed.
bool ApplyFormatString(const QList<platform::ReportComponent*>& selection, const QString& boxText);

// --- layout of the selection (report components, bands included); each returns whether one moved

int CompareByLeft(const platform::ReportComponent* a, const platform::ReportComponent* b);
// Edge to edge to the right of the leftmost, on its top line.
bool DistributeLeft(const QList<platform::ReportComponent*>& selection);
// Edge to edge to the left of the rightmost, on its top line.
bool DistributeRight(const QList<platform::ReportComponent*>& selection);
// Equal widths over the span from the first left edge to the last right edge.
bool DoRedimbyside(const QList<platform::ReportComponent*>& selection);
// The first selected object widens or narrows to end where the second selected begins.
bool ResizeUpTo(const QList<platform::ReportComponent*>& selection);
