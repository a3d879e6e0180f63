/*
 * Looks for a newer version over https and fetches its package. NewVersionAvailable waits in a
 * local event loop for its answer, while StartUpdate returns at once and goes on through the
 * finished signals: informationRead parses the answer and starts the download, then packageRead
 * checks and stores the file. Both ways share get, reportFailure and parseInformation. m_info
 * carries the parsed information from one callback to the next. m_work and m_package are set only
 * while a package is being handled; fail drops both, and the download callbacks test m_package
 * before they use it.
 */
#include "app/NetworkWebUpdater.h"
#include "platform/stream/DurableSave.h"

#include "documents/FileUtils.h"
#include "documents/UserData.h"
#include "platform/ini/IniFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// 65536 bytes; the progress handlers abort a reply that passes this, so readAll never has to take
// in a large body.
constexpr qint64 kMaxInformationBytes = 64 * 1024;
// Above any package this program would be shipped in; a server sending more is refused.
constexpr qint64 kMaxPackageBytes = qint64(4) * 1024 * 1024 * 1024;

bool isHttps(const QUrl& url) {
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

// The name a package is kept under: the last part of its address, refused when it could name
// anything but one plain file of the download folder.
QString packageFileName(const QUrl& url) {
    // Decoded before the tests, so that they see the characters the file name would really have.
    // The leading-dot test refuses "..", as well as hidden files.
    const QString name = url.fileName(QUrl::FullyDecoded);
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\'))
        return QString();
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QString();
    }
    return name;
}

