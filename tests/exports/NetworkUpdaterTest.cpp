// The network updater against a local HTTPS server with certificates made for the test.

#include "ExportsFixture.h"

#include "app/NetworkWebUpdater.h"
#include "app/TFWebUpdate_APP.h"

#include <QCryptographicHash>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace exportsfx;

namespace {

// Two authorities, and a certificate for 127.0.0.1 signed by the first.
struct Certificates {
    // Holds the keys and certificates as files, since the openssl tool reads and writes them
    // there; the folder goes when this object is destroyed.
    QTemporaryDir dir;
    // otherCa signs nothing the server uses. An updater that trusts it alone must refuse the
    // server.
    QSslCertificate trustedCa, otherCa, server;
    QSslKey serverKey;
    // Output of the openssl command that failed; stays empty when a step other than an openssl run
    // fails.
    QString error;
};

// Runs the openssl command line tool with `folder` as its working directory, so the arguments can
// name files without a path. On failure `error` receives the command, its output and the process
// error.
bool openssl(const QStringList& arguments, const QString& folder, QString& error) {
    QProcess p;
    p.setWorkingDirectory(folder);
    // The tool writes its complaints to standard error; merging the channels brings them into the
    // readAll() below.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("openssl", arguments);
    // waitForFinished() also returns false when the program could not be started, in which case
    // errorString() tells more than the empty output. Finishing is not enough either: a crash or
    // an exit code other than 0 counts as failure.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = "openssl " + arguments.join(' ') + ": " + QString::fromUtf8(p.readAll()) + p.errorString();
        // Matters after a timeout, when the process is still running.
        p.kill();
        return false;
    }
    return true;
}

// Builds the set on the first call and returns the same one afterwards, so the tests of one
// process share it and openssl runs just four times. Callers must check `error` and `server`,
// because a failure still returns an object, with null certificates.
const Certificates& certificates() {
    static Certificates* made = [] {
        auto* c = new Certificates;
        const QString f = c->dir.path();
        // "-nodes" leaves the private keys unencrypted, so neither openssl nor QSslKey needs a
        // passphrase.
        const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // Each step runs only while `ok` holds, so the first failure skips the rest and its
        // message is not overwritten by a later one.
        bool ok = true;
        for (const QString& ca : {QString("ca"), QString("other")})
            ok = ok && openssl(QStringList{"req", "-x509"} + ec +
                                   QStringList{"-keyout", ca + ".key", "-out", ca + ".pem", "-days", "2",
                                               "-subj", "/CN=Varnok test " + ca, "-addext",
                                               "basicConstraints=critical,CA:TRUE", "-addext",
                                               "keyUsage=critical,keyCertSign,cRLSign"},
                               f, c->error);
        QFile ext(f + "/server.ext");
        ok = ok && ext.open(QIODevice::WriteOnly) &&
             ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                       "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n") > 0;
        // Closing flushes the text to disk before the signing command reads it.
        ext.close();
        ok = ok &&
             openssl(QStringList{"req"} + ec +
                         QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
                     f, c->error) &&
             openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                      "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"},
                     f, c->error);
        if (ok) {
            // fromPath() returns a list; value(0) turns an empty one into a null certificate,
            // which SetUp() detects.
            c->trustedCa = QSslCertificate::fromPath(f + "/ca.pem").value(0);
            c->otherCa = QSslCertificate::fromPath(f + "/other.pem").value(0);
            c->server = QSslCertificate::fromPath(f + "/server.pem").value(0);
            QFile key(f + "/server.key");
            if (key.open(QIODevice::ReadOnly))
                c->serverKey = QSslKey(key.readAll(), QSsl::Ec);
        }
        return c;
    }();
    return *made;
}

