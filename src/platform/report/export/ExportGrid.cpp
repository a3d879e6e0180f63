#include "platform/report/export/ExportGrid.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <limits>
#include <unordered_map>

namespace platform {

namespace {

// Keeps, of the sorted `values`, the first one and each one more than `snap` past the last kept one,
// at the front; returns how many were kept.
template <class Values> std::size_t snapSorted(Values& values, double snap) {
    std::size_t kept = 0;
    for (double v : values) {
        if (kept == 0 || v - values[kept - 1] > snap)
            values[kept++] = v;
    }
    return kept;
}

// Sorted, distinct edges; a value within `snap` of the last kept one joins it.
std::vector<double> edges(std::vector<double> values, double snap) {
    std::sort(values.begin(), values.end());
    values.resize(snapSorted(values, snap));
    values.shrink_to_fit();
    return values;
}

// The size of cell `i` of edges `e`: to the next edge, the last one to `extent` (at least 1).
template <class Edges> double sizeAt(const Edges& e, std::size_t i, double extent) {
    return i + 1 < e.size() ? e[i + 1] - e[i] : std::max(extent - e.back(), 1.0);
}

// The edge index at which a coordinate starts, and the number of edges an extent covers.
template <class Edges> int startIndex(const Edges& e, double v, double snap) {
    const auto it = std::upper_bound(e.begin(), e.end(), v + snap);
    return std::max(0, int(it - e.begin()) - 1);
}

template <class Edges> int spanCount(const Edges& e, int start, double end, double snap) {
    const auto it = std::lower_bound(e.begin() + start + 1, e.end(), end - snap);
    return std::max(1, int(it - e.begin()) - start);
}

std::vector<double> sizes(const std::vector<double>& e, double extent) {
    std::vector<double> out(e.size());
    for (std::size_t i = 0; i < e.size(); ++i)
        out[i] = sizeAt(e, i, extent);
    return out;
}

// An item's rectangle on the sheet: a coordinate that is no number counts as 0, a negative size as
// none, so that bad input cannot upset the ordering of the edges.
struct Box {
    double x, y, right, bottom;
};

Box boxOf(const ExportItem& item, double offset) {
    const auto finite = [](float v) { return std::isfinite(v) ? double(v) : 0.0; };
    const double x = finite(item.x), y = finite(item.y) + offset;
    return Box{x, y, x + std::max(0.0, finite(item.width)), y + std::max(0.0, finite(item.height))};
}

QString tr(const char* text) {
    return QCoreApplication::translate("ExportGrid", text);
}

// Adds the distinct values of `more` to the sorted, distinct `values`. Pages mostly add values past
// the last one, so only the values from the least of `more` on are merged again.
template <class Values> void addDistinct(Values* values, std::vector<double>* more) {
    std::sort(more->begin(), more->end());
    more->erase(std::unique(more->begin(), more->end()), more->end());
    if (more->empty())
        return;
    const auto from = std::lower_bound(values->begin(), values->end(), more->front());
    if (from == values->end()) {
        values->insert(values->end(), more->begin(), more->end());
        return;
    }
    const std::vector<double> tail(from, values->end());
    values->erase(from, values->end());
    std::set_union(tail.begin(), tail.end(), more->begin(), more->end(), std::back_inserter(*values));
}

bool fits(std::size_t columns, std::size_t rows, int maxColumns, int maxRows, const ExportOptions& options,
          QString* error) {
    if (int(columns) > maxColumns) {
        *error = tr("The page needs %1 columns; a sheet of this format holds at most %2. Export the "
                    "report with fewer distinct object positions across the page.")
                     .arg(columns)
                     .arg(maxColumns);
        return false;
    }
    if (int(rows) > maxRows && !options.splitLongSheets) {
        *error =
            tr("The report needs %1 rows; a sheet of this format holds at most %2.").arg(rows).arg(maxRows);
        return false;
    }
    return true;
}

QString singleSheetName(const ExportLayout& layout) {
    return layout.title().isEmpty() ? QStringLiteral("Report") : layout.title();
}

// The cell of an item on the sheet; `extra` is left for the caller.
template <class RowEdges>
ExportCell cellOf(const Box& b, const RowEdges& rowEdges, const std::vector<double>& columnEdges,
                  double snap) {
    ExportCell c;
    c.row = startIndex(rowEdges, b.y, snap);
    c.column = std::uint16_t(startIndex(columnEdges, b.x, snap));
    c.rowSpan = spanCount(rowEdges, c.row, b.bottom, snap);
    c.columnSpan = std::uint16_t(spanCount(columnEdges, c.column, b.right, snap));
    return c;
}

// Places the cells of the items that are no pictures, in reading order, so that they never
// overlap: the rows that each column is taken to (exclusive), and by which cell. A cell (row,
// column) is taken exactly when takenTo[column] > row.
class Placer {
public:
    explicit Placer(std::size_t columns) : m_takenTo(columns, 0), m_takenBy(columns, 0) {}

