#pragma once

// The chart's own strings on streams, and the copying of any described object (an axis) through
// a stream as one component.

#include "platform/stream/ComponentPropertyTable.h"
#include "platform/stream/ComponentReader.h"
#include "platform/stream/ComponentWriter.h"
#include "platform/stream/StreamString.h"

#include <QBuffer>
#include <stdexcept>

// Copies an object by writing it to a memory stream and reading that back: `save(QIODevice&)`
// of the source, `load(QIODevice&)` of the target. The copy shares nothing with the source.
template <class Save, class Load> void CopyThroughStream(Save save, Load load) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    save(out);
    out.close();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    load(in);
}

// The length-prefixed UTF-8 string of the program's binary files (the shared stream string).
inline void WriteUtf8String(QIODevice& stream, const QString& text) {
    WriteStreamString(stream, text);
}
inline QString ReadUtf8String(QIODevice& stream) {
    return ReadStreamString(stream);
}

// A component "TObjSaver" whose one property, SaveObject, carries the stored properties of the
// object as sub-properties ("SaveObject.Kind", "SaveObject.Pen.Color", ...). `initial` is the
// object as a reader finds it before reading (see PropertyTable). A missing object is a
// programming error: std::invalid_argument.
template <class T>
void SaveObjectToStream(QIODevice& stream, const T* object, const platform::PropertyTable<T>& table,
                        const T* initial = nullptr) {
    if (!object)
        throw std::invalid_argument("SaveObjectToStream without an object");
    platform::ComponentNode node;
    node.className = "TObjSaver";
    table.write(*object, initial, "SaveObject.", node.properties);
    platform::ComponentWriter::write(stream, node);
}

// Reads a TObjSaver stream into the existing object; raises the stream read error for a short
// or corrupt stream and ComponentPropertyError for a property the object does not have.
template <class T>
void LoadObjectFromStream(QIODevice& stream, T* object, const platform::PropertyTable<T>& table) {
    if (!object)
        throw std::invalid_argument("LoadObjectFromStream without an object");
    const platform::ComponentNode node = platform::ComponentReader::read(stream);
    static const QByteArray prefix = "SaveObject.";
    for (const platform::ComponentProperty& p : node.properties) {
        if (!p.name.startsWith(prefix))
            throw platform::ComponentPropertyError("Property " + p.name.toStdString() + " does not exist");
        table.readOne(*object, p.name.mid(prefix.size()), p.value);
    }
}
