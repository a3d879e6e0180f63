#pragma once

// The test process's application object (support/TestApplication.h), and small fixtures: saved
// documents, test files, configurations and filter files.

#include "support/TestApplication.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace mwtest {

// "<Documents>/Varnok/<relative>/" (no folder is created).
QString varnokFolder(const QString& relative);
// Removes the whole per-user Varnok folder.
void wipeVarnokFolder();

// A small test file: plate, two header rows (names, units) and three rows of samples, CR LF lines.
QByteArray testFileBytes(const QString& title);
// A configuration body with the given section titles and reports (empty when not given).
QByteArray configurationBody(const QStringList& sections, const QList<QByteArray>& reports = {});
// A document holding a configuration with `sections` (and their reports) and the stored (name, bytes)
// files.
QByteArray documentBytes(const QStringList& sections,
                         const std::vector<std::pair<QString, QByteArray>>& files, bool compressed = true,
                         const QList<QByteArray>& reports = {});

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace mwtest

#include <ostream>
// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
