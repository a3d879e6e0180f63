#pragma once

// The updater over Qt Network. It reads an update-information file (docs/update-information.md)
// from an https address and, on StartUpdate, fetches the package it names:
//
//  - https only, with the system's certificate checks (or the trust store given by
//    setCaCertificates); a redirect may not leave https;
//  - the package is fetched into a private temporary folder and its SHA-256 compared with the one
//    of the information before anything is kept; a package that does not match is deleted;
//  - a verified package is moved into the download folder under its own file name (made unique
//    when a file of that name is there already); the status names where it is;
//  - nothing fetched is run;
//  - each step is logged into "WUPDATE.LOG" of "Varnok/System".
//
// An empty address makes no check at all (NewVersionAvailable is false without a connection).

#include "app/TWebUpdater.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;
class QFile;

class NetworkWebUpdater : public TWebUpdater {
    Q_OBJECT
public:
    // The information file's address ("Setup"/"WEB_UPDATE_URL" for the program).
    explicit NetworkWebUpdater(const QString& address, QObject* parent = nullptr);
    ~NetworkWebUpdater() override;

    // The settings key that holds the program's update address.
    static QString AddressFromSettings();

    // Trusts only these authorities instead of the system's (for a private server, and for tests).
    void setCaCertificates(const QList<QSslCertificate>& certificates);
    // Where a verified package is moved; the user's download folder unless set.
    void setDownloadFolder(const QString& folder);
    QString downloadFolder() const { return m_downloadFolder; }
    // How long one request may take (default 30 s).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // The version the running program counts as; GetExeVersion() unless set.
    void setCurrentVersion(const QString& version) { m_currentVersion = version; }
    QString logFile() const { return m_logFile; }

    bool NewVersionAvailable() override;
    QString CurrentVersion() const override { return m_currentVersion; }
    QString NewVersion() const override { return m_newVersion; }
    void StartUpdate() override;

    // The path of the package kept by the last update (empty when none).
    QString storedPackage() const { return m_storedPackage; }

    // -1, 0 or 1 as dotted version `a` is older than, the same as or newer than `b` (missing parts
    // count as 0; a part that is not a number counts as 0).
    static int CompareVersions(const QString& a, const QString& b);

private:
    struct Information {
        QString version;
        QUrl package;
        QString packageName;
        QByteArray sha256; // 32 bytes
        QString news;
    };

    QNetworkReply* get(const QUrl& url);
    // Parses the information; on failure `error` says why.
    bool parseInformation(const QByteArray& data, Information& info, QString& error) const;
    // Status of a reply that failed; true when it failed.
    bool reportFailure(QNetworkReply* reply, int statusCode);
    void informationRead(QNetworkReply* reply);
    void packageRead(QNetworkReply* reply);
    void fail(const QString& text, int statusCode, int errorCode);
    void status(const QString& text, int statusCode, int errorCode = 0);
    void log(const QString& line) const;

    QString m_address;
    QString m_currentVersion;
    QString m_newVersion;
    QString m_downloadFolder;
    QString m_logFile;
    QString m_storedPackage;
    int m_timeoutMs = 30000;
    bool m_customTrust = false;
    QList<QSslCertificate> m_caCertificates;
    QNetworkAccessManager* m_network;
    Information m_info;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QFile> m_package;
};
