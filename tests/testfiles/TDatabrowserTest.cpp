/*
 * Checks how TDatabrowser loads and saves a tab-separated text file whose first line gives the
 * number of the first header line: plate rows stand before it, two header lines start there, one
 * line is skipped and data rows follow. Tests write a file into a temporary folder, load it whole
 * or through BeginLoad and repeated ReadData calls, and compare the TDBBox blocks with literal
 * rows or with a box filled line by line through appendLineUtf8. Saving is checked against exact
 * bytes or decoded text.
 */
#include "Fixtures.h"

#include "documents/TDatabrowser.h"
#include "platform/text/Cp1252.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::TextEncoding;

namespace {

// GetCell takes the column first, then the row. The loop runs to the width of the box, not of the
// line, so a short row comes back padded with empty cells.
QStringList rowOf(const TDBBox& box, int row) {
    QStringList cells;
    for (int c = 0; c < box.ColCount(); ++c)
        cells << box.GetCell(c, row);
    return cells;
}

// An empty box gives an empty list. Comparing the result checks the row count, the common width
// and the text of the cells in one step.
QList<QStringList> rowsOf(const TDBBox& box) {
    QList<QStringList> rows;
    for (int r = 0; r < box.Rowcount(); ++r)
        rows << rowOf(box, r);
    return rows;
}

// GoogleTest builds a new fixture object for each test, so each starts with an empty folder of its
// own, which QTemporaryDir deletes when the object goes. File names need to be distinct only
// inside one test.
class TDatabrowserTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(TDatabrowserTest, ReadsTheThreeBlocks) {
    // Line 1 names line 5 as the first header line; line 7 is ignored whatever it holds.
    const QString file = path(QStringLiteral("a.txt"));
    ASSERT_TRUE(fixtures::writeLines(file, {
                                               "5\tignored\tcells",
                                               "Prova:\tT1\tData:\t21/12/2026",
                                               "",
                                               "Operatore:\tM. Ros\xc3\xa0\t\t\t\t\tF\tForza",
                                               "#\tF\tCorsa",
                                               "-\tN\tmm",
                                               "this line is ignored\t1\t2",
                                               "0\t1,5\t2",
                                               "",
                                               "1\t2,5\t3\t\t",
                                               "2\t3,5",
                                           }));
    TDatabrowser test(file);
    EXPECT_EQ(test.Data_row, 5u);
    EXPECT_EQ(test.Encoding(), TextEncoding::Cp1252);
    EXPECT_EQ(rowsOf(test.Targa()),
              (QList<QStringList>{{"Prova:", "T1", "Data:", "21/12/2026", "", "", "", ""},
                                  {"Operatore:", "M. Ros\xc3\xa0", "", "", "", "", "F", "Forza"}}));
    EXPECT_EQ(rowsOf(test.Header()), (QList<QStringList>{{"F", "Corsa"}, {"N", "mm"}}));
    // The second data line has four tabs with nothing after the last and makes four cells, not
    // five, because a final tab only closes its cell. Without the leading cell three remain, and
    // the other rows are padded to that width. Cells are text, so the decimal commas stay.
    EXPECT_EQ(rowsOf(test.Data()), (QList<QStringList>{{"1,5", "2", ""}, {"2,5", "3", ""}, {"3,5", "", ""}}));
    // The list starts non-empty to show that GetChnList replaces its contents. Each new entry
    // joins the two header rows of one column, the second in brackets.
    QStringList channels{"old"};
    test.GetChnList(channels);
    EXPECT_EQ(channels, (QStringList{"F[N]", "Corsa[mm]"}));
}

TEST_F(TDatabrowserTest, ShortOrBrokenFiles) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loads;
        int plateRows, headerRows, dataRows;
    };
    const Case cases[] = {
        {"empty", QByteArray(), false, 0, 0, 0},
        {"no number", QByteArray("abc\r\nx\r\n"), false, 0, 0, 0},
        {"zero", QByteArray("0\r\nx\r\ny\r\n"), false, 0, 0, 0},
        {"one", QByteArray("1\r\nx\r\ny\r\n"), false, 0, 0, 0},
        {"negative", QByteArray("-3\r\nx\r\n"), false, 0, 0, 0},
        {"huge", QByteArray("4000000000\r\nx\r\n"), true, 1, 0, 0},
        {"beyond 32 bits", QByteArray("5000000000\r\nx\r\n"), false, 0, 0, 0},
        {"two", QByteArray("2\r\nname\r\nunit\r\n---\r\nd\t1\r\n"), true, 0, 2, 1},
        {"one header line", QByteArray("3\r\nplate\r\n\tname\r\n"), true, 1, 1, 0},
        {"no line end", QByteArray("2\r\n#\tn\r\n#\tu\r\n-\r\n0\t7"), true, 0, 2, 1},
        {"LF only", QByteArray("2\n#\tn\n#\tu\n-\n0\t7\n1\t8\n"), true, 0, 2, 2},
    };
    // The case name is also the file name. The file of "one header line" is loaded again after the
    // loop, so renaming that case means changing both places.
    for (const Case& c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(fixtures::writeBytes(file, c.bytes));
        TDatabrowser test;
        EXPECT_EQ(test.LoadFile(file), c.loads) << c.name;
        EXPECT_EQ(test.Targa().Rowcount(), c.plateRows) << c.name;
        EXPECT_EQ(test.Header().Rowcount(), c.headerRows) << c.name;
        EXPECT_EQ(test.Data().Rowcount(), c.dataRows) << c.name;
    }
    TDatabrowser missing;
    EXPECT_FALSE(missing.LoadFile(path(QStringLiteral("missing.txt"))));
    TDatabrowser oneHeader(path(QStringLiteral("one header line")));
    QStringList list;
    // Loading accepts a header of one row, but GetChnList needs the unit row too and throws
    // without it.
    EXPECT_THROW(oneHeader.GetChnList(list), TDBBoxError);

    // Data rows too short for the leading column to be dropped fail the load, as the header's do.
    const QString narrow = path(QStringLiteral("narrow"));
    ASSERT_TRUE(fixtures::writeBytes(narrow, QByteArray("2\r\n#\tn\r\n#\tu\r\n-\r\n0\t7\r\n")));
    TDatabrowser jump;
    jump.SetJumpColumns(3);
    EXPECT_FALSE(jump.LoadFile(narrow));
}

