#pragma once

// Shared by the tests of the exported panel functions, the debug window, the setup dialog and the
// update prompt: the application in a temporary home, the recording sink and scripted dialogs, and
// small files.

#include "support/TestApplication.h"
#include "support/TestUi.h"

#include "app/Registration.h"
#include "documents/UserData.h"
#include "platform/i18n/Translation.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace exportsfx {

inline QString varnokFolder(const QString& relative) {
    return GetUserDataPath(QStringLiteral("Varnok/") + relative);
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A test file of one plate line, channels Forza [N] and Corsa [mm] and three samples.
inline QString writeTest(const QString& path, const QString& plate) {
    writeFile(path, ("3\r\nTarga:\t" + plate +
                     "\r\n#\tForza\tCorsa\r\n#\tN\tmm\r\n-\r\n"
                     "0\t10\t0\r\n1\t20\t1\r\n2\t30\t2\r\n")
                        .toLatin1());
    return path;
}

// Processes events until `done` holds or `ms` milliseconds passed; whether it holds.
template <typename Done> bool waitUntil(Done done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}

class ExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testapp::ensureApplication();
        RunRegistrations();
        platform::SetActiveLanguage(platform::LanguageItalian);
        QDir(GetUserDataPath(QStringLiteral("Varnok"))).removeRecursively();
        QDir().mkpath(varnokFolder("System"));
    }
    void TearDown() override { platform::SetActiveLanguage(platform::LanguageItalian); }

    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
};

} // namespace exportsfx
