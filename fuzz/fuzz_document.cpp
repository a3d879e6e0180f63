// A document: the tag, the inflated body, the configuration and the stored test files.
#include "FuzzSupport.h"

#include "documents/TVnkConfiguration.h"
#include "documents/VnkDocumentFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    QBuffer in;
    in.setData(fuzzing::bytes(data, size));
    in.open(QIODevice::ReadOnly);
    // Small limits, so that a crafted size is refused the way a real limit refuses it.
    DocumentLimits limits;
    limits.maxBodyBytes = 64 << 20;
    limits.maxFileBytes = 16 << 20;
    try {
        QByteArray body;
        if (!ReadVnkDocumentBody(in, body, limits))
            return 0;
        QBuffer stream(&body);
        stream.open(QIODevice::ReadOnly);
        TVnkConfiguration cfg;
        cfg.LoadFromStream(stream);
        QTemporaryDir dir;
        QStringList paths;
        ExtractDocumentFiles(paths, stream, dir.path(), limits);
    } catch (const std::exception&) {
    }
    return 0;
}
