/*
 * Checks how the items of a layout, placed in millimetres, become the cells of a spreadsheet, and
 * how their formats and styles are translated. The grid tests build a layout, run
 * ExportGrid::build() with row and column limits, and compare the resulting sheet's sizes, cells
 * and parts; cellsOf() flattens the cells so that position, span and text can be compared
 * directly. The later tests need no grid: they call the static functions for sheet names, number
 * formats and date serials, and the layout's table of styles.
 */
#include "platform/report/export/ExportGrid.h"
#include "platform/report/export/ExportFormat.h"

#include "Fixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

struct CellView {
    int row, column, rowSpan, columnSpan;
    QString text;
};

std::vector<CellView> cellsOf(const ExportSheet& sheet) {
    std::vector<CellView> out;
    for (const ExportCell& c : sheet.cells)
        out.push_back({c.row, c.column, c.rowSpan, c.columnSpan, sheet.text(c)});
    return out;
}

// Each distinct top edge starts a row and each distinct left edge a column. The tops 10, 25, 35
// and 41 give four rows, the first 25 - 10 = 15 mm high; the lefts 10, 60 and 110 give three
// columns.
TEST(ExportGrid, PlacesItemsOnRowsAndColumnsFromTheirEdges) {
    const ExportLayout layout = exporttest::fixtureLayout();
    ExportGrid grid(layout, ExportOptions(), 65536, 256);
    ASSERT_EQ(grid.sourceCount(), 2);
    ExportSheet s;
    QString error;
    ASSERT_TRUE(grid.build(0, &s, &error)) << error.toStdString();
    ASSERT_EQ(s.parts(65536).size(), 1u);
    EXPECT_EQ(s.name, "Page 1");
    ASSERT_EQ(s.rowHeights.size(), 4u);
    ASSERT_EQ(s.columnWidths.size(), 3u);
    EXPECT_DOUBLE_EQ(s.rowHeights[0], 15);
    EXPECT_NEAR(s.rowHeights[3], 6, 1e-4); // the last row reaches the lowest bottom edge (47 mm)
    EXPECT_DOUBLE_EQ(s.columnWidths[1], 50);
    const std::vector<CellView> cells = cellsOf(s);
    ASSERT_EQ(cells.size(), 7u);
    // Cells come row by row and, within a row, from left to right. "Overlap" lies only 0.2 mm
    // right of and 0.3 mm below the corner of "Tall", so it adds no row or column of its own and
    // its text joins that cell. The picture is not among the cells.
    const CellView expected[] = {{0, 0, 1, 3, "Test report"},
                                 {1, 0, 1, 1, "Plate"},
                                 {1, 1, 1, 1, "1.234,50"},
                                 {1, 2, 1, 1, "01/01/2024 12:00"},
                                 {2, 0, 2, 1, "Tall\nOverlap"},
                                 {2, 1, 1, 1, "3,14"},
                                 {3, 1, 1, 1, "FF"}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].row, expected[i].row);
        EXPECT_EQ(cells[i].column, expected[i].column);
        EXPECT_EQ(cells[i].rowSpan, expected[i].rowSpan);
        EXPECT_EQ(cells[i].columnSpan, expected[i].columnSpan);
        EXPECT_EQ(cells[i].text, expected[i].text);
    }
    ASSERT_EQ(s.pictures.size(), 1u);
    EXPECT_EQ(s.pictures[0].row, 2);
    EXPECT_EQ(s.pictures[0].column, 2);
}

TEST(ExportGrid, SingleSheetStacksThePages) {
    const ExportLayout layout = exporttest::fixtureLayout();
    ExportOptions options;
    options.sheets = ExportOptions::SingleSheet;
    ExportGrid grid(layout, options, 65536, 256);
    ASSERT_EQ(grid.sourceCount(), 1);
    ExportSheet s;
    QString error;
    ASSERT_TRUE(grid.build(0, &s, &error));
    EXPECT_EQ(s.name, "Fixture");
    // The second page is moved down by the 297 mm of the first, so its text at 10 mm starts a
    // fifth row at 307 mm.
    ASSERT_EQ(s.rowHeights.size(), 5u);
    EXPECT_NEAR(s.rowHeights[3], 307 - 41, 1e-4); // down to the second page's first row
    EXPECT_EQ(s.cells.back().row, 4);
    EXPECT_EQ(s.text(s.cells.back()), "Second page");
}

