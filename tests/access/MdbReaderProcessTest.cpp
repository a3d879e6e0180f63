// The reader helper process: its limits, and damaged files that must cost an error, never the program.

#include "AccessFixture.h"

#include "platform/access/AccessError.h"
#include "platform/access/AccessQuery.h"
#include "platform/access/MdbReaderProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

using platform::AccessError;
using platform::MdbReaderProcess;

namespace {

// Turns a thrown AccessError into its message, so an empty result means that none was thrown.
// Exceptions of other types pass through and fail the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AccessError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(MdbReaderProcess, ReadsThroughTheHelper) {
    ASSERT_FALSE(MdbReaderProcess::helperPath().isEmpty());
    accesstest::Fixture f;
    const MdbReaderProcess reader(f.path);
    const auto info = reader.info();
    EXPECT_EQ(info.format, QStringLiteral("Jet 4"));
    EXPECT_EQ(info.tables.size(), 2);
    const auto t = reader.table(0, true);
    EXPECT_EQ(t.columns.size(), 9);
    EXPECT_EQ(t.rows.size(), 6u);
    EXPECT_TRUE(reader.table(0, false).rows.empty());
    // The fixture has two tables, so index 7 is out of range and must come back as an error.
    EXPECT_FALSE(errorOf([&] { reader.table(7, false); }).isEmpty());
}

TEST(MdbReaderProcess, LimitsStopTheHelperWithAnError) {
    accesstest::Fixture f;
    platform::MdbReaderLimits tiny;
    tiny.outputBytes = 64;
    EXPECT_TRUE(
        errorOf([&] { MdbReaderProcess(f.path, tiny).table(0, true); }).contains(QLatin1String("more data")));
    platform::MdbReaderLimits noTime;
    noTime.timeoutMs = 0;
    EXPECT_TRUE(
        errorOf([&] { MdbReaderProcess(f.path, noTime).info(); }).contains(QLatin1String("too long")));
    platform::MdbReaderLimits noMemory;
    noMemory.memoryBytes = 1 << 20;
#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
    // Under AddressSanitizer the limit is its allocator's, on the heap alone, which a small read stays
    // under: the read must only end cleanly.
    errorOf([&] { MdbReaderProcess(f.path, noMemory).info(); });
#else
    EXPECT_FALSE(errorOf([&] { MdbReaderProcess(f.path, noMemory).info(); }).isEmpty());
#endif
}

TEST(MdbReaderProcess, DamagedFilesGiveErrorsNotCrashes) {
    accesstest::Fixture f;
    QFile in(f.path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray good = in.readAll();
    in.close();
    // A fixed seed gives the same sequence of damage in each test run, so a failing round can be
    // repeated.
    QRandomGenerator rng(20261221);
    const QString path = f.dir.filePath(QStringLiteral("damaged.mdb"));
    int failures = 0, crashes = 0;
    for (int run = 0; run < 120; ++run) {
        // Each round starts from the intact bytes, so damage does not add up from one round to the
        // next.
        QByteArray bad = good;
        // Damage the catalog's and the table's definitions (page heads) and rows (page ends).
        for (int k = 0; k < 16; ++k) {
            // Pages 2 to 5, at offsets 0 to 199 in about six cases of ten and 3900 to 4095 in the
            // others. Page 2 with offset 3900 is byte 2 * 4096 + 3900 = 12092. The fixture file
            // must hold at least six pages (24,576 bytes) for the highest offset.
            const int page = 2 + static_cast<int>(rng.bounded(4));
            const int at = rng.bounded(10) < 6 ? static_cast<int>(rng.bounded(200))
                                               : 3900 + static_cast<int>(rng.bounded(196));
            bad[page * 4096 + at] = static_cast<char>(rng.bounded(256));
        }
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bad);
        out.close();
        platform::AccessQuery q;
        q.setDatabaseFile(path);
        q.setSql(QStringLiteral("SELECT * FROM Prove ORDER BY Id"));
        try {
            // Opening may also succeed, since some damage does no harm to this query. A failure
            // has to arrive as an AccessError; another exception type would end the test.
            q.open();
        } catch (const AccessError& e) {
            EXPECT_FALSE(e.message().isEmpty());
            if (qEnvironmentVariableIsSet("SHOW_DAMAGE"))
                qInfo("%s", e.what());
            ++failures;
            // A crash of the helper reaches this process as an ordinary error and is told apart by
            // its text alone, so a changed wording would leave this count at zero.
            if (e.message().contains(QLatin1String("stopped unexpectedly")))
                ++crashes;
        }
    }
    EXPECT_GT(failures, 0);
    // libmdb does crash on some of these; the helper took the crash.
    EXPECT_GT(crashes, 0);
}