TEST_F(TDatabrowserTest, WrittenFileReadsBackWithoutTheLeadingColumn) {
    TDatabrowser test;
    // Quotes, an apostrophe and letters outside ASCII show that cells are written as they are,
    // with no quoting or escaping.
    test.ADD_ELEMENTS(test.Targa(), QStringLiteral("Prova:\t\u00c8 \"vera\" l'ultima\tN\u00b0:\t3"), false);
    test.ADD_ELEMENTS(test.Targa(), QStringLiteral("Note:\tcon \u20ac"), false);
    test.ADD_ELEMENTS(test.Header(), QStringLiteral("#\tForza\tCorsa"), false);
    test.ADD_ELEMENTS(test.Header(), QStringLiteral("#\tN\tmm"), false);
    test.ADD_ELEMENTS(test.Data(), QStringLiteral("0\t1,5\t2"), false);
    test.ADD_ELEMENTS(test.Data(), QStringLiteral("1\t2,5\t3"), false);
    const QString file = path(QStringLiteral("out.txt"));
    ASSERT_TRUE(test.Savetofile(file));
    const QByteArray bytes = fixtures::readBytes(file);
    EXPECT_EQ(bytes, QByteArray("5\r\n"
                                "Prova:\t\xc8 \"vera\" l'ultima\tN\xb0:\t3\t\r\n"
                                "Note:\tcon \x80\t\t\t\r\n"
                                "\r\n"
                                "#\tForza\tCorsa\t\r\n"
                                "#\tN\tmm\t\r\n"
                                "\r\n"
                                "0\t1,5\t2\t\r\n"
                                "1\t2,5\t3\t\r\n"));
    TDatabrowser back(file);
    EXPECT_EQ(rowsOf(back.Targa()), rowsOf(test.Targa()));
    // The writer keeps the leading column that was added and the reader drops it, so header and
    // data come back one column narrower.
    EXPECT_EQ(rowsOf(back.Header()), (QList<QStringList>{{"Forza", "Corsa"}, {"N", "mm"}}));
    EXPECT_EQ(rowsOf(back.Data()), (QList<QStringList>{{"1,5", "2"}, {"2,5", "3"}}));

    // Without data rows: line 1, the plate, an empty line, the header, an empty line.
    TDatabrowser noData;
    noData.ADD_ELEMENTS(noData.Header(), QStringLiteral("#\tF"), false);
    const QString file2 = path(QStringLiteral("nodata.txt"));
    ASSERT_TRUE(noData.Savetofile(file2));
    EXPECT_EQ(fixtures::readBytes(file2), QByteArray("3\r\n\r\n#\tF\t\r\n\r\n"));
}

