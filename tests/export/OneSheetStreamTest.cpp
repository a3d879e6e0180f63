// One sheet for a whole report made from pages loaded one at a time must give the cells, pictures
// and file bytes that the whole layout gives, wherever items meet, overlap or reach across pages.

#include "platform/report/export/ExportGrid.h"
#include "platform/report/export/XlsExport.h"
#include "platform/report/export/XlsxExport.h"

#include "Fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

int pictureOf(ExportLayout& layout, QColor colour) {
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return layout.addImage(png, picture.size());
}

// A table of `rows` rows a page under a header repeated on every page, a title across the columns
// on the first page, a page with other columns (landscape) and an empty page between.
ExportLayout tableLayout() {
    ExportLayout layout;
    layout.setTitle("Table");
    ExportStyle head;
    head.bold = true;
    head.frameSides = ExportStyle::AllSides;
    const int headStyle = layout.addStyle(head);
    ExportStyle number;
    number.hAlign = ExportStyle::Right;
    number.displayFormat = "0.00";
    const int numberStyle = layout.addStyle(number);
    ExportStyle date;
    date.displayFormat = "dd/mm/yyyy";
    const int dateStyle = layout.addStyle(date);
    int n = 0;
    for (int p = 0; p < 4; ++p) {
        ExportPage& page = layout.addPage(QSizeF(210, 297));
        if (p == 2)
            continue; // empty
        if (p == 0)
            page.addText(QRectF(10, 5, 150, 8), "Results", headStyle);
        page.addText(QRectF(10, 15, 30, 5), "No.", headStyle);
        page.addText(QRectF(40, 15, 60, 5), "Load", headStyle);
        page.addText(QRectF(100, 15, 60, 5), "Day", headStyle);
        for (int r = 0; r < 50; ++r, ++n) {
            const double y = 20 + r * 5;
            page.addText(QRectF(10, y, 30, 5), QString::number(n + 1));
            page.addNumber(QRectF(40, y, 60, 5), n * 1.5, QString::number(n * 1.5), numberStyle);
            page.addDate(QRectF(100, y, 60, 5), 45000 + n, QString(), dateStyle);
        }
    }
    ExportPage& wide = layout.addPage(QSizeF(297, 210));
    wide.addText(QRectF(15, 10, 120, 6), "Summary", headStyle);
    wide.addText(QRectF(15, 20, 40, 6), "Rows");
    wide.addNumber(QRectF(55, 20, 35, 6), n, QString::number(n), numberStyle);
    wide.addImage(QRectF(150, 20, 100, 60), pictureOf(layout, Qt::red));
    return layout;
}

// Items that reach past their page's bottom, sit above its top, snap onto a row of the page before,
// overlap across the boundary (a text added to a cell, an empty cell taken over), spans cut by a
// range that crosses the boundary, and pictures on both sides of it.
ExportLayout crossingLayout() {
    ExportLayout layout;
    layout.setTitle("Crossing");
    ExportStyle framed;
    framed.frameSides = ExportStyle::AllSides;
    framed.fillColor = QColor(200, 220, 255);
    const int style = layout.addStyle(framed);
    const int blue = pictureOf(layout, Qt::blue);
    const int green = pictureOf(layout, Qt::green);
    ExportPage& a = layout.addPage(QSizeF(210, 100));
    a.addText(QRectF(10, 10, 100, 5), "Top", style);
    a.addText(QRectF(10, 80, 20, 40), "Tall past the bottom", style); // rows into page 2
    a.addText(QRectF(30, 85, 20, 30), QString(), style);              // empty: taken over below
    a.addText(QRectF(60, 99.8, 20, 5), "At the bottom");              // 99.8 and 100.1 snap together
    a.addImage(QRectF(120, 90, 30, 20), blue);                        // reaches into page 2
    a.addNumber(QRectF(90, 60, 20, 5), 7, "7");
    ExportPage& b = layout.addPage(QSizeF(210, 100));
    b.addText(QRectF(60, 0.1, 20, 5), "Snapped");
    b.addText(QRectF(10, 5, 20, 5), "Inside the tall one"); // adds its text there
    b.addText(QRectF(30, 5, 20, 5), "Takes the empty cell");
    b.addText(QRectF(0, 10, 120, 5), "Wide, cut by the tall one", style); // starts left of column A
    b.addText(QRectF(90, -3, 20, 5), "Above its page");                   // in page 1's rows
    b.addNumber(QRectF(90, 30, 20, 25), 3.5, "3,5", style);
    b.addImage(QRectF(10, 40, 40, 20), green);
    b.addImage(QRectF(10, 40, 40, 20), blue); // two pictures in one cell
    ExportPage& c = layout.addPage(QSizeF(210, 100));
    c.addText(QRectF(90, -60, 20, 5), "Far above its page"); // into page 2, past the tall number
    c.addText(QRectF(10, 20, 150, 10), "Last", style);
    return layout;
}

