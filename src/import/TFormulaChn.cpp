/*
 * Stores a computed channel as a version and three strings and reads it back in the same order;
 * Assign copies by doing both through a memory buffer.
 */
#include "import/TFormulaChn.h"

#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <QBuffer>

void TFormulaChn::SaveToStream(QIODevice& astream) const {
    platform::writeInt32(astream, 0);
    WriteStreamString(astream, FName);
    WriteStreamString(astream, FUmis);
    WriteStreamString(astream, FFormula);
}

void TFormulaChn::LoadFromStream(QIODevice& astream) {
    platform::readInt32(astream); // record version
    FName = ReadStreamString(astream);
    FUmis = ReadStreamString(astream);
    FFormula = ReadStreamString(astream);
}

void TFormulaChn::Assign(const TFormulaChn& asource) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    asource.SaveToStream(buffer);
    // Writing left the position at the end; reading must start at 0.
    buffer.seek(0);
    LoadFromStream(buffer);
}
