#pragma once

#include "platform/report/model/BasePage.h"

namespace platform {

// The page that holds a report's data objects: data-base objects and queries. Page 0 of a report.
class DataPage : public BasePage {
    Q_OBJECT
public:
    explicit DataPage(QObject* parent = nullptr);
};

} // namespace platform
