#pragma once

#include "platform/report/export/ExportLayout.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace platform {

// One cell of a sheet: the item anchored at its top-left corner and how many rows and columns it
// spans (a merged range when either is above 1).
struct ExportCell {
    int row = 0;
    int rowSpan = 1;
    // Index into ExportSheet::extraTexts, or -1.
    int extra = -1;
    // Columns stay below the formats' 16,384; 16 bits keep a cell at 24 bytes.
    std::uint16_t column = 0;
    std::uint16_t columnSpan = 1;
    const ExportItem* item = nullptr;
};

// A picture anchored in a cell, moved by an offset within it (millimetres).
struct ExportPicture {
    int row = 0;
    int column = 0;
    double offsetX = 0;
    double offsetY = 0;
    const ExportItem* item = nullptr;
};

// The rows of a sheet that go onto one spreadsheet sheet, for formats with fewer rows than the
// report needs: rows [firstRow, firstRow + rowCount), cells [firstCell, endCell), pictures
// [firstPicture, endPicture). A range reaching past the last row is cut there.
struct ExportSheetPart {
    QString name;
    int firstRow = 0;
    int rowCount = 0;
    std::size_t firstCell = 0, endCell = 0;
    std::size_t firstPicture = 0, endPicture = 0;
};

struct ExportSheet {
    QString name;
    std::vector<double> rowHeights;      // millimetres
    std::vector<double> columnWidths;    // millimetres
    std::vector<ExportCell> cells;       // by row, then by column; merged ranges never overlap
    std::vector<ExportPicture> pictures; // by row
    // Texts of further items whose top-left corner fell into a cell, each after a '\n'; they are
    // shown with the cell's text so that nothing is lost where objects overlap.
    std::vector<QString> extraTexts;

    QString text(const ExportCell& cell) const {
        return cell.extra < 0 ? cell.item->text : cell.item->text + extraTexts[std::size_t(cell.extra)];
    }
    // The sheet cut into parts of at most maxRows rows, named "<name>", "<name> (2)", ...
    std::vector<ExportSheetPart> parts(int maxRows) const;
};

// Lays the items of an ExportLayout out on a grid: the rows start at the distinct top edges of the
// items, the columns at their distinct left edges (edges closer than the options' snap distance
// count as one), and an item whose rectangle reaches past the next edges spans those rows and
// columns. With SheetPerPage every page makes its own sheet; with SingleSheet the pages are stacked
// one under the other on one sheet, each moved down by the heights of the pages before it.
//
// Where items overlap, the first in reading order (top to bottom, then left to right) keeps the
// cells: a later item's span is cut short before them, and a later item whose top-left corner
// falls inside an earlier one adds its text to that cell (or takes an empty cell's place).
//
// A sheet with more rows than `maxRows` is refused when the options say so (otherwise the writer
// puts its parts() on further sheets); more columns than `maxColumns` is always refused.
class ExportGrid {
public:
    ExportGrid(const ExportLayout& layout, const ExportOptions& options, int maxRows, int maxColumns);

    // The number of sources: pages with SheetPerPage, 1 with SingleSheet.
    int sourceCount() const;
    // Builds the sheet of one source; false with a message in `error` when it does not fit.
    bool build(int source, ExportSheet* sheet, QString* error) const;

    // A valid, unique spreadsheet name (at most 31 characters, none of []:*?/\) from `wanted`.
    static QString sheetName(const QString& wanted, QStringList* used);

private:
    const ExportLayout& m_layout;
    ExportOptions m_options;
    int m_maxRows;
    int m_maxColumns;
};

} // namespace platform
