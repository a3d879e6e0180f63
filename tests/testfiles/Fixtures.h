#pragma once

// Small test files written by the tests themselves.

#include "platform/text/Cp1252.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace fixtures {

// Writes the lines, each followed by CR LF, in the encoding (byte-order mark included).
inline bool writeLines(const QString& path, const QStringList& lines,
                       platform::TextEncoding encoding = platform::TextEncoding::Cp1252) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = platform::encodeText(text, encoding);
    return f.write(bytes) == bytes.size();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fixtures
