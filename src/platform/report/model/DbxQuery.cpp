/*
 * Turns opening into an error that names the query.
 */
#include "platform/report/model/DbxQuery.h"

#include "platform/report/model/ReportError.h"

namespace platform {

DbxQuery::DbxQuery(QObject* parent) : ReportDataSet(parent) {}

void DbxQuery::doOpen() {
    // The row methods can be stubs because doOpen() never returns normally.
    throw ReportError(
        QStringLiteral("%1 is a query of an older release and cannot be opened; convert the report")
            .arg(name()));
}

} // namespace platform
