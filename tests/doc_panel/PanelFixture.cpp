/*
 * Builds a fresh panel for each test and destroys it before the fixture's other members.
 */
#include "PanelFixture.h"

void PanelTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    panel = std::make_unique<TF_VnkDocPanel>();
    panel->resize(800, 600);
}

void PanelTest::TearDown() {
    panel.reset();
}
