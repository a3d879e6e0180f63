#pragma once

#include "platform/report/model/ReportComponent.h"

namespace platform {

// The data-base object of reports made by older releases (class "DBXDatabase"). It loads, lists
// and converts (see the report fix-up routines) but never connects: its driver is gone.
class DbxDatabase : public ReportComponent {
    Q_OBJECT
    Q_PROPERTY(QString ConnectionName READ connectionName WRITE setConnectionName)
    Q_PROPERTY(QString DriverName READ driverName WRITE setDriverName)
    Q_PROPERTY(bool LoginPrompt READ loginPrompt WRITE setLoginPrompt)
    Q_PROPERTY(QStringList Params READ params WRITE setParams)
    Q_PROPERTY(bool Connected READ isConnected WRITE setConnected STORED false)
public:
    explicit DbxDatabase(QObject* parent = nullptr);

    QString connectionName() const { return m_connectionName; }
    void setConnectionName(const QString& v) { m_connectionName = v; }
    QString driverName() const { return m_driverName; }
    void setDriverName(const QString& v) { m_driverName = v; }
    bool loginPrompt() const { return m_loginPrompt; }
    void setLoginPrompt(bool v) { m_loginPrompt = v; }
    QStringList params() const { return m_params; }
    void setParams(const QStringList& lines) { m_params = lines; }

    bool isConnected() const { return false; }
    // Connecting throws ReportError; disconnecting does nothing.
    void setConnected(bool on);

private:
    QString m_connectionName;
    QString m_driverName;
    bool m_loginPrompt = true;
    QStringList m_params;
};

} // namespace platform
