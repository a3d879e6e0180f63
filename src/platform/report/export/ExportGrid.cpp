#include "platform/report/export/ExportGrid.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform {

namespace {

// Sorted, distinct edges; a value within `snap` of the last kept one joins it.
std::vector<double> edges(std::vector<double> values, double snap) {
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
    const auto it = std::upper_bound(e.begin(), e.end(), v + snap);
    return std::max(0, int(it - e.begin()) - 1);
}

int spanCount(const std::vector<double>& e, int start, double end, double snap) {
    const auto it = std::lower_bound(e.begin() + start + 1, e.end(), end - snap);
    return std::max(1, int(it - e.begin()) - start);
}

std::vector<double> sizes(const std::vector<double>& e, double extent) {
    std::vector<double> out(e.size());
    for (std::size_t i = 0; i + 1 < e.size(); ++i)
        out[i] = e[i + 1] - e[i];
    if (!e.empty())
        out.back() = std::max(extent - e.back(), 1.0);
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

} // namespace

std::vector<ExportSheetPart> ExportSheet::parts(int maxRows) const {
    std::vector<ExportSheetPart> out;
    const int rows = int(rowHeights.size());
    std::size_t cell = 0, picture = 0;
    for (int first = 0, n = 1; first < rows || out.empty(); first += maxRows, ++n) {
        ExportSheetPart p;
        p.name = n == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(n);
        p.firstRow = first;
        p.rowCount = std::min(maxRows, rows - first);
        p.firstCell = cell;
        while (cell < cells.size() && cells[cell].row < first + p.rowCount)
            ++cell;
        p.endCell = cell;
        p.firstPicture = picture;
        while (picture < pictures.size() && pictures[picture].row < first + p.rowCount)
            ++picture;
        p.endPicture = picture;
        out.push_back(p);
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
    sheet->name = single ? (m_layout.title().isEmpty() ? QStringLiteral("Report") : m_layout.title())
                         : QStringLiteral("Page %1").arg(source + 1);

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
    sheet->columnWidths = sizes(colEdges, maxRight);
    sheet->rowHeights = sizes(rowEdges, maxBottom);

    // One cell per item, sorted in reading order (`extra` holds the item's order meanwhile), then
    // compacted in place.
    std::vector<ExportCell>& cells = sheet->cells;
    cells.reserve(count);
    int order = 0;
    forEachItem([&](const ExportItem& item, double offset) {
        const Box b = boxOf(item, offset);
        ExportCell c;
        c.row = startIndex(rowEdges, b.y, snap);
        c.column = std::uint16_t(startIndex(colEdges, b.x, snap));
        c.rowSpan = spanCount(rowEdges, c.row, b.bottom, snap);
        c.columnSpan = std::uint16_t(spanCount(colEdges, c.column, b.right, snap));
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

    // The rows that each column is taken to (exclusive), and by which cell: items come in reading
    // order, so a cell (row, column) is taken exactly when takenTo[column] > row.
    std::vector<int> takenTo(colEdges.size(), 0);
    std::vector<std::size_t> takenBy(colEdges.size(), 0);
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
        if (takenTo[std::size_t(c.column)] > c.row) {
            ExportCell& owner = cells[takenBy[std::size_t(c.column)]];
            if (owner.item->kind == ExportItem::Text && owner.item->text.isEmpty() && owner.extra < 0 &&
                !(item.kind == ExportItem::Text && item.text.isEmpty())) {
                owner.item = c.item;
            } else if (!item.text.isEmpty()) {
                if (owner.extra < 0) {
                    owner.extra = int(sheet->extraTexts.size());
                    sheet->extraTexts.emplace_back();
                }
                sheet->extraTexts[std::size_t(owner.extra)] += QLatin1Char('\n') + item.text;
            }
            continue;
        }
        for (int col = c.column + 1; col < c.column + c.columnSpan; ++col) {
            if (takenTo[std::size_t(col)] > c.row) {
                c.columnSpan = std::uint16_t(col - c.column);
                break;
            }
        }
        for (int col = c.column; col < c.column + c.columnSpan; ++col) {
            takenTo[std::size_t(col)] = c.row + c.rowSpan;
            takenBy[std::size_t(col)] = kept;
        }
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

} // namespace platform
