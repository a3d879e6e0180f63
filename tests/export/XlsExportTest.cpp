/*
 * Writes .xls workbooks from layouts built in memory and checks them from two sides: readBack()
 * has a Python reader return the cells as JSON, while workbookRecords() and summary() open the
 * compound file with libgsf for what that JSON leaves out, such as picture records and the
 * creation time. The workbook tests share a fixture that gives them a temporary directory. The
 * string table is also driven directly over an in-memory spool, with a plain list and hash as the
 * model of what it must return. Several tests make an export fail and then look for leftover
 * files.
 */
#include "platform/report/export/XlsExport.h"
#include "platform/report/export/XlsBiffStream.h"

#include "Fixture.h"
#include "ReadBack.h"

#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-docprop-vector.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-meta-names.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-timestamp.h>
#include <gsf/gsf-utils.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace platform;

namespace {

// The records of a workbook's "Workbook" stream, CONTINUE records joined to the one they continue.
std::vector<std::pair<int, QByteArray>> workbookRecords(const QString& path) {
    std::vector<std::pair<int, QByteArray>> records;
    gsf_init();
    GsfInput* input = gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr);
    // A file that cannot be opened gives an empty list, as does one without a "Workbook" stream,
    // so callers notice it through the records they fail to find.
    if (!input)
        return records;
    GsfInfile* ole = gsf_infile_msole_new(input, nullptr);
    GsfInput* stream = ole ? gsf_infile_child_by_name(ole, "Workbook") : nullptr;
    QByteArray bytes;
    if (stream) {
        const gsf_off_t size = gsf_input_size(stream);
        bytes.resize(qsizetype(size));
        gsf_input_read(stream, size_t(size), reinterpret_cast<guint8*>(bytes.data()));
        g_object_unref(stream);
    }
    if (ole)
        g_object_unref(ole);
    g_object_unref(input);
    // A record is a four-byte header, type then length, both 16-bit little-endian, followed by its
    // data: FC 00 08 00 means type 0x00FC with 8 bytes to follow. The condition keeps the header
    // reads inside the buffer.
    for (qsizetype pos = 0; pos + 4 <= bytes.size();) {
        const int type = quint8(bytes[pos]) | quint8(bytes[pos + 1]) << 8;
        const int length = quint8(bytes[pos + 2]) | quint8(bytes[pos + 3]) << 8;
        if (type == 0)
            break; // the padding after the last EOF
        const QByteArray data = bytes.mid(pos + 4, length);
        // A BIFF8 record holds at most 8224 bytes, so longer content such as a picture goes on in
        // CONTINUE records (0x3C). Joining them lets a caller search for a byte sequence that
        // crosses a record boundary. With no record before it, a CONTINUE is kept as an entry of
        // its own.
        if (type == 0x3C && !records.empty())
            records.back().second += data;
        else
            records.emplace_back(type, data);
        // The step is at least 4, so the loop ends even when a length field is zero.
        pos += 4 + length;
    }
    return records;
}

// Title and creation time (seconds since 1970) from the compound file's summary.
std::pair<QString, qint64> summary(const QString& path) {
    // An empty title and a time of -1 stand for a value that was not found, so a comparison with
    // an expected time after 1970 fails instead of matching by chance.
    std::pair<QString, qint64> out{QString(), -1};
    GsfInput* input = gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr);
    GsfInfile* ole = input ? gsf_infile_msole_new(input, nullptr) : nullptr;
    GsfInput* stream = ole ? gsf_infile_child_by_name(ole, "\005SummaryInformation") : nullptr;
    if (stream) {
        GsfDocMetaData* meta = gsf_doc_meta_data_new();
        // A read error is only freed: the lookups below then find whatever was read, and the
        // defaults remain for the rest.
        if (GError* err = gsf_doc_meta_data_read_from_msole(meta, stream))
            g_error_free(err);
        if (GsfDocProp* title = gsf_doc_meta_data_lookup(meta, GSF_META_NAME_TITLE))
            out.first = QString::fromUtf8(g_value_get_string(gsf_doc_prop_get_val(title)));
        if (GsfDocProp* created = gsf_doc_meta_data_lookup(meta, GSF_META_NAME_DATE_CREATED)) {
            const GValue* v = gsf_doc_prop_get_val(created);
            // The property's value is a generic GValue, so its type is checked before the boxed
            // pointer is read as a timestamp.
            if (VAL_IS_GSF_TIMESTAMP(v))
                out.second = static_cast<GsfTimestamp*>(g_value_get_boxed(v))->timet;
        }
        g_object_unref(meta);
        g_object_unref(stream);
    }
    if (ole)
        g_object_unref(ole);
    if (input)
        g_object_unref(input);
    return out;
}

