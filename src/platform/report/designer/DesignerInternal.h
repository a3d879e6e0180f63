#pragma once

#include "platform/report/model/DataPage.h"
#include "platform/report/model/ReportComponent.h"

namespace platform::designer {

// An object of the data page (data bases and queries).
inline bool isDataObject(const ReportComponent* c) {
    return c && qobject_cast<DataPage*>(c->parentComponent()) != nullptr;
}

// Whether c stands anywhere below ancestor.
inline bool isInside(const QObject* c, const QObject* ancestor) {
    for (const QObject* o = c ? c->parent() : nullptr; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

} // namespace platform::designer
