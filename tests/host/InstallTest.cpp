// cmake --install puts what a host program needs in place, and a host builds against that copy
// alone: the header and the CMake package from the prefix, the library loaded from it.

#include "support/DocPanelFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Runs a command to its end (at most `seconds`); its exit code, or -1 when it did not end well.
int run(const QString& program, const QStringList& arguments, QString* output = nullptr, int seconds = 120,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString findUnder(const QString& root, const QString& name) {
    QDirIterator it(root, {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

TEST(InstallTest, InstallsTheProgramTheLibraryAndWhatAHostBuildsAgainst) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString prefix = work.filePath("prefix");
    QString out;
    ASSERT_EQ(run(VARNOK_CMAKE_COMMAND, {"--install", VARNOK_BINARY_DIR, "--prefix", prefix}, &out), 0)
        << out.toStdString();

    for (const char* path :
         {"bin/varnok", "include/varnok/panel.h", "libexec/varnok/varnok-mdbread",
          "share/icons/hicolor/scalable/apps/varnok.svg", "share/applications/varnok.desktop",
          "share/mime/packages/application-x-varnok-document.xml"})
        EXPECT_TRUE(QFileInfo::exists(prefix + "/" + path)) << path;
    const QString library = findUnder(prefix, "libvarnok.so");
    ASSERT_FALSE(library.isEmpty());
    EXPECT_FALSE(findUnder(prefix, "VarnokConfig.cmake").isEmpty());
    EXPECT_TRUE(QFileInfo(prefix + "/bin/varnok").isExecutable());
    EXPECT_TRUE(QFileInfo(prefix + "/libexec/varnok/varnok-mdbread").isExecutable());

    // The host program's own project, configured on the installed copy only.
    const QString hostBuild = work.filePath("host-build");
    ASSERT_EQ(run(VARNOK_CMAKE_COMMAND,
                  {"-S", VARNOK_SOURCE_DIR "/tools/host", "-B", hostBuild, "-G", VARNOK_CMAKE_GENERATOR,
                   "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_COMPILER=" VARNOK_CXX_COMPILER,
                   "-DCMAKE_CXX_FLAGS=" VARNOK_CXX_FLAGS, "-DCMAKE_EXE_LINKER_FLAGS=" VARNOK_EXE_LINKER_FLAGS,
                   "-DCMAKE_PREFIX_PATH=" + prefix},
                  &out),
              0)
        << out.toStdString();
    ASSERT_EQ(run(VARNOK_CMAKE_COMMAND, {"--build", hostBuild}, &out), 0) << out.toStdString();

    // It loads the installed library and shows a panel.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", panelfx::home());
    env.insert("XDG_CONFIG_HOME", panelfx::home() + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString test = panelfx::writeTest(work.filePath("T.TXT"), "ZX9", "Bianchi");
    ASSERT_EQ(run(hostBuild + "/varnok-host", {"--step", "create", "--step", "init", "--step", "state", test},
                  &out, 60, env),
              0)
        << out.toStdString();
    EXPECT_TRUE(out.contains("loaded " + QFileInfo(library).absoluteFilePath() + "\n")) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("state Vnk_PNL[0-9]+ visible=1 fills=1 tabs=\\S+")))
        << out.toStdString();
}

} // namespace
