#pragma once

#include "platform/report/model/ReportDataSet.h"

#include <QPointer>
#include <memory>
#include <vector>

namespace platform {

class SqliteDatabase;
class SqliteStatement;

// A query of a report's data page: SQL text run on a data-base object, rows read one at a time.
// Database names the data-base object; without it (or when it names none) the query uses the
// data page's first SqliteDatabase. The SQL always runs through the connection's read-only
// authorizer: a statement that would write, ATTACH or change state fails to open.
//
// Parameters (":name" in the SQL) are bound at every First: a Params line "name=expression" is
// evaluated with the report's Calc; otherwise a field of the master data set's current row with
// that name; otherwise NULL.
class SqliteQuery : public ReportDataSet {
    Q_OBJECT
    Q_PROPERTY(QString SQL READ sql WRITE setSql)
    Q_PROPERTY(QString Database READ databaseName WRITE setDatabaseName)
    Q_PROPERTY(QStringList Params READ params WRITE setParams)
public:
    explicit SqliteQuery(QObject* parent = nullptr);
    ~SqliteQuery() override;

    QString sql() const { return m_sql; }
    // Changing the SQL closes an open query.
    void setSql(const QString& v);
    QString databaseName() const { return m_database; }
    // Changing the link closes an open query.
    void setDatabaseName(const QString& v);
    // Links the query to a data-base object (by its name).
    void setDatabase(SqliteDatabase* db);
    // The linked data-base object, else the first of the data page; nullptr when there is none.
    SqliteDatabase* database() const;
    QStringList params() const { return m_params; }
    void setParams(const QStringList& lines) { m_params = lines; }

    // Within a preparation, the rows of a small result (up to kKeptRows rows, read to its end)
    // are kept with the parameter values they were read with; a First with the same values reads
    // them again from memory. Up to kKeptResults results and kKeptCells cells (rows x columns) a
    // query; all dropped when the preparation ends, or the SQL or the data base changes.
    static constexpr int kKeptRows = 256;
    static constexpr int kKeptResults = 64;
    static constexpr qsizetype kKeptCells = 65536;
    void preparationStarted() override;
    void preparationEnded() override;

protected:
    void doOpen() override;
    void doClose() override;
    bool doFirst() override;
    bool doNext() override;
    QVariant doValue(int column) const override;
    bool doNumber(int column, double& out) const override;
    bool doDouble(int column, double& out) const override;
    QList<Column> describe() override;

private:
    void prepare();
    // Binds every parameter; the values bound, in order.
    QVariantList bindParameters();

    struct KeptResult {
        QVariantList parameters;
        QList<QVariantList> rows;
        qsizetype cells = 0; // rows x columns
    };
    void forgetResults();
    void keepRow(bool row);
    // A cell of the kept row being read as a number: a real, or an integer when `integers`.
    bool keptNumber(int column, bool integers, double& out) const;

    bool m_keeping = false;               // within a preparation
    std::vector<KeptResult> m_kept;       // complete results of this preparation
    qsizetype m_keptCells = 0;            // their cells
    const KeptResult* m_replay = nullptr; // the kept result being read, or none
    int m_replayRow = 0;
    bool m_recording = false; // the rows read so far go into m_recorded
    KeptResult m_recorded;

    QString m_sql;
    QString m_database;
    QStringList m_params;
    std::unique_ptr<SqliteStatement> m_statement;
    QPointer<SqliteDatabase> m_openOn;
};

} // namespace platform
