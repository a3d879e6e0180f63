#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace platform {
class AccessQuery;
}

// The records of an open Access query as a table for a grid. The model holds no copy of the result:
// every cell is read from the query's static result when the view asks for it, so a grid over a
// large result costs the rows the view shows, and scrolling reads nothing from the data base.
//
// Columns are bound to the query's fields by name; a column whose field the query does not return
// shows empty cells. Call reset() after the query was opened, closed or given new SQL.
class AccessRecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AccessRecordModel(const platform::AccessQuery& query, QObject* parent = nullptr);

    // Removes every column.
    void clearColumns();
    // Adds a column bound to the field `fieldName`; returns its position.
    int addColumn(const QString& fieldName);
    QString columnField(int column) const;
    // Binds the columns to the query's fields again and tells the views that everything changed.
    void reset();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell, as the grid shows it.
    QString cellText(int row, int column) const;

private:
    struct Column {
        QString field;
        int fieldIndex = -1;
    };
    void bindColumns();

    const platform::AccessQuery& query_;
    QList<Column> columns_;
};
