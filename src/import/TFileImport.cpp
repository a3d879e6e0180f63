/*
 * Handles the header that filter files share and keeps the registry of filter classes. The file
 * helpers open the file and call the virtual SaveToStream or LoadFromStream, so a derived class's
 * override runs on the same stream. ReadClass reads only as far as the class name and looks that
 * up in the registry.
 */
#include "import/TFileImport.h"
#include "platform/stream/DurableSave.h"

#include "import/ImportError.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr qint32 kHeaderVersion = 1;

} // namespace

// LoadFromStream and ReadClass expect this order, so all three must change together. The tag takes
// 20 bytes: 4 for the count and 16 for the letters.
void TFileImport::SaveToStream(QIODevice& astream) const {
    WriteStreamString(astream, QString::fromLatin1(kImportFileHeader));
    WriteStreamString(astream, ClassName());
    platform::writeInt32(astream, kHeaderVersion);
    WriteStreamString(astream, FFilterTitle);
}

void TFileImport::LoadFromStream(QIODevice& astream) {
    try {
        if (ReadStreamString(astream) != QLatin1String(kImportFileHeader))
            return;
        ReadStreamString(astream);    // class name: ReadClass uses it
        platform::readInt32(astream); // header version
        // Assigned only once the string has been read, so a failure keeps the old title.
        FFilterTitle = ReadStreamString(astream);
    } catch (const platform::StreamReadError&) {
        // A damaged header: the derived class's reading goes on from here and reports it.
    }
}

const TFileImportClass* TFileImport::ReadClass(const QString& afile) {
    QFile file(afile);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(afile, file.errorString());
    if (ReadStreamString(file) != QLatin1String(kImportFileHeader))
        throw EImportError(QStringLiteral("File non riconosciuto"));
    const QString className = ReadStreamString(file);
    return dynamic_cast<const TFileImportClass*>(ImportFilterClasses().Find(className));
}

void TFileImport::SaveToFileWithStream(const QString& afile) const {
    // Output goes to a temporary file that replaces afile only at the commit below.
    QSaveFile file(afile);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(afile, file.errorString());
    try {
        SaveToStream(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!platform::commitDurably(file))
        throw EFCreateError(afile, file.errorString());
}

void TFileImport::LoadFromFileWithStream(const QString& afile) {
    QFile file(afile);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(afile, file.errorString());
    LoadFromStream(file);
}

TClassList& ImportFilterClasses() {
    // Built on the first call, so filters can register during static initialisation in whatever
    // order their files run.
    static TClassList classes;
    return classes;
}

void RegisterImportFilter(const TFileImportClass& AClass) {
    // Passes the address, not a copy, so AClass must live as long as the registry is used.
    ImportFilterClasses().Add(&AClass);
}

const TFileImportClass* ImportFilterClassAt(int index) {
    return dynamic_cast<const TFileImportClass*>(ImportFilterClasses().GetItems(index));
}