    // True when `c` keeps a cell, which becomes cell number `number`, with its column span cut before
    // the columns taken. Otherwise its top-left cell is taken: `owner(n)` gives cell number n, and
    // `takeOver(n, owner, c)` gives an empty text owner c's item, or c's text is added to the owner.
    template <class Owner, class TakeOver>
    bool place(ExportCell& c, std::size_t number, const Owner& owner, const TakeOver& takeOver,
               std::vector<QString>* extraTexts) {
        const ExportItem& item = *c.item;
        if (m_takenTo[std::size_t(c.column)] > c.row) {
            const std::size_t n = m_takenBy[std::size_t(c.column)];
            ExportCell& o = owner(n);
            if (o.item->kind == ExportItem::Text && o.item->text.isEmpty() && o.extra < 0 &&
                !(item.kind == ExportItem::Text && item.text.isEmpty())) {
                takeOver(n, o, c);
            } else if (!item.text.isEmpty()) {
                if (o.extra < 0) {
                    o.extra = int(extraTexts->size());
                    extraTexts->emplace_back();
                }
                (*extraTexts)[std::size_t(o.extra)] += QLatin1Char('\n') + item.text;
            }
            return false;
        }
        for (int col = c.column + 1; col < c.column + c.columnSpan; ++col) {
            if (m_takenTo[std::size_t(col)] > c.row) {
                c.columnSpan = std::uint16_t(col - c.column);
                break;
            }
        }
        for (int col = c.column; col < c.column + c.columnSpan; ++col) {
            m_takenTo[std::size_t(col)] = c.row + c.rowSpan;
            m_takenBy[std::size_t(col)] = number;
        }
        return true;
    }

private:
    std::vector<int> m_takenTo;
    std::vector<std::size_t> m_takenBy;
};

// The parts of a sheet of `rows` rows, named "<name>", "<name> (2)", ...
std::vector<ExportSheetPart> partsOf(const QString& name, int rows, int maxRows) {
    std::vector<ExportSheetPart> out;
    for (int first = 0, n = 1; first < rows || out.empty(); first += maxRows, ++n) {
        ExportSheetPart p;
        p.name = n == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(n);
        p.firstRow = first;
        p.rowCount = std::min(maxRows, rows - first);
        out.push_back(p);
    }
    return out;
}

} // namespace

std::vector<ExportSheetPart> ExportSheetRows::parts(int maxRows) const {
    return partsOf(sheet().name, rowCount(), maxRows);
}

std::vector<ExportSheetPart> ExportSheet::parts(int maxRows) const {
    std::vector<ExportSheetPart> out = partsOf(name, int(rowHeights.size()), maxRows);
    std::size_t cell = 0, picture = 0;
    for (ExportSheetPart& p : out) {
        const int first = p.firstRow;
        p.firstCell = cell;
        while (cell < cells.size() && cells[cell].row < first + p.rowCount)
            ++cell;
        p.endCell = cell;
        p.firstPicture = picture;
        while (picture < pictures.size() && pictures[picture].row < first + p.rowCount)
            ++picture;
        p.endPicture = picture;
    }
    return out;
}

ExportGrid::ExportGrid(const ExportLayout& layout, const ExportOptions& options, int maxRows, int maxColumns)
    : m_layout(layout), m_options(options), m_maxRows(maxRows), m_maxColumns(maxColumns) {
    m_options.progress = nullptr;
}

int ExportGrid::sourceCount() const {
    if (m_options.sheets == ExportOptions::SingleSheet)
        return m_layout.pages().empty() ? 0 : 1;
    return int(m_layout.pages().size());
}

QString ExportGrid::sheetName(const QString& wanted, QStringList* used) {
    QString base = wanted.trimmed();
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
    // Cut to a length, never between the two halves of a character outside the basic plane.
    const auto cut = [](const QString& text, qsizetype length) {
        if (text.size() <= length)
            return text;
        return text.left(text.at(length - 1).isHighSurrogate() ? length - 1 : length);
    };
    base = cut(base, 31);
    QString name = base;
    for (int n = 2; used->contains(name, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = cut(base, 31 - suffix.size()) + suffix;
    }
    used->append(name);
    return name;
}

bool ExportGrid::build(int source, ExportSheet* sheet, QString* error) const {
    const double snap = std::max(0.0, m_options.snap);
    const bool single = m_options.sheets == ExportOptions::SingleSheet;
    const int firstPage = single ? 0 : source;
    const int lastPage = single ? int(m_layout.pages().size()) - 1 : source;
    *sheet = ExportSheet();
    sheet->name = single ? singleSheetName(m_layout) : QStringLiteral("Page %1").arg(source + 1);

    // Each item's page and the pages' vertical offsets; memory goes to one cell per item and the
    // edge lists, nothing more, so that a long report stays small.
    auto forEachItem = [&](auto&& body) {
        double offset = 0;
        for (int p = firstPage; p <= lastPage; ++p) {
            const ExportPage& page = m_layout.pages().at(std::size_t(p));
            for (const ExportItem& item : page.items())
                body(item, offset);
            offset += page.size().height();
        }
    };
    std::size_t count = 0;
    double maxRight = 0, maxBottom = 0;
    std::vector<double> colEdges, rowEdges;
    {
        std::vector<double> xs, ys;
        forEachItem([&](const ExportItem& item, double offset) {
            const Box b = boxOf(item, offset);
            xs.push_back(b.x);
            ys.push_back(b.y);
            maxRight = std::max(maxRight, b.right);
            maxBottom = std::max(maxBottom, b.bottom);
            ++count;
        });
        colEdges = edges(std::move(xs), snap);
        rowEdges = edges(std::move(ys), snap);
    }
    if (count == 0)
        return true;
    if (!fits(colEdges.size(), rowEdges.size(), m_maxColumns, m_maxRows, m_options, error))
        return false;
    sheet->columnWidths = sizes(colEdges, maxRight);
    sheet->rowHeights = sizes(rowEdges, maxBottom);

    // One cell per item, sorted in reading order (`extra` holds the item's order meanwhile), then
    // compacted in place.
    std::vector<ExportCell>& cells = sheet->cells;
    cells.reserve(count);
    int order = 0;
    forEachItem([&](const ExportItem& item, double offset) {
        ExportCell c = cellOf(boxOf(item, offset), rowEdges, colEdges, snap);
        c.extra = order++;
        c.item = &item;
        cells.push_back(c);
    });
    std::sort(cells.begin(), cells.end(), [](const ExportCell& a, const ExportCell& b) {
        if (a.row != b.row)
            return a.row < b.row;
        if (a.column != b.column)
            return a.column < b.column;
        return a.extra < b.extra;
    });

    Placer placer(colEdges.size());
    const auto owner = [&cells](std::size_t n) -> ExportCell& { return cells[n]; };
    const auto takeOver = [](std::size_t, ExportCell& o, const ExportCell& c) { o.item = c.item; };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        ExportCell c = cells[i];
        c.extra = -1;
        const ExportItem& item = *c.item;
        if (item.kind == ExportItem::Image) {
            sheet->pictures.push_back(
                ExportPicture{c.row, c.column,
                              std::max(0.0, boxOf(item, 0).x - colEdges[std::size_t(c.column)]), 0, c.item});
            continue;
        }
        if (placer.place(c, kept, owner, takeOver, &sheet->extraTexts))
            cells[kept++] = c;
    }
    cells.resize(kept);

    // A picture's vertical offset needs its page's offset: find it again from the page sizes.
    if (!sheet->pictures.empty()) {
        std::unordered_map<const ExportItem*, double> offsets;
        forEachItem([&](const ExportItem& item, double offset) {
            if (item.kind == ExportItem::Image)
                offsets.emplace(&item, offset);
        });
        for (ExportPicture& pic : sheet->pictures)
            pic.offsetY =
                std::max(0.0, boxOf(*pic.item, offsets[pic.item]).y - rowEdges[std::size_t(pic.row)]);
    }
    return true;
}

bool ExportBuiltRows::row(int row, const ExportCell** begin, const ExportCell** end, QString*) {
    const std::vector<ExportCell>& cells = m_sheet.cells;
    while (m_next < cells.size() && cells[m_next].row < row)
        ++m_next;
    std::size_t last = m_next;
    while (last < cells.size() && cells[last].row == row)
        ++last;
    *begin = cells.data() + m_next;
    *end = cells.data() + last;
    m_next = last;
    return true;
}

// An item of a loaded page that is not placed yet, with its cell and its place in reading order.
struct ExportSheetStream::Pending {
    ExportCell cell;
    int order = 0;
    double pictureX = 0, pictureY = 0; // a picture's offset within its cell
    ExportItem item;
};

struct ExportSheetStream::Placement : Placer {
    using Placer::Placer;
};

ExportSheetStream::ExportSheetStream(const ExportLayout& layout, ExportGrid::LoadPage loadPage,
                                     const ExportOptions& options, int maxRows, int maxColumns,
                                     ExportGrid::LoadPage loadBoxes)
    : m_layout(layout), m_load(std::move(loadPage)), m_loadBoxes(std::move(loadBoxes)), m_options(options),
      m_maxRows(maxRows), m_maxColumns(maxColumns), m_snap(std::max(0.0, options.snap)) {
    m_options.progress = nullptr;
}

ExportSheetStream::~ExportSheetStream() = default;

bool ExportSheetStream::measure(QString* error) {
    m_sheet = ExportSheet();
    m_sheet.name = singleSheetName(m_layout);
    m_rowEdges = std::deque<double>();
    m_columnEdges.clear();
    const std::vector<ExportPage>& pages = m_layout.pages();
    // The distinct left and top edges (a table repeats its columns and shares a top edge along a
    // row, so these stay far fewer than the items) and where each page's items start. The top edges
    // are snapped in place into the row edges.
    std::vector<double> xs, pageXs, pageYs;
    std::deque<double>& ys = m_rowEdges;
    std::vector<double> firstY(pages.size(), std::numeric_limits<double>::infinity());
    std::size_t count = 0;
    double maxRight = 0, maxBottom = 0, offset = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (!(m_loadBoxes ? m_loadBoxes : m_load)(int(p), error)) {
            m_rowEdges.clear();
            return false;
        }
        pageXs.clear();
        pageYs.clear();
        for (const ExportItem& item : pages[p].items()) {
            const Box b = boxOf(item, offset);
            pageXs.push_back(b.x);
            pageYs.push_back(b.y);
            maxRight = std::max(maxRight, b.right);
            maxBottom = std::max(maxBottom, b.bottom);
            firstY[p] = std::min(firstY[p], b.y);
            ++count;
        }
        addDistinct(&xs, &pageXs);
        addDistinct(&ys, &pageYs);
        offset += pages[p].size().height();
    }
    m_laterFirstRow.assign(pages.size() + 1, std::numeric_limits<int>::max());
    if (count > 0) {
        m_columnEdges = edges(std::move(xs), m_snap);
        ys.resize(snapSorted(ys, m_snap));
        if (!fits(m_columnEdges.size(), m_rowEdges.size(), m_maxColumns, m_maxRows, m_options, error))
            return false;
        m_sheet.columnWidths = sizes(m_columnEdges, maxRight);
        m_bottom = maxBottom;
        for (std::size_t p = pages.size(); p-- > 0;) {
            const int first = std::isfinite(firstY[p]) ? startIndex(m_rowEdges, firstY[p], m_snap)
                                                       : std::numeric_limits<int>::max();
            m_laterFirstRow[p] = std::min(first, m_laterFirstRow[p + 1]);
        }
    }
    restart();
    return true;
}