// Later pages reaching back over many rows of the pages before: tops equal to earlier ones, between
// them, and within the snap distance, so that the earlier rows snap differently once they arrive.
ExportLayout reachingBackLayout() {
    ExportLayout layout;
    layout.setTitle("Reaching back");
    ExportPage& a = layout.addPage(QSizeF(210, 100));
    for (const double y : {10.0, 10.4, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 90.0})
        a.addText(QRectF(10, y, 20, 5), QString::number(y));
    ExportPage& b = layout.addPage(QSizeF(210, 100));
    for (const double y : {-90.3, -80.0, -65.0, -59.8, 0.0, 10.0, 50.0})
        b.addNumber(QRectF(40, y, 20, 5), y, QString::number(y));
    ExportPage& c = layout.addPage(QSizeF(210, 100));
    for (const double y : {-150.0, -105.0, -99.9, -190.6, 20.0})
        c.addText(QRectF(70, y, 20, 5), QString::number(y));
    return layout;
}

ExportLayout emptyPagesLayout() {
    ExportLayout layout;
    layout.addPage();
    layout.addPage().addText(QRectF(10, 10, 50, 5), "Only text");
    layout.addPage();
    layout.addPage().addNumber(QRectF(60, 250, 30, 5), 2.5, "2.5");
    layout.addPage();
    return layout;
}

ExportLayout noItemsLayout() {
    ExportLayout layout;
    layout.setTitle("Nothing");
    layout.addPage();
    layout.addPage();
    return layout;
}

struct Case {
    const char* name;
    std::function<ExportLayout()> make;
};

const Case kCases[] = {{"fixture", exporttest::fixtureLayout}, {"table", tableLayout},
                       {"crossing", crossingLayout},           {"reaching back", reachingBackLayout},
                       {"empty pages", emptyPagesLayout},      {"no items", noItemsLayout}};

// The pages of `source` handed to a layout one at a time, as PreparedToLayout::PageByPage does: the
// layout holds every page's size, the styles and pictures, and the items of the page loaded last.
class Pages {
public:
    explicit Pages(const ExportLayout& source) : m_source(source), m_layout(source) {
        for (ExportPage& page : m_layout.pages())
            page.items().clear();
    }
    const ExportLayout& layout() const { return m_layout; }
    ExportGrid::LoadPage loader() {
        return [this](int index, QString*) {
            if (m_loaded >= 0)
                m_layout.pages()[std::size_t(m_loaded)].items().clear();
            m_layout.pages()[std::size_t(index)].items() = m_source.pages()[std::size_t(index)].items();
            m_loaded = index;
            ++loads;
            held = std::max(held, m_layout.itemCount());
            return true;
        };
    }
    int loads = 0;
    qint64 held = 0;

private:
    const ExportLayout& m_source;
    ExportLayout m_layout;
    int m_loaded = -1;
};

