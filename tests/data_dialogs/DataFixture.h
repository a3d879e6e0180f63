#pragma once

// Document panels on small test files whose first channel is a text (the group), with the data
// windows installed as the panel's windows.

#include "support/DocPanelFixture.h"

#include "platform/text/Cp1252.h"

#include <QFile>

namespace datafx {

// A test file with channels Gruppo (text), Forza [N] and Corsa [mm]; row i has group groups[i % n],
// force 10 * (i + 1) + offset and stroke i.
inline QString writeGroupTest(const QString& path, const QString& plate, int rows,
                              const QStringList& groups = {"A", "O'Neil", "B"}, int offset = 0) {
    QStringList lines{"3", "Targa:\t" + plate + "\tNote:\tnone", "#\tGruppo\tForza\tCorsa", "#\t\tN\tmm",
                      "-"};
    for (int i = 0; i < rows; ++i)
        lines << QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(i)
                     .arg(groups.at(i % groups.size()))
                     .arg(10 * (i + 1) + offset)
                     .arg(i);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(platform::encodeText(lines.join("\r\n") + "\r\n", platform::TextEncoding::Cp1252));
    return path;
}

} // namespace datafx
