// The demo generator refuses what the program would not open, and then writes nothing.
#include "tools/DemoDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString resources = QStringLiteral(VARNOK_SOURCE_DIR "/resources/demo/");

// A short write counts as a failure too, so the test does not go on with a truncated input.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(MakeDemo, BadTemplatesAndTestFilesStopItWithTheirNameAndLeaveNoDocument) {
    QTemporaryDir dir;
    const QString out = dir.filePath("out/Demo.VNK");
    const QString badTemplate = dir.filePath("Rotto.xml");
    // The XML is well formed and only the element name is wrong, so the refusal has to come from
    // reading it as a template.
    ASSERT_TRUE(writeFile(badTemplate, "<Report Version=\"1\"><Nonsense Name=\"X\"/></Report>"));
    const QString badTest = dir.filePath("Rotta.TXT");
    ASSERT_TRUE(writeFile(badTest, "not a number\r\n"));
    const QString goodTest = resources + "Trazione_B450C_01.TXT";
    const QList<DemoSection> good{{"Copertina", resources + "Copertina.xml"}};

    // Each case has one faulty or missing input. The last member is text the error must contain:
    // the path of a bad file, or a word for an empty list, such as "test file" when no tests are
    // given.
    struct Case {
        QList<DemoSection> sections;
        QStringList tests;
        QString named;
    } cases[] = {
        {{{"Rotto", badTemplate}}, {goodTest}, badTemplate},
        {{{"Manca", dir.filePath("missing.xml")}}, {goodTest}, dir.filePath("missing.xml")},
        {good, {goodTest, badTest}, badTest},
        {good, {dir.filePath("missing.TXT")}, dir.filePath("missing.TXT")},
        {good, {}, "test file"},
        {{}, {goodTest}, "section"},
    };
    for (const Case& c : cases) {
        try {
            WriteDemoDocument(out, c.sections, c.tests, dir.filePath("work"));
            ADD_FAILURE() << "accepted " << qPrintable(c.named);
        } catch (const DemoError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.named)) << e.what();
        }
        // No valid document has been written yet, so a file here could only come from a refused
        // call. The valid runs must stay after the loop.
        EXPECT_FALSE(QFile::exists(out)) << qPrintable(c.named);
    }

    // The good inputs give a document, and the same bytes twice.
    WriteDemoDocument(out, good, {goodTest}, dir.filePath("work"));
    QFile first(out);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    first.close();
    // The marker is 14 characters long and follows the first four bytes.
    EXPECT_TRUE(bytes.mid(4, 14) == "[VNK_DOC_FILE]");
    // The second run writes over the first document, so it also shows that an existing file is
    // replaced.
    WriteDemoDocument(out, good, {goodTest}, dir.filePath("work"));
    QFile second(out);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), bytes);
}
