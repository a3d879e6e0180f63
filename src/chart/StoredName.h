#pragma once

#include "platform/stream/Component.h"
#include "platform/stream/ComponentValue.h"

// Gives a component read from a stream its stored name, made unique within its owner by "_1",
// "_2", ... when another component there has it. A name that is no identifier raises
// platform::ComponentStreamError.
inline void SetStoredName(platform::Component& component, const QByteArray& storedName) {
    const QString stored = QString::fromUtf8(storedName);
    QString unique = stored;
    platform::Component* owner = component.owner();
    for (int i = 1; owner && owner->findComponent(unique) && owner->findComponent(unique) != &component; ++i)
        unique = QStringLiteral("%1_%2").arg(stored).arg(i);
    try {
        component.setName(unique);
    } catch (const platform::ComponentNameError& e) {
        throw platform::ComponentStreamError(e.what());
    }
}
