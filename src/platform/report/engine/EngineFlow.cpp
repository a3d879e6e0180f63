// Pages, columns and kept blocks of a preparation: where each band goes when the one before it
// filled its column or page.
#include "platform/report/engine/EngineRun.h"

#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportDataSet.h"
#include "platform/report/model/ReportPage.h"

#include <algorithm>

namespace platform::engine {

namespace {

constexpr double mm = ReportPage::pixelsPerMillimetre;
constexpr double epsilon = 1e-6;

} // namespace

bool PreparationRun::flowsInColumns(const Band* band) const {
    if (m_columnCount <= 1 || !m_inColumns || !band)
        return false;
    switch (band->kind()) {
    case Band::Kind::ReportTitle:
    case Band::Kind::ReportSummary:
    case Band::Kind::PageHeader:
    case Band::Kind::PageFooter:
        return false;
    default:
        return true;
    }
}

double PreparationRun::columnOffset(const Band* band) const {
    return flowsInColumns(band) ? m_column * m_columnWidth : 0;
}

void PreparationRun::newPage(bool columns) {
    if (m_current)
        endPage(false);
    dropKeeps();
    PreparedPage& p = m_out.addPage();
    p.paperWidth = m_page->paperWidth();
    p.paperHeight = m_page->paperHeight();
    p.landscape = m_page->orientation() == ReportPage::Landscape;
    m_current = &p;
    ++m_pageNo;
    m_column = 0;
    m_columnEnded = false;
    m_inColumns = true;
    m_curY = m_page->topMargin() * mm;
    m_pageTop = m_curY;
    double footerRoom = m_layout.pageFooter ? m_layout.pageFooter->height() : 0;
    // The column footer prints below the last band of each column: its room is kept free.
    if (m_layout.columnFooter && m_layout.columnFooter->isVisible())
        footerRoom += m_layout.columnFooter->height();
    m_bodyBottom = (m_page->paperHeight() - m_page->bottomMargin()) * mm - footerRoom;
    Band* title = m_pendingTitle;
    m_pendingTitle = nullptr;
    const bool titleFirst = m_page->titleBeforeHeader();
    if (title && titleFirst)
        printBand(title, false);
    if (m_layout.pageHeader && (m_pageNo > 1 || m_layout.pageHeader->printOnFirstPage()))
        printBand(m_layout.pageHeader, false);
    if (title && !titleFirst)
        printBand(title, false);
    m_columnTop = m_curY;
    m_columnsBottom = m_curY;
    if (columns || m_columnCount <= 1) {
        startColumn();
    } else {
        // A full-width band that left the columns goes on, on a page without them.
        m_inColumns = false;
        m_columnEnded = true;
        m_pageTop = m_curY;
    }
}

void PreparationRun::startColumn() {
    m_curY = m_columnTop;
    m_columnEnded = false;
    if (m_layout.columnHeader)
        printBand(m_layout.columnHeader, false);
    reprintHeaders();
    // What does not fit below the repeated headers goes in this column all the same: a new one
    // would repeat them again.
    m_pageTop = m_curY;
}

void PreparationRun::reprintHeaders() {
    if (m_pageNo <= 1 && m_column == 0)
        return;
    for (const DataNode* n : m_active) {
        if (n->header && n->header->reprintOnNewPage() && !m_noReprint.contains(n->header))
            printBand(n->header, false);
        for (Band* g : n->groupHeaders)
            // a header that breaks the page prints itself, and so does one that moved with a block
            if (g->reprintOnNewPage() && g != m_breaking && !m_noReprint.contains(g))
                printBand(g, false);
    }
}

void PreparationRun::endColumn() {
    if (m_columnEnded)
        return;
    m_columnEnded = true;
    if (m_layout.columnFooter)
        printBand(m_layout.columnFooter, false);
    m_columnsBottom = std::max(m_columnsBottom, m_curY);
}

void PreparationRun::leaveColumns() {
    if (m_columnCount <= 1 || !m_current)
        return;
    endColumn();
    m_curY = std::max(m_curY, m_columnsBottom);
    m_column = 0;
    m_inColumns = false;
}

void PreparationRun::endPage(bool last) {
    if (!m_current)
        return;
    endColumn();
    printPageFooter(last);
    m_current = nullptr;
}

void PreparationRun::breakBody(const Band* band) {
    const bool nextColumn = flowsInColumns(band) && m_column + 1 < m_columnCount;
    auto rawBreak = [&] {
        if (nextColumn) {
            endColumn();
            dropKeeps();
            ++m_column;
            startColumn();
        } else {
            newPage(m_inColumns);
        }
    };
    // The oldest block that began on this column below its top moves; a block that began at the
    // top would not fit on the next one either.
    const int pageIndex = m_out.pageCount() - 1;
    auto mark = std::find_if(m_keeps.begin(), m_keeps.end(), [&](const KeepMark& k) {
        return k.active && k.page == pageIndex && k.column == m_column && k.y > m_pageTop + epsilon;
    });
    if (mark == m_keeps.end() || !m_current) {
        rawBreak();
        return;
    }
    const KeepMark kept = *mark;
    std::vector<PreparedObject>& objects = m_current->objects;
    std::vector<PreparedObject> block(std::make_move_iterator(objects.begin() + std::ptrdiff_t(kept.object)),
                                      std::make_move_iterator(objects.end()));
    objects.erase(objects.begin() + std::ptrdiff_t(kept.object), objects.end());
    const double blockHeight = m_curY - kept.y;
    const int oldColumn = m_column;
    for (std::size_t i = kept.bands; i < m_keptBands.size(); ++i)
        m_noReprint.insert(m_keptBands[i].first);

    // The totals that the break closes (column and page footers) see what stood before the block;
    // the block's rows count again on the new column or page.
    auto closedByBreak = [&](const Aggregate& a) {
        if (!a.container)
            return false;
        const Band::Kind k = a.container->kind();
        return k == Band::Kind::ColumnFooter || (!nextColumn && k == Band::Kind::PageFooter);
    };
    for (std::size_t i = 0; i < m_aggregates.size(); ++i)
        if (closedByBreak(m_aggregates[i]))
            m_aggregates[i].totals = i < kept.totals.size() ? kept.totals[i] : Aggregate::Totals();
    const std::vector<RowValue> rows(m_keptRows.begin() + std::ptrdiff_t(kept.rows), m_keptRows.end());
    std::vector<PageText> pageTexts(
        std::make_move_iterator(m_keptPageTexts.begin() + std::ptrdiff_t(kept.pageTexts)),
        std::make_move_iterator(m_keptPageTexts.end()));

    rawBreak();

    for (const RowValue& r : rows)
        if (closedByBreak(m_aggregates[std::size_t(r.aggregate)]))
            m_aggregates[std::size_t(r.aggregate)].add(r.value);
    // Page numbers in the block show the page it moved to: those texts are evaluated again with the
    // rows and line they showed.
    for (const PageText& t : pageTexts) {
        const std::size_t i = t.object - kept.object;
        if (t.object < kept.object || i >= block.size())
            continue;
        const QHash<const ReportDataSet*, FrozenRow> frozen = m_frozen;
        const int line = m_line;
        for (auto it = t.rows.constBegin(); it != t.rows.constEnd(); ++it)
            m_frozen.insert(it.key(), it.value());
        holdFrozenCells();
        m_line = t.line;
        PreparedObject& o = block[i];
        quint8 kind = PreparedObject::NoValue;
        double value = 0;
        try {
            o.text = evaluateText(t.memo, sourceText(t.memo), &kind, &value);
        } catch (...) {
            m_frozen = frozen;
            holdFrozenCells();
            m_line = line;
            throw;
        }
        o.valueKind = o.text.isEmpty() ? quint8(PreparedObject::NoValue) : kind;
        o.value = value;
        m_frozen = frozen;
        holdFrozenCells();
        m_line = line;
    }
    const double dx = (m_column - oldColumn) * m_columnWidth;
    const double dy = m_curY - kept.y;
    for (PreparedObject& o : block) {
        o.left = float(o.left + dx);
        o.top = float(o.top + dy);
        m_current->objects.push_back(std::move(o));
    }
    m_curY += blockHeight;
    m_noReprint.clear();
}

int PreparationRun::beginKeep(bool active) {
    if (!m_current)
        return -1;
    KeepMark k;
    k.id = m_nextKeepId++;
    k.page = m_out.pageCount() - 1;
    k.object = m_current->objects.size();
    k.y = m_curY;
    k.column = m_column;
    k.active = active;
    k.rows = m_keptRows.size();
    k.bands = m_keptBands.size();
    k.pageTexts = m_keptPageTexts.size();
    k.totals.reserve(m_aggregates.size());
    for (const Aggregate& a : m_aggregates)
        k.totals.push_back(a.totals);
    m_keeps.push_back(std::move(k));
    return m_keeps.back().id;
}

void PreparationRun::activateKeep(int id) {
    for (KeepMark& k : m_keeps)
        if (k.id == id)
            k.active = true;
}

void PreparationRun::endKeep(int id) {
    if (id < 0)
        return;
    std::erase_if(m_keeps, [id](const KeepMark& k) { return k.id == id; });
    if (m_keeps.empty()) {
        m_keptRows.clear();
        m_keptBands.clear();
        m_keptPageTexts.clear();
    }
}

void PreparationRun::logKeptRow(const std::vector<RowValue>& row) {
    if (!m_keeps.empty())
        m_keptRows.insert(m_keptRows.end(), row.begin(), row.end());
}

void PreparationRun::dropKeeps() {
    m_keeps.clear();
    m_keptRows.clear();
    m_keptBands.clear();
    m_keptPageTexts.clear();
}

void PreparationRun::keepPageText(MemoView* memo, std::size_t object) {
    // Only texts that show a page number, and not those a script handles while they print.
    if (!memo->allowExpressions() || !sourceText(memo).contains(QLatin1String("page"), Qt::CaseInsensitive))
        return;
    auto* band = qobject_cast<Band*>(memo->parentComponent());
    if (!band || hasEvents(band))
        return;
    PageText t;
    t.object = object;
    t.memo = memo;
    t.line = m_line;
    for (const DataNode* n : m_active)
        if (ReportDataSet* ds = n->data->dataSet(); ds && ds->isActive() && !ds->Eof())
            t.rows.insert(ds, snapshot(ds));
    for (auto it = m_frozen.constBegin(); it != m_frozen.constEnd(); ++it)
        t.rows.insert(it.key(), it.value());
    m_keptPageTexts.push_back(std::move(t));
}

} // namespace platform::engine
