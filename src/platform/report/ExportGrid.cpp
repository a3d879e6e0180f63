/*
 * Turns freely placed report items into spreadsheet sheets. build() stacks the chosen pages, takes
 * the distinct left and top coordinates as column and row edges, gives each item a start cell and
 * a span, then walks the items in reading order so that no two cell ranges overlap. Pictures float
 * above the cells and take none. A grid with too many rows is either refused or cut into several
 * sheets, depending on the options; too many columns are refused.
 */
#include "platform/report/ExportGrid.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

// An item with its coordinates on the stacked pages and, once the edges are known, its place in
// the grid. The item is pointed to, not copied, so the layout has to outlive the build. `order` is
// the position in which items were gathered.
struct Placed {
    const ExportItem* item;
    double x, y, right, bottom;
    int row, column, rowSpan, columnSpan;
    std::size_t order;
};

// Sorted, distinct edges; a value within `snap` of the last kept one joins it.
std::vector<double> edges(std::vector<double> values, double snap) {
    // The distance is measured from the last kept edge, not from the previous value, so a chain of
    // close values cannot drift into one edge: with snap 1, the values 0, 0.8 and 1.6 give the
    // edges 0 and 1.6.
    std::sort(values.begin(), values.end());
    std::vector<double> out;
    for (double v : values) {
        if (out.empty() || v - out.back() > snap)
            out.push_back(v);
    }
    return out;
}

// The edge index at which a coordinate starts, and the number of edges an extent covers.
int startIndex(const std::vector<double>& e, double v, double snap) {
    // Takes the last edge that is not above v + snap. With edges 0, 10, 20 and snap 0.5, the
    // coordinate 9.7 starts at index 1.
    const auto it = std::upper_bound(e.begin(), e.end(), v + snap);
    return std::max(0, int(it - e.begin()) - 1);
}

int spanCount(const std::vector<double>& e, int start, double end, double snap) {
    // The extent stops at the first edge that reaches end - snap, so a slight overlap adds no
    // column: with edges 0, 10, 20 and snap 0.5, an item from 0 to 10.3 spans 1. The search begins
    // after the start edge, which gives items without width or height a span of 1.
    const auto it = std::lower_bound(e.begin() + start + 1, e.end(), end - snap);
    return std::max(1, int(it - e.begin()) - start);
}

std::vector<double> sizes(const std::vector<double>& e, double extent) {
    std::vector<double> out(e.size());
    // Each size is the distance to the next edge. The last edge has none, so it runs to the
    // furthest item end and is at least 1: edges 0, 10, 25 with extent 40 give 10, 15, 15.
    for (std::size_t i = 0; i + 1 < e.size(); ++i)
        out[i] = e[i + 1] - e[i];
    if (!e.empty())
        out.back() = std::max(extent - e.back(), 1.0);
    return out;
}

QString tr(const char* text) {
    return QCoreApplication::translate("ExportGrid", text);
}

} // namespace

ExportGrid::ExportGrid(const ExportLayout& layout, const ExportOptions& options, int maxRows, int maxColumns)
    : m_layout(layout), m_options(options), m_maxRows(maxRows), m_maxColumns(maxColumns) {
    m_options.progress = nullptr;
}

int ExportGrid::sourceCount() const {
    if (m_options.sheets == ExportOptions::SingleSheet)
        return m_layout.pages().empty() ? 0 : 1;
    return int(m_layout.pages().size());
}

qint64 ExportGrid::itemCount(int source) const {
    if (m_options.sheets == ExportOptions::SingleSheet)
        return m_layout.itemCount();
    return qint64(m_layout.pages().at(std::size_t(source)).items().size());
}