// GoogleTest builds a new fixture object for each test, so each one has its own directory, which
// QTemporaryDir deletes with the object. A failed assertion in SetUp() keeps the test body from
// running without a directory.
class XlsExportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

// Checks one export twice: first through the reader's view of the cells, then through the raw
// records, because the .xls reader script returns nothing about pictures.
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
    // On a reader failure the array is empty, so this stops the test before the indexing below and
    // prints the reader's own message.
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    const QJsonObject s1 = sheets[0].toObject();
    EXPECT_EQ(s1["name"].toString(), "Page 1");
    EXPECT_EQ(s1["rows"].toInt(), 4);
    EXPECT_EQ(s1["columns"].toInt(), 3);
    const QJsonObject cells = s1["cells"].toObject();
    const auto cell = [&](const char* ref) { return cells[QString::fromUtf8(ref)].toArray(); };
    EXPECT_EQ(cell("A1")[1].toString(), "Test report");
    EXPECT_TRUE(cell("A1")[3].toBool());
    // The reader script puts FF in front of the palette colour's RRGGBB, so this is plain yellow,
    // FFFF00.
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
    // The number keeps its full digits in the file; the format "0.00" on the next line affects the
    // display alone.
    EXPECT_DOUBLE_EQ(cell("B3")[1].toDouble(), 3.14159);
    EXPECT_EQ(cell("B3")[2].toString(), "0.00");
    EXPECT_EQ(cell("B4")[0].toString(), "str");
    EXPECT_EQ(cell("B4")[1].toString(), "FF");
    EXPECT_EQ(s1["merged"].toArray(), QJsonArray({"A1:C1", "A3:A4"}));
    EXPECT_EQ(sheets[1].toObject()["cells"].toObject()["A1"].toArray()[1].toString(), "Second page");

    // The picture: stored in the globals' drawing group, placed by the first sheet's drawing at C3.
    const ExportLayout layout = exporttest::fixtureLayout();
    const QByteArray png = layout.images().front().data;
    int bofs = 0, groups = 0, drawingsOnFirstSheet = 0, objs = 0;
    QByteArray anchor;
    // A BOF record (0x0809) opens each substream, and the workbook globals come before the sheets.
    // While the count is 1 the records belong to the globals, and while it is 2 to the first
    // sheet, which is how the picture data and its placement are told apart.
    for (const auto& [type, data] : workbookRecords(file)) {
        if (type == 0x0809)
            ++bofs;
        if (type == 0x00EB && bofs == 1 && data.contains(png))
            ++groups;
        if (type == 0x00EC && bofs == 2) {
            ++drawingsOnFirstSheet;
            // The pattern is the anchor's eight-byte header: version and instance 0, type 0xF010
            // and length 0x12, little-endian. The 18 bytes after it are nine 16-bit fields: flags,
            // then column, x offset, row and y offset for the top left corner, and the same four
            // for the bottom right.
            const qsizetype at = data.indexOf(QByteArray::fromHex("000010f012000000")); // the anchor
            if (at >= 0)
                anchor = data.mid(at + 8, 18);
        }
        if (type == 0x005D)
            ++objs;
    }
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(drawingsOnFirstSheet, 1);
    EXPECT_EQ(objs, 1);
    // Without an anchor the array is empty, and u16 would read past its end.
    ASSERT_EQ(anchor.size(), 18);
    const auto u16 = [&](int i) { return quint8(anchor[i]) | quint8(anchor[i + 1]) << 8; };
    EXPECT_EQ(u16(2), 2);         // first column C
    EXPECT_EQ(u16(6), 2);         // first row 3
    EXPECT_EQ(u16(10), 2);        // still in column C: 20 of its 50 mm
    // Horizontal offsets count in 1/1024 of the column's width: 20 / 50 * 1024 = 409.6, with one
    // unit allowed for rounding.
    EXPECT_NEAR(u16(12), 410, 1); // 0.4 of the column
    EXPECT_EQ(u16(14), 3);        // into row 4: 4 of its 6 mm
    // Vertical offsets count in 1/256 of the row's height: 4 / 6 * 256 = 170.7.
    EXPECT_NEAR(u16(16), 171, 1);
}