TEST(ExportGrid, OverlappingItemsNeverGiveOverlappingRanges) {
    ExportLayout layout;
    ExportPage& page = layout.addPage();
    page.addText(QRectF(0, 0, 30, 20), "big");       // rows 0-1, columns 0-2
    page.addText(QRectF(20, 10, 30, 5), "crossing"); // anchored inside big: joins its text
    page.addText(QRectF(10, 15, 5, 5), "");          // empty, inside big: dropped
    page.addText(QRectF(-5, 10, 20, 5), "left");     // row 1, column before big: span cut at big
    ExportGrid grid(layout, ExportOptions(), 100, 100);
    ExportSheet s;
    QString error;
    ASSERT_TRUE(grid.build(0, &s, &error));
    const std::vector<CellView> cells = cellsOf(s);
    // The tops 0, 10 and 15 make three rows and the lefts -5, 0, 10 and 20 four columns; the edges
    // of the dropped empty item count too. "big" therefore starts in column 1 and covers three
    // rows and three columns. "left" reaches to 15 mm, which would be columns 0 to 2, but keeps
    // only column 0.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].text, "big\ncrossing");
    EXPECT_EQ(cells[0].row, 0);
    EXPECT_EQ(cells[0].column, 1);
    EXPECT_EQ(cells[0].rowSpan, 3);
    EXPECT_EQ(cells[0].columnSpan, 3);
    EXPECT_EQ(cells[1].text, "left");
    EXPECT_EQ(cells[1].row, 1);
    EXPECT_EQ(cells[1].column, 0);
    EXPECT_EQ(cells[1].columnSpan, 1);
}

TEST(ExportGrid, RectanglesThatAreNoNumbersCountAsZero) {
    ExportLayout layout;
    ExportPage& page = layout.addPage();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    page.addText(QRectF(10, 10, 10, 10), "b");
    ExportItem& bad = page.addText(QRectF(0, 0, 10, 10), "a");
    bad.x = nan;
    bad.height = -5;
    page.addText(QRectF(20, 10, 10, 10), "c").width = std::numeric_limits<float>::infinity();
    ExportSheet s;
    QString error;
    ASSERT_TRUE(ExportGrid(layout, ExportOptions(), 100, 100).build(0, &s, &error));
    const std::vector<CellView> cells = cellsOf(s);
    // "a" comes first although it was added second, since cells are ordered by position. With its
    // height and the width of "c" taken as zero, both still cover one cell.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].text, "a");
    EXPECT_EQ(cells[0].row, 0);
    EXPECT_EQ(cells[0].column, 0);
    EXPECT_EQ(cells[0].rowSpan, 1);
    EXPECT_EQ(cells[2].text, "c");
    EXPECT_EQ(cells[2].columnSpan, 1);
}

