#pragma once

#include "platform/text/DateTime.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

// The last state of the record-selection dialog, kept in a selection file (".Set") in the System
// folder so that the next import offers the same conditions, period, column layout and field count.
//
//   LP conditions (each "field=value" line + CR LF) | LP date field | int32 period (1 Today,
//   2 Lapse, else All) | double from | double to (TDateTime) | int32 column count N |
//   N x (LP field name, int32 width in pixels) | int32 shown field count
//
// (LP: 32-bit little-endian byte count, then that many bytes of UTF-8; all values little-endian.)
// The columns are the grid's columns from the second on; the first is not stored.
struct TAccessSelectionState {
    enum Period : qint32 { PeriodAll = 0, PeriodToday = 1, PeriodLapse = 2 };

    struct Column {
        QString FieldName;
        qint32 Width = 0;
        bool operator==(const Column&) const = default;
    };

    QStringList Conditions;
    QString DateField;
    qint32 Period = PeriodAll;
    TDateTime From = 0;
    TDateTime To = 0;
    QList<Column> Columns;
    qint32 FieldCount = 0;

    bool operator==(const TAccessSelectionState&) const = default;
};

// Raises platform::StreamWriteError when the device does not take every byte.
void WriteAccessSelection(QIODevice& stream, const TAccessSelectionState& state);
// Raises platform::StreamReadError for a stream that ends inside a field, a string or column count
// larger than the bytes left, or a negative column count.
TAccessSelectionState ReadAccessSelection(QIODevice& stream);

// The whole file, written through QSaveFile: a failure raises EFCreateError and leaves the old file.
void SaveAccessSelectionFile(const QString& path, const TAccessSelectionState& state);
// Raises EFOpenError when the file cannot be opened, platform::StreamReadError when it is damaged.
TAccessSelectionState LoadAccessSelectionFile(const QString& path);
