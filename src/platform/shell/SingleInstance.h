#pragma once

// The single-instance guard: one running instance of the program per user. A second start hands its
// command line to the running instance and ends.
//
// Two per-user objects live in the user's runtime folder (XDG_RUNTIME_DIR, owner-only):
//  - the lock file "varnok.exe.lock" (a QLockFile: the program's named mutex "varnok.exe"). Whoever
//    holds it is the running instance, whatever its program file is called. A lock left behind by a
//    process that died is taken over by the next start.
//  - the hand-over socket "<program file name>.socket" (a QLocalServer with owner-only access),
//    named after the program file as it is actually named: a copy of the program under another
//    name finds the lock but not the running instance's socket, so its hand-over reaches nobody.
//    Connections from other users are refused (peer credentials are checked as well).
//
// Hand-over message, sent by the second instance and read to its end by the running one:
//   the 4 bytes "VNKH", the sender's working folder, a 32-bit little-endian argument count, then each
//   argument (the program path first); strings are a 32-bit little-endian byte count followed by
//   that many bytes of UTF-8. A message larger than 16 MiB (far beyond any command line) or one that
//   does not parse is dropped.
//
// The running instance emits commandLineReceived for every message (the program brings its main
// window to the front) and documentRequested when the first argument after the program path names
// an existing regular file; a relative path is taken relative to the sender's working folder.
//
// Use, in this order: acquire() (needs no application object); then, as the running instance,
// listen() once a QCoreApplication exists; as a second instance, handOver() and end the process.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace platform {

// The n-th (from 0) text enclosed in double quotes. The text is scanned from the left with a quote
// count: a quote raises it, any other character joins the current token while the count is above 0;
// at a count of 2 the token is complete, and it is the result when it is the n-th one, otherwise it
// is emptied and the count starts again. Empty when there is no such token; an unclosed token at
// the end is dropped.
QString ExtractQuotedToken(const QString& text, int n);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Undecided, // acquire() not called yet
        First,     // this process holds the lock: it is the running instance
        Second,    // another process holds the lock: hand over and end
        Unguarded, // the lock could not be made (no runtime folder, no rights): go on alone
    };

    // `programFileName` empty: the file name of the running program. `runtimeFolder` empty: the
    // user's runtime folder.
    explicit SingleInstance(const QString& programFileName = QString(),
                            const QString& runtimeFolder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Tries to take the lock; returns and keeps the role. Needs no application object.
    Role acquire();
    Role role() const { return m_role; }

    // As the running instance: starts accepting hand-overs. False when the socket could not be
    // made; start-up then goes on without the hand-over.
    bool listen();
    bool isListening() const;

    // As a second instance: sends `arguments` (the program path first) and the working folder to the
    // running instance, waiting up to `timeoutMs` for it to accept. True when the message was
    // delivered; false when no instance of this program file name listens.
    bool handOver(const QStringList& arguments, int timeoutMs = 1000);

    QString lockFilePath() const { return m_lockPath; }
    QString serverPath() const { return m_serverPath; }

    // The document a handed-over command line asks for: the first argument after the program path,
    // made absolute against `workingFolder`, when it names an existing regular file; an argument
    // that carries its own double quotes counts by its first quoted token. Empty otherwise.
    static QString requestedDocument(const QStringList& arguments, const QString& workingFolder);

    // The message bytes for `arguments`, and the reverse (false when `message` is malformed).
    static QByteArray encodeMessage(const QStringList& arguments, const QString& workingFolder);
    static bool decodeMessage(const QByteArray& message, QStringList* arguments, QString* workingFolder);

    // The running program's file name (from /proc/self/exe), as the file is actually named.
    static QString currentProgramFileName();

signals:
    void commandLineReceived(const QStringList& arguments);
    void documentRequested(const QString& path);

private:
    void acceptConnections();
    void finishMessage(QLocalSocket* socket);

    QString m_runtimeFolder;
    QString m_lockPath;
    QString m_serverPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    Role m_role = Role::Undecided;
};

} // namespace platform