TEST(ExportGrid, LongSheetsContinueOrAreRefused) {
    ExportLayout layout;
    ExportPage& page = layout.addPage(QSizeF(210, 1000));
    for (int i = 0; i < 7; ++i)
        page.addText(QRectF(0, i * 10, 20, 10), QString::number(i));
    page.addText(QRectF(30, 20, 20, 20), "span"); // rows 2 and 3
    ExportOptions options;
    ExportGrid grid(layout, options, 3, 10);
    ExportSheet s;
    QString error;
    ASSERT_TRUE(grid.build(0, &s, &error));
    // build() gives one sheet of seven rows, and parts() divides it by the limit of 3 into rows
    // 0-2, 3-5 and 6. A cell belongs to the part that holds its first row, and endCell is one past
    // the part's last cell.
    const std::vector<ExportSheetPart> parts = s.parts(3);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "Page 1");
    EXPECT_EQ(parts[1].name, "Page 1 (2)");
    EXPECT_EQ(parts[2].name, "Page 1 (3)");
    EXPECT_EQ(parts[1].firstRow, 3);
    EXPECT_EQ(parts[1].rowCount, 3);
    EXPECT_EQ(parts[2].rowCount, 1);
    ASSERT_EQ(parts[0].endCell - parts[0].firstCell, 4u); // "span" reaches into row 3: writers cut it
    EXPECT_EQ(s.text(s.cells[parts[0].firstCell + 3]), "span");
    EXPECT_EQ(s.text(s.cells[parts[1].firstCell]), "3");
    EXPECT_EQ(parts[2].endCell - parts[2].firstCell, 1u);

    // Without splitting, seven rows against a limit of three make build() itself fail, with the
    // limit in the message.
    options.splitLongSheets = false;
    EXPECT_FALSE(ExportGrid(layout, options, 3, 10).build(0, &s, &error));
    EXPECT_TRUE(error.contains("at most 3")) << error.toStdString();

    error.clear();
    // Splitting is on by default here, but it helps only with rows: too many columns are refused.
    EXPECT_FALSE(ExportGrid(layout, ExportOptions(), 100, 0).build(0, &s, &error));
    EXPECT_TRUE(error.contains("columns")) << error.toStdString();
}

// `used` collects the names given so far, so the order of these calls matters. Names that differ
// only in case count as equal, which is why "page" gets a number after "Page".
TEST(ExportGrid, SheetNamesAreValidAndUnique) {
    QStringList used;
    EXPECT_EQ(ExportGrid::sheetName("a/b:c[1]*?", &used), "a_b_c_1___");
    EXPECT_EQ(ExportGrid::sheetName("Page", &used), "Page");
    EXPECT_EQ(ExportGrid::sheetName("page", &used), "page (2)");
    EXPECT_EQ(ExportGrid::sheetName("", &used), "Sheet");
    EXPECT_EQ(ExportGrid::sheetName(QString(40, 'x'), &used), QString(31, 'x'));
    // The limit of 31 characters includes the number: 27 letters and the 4 characters of " (2)".
    EXPECT_EQ(ExportGrid::sheetName(QString(40, 'x'), &used), QString(27, 'x') + " (2)");
    // The emoji takes two UTF-16 units, the 31st and 32nd. A cut at 31 would leave half of it, so
    // the whole character goes.
    const QString emoji = QString(30, 'y') + QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(ExportGrid::sheetName(emoji, &used), QString(30, 'y'));
}

