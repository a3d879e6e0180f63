/*
 * Exports one prepared report as .xlsx and .xls and checks the result in two ways. Some tests read
 * the file back as JSON and compare cells, merges and pictures; others compare raw bytes, either
 * of two runs or of two routes to the same file. The byte tests fix SOURCE_DATE_EPOCH around the
 * writes, because a file that holds the time of writing would differ from run to run. The last two
 * tests leave files aside and compare a layout loaded page by page with one converted whole.
 */
#include "PreparedFixture.h"

#include "../export/ReadBack.h"
#include "platform/report/export/ExportPrepared.h"
#include "platform/report/export/PreparedToLayout.h"
#include "platform/report/export/XlsExport.h"
#include "platform/report/export/XlsxExport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

using namespace platform;

namespace {

// The parameter is the file format, so each TEST_P below runs once for .xlsx and once for .xls,
// and both have to meet the same expectations unless a test asks xlsx() first.
class SpreadsheetExportTest : public PreparedFixture,
                              public ::testing::WithParamInterface<ExportPrepared::Format> {
protected:
    bool xlsx() const { return GetParam() == ExportPrepared::Xlsx; }
    QString extension() const { return xlsx() ? QStringLiteral(".xlsx") : QStringLiteral(".xls"); }

    // Takes the options by value because it overwrites their settings: the expected texts and
    // number formats are those of the Italian settings, whatever the caller passed. It checks with
    // EXPECT because ASSERT needs a function returning void. After a failed write it therefore
    // goes on and may return an empty array, so callers assert the number of sheets before they
    // index it.
    QJsonArray exportAndRead(const QString& name, ExportPrepared::Options options = {}) {
        const QString file = dir.filePath(name + extension());
        options.settings = FormatSettings::italian();
        QString error;
        EXPECT_TRUE(ExportPrepared::write(prepare(), GetParam(), file, options, &error))
            << error.toStdString();
        const QJsonArray sheets = exporttest::readBack(file, xlsx(), &error);
        EXPECT_FALSE(sheets.isEmpty()) << error.toStdString();
        return sheets;
    }
};

} // namespace