TEST_F(TDatabrowserTest, ByteOrderMarksAreKept) {
    for (TextEncoding encoding :
         {TextEncoding::Utf8Bom, TextEncoding::Utf16LeBom, TextEncoding::Utf16BeBom}) {
        const QString file = path(QStringLiteral("bom.txt"));
        // The Cyrillic letter has no byte in Windows-1252, so the text survives only if it stays
        // Unicode through loading and saving.
        ASSERT_TRUE(fixtures::writeLines(
            file, {"3", "Prova:\t\u00e8 \u0444\u20ac", "#\tCanale \u00e9", "#\t\u00b5m", "-", "0\t1"},
            encoding));
        TDatabrowser test(file);
        EXPECT_EQ(test.Encoding(), encoding);
        EXPECT_EQ(rowOf(test.Targa(), 0), (QStringList{"Prova:", "\u00e8 \u0444\u20ac"}));
        EXPECT_EQ(rowOf(test.Header(), 0), QStringList{"Canale \u00e9"});
        EXPECT_EQ(rowOf(test.Data(), 0), QStringList{"1"});
        const QString out = path(QStringLiteral("bom-out.txt"));
        ASSERT_TRUE(test.Savetofile(out));
        const QByteArray bytes = fixtures::readBytes(out);
        // Starts at a value that no round expects, so decodeText has to set it for the check to
        // pass.
        platform::TextEncoding found = TextEncoding::Cp1252;
        const QString text = platform::decodeText(bytes, &found);
        EXPECT_EQ(found, encoding);
        // The writer puts back no leading column.
        EXPECT_EQ(text, QStringLiteral(
                            "4\r\nProva:\t\u00e8 \u0444\u20ac\t\r\n\r\nCanale \u00e9\t\r\n\u00b5m\t\r\n\r\n"
                            "1\t\r\n"))
            << qPrintable(text);
    }
}

