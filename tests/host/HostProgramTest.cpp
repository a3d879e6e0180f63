// The functions for host programs, used the way a host uses them: the host program (tools/host)
// runs as a process of its own, loads libvarnok.so and prints what it sees.

#include "support/DocPanelFixture.h"

#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

using namespace panelfx;

namespace {

// What one run of the host program left behind. An exitCode of -1 means that it crashed or did not
// finish in time, so a test should check the code before it trusts the lines.
struct HostRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
    // The lines that start with `word` followed by a blank, without it.
    QStringList after(const QString& word) const {
        // The blank is part of the match, so "create" does not pick up a longer word that begins
        // the same way. The rest is kept as it is: "select 1 " gives "1 ", with the trailing
        // blank.
        QStringList out;
        for (const QString& line : lines)
            if (line.startsWith(word + u' '))
                out << line.mid(word.size() + 1);
        return out;
    }
};

QProcessEnvironment hostEnvironment() {
    // Starts from the caller's environment so that the program still finds its libraries, then
    // points the home, configuration and data folders to the test's own. The offscreen platform
    // needs no display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home());
    env.insert("XDG_CONFIG_HOME", home() + "/config");
    env.insert("XDG_DATA_HOME", home() + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

HostRun runHost(const QStringList& arguments, const QString& program = VARNOK_HOST_PROGRAM) {
    QProcess process;
    process.setProcessEnvironment(hostEnvironment());
    process.start(program, arguments);
    HostRun run;
    // waitForFinished also returns false when the program could not be started. After the kill,
    // the second wait lets the process end before the QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the host program did not end";
        return run;
    }
    // exitCode() means nothing after a crash, so a crash becomes -1 and cannot pass for 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Dropping empty parts removes the piece after the final line break, so the last entry is the
    // last line printed.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Pixels of the fill colour of the fixture's cover text.
int coverPixels(const QImage& image) {
    // Counts exact matches only: pixels of the text or of blended edges do not count. A null image
    // has no rows and gives 0.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == qRgb(0xC0, 0x10, 0x20);
    return n;
}

// Gives each test a folder of its own with a test document and a configuration of two sections.
// The cover carries a block in a colour that coverPixels can find, and the samples section has a
// band fed by a query on the document's data. The folder goes when the fixture is destroyed, so
// pictures worth keeping are saved elsewhere.
class HostProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        test = writeTest(dir.filePath("T1.TXT"), "AB123", "Rossi", 4);
        configuration = dir.filePath("Tensile.CFG");
        platform::Report cover;
        auto* band = addBand(cover, cover.addReportPage(), "ReportTitle", 0, 80);
        auto* memo = addMemo(cover, band, "COVER");
        memo->setWidth(320);
        memo->setHeight(60);
        memo->setFillColor(QColor(0xC0, 0x10, 0x20));
        platform::Report samples;
        addQuery(samples, "Q_Data", "SELECT D.* FROM Data D");
        addMemo(samples, addBand(samples, samples.addReportPage(), "MasterData", 0, 20, "Q_Data"), "[Line#]");
        // The section names come back as the panel's tabs, in this order.
        writeConfiguration(configuration,
                           {{"Copertina", cover.saveToXml()}, {"Campioni", samples.saveToXml()}});
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString test;
    QString configuration;
};

TEST_F(HostProgramTest, CreatesInitsAndTerminatesAPanelInItsOwnWindow) {
    // The steps are read in the order they were run: state and picture are taken after create,
    // after init and after terminate, so each stage can be compared with the one before.
    const HostRun run = runHost({"--configuration",
                                 configuration,
                                 "--step",
                                 "create-null",
                                 "--step",
                                 "create",
                                 "--step",
                                 "state",
                                 "--step",
                                 "grab:" + file("empty.png"),
                                 "--step",
                                 "init",
                                 "--step",
                                 "state",
                                 "--step",
                                 "grab:" + file("opened.png"),
                                 "--step",
                                 "terminate",
                                 "--step",
                                 "state",
                                 "--step",
                                 "grab:" + file("terminated.png"),
                                 test});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // value(0) gives an empty string when nothing was printed, so this fails with a message
    // instead of reading outside the list.
    EXPECT_TRUE(run.lines.value(0).startsWith("loaded /")) << run.lines.value(0).toStdString();
    EXPECT_TRUE(run.lines.value(0).endsWith("/libvarnok.so")) << run.lines.value(0).toStdString();
    // Comparing the whole list also shows that no other step of this run reported anything.
    EXPECT_EQ(run.after("message"), QStringList{"Invalid Control !"});
    const QStringList created = run.after("create");
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created[0], "null");
    EXPECT_TRUE(QRegularExpression("^Vnk_PNL[0-9]+$").match(created[1]).hasMatch())
        << created[1].toStdString();

    // Visible and filling the window from the start; the sections' tabs once opened, kept after
    // the connection was closed.
    const QStringList states = run.after("state");
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(states[0], created[1] + " visible=1 fills=1 tabs=");
    EXPECT_EQ(states[1], created[1] + " visible=1 fills=1 tabs=Copertina|Campioni");
    EXPECT_EQ(states[2], states[1]);
    EXPECT_EQ(run.after("terminate"), QStringList{"1"});

    const QImage empty(file("empty.png")), opened(file("opened.png")), terminated(file("terminated.png"));
    // Checking this one is enough for the last comparison too: a null picture never equals one
    // that is not null.
    ASSERT_FALSE(opened.isNull());
    EXPECT_EQ(coverPixels(empty), 0);
    // The block measures 320 x 60 = 19200. Asking for more than 12800 leaves room for the pixels
    // that its text and edges draw in other colours.
    EXPECT_GT(coverPixels(opened), 320 * 40); // the prepared cover page is in the preview
    EXPECT_EQ(terminated, opened);            // and stays there
    QDir().mkpath(VARNOK_BINARY_DIR "/tests/host/rendered");
    opened.save(VARNOK_BINARY_DIR "/tests/host/rendered/host-panel.png");
}

