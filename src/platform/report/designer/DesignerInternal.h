#pragma once

#include "platform/report/model/DataPage.h"
#include "platform/report/model/ReportComponent.h"

namespace platform::designer {

// An object of the data page (data bases and queries).
inline bool isDataObject(const ReportComponent* c) {
    return c && qobject_cast<DataPage*>(c->parentComponent()) != nullptr;
}

} // namespace platform::designer
