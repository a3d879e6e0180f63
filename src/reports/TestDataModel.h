#pragma once

#include "platform/sqlite/SqliteStatement.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace platform {
class SqliteConnection;
}

// A staged table of the temporary data base ("Data" or "Info") as a grid model, rows in the order
// of the key column IDKEY. It never holds the whole table: opening reads the keys of the rows that
// pass the filter, and the rows themselves are read by key, a page at a time, when the view asks for
// them; a few recent pages are kept.
//
// Editing follows a data set's rules: setData on a cell puts its row into edit mode with the new
// value pending; post() writes the pending values with one UPDATE of bound values, cancel() drops
// them. Text-like columns (declared TEXT or BLOB) show their first 50 characters and are not edited
// in place (setCellText writes them). Filters are SQL conditions with '?' parameters and the values
// bound to them, so that a typed value never becomes SQL text.
class TestDataModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TestDataModel(QObject* parent = nullptr);
    ~TestDataModel() override;

    // Shows the table of the connection (which must outlive the model, or close() be called first).
    // Throws platform::SqliteError when the table cannot be read.
    void open(platform::SqliteConnection& connection, const QString& table);
    void close();
    bool isOpen() const { return m_connection != nullptr; }
    QString table() const { return m_table; }

    // The condition rows must meet (empty: every row) and the values of its parameters. The keys
    // are read again; a condition that fails to prepare throws and leaves the filter as it was.
    void setFilter(const QString& condition, const QVariantList& parameters);
    QString filter() const { return m_condition; }
    // Reads the keys and rows again (edits pending are dropped).
    void refresh();

    QString columnName(int column) const { return m_columns.value(column); }
    int columnIndex(const QString& name) const;
    bool isTextColumn(int column) const;
    // Column titles shown in the header (the column name where none is given).
    void setColumnTitles(const QStringList& titles);
    // Whether rows of odd test index (the value of column 1) are shaded.
    void setShadeOddTests(bool on);

    // The value as stored (pending edits included).
    QVariant value(int row, int column) const;
    // The whole text of a cell, read from the data base.
    QString fullText(int row, int column) const;
    qint64 keyAt(int row) const { return m_keys.at(size_t(row)); }

    // Editing. An edit of another row while one is in edit mode posts that one first.
    bool isEditing() const { return m_editRow >= 0; }
    int editRow() const { return m_editRow; }
    // Writes the pending values. On failure the row is as it was before the edit, the error is in
    // `error` and false comes back.
    bool post(QString& error);
    void cancel();
    // Stores the whole text of a text-like cell and posts it.
    bool setCellText(int row, int column, const QString& text, QString& error);
    bool deleteRow(int row, QString& error);

    // Rows read from the data base since open (for the measure of lazy reading).
    qint64 rowsRead() const { return m_rowsRead; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A post or a deletion changed the data base.
    void dataWritten();
    // The edit error of setData (a value that does not fit its column).
    void editFailed(const QString& error);
    // Rows could not be read for the view (they show empty).
    void readFailed(const QString& error);

private:
    static constexpr int PageRows = 128;
    static constexpr int KeptPages = 12;
    struct Page {
        std::vector<QVariant> values; // rows × columns
        quint64 used = 0;
    };
    const Page& page(int pageNo) const;
    void readKeys();
    void dropPages();
    // A typed value converted for the column's type; throws with the conversion's message.
    QVariant fromTyped(int column, const QVariant& typed) const;
    QString quotedTable() const;

    platform::SqliteConnection* m_connection = nullptr;
    QString m_table;
    QStringList m_columns;
    QList<bool> m_textColumns;
    QList<bool> m_integerColumns;
    QStringList m_titles;
    bool m_shade = false;
    QString m_condition;
    QVariantList m_parameters;
    std::vector<qint64> m_keys;
    mutable QHash<int, Page> m_pages;
    mutable quint64 m_useClock = 0;
    mutable qint64 m_rowsRead = 0;
    mutable bool m_readFailed = false;
    mutable platform::SqliteStatement m_pageStatement;
    int m_editRow = -1;
    QHash<int, QVariant> m_pending; // column → value of the row in edit mode
};
