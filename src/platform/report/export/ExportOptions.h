#pragma once

#include <QDateTime>

#include <functional>

namespace platform {

// Reports the progress of an export: done of total steps. Returning false cancels the export.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

struct ExportOptions {
    enum SheetMode { SheetPerPage, SingleSheet };

    SheetMode sheets = SheetPerPage;
    // Written into the file's properties. Invalid: now. SOURCE_DATE_EPOCH, when set, wins over
    // both, so that the same layout gives the same bytes.
    QDateTime creationTime;
    // Edges closer than this (millimetres) make one row or column boundary.
    double snap = 0.5;
    // A sheet with more rows than the format allows continues on further sheets; off: the export
    // is refused with a message instead.
    bool splitLongSheets = true;
    ExportProgress progress;
};

} // namespace platform
