/*
 * Stores a record selection as a plain run of binary fields and reads it back, with one pair of
 * functions for streams and another that wraps it for files. The fields carry no tag or version,
 * so writer and reader must keep exactly the same order and widths; a change to one needs the same
 * change in the other.
 */
#include "import/AccessSelectionFile.h"
#include "platform/stream/DurableSave.h"

#include "import/ImportError.h"
#include "import/StringListText.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <QFile>
#include <QSaveFile>

namespace {

// A stored column is at least its name's count and its width.
constexpr qint64 kMinColumnBytes = 8;

} // namespace

void WriteAccessSelection(QIODevice& stream, const TAccessSelectionState& state) {
    WriteStreamString(stream, StringListText(state.Conditions));
    WriteStreamString(stream, state.DateField);
    platform::writeInt32(stream, state.Period);
    platform::writeDouble(stream, state.From);
    platform::writeDouble(stream, state.To);
    // The count goes ahead of the columns because the reader has no other way to tell where they
    // end.
    platform::writeInt32(stream, static_cast<qint32>(state.Columns.size()));
    for (const TAccessSelectionState::Column& c : state.Columns) {
        WriteStreamString(stream, c.FieldName);
        platform::writeInt32(stream, c.Width);
    }
    platform::writeInt32(stream, state.FieldCount);
}

TAccessSelectionState ReadAccessSelection(QIODevice& stream) {
    TAccessSelectionState state;
    state.Conditions = StringListFromText(ReadStreamString(stream));
    state.DateField = ReadStreamString(stream);
    state.Period = platform::readInt32(stream);
    state.From = platform::readDouble(stream);
    state.To = platform::readDouble(stream);
    const qint32 count = platform::readInt32(stream);
    const qint64 left = platform::bytesLeft(stream);
    // Refuses an impossible count before the loop starts: with 80 bytes left, at most 80 / 8 = 10
    // columns could follow, so 11 is an error. When the remaining size is negative, this upper
    // bound is skipped.
    if (count < 0 || (left >= 0 && count > left / kMinColumnBytes))
        throw platform::StreamReadError();
    for (qint32 i = 0; i < count; ++i) {
        TAccessSelectionState::Column c;
        c.FieldName = ReadStreamString(stream);
        c.Width = platform::readInt32(stream);
        state.Columns << c;
    }
    state.FieldCount = platform::readInt32(stream);
    return state;
}

void SaveAccessSelectionFile(const QString& path, const TAccessSelectionState& state) {
    // QSaveFile writes to a temporary file, so an existing selection at the path stays whole until
    // the commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(path, file.errorString());
    try {
        WriteAccessSelection(file, state);
    } catch (...) {
        // Drops the temporary file's contents and passes the original error on unchanged, unlike
        // open and commit failures, which become EFCreateError.
        file.cancelWriting();
        throw;
    }
    if (!platform::commitDurably(file))
        throw EFCreateError(path, file.errorString());
}

TAccessSelectionState LoadAccessSelectionFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(path, file.errorString());
    // Read errors leave through here as raised; the file closes itself either way.
    return ReadAccessSelection(file);
}
