#include "platform/report/model/DataPage.h"

namespace platform {

DataPage::DataPage(QObject* parent) : BasePage(parent) {
    // The designer's working area for the data objects.
    setWidth(1000);
    setHeight(1000);
}

} // namespace platform
