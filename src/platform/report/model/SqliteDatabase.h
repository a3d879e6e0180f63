#pragma once

#include "platform/report/model/ReportComponent.h"

#include <memory>

namespace platform {

class SqliteConnection;

// The data-base object of a report's data page: a connection to one SQLite file, described by
// parameter lines ("Database=<path>", "DriverName=SQLite", "FailIfMissing=False").
//
// It connects only when told (setConnected(true) or a query that needs it), never while a template
// is read, and then opens only the file of its first "Database=" line, after the report's database
// file filter allowed it. Reports only read: the file is opened read-only (a missing file is an
// error, whatever "FailIfMissing" says; nothing is created) and every statement passes the
// connection's read-only authorizer. LoginPrompt is kept for the designer; SQLite asks for no
// login. Connected is a run-time state and is not stored.
class SqliteDatabase : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(QString DriverName READ driverName WRITE setDriverName)
    Q_PROPERTY(bool LoginPrompt READ loginPrompt WRITE setLoginPrompt)
    Q_PROPERTY(QStringList Params READ params WRITE setParams)
    Q_PROPERTY(bool Connected READ isConnected WRITE setConnected STORED false)
public:
    explicit SqliteDatabase(QObject* parent = nullptr);
    ~SqliteDatabase() override;

    QString driverName() const { return m_driverName; }
    void setDriverName(const QString& v) { m_driverName = v; }
    bool loginPrompt() const { return m_loginPrompt; }
    void setLoginPrompt(bool v) { m_loginPrompt = v; }
    QStringList params() const { return m_params; }
    void setParams(const QStringList& lines) { m_params = lines; }

    // The path of the first "Database=" line (key without regard to case), empty when none.
    QString databaseFile() const;
    // Replaces the first parameter line by "Database=<path>" (or adds it when there is none).
    void setDatabaseFile(const QString& path);

    bool isConnected() const;
    // Connecting throws ReportError when the driver is not SQLite, no file is named, the report's
    // filter refuses the file, or SQLite cannot open it. Disconnecting closes the queries' cursors.
    void setConnected(bool on);
    // The open connection (connects when needed); its read-only authorizer is on.
    SqliteConnection& connection();
    // The table names of the connection (connects when needed).
    QStringList tableNames();

signals:
    void aboutToDisconnect();

private:
    QString m_driverName = QStringLiteral("SQLite");
    bool m_loginPrompt = true;
    QStringList m_params;
    std::unique_ptr<SqliteConnection> m_connection;
};

} // namespace platform
