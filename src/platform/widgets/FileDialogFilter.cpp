/*
 * Rewrites a '|'-separated filter as the ';;'-joined list that Qt's file dialogs read.
 */
#include "platform/widgets/FileDialogFilter.h"

#include <QStringList>

namespace platform {

QString qtFileDialogFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Takes two parts at a time: "Text|*.txt;*.log" becomes "Text (*.txt *.log)". The bound i + 1
    // drops a last description that has no patterns, unless it is the only part.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts.at(i + 1)).replace(u';', u' ');
        const QString& description = parts.at(i);
        out << (description.trimmed().endsWith(u')') ? description
                                                     : description + QStringLiteral(" (") + patterns + u')');
    }
    return out.isEmpty() ? filter : out.join(QStringLiteral(";;"));
}

} // namespace platform
