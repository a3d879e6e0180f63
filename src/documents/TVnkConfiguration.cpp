/*
 * Keeps report templates in memory as titled sections and moves them to and from a file or a
 * larger stream. Titles and buffers are two parallel lists, so whatever adds, removes or replaces
 * entries does it to both. The file methods handle the tag and the opening and committing of the
 * file, then leave the body to the stream methods.
 */
#include "documents/TVnkConfiguration.h"
#include "platform/stream/DurableSave.h"

#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"
#include "platform/widgets/MessageSink.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

const QString TVnkConfiguration::fileTag = QStringLiteral("[VNK_CFG_FILE]");

namespace {

// The data is set before opening because QBuffer ignores setData while open. The position starts
// at the end, so a reader has to seek to 0 first.
std::shared_ptr<QBuffer> newStream(const QByteArray& data = QByteArray()) {
    auto b = std::make_shared<QBuffer>();
    b->setData(data);
    b->open(QIODevice::ReadWrite);
    b->seek(b->size());
    return b;
}

} // namespace

TVnkConfiguration::TVnkConfiguration() = default;

TVnkConfiguration::~TVnkConfiguration() = default;

void TVnkConfiguration::Clear() {
    FSections.clear();
    CFGStreams.clear();
}

void TVnkConfiguration::addSection(const QString& aTitle) {
    FSections << aTitle;
    CFGStreams << newStream();
}

// Testing the titles alone is enough, as both lists have the same length. With two sections, 0 and
// 1 pass while -1 and 2 throw.
void TVnkConfiguration::checkIndex(int index) const {
    if (index < 0 || index >= FSections.size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

void TVnkConfiguration::DeleteSection(int aindex) {
    checkIndex(aindex);
    FSections.removeAt(aindex);
    CFGStreams.removeAt(aindex);
}

// The pointer is good only until the section is deleted, the list is cleared or another body is
// loaded.
QBuffer* TVnkConfiguration::GetCfgStream(int aIndex) {
    checkIndex(aIndex);
    return CFGStreams[aIndex].get();
}

QByteArray TVnkConfiguration::sectionData(int aIndex) const {
    checkIndex(aIndex);
    return CFGStreams[aIndex]->data();
}

void TVnkConfiguration::setSectionData(int aIndex, const QByteArray& data) {
    checkIndex(aIndex);
    QBuffer& b = *CFGStreams[aIndex];
    // Without closing first, setData would do nothing and the old template would stay.
    b.close();
    b.setData(data);
    b.open(QIODevice::ReadWrite);
    b.seek(b.size());
}

void TVnkConfiguration::LoadCFG(const QString& afile) {
    if (!QFile::exists(afile))
        return;
    QFile f(afile);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(afile, f.errorString()).toStdString());
    if (ReadStreamString(f) != fileTag) {
        platform::showMessage(QStringLiteral("Invalid configuration"), platform::MessageKind::Error);
        return;
    }
    LoadFromStream(f);
    // Reached only when the body was read whole, so a failed load keeps the earlier name too.
    FFilename = afile;
}

void TVnkConfiguration::SaveCFG(const QString& afile) {
    // The output goes to a temporary file that replaces the target on commit, so an exception on
    // the way leaves the target as it was.
    QSaveFile f(afile);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot create file \"%1\". %2").arg(afile, f.errorString()).toStdString());
    WriteStreamString(f, fileTag);
    SaveToStream(f);
    if (!platform::commitDurably(f))
        throw std::runtime_error(
            QStringLiteral("Cannot write file \"%1\". %2").arg(afile, f.errorString()).toStdString());
}

void TVnkConfiguration::LoadFromStream(QIODevice& aStream) {
    const qint32 version = platform::readInt32(aStream);
    const qint32 count = platform::readInt32(aStream);
    QStringList titles;
    QList<std::shared_ptr<QBuffer>> streams;
    if (count > 0) {
        // Every section takes at least its title count and its size: a count that the bytes left
        // cannot hold is a read error before anything is allocated for it.
        const qint64 left = platform::bytesLeft(aStream);
        // At 8 bytes a section, a count of 100 needs 800 bytes, so 500 left is an error. The
        // product is 64-bit, since a large count would overflow 32 bits. A negative `left` skips
        // the test.
        if (left >= 0 && qint64(count) * 8 > left)
            throw platform::StreamReadError();
        for (qint32 i = 0; i < count; ++i) {
            titles << ReadStreamString(aStream);
            const qint32 size = platform::readInt32(aStream);
            if (size < 0)
                throw platform::StreamReadError();
            streams << newStream(platform::readBytes(aStream, size));
        }
    }
    // The members change only after the last read that can throw. The version is recorded, not
    // checked.
    FVersion = version;
    FSections = titles;
    CFGStreams = streams;
}

void TVnkConfiguration::SaveToStream(QIODevice& astream) {
    // Writes the current version, not the one loaded: a body read as version 2 is saved as 3, and
    // Version() still says 2.
    platform::writeInt32(astream, currentVersion);
    platform::writeInt32(astream, qint32(FSections.size()));
    for (int i = 0; i < FSections.size(); ++i) {
        WriteStreamString(astream, FSections[i]);
        const QByteArray& data = CFGStreams[i]->data();
        platform::writeInt32(astream, qint32(data.size()));
        platform::writeBytes(astream, data);
    }
}
