#pragma once

// What the document panel's and the document window's tests share: a temporary home folder and the
// application object (made once per test program), small test files, report builders and a
// configuration writer. A test program that uses it compiles tests/support/DocPanelFixture.cpp; the
// application object takes the program's name from VARNOK_TEST_PROGRAM (set by varnok_test).

#include "documents/TF_VnkDocPanel.h"
#include "support/TestUi.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace platform {
class Report;
class ReportPage;
class Band;
class MemoView;
class SqliteQuery;
} // namespace platform

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join("|").toStdString() << ']';
}
QT_END_NAMESPACE

namespace panelfx {

// The temporary home folder of the test program (Documents/Varnok/... lives under it).
QString home();

// A test file: one plate line, channels Fase (the group: "Ramp" or "Hold"), Forza [N] and Corsa [mm],
// `rows` samples.
QString writeTest(const QString& path, const QString& plate, const QString& op, int rows = 3);

// Report builders.
platform::Band* addBand(platform::Report& report, platform::ReportPage* page, const QString& kind, double top,
                        double height, const QString& dataSet = QString());
platform::MemoView* addMemo(platform::Report& report, platform::Band* band, const QString& text);
platform::SqliteQuery* addQuery(platform::Report& report, const QString& name, const QString& sql,
                                const QStringList& aliases = {});

// Every prepared text of the panel's preview, page by page.
QStringList preparedTexts(const TF_VnkDocPanel& panel);

// Writes a configuration file of the reports' templates, one section per (title, template).
void writeConfiguration(const QString& path, const QList<QPair<QString, QByteArray>>& sections);

// Processes events for `ms` milliseconds.
void pump(int ms);

} // namespace panelfx
