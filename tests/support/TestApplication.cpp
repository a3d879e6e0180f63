/*
 * Builds the application object once per test process, after creating a temporary home with its
 * subfolders and pointing the environment at it. If an application object already exists, it is
 * kept and the environment stays untouched.
 */
#include "support/TestApplication.h"

#include "app/VarnokApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testapp {

namespace {

QTemporaryDir& home() {
    // Created on the first call and removed at normal process exit.
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void ensureApplication() {
    if (QApplication::instance())
        return;
    const QString h = home().path();
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir(h).mkpath(QString::fromLatin1(sub));
    // The XDG specification requires the runtime folder to be accessible to its owner alone.
    QFile::setPermissions(h + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", h.toUtf8());
    qputenv("XDG_CONFIG_HOME", (h + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (h + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (h + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (h + QStringLiteral("/runtime")).toUtf8());
    static int argc = 1;
    static char arg0[] = VARNOK_TEST_PROGRAM;
    static char* argv[] = {arg0, nullptr};
    new VarnokApplication(argc, argv);
}

QString homeFolder() {
    return home().path();
}

} // namespace testapp
