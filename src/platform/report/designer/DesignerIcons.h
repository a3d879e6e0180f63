#pragma once

#include <QIcon>
#include <QString>

namespace platform::designer {

// The designer's own pictures, drawn rather than loaded: one per action or object class name,
// with a disabled form.
QIcon actionIcon(const QString& name);

} // namespace platform::designer