TEST(ExportFormat, DisplayFormatsBecomeNumberFormats) {
    struct Case {
        ExportItem::Kind kind;
        const char* format;
        bool ok;
        const char* code;
    };
    // Formats come as patterns or in printf style. A printf width is dropped ("%2.2f" gives
    // "0.00"), and the precision of "%.3e" counts all digits, so 3 gives one before the point and
    // two after it. In dates "nn" means minutes and becomes "mm", and "zzz" becomes "000".
    const Case cases[] = {
        {ExportItem::Number, "", true, ""},
        {ExportItem::Number, "0.00", true, "0.00"},
        {ExportItem::Number, "#,##0.0;-#,##0.0", true, "#,##0.0;-#,##0.0"},
        {ExportItem::Number, "0.###E+00", true, "0.###E+00"},
        {ExportItem::Number, "0.0 'kN'", true, "0.0 \"kN\""},
        {ExportItem::Number, "%2.2f", true, "0.00"},
        {ExportItem::Number, "%.0f", true, "0"},
        {ExportItem::Number, "%f", true, "0.00"},
        {ExportItem::Number, "%.3n", true, "#,##0.000"},
        {ExportItem::Number, "%d", true, "0"},
        {ExportItem::Number, "%.4d", true, "0000"},
        {ExportItem::Number, "%g", true, ""},
        {ExportItem::Number, "%.3e", true, "0.00E+000"},
        {ExportItem::Number, "%x", false, ""},
        {ExportItem::Number, "%s", false, ""},
        {ExportItem::Date, "", true, "dd/mm/yyyy"},
        {ExportItem::Date, "dd/mm/yyyy hh:nn:ss", true, "dd/mm/yyyy hh:mm:ss"},
        {ExportItem::Date, "hh:nn:ss.zzz", true, "hh:mm:ss.000"},
        {ExportItem::Date, "d mmm yy", true, "d mmm yy"},
        {ExportItem::Date, "h:nn am/pm", true, "h:mm AM/PM"},
        {ExportItem::Date, "c", true, "dd/mm/yyyy hh:mm:ss"},
        {ExportItem::Date, "ddddd tt", true, "dd/mm/yyyy hh:mm:ss"},
        {ExportItem::Date, "yyyy'-W'", true, "yyyy\"-W\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QString code;
        EXPECT_EQ(ExportFormat::numberFormat(c.kind, QString::fromUtf8(c.format), &code), c.ok);
        // After a refusal only the result is checked, not what `code` holds.
        if (c.ok) {
            EXPECT_EQ(code, QString::fromUtf8(c.code));
        }
    }
    QString code;
    // With the last argument true, an empty date format gives the date with its time; in the table
    // above it gives the date alone.
    ASSERT_TRUE(ExportFormat::numberFormat(ExportItem::Date, "", &code, true));
    EXPECT_EQ(code, "dd/mm/yyyy hh:mm:ss");
    ExportItem item;
    item.kind = ExportItem::Date;
    item.value = 45292.0;
    // Without a format the value decides: a whole day gives 1, a day with a time (.25 is 06:00)
    // gives 2. A format of its own brings the second value back to 1, and a number gives 0.
    EXPECT_EQ(ExportFormat::valueVariant(item, ""), 1);
    item.value = 45292.25;
    EXPECT_EQ(ExportFormat::valueVariant(item, ""), 2);
    EXPECT_EQ(ExportFormat::valueVariant(item, "dd/mm/yyyy"), 1);
    item.kind = ExportItem::Number;
    EXPECT_EQ(ExportFormat::valueVariant(item, ""), 0);
    // The layout's dates count from 30 December 1899, so 1 January 1900 is 2, while spreadsheets
    // call it 1. They also count a 29 February 1900 that did not exist, so from 61 on both agree
    // and only earlier days move back by one. A value below 1 has no day to move.
    EXPECT_EQ(ExportFormat::spreadsheetSerial(0.75), 0.75); // a time of day
    EXPECT_EQ(ExportFormat::spreadsheetSerial(2.5), 1.5);   // 1 January 1900, noon
    EXPECT_EQ(ExportFormat::spreadsheetSerial(61), 61);     // 1 March 1900 and later
    EXPECT_EQ(ExportFormat::spreadsheetSerial(45292.5), 45292.5);
    EXPECT_TRUE(ExportFormat::isDateCode("dd/mm/yyyy"));
    EXPECT_TRUE(ExportFormat::isDateCode("hh:mm"));
    EXPECT_FALSE(ExportFormat::isDateCode("#,##0.00"));
    // Letters in quotes or after a backslash are literal text, so the "d" here does not make a
    // date.
    EXPECT_FALSE(ExportFormat::isDateCode("0.0 \"days\""));
    EXPECT_FALSE(ExportFormat::isDateCode("0.0\\d"));
}

TEST(ExportLayout, EqualStylesShareAnIndex) {
    ExportLayout layout;
    ExportStyle a;
    a.bold = true;
    ExportStyle b = a;
    const int ia = layout.addStyle(a);
    EXPECT_EQ(layout.addStyle(b), ia);
    b.fillColor = QColor(1, 2, 3);
    EXPECT_NE(layout.addStyle(b), ia);
    // The default style holds index 0 from the start, although it is asked for last here. With the
    // two bold styles, one of them filled, that makes three.
    EXPECT_EQ(layout.addStyle(ExportStyle()), 0);
    EXPECT_EQ(layout.styles().size(), 3);
}

} // namespace
