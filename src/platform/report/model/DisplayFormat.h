#pragma once

#include "platform/report/model/MemoView.h"
#include "platform/text/FormatSettings.h"

#include <QVariant>

namespace platform {

// The text of an expression's value under a text object's display format:
//   text       the value as text
//   numeric    a Format pattern when the format holds '%' ("%0.2f", "%2.2n"), else a FormatFloat
//              pattern ("0.00", "#,##0.0"); an empty format gives FloatToStr
//   date-time  a FormatDateTime pattern ("dd/mm/yyyy hh:nn"); an empty one gives DateTimeToStr
//   boolean    "false text,true text" ("No,Yes"); an empty format gives False / True
// A value that is not a number (or date, or Boolean) for its kind is shown as its text, unchanged,
// and so is a numeric value under a pattern that Format refuses.
QString formatDisplayValue(MemoView::FormatKind kind, const QString& format, const QVariant& value,
                           const FormatSettings& settings = formatSettings());

} // namespace platform