TEST_P(SpreadsheetExportTest, PreparedSectionReadsBackWithValuesTypesAndMergedTitle) {
    ExportPrepared::Options options;
    options.title = "Section";
    const QJsonArray sheets = exportAndRead("section", options);
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject first = sheets[0].toObject();
    const QJsonObject cells = first["cells"].toObject();
    // [type, value, number format, bold, font, fill, left border, horizontal alignment]
    const QJsonArray title = cells["A1"].toArray();
    EXPECT_EQ(title[0], "str");
    EXPECT_EQ(title[1], "Test report AB123");
    EXPECT_TRUE(title[3].toBool());
    EXPECT_EQ(title[5], "FFFFFF00");
    EXPECT_EQ(title[6], "thin");
    EXPECT_EQ(title[7], "center");
    EXPECT_TRUE(first["merged"].toArray().contains(QJsonValue("A1:C1")));
    EXPECT_EQ(cells["A2"].toArray()[1], "Ramp");
    EXPECT_EQ(cells["A11"].toArray()[1], "Release");
    // Ten data rows lie under the title, in sheet rows 2 to 11. Row 5, for example, must hold 1000
    // + 3 * 12.345 = 1037.035 in B, 13:30 in C and "Row 4" in D.
    for (int row = 2; row <= 11; ++row) {
        const QJsonArray load = cells[QStringLiteral("B%1").arg(row)].toArray();
        // A whole number such as the 1000 of row 2 may come back as an int, so both numeric types
        // are accepted.
        EXPECT_TRUE(load[0] == "float" || load[0] == "int") << row;                // a number, not a text
        // Rounding to two places moves a value by at most 0.005; the tolerance lies just above
        // that, so the rounded value passes and one that is off by a whole cent does not.
        EXPECT_NEAR(load[1].toDouble(), 1000 + (row - 2) * 12.345, 0.0051) << row; // as shown, to 2 places
        EXPECT_EQ(load[2], "0.00");
        EXPECT_EQ(load[7], "right");
        const QJsonArray when = cells[QStringLiteral("C%1").arg(row)].toArray();
        EXPECT_EQ(when[0], "datetime");
        // The hour is padded to two digits and runs from 10 in row 2 to 19 in row 11.
        EXPECT_EQ(when[1], QStringLiteral("2024-01-05T%1:30:00").arg(row + 8, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(when[2], "dd/mm/yyyy hh:mm");
        EXPECT_EQ(cells[QStringLiteral("D%1").arg(row)].toArray()[1], QStringLiteral("Row %1").arg(row - 1));
    }
    // Pictures and the sheet name are checked for .xlsx alone; the cell checks above hold for both
    // formats.
    if (xlsx()) {
        // The picture beside the title and the chart under the rows, at their cells.
        const QJsonArray images = first["images"].toArray();
        EXPECT_EQ(images.size(), 2);
        // The pairs are row and column counted from 0: {0, 4} is cell E1, and {11, 0} is A12, the
        // first row after the data.
        EXPECT_TRUE(images.contains(QJsonArray{0, 4}));
        EXPECT_TRUE(images.contains(QJsonArray{11, 0}));
        EXPECT_EQ(first["title"], "Section");
    }
    const QJsonObject second = sheets[1].toObject()["cells"].toObject();
    EXPECT_EQ(second["A1"].toArray()[1], "Landscape summary page");
}

TEST_P(SpreadsheetExportTest, OneSheetForTheReportStacksThePages) {
    ExportPrepared::Options options;
    options.sheets = ExportOptions::SingleSheet;
    const QJsonArray sheets = exportAndRead("single", options);
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject cells = sheets[0].toObject()["cells"].toObject();
    EXPECT_EQ(cells["A1"].toArray()[1], "Test report AB123");
    bool landscape = false;
    // The second page's text must turn up somewhere other than A1, which the first page's title
    // holds. The exact cell is left open, since it depends on how the pages are stacked.
    for (auto it = cells.begin(); it != cells.end(); ++it)
        landscape |= it.value().toArray()[1] == "Landscape summary page" && it.key() != "A1";
    EXPECT_TRUE(landscape);
}

TEST_P(SpreadsheetExportTest, CancelledExportLeavesNoFileAtEitherStage) {
    // Cancelled early and late, with a sheet per page and with one sheet.
    for (const ExportOptions::SheetMode mode : {ExportOptions::SheetPerPage, ExportOptions::SingleSheet})
        for (qint64 stopAt : {qint64(100), qint64(900)}) {
            // The name carries both the stop point and the mode, so the four cases write to four
            // different files and a leftover of one cannot be taken for that of another.
            const QString file =
                dir.filePath(QStringLiteral("cancel%1-%2").arg(stopAt).arg(int(mode)) + extension());
            ExportPrepared::Options options;
            options.sheets = mode;
            // Starting below zero lets a first report of 0 pass the order check.
            qint64 last = -1;
            bool monotonic = true;
            // Progress counts up to a fixed total of 1000 and may repeat a value but not go back.
            // Returning false cancels: with stopAt 100 the first report of 100 or more ends the
            // export, with 900 it runs on until near the end.
            options.progress = [&](qint64 done, qint64 total) {
                monotonic &= done >= last && total == 1000;
                last = done;
                return done < stopAt;
            };
            QString error;
            EXPECT_FALSE(ExportPrepared::write(prepare(), GetParam(), file, options, &error));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(monotonic);
            EXPECT_FALSE(QFile::exists(file));
        }
    // Hidden files are listed too, so a temporary file left under a dotted name would also raise
    // the count above one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "only the data base";
}

TEST_P(SpreadsheetExportTest, SourceDateEpochGivesTheSameBytes) {
    // The variable gives the time as seconds since 1970. With it set, the moment of each run must
    // not show in the file.
    qputenv("SOURCE_DATE_EPOCH", "1704067200");
    QByteArray bytes[2];
    for (int i = 0; i < 2; ++i) {
        const QString file = dir.filePath(QStringLiteral("same%1").arg(i) + extension());
        QString error;
        ASSERT_TRUE(ExportPrepared::write(prepare(), GetParam(), file, {}, &error)) << error.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes[i] = f.readAll();
    }
    qunsetenv("SOURCE_DATE_EPOCH");
    // Two empty files would be equal as well, so the comparison below means something only after
    // this check.
    EXPECT_FALSE(bytes[0].isEmpty());
    EXPECT_EQ(bytes[0], bytes[1]);
}

// With a sheet per page the pages are converted one at a time: the file must be the one that the
// whole layout gives, picture, chart, merged title and styles shared across the pages included.
// One sheet for the report likewise: the pages stacked on one sheet from one page at a time.
TEST_P(SpreadsheetExportTest, PageByPageGivesTheBytesOfTheWholeLayout) {
    for (const ExportOptions::SheetMode mode : {ExportOptions::SheetPerPage, ExportOptions::SingleSheet}) {
        SCOPED_TRACE(int(mode));
        // The two files are written one after the other, so without a fixed time they could differ
        // in their time stamps alone.
        qputenv("SOURCE_DATE_EPOCH", "1704067200");
        const FormatSettings settings = FormatSettings::italian();
        ExportPrepared::Options options;
        options.title = "Section";
        options.settings = settings;
        options.sheets = mode;
        QString error;
        const QString streamed = dir.filePath("streamed" + extension());
        ASSERT_TRUE(ExportPrepared::write(prepare(), GetParam(), streamed, options, &error))
            << error.toStdString();

        // On this route the title and the settings go to the conversion and the sheet mode goes to
        // the writer, whereas ExportPrepared takes all three in one set of options. They must
        // match those above or the bytes differ for that reason alone.
        PreparedToLayout::Options convert;
        convert.title = "Section";
        convert.settings = settings;
        ExportLayout layout;
        ASSERT_TRUE(PreparedToLayout::convert(prepare(), &layout, convert, &error));
        // With a single page, converting page by page and converting the whole would be the same
        // work, and the test would prove nothing about styles and pictures shared between pages.
        ASSERT_GE(layout.pages().size(), 2u);
        const QString whole = dir.filePath("whole" + extension());
        ExportOptions sheets;
        sheets.sheets = mode;
        ASSERT_TRUE(xlsx() ? XlsxExport::write(layout, whole, sheets, &error)
                           : XlsExport::write(layout, whole, sheets, &error))
            << error.toStdString();
        qunsetenv("SOURCE_DATE_EPOCH");

        QFile a(streamed), b(whole);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray bytes = a.readAll();
        EXPECT_GT(bytes.size(), 1000);
        // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files, as
        // EXPECT_EQ would.
        EXPECT_TRUE(bytes == b.readAll());
    }
}

// Loading the pages one at a time keeps only the page loaded last.
TEST_F(PreparedFixture, PageByPageHoldsOnlyThePageLoadedLast) {
    ExportLayout whole;
    QString error;
    ASSERT_TRUE(PreparedToLayout::convert(prepare(), &whole, {}, &error));
    ExportLayout layout;
    PreparedToLayout::Options options;
    PreparedToLayout::PageByPage pages(prepare(), &layout, options);
    // The constructor already creates every page, still without items; load() then fills one of
    // them.
    ASSERT_EQ(layout.pages().size(), whole.pages().size());
    EXPECT_EQ(layout.itemCount(), 0);
    for (std::size_t i = 0; i < whole.pages().size(); ++i) {
        ASSERT_TRUE(pages.load(int(i), &error));
        // itemCount() covers the whole layout. If page 0 kept its items when page 1 is loaded, the
        // count would be the sum of both and no longer that of page 1 alone.
        EXPECT_EQ(layout.itemCount(), qint64(whole.pages()[i].items().size())) << i;
        EXPECT_EQ(layout.pages()[i].size(), whole.pages()[i].size()) << i;
        EXPECT_EQ(layout.pages()[i].items().size(), whole.pages()[i].items().size()) << i;
    }
    // Styles and images, unlike items, gather over the loads: after the last page there are as
    // many as in the whole conversion.
    EXPECT_EQ(layout.styles().size(), whole.styles().size());
    EXPECT_EQ(layout.images().size(), whole.images().size());
}

// The rectangles alone give the same items at the same places, pictures included, and nothing else.
TEST_F(PreparedFixture, PageBoxesAreTheItemsRectangles) {
    ExportLayout whole;
    QString error;
    ASSERT_TRUE(PreparedToLayout::convert(prepare(), &whole, {}, &error));
    ExportLayout layout;
    PreparedToLayout::Options options;
    PreparedToLayout::PageByPage pages(prepare(), &layout, options);
    for (std::size_t i = 0; i < whole.pages().size(); ++i) {
        // Boxes come in the same order as the items of a full conversion, which is why the loop
        // below can pair them by index.
        ASSERT_TRUE(pages.loadBoxes(int(i), &error));
        const std::vector<ExportItem>& boxes = layout.pages()[i].items();
        const std::vector<ExportItem>& items = whole.pages()[i].items();
        ASSERT_EQ(boxes.size(), items.size()) << i;
        for (std::size_t k = 0; k < items.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(boxes[k].x, items[k].x);
            EXPECT_EQ(boxes[k].y, items[k].y);
            EXPECT_EQ(boxes[k].width, items[k].width);
            EXPECT_EQ(boxes[k].height, items[k].height);
            // Only the split between pictures and the rest has to agree; a box may otherwise
            // report another kind than the full item.
            EXPECT_EQ(boxes[k].kind == ExportItem::Image, items[k].kind == ExportItem::Image);
            EXPECT_TRUE(boxes[k].text.isEmpty());
        }
    }
    EXPECT_EQ(layout.images().size(), whole.images().size());
    // Boxes register no styles of their own, so the count stays at 1 however many pages were
    // loaded.
    EXPECT_EQ(layout.styles().size(), 1) << "the default style alone";
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetExportTest,
                         ::testing::Values(ExportPrepared::Xlsx, ExportPrepared::Xls), [](const auto& info) {
                             // The returned text ends the test's name, as in
                             // Formats/SpreadsheetExportTest.OneSheetForTheReportStacksThePages/Xls.
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ.
                             return info.param == ExportPrepared::Xlsx ? "Xlsx" : "Xls";
                         });