// `name` in `folder`, with " (2)", " (3)", ... before its extension while such a file exists.
QString uniquePath(const QString& folder, const QString& name) {
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    // Only the last dot counts: "reader.tar.gz" becomes "reader.tar (2).gz". With no dot, the
    // number goes at the end of the name.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace

// The factory is returned by reference, so a caller can put another one in its place. The default
// reads the address each time it makes an updater, not once at start-up.
TWebUpdaterFactory& webUpdaterFactory() {
    static TWebUpdaterFactory factory = [] {
        return std::make_unique<NetworkWebUpdater>(NetworkWebUpdater::AddressFromSettings());
    };
    return factory;
}

NetworkWebUpdater::NetworkWebUpdater(const QString& address, QObject* parent)
    : TWebUpdater(parent), m_address(address.trimmed()), m_currentVersion(GetExeVersion()),
      m_downloadFolder(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)),
      m_logFile(GetUserDataPath(QStringLiteral("Varnok/System")) + QStringLiteral("WUPDATE.LOG")),
      m_network(new QNetworkAccessManager(this)) {
    // A redirect from https to http ends the reply with InsecureRedirectError, which reportFailure
    // turns into WUS_NotHttps. Redirects to another https address are followed.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// Defined here because the header only forward-declares QTemporaryDir and QFile, and the
// unique_ptr members need the complete types to delete them.
NetworkWebUpdater::~NetworkWebUpdater() = default;

QString NetworkWebUpdater::AddressFromSettings() {
    try {
        return ReadSetupString(QStringLiteral("Setup"), QStringLiteral("WEB_UPDATE_URL"));
    } catch (const std::exception&) {
        // Unreadable settings count as no address, which makes NewVersionAvailable return false
        // without a request.
        return QString();
    }
}

void NetworkWebUpdater::setCaCertificates(const QList<QSslCertificate>& certificates) {
    m_caCertificates = certificates;
    // A separate flag, so that an empty list means "trust no authority" rather than "use the
    // system's". It takes effect with the next request, as get reads it each time.
    m_customTrust = true;
}

void NetworkWebUpdater::setDownloadFolder(const QString& folder) {
    m_downloadFolder = folder;
}

// Parts are compared as numbers, not as text: "1.10" against "1.9" gives 10 > 9 and so 1, while
// "2" against "2.0" gives 0 because the missing part is filled in.
int NetworkWebUpdater::CompareVersions(const QString& a, const QString& b) {
    const QStringList pa = a.trimmed().split(u'.');
    const QStringList pb = b.trimmed().split(u'.');
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qlonglong x = i < pa.size() ? pa.at(i).toLongLong() : 0;
        const qlonglong y = i < pb.size() ? pb.at(i).toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// The file is opened and closed for each line, so what was logged stays on disk if the program
// ends during an update. A log that cannot be opened is skipped and does not stop the update.
void NetworkWebUpdater::log(const QString& line) const {
    QDir().mkpath(QFileInfo(m_logFile).absolutePath());
    QFile file(m_logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write((QDateTime::currentDateTime().toString(Qt::ISODate) + u' ' + line + u'\n').toUtf8());
}

void NetworkWebUpdater::status(const QString& text, int statusCode, int errorCode) {
    log(QStringLiteral("[%1/%2] %3").arg(statusCode).arg(errorCode).arg(text));
    emit Status(text, statusCode, errorCode);
}

void NetworkWebUpdater::fail(const QString& text, int statusCode, int errorCode) {
    // The file object goes before the folder, so the file is closed by the time the folder is
    // deleted.
    m_package.reset();
    m_work.reset(); // the temporary folder goes, with whatever was fetched
    status(text, statusCode, errorCode);
}

QNetworkReply* NetworkWebUpdater::get(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("VarnokReader/") + m_currentVersion);
    request.setTransferTimeout(m_timeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (m_customTrust)
        tls.setCaCertificates(m_caCertificates);
    request.setSslConfiguration(tls);
    return m_network->get(request);
}

// Fills `info` field by field and can fail halfway, so callers pass a local object and copy it to
// m_info only on success.
bool NetworkWebUpdater::parseInformation(const QByteArray& data, Information& info, QString& error) const {
    // Read with the INI rules of the settings files, from a private copy.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("update.inf"));
    // A QSaveFile puts its content under the final name only when it is committed, so the commit
    // has to come before IniFile opens the path. `folder` is declared first and so is removed
    // last.
    QSaveFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() ||
        !platform::commitDurably(file)) {
        error = QStringLiteral("The update information could not be read");
        return false;
    }
    const platform::IniFile ini(path);
    const QString section = QStringLiteral("Update");
    info.version = ini.readString(section, QStringLiteral("Version")).trimmed();
    const QString package = ini.readString(section, QStringLiteral("Package")).trimmed();
    const QString digest = ini.readString(section, QStringLiteral("SHA256")).trimmed();
    // An INI value is a single line, so the news writes its line breaks as a backslash followed by
    // n; here they become real ones.
    info.news =
        ini.readString(section, QStringLiteral("News")).replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (info.version.isEmpty() || package.isEmpty() || digest.isEmpty()) {
        error = QStringLiteral("The update information lacks Version, Package or SHA256");
        return false;
    }
    // The package may be given relative to the information file or as a full address. A full
    // address replaces the scheme too, which is why https is tested again on the result.
    info.package = QUrl(m_address).resolved(QUrl(package));
    if (!isHttps(info.package)) {
        error = QStringLiteral("The package address is not https: %1").arg(info.package.toString());
        return false;
    }
    info.packageName = packageFileName(info.package);
    if (info.packageName.isEmpty()) {
        error = QStringLiteral("The package address names no file: %1").arg(info.package.toString());
        return false;
    }
    info.sha256 = QByteArray::fromHex(digest.toLatin1());
    // fromHex skips characters that are not hexadecimal digits, so the length tests are not
    // enough: 63 digits and one stray letter make 64 characters and still decode to 32 bytes.
    // Encoding the bytes again and comparing catches this, with upper-case digits allowed.
    if (digest.size() != 64 || info.sha256.size() != 32 ||
        info.sha256.toHex() != digest.toLatin1().toLower()) {
        error = QStringLiteral("The SHA256 of the update information is not 64 hexadecimal digits");
        return false;
    }
    return true;
}

// Returns false for a good reply and leaves everything as it is; otherwise fail has already
// dropped the download and sent the status, so the caller just returns. A missing HTTP status
// reads as 0 and is accepted when Qt reports no error. A 404 gives the caller's failureCode with
// 404 as the error code.
bool NetworkWebUpdater::reportFailure(QNetworkReply* reply, int failureCode) {
    const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError && (http == 0 || http == 200))
        return false;
    const QString where = reply->url().toString();
    if (error == QNetworkReply::SslHandshakeFailedError)
        fail(QStringLiteral("Certificate not trusted: %1 (%2)").arg(where, reply->errorString()),
             WUS_CertificateRefused, 2);
    else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        fail(QStringLiteral("No answer in time: %1").arg(where), WUS_TimedOut, 2);
    else if (error == QNetworkReply::InsecureRedirectError)
        fail(QStringLiteral("Redirect away from https refused: %1").arg(where), WUS_NotHttps, 2);
    else if (http >= 400)
        fail(QStringLiteral("%1: HTTP %2").arg(where).arg(http), failureCode, http);
    else if (error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError ||
             error == QNetworkReply::RemoteHostClosedError ||
             error == QNetworkReply::NetworkSessionFailedError)
        fail(QStringLiteral("Cannot connect to %1: %2").arg(where, reply->errorString()), WUS_ConnectFailed,
             2);
    else
        fail(QStringLiteral("%1: %2").arg(where, reply->errorString()), failureCode, 2);
    return true;
}

// Blocks its caller but keeps handling network events and timers; user input is held back until
// the loop ends. Every failure returns false, the same as "no newer version", and only the status
// tells them apart.
bool NetworkWebUpdater::NewVersionAvailable() {
    if (m_address.isEmpty())
        return false;
    const QUrl url(m_address);
    if (!isHttps(url)) {
        status(QStringLiteral("Update address refused, it is not https: %1").arg(m_address), WUS_NotHttps, 2);
        return false;
    }
    QNetworkReply* reply = get(url);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxInformationBytes)
            reply->abort();
    });
    // A last bound besides the transfer timeout, which only measures silence.
    QTimer::singleShot(m_timeoutMs * 2, reply, &QNetworkReply::abort);
    // A reply that has already finished will not emit the signal again, so entering the loop then
    // would leave nothing to end it but the timer's event, and that would abort a finished reply.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    reply->deleteLater();
    if (reportFailure(reply, WUS_InfoFailed))
        return false;
    Information info;
    QString error;
    if (!parseInformation(reply->readAll(), info, error)) {
        status(error, WUS_InfoFailed, 2);
        return false;
    }
    m_info = info;
    m_newVersion = info.version;
    const bool newer = CompareVersions(info.version, m_currentVersion) > 0;
    log(QStringLiteral("Offered %1, running %2: %3")
            .arg(info.version, m_currentVersion,
                 newer ? QStringLiteral("newer") : QStringLiteral("not newer")));
    return newer;
}

