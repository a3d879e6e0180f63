/*
 * Gives a new dialog page a starting size.
 */
#include "platform/report/model/DialogPage.h"

namespace platform {

DialogPage::DialogPage(QObject* parent) : BasePage(parent) {
    setWidth(300);
    setHeight(200);
}

} // namespace platform
