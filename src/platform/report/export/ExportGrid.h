#pragma once

#include "platform/report/export/ExportLayout.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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
    using LoadPage = std::function<bool(int, QString*)>;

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

// The cells of a sheet handed out one row at a time, for writers that go through a sheet in row
// order. sheet() holds the name and the column widths, rowCount() and rowHeight() the rows, from the
// start; the cells of a row are valid until the next call of row(), and sheet().text() gives their
// texts meanwhile. The pictures of the rows handed out so far are in sheet().pictures.
class ExportSheetRows {
public:
    virtual ~ExportSheetRows() = default;
    virtual const ExportSheet& sheet() const = 0;
    virtual int rowCount() const = 0;
    virtual double rowHeight(int row) const = 0; // millimetres
    // The cells whose top-left corner is in row `row`, in column order; rows are asked for in
    // increasing order. False with a message in `error` when the cells could not be made.
    virtual bool row(int row, const ExportCell** begin, const ExportCell** end, QString* error) = 0;
    // The sheet's rows cut into parts as ExportSheet::parts() cuts them (without the cell and
    // picture ranges).
    std::vector<ExportSheetPart> parts(int maxRows) const;
};

// The rows of a sheet that ExportGrid::build made.
class ExportBuiltRows final : public ExportSheetRows {
public:
    explicit ExportBuiltRows(const ExportSheet& sheet) : m_sheet(sheet) {}
    const ExportSheet& sheet() const override { return m_sheet; }
    int rowCount() const override { return int(m_sheet.rowHeights.size()); }
    double rowHeight(int row) const override { return m_sheet.rowHeights[std::size_t(row)]; }
    bool row(int row, const ExportCell** begin, const ExportCell** end, QString* error) override;

private:
    const ExportSheet& m_sheet;
    std::size_t m_next = 0;
};

// The sheet of a whole report (ExportOptions::SingleSheet) made from pages that are loaded one at a
// time, so that only a few pages' items and cells are held however long the report is: the cells,
// texts and pictures are those that ExportGrid::build gives for the filled layout.
//
// `loadPage(i, error)` fills the items of page i of `layout` (which holds every page with its size)
// and may drop those of the pages before. measure() loads every page once for the rows and columns;
// then the rows are asked for in order (each pass loads the pages again, in order, as the rows need
// them); restart() begins another pass over the same rows.
class ExportSheetStream final : public ExportSheetRows {
public:
    // `loadBoxes`, when set, loads a page for measure() instead: the same items at the same places,
    // nothing else needed.
    ExportSheetStream(const ExportLayout& layout, ExportGrid::LoadPage loadPage, const ExportOptions& options,
                      int maxRows, int maxColumns, ExportGrid::LoadPage loadBoxes = {});
    ~ExportSheetStream() override;

    // The row and column edges from every page; false with a message in `error` when the sheet does
    // not fit (as ExportGrid::build) or a page could not be loaded.
    bool measure(QString* error);
    void restart();

    // sheet().rowHeights stays empty (a long report has many rows): rowHeight() gives them.
    const ExportSheet& sheet() const override { return m_sheet; }
    int rowCount() const override { return int(m_rowEdges.size()); }
    double rowHeight(int row) const override;
    bool row(int row, const ExportCell** begin, const ExportCell** end, QString* error) override;

private:
    struct Pending;
    struct Placement;
    bool loadNext(QString* error);
    void place(Pending& p);
    void dropBefore(int row);

    const ExportLayout& m_layout;
    ExportGrid::LoadPage m_load;
    ExportGrid::LoadPage m_loadBoxes;
    ExportOptions m_options;
    int m_maxRows;
    int m_maxColumns;
    double m_snap = 0;
    ExportSheet m_sheet; // cells: the placed cells not handed out yet, from m_head on
    // The row edges grow with the report: kept in blocks, they never need to be held twice.
    std::deque<double> m_rowEdges;
    std::vector<double> m_columnEdges;
    double m_bottom = 0; // the lowest bottom edge
    // Per page, the first row that the items of that page and of the pages after it start in
    // (INT_MAX for none), and INT_MAX after the last page.
    std::vector<int> m_laterFirstRow;
    std::vector<Pending> m_pending; // the loaded pages' items not placed yet
    std::deque<ExportItem> m_items; // the items of m_sheet.cells, index for index
    std::deque<ExportItem> m_pictureItems;
    std::unique_ptr<Placement> m_placement;
    std::size_t m_head = 0;
    std::size_t m_base = 0; // the number of cells placed before m_sheet.cells[0]
    int m_nextPage = 0;
    double m_pageOffset = 0;
    int m_placedTo = 0; // every cell starting above this row is placed
    int m_order = 0;
};

} // namespace platform