TEST_F(HostProgramTest, PanelsMadeTogetherDifferAndForeignOrStalePointersDoNothing) {
    const HostRun run =
        runHost({"--step", "create-pair", "--step", "foreign", "--step", "stale", "--step", "state", test});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Splitting an empty string gives one part, so a missing "pair" line is caught by the size
    // check.
    const QStringList pair = run.after("pair").value(0).split(u' ');
    ASSERT_EQ(pair.size(), 2);
    for (const QString& name : pair)
        EXPECT_TRUE(QRegularExpression("^Vnk_PNL[0-9]+(_[0-9]+)?$").match(name).hasMatch())
            << name.toStdString();
    EXPECT_NE(pair[0], pair[1]);
    // Each call with a pointer that is not a live panel has to return zero, and the message check
    // below shows that it does so silently.
    EXPECT_EQ(run.after("foreign"), QStringList{"0 0 0"});
    EXPECT_EQ(run.after("stale"), QStringList{"0"});
    EXPECT_TRUE(run.after("message").isEmpty());
    // Nothing was opened: the panel that stayed has no sections.
    EXPECT_TRUE(run.after("state").value(0).endsWith(" tabs=")) << run.after("state").value(0).toStdString();
    // "done" as the last line shows that the host ran through the steps after the stale pointer
    // and reached its end.
    EXPECT_EQ(run.lines.value(run.lines.size() - 1), "done");
}

TEST_F(HostProgramTest, SelectConfigurationFileChoosesHandlesNewAndCancelAndRefusesASmallBuffer) {
    const QString folder = file("configs");
    QDir().mkpath(folder);
    // No sections are needed, as this file is only chosen and not opened.
    writeConfiguration(folder + "/Alpha.CFG", {});
    const QString chosen = folder + "/Alpha.CFG";
    // The size counts the terminating NUL, which size() leaves out: a path of 30 units needs 31.
    // The last call passes the bare length and so is one unit short.
    const QString fits = QString::number(chosen.size() + 1);
    const QString short_ = QString::number(chosen.size());
    // Each answer stands before the select step it is meant for, and the file dialog's outcome
    // differs from call to call while the folder stays the same.
    const HostRun run =
        runHost({"--answer", "ok:Alpha.CFG", "--step", "select:" + fits + ":" + folder, "--answer", "new",
                 "--step", "select:200:" + folder, "--answer", "cancel", "--step", "select:200:" + folder,
                 "--answer", "ok:Alpha.CFG", "--step", "select:" + short_ + ":" + folder});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList results = run.after("select");
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0], "1 " + chosen); // exactly fits, NUL included
    // New and Cancel must stay distinguishable for the host: New returns 1 and empties the buffer,
    // Cancel returns 0 and leaves it alone.
    EXPECT_EQ(results[1], "1 ");          // New: the empty path
    EXPECT_EQ(results[2], "0 unchanged"); // Cancel
    EXPECT_EQ(results[3], "0 unchanged"); // one unit short
    const QStringList messages = run.after("message");
    // Of the four calls only the one with the short buffer reports anything, and its message names
    // the path that did not fit.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(chosen)) << messages[0].toStdString();
}

} // namespace
