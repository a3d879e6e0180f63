#include "documents/VnkDocumentFile.h"
#include "platform/stream/DurableSave.h"

#include "documents/RawDeflate.h"
#include "documents/TestFileEncoding.h"
#include "documents/UserData.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"
#include "platform/text/Cp1252.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace {

// Raw Deflate never expands data by more than about 1032 to 1, so no valid body of N compressed
// bytes inflates beyond this: a bound that keeps a damaged or crafted size from running away. A
// negative size is left to the reader, which refuses it.
qint64 inflateLimit(qint64 compressed) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    if (compressed <= 0)
        return 1024;
    return compressed > (kMax - 1024) / 1032 ? kMax : compressed * 1032 + 1024;
}

QString megabytes(qint64 bytes) {
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

qint64 megabyteSetting(const char* key, qint64 fallback) {
    bool ok = false;
    const qint64 mb = ReadSetupString(QStringLiteral("Setup"), QLatin1String(key)).trimmed().toLongLong(&ok);
    // Up to a petabyte: anything above is no limit a user meant, and would overflow the shift.
    return ok && mb > 0 && mb < (qint64(1) << 30) ? mb << 20 : fallback;
}

// Splits text into lines the way a string list does: CR LF, LF and CR each end a line; a final
// line ending adds no empty line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

// The lines of a test file's bytes in their encoding, each ended by CR LF.
QByteArray crLfLines(const QByteArray& bytes) {
    platform::TextEncoding encoding = platform::TextEncoding::Cp1252;
    const QString text = platform::decodeText(bytes, &encoding);
    QString normalised;
    normalised.reserve(text.size() + text.size() / 16);
    for (const QString& line : splitLines(text)) {
        normalised += line;
        normalised += QLatin1String("\r\n");
    }
    return platform::encodeText(normalised, encoding);
}

QString uniqueName(const QString& name, const QStringList& taken) {
    if (!taken.contains(name))
        return name;
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int i = 1;; ++i) {
        const QString candidate = QStringLiteral("%1_%2%3").arg(base).arg(i).arg(suffix);
        if (!taken.contains(candidate))
            return candidate;
    }
}

} // namespace

namespace {

// Tag, version, a place for the size, the body deflated as `writeBody` writes it, then the size.
void encodeDocument(QIODevice& out, const std::function<void(QIODevice&)>& writeBody, int level) {
    WriteStreamString(out, QString::fromLatin1(kVnkDocumentTag));
    platform::writeInt32(out, kVnkDocumentVersion);
    const qint64 sizeAt = out.pos();
    platform::writeInt64(out, 0);
    RawDeflateWriter deflater(out, level);
    writeBody(deflater);
    const qint64 packed = deflater.finish();
    const qint64 end = out.pos();
    if (!out.seek(sizeAt))
        throw platform::StreamWriteError();
    platform::writeInt64(out, packed);
    if (!out.seek(end))
        throw platform::StreamWriteError();
}

// The compressed body of `size` bytes from the device's position: from the file's mapping when it
// can be mapped, else read.
QByteArray inflateBody(QIODevice& device, qint64 size, qint64 maxBytes) {
    const qint64 limit = std::min(inflateLimit(size), maxBytes);
    auto* file = qobject_cast<QFileDevice*>(&device);
    const qint64 left = platform::bytesLeft(device);
    if (file && size > 0 && left >= 0 && size <= left) {
        const qint64 at = file->pos();
        if (uchar* mapped = file->map(at, size)) {
            QByteArray body;
            try {
                body = RawInflate(QByteArrayView(reinterpret_cast<const char*>(mapped), size), limit);
            } catch (...) {
                file->unmap(mapped);
                throw;
            }
            file->unmap(mapped);
            file->seek(at + size);
            return body;
        }
    }
    const QByteArray packed = platform::readBytes(device, size);
    return RawInflate(packed, limit);
}

// The next `size` bytes of the device: for a buffer in memory (an inflated body) a view of its bytes,
// not a copy, valid while the buffer lives.
QByteArray storedBytes(QIODevice& device, qint64 size) {
    auto* buffer = qobject_cast<QBuffer*>(&device);
    if (!buffer || size <= 0)
        return platform::readBytes(device, size);
    const qint64 at = buffer->pos();
    if (size > platform::bytesLeft(device))
        throw platform::StreamReadError();
    const QByteArray& data = buffer->data();
    if (!buffer->seek(at + size))
        throw platform::StreamReadError();
    return QByteArray::fromRawData(data.constData() + at, qsizetype(size));
}

} // namespace

QByteArray EncodeVnkDocument(const QByteArray& body, int level) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    encodeDocument(
        buffer, [&body](QIODevice& d) { platform::writeBytes(d, body); }, level);
    return out;
}

void WriteVnkDocument(const QString& path, const QByteArray& body, int level) {
    WriteVnkDocument(
        path, [&body](QIODevice& d) { platform::writeBytes(d, body); }, level);
}