// A data block of several MiB is split on several threads; it must give exactly the rows that
// adding its lines one by one gives: widths that grow and shrink, empty lines, LF and CR LF, a
// cell cut at a CR, long cells and a line of more than 1 MiB.
TEST_F(TDatabrowserTest, LargeDataBlockReadsAsLineByLine) {
    std::string data;
    std::vector<std::string> lines;
    // The fixed seed makes the sequence repeatable, and unsigned arithmetic wraps round on
    // overflow by definition.
    unsigned seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int r = 0; r < 320000; ++r) {
        std::string line = std::to_string(r);
        // The count is otherwise 0 to 5, so the row of 40 cells makes the box grow wider when many
        // rows are already in it.
        const int cells = r == 130000 ? 40 : int(next() % 6);
        for (int c = 0; c < cells; ++c) {
            line += '\t';
            switch (next() % 7) {
            case 0:
                break; // empty cell
            case 1:
                // This CR stands inside the line, not before an LF, so it must not start a new
                // row.
                line += "a\rcut";
                break;
            case 2:
                if (r % 5000 == 3)
                    line += std::string(5000, 'L');
                else
                    line += "txt";
                break;
            default:
                // The language does not fix which of these two next() calls runs first. The test
                // does not depend on it, because the file and the expected rows come from the same
                // string.
                line += std::to_string(next() % 100000) + "." + std::to_string(next() % 1000);
            }
        }
        // The cell after the long one shows whether the rest of the line is still read.
        if (r == 200000)
            line += "\t" + std::string((1 << 20) + 10, 'H') + "\tafter";
        // Lines are kept without their line ends, and the empty lines added below are left out,
        // since they must give no row.
        lines.push_back(line);
        data += line + (r % 3 ? "\r\n" : "\n");
        if (r % 1000 == 0)
            data += "\r\n"; // an empty line
    }
    ASSERT_GT(data.size(), 8u << 20); // more than one wave of stretches on a machine of 15 processors
    const QString file = path(QStringLiteral("large.txt"));
    ASSERT_TRUE(fixtures::writeBytes(file, QByteArray("2\r\n#\tA\r\n#\tu\r\n-\r\n") +
                                               QByteArray(data.data(), qsizetype(data.size()))));
    TDatabrowser test(file);
    TDBBox expected;
    // The 1 drops the leading cell, as the load does by default with header and data rows.
    for (const std::string& line : lines)
        expected.appendLineUtf8(line, 1);
    const TDBBox& got = test.Data();
    // The counts are compared first, so the loops below use indexes that exist in both boxes.
    ASSERT_EQ(got.Rowcount(), expected.Rowcount());
    ASSERT_EQ(got.ColCount(), expected.ColCount());
    for (int r = 0; r < got.Rowcount(); ++r) {
        for (int c = 0; c < got.ColCount(); ++c)
            ASSERT_EQ(got.cellUtf8(c, r), expected.cellUtf8(c, r)) << "row " << r << " column " << c;
    }

    // Read in stretches into one box again and again (smaller than the longest line, and larger
    // than what the reader takes ahead of the data): the same rows, in order.
    for (const qsizetype stretch : {qsizetype(300) << 10, qsizetype(5) << 20}) {
        SCOPED_TRACE(testing::Message() << "stretch " << stretch);
        TDatabrowser parts;
        ASSERT_TRUE(parts.BeginLoad(file));
        TDBBox box;
        int row = 0, stretches = 0;
        // Each call refills the box with the rows of one stretch, so r starts again at 0 while row
        // goes on through the whole file.
        while (parts.ReadData(box, stretch)) {
            ++stretches;
            for (int r = 0; r < box.Rowcount(); ++r, ++row) {
                // Stops the test before a surplus row is looked up beyond the end of expected.
                ASSERT_LT(row, expected.Rowcount());
                for (int c = 0; c < expected.ColCount(); ++c) {
                    // A box holding one stretch may be narrower than the whole table, so a column
                    // it lacks counts as an empty cell.
                    const std::string_view cell =
                        c < box.ColCount() ? box.cellUtf8(c, r) : std::string_view();
                    ASSERT_EQ(cell, expected.cellUtf8(c, row)) << "row " << row << " column " << c;
                }
            }
        }
        EXPECT_EQ(row, expected.Rowcount());
        // Shows that the data came in parts: more than 8 MiB holds at least 27 whole stretches of
        // 300 KiB, so at least 26 calls must have returned true.
        EXPECT_GE(stretches, int(data.size() / size_t(stretch)) - 1);
        EXPECT_FALSE(parts.IsReading());
    }
}

