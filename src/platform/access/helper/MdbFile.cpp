/*
 * Reads an Access file through libmdb and gives out table names, columns and rows as plain C++
 * values. The constructor opens the file and keeps the catalog entries of the user tables; a
 * position in that list is the index that columns() and scan() take. Both load a fresh table
 * definition through openTable and free it with a TableGuard, so no definition outlives a call.
 * scan() takes values from the page buffer of the one handle, so two scans of the same MdbFile
 * must not overlap.
 */
#include "MdbFile.h"

// mdbtools.h includes <glib.h> inside its own extern "C" block, which g++ refuses (templates with C
// linkage); including glib first makes the inner include a no-op.
#include <glib.h>

#include <mdbtools.h>

#include <cstdlib>
#include <cstring>

namespace platform::mdb {

namespace {

ColumnType columnType(int mdbType) {
    switch (mdbType) {
    case MDB_BOOL:
        return ColumnType::Boolean;
    case MDB_BYTE:
        return ColumnType::Byte;
    case MDB_INT:
        return ColumnType::SmallInt;
    case MDB_LONGINT:
        return ColumnType::Integer;
    case MDB_MONEY:
        return ColumnType::Currency;
    case MDB_FLOAT:
        return ColumnType::Single;
    case MDB_DOUBLE:
        return ColumnType::Double;
    case MDB_DATETIME:
        return ColumnType::DateTime;
    case MDB_TEXT:
        return ColumnType::Text;
    case MDB_MEMO:
        return ColumnType::Memo;
    case MDB_NUMERIC:
        return ColumnType::Numeric;
    case MDB_REPID:
        return ColumnType::Guid;
    case MDB_BINARY:
        return ColumnType::Binary;
    case MDB_OLE:
        return ColumnType::Ole;
    default:
        return ColumnType::Other;
    }
}

// Frees a table definition on every path.
struct TableGuard {
    MdbTableDef* table = nullptr;
    ~TableGuard() {
        if (table)
            mdb_free_tabledef(table);
    }
};

// Takes over a string that libmdb allocated and frees it with g_free; a null pointer gives an
// empty string.
std::string takeString(char* s) {
    std::string out = s ? std::string(s) : std::string();
    g_free(s);
    return out;
}

// A decimal text of libmdb's numeric formatter, always with '.', parsed without the C locale.
double parseDecimal(const std::string& text) {
    // scale is 0 until the point is met, then the weight of the last decimal read. For -12.34
    // value runs 1, 12, 12.3, 12.34, and the sign is applied at the end. Characters other than
    // digits, minus and point are skipped, and empty text gives 0.
    double value = 0, scale = 0;
    bool negative = false;
    for (char c : text) {
        if (c == '-')
            negative = true;
        else if (c == '.')
            scale = 1;
        else if (c >= '0' && c <= '9') {
            if (scale > 0) {
                scale /= 10;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
        }
    }
    return negative ? -value : value;
}

} // namespace

struct MdbFile::Private {
    MdbHandle* mdb = nullptr;
    // Borrowed from the catalog of mdb: valid until mdb_close, and not freed here.
    std::vector<MdbCatalogEntry*> tables;

    // The caller owns the result and must free it. When the columns cannot be read the definition
    // is freed here, because the caller's guard has not received it yet.
    MdbTableDef* openTable(std::size_t index) const {
        if (index >= tables.size())
            throw MdbError("No table at that position");
        MdbTableDef* table = mdb_read_table(tables[index]);
        if (!table)
            throw MdbError(std::string("Table ") + tables[index]->object_name + " cannot be read");
        if (!mdb_read_columns(table)) {
            mdb_free_tabledef(table);
            throw MdbError(std::string("The columns of table ") + tables[index]->object_name +
                           " cannot be read");
        }
        return table;
    }
};

MdbFile::MdbFile(const std::string& path) : d(std::make_unique<Private>()) {
    d->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!d->mdb)
        throw MdbError("Not an Access data base: " + path);
    // The catalog is read once per handle: mdb_read_table_by_name would re-read it and leave every
    // other open table definition pointing at freed entries.
    if (!mdb_read_catalog(d->mdb, MDB_ANY)) {
        // The destructor does not run for a constructor that throws, so the handle is closed here.
        mdb_close(d->mdb);
        d->mdb = nullptr;
        throw MdbError("The catalog of the data base cannot be read: " + path);
    }
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        if (entry && mdb_is_user_table(entry))
            d->tables.push_back(entry);
    }
}

MdbFile::~MdbFile() {
    if (d->mdb)
        mdb_close(d->mdb);
}

