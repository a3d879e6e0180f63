#pragma once

// Routines that mend and extend the data objects of a report: the conversion of the legacy DBX
// data objects of configurations made by older releases into SQLite ones, component names, name
// look-ups and adding queries to a data page. They show no messages.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class DataPage;
class Report;
class ReportComponent;
} // namespace platform

// Replaces every DBX data-base object of the report's first page by an SQLite data-base object
// with driver "SQLite", no login prompt and the same parameter lines, under the same name.
void ConvertDBXDatabases(platform::Report& report);
// Replaces every DBX query of the report's first page by an SQLite query with the same SQL and
// field aliases, under the same name. Each new query is linked to the data-base object that
// replaced its old one (the same name), else to the first SQLite data-base object of the page.
void ConvertDBXQueries(platform::Report& report);
// The text with every character outside 0-9, A-Z, a-z and '_' replaced by '_' (same length).
QString MakeComponentName(const QString& text);
// True when the report has an object of that name (its own look-up, without regard to case).
bool ReportHasObject(const platform::Report& report, const QString& name);
// True when a component of the list has that name, compared after ASCII upper-casing.
bool ComponentListHasName(const QList<platform::ReportComponent*>& list, const QString& name);
// The first data page of the report, or nullptr.
platform::DataPage* FindDataPage(const platform::Report& report);
// True when the report's data page holds (at any depth) an SQLite query of that name, compared
// after ASCII upper-casing; false without a data page.
bool DataPageHasFDQuery(const platform::Report& report, const QString& name);
// Creates an SQLite query named name on owner, linked to the owner's first SQLite data-base object
// (none when there is none), with a copy of the aliases when given and the SQL text. False when
// owner is nullptr. Throws platform::ReportError when the name is refused.
bool AddFDQuery(platform::ReportComponent* owner, const QString& name, const QString& sql,
                const QStringList* aliases);