double ExportSheetStream::rowHeight(int row) const {
    return sizeAt(m_rowEdges, std::size_t(row), m_bottom);
}

void ExportSheetStream::restart() {
    m_pending.clear();
    m_sheet.cells.clear();
    m_sheet.pictures.clear();
    m_sheet.extraTexts.clear();
    m_items.clear();
    m_pictureItems.clear();
    m_placement = std::make_unique<Placement>(m_columnEdges.size());
    m_head = m_base = 0;
    m_nextPage = 0;
    m_pageOffset = 0;
    m_placedTo = m_laterFirstRow.empty() ? std::numeric_limits<int>::max() : m_laterFirstRow.front();
    m_order = 0;
}

bool ExportSheetStream::loadNext(QString* error) {
    const int p = m_nextPage++;
    if (!m_load(p, error))
        return false;
    const ExportPage& page = m_layout.pages().at(std::size_t(p));
    for (const ExportItem& item : page.items()) {
        const Box b = boxOf(item, m_pageOffset);
        Pending q;
        q.cell = cellOf(b, m_rowEdges, m_columnEdges, m_snap);
        q.order = m_order++;
        if (item.kind == ExportItem::Image) {
            q.pictureX = std::max(0.0, boxOf(item, 0).x - m_columnEdges[std::size_t(q.cell.column)]);
            q.pictureY = std::max(0.0, b.y - m_rowEdges[std::size_t(q.cell.row)]);
        }
        q.item = item;
        m_pending.push_back(std::move(q));
    }
    m_pageOffset += page.size().height();

    // The pages still to come start at or below `bound`: the items above it are placed now, in
    // reading order, as the whole sheet would place them.
    const int bound = m_laterFirstRow[std::size_t(m_nextPage)];
    const auto above = std::partition(m_pending.begin(), m_pending.end(),
                                      [bound](const Pending& q) { return q.cell.row < bound; });
    std::sort(m_pending.begin(), above, [](const Pending& a, const Pending& b) {
        if (a.cell.row != b.cell.row)
            return a.cell.row < b.cell.row;
        if (a.cell.column != b.cell.column)
            return a.cell.column < b.cell.column;
        return a.order < b.order;
    });
    for (auto it = m_pending.begin(); it != above; ++it)
        place(*it);
    m_pending.erase(m_pending.begin(), above);
    m_placedTo = bound;
    return true;
}

