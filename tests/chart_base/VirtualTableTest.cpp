/*
 * Checks the table of text columns: its binary form, resizing, row deletion and look-up by title.
 * The stored form is an int32, the table's name, the column count and one block per column, and
 * the tests compare it byte for byte before loading it again. All cells of a column share one text
 * with a line per row, so line breaks inside cells and the row alignment between columns get
 * special attention.
 */
#include "StreamBytes.h"

#include "chart/TVirtualTable.h"
#include "platform/stream/StreamError.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace bytes;

namespace {

QByteArray save(const TVirtualTable& t) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    t.Savetostream(out);
    return bytes;
}

void load(TVirtualTable& t, QByteArray bytes) {
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    t.Loadfromstream(in);
}

// The second string holds all cells of the column, each ended by a line break. A column without
// rows has an empty one.
QByteArray columnBlock(const QString& title, const QString& text) {
    return i32(1) + lp(title) + lp(text);
}

// GetColumnListname adds to the list it is given, so a fresh list is used to get the titles alone.
QStringList titles(const TVirtualTable& t) {
    QStringList l;
    t.GetColumnListname(l);
    return l;
}

} // namespace

TEST(VirtualTable, NewTableStoredBothWays) {
    TVirtualTable t;
    const QByteArray expected = i32(1) + lp("") + i32(5) + columnBlock("Field X", "") +
                                columnBlock("Field Y", "") + columnBlock("Field Type", "") +
                                columnBlock("Gap X", "") + columnBlock("Gap Y", "");
    EXPECT_EQ(save(t), expected);
    TVirtualTable back;
    // The name and the two columns must give way to the stored ones, which proves that loading
    // replaces the contents.
    back.Name = "old";
    back.Redim(2);
    load(back, expected);
    EXPECT_EQ(titles(back), (QStringList{"Field X", "Field Y", "Field Type", "Gap X", "Gap Y"}));
    EXPECT_EQ(back.RowCount(), 0);
    EXPECT_TRUE(back.Name.isEmpty());
}

TEST(VirtualTable, RowsAndLineBreaks) {
    TVirtualTable t;
    t.Name = "Tabella";
    t.Redim(2);
    // On saving, CR and LF each become a blank, hence the two blanks in the stored text. Left as
    // they are, they would make two rows out of one cell and shift this column against the next.
    t.Column(0).DataExp = {"1", "[A]\r\n+ 2"}; // a cell with a line break
    t.Column(1).DataExp = {"x", "y"};
    const QByteArray expected = i32(1) + lp("Tabella") + i32(2) +
                                columnBlock("Field X", "1\r\n[A]  + 2\r\n") +
                                columnBlock("Field Y", "x\r\ny\r\n");
    EXPECT_EQ(save(t), expected);

    TVirtualTable back;
    load(back, expected);
    EXPECT_EQ(back.Name, "Tabella");
    EXPECT_EQ(back.RowCount(), 2); // the rows stay aligned
    EXPECT_EQ(back.Column(0).DataExp[1], "[A]  + 2");

    // With and without a trailing line break, CR, LF or CR LF: the same rows.
    for (const QString& text :
         {QString("a\r\nb"), QString("a\r\nb\r\n"), QString("a\nb\n"), QString("a\rb")}) {
        TVirtualTable one;
        load(one, i32(1) + lp("") + i32(1) + columnBlock("C", text));
        EXPECT_EQ(one.Column(0).DataExp, (QStringList{"a", "b"})) << text.toStdString();
    }

    TVirtualTable copy;
    copy.Assign(t);
    // The source changes after the copy, so the next check fails if the two tables share their
    // cells.
    t.Column(0).DataExp[0] = "changed";
    EXPECT_EQ(copy.Column(0).DataExp[0], "1");
}

TEST(VirtualTable, RedimColumnsAndRows) {
    TVirtualTable t;
    for (int i = 0; i < 5; ++i)
        t.Column(i).RedimColRows(3);
    // New columns are named after their position counted from 1 and take on the row count of the
    // table, with 0 in each cell.
    t.Redim(7);
    EXPECT_EQ(titles(t).mid(5), (QStringList{"Field6", "Field7"}));
    EXPECT_EQ(t.Column(6).DataExp, (QStringList{"0", "0", "0"}));
    t.Redim(2);
    EXPECT_EQ(titles(t), (QStringList{"Field X", "Field Y"}));
    t.Redim(0);
    EXPECT_EQ(t.ColumnCount(), 0);
    EXPECT_EQ(save(t), i32(1) + lp("") + i32(0));
    // No column is left to give a row count, so the new one starts without rows.
    t.Redim(1);
    EXPECT_EQ(titles(t), QStringList{"Field1"});
    EXPECT_EQ(t.RowCount(), 0);

    TVirtualColumn c;
    c.DataExp = {"a", "b"};
    c.RedimColRows(4);
    EXPECT_EQ(c.DataExp, (QStringList{"a", "b", "0", "0"}));
    c.RedimColRows(1);
    EXPECT_EQ(c.DataExp, QStringList{"a"});
}

TEST(VirtualTable, DeleteRowAndLookUp) {
    TVirtualTable t;
    for (int i = 0; i < 5; ++i)
        for (int r = 0; r < 10; ++r)
            t.Column(i).DataExp << QString::number(r);
    // Positions just outside either end are ignored without an error. A valid one removes the row
    // from all columns, which keeps them equally long.
    t.DeleteRow(-1);
    t.DeleteRow(10);
    EXPECT_EQ(t.RowCount(), 10);
    t.DeleteRow(9);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.Column(i).DataExp.size(), 9);
    t.DeleteRow(0);
    EXPECT_EQ(t.Column(4).DataExp.first(), "1");

    // Titles must match exactly, including case. A match returns a pointer to the table's own
    // column and not to a copy.
    EXPECT_EQ(t.GetColumnName("field x"), nullptr);
    EXPECT_EQ(t.GetColumnName("Field X"), &t.Column(0));
    QStringList l{"keep"};
    t.GetColumnListname(l);
    EXPECT_EQ(l.size(), 6);
}

TEST(VirtualTable, RefusesCountsBeyondTheData) {
    // The length FF FF FF 7F is the largest int32. The last block promises two columns, but the
    // text of B has length 1 and no byte after it.
    const QList<QByteArray> bad{
        i32(1) + lp("") + i32(1000000),               // column count
        i32(1) + lp("") + i32(1) + i32(1) + i32(500), // title length
        i32(1) + hex("FF FF FF 7F"),                  // name length
        i32(1) + lp("") + i32(2) + columnBlock("A", "") + i32(1) + lp("B") + i32(1),
    };
    for (const QByteArray& block : bad) {
        TVirtualTable t;
        EXPECT_THROW(load(t, block), platform::StreamReadError) << block.toHex().toStdString();
    }
    // A short stream leaves the columns read so far.
    TVirtualTable t;
    // Column A was read completely before the data ran out in B. It stays, while the half-read B
    // is not added. The test relies on this block being the fourth in the list.
    EXPECT_THROW(load(t, bad[3]), platform::StreamReadError);
    EXPECT_EQ(t.ColumnCount(), 1);
}