std::string describe(const ExportSheet& sheet, const ExportCell& c) {
    const ExportItem& i = *c.item;
    return QStringLiteral("%1,%2 %3x%4 kind %5 style %6 value %7 \"%8\"")
        .arg(c.row)
        .arg(c.column)
        .arg(c.rowSpan)
        .arg(c.columnSpan)
        .arg(int(i.kind))
        .arg(i.style)
        .arg(i.value)
        .arg(sheet.text(c))
        .toStdString();
}

std::string describe(const ExportPicture& p) {
    return QStringLiteral("%1,%2 +%3,%4 image %5 %6x%7")
        .arg(p.row)
        .arg(p.column)
        .arg(p.offsetX)
        .arg(p.offsetY)
        .arg(p.item->image)
        .arg(p.item->width)
        .arg(p.item->height)
        .toStdString();
}

ExportOptions oneSheet() {
    ExportOptions options;
    options.sheets = ExportOptions::SingleSheet;
    return options;
}

} // namespace

TEST(ExportSheetStream, GivesTheCellsAndPicturesOfTheWholeSheet) {
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.name);
        const ExportLayout source = test.make();
        ExportGrid grid(source, oneSheet(), 65536, 256);
        ExportSheet whole;
        QString error;
        ASSERT_TRUE(grid.build(0, &whole, &error)) << error.toStdString();

        Pages pages(source);
        ExportSheetStream stream(pages.layout(), pages.loader(), oneSheet(), 65536, 256);
        ASSERT_TRUE(stream.measure(&error)) << error.toStdString();
        EXPECT_EQ(stream.sheet().name, whole.name);
        ASSERT_EQ(stream.rowCount(), int(whole.rowHeights.size()));
        for (int r = 0; r < stream.rowCount(); ++r)
            ASSERT_EQ(stream.rowHeight(r), whole.rowHeights[std::size_t(r)]) << r;
        EXPECT_EQ(stream.sheet().columnWidths, whole.columnWidths);
        // Twice, as a writer that goes through the sheet twice does.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            if (pass == 1)
                stream.restart();
            std::vector<std::string> cells;
            for (int r = 0; r < int(whole.rowHeights.size()); ++r) {
                const ExportCell *begin = nullptr, *end = nullptr;
                ASSERT_TRUE(stream.row(r, &begin, &end, &error));
                for (const ExportCell* c = begin; c != end; ++c)
                    cells.push_back(describe(stream.sheet(), *c));
            }
            std::vector<std::string> expected;
            for (const ExportCell& c : whole.cells)
                expected.push_back(describe(whole, c));
            EXPECT_EQ(cells, expected);
            std::vector<std::string> pictures, expectedPictures;
            for (const ExportPicture& p : stream.sheet().pictures)
                pictures.push_back(describe(p));
            for (const ExportPicture& p : whole.pictures)
                expectedPictures.push_back(describe(p));
            EXPECT_EQ(pictures, expectedPictures);
        }
        std::size_t largestPage = 0;
        for (const ExportPage& page : source.pages())
            largestPage = std::max(largestPage, page.items().size());
        EXPECT_LE(pages.held, qint64(largestPage)) << "one page's items at a time";
        EXPECT_LE(pages.loads, 3 * int(source.pages().size()));
    }
}

