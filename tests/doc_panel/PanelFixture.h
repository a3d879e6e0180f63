#pragma once

// A document panel on small test files, in a temporary home folder, with the message sink and the
// dialog provider of the tests.

#include "support/DocPanelFixture.h"

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A file in the test's folder.
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    std::unique_ptr<TF_VnkDocPanel> panel;
};