QString ExportGrid::sheetName(const QString& wanted, QStringList* used) {
    QString base = wanted.trimmed();
    // Spreadsheet programs refuse these characters, quotes at either end and names over 31
    // characters. The quotes are removed before the test for an empty name, so a name made of
    // quotes alone becomes "Sheet".
    for (QChar& c : base) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    }
    while (base.startsWith(QLatin1Char('\'')))
        base.remove(0, 1);
    while (base.endsWith(QLatin1Char('\'')))
        base.chop(1);
    if (base.isEmpty())
        base = QStringLiteral("Sheet");
    base.truncate(31);
    QString name = base;
    // The suffix counts towards the 31 characters, so the base is shortened to make room: " (2)"
    // leaves 27 of them. Names that differ just in case count as equal.
    for (int n = 2; used->contains(name, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = base.left(31 - suffix.size()) + suffix;
    }
    used->append(name);
    return name;
}

// Appends to `sheets` and keeps what is already there. Both failures return before anything is
// appended.
bool ExportGrid::build(int source, std::vector<ExportSheet>* sheets, QString* error) const {
    const double snap = std::max(0.0, m_options.snap);
    std::vector<Placed> placed;
    int firstPage = source, lastPage = source;
    if (m_options.sheets == ExportOptions::SingleSheet) {
        firstPage = 0;
        lastPage = int(m_layout.pages().size()) - 1;
        placed.reserve(std::size_t(m_layout.itemCount()));
    }
    // Each page is moved down by the heights of the pages before it: after a page of height 297,
    // an item at y 10 lies at 307. For a single page the loop runs once with offset 0.
    double offset = 0;
    for (int p = firstPage; p <= lastPage; ++p) {
        const ExportPage& page = m_layout.pages().at(std::size_t(p));
        for (const ExportItem& item : page.items()) {
            placed.push_back(Placed{&item, item.x, item.y + offset, double(item.right()),
                                    double(item.bottom()) + offset, 0, 0, 1, 1, placed.size()});
        }
        offset += page.size().height();
    }

    ExportSheet sheet;
    sheet.name = m_options.sheets == ExportOptions::SingleSheet
                     ? (m_layout.title().isEmpty() ? QStringLiteral("Report") : m_layout.title())
                     : QStringLiteral("Page %1").arg(source + 1);
    // A source without items still gives one named sheet, without rows, columns or cells.
    if (placed.empty()) {
        sheets->push_back(std::move(sheet));
        return true;
    }

    std::vector<double> xs, ys;
    xs.reserve(placed.size());
    ys.reserve(placed.size());
    double maxRight = 0, maxBottom = 0;
    for (const Placed& p : placed) {
        xs.push_back(p.x);
        ys.push_back(p.y);
        maxRight = std::max(maxRight, p.right);
        maxBottom = std::max(maxBottom, p.bottom);
    }
    const std::vector<double> colEdges = edges(std::move(xs), snap);
    const std::vector<double> rowEdges = edges(std::move(ys), snap);
    if (int(colEdges.size()) > m_maxColumns) {
        *error = tr("The page needs %1 columns; a sheet of this format holds at most %2. Export the "
                    "report with fewer distinct object positions across the page.")
                     .arg(colEdges.size())
                     .arg(m_maxColumns);
        return false;
    }
    if (int(rowEdges.size()) > m_maxRows && !m_options.splitLongSheets) {
        *error = tr("The report needs %1 rows; a sheet of this format holds at most %2.")
                     .arg(rowEdges.size())
                     .arg(m_maxRows);
        return false;
    }
    sheet.columnWidths = sizes(colEdges, maxRight);
    sheet.rowHeights = sizes(rowEdges, maxBottom);

    for (Placed& p : placed) {
        p.row = startIndex(rowEdges, p.y, snap);
        p.column = startIndex(colEdges, p.x, snap);
        p.rowSpan = spanCount(rowEdges, p.row, p.bottom, snap);
        p.columnSpan = spanCount(colEdges, p.column, p.right, snap);
    }
    // std::sort does not keep equal elements in order, so `order` decides between items of the
    // same cell; the one gathered first then owns it.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.row != b.row)
            return a.row < b.row;
        if (a.column != b.column)
            return a.column < b.column;
        return a.order < b.order;
    });

    // The rows that each column is taken to (exclusive), and by which cell: items come in reading
    // order, so a cell (row, column) is taken exactly when takenTo[column] > row.
    std::vector<int> takenTo(colEdges.size(), 0);
    std::vector<std::size_t> takenBy(colEdges.size(), 0);
    sheet.cells.reserve(placed.size());
    for (const Placed& p : placed) {
        // The offsets are measured from the anchor cell's corner. Snapping can pick an edge
        // slightly beyond the picture's own position, hence the lower limit of 0.
        if (p.item->kind == ExportItem::Image) {
            sheet.pictures.push_back(ExportPicture{p.row, p.column, std::max(0.0, p.x - colEdges[p.column]),
                                                   std::max(0.0, p.y - rowEdges[p.row]), p.item});
            continue;
        }
        // The start cell already belongs to an earlier item. An empty text there gives way to an
        // item with content but leaves its range and size in force; otherwise the new text is
        // added on a line of its own.
        if (takenTo[p.column] > p.row) {
            ExportCell& cell = sheet.cells[takenBy[p.column]];
            if (cell.item->kind == ExportItem::Text && cell.item->text.isEmpty() &&
                cell.extraText.isEmpty() && !(p.item->kind == ExportItem::Text && p.item->text.isEmpty())) {
                cell.item = p.item;
            } else if (!p.item->text.isEmpty()) {
                cell.extraText += QLatin1Char('\n') + p.item->text;
            }
            continue;
        }
        int columnSpan = p.columnSpan;
        // The range ends before the first column still taken in this row: an item at column 1
        // spanning 4, with column 3 taken, keeps a span of 2.
        for (int c = p.column + 1; c < p.column + columnSpan; ++c) {
            if (takenTo[c] > p.row) {
                columnSpan = c - p.column;
                break;
            }
        }
        for (int c = p.column; c < p.column + columnSpan; ++c) {
            takenTo[c] = p.row + p.rowSpan;
            takenBy[c] = sheet.cells.size();
        }
        sheet.cells.push_back(ExportCell{p.row, p.column, p.rowSpan, columnSpan, p.item, QString()});
    }

    QStringList used;
    const int rowCount = int(rowEdges.size());
    if (rowCount <= m_maxRows) {
        sheets->push_back(std::move(sheet));
        return true;
    }
    // Continue on further sheets, each with the columns of the first; a range that crosses the
    // boundary is cut at it, a picture stays on the sheet of its anchor.
    const int parts = (rowCount + m_maxRows - 1) / m_maxRows;
    const std::size_t firstNew = sheets->size();
    for (int part = 0; part < parts; ++part) {
        ExportSheet s;
        s.name = part == 0 ? sheet.name : QStringLiteral("%1 (%2)").arg(sheet.name).arg(part + 1);
        s.columnWidths = sheet.columnWidths;
        const int from = part * m_maxRows;
        const int to = std::min(rowCount, from + m_maxRows);
        s.rowHeights.assign(sheet.rowHeights.begin() + from, sheet.rowHeights.begin() + to);
        sheets->push_back(std::move(s));
    }
    for (ExportCell& cell : sheet.cells) {
        ExportSheet& s = (*sheets)[firstNew + std::size_t(cell.row / m_maxRows)];
        cell.row %= m_maxRows;
        // With 1000 rows per sheet, a cell at row 1998 spanning 5 goes to the second sheet at row
        // 998 with a span of 2. The part that is cut off does not appear on the next sheet.
        cell.rowSpan = std::min(cell.rowSpan, m_maxRows - cell.row);
        s.cells.push_back(std::move(cell));
    }
    for (ExportPicture& pic : sheet.pictures) {
        ExportSheet& s = (*sheets)[firstNew + std::size_t(pic.row / m_maxRows)];
        pic.row %= m_maxRows;
        s.pictures.push_back(pic);
    }
    return true;
}

} // namespace platform
