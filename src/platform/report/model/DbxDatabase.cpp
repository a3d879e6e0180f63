/*
 * Keeps the settings of an old connection readable and turns an attempt to connect into an error.
 */
#include "platform/report/model/DbxDatabase.h"

#include "platform/report/model/ReportError.h"

namespace platform {

DbxDatabase::DbxDatabase(QObject* parent) : ReportComponent(parent) {}

void DbxDatabase::setConnected(bool on) {
    // isConnected() returns false in every case, so switching off has no state to change.
    if (on)
        throw ReportError(
            QStringLiteral(
                "%1 is a data-base object of an older release and cannot connect; convert the report")
                .arg(name()));
}

} // namespace platform