// The two exports get different creation times, so equal bytes show that the environment variable
// overrides the option and that nothing else in the file depends on the run.
TEST_F(XlsExportTest, SummaryHoldsTitleAndCreationTimeAndSourceDateEpochGivesIdenticalBytes) {
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    ExportOptions a, b;
    a.creationTime = QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3), Qt::UTC);
    b.creationTime = QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9), Qt::UTC);
    QString error;
    ASSERT_TRUE(XlsExport::write(exporttest::fixtureLayout(), path("a.xls"), a, &error));
    ASSERT_TRUE(XlsExport::write(exporttest::fixtureLayout(), path("b.xls"), b, &error));
    // The variable holds for the whole process, so it is cleared before c.xls is written; that
    // file must carry the option's time, 1 January 2020 01:02:03 UTC, instead.
    qunsetenv("SOURCE_DATE_EPOCH");
    QFile fa(path("a.xls")), fb(path("b.xls"));
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fa.readAll() == fb.readAll());
    EXPECT_EQ(summary(path("a.xls")), std::make_pair(QString("Fixture"), qint64(1700000000)));

    ASSERT_TRUE(XlsExport::write(exporttest::fixtureLayout(), path("c.xls"), a, &error));
    EXPECT_EQ(summary(path("c.xls")).second, a.creationTime.toSecsSinceEpoch());
}

