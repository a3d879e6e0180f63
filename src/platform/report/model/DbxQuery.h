#pragma once

#include "platform/report/model/ReportDataSet.h"

namespace platform {

// The query of reports made by older releases (class "DBXQuery"): SQL text, field aliases and
// a data-base link are kept for listing and conversion; opening it throws ReportError.
class DbxQuery : public ReportDataSet {
    Q_OBJECT
    Q_PROPERTY(QString SQL READ sql WRITE setSql)
    Q_PROPERTY(QString Database READ databaseName WRITE setDatabaseName)
    Q_PROPERTY(QStringList Params READ params WRITE setParams)
public:
    explicit DbxQuery(QObject* parent = nullptr);

    QString sql() const { return m_sql; }
    void setSql(const QString& v) { m_sql = v; }
    QString databaseName() const { return m_database; }
    void setDatabaseName(const QString& v) { m_database = v; }
    QStringList params() const { return m_params; }
    void setParams(const QStringList& lines) { m_params = lines; }

protected:
    void doOpen() override;
    void doClose() override {}
    bool doFirst() override { return false; }
    bool doNext() override { return false; }
    QVariant doValue(int) const override { return QVariant(); }
    // A legacy query has no columns that can be known.
    QList<Column> describe() override { return {}; }

private:
    QString m_sql;
    QString m_database;
    QStringList m_params;
};

} // namespace platform