// The stored path is cleared first, so after a failed update storedPackage does not name the
// package of an earlier one.
void NetworkWebUpdater::StartUpdate() {
    m_storedPackage.clear();
    if (m_address.isEmpty()) {
        status(QStringLiteral("No update address is set"), WUS_NoUpdate, 1);
        return;
    }
    const QUrl url(m_address);
    if (!isHttps(url)) {
        status(QStringLiteral("Update address refused, it is not https: %1").arg(m_address), WUS_NotHttps, 2);
        return;
    }
    status(QStringLiteral("Reading %1").arg(m_address), WUS_Connecting);
    QNetworkReply* reply = get(url);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxInformationBytes)
            reply->abort();
    });
    // `this` is the context object, so the callback is not run once the updater has been
    // destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { informationRead(reply); });
}

void NetworkWebUpdater::informationRead(QNetworkReply* reply) {
    reply->deleteLater();
    if (reportFailure(reply, WUS_InfoFailed))
        return;
    Information info;
    QString error;
    if (!parseInformation(reply->readAll(), info, error)) {
        fail(error, WUS_InfoFailed, 2);
        return;
    }
    m_info = info;
    m_newVersion = info.version;
    status(QStringLiteral("Version %1 offered").arg(info.version), WUS_InfoRead);
    // The versions are compared again, because StartUpdate does not rely on an earlier
    // NewVersionAvailable. An equal or older version ends here, before any temporary folder is
    // made.
    if (CompareVersions(info.version, m_currentVersion) <= 0) {
        status(QStringLiteral("Version %1 is up to date").arg(m_currentVersion), WUS_NoUpdate, 1);
        return;
    }
    if (!info.news.isEmpty())
        emit WhatsNew(info.news);

    m_work = std::make_unique<QTemporaryDir>();
    if (!m_work->isValid()) {
        fail(QStringLiteral("No temporary folder for the download"), WUS_DownloadFailed, 2);
        return;
    }
    m_package = std::make_unique<QFile>(m_work->filePath(info.packageName));
    if (!m_package->open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("Cannot write %1").arg(m_package->fileName()), WUS_DownloadFailed, 2);
        return;
    }
    status(QStringLiteral("Downloading %1").arg(info.package.toString()), WUS_Downloading);
    QNetworkReply* download = get(info.package);
    // Writes the data to disk as it arrives instead of gathering it in memory. A write that falls
    // short, for example on a full disk, aborts the download just as an oversized package does,
    // and the finished signal then leads to the clean-up in packageRead.
    connect(download, &QNetworkReply::readyRead, this, [this, download] {
        if (!m_package)
            return;
        const QByteArray chunk = download->readAll();
        if (m_package->size() + chunk.size() > kMaxPackageBytes || m_package->write(chunk) != chunk.size())
            download->abort();
    });
    connect(download, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        emit FileProgress(m_info.packageName, received, total);
    });
    connect(download, &QNetworkReply::finished, this, [this, download] { packageRead(download); });
}

