/*
 * Pins the page count, formatted texts and orientations of the prepared report, so a changed
 * fixture fails here.
 */
#include "PreparedFixture.h"

using namespace platform;

// The fixture itself: what the export tests below rely on.
TEST_F(PreparedFixture, PreparesTwoPagesWithFormattedValues) {
    const PreparedReport& p = prepare();
    ASSERT_EQ(p.pageCount(), 2);
    const QStringList texts = p.pageTexts(0);
    EXPECT_TRUE(texts.contains("Test report AB123"));
    EXPECT_TRUE(texts.contains("1012,35")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("05/01/2024 10:30")) << texts.join("|").toStdString();
    EXPECT_FALSE(p.page(0).landscape);
    EXPECT_TRUE(p.page(1).landscape);
    // The paper size must already be turned, not merely flagged as landscape.
    EXPECT_GT(p.page(1).paperWidth, p.page(1).paperHeight);
}