void WriteVnkDocument(const QString& path, const std::function<void(QIODevice&)>& writeBody, int level) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DocumentFileError(
            QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()).toStdString());
    const auto failed = [&]() {
        return DocumentFileError(
            QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    };
    // Anything raised before the commit leaves the temporary file to QSaveFile, which removes it.
    try {
        encodeDocument(file, writeBody, level);
    } catch (const platform::StreamWriteError&) {
        throw failed();
    }
    if (!platform::commitDurably(file))
        throw failed();
}

DocumentLimits DocumentLimitsFromSettings() {
    DocumentLimits limits;
    limits.maxBodyBytes = megabyteSetting("MAX_DOCUMENT_MB", limits.maxBodyBytes);
    limits.maxFileBytes = megabyteSetting("MAX_TEST_FILE_MB", limits.maxFileBytes);
    return limits;
}

bool ReadVnkDocumentBody(QIODevice& device, QByteArray& body, const DocumentLimits& limits) {
    if (ReadStreamString(device) != QLatin1String(kVnkDocumentTag))
        return false;
    const qint32 version = platform::readInt32(device);
    if (version < 2) {
        body = device.readAll();
        return true;
    }
    const qint64 size = platform::readInt64(device);
    if (size < 0)
        throw platform::StreamReadError();
    try {
        body = inflateBody(device, size, limits.maxBodyBytes);
    } catch (const InflateLimitError& e) {
        if (inflateLimit(size) <= limits.maxBodyBytes)
            throw DocumentFileError(e.what());
        throw DocumentFileError(QStringLiteral("The document unpacks to more than %1 MB, the limit set by "
                                               "MAX_DOCUMENT_MB in VNKDATA.INI.")
                                    .arg(megabytes(limits.maxBodyBytes))
                                    .toStdString());
    } catch (const InflateError& e) {
        throw DocumentFileError(e.what());
    }
    return true;
}

QString StoredFileNamePart(const QString& storedName) {
    qsizetype cut = -1;
    for (qsizetype i = 0; i < storedName.size(); ++i) {
        const QChar c = storedName.at(i);
        if (c == u'\\' || c == u'/' || c == u':')
            cut = i;
    }
    const QString name = storedName.mid(cut + 1);
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(QChar(0)))
        throw DocumentFileError(QStringLiteral("The document holds a file without a usable name: \"%1\"")
                                    .arg(storedName)
                                    .toStdString());
    return name;
}

QString NewDocumentFolder(const QString& tempFolder, const QString& documentPath) {
    QString base = QFileInfo(documentPath).completeBaseName().trimmed();
    for (QChar& c : base)
        if (c == u'/' || c == u'\\' || c == u':' || c.isNull())
            c = u'_';
    if (base.isEmpty() || base.startsWith(u'.'))
        base.prepend(QStringLiteral("Document"));
    QDir dir(tempFolder);
    for (int n = 0; n < 10000; ++n) {
        const QString name = n == 0 ? base : base + u'_' + QString::number(n);
        const QFileInfo taken(dir.filePath(name));
        if (taken.exists() || taken.isSymLink())
            continue;
        if (!dir.mkdir(name))
            break;
        QFile marker(dir.filePath(name + u'/' + QLatin1String(kDocumentFolderMarker)));
        if (!marker.open(QIODevice::WriteOnly))
            break;
        return dir.filePath(name) + u'/';
    }
    throw DocumentFileError(QStringLiteral("Cannot create a folder in %1").arg(tempFolder).toStdString());
}

bool IsDocumentFolder(const QFileInfo& folder) {
    if (folder.isSymLink() || !folder.isDir())
        return false;
    return folder.fileName().startsWith(QLatin1String("DOC_")) ||
           QFileInfo::exists(folder.absoluteFilePath() + u'/' + QLatin1String(kDocumentFolderMarker));
}

void ExtractDocumentFiles(QStringList& paths, QIODevice& device, const QString& folder,
                          const DocumentLimits& limits) {
    platform::readInt32(device); // the files-block version is not checked
    const qint32 count = platform::readInt32(device);
    QStringList written;
    for (qint32 i = 0; i < count; ++i) {
        const QString name = uniqueName(StoredFileNamePart(ReadStreamString(device)), written);
        const qint64 size = platform::readInt64(device);
        if (size > limits.maxFileBytes && size <= platform::bytesLeft(device))
            throw DocumentFileError(QStringLiteral("The document holds the test file \"%1\" of %2 MB, more than "
                                                   "the limit of %3 MB set by MAX_TEST_FILE_MB in VNKDATA.INI.")
                                        .arg(name, megabytes(size), megabytes(limits.maxFileBytes))
                                        .toStdString());
        const QByteArray bytes = storedBytes(device, size);
        const QByteArray out = isCrLfTestText(bytes) ? bytes : crLfLines(bytes);

        // The folder is the document's own and new: a plain file will do (no sync to disk per file).
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size() ||
            !file.flush()) {
            const QString error = file.errorString();
            if (file.isOpen())
                file.remove();
            throw DocumentFileError(QStringLiteral("Cannot write %1: %2").arg(path, error).toStdString());
        }
        written << name;
        paths << path;
    }
}
