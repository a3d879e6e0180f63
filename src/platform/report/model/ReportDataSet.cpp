/*
 * Walks the rows of a data set whose storage subclasses supply through the do... methods and
 * describe(). Open, First, Next and Close move one shared state (m_active, m_eof, m_recNo), and
 * each ends a change by refreshing the number cells. Names are resolved through aliases to column
 * indexes, which are cached. A change of aliases or columns must therefore clear that cache and
 * retire the cells.
 */
#include "platform/report/model/ReportDataSet.h"

#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"

#include <algorithm>

namespace platform {

ReportDataSet::ReportDataSet(QObject* parent) : ReportComponent(parent) {}

ReportDataSet::~ReportDataSet() = default;

void ReportDataSet::setFieldAliases(const QStringList& lines) {
    m_aliases = lines;
    m_indexCache.clear();
    retireNumberCells();
}

void ReportDataSet::invalidateColumns() {
    m_columnsKnown = false;
    m_indexCache.clear();
    retireNumberCells();
}

// Looked up by name at each call, so no pointer to the master is kept; nullptr without a name or a
// report.
ReportDataSet* ReportDataSet::master() const {
    if (m_master.isEmpty())
        return nullptr;
    Report* r = report();
    return r ? r->GetDataset(m_master) : nullptr;
}

void ReportDataSet::Open() {
    if (m_active)
        return;
    // Runs before m_active is set: if it throws, the data set still counts as closed.
    doOpen();
    m_active = true;
    m_indexCache.clear();
    QList<Column> columns = describe();
    const auto sameName = [](const Column& a, const Column& b) { return a.name == b.name; };
    // Only names, their order and their count are compared. Reopening with the same columns keeps
    // the cells handed out earlier valid.
    if (!m_columnsKnown ||
        !std::equal(columns.begin(), columns.end(), m_columns.begin(), m_columns.end(), sameName))
        retireNumberCells();
    m_columns = std::move(columns);
    m_columnsKnown = true;
    // No row is current after Open alone; First has to fetch one.
    m_recNo = -1;
    m_eof = true;
    refreshNumberCells();
}

void ReportDataSet::Close() {
    if (!m_active)
        return;
    // Cleared before the refresh, so the cells are emptied without reading a row, and before
    // doClose ends the source.
    m_active = false;
    m_eof = true;
    m_recNo = -1;
    refreshNumberCells();
    doClose();
}

void ReportDataSet::First() {
    Open();
    m_eof = !doFirst();
    m_recNo = m_eof ? -1 : 0;
    refreshNumberCells();
}

void ReportDataSet::Next() {
    if (!m_active || m_eof)
        return;
    // At the end m_recNo stays on the last row: after three rows it remains 2 while Eof() is true.
    m_eof = !doNext();
    if (!m_eof)
        ++m_recNo;
    refreshNumberCells();
}

bool ReportDataSet::Eof() const {
    return !m_active || m_eof;
}

void ReportDataSet::ensureColumns() {
    if (!m_columnsKnown) {
        m_indexCache.clear();
        retireNumberCells();
        m_columns = describe();
        m_columnsKnown = true;
    }
}

QString ReportDataSet::displayNameOf(const QString& column) const {
    for (const QString& line : m_aliases) {
        const int eq = line.indexOf(QLatin1Char('='));
        // The first matching line wins. Spaces around the column name are ignored, but the display
        // name is taken as written: "id=a=b" gives "a=b". A line starting with "=" is skipped.
        if (eq > 0 && line.left(eq).trimmed().compare(column, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return column;
}

int ReportDataSet::columnIndex(const QString& displayName) {
    ensureColumns();
    const auto known = m_indexCache.constFind(displayName);
    if (known != m_indexCache.constEnd())
        return known.value();
    const int i = findColumn(displayName);
    // Misses are cached too, as -1. Keys keep their case, so "ID" and "id" take two entries with
    // the same index.
    m_indexCache.insert(displayName, i);
    return i;
}

// With columns A, B and the line "A=B", asking for "B" gives 0, since A now shows that name first.
int ReportDataSet::findColumn(const QString& displayName) const {
    // Display names first (an alias may reuse another column's name), then column names.
    for (int i = 0; i < m_columns.size(); ++i)
        if (displayNameOf(m_columns[i].name).compare(displayName, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(displayName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ReportDataSet::columnOf(const QString& displayName) {
    const int i = columnIndex(displayName);
    return i < 0 ? QString() : m_columns[i].name;
}

QStringList ReportDataSet::GetFieldList() {
    ensureColumns();
    QStringList out;
    for (const Column& c : m_columns)
        out << displayNameOf(c.name);
    return out;
}

bool ReportDataSet::HasField(const QString& displayName) {
    return columnIndex(displayName) >= 0;
}

ReportDataSet::FieldType ReportDataSet::fieldType(const QString& displayName) {
    const int i = columnIndex(displayName);
    return i < 0 ? FieldType::Unknown : m_columns[i].type;
}

bool ReportDataSet::isNumericField(const QString& displayName) {
    const FieldType t = fieldType(displayName);
    return t == FieldType::Integer || t == FieldType::Float;
}

QVariant ReportDataSet::GetValue(const QString& displayName) {
    return valueAt(fieldIndex(displayName));
}

int ReportDataSet::fieldIndex(const QString& displayName) {
    const int i = columnIndex(displayName);
    if (i < 0)
        throw ReportError(QStringLiteral("Field \"%1\" not found in %2").arg(displayName, name()));
    return i;
}

// False can also mean that the subclass has no direct read, so the value may still be a number
// through valueAt.
bool ReportDataSet::numberAt(int index, double& out) const {
    if (!m_active || m_eof || index < 0 || index >= m_columns.size())
        return false;
    return doNumber(index, out);
}

bool ReportDataSet::doDouble(int column, double& out) const {
    const ScriptValue v = ScriptValue::fromVariant(doValue(column));
    if (v.type() != ScriptValue::Type::Double)
        return false;
    out = v.doubleValue();
    return true;
}

// Asking twice for a column gives the same cell. Slots are allocated singly, so growth of m_cells
// does not move them.
const ScriptNumberSlot* ReportDataSet::numberCell(int index) {
    ensureColumns();
    if (index < 0 || index >= m_columns.size())
        return nullptr;
    for (const NumberCell& c : m_cells)
        if (c.column == index)
            return c.slot.get();
    m_cells.push_back({index, std::make_unique<ScriptNumberSlot>()});
    // Fills the new cell from the current row at once, without waiting for the next move.
    refreshNumberCells();
    return m_cells.back().slot.get();
}

void ReportDataSet::holdNumberCells(bool hold) {
    if (hold == m_cellsHeld)
        return;
    m_cellsHeld = hold;
    refreshNumberCells();
}

void ReportDataSet::releaseNumberCells() {
    m_cells.clear();
    m_retiredCells.clear();
}

// Slots are moved aside, not freed, because readers may still hold their pointers; they then see
// isNumber false.
void ReportDataSet::retireNumberCells() {
    for (NumberCell& c : m_cells) {
        c.slot->isNumber = false;
        m_retiredCells.push_back(std::move(c.slot));
    }
    m_cells.clear();
}

void ReportDataSet::refreshNumberCells() {
    if (m_cells.empty())
        return;
    const bool onRow = m_active && !m_eof && !m_cellsHeld;
    // Off a row doDouble is not called. The old value may stay in the slot, so readers must check
    // isNumber first.
    for (NumberCell& c : m_cells)
        c.slot->isNumber = onRow && doDouble(c.column, c.slot->value);
}

QVariant ReportDataSet::valueAt(int index) const {
    if (!m_active || m_eof || index < 0 || index >= m_columns.size())
        return QVariant();
    return doValue(index);
}

} // namespace platform
