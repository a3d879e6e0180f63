// The fixture writer checked against the mdbtools command-line tools.

#include "AccessFixture.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace {

// Only standard output is returned, so a command that fails to start or writes just to standard
// error gives an empty string, and the caller's comparison fails. The wait ends after 30 seconds.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(JetWriter, FilesAreReadByTheMdbtoolsCommands) {
    if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
        GTEST_SKIP() << "mdbtools commands not installed";
    accesstest::Fixture f;
    EXPECT_EQ(run(QStringLiteral("mdb-ver"), {f.path}).trimmed(), QStringLiteral("JET4"));
    const QString schema = run(QStringLiteral("mdb-schema"), {f.path});
    // Tabs and brackets are part of the match, so each column is checked together with the type
    // name that mdb-schema prints for it.
    for (const char* expected :
         {"[Name]\t\t\tText (20)", "[Born]\t\t\tDateTime", "[Id]\t\t\tLong Integer", "[Score]\t\t\tDouble",
          "[Active]\t\t\tBoolean", "[Cost]\t\t\tCurrency", "[Small]\t\t\tInteger", "CREATE TABLE [Empty]"})
        EXPECT_TRUE(schema.contains(QLatin1String(expected))) << expected << "\n" << schema.toStdString();
    const QStringList lines =
        run(QStringLiteral("mdb-export"),
            {QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), f.path, QStringLiteral("Prove")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One header line and six rows. The split drops empty pieces, so a final newline does not
    // count as an eighth line. It is an assertion because fixed indexes up to 5 follow.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("Id,Name,City,Born,Score,Active,Cost,Note,Small"));
    EXPECT_EQ(lines[1],
              QStringLiteral("1,\"Alpha\",\"Berlin\",\"2023-03-15 10:30:00\",7.5,1,12.7500,\"x\",-5"));
    // A missing value prints as nothing between its commas: here Born and Score, and Small after
    // the last comma.
    EXPECT_EQ(lines[3], QStringLiteral("3,\"Gamma\",\"Helsinki\",,,1,100.0000,\"O'Brien\","));
    EXPECT_TRUE(lines[5].startsWith(QString::fromUtf8("5,\"Épée\",\"Zürich\",")));
}

TEST(JetWriter, ManyRowsSpanSeveralDataPages) {
    using T = testsupport::JetWriter::Type;
    testsupport::JetWriter w;
    const int t = w.addTable(QStringLiteral("Big"),
                             {{QStringLiteral("N"), T::Long}, {QStringLiteral("S"), T::Text, 40}});
    for (int i = 0; i < 3000; ++i)
        w.addRow(t, {i, QStringLiteral("row number %1").arg(i)});
    const QByteArray bytes = w.toBytes();
    // More than 81,920 bytes, so the 3000 rows cannot have been squeezed into a few 4096-byte
    // pages. This check stands before the skip so that it also runs where mdbtools is absent.
    EXPECT_GT(bytes.size(), 20 * 4096);
    if (QStandardPaths::findExecutable(QStringLiteral("mdb-count")).isEmpty())
        GTEST_SKIP() << "mdbtools commands not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.mdb"));
    ASSERT_TRUE(w.write(path));
    EXPECT_EQ(run(QStringLiteral("mdb-count"), {path, QStringLiteral("Big")}).trimmed(),
              QStringLiteral("3000"));
}
