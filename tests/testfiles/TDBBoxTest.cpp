/*
 * Checks the TDBBox block of text cells, the TDatabrowser line splitter that fills it and the
 * PackedTexts list that holds distinct values. Blocks are filled by rows or by tab-separated UTF-8
 * lines, reshaped or queried, and then read back cell by cell through rowOf(). Cell coordinates
 * are given as column first, then row. Tests whose result depends on the decimal sign or date
 * order install their format settings through a scoped object before they read a cell.
 */
#include "documents/TDBBox.h"
#include "documents/TDatabrowser.h"
#include "platform/text/Conversions.h"
#include "platform/text/FormatSettings.h"

#include <QBuffer>
#include <QSet>
#include <gtest/gtest.h>

using platform::FormatSettings;
using platform::ScopedFormatSettings;

namespace {

// Takes the width from the block and not from the row as it was added, so the padding of short
// rows shows up as empty cells.
QStringList rowOf(const TDBBox& box, int row) {
    QStringList cells;
    for (int c = 0; c < box.ColCount(); ++c)
        cells << box.GetCell(c, row);
    return cells;
}

// Splits into a fresh block and returns its first row. The "<no row>" marker tells a line that
// added nothing from one that added a single empty cell.
QStringList split(const QString& line, bool noDuplicate = false) {
    TDatabrowser test;
    TDBBox box;
    test.ADD_ELEMENTS(box, line, noDuplicate);
    return box.Rowcount() == 0 ? QStringList{QStringLiteral("<no row>")} : rowOf(box, 0);
}

TEST(TestLineSplit, CellsFromTabsAndCarriageReturns) {
    struct Case {
        QString line;
        bool noDuplicate;
        QStringList cells;
    };
    // A tab ends a cell, and a carriage return cuts the rest of its cell. A trailing run of empty
    // cells shrinks to one: "a\t\t\t" ends three cells but gives only "a" and "". With
    // noDuplicate, repeats get a numbered suffix, compared without regard to case, and a suffix
    // already in use is passed over: after "x" and "x_1", "X" becomes "X_2". Repeated empty cells
    // become "_1" and "_2", are no longer empty and so stay.
    const Case cases[] = {
        {QStringLiteral("a\tb\t"), false, {"a", "b"}},
        {QStringLiteral("a\t\tb"), false, {"a", "", "b"}},
        {QStringLiteral("a\t\t\t"), false, {"a", ""}},
        {QStringLiteral("\t\t\t"), false, {""}},
        {QStringLiteral("\t"), false, {""}},
        {QStringLiteral("a\rcut\tb\r"), false, {"a", "b"}},
        {QStringLiteral("\rx\ty"), false, {"", "y"}},
        {QStringLiteral(""), false, {"<no row>"}},
        {QStringLiteral("Ab\tab\tAB"), true, {"Ab", "ab_1", "AB_2"}},
        {QStringLiteral("x\tx_1\tX"), true, {"x", "x_1", "X_2"}},
        {QStringLiteral("x\t\t\t\t"), true, {"x", "", "_1", "_2"}},
        {QStringLiteral("x\tx"), false, {"x", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.line, c.noDuplicate), c.cells) << qPrintable(c.line);
    EXPECT_EQ(CutAtCR(QStringLiteral("ab\rcd")), QStringLiteral("ab"));
    EXPECT_EQ(CutAtCR(QStringLiteral("\rcd")), QString());
    EXPECT_EQ(CutAtCR(QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST(TDBBox, RowsKeepTheWidthOfTheBlock) {
    TDBBox box;
    box.AddRow(QStringList{"1", "2", "3", "4", "5"});
    box.Init_Data_Formats();
    ASSERT_EQ(box.ColumsFrmt().size(), 5u);
    QStringList shorter{"a", "b", "c"};
    box.AddRow(shorter);
    EXPECT_EQ(shorter.size(), 5); // the caller's list is padded too
    EXPECT_EQ(rowOf(box, 1), (QStringList{"a", "b", "c", "", ""}));
    EXPECT_EQ(box.ColumsFrmt()[0], VF_Numeric);
    // A row wider than the block widens every earlier row with empty cells and also discards the
    // judged column kinds, so column 0 goes from VF_Numeric back to VF_Null.
    box.AddRow(QStringList{"1", "2", "3", "4", "5", "6", "7"});
    EXPECT_EQ(box.ColCount(), 7);
    EXPECT_EQ(rowOf(box, 0), (QStringList{"1", "2", "3", "4", "5", "", ""}));
    ASSERT_EQ(box.ColumsFrmt().size(), 7u);
    for (TvalueFormat f : box.ColumsFrmt())
        EXPECT_EQ(f, VF_Null);

    // Narrowing cuts the cells of the rows already there: the seven-cell row keeps "1" and "2".
    box.SetColCount(2);
    EXPECT_EQ(rowOf(box, 2), (QStringList{"1", "2"}));
    box.SetRowcount(5);
    EXPECT_EQ(box.Rowcount(), 5);
    EXPECT_EQ(rowOf(box, 4), (QStringList{"", ""}));
    box.SetCell(0, 3, QStringLiteral("x"));
    box.SetCell(1, 3, QStringLiteral("y"));
    // Shrinking drops rows from the end, here including the row just edited, and leaves the first
    // two untouched.
    box.SetRowcount(2);
    EXPECT_EQ(box.Rowcount(), 2);
    EXPECT_EQ(rowOf(box, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(rowOf(box, 1), (QStringList{"a", "b"}));
    box.DelRow(0);
    // A row number past the end is ignored; the count falls from 2 to 1 through the first call
    // alone.
    box.DelRow(7);
    EXPECT_EQ(box.Rowcount(), 1);
    EXPECT_EQ(rowOf(box, 0), (QStringList{"a", "b"}));
    box.clear();
    EXPECT_EQ(box.Rowcount(), 0);
    EXPECT_EQ(box.ColCount(), 0);
    box.SetRowcount(2); // rows of an empty block have no cells
    EXPECT_EQ(box.Rowcount(), 2);
    EXPECT_EQ(box.ColCount(), 0);
    // The first row with cells gives the block its width, so the two bare rows before it now read
    // as two empty cells each. The new row itself is row 2.
    box.AddRow(QStringList{"p", "q"});
    EXPECT_EQ(box.ColCount(), 2);
    EXPECT_EQ(rowOf(box, 0), (QStringList{"", ""}));
}

TEST(TDBBox, CellsOutsideTheBlock) {
    TDBBox box;
    box.AddRow(QStringList{"1", "x"});
    // The block has two columns and one row, so these pairs step just past each of its four edges.
    for (auto [c, r] : {std::pair{-1, 0}, {2, 0}, {0, 1}, {0, -1}}) {
        try {
            box.GetCell(c, r);
            ADD_FAILURE() << c << "," << r;
        } catch (const TDBBoxError& e) {
            // The text is compared to the letter, so rewording the exception breaks this test.
            EXPECT_STREQ(e.what(), "Invaild element");
        }
        EXPECT_THROW(box.SetCell(c, r, QStringLiteral("v")), TDBBoxError);
        EXPECT_THROW(box.GetDateTime(c, r), TDBBoxError);
        // Unlike the other accessors, GetValue answers 0 for a cell outside the block and does not
        // throw.
        EXPECT_EQ(box.GetValue(c, r), 0.0);
    }
    // The arguments are a first column and a count: two columns from column 1 run past the width
    // of 2. The refused call removes nothing, as the "x" left by the next call shows.
    EXPECT_THROW(box.DelColls(1, 2), std::out_of_range);
    box.DelColls(0, 1);
    EXPECT_EQ(rowOf(box, 0), QStringList{"x"});
}

TEST(TDBBox, KindsOfColumnsFromRowZero) {
    ScopedFormatSettings italian(FormatSettings::italian());
    TDBBox box;
    // The second row contradicts several kinds on purpose, to show that only row 0 is judged. An
    // empty cell makes column 0 text but column 6 numeric. Both "1,5" and "1.5" count as numbers
    // under the Italian settings, and blanks around " 7 " do not matter.
    box.AddRow(QStringList{"", "1,5", "1.5", "10:30:00", "21/12/2026", "parola", "", " 7 "});
    box.AddRow(QStringList{"3", "x", "y", "z", "w", "1", "2", "3"});
    box.Init_Data_Formats();
    const std::vector<TvalueFormat> expected{VF_Text,     VF_Numeric, VF_Numeric, VF_DateTime,
                                             VF_DateTime, VF_Text,    VF_Numeric, VF_Numeric};
    EXPECT_EQ(box.ColumsFrmt(), expected);
    // Once judged, a column keeps its kind whatever the row.
    EXPECT_EQ(box.GetValueFormat(1, 1), VF_Numeric);
}

TEST(TDBBox, NumbersOfCells) {
    struct Case {
        const char* cell;
        bool italian;
        double value;
    };
    // In these cases the last point or comma acts as the decimal sign and earlier ones drop out,
    // under either setting: "1.234,5" gives 1234.5 and "1.2.3" gives 12.3. Blanks and tabs around
    // the number are ignored, while a word or an empty cell gives 0.
    const Case cases[] = {
        {"1.234,5", true, 1234.5}, {"1,5", true, 1.5},         {"1.5", true, 1.5},  {" -2,25\t", true, -2.25},
        {"1,5", false, 1.5},       {"1,234.5", false, 1234.5}, {"parola", true, 0}, {"", false, 0},
        {"1e3", false, 1000},      {"12", true, 12},           {"0,1", true, 0.1},  {"1.2.3", false, 12.3},
    };
    for (const Case& c : cases) {
        ScopedFormatSettings fs(c.italian ? FormatSettings::italian() : FormatSettings::english());
        TDBBox box;
        box.AddRow(QStringList{QString::fromUtf8(c.cell)});
        EXPECT_DOUBLE_EQ(box.GetValue(0, 0), c.value) << c.cell << (c.italian ? " (it)" : " (en)");
    }
}

TEST(TDBBox, DateTimeOfCells) {
    ScopedFormatSettings italian(FormatSettings::italian());
    TDBBox box;
    box.AddRow(QStringList{"21/12/2026 10:30:00", "nessuna data"});
    // A moment is a number of days with the time as its fraction, so date and time can simply be
    // added; 10:30 contributes 0.4375.
    EXPECT_DOUBLE_EQ(box.GetDateTime(0, 0), EncodeDate(2026, 12, 21) + EncodeTime(10, 30, 0, 0));
    TDateTime v = 0;
    EXPECT_FALSE(box.TryGetDateTime(1, 0, v));
    // A cell that does not convert reads as the current moment.
    const TDateTime before = Now();
    const TDateTime now = box.GetDateTime(1, 0);
    // The clock moves between the calls, so the result is bracketed by two readings. The slack of
    // 1e-6 days is about 0.09 seconds.
    EXPECT_GE(now, before - 1e-6);
    EXPECT_LE(now, Now() + 1e-6);
}

TEST(TDBBox, LookUpsAndSelections) {
    TDBBox box;
    box.AddRow(QStringList{"1", "10", "A"});
    box.AddRow(QStringList{"3", "30", "b"});
    box.AddRow(QStringList{"5", "50", "a"});
    box.AddRow(QStringList{"7", "70", "\xc3\x89t\xc3\xa9"});
    box.AddRow(QStringList{"9", "90", "\xc3\xa9T\xc3\x89"});
    EXPECT_EQ(box.GetValueRif(4, 0, 1), 30.0); // 3 and 5 lie as near: the earlier row wins
    // A key beyond the last value still finds the nearest row, the one with 9. A result column
    // that does not exist gives 0, as the next check shows.
    EXPECT_EQ(box.GetValueRif(100, 0, 1), 90.0);
    EXPECT_EQ(box.GetValueRif(4, 0, 3), 0.0);

    QStringList list{"kept"};
    // A column outside the block leaves the caller's list as it was, whereas a valid column
    // replaces its contents.
    box.GetColList(list, 3);
    EXPECT_EQ(list, QStringList{"kept"});
    box.GetColList(list, 2);
    EXPECT_EQ(list, (QStringList{"A", "b", "a", "\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\x89"}));
    // Values that differ in case only count as one and keep the spelling seen first, so "a" goes
    // in favour of "A" and the second accented cell in favour of the first.
    box.GetDifferentColList(list, 2);
    EXPECT_EQ(list, (QStringList{"A", "b", "\xc3\x89t\xc3\xa9"}));

    TDBBox picked;
    picked.AddRow(QStringList{"old"});
    // The selection replaces what the target held and, unlike the distinct list, respects case:
    // the row with "A" is not picked.
    box.Collezione(picked, 2, QStringLiteral("a"));
    ASSERT_EQ(picked.Rowcount(), 1);
    EXPECT_EQ(rowOf(picked, 0), (QStringList{"5", "50", "a"}));

    TDBBox copy;
    copy.Assign(box);
    EXPECT_EQ(copy.Rowcount(), 5);
    EXPECT_EQ(rowOf(copy, 4), rowOf(box, 4));
}

TEST(TDBBox, DistinctValuesOfManyRows) {
    TDBBox box;
    // Since 1234 is even, i and i % 1234 are both odd or both even, so a number comes back with
    // the same suffix every time. That leaves exactly 1234 values, from "0X" to "1233x".
    for (int i = 0; i < 5000; ++i)
        box.appendLineUtf8(std::to_string(i % 1234) + (i % 2 ? "x" : "X"));
    QStringList list;
    box.GetDifferentColList(list, 0);
    ASSERT_EQ(list.size(), 1234);
    EXPECT_EQ(list.first(), QStringLiteral("0X"));
    EXPECT_EQ(list.last(), QStringLiteral("1233x"));
}

// The distinct values of a column are those of a plain comparison of Qt's case folding, in order
// of first appearance, whether the column is read at once or block after block.
TEST(TDBBox, DistinctValuesAreTheCaseFoldedFirstAppearances) {
    QStringList cells{"A",
                      "a",
                      "",
                      "b",
                      "B",
                      "",
                      "\u00c9t\u00e9",
                      "\u00e9T\u00c9",
                      "\u212a",
                      "k",
                      "K",
                      "Stra\u00dfe",
                      "STRASSE",
                      "stra\u00dfe",
                      " a",
                      "a ",
                      "\u03a3",
                      "\u03c3",
                      "\u03c2",
                      "1,5",
                      "1.5"};
    // Many more, past every growth of the set: numbers, some differing in case only.
    for (int i = 0; i < 120000; ++i)
        cells << QStringLiteral("v%1%2")
                     .arg((i * 7919) % 90001)
                     .arg(i % 3 ? QStringLiteral("x") : QStringLiteral("X"));
    // The reference result comes from a plain set of folded strings, independent of the block's
    // own way of finding repeats.
    QStringList expected;
    QSet<QString> seen;
    for (const QString& cell : cells) {
        if (!seen.contains(cell.toCaseFolded())) {
            seen.insert(cell.toCaseFolded());
            expected << cell;
        }
    }
    // 7919 and 90001 share no factor, so the first 90001 generated cells carry different numbers
    // and the remaining 29999 repeat them, whatever their case. With the 12 distinct values of the
    // hand-written cells, 90013 are expected.
    ASSERT_GT(expected.size(), 90000);
    EXPECT_EQ(expected.mid(0, 14),
              (QStringList{"A", "", "b", "\u00c9t\u00e9", "\u212a", "Stra\u00dfe", "STRASSE", " a", "a ",
                           "\u03a3", "1,5", "1.5", "v0X", "v7919x"}));
    TDBBox whole;
    for (const QString& cell : cells)
        whole.AddRow(QStringList{QStringLiteral("#"), cell});
    QStringList list;
    whole.GetDifferentColList(list, 1);
    EXPECT_EQ(list, expected);

    // Block after block, and as packed texts.
    TDBBox::DistinctCells distinct;
    // The 120021 cells make fifteen full blocks and a last one of 3366, so repeats fall across
    // block borders. Each block is destroyed at the end of its pass, so the collector must not
    // depend on its storage.
    for (qsizetype first = 0; first < cells.size(); first += 7777) {
        TDBBox part;
        for (const QString& cell : cells.mid(first, 7777))
            part.AddRow(QStringList{cell});
        distinct.add(part, 0);
        distinct.add(part, 5); // not a column: nothing
    }
    const PackedTexts packed = distinct.takeTexts();
    ASSERT_EQ(packed.size(), expected.size());
    EXPECT_EQ(packed.toStringList(), expected);
    // Taking the texts empties the collector, so a second take finds nothing.
    EXPECT_TRUE(distinct.take().isEmpty());
}

TEST(PackedTexts, KeepsEveryTextAsItWasAdded) {
    QStringList texts;
    PackedTexts packed;
    EXPECT_TRUE(packed.isEmpty());
    // Enough texts that the ends and the bytes move to storage of their own as they grow.
    for (int i = 0; i < 200000; ++i) {
        // Every fifth text is empty, the first included, so that entries without bytes are mixed
        // in with the others and must keep their positions.
        const QString text = i % 5 == 0 ? QString() : QStringLiteral("t\u00e8xt %1").arg(i * 31);
        texts << text;
        packed.append(text.toStdString());
    }
    ASSERT_EQ(packed.size(), texts.size());
    EXPECT_EQ(packed.at(0), QString());
    EXPECT_EQ(packed.at(1), QStringLiteral("t\u00e8xt 31"));
    EXPECT_EQ(packed.utf8(199999), "t\xc3\xa8xt 6199969");
    EXPECT_EQ(packed.toStringList(), texts);

    PackedTexts copy = packed;
    EXPECT_TRUE(copy == packed);
    copy.append("one more");
    EXPECT_FALSE(copy == packed);
    PackedTexts moved = std::move(copy);
    EXPECT_EQ(moved.size(), texts.size() + 1);
    EXPECT_EQ(moved.at(moved.size() - 1), QStringLiteral("one more"));
    copy = moved; // a moved-from list takes a copy again
    EXPECT_TRUE(copy == moved);
    // Clearing the source after the assignment shows that the copy has storage of its own.
    moved.clear();
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(copy.size(), texts.size() + 1);
}

// Cells far from their row's text (edited ones), long cells and long lines take other paths of the
// block's storage; each must read back the same through every change of shape.
TEST(TDBBox, LongAndEditedCellsSurviveReshaping) {
    const std::string longCell(5000, 'L');
    // The first cell alone takes 1 MiB, so the two cells after it start far from the beginning of
    // their row's text.
    const std::string farLine = std::string(1 << 20, 'x') + "\tend\t" + longCell;
    TDBBox box;
    box.appendLineUtf8("a\tb\tc");
    box.appendLineUtf8(farLine);
    box.appendLineUtf8("d\t" + longCell + "\tf");
    box.SetCell(1, 0, QStringLiteral("edited \u00e8"));
    box.SetCell(2, 2, QString());
    const QString big = QString::fromStdString(longCell);
    // The offset is the number of leading columns removed so far. The check reads only what were
    // columns 1 and 2, so it still works once column 0 is gone.
    auto check = [&](const char* step, int offset) {
        SCOPED_TRACE(step);
        EXPECT_EQ(box.GetCell(1 - offset, 0), QStringLiteral("edited \u00e8"));
        EXPECT_EQ(box.GetCell(1 - offset, 1), QStringLiteral("end"));
        EXPECT_EQ(box.GetCell(2 - offset, 1), big);
        EXPECT_EQ(box.GetCell(1 - offset, 2), big);
        EXPECT_EQ(box.GetCell(2 - offset, 2), QString());
    };
    check("read", 0);
    EXPECT_EQ(box.GetCell(0, 1).size(), 1 << 20);
    // Copied before any change of shape; the last checks read it at the original column positions,
    // to prove that reshaping the source does not reach it.
    TDBBox copy;
    copy.Assign(box);
    box.SetColCount(4);
    check("widened", 0);
    box.SetRowcount(4);
    box.DelRow(3);
    check("rows", 0);
    box.DelColls(0, 1);
    check("first column dropped", 1);
    EXPECT_EQ(copy.GetCell(1, 0), QStringLiteral("edited \u00e8"));
    EXPECT_EQ(copy.GetCell(2, 1), big);
    QStringList column;
    copy.GetColList(column, 1);
    EXPECT_EQ(column, (QStringList{QStringLiteral("edited \u00e8"), QStringLiteral("end"), big}));
}

TEST(TDBBox, WritesEveryCellWithATab) {
    TDBBox box;
    QBuffer empty;
    empty.open(QIODevice::WriteOnly);
    box.Savetofile(empty);
    EXPECT_TRUE(empty.data().isEmpty());
    box.SetRowcount(2); // rows without cells
    QBuffer bare;
    bare.open(QIODevice::WriteOnly);
    box.Savetofile(bare);
    EXPECT_EQ(bare.data(), QByteArray("\r\n\r\n"));

    TDBBox cells;
    cells.AddRow(QStringList{"caf\xc3\xa9", ""});
    cells.AddRow(QStringList{"\xe2\x82\xac"});
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    cells.Savetofile(out);
    // Each cell is followed by a tab, the last one too, and each row by CR LF. The text goes out
    // as Windows-1252, so the euro sign becomes the single byte 80 hex. The second tab of that row
    // belongs to the empty cell that padded it to the block's width.
    EXPECT_EQ(out.data(), QByteArray("caf\xe9\t\t\r\n\x80\t\t\r\n"));
}

} // namespace
