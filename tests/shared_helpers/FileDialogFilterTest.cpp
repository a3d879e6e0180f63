/*
 * Checks the conversion of description and pattern pairs, parted by pipes, into the filter text of
 * Qt file dialogs, where two semicolons part the entries.
 */
#include "platform/widgets/FileDialogFilter.h"

#include <gtest/gtest.h>

using platform::qtFileDialogFilter;

TEST(FileDialogFilter, DescriptionWithItsPatternsIsKept) {
    EXPECT_EQ(qtFileDialogFilter(QStringLiteral("Document files (*.VNK)|*.VNK")),
              QStringLiteral("Document files (*.VNK)"));
}

TEST(FileDialogFilter, PatternsAreAddedToABareDescription) {
    EXPECT_EQ(qtFileDialogFilter(QStringLiteral("Test files|*.TXT")), QStringLiteral("Test files (*.TXT)"));
}

TEST(FileDialogFilter, PairsAreJoinedAndPatternsSeparatedBySpaces) {
    EXPECT_EQ(qtFileDialogFilter(QStringLiteral("Texts|*.txt;*.csv|All files (*.*)|*.*")),
              QStringLiteral("Texts (*.txt *.csv);;All files (*.*)"));
}

// With no pipe there is no pair to convert, so the text comes back as given, a null string
// included.
TEST(FileDialogFilter, FilterWithoutAWholePairIsUnchanged) {
    EXPECT_EQ(qtFileDialogFilter(QStringLiteral("*.CFG")), QStringLiteral("*.CFG"));
    EXPECT_EQ(qtFileDialogFilter(QString()), QString());
}
