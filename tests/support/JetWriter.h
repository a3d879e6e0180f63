#pragma once

// A writer of minimal Jet 4 (.mdb) files for test fixtures: tables with typed columns and rows, no
// indexes, no long-value pages. The files are read by libmdb and the mdbtools commands; they are
// made at test time so that no third-party data base is ever committed.
//
// Layout (little-endian, pages of 4096 bytes):
//   page 0      header: 00 01 00 00, "Standard Jet DB", version 1 at 0x14, and at 0x18 the 128
//               RC4-encrypted bytes (key C7 DA 39 6B) that carry the code page (0x3C), the data base
//               key (0x3E, 0: pages not encrypted) and the sort order (0x6E)
//   page 1      a data page whose rows are the usage and free-space maps of every table
//   page 2      definition (TDEF) of the catalog table MSysObjects, then its data pages
//   then        per table its TDEF page and its data pages
// Data pages: 0x01 0x01, free space (2), owning TDEF page (4), 4 unused, row count (2) at 12, row
// offsets (2 each) from 14; rows are packed backwards from the page end. A row is: column count (2),
// fixed values at their offsets, variable values, then from the row end backwards the null mask (a
// set bit is a value, a boolean is its bit), the variable-column count (2) and the variable-column
// offsets (2 each, the first nearest the end, one more than the count).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace testsupport {

class JetWriter {
public:
    enum class Type { Boolean, Byte, Integer, Long, Currency, Single, Double, DateTime, Text, Memo };
    struct Column {
        QString name;
        Type type = Type::Text;
        int length = 50; // characters, for Text
    };

    // Returns the table's position, for addRow.
    int addTable(const QString& name, const QList<Column>& columns);
    // One value per column: an invalid QVariant is NULL; DateTime takes days since 1899-12-30 as a
    // double; Boolean a bool; the numeric types a number; Text and Memo a string.
    void addRow(int table, const QVariantList& values);

    QByteArray toBytes() const;
    // Writes the file; false when it cannot be written.
    bool write(const QString& path) const;

private:
    struct Table {
        QString name;
        QList<Column> columns;
        QList<QVariantList> rows;
        bool system = false;
    };
    QList<Table> tables_;
};

} // namespace testsupport
