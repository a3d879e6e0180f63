#pragma once

#include <QString>

namespace platform {

// A file-dialog filter of the program's form "description|pattern[|description|pattern...]" in the
// form Qt's file dialogs take: "description (patterns)" per pair, the pairs joined by ";;", the
// patterns of a pair separated by spaces (the program's form separates them by ';'). A description
// that already ends with its patterns in parentheses is kept as it stands. A filter without a whole
// pair is returned unchanged.
QString qtFileDialogFilter(const QString& filter);

} // namespace platform