TEST_F(XlsExportTest, ManyAndLongStringsSurviveTheStringTable) {
    // Thousands of strings and some longer than a record make the string table continue over
    // CONTINUE records, splitting strings between them.
    ExportLayout layout;
    ExportPage& page = layout.addPage(QSizeF(210, 20000));
    QStringList expected;
    for (int i = 0; i < 3000; ++i) {
        // The euro sign lies outside Latin-1, so these texts cannot be stored with one byte per
        // character.
        QString text = QStringLiteral("Zeile %1 · ü €").arg(i);
        // Six texts (i = 7, 507, up to 2507) get a long tail. The first adds 9007 characters of
        // two bytes, about 18 KB, so it needs more than two records of 8224 bytes.
        if (i % 500 == 7)
            text += QString(9000 + i, QChar(0x4e00 + i % 50));
        expected << text;
        // Fills three columns row by row: i = 4 lands at x 30, y 5, which is cell B2. The
        // reference built in the checking loop inverts this, 'A' + 4 % 3 and 4 / 3 + 1.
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

// A BIFF8 sheet ends at row 65536. The 70000 rows must therefore fill one sheet and put the other
// 4464 on a second, or be refused when splitting is turned off.
TEST_F(XlsExportTest, MoreRowsThanASheetHoldsContinueOnFurtherSheets) {
    ExportLayout layout;
    ExportPage& page = layout.addPage(QSizeF(210, 70000 * 4 + 10));
    page.reserve(70000);
    // The value equals the zero-based row, so a cell shows which row it came from: A65536 holds
    // 65535, and the next sheet starts with 65536.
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
    // The numbers end at x 20 and the text starts at x 30, yet it is expected in column B: the gap
    // between them gets no column of its own.
    EXPECT_EQ(sheets[0].toObject()["cells"].toObject()["B65536"].toArray()[1].toString(), "cross");
    EXPECT_TRUE(sheets[0].toObject()["merged"].toArray().isEmpty()); // cut to one cell: no range
    EXPECT_TRUE(sheets[1].toObject()["merged"].toArray().isEmpty());

    ExportOptions refuse;
    refuse.splitLongSheets = false;
    // The refusal must name the limit in its message and must not create the target file.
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
    // A progress callback that returns false asks the export to stop.
    options.progress = [](qint64, qint64) { return false; };
    QString error;
    EXPECT_FALSE(XlsExport::write(exporttest::fixtureLayout(), file, options, &error));
    EXPECT_TRUE(error.contains("cancelled")) << error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old contents");
    // Hidden files are listed too, so a temporary file left beside the target would fail this
    // check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.xls"}));

    // Too many columns for the format: refused, nothing written.
    ExportLayout wide;
    ExportPage& page = wide.addPage(QSizeF(3000, 297));
    // 300 texts side by side need 300 columns, and a BIFF8 sheet has 256.
    for (int i = 0; i < 300; ++i)
        page.addText(QRectF(i * 10, 0, 10, 5), QString::number(i));
    EXPECT_FALSE(XlsExport::write(wide, path("wide.xls"), ExportOptions(), &error));
    EXPECT_TRUE(error.contains("256")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path("wide.xls")));
}

// A layout without pages still has to give a file the reader opens, so one sheet with the default
// name "Page 1" is expected.
TEST_F(XlsExportTest, EmptyLayoutGivesOneEmptySheet) {
    QString error;
    ASSERT_TRUE(XlsExport::write(ExportLayout(), path("empty.xls"), ExportOptions(), &error))
        << error.toStdString();
    const QJsonArray sheets = exporttest::readBack(path("empty.xls"), false, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    EXPECT_EQ(sheets[0].toObject()["name"].toString(), "Page 1");
    EXPECT_TRUE(sheets[0].toObject()["cells"].toObject().isEmpty());
}

TEST_F(XlsExportTest, EarlyDatesAndTimesOfDayReadBackAsWritten) {
    ExportLayout layout;
    ExportStyle date;
    date.displayFormat = "dd/mm/yyyy hh:nn";
    ExportStyle time;
    time.displayFormat = "hh:nn";
    ExportPage& page = layout.addPage();
    // Layout dates count days from 30 December 1899, so 2.5 is noon on 1 January 1900. In the
    // file's 1900 date system that day is number 1, because the system counts a 29 February 1900
    // that did not exist. The export must therefore store 1.5 for the reader to give this date
    // back.
    page.addDate(QRectF(0, 0, 30, 5), 2.5, QString(), layout.addStyle(date)); // 1 January 1900, noon
    // A value below 1 is a time of day and must not be shifted like the early date: 0.75 stays
    // 0.75, which the reader shows as 18:00 on its day zero, 31 December 1899.
    page.addDate(QRectF(30, 0, 30, 5), 0.75, QString(), layout.addStyle(time));
    QString error;
    ASSERT_TRUE(XlsExport::write(layout, path("dates.xls"), ExportOptions(), &error)) << error.toStdString();
    const QJsonArray sheets = exporttest::readBack(path("dates.xls"), false, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const QJsonObject cells = sheets[0].toObject()["cells"].toObject();
    EXPECT_EQ(cells["A1"].toArray()[1].toString(), "1900-01-01T12:00:00");
    EXPECT_EQ(cells["B1"].toArray()[1].toString(), "1899-12-31T18:00:00");
}

TEST_F(XlsExportTest, ColoursBeyondThePaletteTakeTheNearestEntry) {
    // BIFF8 keeps 56 colours, 8 of them fixed: 48 more are exact, the rest come close.
    ExportLayout layout;
    ExportPage& page = layout.addPage();
    std::vector<QColor> colours;
    for (int i = 0; i < 60; ++i) {
        ExportStyle s;
        // The three channels move at different rates, so the 60 colours are distinct: i = 0 gives
        // (10, 200, 0) and i = 1 gives (14, 197, 37).
        s.fillColor = QColor(10 + i * 4, 200 - i * 3, (i * 37) % 256);
        s.fontFamily = i == 0 ? QString() : s.fontFamily; // an empty family falls back to Arial
        // A font size of 0 must not make the export or the reader fail; the resulting size itself
        // is not checked.
        s.fontSize = i == 1 ? 0 : 10;
        colours.push_back(s.fillColor);
        page.addText(QRectF(0, i * 5, 20, 5), QString::number(i), layout.addStyle(s));
    }
    QString error;
    ASSERT_TRUE(XlsExport::write(layout, path("colours.xls"), ExportOptions(), &error))
        << error.toStdString();
    const QJsonArray sheets = exporttest::readBack(path("colours.xls"), false, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const QJsonObject cells = sheets[0].toObject()["cells"].toObject();
    EXPECT_EQ(cells["A1"].toArray()[4].toString(), "Arial");
    for (int i = 0; i < 60; ++i) {
        const QString fill = cells["A" + QString::number(i + 1)].toArray()[5].toString();
        // Drops the leading FF of the fill string. A cell without a fill yields "#" alone, which
        // is no valid colour, so the next assertion catches it.
        const QColor got("#" + fill.mid(2));
        ASSERT_TRUE(got.isValid()) << i;
        // The distance is the sum of the differences in red, green and blue: 0 for the 48 colours
        // that get their own palette entry, and under 120 for the twelve that must share one.
        const int distance = std::abs(got.red() - colours[i].red()) +
                             std::abs(got.green() - colours[i].green()) +
                             std::abs(got.blue() - colours[i].blue());
        if (i < 48)
            EXPECT_EQ(distance, 0) << i;
        else
            EXPECT_LT(distance, 120) << i;
    }
}

TEST_F(XlsExportTest, ManyPicturesOnOneSheetTakeSeveralIdClusters) {
    ExportLayout layout = exporttest::fixtureLayout();
    ExportPage& page = layout.addPage(QSizeF(210, 1500 * 5));
    // The 1500 pictures all refer to image 0 of the fixture's layout, so the shape count grows
    // without more picture data being supplied.
    for (int i = 0; i < 1500; ++i)
        page.addImage(QRectF(10, i * 5, 10, 4), 0);
    ExportOptions options;
    options.sheets = ExportOptions::SingleSheet;
    QString error;
    ASSERT_TRUE(XlsExport::write(layout, path("pictures.xls"), options, &error)) << error.toStdString();
    ASSERT_EQ(exporttest::readBack(path("pictures.xls"), false, &error).size(), 1) << error.toStdString();
    int objs = 0;
    quint32 clusters = 0, shapes = 0;
    for (const auto& [type, data] : workbookRecords(path("pictures.xls"))) {
        if (type == 0x005D)
            ++objs;
        // The pattern starts the drawing group's own header: version and instance 0, then type
        // 0xF006. The other records get -1 and are skipped.
        const qsizetype at = type == 0x00EB ? data.indexOf(QByteArray::fromHex("000006f0")) : -1;
        if (at >= 0) {
            // A structured binding cannot be captured by a lambda before C++20, so the lambda
            // captures this ordinary reference.
            const QByteArray& bytes = data;
            const auto u32 = [&bytes](qsizetype i) {
                return quint32(quint8(bytes[i])) | quint32(quint8(bytes[i + 1])) << 8 |
                       quint32(quint8(bytes[i + 2])) << 16 | quint32(quint8(bytes[i + 3])) << 24;
            };
            // After the eight-byte header come the highest shape id, the cluster count at 12 and
            // the shape count at 16. The format stores the cluster count plus one, hence the
            // subtraction.
            clusters = u32(at + 12) - 1;
            shapes = u32(at + 16);
        }
    }
    EXPECT_EQ(objs, 1501);   // the fixture's picture and these
    // A cluster covers 1024 ids, so 1502 shapes need a second one.
    EXPECT_EQ(clusters, 2u); // 1,502 shapes with the group: two clusters of ids
    EXPECT_EQ(shapes, 1502u);
}

} // namespace

// The string table keeps the texts in the order first added and gives equal texts one index, also
// while its index grows.
TEST(XlsSharedStrings, EqualTextsShareTheIndexOfTheirFirstAddition) {
    QBuffer spool;
    ASSERT_TRUE(spool.open(QIODevice::ReadWrite));
    XlsSharedStrings table(&spool);
    QStringList expected;
    QHash<QString, std::uint32_t> index;
    // Adds a text to the model and to the table and compares the indexes. A failed assertion in a
    // lambda leaves just that call, so the loops below carry on after it.
    const auto add = [&](const QString& text) {
        if (!index.contains(text)) {
            index.insert(text, std::uint32_t(expected.size()));
            expected.append(text);
        }
        std::uint32_t got = 0;
        ASSERT_TRUE(table.add(text, &got));
        ASSERT_EQ(got, index.value(text)) << text.left(40).toStdString();
    };
    add(QString());
    add(QString(600000, QLatin1Char('x')));
    // 20000 additions of 7000 different texts: from i = 7000 on, each one must return an index
    // given out earlier.
    for (int i = 0; i < 20000; ++i)
        add(QStringLiteral("Sample %1").arg(i % 7000));
    add(QString(600000, QLatin1Char('x')));
    // One character longer than the text before it, so it must get a new index although the rest
    // is equal. The table ends with 7004 texts.
    add(QString(600001, QLatin1Char('x')));
    add(QStringLiteral("Après"));
    add(QString());
    ASSERT_EQ(table.size(), std::uint32_t(expected.size()));
    for (std::uint32_t i = 0; i < table.size(); ++i)
        ASSERT_EQ(table.at(i), expected[qsizetype(i)]) << i;
}

namespace {

// A spool that takes `room` bytes and then fails.
class FullDevice : public QBuffer {
public:
    explicit FullDevice(qint64 room) : m_room(room) {}

protected:
    // The limit applies to the end position, so rewriting earlier bytes is allowed. A write that
    // would cross it is refused whole: with room for 10 bytes, 4 bytes at position 6 fit, while at
    // position 7 the result is -1 and nothing is stored.
    qint64 writeData(const char* data, qint64 size) override {
        if (pos() + size > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        return QBuffer::writeData(data, size);
    }

private:
    qint64 m_room;
};

// The texts as the reader gives them back, and the table's records as written.
QStringList readBackTexts(const XlsSharedStrings& table, bool* ok) {
    QStringList texts;
    XlsSharedStrings::Reader reader(table);
    *ok = true;
    for (std::uint32_t i = 0; i < table.size() && *ok; ++i) {
        const char* bytes = reader.next();
        *ok = bytes != nullptr;
        // The reader returns bare characters without a length, which comes from the table under
        // the same index, so both must advance together. QString copies the characters here,
        // before the next call to next().
        if (*ok)
            texts.append(QString(reinterpret_cast<const QChar*>(bytes), table.length(i)));
    }
    return texts;
}

} // namespace

// Many distinct texts spill past the recent texts and the pending bytes to the spool: texts seen
// long before are still found there (also those that share a hash slot's neighbourhood), and the
// table is read back in order, in both counting and writing form of the string records.
TEST(XlsSharedStrings, TextsSpooledPastTheRecentOnesAreFoundAndReadBackInOrder) {
    QBuffer spool;
    ASSERT_TRUE(spool.open(QIODevice::ReadWrite));
    XlsSharedStrings table(&spool);
    QStringList expected;
    QHash<QString, std::uint32_t> index;
    // Counts repeats as well, because the string table record stores the number of uses beside the
    // number of distinct texts.
    std::uint32_t references = 0;
    const auto add = [&](const QString& text) {
        if (!index.contains(text)) {
            index.insert(text, std::uint32_t(expected.size()));
            expected.append(text);
        }
        std::uint32_t got = 0;
        ASSERT_TRUE(table.add(text, &got)) << table.errorString().toStdString();
        ASSERT_EQ(got, index.value(text)) << text.left(40).toStdString();
        ++references;
    };
    for (int i = 0; i < 60000; ++i) {
        add(QStringLiteral("Value %1 of the long table").arg(i));
        // The repeated text lies further back as i grows: at i = 59997 it is number 19999, added
        // some 40000 texts earlier.
        if (i % 7 == 0)
            add(QStringLiteral("Value %1 of the long table").arg(i / 3)); // far behind the recent ones
        if (i % 5000 == 1)
            add(QString(300 + i / 100, QChar(0x4e00 + i % 40))); // longer than a recent text
        // Adds the long text of the previous round again: i = 5001 and i = 5002 both give 350
        // copies of the same character, and the second must find the first.
        if (i % 5000 == 2)
            add(QString(300 + (i - 1) / 100, QChar(0x4e00 + (i - 1) % 40)));
    }
    // Two texts of one length whose 32-bit hashes (as the table folds them) are equal: told apart
    // by their spooled characters.
    QHash<std::uint32_t, int> seen;
    for (int i = 0; i < 400000; ++i) {
        // Seed 0 makes the hashes the same in each run. Among 400000 texts spread over 32 bits
        // about 18 equal pairs are to be expected, so the search ends well before its limit.
        const quint64 h = qHash(QStringView(QStringLiteral("Twin %1").arg(i, 7, 10, QLatin1Char('0'))), 0);
        const auto folded = std::uint32_t(h) ^ std::uint32_t(h >> 32);
        if (seen.contains(folded)) {
            const QString a = QStringLiteral("Twin %1").arg(seen.value(folded), 7, 10, QLatin1Char('0'));
            const QString b = QStringLiteral("Twin %1").arg(i, 7, 10, QLatin1Char('0'));
            add(a);
            for (int k = 0; k < 5000; ++k) // a and b leave the recent texts
                add(QStringLiteral("Filler %1").arg(k));
            // The first b meets the hash of a and must still get a new index; the two additions
            // after it must then find a and b under their own indexes.
            add(b);
            add(a);
            add(b);
            break;
        }
        seen.insert(folded, i);
    }
    // Without the break the loop would have inserted all 400000 hashes, so a smaller size proves
    // that a pair was found and tested.
    ASSERT_LT(seen.size(), 400000) << "no two texts with one hash";
    add(QString());
    add(QStringLiteral("Value 0 of the long table"));
    ASSERT_GT(spool.size(), 2 << 20); // past the pending bytes
    ASSERT_EQ(table.size(), std::uint32_t(expected.size()));
    bool ok = false;
    EXPECT_EQ(readBackTexts(table, &ok), expected);
    EXPECT_TRUE(ok);
    // Reads from the middle after the sequential pass, so direct access does not depend on where
    // the reader stopped.
    EXPECT_EQ(table.at(12345), expected[12345]);

    QByteArray written;
    const qint64 size = XlsBiffStream::sharedStrings(table, references, 1000, [&](const QByteArray& b) {
        written += b;
        return true;
    });
    EXPECT_EQ(size, written.size());
    // Without a callback the function just counts. The result must equal the bytes really written,
    // or a size worked out beforehand would not match the stream.
    EXPECT_EQ(XlsBiffStream::sharedStrings(table, references, 1000, {}), size);
    // The first record holds the counts, then the first text.
    ASSERT_GT(written.size(), 20);
    EXPECT_EQ(qFromLittleEndian<quint16>(written.constData()), 0x00FC);
    EXPECT_EQ(qFromLittleEndian<quint32>(written.constData() + 4), references);
    EXPECT_EQ(qFromLittleEndian<quint32>(written.constData() + 8), table.size());
    const QString first = expected[0];
    // After the four-byte header come the uses at 4 and the distinct texts at 8. The first text
    // follows with its length at 12, a flag byte at 14 and its characters from 15, two bytes each
    // even for plain ASCII.
    EXPECT_EQ(qFromLittleEndian<quint16>(written.constData() + 12), first.size());
    EXPECT_EQ(QString(reinterpret_cast<const QChar*>(written.constData() + 15), first.size()), first);
}

// A spool that fails: the addition that needs it says so, and writing the table fails rather
// than giving a table with texts missing.
TEST(XlsSharedStrings, AFailingSpoolIsReported) {
    FullDevice spool(1 << 20);
    ASSERT_TRUE(spool.open(QIODevice::ReadWrite));
    XlsSharedStrings table(&spool);
    std::uint32_t got = 0;
    bool failed = false;
    std::uint32_t added = 0;
    // 200000 short texts of two-byte characters come to several megabytes, well past the 1 MiB the
    // spool takes, so the loop must end on a failure.
    for (int i = 0; i < 200000 && !failed; ++i) {
        failed = !table.add(QStringLiteral("Text number %1").arg(i), &got);
        added += failed ? 0 : 1;
    }
    ASSERT_TRUE(failed);
    EXPECT_EQ(table.errorString(), "No space left on device");
    // The addition that failed must not count as an entry.
    EXPECT_EQ(table.size(), added);
    // The callback accepts everything it is given, so the -1 can come from the table alone.
    EXPECT_EQ(XlsBiffStream::sharedStrings(table, added, 0, [](const QByteArray&) { return true; }), -1);
}

// A workbook of many distinct texts, some repeated far apart, reads back cell for cell; when its
// spool cannot grow the export fails with the file's name and leaves no file behind.
TEST_F(XlsExportTest, ManyDistinctTextsReadBackAndAFullDiskLeavesNoFile) {
    ExportLayout layout;
    QStringList expected;
    const int rows = 4000;
    for (int p = 0; p < 4; ++p) {
        ExportPage& page = layout.addPage(QSizeF(210, rows * 5.0 + 10));
        for (int i = 0; i < rows * 3; ++i) {
            // Numbers the texts across the four pages. They go to one sheet, so page p starts at
            // row p * 4000 + 1, and the spare 10 at the end of a page's height adds no row.
            const int n = p * rows * 3 + i;
            // Every eleventh text takes a smaller number, often one used long before: n = 47993
            // gives "Text 9598", which cell 9598 already holds.
            const QString text =
                n % 11 == 0 ? QStringLiteral("Text %1").arg(n / 5) : QStringLiteral("Text %1").arg(n);
            expected << text;
            page.addText(QRectF((i % 3) * 30, (i / 3) * 5, 30, 5), text);
        }
    }
    ExportOptions one;
    one.sheets = ExportOptions::SingleSheet;
    const QString file = path("distinct.xls");
    QString error;
    ASSERT_TRUE(XlsExport::write(layout, file, one, &error)) << error.toStdString();
    const QJsonArray sheets = exporttest::readBack(file, false, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const QJsonObject cells = sheets[0].toObject()["cells"].toObject();
    ASSERT_EQ(cells.size(), expected.size());
    for (int n = 0; n < expected.size(); ++n) {
        const QString ref = QString(QChar('A' + n % 3)) + QString::number(n / 3 + 1);
        ASSERT_EQ(cells[ref].toArray()[1].toString(), expected[n]) << ref.toStdString();
    }

    // Texts of 200 characters fill the spool long before the sheet's records reach the limit.
    ExportLayout longTexts;
    ExportPage& page = longTexts.addPage(QSizeF(210, 20000));
    // 12000 texts of over 200 two-byte characters make more than 4.8 MB, over twice the file size
    // limit set below.
    for (int i = 0; i < 12000; ++i)
        page.addText(QRectF((i % 3) * 30, (i / 3) * 5, 30, 5),
                     QStringLiteral("%1 ").arg(i) + QString(200, QChar(0x4e00 + i % 50)));
    // Removes distinct.xls with its directory, so that the listing at the end can expect no files
    // at all.
    QDir(dir.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Copies both limits and lowers the soft one alone, so the process may raise it again without
    // special rights.
    struct rlimit limit = old;
    limit.rlim_cur = 2 << 20;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. It has to be
    // ignored before the limit drops, so that the write fails with an error the export can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool written = XlsExport::write(longTexts, path("full.xls"), one, &error);
    // The limit applies to the whole process, so it is lifted before the expectations run and
    // other output is written.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains("full.xls")) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
