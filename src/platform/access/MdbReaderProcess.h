#pragma once

#include "platform/access/AccessTable.h"

#include <QString>
#include <QStringList>

namespace platform {

// Runs the Access reader helper (varnok-mdbread) on one file and turns its output into tables. libmdb
// has memory-safety faults that crafted files can reach, and Access files come from other people:
// the helper runs with limits on CPU time, memory, file writes and output size and under a time-out,
// with libmdb's environment variables removed. A crash, a hang or a limit is an AccessError; the
// program goes on.
struct MdbReaderLimits {
    int timeoutMs = 300000;
    int cpuSeconds = 300;
    qint64 memoryBytes = qint64(2) << 30;
    qint64 outputBytes = qint64(2) << 30;
};

class MdbReaderProcess {
public:
    using Limits = MdbReaderLimits;
    explicit MdbReaderProcess(const QString& path, const Limits& limits = Limits());

    struct Info {
        QString format;
        QStringList tables;
    };
    Info info() const;
    // The table at `index` of Info::tables, with its rows when `withRows`.
    AccessTable table(int index, bool withRows) const;

    // Where the helper is looked for: beside the program, then where the build put it.
    static QString helperPath();

private:
    QString path_;
    Limits limits_;
};

} // namespace platform
