#pragma once

// The update service behind the update prompt (TFWebUpdate_APP): it tells whether a newer version
// of the program is offered and fetches it, reporting what it does through its signals. The
// program uses NetworkWebUpdater (NetworkWebUpdater.h); tests give the prompt one of their own.
//
// Nothing an updater fetches is ever run: a verified package is only kept in the user's download
// folder, for the package manager.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The status codes of TWebUpdater::Status. The error code that comes with a status is 0 when all
// is well, 1 for a notice, and above 1 for a failure (the HTTP status when the server sent one).
enum TWebUpdateStatus {
    WUS_Connecting = 0,          // reading the update information
    WUS_ConnectFailed = 1,       // the server could not be reached
    WUS_InfoFailed = 2,          // the update information is missing or not valid
    WUS_InfoRead = 3,            // the update information was read
    WUS_NoUpdate = 4,            // nothing newer is offered; the update ends
    WUS_Downloading = 5,         // the package is being fetched
    WUS_Downloaded = 6,          // the package was fetched
    WUS_Verified = 7,            // the package's SHA-256 matches the information
    WUS_DownloadFailed = 8,      // the package could not be fetched
    WUS_DigestMismatch = 9,      // the package's SHA-256 does not match: nothing is kept
    WUS_StoreFailed = 10,        // the package could not be moved into the download folder
    WUS_CertificateRefused = 11, // the server's certificate is not trusted
    WUS_Stored = 12,             // the package is in the download folder (the text names the file)
    WUS_NotHttps = 16,           // an address that is not https: refused
    WUS_TimedOut = 17,           // the server did not answer in time
};

class TWebUpdater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TWebUpdater() override = default;

    // Reads the update information and tells whether it offers a version newer than the running
    // one. Returns when it knows (bounded in time); false when no check can be made.
    virtual bool NewVersionAvailable() = 0;
    // "a.b.c.d" of the running program, and of the version offered (empty until it is known).
    virtual QString CurrentVersion() const = 0;
    virtual QString NewVersion() const = 0;
    // Starts the update and returns at once; it ends with Success, or with a failure status.
    virtual void StartUpdate() = 0;

signals:
    // Progress of a file being fetched; `size` is 0 or less while unknown.
    void FileProgress(const QString& file, qint64 position, qint64 size);
    // The news text of the update information.
    void WhatsNew(const QString& text);
    // The update ended well.
    void Success();
    void Status(const QString& text, int statusCode, int errorCode);
};

// Makes the updater of the update prompt; the default makes a NetworkWebUpdater on the address of
// the settings. Tests replace it.
using TWebUpdaterFactory = std::function<std::unique_ptr<TWebUpdater>()>;
TWebUpdaterFactory& webUpdaterFactory();