// Answers GET requests from a table of paths; closes every connection after one answer.
class HttpsServer : public QSslServer {
public:
    HttpsServer() {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificates().server);
        tls.setPrivateKey(certificates().serverKey);
        // The server asks the client for no certificate; the tests are about the check in the
        // other direction.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        setSslConfiguration(tls);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system pick a free port, which url() reads back. A failure shows in
        // isListening(), which SetUp() checks.
        listen(QHostAddress::LocalHost, 0);
    }

    // The host is written as the address named in the server's certificate; "localhost" would fail
    // the name check.
    QString url(const QString& path) const {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    // Looked up anew at each request, so a test can replace an entry while the server is running.
    std::map<QString, QByteArray> files;
    // Paths in order of arrival, those answered with 404 included; tests use it to prove that
    // something was not asked for.
    QStringList requests;

private:
    // Each connection has its own buffer on the heap, shared by the two handlers and deleted when
    // the socket disconnects.
    void serve(QTcpSocket* socket) {
        auto* buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A request can arrive in pieces. Nothing is answered until the blank line that ends
            // the headers is there.
            if (!buffer->contains("\r\n\r\n"))
                return;
            // The request line "GET /a HTTP/1.1" splits into three parts, with the path at index
            // 1. A line without spaces yields an empty path and so a 404.
            const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString path = QString::fromLatin1(first.value(1));
            requests << path;
            const auto it = files.find(path);
            const QByteArray body = it == files.end() ? QByteArray("missing") : it->second;
            socket->write(
                (it == files.end() ? QByteArray("HTTP/1.1 404 Not Found") : QByteArray("HTTP/1.1 200 OK")) +
                "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                body);
            // The socket closes only after the data still waiting has been written, so a large
            // body is not cut short.
            socket->disconnectFromHost();
        });
    }
};

// Builds the information file for a version. The digest is taken from `payload`, so passing other
// bytes than the server delivers produces a mismatch on purpose.
QByteArray information(const QString& version, const QString& package, const QByteArray& payload) {
    return ("[Update]\r\nVersion=" + version + "\r\nPackage=" + package +
            "\r\nSHA256=" + QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex() +
            "\r\nNews=Nuovi grafici\r\n")
        .toUtf8();
}

class NetworkUpdaterTest : public ExportsTest {
protected:
    void SetUp() override {
        ExportsTest::SetUp();
        ASSERT_TRUE(certificates().error.isEmpty()) << certificates().error.toStdString();
        // A certificate that could not be loaded leaves no message in `error`, so it is checked
        // separately.
        ASSERT_FALSE(certificates().server.isNull());
        // Made once the application object exists.
        server = std::make_unique<HttpsServer>();
        ASSERT_TRUE(server->isListening());
        ASSERT_TRUE(downloads.isValid());
        // Starts like a Debian package, which is an ar archive, and is filled up to 24 + 200000 =
        // 200024 bytes.
        payload = QByteArray("!<arch>\ndebian-binary   ") + QByteArray(200000, 'v');
        server->files["/pkg/varnok_9.0.0.0_amd64.deb"] = payload;
        // The package is given relative to the information file: from /WEB_UPDATES/VARNOK/ two
        // folders up is the root, which leads to /pkg/.
        server->files["/WEB_UPDATES/VARNOK/Varnok.INF"] =
            information("9.0.0.0", "../../pkg/varnok_9.0.0.0_amd64.deb", payload);
    }

    std::unique_ptr<NetworkWebUpdater> updater(bool trusted = true) {
        auto u = std::make_unique<NetworkWebUpdater>(server->url("/WEB_UPDATES/VARNOK/Varnok.INF"));
        u->setCaCertificates({trusted ? certificates().trustedCa : certificates().otherCa});
        u->setDownloadFolder(downloads.path());
        u->setCurrentVersion("1.0.0.0");
        u->setTimeoutMs(10000);
        return u;
    }

    // Runs an update to its end; the status codes it reported.
    static QList<int> runUpdate(NetworkWebUpdater& u, bool expectSuccess) {
        // The spies must exist before StartUpdate(), or signals sent during the call would be
        // missed.
        QSignalSpy success(&u, &TWebUpdater::Success);
        QSignalSpy status(&u, &TWebUpdater::Status);
        u.StartUpdate();
        // An update ends either with Success or with a status whose third argument, the error
        // code, is above 0. Statuses with 0 are steps on the way and keep the wait going.
        const auto ended = [&] {
            if (!success.isEmpty())
                return true;
            for (const auto& s : status)
                if (s.at(2).toInt() > 0)
                    return true;
            return false;
        };
        EXPECT_TRUE(waitUntil(ended, 10000));
        EXPECT_EQ(success.size(), expectSuccess ? 1 : 0);
        QList<int> codes;
        for (const auto& s : status)
            codes << s.at(1).toInt();
        return codes;
    }

