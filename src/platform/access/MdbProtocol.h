#pragma once

// The stream that the Access reader helper (varnok-mdbread) writes on its standard output, read by
// MdbReaderProcess. Standard library only: the helper links libmdb and glib, never Qt.
//
// The helper reads one Access file per run:
//   varnok-mdbread info  <absolute path>                 format name and user tables
//   varnok-mdbread table <absolute path> <index> <rows>  columns of a table, and its rows when <rows> is 1
// Output: the magic "VMDB" and protocol version (u32), then frames of u8 type, u32 payload length
// and the payload, all little-endian; strings are u32 byte count and UTF-8.
//   'I' info:    string format, u32 n, n strings (table names)
//   'C' columns: u32 n, n times (string name, u8 column type, i32 size in bytes)
//   'R' row:     u32 n, n times (u8 kind: 0 NULL, 1 number then f64, 2 text then string)
//   'E' error:   string message (the run ends with it)
//   'Z' end of a successful run
// The program checks every count against the frame before it allocates.

#include <cstdint>

namespace platform::mdbproto {

inline constexpr char kMagic[4] = {'V', 'M', 'D', 'B'};
inline constexpr std::uint32_t kVersion = 1;

enum Frame : std::uint8_t { Info = 'I', Columns = 'C', Row = 'R', Error = 'E', End = 'Z' };
enum CellKind : std::uint8_t { NullCell = 0, NumberCell = 1, TextCell = 2 };

// Column types on the wire, the same numbers as mdb::ColumnType.
enum ColumnType : std::uint8_t {
    Boolean,
    Byte,
    SmallInt,
    Integer,
    Currency,
    Single,
    Double,
    DateTime,
    Text,
    Memo,
    Numeric,
    Guid,
    Binary,
    Ole,
    Other
};

} // namespace platform::mdbproto
