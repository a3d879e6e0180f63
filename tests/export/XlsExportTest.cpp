#include "platform/report/XlsExport.h"

#include "Fixture.h"
#include "ReadBack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class XlsExportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(XlsExportTest, CellsReadBackWithTheirTypesFormatsAndRanges) {
    const QString file = path("out.xls");
    QString error;
    ASSERT_TRUE(XlsExport::write(exporttest::fixtureLayout(), file, ExportOptions(), &error))
        << error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(8) == QByteArray::fromHex("d0cf11e0a1b11ae1")); // an OLE2 compound file
    f.close();

    const QJsonArray sheets = exporttest::readBack(file, false, &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    const QJsonObject s1 = sheets[0].toObject();
    EXPECT_EQ(s1["name"].toString(), "Page 1");
    EXPECT_EQ(s1["rows"].toInt(), 4);
    EXPECT_EQ(s1["columns"].toInt(), 3);
    const QJsonObject cells = s1["cells"].toObject();
    const auto cell = [&](const char* ref) { return cells[QString::fromUtf8(ref)].toArray(); };
    EXPECT_EQ(cell("A1")[1].toString(), "Test report");
    EXPECT_TRUE(cell("A1")[3].toBool());
    EXPECT_EQ(cell("A1")[5].toString(), "FFFFFF00");
    EXPECT_EQ(cell("A1")[6].toString(), "thin");
    EXPECT_EQ(cell("A1")[7].toString(), "center");
    EXPECT_EQ(cell("A2")[0].toString(), "str");
    EXPECT_EQ(cell("A2")[1].toString(), "Plate");
    EXPECT_EQ(cell("A2")[4].toString(), "Arial");
    EXPECT_FALSE(cell("A2")[3].toBool());
    EXPECT_EQ(cell("B2")[0].toString(), "float");
    EXPECT_DOUBLE_EQ(cell("B2")[1].toDouble(), 1234.5);
    EXPECT_EQ(cell("B2")[2].toString(), "#,##0.00");
    EXPECT_EQ(cell("B2")[7].toString(), "right");
    EXPECT_EQ(cell("C2")[0].toString(), "datetime");
    EXPECT_EQ(cell("C2")[1].toString(), "2024-01-01T12:00:00");
    EXPECT_EQ(cell("C2")[2].toString(), "dd/mm/yyyy hh:mm");
    EXPECT_EQ(cell("A3")[1].toString(), "Tall\nOverlap");
    EXPECT_DOUBLE_EQ(cell("B3")[1].toDouble(), 3.14159);
    EXPECT_EQ(cell("B3")[2].toString(), "0.00");
    EXPECT_EQ(cell("B4")[0].toString(), "str");
    EXPECT_EQ(cell("B4")[1].toString(), "FF");
    EXPECT_EQ(s1["merged"].toArray(), QJsonArray({"A1:C1", "A3:A4"}));
    EXPECT_EQ(sheets[1].toObject()["cells"].toObject()["A1"].toArray()[1].toString(), "Second page");
}

TEST_F(XlsExportTest, ManyAndLongStringsSurviveTheStringTable) {
    // Thousands of strings and some longer than a record make the string table continue over
    // CONTINUE records, splitting strings between them.
    ExportLayout layout;
    ExportPage& page = layout.addPage(QSizeF(210, 20000));
    QStringList expected;
    for (int i = 0; i < 3000; ++i) {
        QString text = QStringLiteral("Zeile %1 · ü €").arg(i);
        if (i % 500 == 7)
            text += QString(9000 + i, QChar(0x4e00 + i % 50));
        expected << text;
        page.addText(QRectF((i % 3) * 30, (i / 3) * 5, 30, 5), text);
    }
    const QString file = path("strings.xls");
    QString error;
    ASSERT_TRUE(XlsExport::write(layout, file, ExportOptions(), &error)) << error.toStdString();
    const QJsonArray sheets = exporttest::readBack(file, false, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const QJsonObject cells = sheets[0].toObject()["cells"].toObject();
    ASSERT_EQ(cells.size(), 3000);
    for (int i = 0; i < 3000; ++i) {
        const QString ref = QString(QChar('A' + i % 3)) + QString::number(i / 3 + 1);
        ASSERT_EQ(cells[ref].toArray()[1].toString(), expected[i]) << ref.toStdString();
    }
}

TEST_F(XlsExportTest, MoreRowsThanASheetHoldsContinueOnFurtherSheets) {
    ExportLayout layout;
    ExportPage& page = layout.addPage(QSizeF(210, 70000 * 4 + 10));
    page.reserve(70000);
    for (int i = 0; i < 70000; ++i)
        page.addNumber(QRectF(0, i * 4, 20, 4), i, QString());
    page.addText(QRectF(30, 65535 * 4, 20, 8), "cross"); // spans the first sheet's last row and the next
    const QString file = path("long.xls");
    QString error;
    ASSERT_TRUE(XlsExport::write(layout, file, ExportOptions(), &error)) << error.toStdString();
    const QJsonArray sheets = exporttest::readBack(file, false, &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    EXPECT_EQ(sheets[0].toObject()["rows"].toInt(), 65536);
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), "Page 1 (2)");
    EXPECT_EQ(sheets[1].toObject()["rows"].toInt(), 70000 - 65536);
    EXPECT_DOUBLE_EQ(sheets[0].toObject()["cells"].toObject()["A65536"].toArray()[1].toDouble(), 65535);
    EXPECT_DOUBLE_EQ(sheets[1].toObject()["cells"].toObject()["A1"].toArray()[1].toDouble(), 65536);
    EXPECT_EQ(sheets[0].toObject()["cells"].toObject()["B65536"].toArray()[1].toString(), "cross");
    EXPECT_TRUE(sheets[0].toObject()["merged"].toArray().isEmpty()); // cut to one cell: no range
    EXPECT_TRUE(sheets[1].toObject()["merged"].toArray().isEmpty());

    ExportOptions refuse;
    refuse.splitLongSheets = false;
    EXPECT_FALSE(XlsExport::write(layout, path("refused.xls"), refuse, &error));
    EXPECT_TRUE(error.contains("65536")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path("refused.xls")));
}

TEST_F(XlsExportTest, CancelledExportLeavesNoFileAndKeepsTheOldOne) {
    const QString file = path("keep.xls");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    ExportOptions options;
    options.progress = [](qint64, qint64) { return false; };
    QString error;
    EXPECT_FALSE(XlsExport::write(exporttest::fixtureLayout(), file, options, &error));
    EXPECT_TRUE(error.contains("cancelled")) << error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.xls"}));

    // Too many columns for the format: refused, nothing written.
    ExportLayout wide;
    ExportPage& page = wide.addPage(QSizeF(3000, 297));
    for (int i = 0; i < 300; ++i)
        page.addText(QRectF(i * 10, 0, 10, 5), QString::number(i));
    EXPECT_FALSE(XlsExport::write(wide, path("wide.xls"), ExportOptions(), &error));
    EXPECT_TRUE(error.contains("256")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path("wide.xls")));
}

} // namespace