// A UTF-16 file is decoded as it is read: read whole or in stretches of any size, its rows are
// those that decoding the whole file at once gives, also where a read ends inside a character
// (between the bytes of a code unit, between the halves of a surrogate pair), with byte-order
// marks inside the text and halves of pairs standing alone.
TEST_F(TDatabrowserTest, UnicodeFilesReadAsDecodedWhole) {
    // UTF-16 stores this character as two code units, D83D and DE00, which a read can cut apart.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    QString data;
    // The size counts code units of two bytes: 4,700,000 of them are 9.4 million bytes, enough to
    // reach into a third read of 4 MiB.
    for (int r = 0; data.size() < 4700000; ++r) {
        QString line = QString::number(r);
        for (int c = 0; c < 1 + r % 5; ++c)
            line += QLatin1Char('\t') + (r % 7 == 0 ? QStringLiteral("\ufeffx") : QString()) + pair +
                    QStringLiteral("\u00e8%1").arg(r * c) + pair.repeated(c);
        if (r % 997 == 0)
            line += QLatin1Char('\t') + QChar(0xD83D) + QStringLiteral("lone") + QChar(0xDE00);
        if (r % 89 == 0)
            line += QLatin1Char('\t') + QChar(0xFEFF);
        data += line + (r % 2 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    }
    const QString head = QStringLiteral("2\r\n#\tA\u00e8\r\n#\tu\r\n-\r\n");
    for (const TextEncoding encoding : {TextEncoding::Utf16LeBom, TextEncoding::Utf16BeBom}) {
        SCOPED_TRACE(testing::Message() << "encoding " << int(encoding));
        // The file is read 4 MiB at a time (the mark and code units 0 to 2,097,150 first, then
        // 2,097,152 units a read): the first read ends between the halves of a pair, and the
        // third starts with a byte-order mark.
        QString text = head + data;
        // Each x goes in front of the first data line's number and shifts the text after it by one
        // unit, until a high half is the last unit of the first read. The letters join the leading
        // cell, which the load drops, so no compared cell changes.
        while (!text.at(2097150).isHighSurrogate())
            text.insert(head.size(), QLatin1Char('x'));
        // Index 4194302 is the last unit of the second read. If a pair began there, the mark
        // inserted next would split it, so the y moves the pair along. Both insertions lie behind
        // the first boundary and leave it as set above.
        if (text.at(4194302).isHighSurrogate())
            text.insert(4194302, QLatin1Char('y'));
        text.insert(4194303, QChar(0xFEFF));
        const QByteArray bytes = platform::encodeText(text, encoding);
        const QString file = path(QStringLiteral("unicode%1.txt").arg(int(encoding)));
        ASSERT_TRUE(fixtures::writeBytes(file, bytes));

        // As the whole file decodes at once.
        const QByteArray decoded = platform::decodeText(QByteArrayView(bytes)).toUtf8();
        TDBBox expected;
        qsizetype pos = 0;
        for (int line = 0; pos < decoded.size(); ++line) {
            qsizetype lf = decoded.indexOf('\n', pos);
            if (lf < 0)
                lf = decoded.size();
            // One CR just before the LF belongs to the line end. The test lf > pos keeps an empty
            // line from looking at a byte before its start.
            qsizetype stop = lf > pos && decoded.at(lf - 1) == '\r' ? lf - 1 : lf;
            // Lines count from 0 here: the number, the two header lines and the ignored line are 0
            // to 3.
            if (line >= 4)
                expected.appendLineUtf8(std::string_view(decoded.constData() + pos, size_t(stop - pos)), 1);
            pos = lf + 1;
        }
        ASSERT_GT(expected.Rowcount(), 100000);

        TDatabrowser whole(file);
        EXPECT_EQ(whole.Encoding(), encoding);
        EXPECT_EQ(whole.Header().GetCell(0, 0), QStringLiteral("A\u00e8"));
        ASSERT_EQ(whole.Data().Rowcount(), expected.Rowcount());
        for (int r = 0; r < expected.Rowcount(); ++r) {
            for (int c = 0; c < expected.ColCount(); ++c)
                ASSERT_EQ(whole.Data().cellUtf8(c, r), expected.cellUtf8(c, r)) << "row " << r << " column " << c;
        }
        // A stretch of 1 is shorter than any line, and the other two are odd. Rows must still come
        // whole: each is compared over its full width, so a line divided between two calls would
        // fail.
        for (const qsizetype stretch : {qsizetype(1), qsizetype(65537), qsizetype(3000001)}) {
            SCOPED_TRACE(testing::Message() << "stretch " << stretch);
            TDatabrowser parts;
            ASSERT_TRUE(parts.BeginLoad(file));
            TDBBox box;
            int row = 0;
            while (parts.ReadData(box, stretch)) {
                for (int r = 0; r < box.Rowcount(); ++r, ++row) {
                    ASSERT_LT(row, expected.Rowcount());
                    for (int c = 0; c < expected.ColCount(); ++c) {
                        const std::string_view cell = c < box.ColCount() ? box.cellUtf8(c, r) : std::string_view();
                        ASSERT_EQ(cell, expected.cellUtf8(c, row)) << "row " << row << " column " << c;
                    }
                }
            }
            EXPECT_EQ(row, expected.Rowcount());
        }
    }
}

// A Windows-1252 file gives the rows of its lines each converted on its own, as it always did:
// every byte value (the five the code page leaves undefined among them), lines of plain ASCII
// among others, read whole and in stretches.
TEST_F(TDatabrowserTest, WindowsFilesReadAsConvertedLineByLine) {
    std::string data;
    std::vector<std::string> lines;
    for (int r = 0; data.size() < (3u << 20); ++r) {
        std::string line = std::to_string(r);
        if (r % 3 != 0) {
            for (int c = 0; c < 1 + r % 4; ++c) {
                line += '\t';
                for (int k = 0; k < 5; ++k) {
                    // The value lies between 32 and 255, so no tab, CR or LF can slip in and
                    // change the cells: r = 1, c = 0, k = 4 gives 32 + 59 = 91. Byte 0x7F gives
                    // way to 0x81, one of the undefined ones.
                    const unsigned char b = static_cast<unsigned char>(32 + (r * 7 + c * 31 + k * 13) % 224);
                    line += char(b == 0x7F ? 0x81 : b);
                }
            }
            if (r % 50 == 1)
                line += "\t\x81\x8d\x8f\x90\x9d\x80\x9f\xff\r\xe8";
        } else {
            line += "\tplain\t1,5";
        }
        lines.push_back(line);
        data += line + (r % 2 ? "\r\n" : "\n");
    }
    const QString file = path(QStringLiteral("windows.txt"));
    ASSERT_TRUE(fixtures::writeBytes(file, QByteArray("2\r\n#\tA\xe8\r\n#\tu\r\n-\r\n") +
                                               QByteArray(data.data(), qsizetype(data.size()))));
    TDBBox expected;
    for (const std::string& line : lines) {
        // appendLineUtf8 takes UTF-8, so each line is converted first, on its own. The expected
        // rows thus do not depend on where the reader cuts the file.
        const QByteArray utf8 =
            platform::decodeCp1252(QByteArrayView(line.data(), qsizetype(line.size()))).toUtf8();
        expected.appendLineUtf8(std::string_view(utf8.constData(), size_t(utf8.size())), 1);
    }
    TDatabrowser whole(file);
    EXPECT_EQ(whole.Header().GetCell(0, 0), QStringLiteral("A\u00e8"));
    ASSERT_EQ(whole.Data().Rowcount(), expected.Rowcount());
    ASSERT_EQ(whole.Data().ColCount(), expected.ColCount());
    for (int r = 0; r < expected.Rowcount(); ++r) {
        for (int c = 0; c < expected.ColCount(); ++c)
            ASSERT_EQ(whole.Data().cellUtf8(c, r), expected.cellUtf8(c, r)) << "row " << r << " column " << c;
    }
    for (const qsizetype stretch : {qsizetype(77), qsizetype(1) << 20}) {
        SCOPED_TRACE(testing::Message() << "stretch " << stretch);
        TDatabrowser parts;
        ASSERT_TRUE(parts.BeginLoad(file));
        TDBBox box;
        int row = 0;
        while (parts.ReadData(box, stretch)) {
            for (int r = 0; r < box.Rowcount(); ++r, ++row) {
                ASSERT_LT(row, expected.Rowcount());
                for (int c = 0; c < expected.ColCount(); ++c) {
                    const std::string_view cell = c < box.ColCount() ? box.cellUtf8(c, r) : std::string_view();
                    ASSERT_EQ(cell, expected.cellUtf8(c, row)) << "row " << row << " column " << c;
                }
            }
        }
        EXPECT_EQ(row, expected.Rowcount());
    }
}

TEST_F(TDatabrowserTest, FailedWriteLeavesTheOldFile) {
    TDatabrowser test;
    test.ADD_ELEMENTS(test.Header(), QStringLiteral("#\tF"), false);
    // The target is a folder: nothing can be written there.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_FALSE(test.Savetofile(path(QStringLiteral("folder"))));
    // Savetofile reports failure by returning false, and it does not create the folders missing
    // from a path.
    EXPECT_FALSE(test.Savetofile(path(QStringLiteral("no/such/folder/x.txt"))));

    const QString file = path(QStringLiteral("kept.txt"));
    ASSERT_TRUE(fixtures::writeBytes(file, QByteArray("old contents")));
    ASSERT_TRUE(test.Savetofile(file));
    EXPECT_EQ(fixtures::readBytes(file), QByteArray("3\r\n\r\n#\tF\t\r\n\r\n"));
    // QDir::Files leaves out the folder made above and QDir::Hidden adds hidden files, so the one
    // entry is kept.txt. The failed saves must not have left a file here either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
}

} // namespace
