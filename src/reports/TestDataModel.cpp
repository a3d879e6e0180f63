/*
 * Shows one SQLite table as a Qt model without holding all of its rows. The keys of the rows that
 * pass the filter are read at once and fix the row numbers, while the cell values are fetched in
 * pages on demand and kept in a small cache. Edits collect in m_pending for a single row,
 * m_editRow, and reach the table through post(). Calls start with open(), and the connection
 * passed to it is kept by pointer, so it must outlive its use here until close() or the next
 * open().
 */
#include "reports/TestDataModel.h"

#include "platform/sqlite/SqliteConnection.h"
#include "platform/text/Conversions.h"

#include <QColor>
#include <algorithm>

using platform::SqliteConnection;
using platform::SqliteStatement;

namespace {

const QString keyColumn = QStringLiteral("IDKEY");
constexpr int shownTextLength = 50;

// Blobs are read as UTF-8 text, and NULL gives an empty string through toString().
QString displayText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
        return platform::FloatToStr(v.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

} // namespace

TestDataModel::TestDataModel(QObject* parent) : QAbstractTableModel(parent) {}

TestDataModel::~TestDataModel() = default;

QString TestDataModel::quotedTable() const {
    return SqliteConnection::quoteIdentifier(m_table);
}

void TestDataModel::open(SqliteConnection& connection, const QString& table) {
    beginResetModel();
    m_connection = nullptr;
    // The old page statement is released first, since it belongs to the connection that is being
    // left.
    m_pageStatement = SqliteStatement();
    m_keys.clear();
    dropPages();
    m_columns.clear();
    m_textColumns.clear();
    m_integerColumns.clear();
    m_titles.clear();
    m_condition.clear();
    m_parameters.clear();
    m_editRow = -1;
    m_pending.clear();
    m_rowsRead = 0;
    try {
        m_table = table;
        // This statement is prepared but not stepped: it serves only to learn the column names and
        // declared types, so it costs no reading even on a large table.
        SqliteStatement probe = connection.prepare(QStringLiteral("SELECT * FROM ") + quotedTable());
        for (int c = 0; c < probe.columnCount(); ++c) {
            m_columns << probe.columnName(c);
            const QString type = probe.columnDeclaredType(c).toUpper();
            // Declared types are matched by part of the name, so INTEGER and BIGINT both count as
            // integer and VARCHAR(20) as text. A column that matches neither list is treated as a
            // real number.
            m_integerColumns << type.contains(QLatin1String("INT"));
            m_textColumns << (type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CHAR")) ||
                              type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("BLOB")));
        }
        // Rows are found, updated and deleted by this key, so a table without it cannot be shown.
        if (columnIndex(keyColumn) < 0)
            throw platform::SqliteError(
                QStringLiteral("table %1 has no key column %2").arg(table, keyColumn));
        // One statement reads a page: its rows by key, unused places bound to a key again.
        QString marks = QStringLiteral("?");
        for (int i = 1; i < PageRows; ++i)
            marks += QStringLiteral(",?");
        // The fixed number of places lets one prepared statement serve every page. The order by
        // key is required by the matching loop in page().
        m_pageStatement =
            connection.prepare(QStringLiteral("SELECT * FROM %1 WHERE \"IDKEY\" IN (%2) ORDER BY "
                                              "\"IDKEY\"")
                                   .arg(quotedTable(), marks));
        // Set only after both statements are prepared, and before readKeys(), which needs it.
        m_connection = &connection;
        readKeys();
    } catch (...) {
        // A failed open leaves an empty model instead of a half-filled one. The reset is ended
        // before the error goes on, or the views would stay in the middle of a reset.
        m_connection = nullptr;
        m_pageStatement = SqliteStatement();
        m_columns.clear();
        m_textColumns.clear();
        m_integerColumns.clear();
        m_keys.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void TestDataModel::close() {
    beginResetModel();
    m_connection = nullptr;
    m_pageStatement = SqliteStatement();
    m_keys.clear();
    // clear() alone keeps the memory of the vector, which can be large as it holds one key for
    // every row.
    m_keys.shrink_to_fit();
    dropPages();
    m_columns.clear();
    m_textColumns.clear();
    m_integerColumns.clear();
    m_condition.clear();
    m_parameters.clear();
    m_editRow = -1;
    m_pending.clear();
    endResetModel();
}

void TestDataModel::readKeys() {
    QString sql = QStringLiteral("SELECT \"IDKEY\" FROM ") + quotedTable();
    // The condition goes into the SQL as it stands, and only the parameters are bound. Its
    // question marks must therefore match them in number and order, counted from 1.
    if (!m_condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_condition;
    sql += QStringLiteral(" ORDER BY \"IDKEY\"");
    SqliteStatement keys = m_connection->prepare(sql);
    for (int i = 0; i < m_parameters.size(); ++i)
        keys.bindValue(i + 1, m_parameters.at(i));
    std::vector<qint64> read;
    while (keys.step())
        read.push_back(keys.columnInt64(0));
    // The keys are collected in a local vector first, so an error while reading leaves m_keys as
    // it was.
    m_keys = std::move(read);
}

void TestDataModel::dropPages() {
    // Once the pages are dropped, a new read error may be reported again.
    m_readFailed = false;
    m_pages.clear();
    m_pages.squeeze();
}

// Replaces the filter and drops an edit that was not posted. If the new condition fails, the old
// one is put back and its keys are read again before the error is passed on. Should that fail too,
// the grid is left empty.
void TestDataModel::setFilter(const QString& condition, const QVariantList& parameters) {
    if (!m_connection)
        return;
    const QString oldCondition = m_condition;
    const QVariantList oldParameters = m_parameters;
    beginResetModel();
    m_editRow = -1;
    m_pending.clear();
    m_condition = condition;
    m_parameters = parameters;
    try {
        readKeys();
    } catch (...) {
        m_condition = oldCondition;
        m_parameters = oldParameters;
        try {
            readKeys();
        } catch (...) {
            m_keys.clear();
        }
        dropPages();
        endResetModel();
        throw;
    }
    // The cached pages are numbered by row position, and the new key list has changed which rows
    // those are.
    dropPages();
    endResetModel();
}

void TestDataModel::refresh() {
    if (!m_connection)
        return;
    beginResetModel();
    // The unposted edit is dropped because its row number may mean another record after the keys
    // are read again. The filter stays in force.
    m_editRow = -1;
    m_pending.clear();
    dropPages();
    try {
        readKeys();
    } catch (...) {
        m_keys.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

int TestDataModel::columnIndex(const QString& name) const {
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool TestDataModel::isTextColumn(int column) const {
    return m_textColumns.value(column, false);
}

void TestDataModel::setColumnTitles(const QStringList& titles) {
    // open() clears the titles, so they have to be set after it. A column with an empty or missing
    // title shows its own name.
    m_titles = titles;
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void TestDataModel::setShadeOddTests(bool on) {
    m_shade = on;
}

// Returns a page from the cache or reads it. The reference is good only until the next call, which
// may drop or move the stored pages. The caller must pass a page that holds at least one row, as
// value() ensures with its range check.
const TestDataModel::Page& TestDataModel::page(int pageNo) const {
    auto found = m_pages.find(pageNo);
    if (found != m_pages.end()) {
        found->used = ++m_useClock;
        return *found;
    }
    if (m_pages.size() >= KeptPages) {
        // When the cache is full, the page with the lowest use number goes, which is the one not
        // asked for the longest.
        auto oldest = std::min_element(m_pages.begin(), m_pages.end(),
                                       [](const Page& a, const Page& b) { return a.used < b.used; });
        m_pages.erase(oldest);
    }
    // The last page may be short. If PageRows were 100 and there were 250 keys, page 2 would run
    // from row 200 up to 250 and hold 50 rows.
    const size_t first = size_t(pageNo) * PageRows;
    const size_t last = std::min(m_keys.size(), first + PageRows);
    const int columns = int(m_columns.size());
    Page p;
    p.values.resize((last - first) * size_t(columns));
    m_pageStatement.reset();
    // Every place must be bound anew, or keys of the page read before would remain. Surplus places
    // repeat the last key, which does not return its row twice in an IN list.
    for (int i = 0; i < PageRows; ++i)
        m_pageStatement.bindInt64(i + 1, m_keys[std::min(first + size_t(i), last - 1)]);
    // Rows come back in key order, as the keys are; a row deleted meanwhile leaves its place empty.
    size_t row = first;
    while (m_pageStatement.step()) {
        const qint64 key = m_pageStatement.columnInt64(columnIndex(keyColumn));
        // Skips keys whose rows are gone. With keys 5, 7, 9 and row 7 deleted, the result 9 moves
        // past 7, whose cells stay empty, and the values of 9 still land in their own place.
        while (row < last && m_keys[row] < key)
            ++row;
        if (row >= last)
            break;
        if (m_keys[row] != key)
            continue;
        for (int c = 0; c < columns; ++c)
            p.values[(row - first) * size_t(columns) + size_t(c)] = m_pageStatement.columnValue(c);
        ++m_rowsRead;
        ++row;
    }
    m_pageStatement.reset();
    p.used = ++m_useClock;
    return *m_pages.insert(pageNo, std::move(p));
}

QVariant TestDataModel::value(int row, int column) const {
    if (!m_connection || row < 0 || size_t(row) >= m_keys.size() || column < 0 || column >= m_columns.size())
        return QVariant();
    // A value waiting to be posted hides the stored one, so the grid shows the edit before it is
    // written.
    if (row == m_editRow) {
        auto pending = m_pending.constFind(column);
        if (pending != m_pending.constEnd())
            return *pending;
    }
    // Reading a page can throw, and the error must not pass through the view that is asking for
    // the cell.
    try {
        const Page& p = page(row / PageRows);
        return p.values[size_t(row % PageRows) * size_t(m_columns.size()) + size_t(column)];
    } catch (const std::exception& e) {
        // The cell shows empty; the reason is told once, after the drawing that asked for it.
        if (!m_readFailed) {
            m_readFailed = true;
            const QString message = QString::fromUtf8(e.what());
            auto* self = const_cast<TestDataModel*>(this);
            QMetaObject::invokeMethod(
                self, [self, message] { emit self->readFailed(message); }, Qt::QueuedConnection);
        }
        return QVariant();
    }
}

// Gives the whole text, without the cut and the replaced line breaks of the display role.
QString TestDataModel::fullText(int row, int column) const {
    return displayText(value(row, column));
}

int TestDataModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows; only the invisible root has them.
    return parent.isValid() ? 0 : int(m_keys.size());
}

int TestDataModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TestDataModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        QString text = displayText(value(index.row(), index.column()));
        if (isTextColumn(index.column())) {
            text.truncate(shownTextLength);
            // Cells show one line.
            for (QChar& c : text)
                if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                    c = QLatin1Char(' ');
        }
        return text;
    }
    case Qt::EditRole:
        // The editor gets the uncut text, so committing it does not shorten a long value.
        return displayText(value(index.row(), index.column()));
    case Qt::BackgroundRole:
        // The shading follows the number in the second column, not the row position: 3 is shaded,
        // 4 is not, and NULL counts as 0.
        if (m_shade && m_columns.size() > 1 && (value(index.row(), 1).toLongLong() & 1))
            return QColor(235, 235, 235);
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TestDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return QVariant();
    const QString title = m_titles.value(section);
    return title.isEmpty() ? m_columns.value(section) : title;
}

Qt::ItemFlags TestDataModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Text columns are closed to the in-place editor and are written through setCellText()
    // instead. The key column stays fixed because the row is found by it.
    if (index.isValid() && !isTextColumn(index.column()) && m_columns.value(index.column()) != keyColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

// Turns typed text into the value to be stored. An empty text stays an empty text in a text column
// but becomes NULL in a number column. A text that is no number makes the conversion throw, and
// setData() reports that.
QVariant TestDataModel::fromTyped(int column, const QVariant& typed) const {
    const QString text = typed.toString();
    if (isTextColumn(column))
        return text;
    if (text.trimmed().isEmpty())
        return QVariant(); // NULL
    // The test index keeps an integer; channels are real numbers.
    if (m_integerColumns.value(column, false))
        return QVariant(qlonglong(platform::StrToInt64(text.trimmed())));
    return platform::StrToFloat(text.trimmed());
}

bool TestDataModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QVariant stored;
    try {
        // The conversion comes before anything else is touched, so a wrong entry leaves the
        // pending edit as it was.
        stored = fromTyped(index.column(), value);
    } catch (const std::exception& e) {
        emit editFailed(QString::fromUtf8(e.what()));
        return false;
    }
    // Only one row can be pending, so an edit in another row first posts the earlier one. If that
    // fails, the new value is refused.
    if (m_editRow >= 0 && m_editRow != index.row()) {
        QString error;
        if (!post(error)) {
            emit editFailed(error);
            return false;
        }
    }
    m_editRow = index.row();
    m_pending.insert(index.column(), stored);
    // The whole row is announced and not just the cell; nothing has been written to the table yet.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

// Writes the pending cells of one row in a single UPDATE. Having nothing to write counts as
// success.
bool TestDataModel::post(QString& error) {
    if (m_editRow < 0)
        return true;
    const int row = m_editRow;
    const QHash<int, QVariant> pending = m_pending;
    // The edit is taken out before the attempt, so after a failure value() shows the stored data
    // again and the typed values are gone.
    m_editRow = -1;
    m_pending.clear();
    bool ok = true;
    try {
        QStringList sets;
        QList<int> columns = pending.keys();
        // A hash has no fixed order, so the columns are sorted. The SET list and the binding below
        // run over this same list and must stay in step: with columns 2 and 4 they take parameters
        // 1 and 2, and the key takes 3.
        std::sort(columns.begin(), columns.end());
        for (int c : columns)
            sets << SqliteConnection::quoteIdentifier(m_columns.at(c)) + QStringLiteral(" = ?");
        SqliteStatement update =
            m_connection->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE \"IDKEY\" = ?")
                                      .arg(quotedTable(), sets.join(QStringLiteral(", "))));
        int p = 1;
        for (int c : columns)
            update.bindValue(p++, pending.value(c));
        update.bindInt64(p, keyAt(row));
        update.execute();
        // An UPDATE that finds no row is no error for SQLite, so the count is what reveals a
        // record deleted in the meantime.
        if (m_connection->changes() != 1)
            throw platform::SqliteError(
                QStringLiteral("The record was not found: it may have been deleted."));
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        ok = false;
    }
    // The row is read again: the values written, or the stored ones after a failure.
    m_pages.remove(row / PageRows);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    // Sent after the page was dropped and the edit cleared, so a listener that reads the model
    // gets the new values.
    if (ok)
        emit dataWritten();
    return ok;
}

void TestDataModel::cancel() {
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    m_editRow = -1;
    m_pending.clear();
    // Nothing was written, so announcing the row is enough for the views to fetch the stored
    // values again.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool TestDataModel::setCellText(int row, int column, const QString& text, QString& error) {
    // An edit waiting in another row is posted first, and if that fails the new text is not
    // stored.
    if (m_editRow >= 0 && m_editRow != row && !post(error))
        return false;
    m_editRow = row;
    // The text is stored as given, without fromTyped(). Cells already pending in the same row are
    // written along with it.
    m_pending.insert(column, text);
    return post(error);
}

bool TestDataModel::deleteRow(int row, QString& error) {
    if (!m_connection || row < 0 || size_t(row) >= m_keys.size())
        return false;
    // Row numbers shift after a removal, so a pending edit could end up on another record; it is
    // dropped before the deletion.
    cancel();
    try {
        SqliteStatement del =
            m_connection->prepare(QStringLiteral("DELETE FROM %1 WHERE \"IDKEY\" = ?").arg(quotedTable()));
        del.bindInt64(1, keyAt(row));
        del.execute();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    // The views are told only after the table has accepted the deletion, so an error above leaves
    // the model with its rows. The key list must change between the begin and end calls.
    beginRemoveRows(QModelIndex(), row, row);
    // Removing the key moves every later row up by one. Pages before the one that holds this row
    // are not affected and stay in the cache.
    m_keys.erase(m_keys.begin() + row);
    // The pages from the deleted row onward hold other rows now.
    for (auto it = m_pages.begin(); it != m_pages.end();)
        it = it.key() >= row / PageRows ? m_pages.erase(it) : std::next(it);
    endRemoveRows();
    emit dataWritten();
    return true;
}
