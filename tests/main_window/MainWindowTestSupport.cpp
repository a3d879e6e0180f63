/*
 * Builds the input that main window tests give the program and clears the per-user folder. A
 * document grows from the inside out: configurationBody serialises sections and reports,
 * documentBytes appends the stored files and wraps the result in one of two containers, and
 * writeFile puts it on disk. testFileBytes makes content fit to be one of those stored files.
 * Nothing is kept in memory between calls.
 */
#include "MainWindowTestSupport.h"

#include "documents/TVnkConfiguration.h"
#include "documents/UserData.h"
#include "documents/VnkDocumentFile.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mwtest {

QString varnokFolder(const QString& relative) {
    return GetUserDataPath(QStringLiteral("Varnok/") + relative);
}

void wipeVarnokFolder() {
    QDir(GetUserDataPath(QStringLiteral("Varnok"))).removeRecursively();
}

QByteArray testFileBytes(const QString& title) {
    const QStringList lines{
        QStringLiteral("5"), // lines before the separator: three of plate, two of header
        QStringLiteral("Prova:\t") + title,
        QStringLiteral("Operatore:\tRossi"),
        QStringLiteral("Data:\t21/12/2026"),
        QStringLiteral("#\tForza\tCorsa"),
        QStringLiteral("#\tN\tmm"),
        QStringLiteral("-----"),
        QStringLiteral("0\t1,5\t0,1"),
        QStringLiteral("1\t2,25\t0,2"),
        QStringLiteral("2\t3\t0,4"),
    };
    // join puts CR LF only between lines, so the last one is added by hand. toLatin1 gives one
    // byte per character, so a title has to stay within Latin-1.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

QByteArray configurationBody(const QStringList& sections, const QList<QByteArray>& reports) {
    TVnkConfiguration cfg;
    for (const QString& s : sections)
        cfg.addSection(s);
    // Reports are matched to sections by index, so the sections must exist first; surplus reports
    // are ignored.
    for (int i = 0; i < reports.size() && i < cfg.sectionCount(); ++i)
        cfg.setSectionData(i, reports.at(i));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    cfg.SaveToStream(b);
    return out;
}

QByteArray documentBytes(const QStringList& sections,
                         const std::vector<std::pair<QString, QByteArray>>& files, bool compressed,
                         const QList<QByteArray>& reports) {
    QByteArray body = configurationBody(sections, reports);
    QBuffer b(&body);
    // Append keeps the configuration already in body; without it writing would start at offset 0
    // and overwrite it.
    b.open(QIODevice::WriteOnly | QIODevice::Append);
    platform::writeInt32(b, 1);
    platform::writeInt32(b, static_cast<qint32>(files.size()));
    // Each file is its name, a 64-bit size and the raw bytes: "a.txt" with 3 bytes takes 4 + 5 + 8
    // + 3 = 20.
    for (const auto& [name, bytes] : files) {
        WriteStreamString(b, name);
        platform::writeInt64(b, bytes.size());
        platform::writeBytes(b, bytes);
    }
    b.close();
    if (compressed)
        return EncodeVnkDocument(body);
    QByteArray out;
    QBuffer o(&out);
    o.open(QIODevice::WriteOnly);
    WriteStreamString(o, QString::fromLatin1(kVnkDocumentTag));
    platform::writeInt32(o, 1);
    platform::writeBytes(o, body);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing file and an empty one both give an empty array, so a caller that needs content
    // must check for it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace mwtest