    // Includes hidden files, so that a partial download under a dotted name would be noticed.
    QStringList downloaded() const { return QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<HttpsServer> server;
    QTemporaryDir downloads;
    QByteArray payload;
};

TEST_F(NetworkUpdaterTest, AVerifiedPackageLandsInTheDownloadFolder) {
    auto u = updater();
    EXPECT_TRUE(u->NewVersionAvailable());
    EXPECT_EQ(u->NewVersion(), "9.0.0.0");
    QSignalSpy progress(u.get(), &TWebUpdater::FileProgress);
    QSignalSpy news(u.get(), &TWebUpdater::WhatsNew);
    const QList<int> codes = runUpdate(*u, true);
    // The whole sequence is compared: the package must be reported as verified before it is
    // reported as stored.
    EXPECT_EQ(codes, (QList<int>{WUS_Connecting, WUS_InfoRead, WUS_Downloading, WUS_Downloaded, WUS_Verified,
                                 WUS_Stored}));
    EXPECT_EQ(downloaded(), QStringList{"varnok_9.0.0.0_amd64.deb"});
    EXPECT_EQ(readFile(downloads.filePath("varnok_9.0.0.0_amd64.deb")), payload);
    EXPECT_EQ(u->storedPackage(), downloads.filePath("varnok_9.0.0.0_amd64.deb"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toString(), "varnok_9.0.0.0_amd64.deb");
    EXPECT_EQ(progress.last().at(1).toLongLong(), payload.size());
    // value() gives an empty entry when no signal came, so the check fails instead of reading past
    // the end of the list.
    EXPECT_EQ(news.value(0).value(0).toString(), "Nuovi grafici");
    EXPECT_TRUE(QFile::exists(varnokFolder("System") + "WUPDATE.LOG"));
    EXPECT_TRUE(readFile(u->logFile()).contains("verified"));

    // A second update keeps the first package and adds one beside it.
    runUpdate(*u, true);
    // The second copy gets " (2)" before its extension. It comes first because the list is sorted
    // by name and a space sorts before a dot.
    EXPECT_EQ(downloaded(), (QStringList{"varnok_9.0.0.0_amd64 (2).deb", "varnok_9.0.0.0_amd64.deb"}));
}

TEST_F(NetworkUpdaterTest, ACertificateTheProgramDoesNotTrustIsRefused) {
    // The first pass names no authority, which leaves the system's own store; the second names the
    // wrong one. Neither knows the test's authority.
    for (const bool systemStore : {true, false}) {
        auto u = systemStore
                     ? std::make_unique<NetworkWebUpdater>(server->url("/WEB_UPDATES/VARNOK/Varnok.INF"))
                     : updater(false);
        u->setDownloadFolder(downloads.path());
        u->setTimeoutMs(10000);
        QSignalSpy status(u.get(), &TWebUpdater::Status);
        EXPECT_FALSE(u->NewVersionAvailable());
        ASSERT_EQ(status.size(), 1);
        EXPECT_EQ(status[0].at(1).toInt(), WUS_CertificateRefused);
        EXPECT_EQ(runUpdate(*u, false).last(), WUS_CertificateRefused);
    }
    EXPECT_TRUE(downloaded().isEmpty());
    // The refusal must come before any download, not after it.
    EXPECT_FALSE(server->requests.contains("/pkg/varnok_9.0.0.0_amd64.deb"));
}

TEST_F(NetworkUpdaterTest, APackageWhoseDigestDoesNotMatchIsRefusedAndNothingIsKept) {
    // The digest covers the payload plus "tampered", while the server still delivers the plain
    // payload.
    server->files["/WEB_UPDATES/VARNOK/Varnok.INF"] =
        information("9.0.0.0", "/pkg/varnok_9.0.0.0_amd64.deb", payload + "tampered");
    auto u = updater();
    EXPECT_EQ(runUpdate(*u, false).last(), WUS_DigestMismatch);
    // Shows that the package was really fetched, so the refusal comes from comparing digests and
    // not from an earlier failure.
    EXPECT_TRUE(server->requests.contains("/pkg/varnok_9.0.0.0_amd64.deb"));
    EXPECT_TRUE(downloaded().isEmpty());
    EXPECT_TRUE(u->storedPackage().isEmpty());
}

TEST_F(NetworkUpdaterTest, InformationThatCannotBeTrustedOffersNothing) {
    struct Case {
        const char* name;
        QByteArray info;
    };
    // Each entry spoils one thing. The names are percent-encoded where a plain path would be
    // resolved away: %2E%2E stands for ".." and x%2F for "x/", neither of which may become a file
    // name in the download folder.
    const QList<Case> cases = {
        {"no digest", "[Update]\r\nVersion=9.0\r\nPackage=a.deb\r\n"},
        {"short digest", "[Update]\r\nVersion=9.0\r\nPackage=a.deb\r\nSHA256=abcd\r\n"},
        {"plain http package", information("9.0", "http://127.0.0.1/a.deb", payload)},
        {"a parent folder for a name", information("9.0", "/pkg/%2E%2E", payload)},
        {"a folder for a name", information("9.0", "/pkg/x%2F", payload)},
        {"a hidden name", information("9.0", "/pkg/.profile", payload)},
        {"not an information file", "<html>nothing here</html>"},
    };
    for (const Case& c : cases) {
        server->files["/WEB_UPDATES/VARNOK/Varnok.INF"] = c.info;
        auto u = updater();
        QSignalSpy status(u.get(), &TWebUpdater::Status);
        EXPECT_FALSE(u->NewVersionAvailable()) << c.name;
        ASSERT_EQ(status.size(), 1) << c.name;
        EXPECT_EQ(status[0].at(1).toInt(), WUS_InfoFailed) << c.name;
        // Every case reports the same error value 2, distinct from the HTTP status that a missing
        // information file reports.
        EXPECT_EQ(status[0].at(2).toInt(), 2) << c.name;
    }
    EXPECT_TRUE(downloaded().isEmpty());
}

TEST_F(NetworkUpdaterTest, NoCheckWithoutAnHttpsAddressOrANewerVersion) {
    NetworkWebUpdater none{QString()};
    QSignalSpy quiet(&none, &TWebUpdater::Status);
    EXPECT_FALSE(none.NewVersionAvailable());
    // With an empty address the check is silent: it returns false without even a status.
    EXPECT_TRUE(quiet.isEmpty());

    // Points at the real server's port, so that a request sent despite the scheme would have
    // somewhere to go.
    NetworkWebUpdater plain{"http://127.0.0.1:" + QString::number(server->serverPort()) + "/Varnok.INF"};
    QSignalSpy refused(&plain, &TWebUpdater::Status);
    EXPECT_FALSE(plain.NewVersionAvailable());
    EXPECT_EQ(refused.value(0).value(1).toInt(), WUS_NotHttps);
    EXPECT_TRUE(server->requests.isEmpty());

    auto same = updater();
    // An equal version is not a newer one. StartUpdate() must reach the same verdict by itself and
    // end with an error status, or runUpdate() would time out.
    same->setCurrentVersion("9.0.0.0");
    EXPECT_FALSE(same->NewVersionAvailable());
    EXPECT_EQ(runUpdate(*same, false).last(), WUS_NoUpdate);
    EXPECT_TRUE(downloaded().isEmpty());

    auto missing = std::make_unique<NetworkWebUpdater>(server->url("/nothing.INF"));
    missing->setCaCertificates({certificates().trustedCa});
    QSignalSpy notFound(missing.get(), &TWebUpdater::Status);
    EXPECT_FALSE(missing->NewVersionAvailable());
    EXPECT_EQ(notFound.value(0).value(1).toInt(), WUS_InfoFailed);
    // For a failed request the error value is the HTTP status itself.
    EXPECT_EQ(notFound.value(0).value(2).toInt(), 404);
}

TEST_F(NetworkUpdaterTest, ThePromptRunsTheWholeUpdate) {
    auto* prompt = new TFWebUpdate_APP(updater());
    ASSERT_TRUE(prompt->NewVersionAvailable());
    prompt->show();
    prompt->SpeedButton1->click();
    // Do_updating must already be set when click() returns, as the wait would otherwise end at
    // once and the checks below would see an unfinished update.
    ASSERT_TRUE(waitUntil([&] { return !prompt->Do_updating; }, 10000));
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join("|").toStdString();
    EXPECT_EQ(prompt->Gauge1->value(), 100);
    ASSERT_GT(prompt->ListBox1->count(), 0);
    const QString last = prompt->ListBox1->item(prompt->ListBox1->count() - 1)->text();
    EXPECT_TRUE(last.contains(downloads.filePath("varnok_9.0.0.0_amd64.deb"))) << last.toStdString();
    // Error 0 in the last line marks a step that went well, here the storing of the package.
    EXPECT_TRUE(last.startsWith("Errore:0 stato: ")) << last.toStdString();
    EXPECT_TRUE(readFile(varnokFolder("System") + "WEBUPDATE_LOG.TXT").contains("varnok_9.0.0.0_amd64.deb"));
    EXPECT_TRUE(prompt->close());
}

} // namespace