void ExportSheetStream::place(Pending& q) {
    ExportCell c = q.cell;
    c.item = &q.item;
    c.extra = -1;
    if (q.item.kind == ExportItem::Image) {
        m_pictureItems.push_back(std::move(q.item));
        m_sheet.pictures.push_back(
            ExportPicture{c.row, c.column, q.pictureX, q.pictureY, &m_pictureItems.back()});
        return;
    }
    // An owner is always a cell still held: a cell is handed out (and dropped after) only once every
    // cell that starts within its rows is placed.
    const auto owner = [this](std::size_t n) -> ExportCell& { return m_sheet.cells[n - m_base]; };
    const auto takeOver = [this](std::size_t n, ExportCell&, const ExportCell& from) {
        m_items[n - m_base] = *from.item;
    };
    if (!m_placement->place(c, m_base + m_sheet.cells.size(), owner, takeOver, &m_sheet.extraTexts))
        return;
    m_items.push_back(std::move(q.item));
    c.item = &m_items.back();
    m_sheet.cells.push_back(c);
}

void ExportSheetStream::dropBefore(int row) {
    std::vector<ExportCell>& cells = m_sheet.cells;
    for (; m_head < cells.size() && cells[m_head].row < row; ++m_head) {
        if (cells[m_head].extra >= 0)
            m_sheet.extraTexts[std::size_t(cells[m_head].extra)] = QString();
    }
    if (m_head >= 1024 && m_head * 2 >= cells.size()) {
        cells.erase(cells.begin(), cells.begin() + std::ptrdiff_t(m_head));
        m_items.erase(m_items.begin(), m_items.begin() + std::ptrdiff_t(m_head));
        m_base += m_head;
        m_head = 0;
    }
}

bool ExportSheetStream::row(int row, const ExportCell** begin, const ExportCell** end, QString* error) {
    dropBefore(row);
    const int pages = int(m_layout.pages().size());
    while (m_placedTo <= row && m_nextPage < pages) {
        if (!loadNext(error))
            return false;
    }
    // The cells of the row are final once every cell that starts within their rows is placed.
    std::size_t last = m_head;
    int lastRow = row;
    for (;;) {
        for (; last < m_sheet.cells.size() && m_sheet.cells[last].row == row; ++last)
            lastRow = std::max(lastRow, row + m_sheet.cells[last].rowSpan - 1);
        if (m_placedTo > lastRow || m_nextPage >= pages)
            break;
        if (!loadNext(error))
            return false;
    }
    *begin = m_sheet.cells.data() + m_head;
    *end = m_sheet.cells.data() + last;
    return true;
}

} // namespace platform