TEST(ExportSheetStream, RefusesWhatTheWholeSheetRefuses) {
    const ExportLayout source = tableLayout();
    struct Limit {
        int rows, columns;
        bool split;
    } limits[] = {{1000, 3, true}, {100, 256, false}};
    for (const Limit& limit : limits) {
        ExportOptions options = oneSheet();
        options.splitLongSheets = limit.split;
        ExportGrid grid(source, options, limit.rows, limit.columns);
        ExportSheet whole;
        QString expected, error;
        ASSERT_FALSE(grid.build(0, &whole, &expected));
        Pages pages(source);
        ExportSheetStream stream(pages.layout(), pages.loader(), options, limit.rows, limit.columns);
        EXPECT_FALSE(stream.measure(&error));
        EXPECT_EQ(error, expected);
        EXPECT_FALSE(error.isEmpty());
    }
    // A page that cannot be loaded stops the sheet with the loader's message.
    Pages pages(source);
    const ExportGrid::LoadPage load = pages.loader();
    ExportSheetStream stream(
        pages.layout(),
        [&load](int index, QString* error) {
            if (index == 3) {
                *error = "cannot load";
                return false;
            }
            return load(index, error);
        },
        oneSheet(), 65536, 256);
    QString error;
    EXPECT_FALSE(stream.measure(&error));
    EXPECT_EQ(error, "cannot load");
}

class OneSheetFiles : public ::testing::Test {
protected:
    bool xlsx() const { return m_xlsx; }
    bool write(const ExportLayout& layout, const ExportGrid::LoadPage& load, const QString& file) {
        QString error;
        const bool ok = load ? (xlsx() ? XlsxExport::write(layout, load, file, oneSheet(), &error)
                                       : XlsExport::write(layout, load, file, oneSheet(), &error))
                             : (xlsx() ? XlsxExport::write(layout, file, oneSheet(), &error)
                                       : XlsExport::write(layout, file, oneSheet(), &error));
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    static QByteArray bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file from the pages loaded one at a time against the one from the whole layout.
    void expectSameBytes(const ExportLayout& source) {
        qputenv("SOURCE_DATE_EPOCH", "1704067200");
        const QString ext = xlsx() ? ".xlsx" : ".xls";
        Pages pages(source);
        const bool ok = write(source, {}, dir.filePath("whole" + ext)) &&
                        write(pages.layout(), pages.loader(), dir.filePath("pages" + ext));
        qunsetenv("SOURCE_DATE_EPOCH");
        ASSERT_TRUE(ok);
        const QByteArray whole = bytes(dir.filePath("whole" + ext));
        EXPECT_GT(whole.size(), 1000);
        EXPECT_TRUE(whole == bytes(dir.filePath("pages" + ext)));
        EXPECT_LE(pages.loads, 2 * int(source.pages().size()));
    }
    QTemporaryDir dir;
    bool m_xlsx = false;
};

class OneSheetFileTest : public OneSheetFiles, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { m_xlsx = GetParam(); }
};

TEST_P(OneSheetFileTest, PagesLoadedOneAtATimeGiveTheBytesOfTheWholeLayout) {
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.name);
        expectSameBytes(test.make());
    }
}

// An XLS sheet continues on further sheets after 65,536 rows: the parts, a range cut at the split
// and a picture beyond it come out as from the whole layout, also when a later page reaches back
// over the split and moves the rows before it.
TEST_F(OneSheetFiles, XlsSheetSplitAcrossPagesGivesTheBytesOfTheWholeLayout) {
    ExportLayout layout;
    const int image = pictureOf(layout, Qt::blue);
    for (int p = 0, n = 0; p < 70; ++p) {
        ExportPage& page = layout.addPage(QSizeF(100, 1000));
        for (int r = 0; r < 1000; ++r, ++n)
            page.addNumber(QRectF(0, r, 20, 1), n, QString());
        if (p == 65)
            page.addText(QRectF(30, 535, 20, 3), "cross"); // rows 65,535 to 65,537
        if (p == 66) {
            page.addImage(QRectF(30, 10, 20, 20), image);
            page.addText(QRectF(60, -600, 20, 1), "back");      // onto row 65,400
            page.addText(QRectF(60, -463.7, 20, 1), "snapped"); // joins 65,536
            page.addText(QRectF(60, -470.2, 20, 1), "moved");   // 65,529.8: 65,530 joins it
        }
    }
    expectSameBytes(layout);
}

INSTANTIATE_TEST_SUITE_P(Formats, OneSheetFileTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Xlsx" : "Xls"; });