std::string MdbFile::formatName() const {
    switch (d->mdb->f->jet_version) {
    case MDB_VER_JET3:
        return "Jet 3";
    case MDB_VER_JET4:
        return "Jet 4";
    case MDB_VER_ACCDB_2007:
        return "Access 2007";
    case MDB_VER_ACCDB_2010:
        return "Access 2010";
    case MDB_VER_ACCDB_2013:
        return "Access 2013";
    case MDB_VER_ACCDB_2016:
        return "Access 2016";
    case MDB_VER_ACCDB_2019:
        return "Access 2019";
    default:
        return "Access";
    }
}

std::vector<std::string> MdbFile::tableNames() const {
    std::vector<std::string> names;
    names.reserve(d->tables.size());
    for (MdbCatalogEntry* entry : d->tables)
        names.emplace_back(entry->object_name);
    return names;
}

std::vector<ColumnInfo> MdbFile::columns(std::size_t index) const {
    TableGuard guard{d->openTable(index)};
    std::vector<ColumnInfo> out;
    for (unsigned i = 0; i < guard.table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(guard.table->columns, i));
        // The name is copied, since col goes away with the guard.
        out.push_back({col->name, columnType(col->col_type), col->col_size});
    }
    return out;
}

// Fills one row vector again and again and passes it to onRow, which must copy what it wants to
// keep. mdb_fetch_row updates the same MdbColumn objects for each row, so the pointers collected
// here stay good for the whole scan.
void MdbFile::scan(std::size_t index, const RowCallback& onRow) const {
    TableGuard guard{d->openTable(index)};
    MdbTableDef* table = guard.table;
    MdbHandle* mdb = d->mdb;
    std::vector<MdbColumn*> cols;
    for (unsigned i = 0; i < table->num_cols; ++i)
        cols.push_back(static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i)));

    mdb_rewind_table(table);
    std::vector<RawValue> row(cols.size());
    // No binding: after each fetch every column's value lies at cur_value_start/cur_value_len in
    // the page buffer, and fixed types are read raw (libmdb's string path formats doubles and
    // dates under the process locale).
    while (mdb_fetch_row(table)) {
        for (std::size_t c = 0; c < cols.size(); ++c) {
            MdbColumn* col = cols[c];
            RawValue& v = row[c];
            // The vector still holds the previous row: kind and text are set anew for each cell,
            // while number can keep an old value when the kind becomes Null or Text.
            v.kind = RawValue::Kind::Number;
            v.text.clear();
            const int start = col->cur_value_start;
            const int len = col->cur_value_len;
            // Must come before the test for length 0 below, which would turn each true into NULL.
            if (col->col_type == MDB_BOOL) {
                // A boolean is its null-mask bit; libmdb reports a set bit as length 0.
                v.number = len == 0 ? 1 : 0;
                continue;
            }
            if (len == 0) {
                v.kind = RawValue::Kind::Null;
                continue;
            }
            // Guards the raw reads of numbers below. In a buffer of 4096 bytes, a value at 4092
            // with length 8 would end at 4100, so it does not fit and the number becomes 0.
            const bool fits = start >= 0 && start + len <= static_cast<int>(sizeof mdb->pg_buf);
            switch (col->col_type) {
            case MDB_BYTE:
                v.number = fits ? mdb_get_byte(mdb->pg_buf, start) : 0;
                break;
            case MDB_INT:
                // The cast restores the sign: the 16 bits FFFF, read as 65535, become -1.
                v.number = fits ? static_cast<std::int16_t>(mdb_get_int16(mdb->pg_buf, start)) : 0;
                break;
            case MDB_LONGINT:
                v.number = fits ? static_cast<std::int32_t>(mdb_get_int32(mdb->pg_buf, start)) : 0;
                break;
            case MDB_MONEY: {
                // Currency is a 64-bit integer of ten-thousandths: raw 123456 is 12.3456. memcpy
                // is used because start need not be aligned.
                std::int64_t raw = 0;
                if (fits && len >= 8)
                    std::memcpy(&raw, mdb->pg_buf + start, 8);
                v.number = static_cast<double>(raw) / 10000.0;
                break;
            }
            case MDB_FLOAT:
                v.number = fits ? mdb_get_single(mdb->pg_buf, start) : 0;
                break;
            case MDB_DOUBLE:
            case MDB_DATETIME:
                v.number = fits && len >= 8 ? mdb_get_double(mdb->pg_buf, start) : 0;
                break;
            case MDB_NUMERIC:
                v.number =
                    parseDecimal(takeString(mdb_col_to_string(mdb, mdb->pg_buf, start, col->col_type, len)));
                break;
            case MDB_TEXT:
            case MDB_MEMO:
            // A GUID travels as text too, although its column type is Guid.
            case MDB_REPID:
                v.kind = RawValue::Kind::Text;
                v.text = takeString(mdb_col_to_string(mdb, mdb->pg_buf, start, col->col_type, len));
                break;
            default:
                // Binary and OLE objects carry no value the program can show.
                v.kind = RawValue::Kind::Null;
                break;
            }
        }
        onRow(row);
    }
}

} // namespace platform::mdb
