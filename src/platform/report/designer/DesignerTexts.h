#pragma once

#include "platform/i18n/TranslationTable.h"

namespace platform::designer {

// The designer's texts in Italian and English: captions of its actions, menus, docks and bars, and
// the messages and labels it composes.
const TranslationTable& designerTexts();

} // namespace platform::designer
