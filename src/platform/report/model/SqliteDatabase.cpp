/*
 * Opens and closes the one SQLite file behind a report's queries. The path is looked up in the
 * parameter lines each time a connection is made, so changed lines take effect at the next connect
 * and leave an open connection alone. The connection is made and dropped in setConnected only;
 * connection() and tableNames() go through it and so connect on demand.
 */
#include "platform/report/model/SqliteDatabase.h"

#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"
#include "platform/sqlite/SqliteConnection.h"

#include <QFileInfo>

namespace platform {

SqliteDatabase::SqliteDatabase(QObject* parent) : ReportComponent(parent) {}

SqliteDatabase::~SqliteDatabase() {
    setConnected(false);
}

QString SqliteDatabase::databaseFile() const {
    static const QLatin1String key("Database=");
    for (const QString& line : m_params)
        if (line.startsWith(key, Qt::CaseInsensitive))
            return line.mid(key.size());
    return QString();
}

void SqliteDatabase::setDatabaseFile(const QString& path) {
    const QString line = QStringLiteral("Database=") + path;
    if (m_params.isEmpty())
        m_params << line;
    else
        m_params[0] = line;
}

bool SqliteDatabase::isConnected() const {
    return m_connection && m_connection->isOpen();
}

void SqliteDatabase::setConnected(bool on) {
    if (!on) {
        if (m_connection) {
            // Queries drop their statements on this signal, so it must come while the connection
            // still exists: SQLite wants statements finalized before their connection closes.
            emit aboutToDisconnect();
            m_connection.reset();
        }
        return;
    }
    if (isConnected())
        return;
    if (m_driverName.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0)
        throw ReportError(QStringLiteral("%1: the driver \"%2\" is not supported").arg(name(), m_driverName));
    const QString file = databaseFile();
    if (file.isEmpty())
        throw ReportError(QStringLiteral("%1: no data-base file is named (Database=)").arg(name()));
    const QString path = QFileInfo(file).absoluteFilePath();
    const Report* r = report();
    if (r && !r->isDatabaseFileAllowed(path))
        throw ReportError(QStringLiteral("%1: the data-base file %2 is not allowed here").arg(name(), file));
    // The connection stays local until it is open and its authorizer is on; a throw on the way
    // leaves isConnected() false.
    auto connection = std::make_unique<SqliteConnection>();
    try {
        // Reports only read: the file is opened read-only and every statement passes the
        // read-only authorizer as well.
        connection->open(path, SqliteConnection::ReadOnly);
        connection->setReadOnlyAuthorizer(true);
    } catch (const std::exception& e) {
        throw ReportError(QStringLiteral("%1: %2").arg(name(), QString::fromUtf8(e.what())));
    }
    m_connection = std::move(connection);
}

SqliteConnection& SqliteDatabase::connection() {
    setConnected(true);
    // setConnected(true) either leaves an open connection or throws, so the pointer is not null
    // here.
    return *m_connection;
}

QStringList SqliteDatabase::tableNames() {
    try {
        return connection().tableNames();
    } catch (const ReportError&) {
        throw;
    } catch (const std::exception& e) {
        throw ReportError(QString::fromUtf8(e.what()));
    }
}

} // namespace platform
