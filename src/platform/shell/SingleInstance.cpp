/*
 * Decides through a lock file which process is the running instance, and carries later command
 * lines to it over a local socket. The constructor only builds the two paths; acquire() settles
 * the role, and listen() works only for Role::First. A second process calls handOver(), which
 * sends one message and disconnects. That disconnection marks the end of the message: the running
 * side then decodes it and emits its signals. Reception is driven by socket signals, so the
 * running side needs an event loop.
 */
#include "platform/shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char MessageTag[4] = {'V', 'N', 'K', 'H'};
constexpr qint64 MaxMessageBytes = 16 * 1024 * 1024;
// Serves both sides: the running instance allows a connection this long in total, while the sender
// applies it to each single wait.
constexpr int ReadTimeoutMs = 5000;

// Appends a 32-bit little-endian value.
void putUInt32(QByteArray& out, quint32 value) {
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The count is in UTF-8 bytes, not characters: "é" is stored as 2, 0, 0, 0 and then its two bytes.
void putString(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    putUInt32(out, quint32(utf8.size()));
    out.append(utf8);
}

// Reads from a message, never past its end.
class MessageReader {
public:
    explicit MessageReader(const QByteArray& data) : m_data(data) {}

    bool uint32(quint32* value) {
        // m_pos never exceeds the size, so the subtraction cannot go negative, and no sum is
        // formed that could overflow.
        if (m_data.size() - m_pos < 4)
            return false;
        quint32 v = 0;
        // The lowest byte comes first: 1, 2, 0, 0 gives 1 + 2 * 256 = 513.
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(m_data[m_pos + i])) << (8 * i);
        m_pos += 4;
        *value = v;
        return true;
    }
    bool string(QString* text) {
        quint32 count = 0;
        // A failure here may leave the position after the count, so a reader is not to be used
        // further once a call returned false.
        if (!uint32(&count) || count > quint32(m_data.size() - m_pos))
            return false;
        *text = QString::fromUtf8(m_data.constData() + m_pos, qsizetype(count));
        m_pos += qsizetype(count);
        return true;
    }
    qsizetype left() const { return m_data.size() - m_pos; }

private:
    // Only a reference: the byte array must outlive the reader.
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

// The kernel supplies these credentials, not the peer's message. If they cannot be obtained, the
// peer is refused.
bool peerIsThisUser(const QLocalSocket* socket) {
    struct ucred cred {};
    socklen_t length = sizeof cred;
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::geteuid();
}

} // namespace

// For the text a "b c" "d" and n = 1, the first pair completes "b c" as token 0 and is discarded,
// the space between the pairs is ignored at count 0, and the second pair returns "d". An empty
// pair of quotes counts as a token too.
QString ExtractQuotedToken(const QString& text, int n) {
    int quotes = 0;
    int complete = 0;
    QString token;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            ++quotes;
            if (quotes == 2) {
                if (complete == n)
                    return token;
                ++complete;
                token.clear();
                quotes = 0;
            }
        } else if (quotes > 0) {
            token.append(c);
        }
    }
    return QString();
}

SingleInstance::SingleInstance(const QString& programFileName, const QString& runtimeFolder, QObject* parent)
    : QObject(parent) {
    m_runtimeFolder = runtimeFolder.isEmpty()
                          ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                          : runtimeFolder;
    const QString program = programFileName.isEmpty() ? currentProgramFileName() : programFileName;
    // Without a runtime folder both paths stay empty; acquire() then yields Unguarded, and
    // listen() and handOver() return false.
    if (!m_runtimeFolder.isEmpty()) {
        m_lockPath = m_runtimeFolder + QStringLiteral("/varnok.exe.lock");
        m_serverPath = m_runtimeFolder + QLatin1Char('/') + program + QStringLiteral(".socket");
    }
}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock is released. In the reverse order a new instance could take
    // the lock and create its socket while this one is still removing the file of that name.
    if (m_server)
        m_server->close(); // removes the socket file
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::currentProgramFileName() {
    // The link is read without an application object, which lets the constructor run before one
    // exists; only the fallback needs it.
    QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (path.isEmpty() && QCoreApplication::instance())
        path = QCoreApplication::applicationFilePath();
    return QFileInfo(path).fileName();
}

