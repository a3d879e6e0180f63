/*
 * Writes report layouts to spreadsheet files and checks them by reading each file back as JSON, an
 * array of sheets whose cells are keyed by reference. The fixture gives every test its own
 * temporary directory, so the fixed file names cannot clash. Successful exports are judged by cell
 * values, formats and merged ranges. Failed ones are judged by the return value, the error text
 * and what is left on disk.
 */
#include "platform/report/export/XlsxExport.h"

#include "Fixture.h"
#include "ReadBack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a caller
// comparing two files must also check that the bytes are not empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class XlsxExportTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no export runs without a
    // valid directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(XlsxExportTest, CellsReadBackWithTheirTypesFormatsAndRanges) {
    const QString file = path("out.xlsx");
    QString error;
    ASSERT_TRUE(XlsxExport::write(exporttest::fixtureLayout(), file, ExportOptions(), &error))
        << error.toStdString();
    const QJsonArray sheets = exporttest::readBack(file, true, &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    const QJsonObject s1 = sheets[0].toObject();
    EXPECT_EQ(s1["name"].toString(), "Page 1");
    EXPECT_EQ(s1["title"].toString(), "Fixture");
    const QJsonObject cells = s1["cells"].toObject();
    // Positions in a cell's array, as the checks below use them: 0 type name, 1 value, 2 number
    // format, 4 font name, 5 fill as ARGB, 6 border style, 7 horizontal alignment.
    const auto cell = [&](const char* ref) { return cells[QString::fromUtf8(ref)].toArray(); };
    EXPECT_EQ(cell("A1")[1].toString(), "Test report");
    EXPECT_TRUE(cell("A1")[3].toBool());
    EXPECT_EQ(cell("A1")[5].toString(), "FFFFFF00");
    EXPECT_EQ(cell("A1")[6].toString(), "thin");
    EXPECT_EQ(cell("A1")[7].toString(), "center");
    EXPECT_EQ(cell("A2")[1].toString(), "Plate");
    EXPECT_EQ(cell("A2")[4].toString(), "Arial");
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
    // JSON arrays compare in order, so the ranges must come back in this sequence and not just as
    // a set.
    EXPECT_EQ(s1["merged"].toArray(), QJsonArray({"A1:C1", "A3:A4"}));
    // Positions count from zero, so 2, 2 is C3. The QJsonValue wrapper keeps the inner array as
    // one element; a bare array in braces may be taken as a copy, giving [2, 2] and not [[2, 2]].
    EXPECT_EQ(s1["images"].toArray(), QJsonArray{QJsonValue(QJsonArray{2, 2})}); // one picture, at C3
    EXPECT_EQ(sheets[1].toObject()["cells"].toObject()["A1"].toArray()[1].toString(), "Second page");
}

TEST_F(XlsxExportTest, SingleSheetHoldsTheWholeReport) {
    const QString file = path("single.xlsx");
    ExportOptions options;
    options.sheets = ExportOptions::SingleSheet;
    QString error;
    ASSERT_TRUE(XlsxExport::write(exporttest::fixtureLayout(), file, options, &error)) << error.toStdString();
    const QJsonArray sheets = exporttest::readBack(file, true, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const QJsonObject cells = sheets[0].toObject()["cells"].toObject();
    // The first page takes rows 1 to 4, its last merge being A3:A4, so the second page goes on at
    // row 5.
    EXPECT_EQ(cells["A5"].toArray()[1].toString(), "Second page");
    EXPECT_EQ(sheets[0].toObject()["merged"].toArray(), QJsonArray({"A1:C1", "A3:A4", "A5:B5"}));
}

TEST_F(XlsxExportTest, SourceDateEpochGivesIdenticalBytes) {
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    ExportOptions a, b;
    // The two creation times differ, so equal bytes show that neither reached the file while the
    // variable was set.
    a.creationTime = QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3), Qt::UTC);
    b.creationTime = QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9), Qt::UTC);
    QString error;
    ASSERT_TRUE(XlsxExport::write(exporttest::fixtureLayout(), path("a.xlsx"), a, &error));
    ASSERT_TRUE(XlsxExport::write(exporttest::fixtureLayout(), path("b.xlsx"), b, &error));
    // The environment belongs to the whole process; left set, the variable would also fix the
    // stamp in later tests.
    qunsetenv("SOURCE_DATE_EPOCH");
    const QByteArray bytes = readAll(path("a.xlsx"));
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes == readAll(path("b.xlsx")));
}

