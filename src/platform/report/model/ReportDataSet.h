#pragma once

#include "platform/report/model/ReportComponent.h"
#include "platform/script/ScriptResolver.h"

#include <QHash>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform {

// A data set of a report: rows of named fields that data bands walk and expressions read as
// [Alias."Field"]. Fields are reached by their display names: FieldAliases holds lines
// "column=display name"; a column without a line keeps its own name. Names are matched without
// regard to case.
//
// Protocol: Open (or First, which opens when needed), then First / Next until Eof, GetValue of a
// field of the current row, Close. A data set with a Master data set is its detail: its query
// parameters are bound from the master's current row at every First (see SqliteQuery).
class ReportDataSet : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(QString UserName READ userName WRITE setUserName)
    Q_PROPERTY(QStringList FieldAliases READ fieldAliases WRITE setFieldAliases)
    Q_PROPERTY(QString Master READ masterName WRITE setMasterName)
public:
    // The broad type of a field, as the designer and the display formats need it.
    enum class FieldType { Unknown, Integer, Float, Text, Blob, DateTime, Boolean };

    explicit ReportDataSet(QObject* parent = nullptr);
    ~ReportDataSet() override;

    bool isDataSet() const override { return true; }

    QString userName() const { return m_userName; }
    void setUserName(const QString& v) { m_userName = v; }
    QStringList fieldAliases() const { return m_aliases; }
    void setFieldAliases(const QStringList& lines);
    QString masterName() const { return m_master; }
    void setMasterName(const QString& v) { m_master = v; }
    ReportDataSet* master() const;

    // Throw ReportError when the data set cannot be opened or read.
    void Open();
    void Close();
    void First();
    void Next();
    bool Eof() const;
    bool isActive() const { return m_active; }
    // The number of the current row from 0 (-1 before First).
    int recNo() const { return m_recNo; }

    // Fields by display name. Before the data set is open these come from its description
    // (describe()), which prepares a query without reading rows.
    QStringList GetFieldList();
    bool HasField(const QString& displayName);
    FieldType fieldType(const QString& displayName);
    bool isNumericField(const QString& displayName);
    // The value of a field of the current row (null when no row is current); throws ReportError
    // for an unknown field.
    QVariant GetValue(const QString& displayName);
    // A field's column index, for reading many rows through valueAt: resolved once, valid while the
    // data set's columns stay the same (throws ReportError for an unknown field, as GetValue).
    int fieldIndex(const QString& displayName);
    // The value of column `index` (from fieldIndex) of the current row; null when no row is current.
    QVariant valueAt(int index) const;
    // The same value when it is a number (integer or floating point), without a QVariant; false
    // for any other value, or no current row.
    bool numberAt(int index, double& out) const;
    // Column `index` (from fieldIndex) of the current row as a floating-point number, kept up to
    // date at every change of row: the cell holds a number while the current row holds a
    // floating-point number there (what valueAt gives as a double: not an integer, a text, NULL,
    // nor when no row is current) and the cells are not held. The cell stays where it is until
    // releaseNumberCells or the end of the data set; once the columns or the field aliases change,
    // the cells given out before hold no number any more. nullptr for a column that does not exist.
    const ScriptNumberSlot* numberCell(int index);
    // While held, the cells hold no number (for a reader that shows a copy of an earlier row).
    void holdNumberCells(bool hold);
    // Frees the cells given out: nobody may read them any more.
    void releaseNumberCells();
    // The display name of a column and the column of a display name (empty when unknown).
    QString displayNameOf(const QString& column) const;
    QString columnOf(const QString& displayName);

    // The engine brackets each preparation of the report (both passes) with these. Within one,
    // the data base does not change, so a subclass may keep the rows of a query run again with
    // the same parameters (a detail band's query in the second pass) instead of running it again.
    virtual void preparationStarted() {}
    virtual void preparationEnded() {}

protected:
    struct Column {
        QString name;
        FieldType type = FieldType::Unknown;
    };
    // Subclasses: open and make the first row current (or none); describe the columns; step.
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    // Makes the first row current again (re-running the query with fresh parameters); false when
    // there is no row.
    virtual bool doFirst() = 0;
    virtual bool doNext() = 0;
    virtual QVariant doValue(int column) const = 0;
    // A number's value, for subclasses that can read one directly (false: ask doValue).
    virtual bool doNumber(int column, double& out) const {
        Q_UNUSED(column);
        Q_UNUSED(out);
        return false;
    }
    // A floating-point number's value, false for any other value (by default read through doValue).
    virtual bool doDouble(int column, double& out) const;
    // The columns; called after doOpen, or on a closed data set for the field list (may prepare
    // without reading).
    virtual QList<Column> describe() = 0;
    // Subclasses call this when what they would describe changes (new SQL).
    void invalidateColumns();

private:
    int columnIndex(const QString& displayName);
    int findColumn(const QString& displayName) const;
    void ensureColumns();
    // Cells of the columns or aliases that were: they hold no number from now on.
    void retireNumberCells();
    void refreshNumberCells();

    QString m_userName;
    QStringList m_aliases;
    QString m_master;
    bool m_active = false;
    bool m_eof = true;
    int m_recNo = -1;
    QList<Column> m_columns;
    bool m_columnsKnown = false;
    // Names asked before and their columns (-1 unknown); cleared when the columns or aliases change.
    QHash<QString, int> m_indexCache;
    struct NumberCell {
        int column = 0;
        std::unique_ptr<ScriptNumberSlot> slot;
    };
    std::vector<NumberCell> m_cells; // kept up to date with the current row
    std::vector<std::unique_ptr<ScriptNumberSlot>> m_retiredCells;
    bool m_cellsHeld = false;
};

} // namespace platform