SingleInstance::Role SingleInstance::acquire() {
    if (m_role != Role::Undecided)
        return m_role;
    if (m_lockPath.isEmpty()) {
        m_role = Role::Unguarded;
        return m_role;
    }
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock held by a live process stays valid however old it is (the holder keeps a native lock
    // on the file); a lock whose owner died is taken over.
    if (m_lock->tryLock(0))
        m_role = Role::First;
    else if (m_lock->error() == QLockFile::LockFailedError)
        m_role = Role::Second;
    else
        m_role = Role::Unguarded;
    // Only the running instance keeps the lock object, so the destructor has nothing to unlock in
    // the other roles.
    if (m_role != Role::First)
        m_lock.reset();
    return m_role;
}

bool SingleInstance::listen() {
    if (m_server)
        return m_server->isListening();
    if (m_role != Role::First || m_serverPath.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverPath)) {
        // We hold the lock, so a socket file left there belongs to a program that died.
        QLocalServer::removeServer(m_serverPath);
        // After a second failure m_server stays set, so later calls report false from the top of
        // the method and do not try again.
        if (!m_server->listen(m_serverPath))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::isListening() const {
    return m_server && m_server->isListening();
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The two handlers below share this buffer, and it must last as long as the socket, whose
        // destruction frees it.
        auto* buffer = new QByteArray;
        connect(socket, &QObject::destroyed, socket, [buffer] { delete buffer; });
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > MaxMessageBytes) {
                // Emptied before the abort because the abort leads to the disconnected handler,
                // which then finds no message tag and drops the connection's data.
                buffer->clear();
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            // Collects bytes that arrived with the disconnection and were not yet reported through
            // readyRead.
            buffer->append(socket->readAll());
            QStringList arguments;
            QString workingFolder;
            const bool ok =
                buffer->size() <= MaxMessageBytes && decodeMessage(*buffer, &arguments, &workingFolder);
            socket->deleteLater();
            if (!ok)
                return;
            emit commandLineReceived(arguments);
            const QString document = requestedDocument(arguments, workingFolder);
            if (!document.isEmpty())
                emit documentRequested(document);
        });
        // A client that never finishes its message is dropped.
        QTimer::singleShot(ReadTimeoutMs, socket, [socket] { socket->abort(); });
        // A quick client may have disconnected before the handlers were connected, and its signal
        // would be missed; emitting it here gets the buffered message processed.
        if (socket->state() != QLocalSocket::ConnectedState)
            emit socket->disconnected();
    }
}

bool SingleInstance::handOver(const QStringList& arguments, int timeoutMs) {
    if (m_serverPath.isEmpty())
        return false;
    // The working folder travels along because a relative document name means something only in
    // the sender's folder.
    const QByteArray message = encodeMessage(arguments, QDir::currentPath());
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance may still be starting: it takes the lock before it listens.
    for (;;) {
        socket.connectToServer(m_serverPath);
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0))))
            break;
        // Tested after the attempt, so even a timeout of 0 makes one try. With the default 1000 ms
        // and connections refused at once, the 50 ms pause allows about 20 tries.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(ReadTimeoutMs))
            return false;
    }
    // Tells the receiver that the message is complete. The wait gives the closing time to finish,
    // but its outcome does not change the result.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(ReadTimeoutMs);
    return true;
}

QString SingleInstance::requestedDocument(const QStringList& arguments, const QString& workingFolder) {
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return QString();
    const QDir base(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder);
    // The argument is tried as it stands first, so a file whose name really contains quotes wins
    // over the quoted token inside it.
    QStringList candidates{arguments.at(1)};
    if (arguments.at(1).contains(QLatin1Char('"')))
        candidates << ExtractQuotedToken(arguments.at(1), 0);
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty())
            continue;
        // An absolute candidate is kept as it is; only a relative one is joined to the base
        // folder.
        const QFileInfo info(base.absoluteFilePath(candidate));
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return QString();
}

QByteArray SingleInstance::encodeMessage(const QStringList& arguments, const QString& workingFolder) {
    QByteArray out(MessageTag, sizeof MessageTag);
    putString(out, workingFolder);
    putUInt32(out, quint32(arguments.size()));
    for (const QString& a : arguments)
        putString(out, a);
    return out;
}

bool SingleInstance::decodeMessage(const QByteArray& message, QStringList* arguments,
                                   QString* workingFolder) {
    if (!message.startsWith(QByteArray(MessageTag, sizeof MessageTag)))
        return false;
    // Kept in a named variable because the reader refers to it for the rest of the method.
    const QByteArray body = message.mid(sizeof MessageTag);
    MessageReader reader(body);
    QString folder;
    quint32 count = 0;
    if (!reader.string(&folder) || !reader.uint32(&count))
        return false;
    // Every argument takes at least its 4-byte count.
    if (count > quint32(reader.left() / 4))
        return false;
    QStringList list;
    // The check above bounds this allocation by the bytes received: with 10 bytes left, at most 2
    // arguments are accepted.
    list.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        QString a;
        if (!reader.string(&a))
            return false;
        list << a;
    }
    // Left-over bytes make the message malformed. The outputs are assigned only after this last
    // test, so a failed call leaves them unchanged.
    if (reader.left() != 0)
        return false;
    *arguments = list;
    *workingFolder = folder;
    return true;
}

} // namespace platform