TEST_F(XlsxExportTest, CancelledOrFailedExportLeavesNoFile) {
    const QString file = path("keep.xlsx");
    {
        // The inner scope closes the file, so its contents are on disk before the export gets the
        // same path.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    ExportLayout big;
    ExportPage& page = big.addPage(QSizeF(210, 5000));
    // Five columns by 1000 rows of 5 mm: the last item, 4999, sits at x 80, y 4995 and just fits
    // the 5000 mm page.
    for (int i = 0; i < 5000; ++i)
        page.addNumber(QRectF((i % 5) * 20, (i / 5) * 5, 20, 5), i, QString::number(i));
    ExportOptions options;
    qint64 calls = 0;
    // The first call returns true and the second false. A final count of 2 shows that the export
    // asks no more once it is refused.
    options.progress = [&calls](qint64 done, qint64 total) {
        EXPECT_LE(done, total);
        return ++calls < 2;
    };
    QString error;
    EXPECT_FALSE(XlsxExport::write(big, file, options, &error));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(error.contains("cancelled")) << error.toStdString();
    EXPECT_EQ(readAll(file), "old contents");
    // Hidden files are listed too, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.xlsx"}));

    error.clear();
    EXPECT_FALSE(XlsxExport::write(big, path("missing/folder/x.xlsx"), ExportOptions(), &error));
    EXPECT_FALSE(error.isEmpty());

    // A spreadsheet cell holds at most 32767 characters. The export must refuse the 40000 and name
    // that length, not shorten the text.
    ExportLayout huge;
    huge.addPage().addText(QRectF(0, 0, 10, 10), QString(40000, 'x'));
    error.clear();
    EXPECT_FALSE(XlsxExport::write(huge, path("long.xlsx"), ExportOptions(), &error));
    EXPECT_TRUE(error.contains("40000")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path("long.xlsx")));
}

TEST_F(XlsxExportTest, EmptyLayoutGivesOneEmptySheet) {
    QString error;
    // A workbook needs at least one sheet, so a layout without pages still gives "Page 1".
    ASSERT_TRUE(XlsxExport::write(ExportLayout(), path("empty.xlsx"), ExportOptions(), &error))
        << error.toStdString();
    const QJsonArray sheets = exporttest::readBack(path("empty.xlsx"), true, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    EXPECT_EQ(sheets[0].toObject()["name"].toString(), "Page 1");
    EXPECT_TRUE(sheets[0].toObject()["cells"].toObject().isEmpty());
}

TEST_F(XlsxExportTest, EarlyDatesAndTimesOfDayReadBackAsWritten) {
    ExportLayout layout;
    ExportStyle date;
    date.displayFormat = "dd/mm/yyyy hh:nn";
    ExportStyle time;
    time.displayFormat = "hh:nn";
    ExportPage& page = layout.addPage();
    // Day 0 here is 30 December 1899. Spreadsheets count a 29 February 1900 that never existed, so
    // the two counts agree only from 1 March 1900; 2.5 written unchanged would read as 2 January.
    page.addDate(QRectF(0, 0, 30, 5), 2.5, QString(), layout.addStyle(date)); // 1 January 1900, noon
    // A value below 1 is a time without a date: 0.75 of 24 hours is 18:00.
    page.addDate(QRectF(30, 0, 30, 5), 0.75, QString(), layout.addStyle(time));
    QString error;
    ASSERT_TRUE(XlsxExport::write(layout, path("dates.xlsx"), ExportOptions(), &error))
        << error.toStdString();
    const QJsonArray sheets = exporttest::readBack(path("dates.xlsx"), true, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const QJsonObject cells = sheets[0].toObject()["cells"].toObject();
    EXPECT_EQ(cells["A1"].toArray()[1].toString(), "1900-01-01T12:00:00");
    EXPECT_EQ(cells["B1"].toArray()[1].toString(), "18:00:00");
}

} // namespace
