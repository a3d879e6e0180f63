#pragma once

#include "platform/report/export/ExportLayout.h"

#include <QDateTime>
#include <QString>

namespace platform {

// The file an export writes: a temporary file beside the target that becomes the target only when
// commit() succeeds, so that a cancelled or failed export leaves no file behind and an existing
// file stays whole. For writers that need a path (libxlsxwriter) or a stdio stream (libgsf).
class ExportFile {
public:
    explicit ExportFile(const QString& target);
    ~ExportFile(); // removes the temporary file unless committed
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Makes the temporary file; false with a message when the target's folder cannot take it.
    bool open(QString* error);
    QString temporaryPath() const { return m_temporary; }
    // Renames the temporary file to the target (replacing it); false with a message on failure.
    bool commit(QString* error);

    // The creation time an export writes: SOURCE_DATE_EPOCH (seconds since 1970, UTC) when set,
    // else the options' time, else now.
    static QDateTime creationTime(const ExportOptions& options);
    static QString cancelledMessage();

private:
    QString m_target;
    QString m_temporary;
    bool m_committed = false;
};

} // namespace platform