void NetworkWebUpdater::packageRead(QNetworkReply* reply) {
    reply->deleteLater();
    if (!m_package)
        return;
    if (reportFailure(reply, WUS_DownloadFailed))
        return;
    // Takes whatever the readyRead handler has not yet read; closing then flushes it, so the size
    // and the digest cover the whole file.
    m_package->write(reply->readAll());
    m_package->close();
    status(QStringLiteral("Downloaded %1 (%2 bytes)").arg(m_info.packageName).arg(m_package->size()),
           WUS_Downloaded);

    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The digest is taken from the file read back from disk, not from the chunks as they came in,
    // so a fault in writing shows up as a mismatch too.
    if (!m_package->open(QIODevice::ReadOnly) || !hash.addData(m_package.get())) {
        fail(QStringLiteral("Cannot read %1").arg(m_package->fileName()), WUS_DownloadFailed, 2);
        return;
    }
    m_package->close();
    if (hash.result() != m_info.sha256) {
        fail(QStringLiteral("SHA-256 of %1 does not match the update information: deleted")
                 .arg(m_info.packageName),
             WUS_DigestMismatch, 2);
        return;
    }
    status(QStringLiteral("SHA-256 of %1 verified").arg(m_info.packageName), WUS_Verified);

    if (m_downloadFolder.isEmpty() || !QDir().mkpath(m_downloadFolder)) {
        fail(QStringLiteral("No download folder to keep %1 in").arg(m_info.packageName), WUS_StoreFailed, 2);
        return;
    }
    const QString target = uniquePath(m_downloadFolder, m_info.packageName);
    // QFile::rename does not overwrite an existing file, and it falls back to copying when the two
    // folders are on different file systems.
    if (!m_package->rename(target)) {
        fail(QStringLiteral("Cannot move %1 to %2").arg(m_info.packageName, target), WUS_StoreFailed, 2);
        return;
    }
    m_storedPackage = target;
    // After the rename the file lies outside the temporary folder, so dropping both objects
    // removes only the empty folder and leaves the package in place. Success comes last, when
    // storedPackage already names the file.
    m_package.reset();
    m_work.reset();
    status(QStringLiteral("Version %1 saved as %2: install it with the package manager")
               .arg(m_info.version, QDir::toNativeSeparators(target)),
           WUS_Stored);
    emit Success();
}
