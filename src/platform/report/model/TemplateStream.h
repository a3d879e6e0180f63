#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

class Report;
class ReportComponent;

// The XML template stream of reports (described for users in docs/report-format.md).
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Report Version="1" DoublePass="True">
//     <DataPage Name="Data"> <SqliteDatabase Name="DB" .../> ... </DataPage>
//     <ReportPage Name="Page1"> <MasterData Name="MasterData1" DataSet="Q"> <Memo .../> ...
//   </Report>
//
// One element per component, named after its class in the object registry, with its stored
// properties as attributes in declaration order, Name first; values equal to the class default
// are left out. Binary properties are <Binary Property="name">hex</Binary> children. Elements
// without a Name attribute, and attributes that name no stored property, are kept as they came
// and written back after the known ones, so a template survives a load and save by an older
// program. Writing is deterministic: the same report gives the same bytes.
class TemplateStream {
public:
    // The whole report.
    static QByteArray writeReport(const Report& report);
    // Replaces the content of report by the template. Throws ReportError with the line of the
    // fault; the report is then in an undefined state and the caller clears it (Report does).
    // Nothing is connected or run while reading.
    static void readReport(Report& report, const QByteArray& xml);

    // One component with its children, as the root element of a document of its own (a chart
    // template, a page copied between reports). withDefaults writes every stored property.
    static QByteArray writeComponent(const ReportComponent& component, bool withDefaults = false);
    // Reads such a document into a new component under parent. With renameClashes, a name that
    // the parent's report already has is replaced by a new unique name; otherwise a clash throws
    // ReportError. On error nothing is added to parent.
    static ReportComponent* readComponent(const QByteArray& xml, ReportComponent* parent, bool renameClashes);

    // The nesting depth beyond which a template is refused.
    static constexpr int maxDepth = 64;
};

} // namespace platform
