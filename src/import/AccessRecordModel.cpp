/*
 * Feeds a grid from an Access query by pairing each column's field name with that field's index in
 * the query, and reading cells through the index on demand. The indexes are looked up when a
 * column is added and again in reset(), so they hold only until the query's fields change.
 */
#include "import/AccessRecordModel.h"

#include "platform/access/AccessQuery.h"

// Only a reference to the query is kept, so the query must outlive the model.
AccessRecordModel::AccessRecordModel(const platform::AccessQuery& query, QObject* parent)
    : QAbstractTableModel(parent), query_(query) {}

void AccessRecordModel::clearColumns() {
    beginResetModel();
    columns_.clear();
    endResetModel();
}

// The position is the column count before the append: with two columns present, the new one gets
// 2.
int AccessRecordModel::addColumn(const QString& fieldName) {
    const int position = static_cast<int>(columns_.size());
    beginInsertColumns(QModelIndex(), position, position);
    columns_.append({fieldName, query_.fieldIndex(fieldName)});
    endInsertColumns();
    return position;
}

QString AccessRecordModel::columnField(int column) const {
    return column >= 0 && column < columns_.size() ? columns_[column].field : QString();
}

void AccessRecordModel::bindColumns() {
    for (Column& c : columns_)
        c.fieldIndex = query_.fieldIndex(c.field);
}

// Rebinding happens inside the reset bracket, so views read again only once the indexes match the
// query's present fields.
void AccessRecordModel::reset() {
    beginResetModel();
    bindColumns();
    endResetModel();
}

// A table's cells have no children, hence 0 under a valid parent.
int AccessRecordModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : query_.recordCount();
}

int AccessRecordModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// A negative field index marks a column without a field and gives empty text; the row is passed to
// the query unchecked.
QString AccessRecordModel::cellText(int row, int column) const {
    if (column < 0 || column >= columns_.size() || columns_[column].fieldIndex < 0)
        return QString();
    return query_.value(row, columns_[column].fieldIndex).toDisplayString();
}

QVariant AccessRecordModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() < columns_.size() &&
        columns_[index.column()].fieldIndex >= 0) {
        // Alignment is judged from each cell's own value, so one column can mix right-aligned
        // numbers with cells left to the view's default.
        const platform::AccessValue::Kind kind =
            query_.value(index.row(), columns_[index.column()].fieldIndex).kind();
        if (kind == platform::AccessValue::Kind::Number)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant AccessRecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columnField(section);
    return section + 1;
}
