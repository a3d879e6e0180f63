#pragma once

// The one place where libmdb is used, inside the reader helper process. This header speaks only the
// standard library, so that neither glib nor mdbtools ever meet a Qt header.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::mdb {

// Raised for every failure of the file layer; the message is meant for the user.
class MdbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ColumnType : std::uint8_t {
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

struct ColumnInfo {
    std::string name; // UTF-8
    ColumnType type = ColumnType::Other;
    int size = 0; // bytes as stored (text: two per character in Jet 4)
};

// One cell as read from the page, without any locale-dependent formatting: numbers (and booleans as
// 0/1, dates as days since 1899-12-30) in `number`, text in `text` (UTF-8).
struct RawValue {
    enum class Kind : std::uint8_t { Null, Number, Text };
    Kind kind = Kind::Null;
    double number = 0;
    std::string text;
};

using RowCallback = std::function<void(std::vector<RawValue>& row)>;

class MdbFile {
public:
    // Opens `path` read-only. The caller has checked that the path is absolute and names a regular
    // file, so libmdb never goes looking along $MDBPATH.
    explicit MdbFile(const std::string& path);
    ~MdbFile();
    MdbFile(const MdbFile&) = delete;
    MdbFile& operator=(const MdbFile&) = delete;

    // "Jet 3", "Jet 4", "Access 2007", ...
    std::string formatName() const;
    // User tables in catalog order (system tables and saved queries left out).
    std::vector<std::string> tableNames() const;
    // Columns of the table at `index` of tableNames(), in table order.
    std::vector<ColumnInfo> columns(std::size_t index) const;
    // Calls `onRow` once per row of the table at `index`, in table-scan order.
    void scan(std::size_t index, const RowCallback& onRow) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform::mdb
