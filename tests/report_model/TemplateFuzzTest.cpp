// A corpus test of the template reader: every truncation and a few thousand seeded mutations of a
// full template must either load or fail with ReportError (no crash, no hang, no other exception),
// a failed load leaves one empty data page, and whatever loads saves stably.
#include "platform/report/model/Report.h"
#include "platform/report/model/ReportError.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "SampleReport.h"

using namespace platform;

namespace {

// Loads the bytes; returns false (with a message) when the reader broke its promises.
::testing::AssertionResult loadsCleanly(const QByteArray& bytes) {
    Report r;
    try {
        r.loadFromXml(bytes);
    } catch (const ReportError& e) {
        if (r.pageCount() != 1 || !r.page(0)->childComponents().isEmpty())
            return ::testing::AssertionFailure() << "a failed load left content: " << e.what();
        if (e.message().isEmpty())
            return ::testing::AssertionFailure() << "an error without a message";
        return ::testing::AssertionSuccess();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "unexpected exception: " << e.what();
    }
    const QByteArray saved = r.saveToXml();
    Report again;
    try {
        again.loadFromXml(saved);
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "a saved template does not load: " << e.what() << "\n"
                                             << saved.constData();
    }
    if (again.saveToXml() != saved)
        return ::testing::AssertionFailure() << "saving is not stable";
    return ::testing::AssertionSuccess();
}

QByteArray sampleTemplate() {
    Report r;
    sample::buildSample(r);
    return r.saveToXml();
}

// Mutated pictures make the image decoder complain; the complaints are expected here.
struct QuietImageDecoder {
    QuietImageDecoder()
        : previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    ~QuietImageDecoder() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

} // namespace

TEST(TemplateFuzz, EveryTruncationLoadsOrFailsCleanly) {
    QuietImageDecoder quiet;
    const QByteArray full = sampleTemplate();
    ASSERT_GT(full.size(), 1000);
    for (qsizetype n = 0; n < full.size(); ++n)
        ASSERT_TRUE(loadsCleanly(full.left(n))) << "truncated at " << n;
    EXPECT_TRUE(loadsCleanly(full));
}

TEST(TemplateFuzz, SeededMutationsLoadOrFailCleanly) {
    QuietImageDecoder quiet;
    const QByteArray full = sampleTemplate();
    QRandomGenerator rng(20240607);
    const char specials[] = {'<', '>', '"', '&', '=', '/', '\0', '\n', char(0xff), char(0xc3), '#', '|', '9'};
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray m = full;
        const int edits = 1 + int(rng.bounded(4));
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = rng.bounded(int(m.size()));
            switch (rng.bounded(5)) {
            case 0: // flip a bit
                m[at] = char(m[at] ^ (1 << rng.bounded(8)));
                break;
            case 1: // a character that matters to XML or to the values
                m[at] = specials[rng.bounded(int(sizeof specials))];
                break;
            case 2: // delete a range
                m.remove(at, 1 + rng.bounded(40));
                break;
            case 3: { // duplicate a range somewhere else
                const QByteArray piece = m.mid(at, 1 + rng.bounded(200));
                m.insert(rng.bounded(int(m.size())), piece);
                break;
            }
            default: // insert a special character
                m.insert(at, specials[rng.bounded(int(sizeof specials))]);
            }
        }
        ::testing::AssertionResult r = loadsCleanly(m);
        ASSERT_TRUE(r) << "round " << round;
        Report probe;
        try {
            probe.loadFromXml(m);
            ++loaded;
        } catch (const ReportError&) {
        }
    }
    // The corpus reaches both outcomes: mutations that still load and ones that fail.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 3000);
}
