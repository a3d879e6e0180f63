#pragma once

#include "platform/report/export/ExportLayout.h"

#include <QString>

namespace platform {

class SqliteConnection;

// Writes a table of an SQLite data base as a client-data-set XML data packet, UTF-8:
//
//     <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//     <DATAPACKET Version="2.0"><METADATA><FIELDS>
//       <FIELD attrname="IDKEY" fieldtype="i8"/>
//       <FIELD attrname="File_Name" fieldtype="string.uni" WIDTH="16"/>
//       <FIELD attrname="CHN_1" fieldtype="r8"/>
//     </FIELDS><PARAMS/></METADATA><ROWDATA>
//       <ROW IDKEY="1" File_Name="test" CHN_1="1.5"/>
//     </ROWDATA></DATAPACKET>
//
// (shown indented; the file has no white space between elements). One FIELD per column in table
// order, one ROW per record in the table's own order, a NULL value leaves its attribute out.
//
// Field types come from the column's declared type by SQLite's affinity rules: INT -> "i8"; REAL,
// FLOA, DOUB, NUMERIC and anything else numeric -> "r8"; CHAR, CLOB, TEXT -> "string.uni" with WIDTH
// the longest value in bytes (two per UTF-16 unit, at least 2); BLOB or no type -> by the values
// stored. Since SQLite keeps any value in any column, a column whose values do not fit its declared
// type is widened: an integer column holding fractions becomes "r8", a numeric column holding text
// becomes "string.uni", a column holding a blob becomes "bin.hex" (SUBTYPE="Binary", values in
// base64). Numbers use '.' and the shortest text that reads back to the same double.
//
// A column name that is not an XML name is written as attrname in an encoded form (each character
// that may not stand there as _xHHHH_) with the real name in fieldname. Control characters that XML
// cannot carry (below U+0020 other than tab, line feed and carriage return) become U+FFFD.
class DataPacketWriter {
public:
    // Writes `table` to `fileName` (through QSaveFile: on failure no file is left and an existing
    // one stays whole). False with a message in `error` for a missing table, a data-base error or a
    // file that cannot be written; a cancelled progress callback also gives false.
    static bool writeTable(SqliteConnection& db, const QString& table, const QString& fileName,
                           QString* error, const ExportProgress& progress = ExportProgress());

    // The file name of a table's packet beside a chosen one: its folder, the prefix and its name
    // ("/x/out.xml" with "D_" gives "/x/D_out.xml").
    static QString prefixedFileName(const QString& chosen, const QString& prefix);
};

} // namespace platform
