/*
 * Exports the fixture's prepared report to PDF and examines the file from outside, with command
 * line PDF tools and by searching its raw bytes. The tools must be on the path, since a tool that
 * fails to start fails the test. The tests cover text, fonts, page sizes and picture resolution,
 * then reproducible bytes, then cancelled and failed exports. Those that set environment variables
 * put them back, because the process shares them.
 */
#include "PreparedFixture.h"

#include "platform/report/export/ExportPrepared.h"
#include "platform/report/export/PdfExport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <ctime>

using namespace platform;

namespace {

class PdfExportTest : public PreparedFixture {
protected:
    // Returns the path even when the export failed. The check is an EXPECT because GoogleTest's
    // ASSERT macros work only in functions that return void. Repeated calls in one test export the
    // same prepared report.
    QString exportPdf(const QString& name, PdfExportOptions options = {}) {
        const QString file = dir.filePath(name);
        QString error;
        EXPECT_TRUE(PdfExport::write(prepare(), file, options, &error)) << error.toStdString();
        return file;
    }
};

} // namespace

TEST_F(PdfExportTest, TextsAreTextInEmbeddedFontsOnPagesOfTheirPreparedSize) {
    PdfExportOptions options;
    options.title = QStringLiteral("Section Uno");
    const QString file = exportPdf("out.pdf", options);

    // The final "-" sends the text to standard output, which is what run returns.
    const QString text = run("pdftotext", {"-layout", file, "-"});
    // First and last rows of the data: the tenth load is 1000 + 9 * 12.345 = 1111.105, shown as
    // 1111,11, and its time is nine hours after 10:30.
    for (const char* expected : {"Test report AB123", "Ramp", "Hold", "Release", "1000,00", "1111,11",
                                 "05/01/2024 10:30", "05/01/2024 19:30", "Row 10", "Landscape summary page"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // The chart stands in as a picture: its text is no text of the file.
    EXPECT_FALSE(text.contains("CHARTTEXT"));

    const QString info = run("pdfinfo", {"-f", "1", "-l", "2", file});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Section Uno\\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Varnok Reader\\n")));
    // A4 portrait, then A4 landscape: 595.28 x 841.89 points.
    EXPECT_TRUE(info.contains(QRegularExpression("Page\\s+1 size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)?")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page\\s+2 size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)?")))
        << info.toStdString();

    const QString fonts = run("pdffonts", {file});
    // The first two lines are the column names and a row of dashes.
    const QStringList lines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty());
    // The three yes/no columns are embedded, subset and Unicode map, followed by the object
    // number. Only the first must be yes.
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(QRegularExpression("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+")))
            << line.toStdString();
}

TEST_F(PdfExportTest, ObjectsWithoutVectorExportArePicturesAtTheRequestedResolution) {
    // Two resolutions show that the option is followed; a fixed value could pass only one round.
    for (int dpi : {150, 300}) {
        PdfExportOptions options;
        options.imageResolution = dpi;
        const QString file = exportPdf(QStringLiteral("res%1.pdf").arg(dpi), options);
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        const QStringList rows = run("pdfimages", {"-list", file}).split('\n', Qt::SkipEmptyParts).mid(2);
        bool chart = false, picture = false;
        for (const QString& row : rows) {
            const QStringList f = row.simplified().split(' ');
            // Transparency masks are listed as "smask" and are skipped. Fourteen fields are needed
            // for the x-ppi in field 12 to be at its place.
            if (f.size() < 14 || f[2] != "image")
                continue;
            const int w = f[3].toInt(), ppi = f[12].toInt();
            if (w == 40)
                picture = true; // the small picture stays as it is
            // The chart is 400 units wide at 96 per inch: 625 pixels at 150 dpi and 1250 at 300.
            // The remainder term rounds a partial pixel up. The tool works out the ppi from the
            // placed size, hence the tolerance of 2.
            if (std::abs(ppi - dpi) <= 2 && w == 400 * dpi / 96 + (400 * dpi % 96 ? 1 : 0))
                chart = true;
        }
        EXPECT_TRUE(chart) << "no chart picture at " << dpi << " dpi";
        EXPECT_TRUE(picture);
    }
}

TEST_F(PdfExportTest, SourceDateEpochGivesTheCreationTimeAndTheSameBytes) {
    qputenv("SOURCE_DATE_EPOCH", "1704067200"); // 2024-01-01 00:00:00 UTC
    const QString a = exportPdf("a.pdf");
    const QString b = exportPdf("b.pdf");
    qunsetenv("SOURCE_DATE_EPOCH");
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    const QByteArray bytes = fa.readAll();
    EXPECT_EQ(bytes, fb.readAll());
    // The writer's form of the stamp (UTC or an offset) depends on the zone it runs in.
    const QRegularExpression stamp2024("/CreationDate \\(D:20240101000000(Z|\\+00'00')\\)");
    // Latin-1 maps each byte to one character, so the binary parts of the file do not disturb the
    // search.
    EXPECT_TRUE(stamp2024.match(QString::fromLatin1(bytes)).hasMatch());
    // The offsets moved with the date: the file reads back whole.
    const QString info = run("pdfinfo", {"-isodates", a});
    EXPECT_TRUE(info.contains(QRegularExpression("CreationDate:\\s+2024-01-01T00:00:00")))
        << info.toStdString();
    EXPECT_FALSE(run("pdftotext", {a, "-"}).isEmpty());
    // Started directly and not through run, which hands back only standard output: complaints
    // about the file go to the error stream. "rror" matches both "Error" and "error".
    QProcess check;
    check.start("pdfinfo", {a});
    check.waitForFinished();
    EXPECT_FALSE(check.readAllStandardError().contains("rror")) << "pdfinfo reports damage";

    // Without it, the time given (or now) is written.
    PdfExportOptions options;
    options.creationTime = QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9), Qt::UTC);
    QFile fc(exportPdf("c.pdf", options));
    ASSERT_TRUE(fc.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QRegularExpression("/CreationDate \\(D:20230506070809(Z|\\+00'00')\\)")
                    .match(QString::fromLatin1(fc.readAll()))
                    .hasMatch());
}

// The writer stamps the local time; the export writes the epoch in UTC, so two zones of non-zero
// offset (one with summer time) give the same bytes.
TEST_F(PdfExportTest, SourceDateEpochGivesTheSameBytesInEveryZoneOfNonZeroOffset) {
    const QByteArray zone = qgetenv("TZ");
    // An empty TZ is not the same as an unset one, so its presence is kept apart from its value.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("SOURCE_DATE_EPOCH", "1720000000"); // 2024-07-03 09:46:40 UTC
    QList<QByteArray> files;
    // Local stamps would differ here: 09:46:40 UTC is 11:46:40 in Rome and 05:46:40 in New York.
    for (const char* tz : {"Europe/Rome", "America/New_York"}) {
        qputenv("TZ", tz);
        // Makes the C library read TZ again; it could otherwise go on with the zone it already
        // holds.
        tzset();
        QFile f(exportPdf(QString("%1.pdf").arg(files.size())));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        files << f.readAll();
    }
    qunsetenv("SOURCE_DATE_EPOCH");
    if (hadZone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    // Later tests in this process need the restored zone to take effect too.
    tzset();
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].contains("/CreationDate (D:20240703094640+00'00')"));
    EXPECT_EQ(files[0], files[1]);
}

TEST_F(PdfExportTest, CancelledOrFailedExportLeavesNoFileAndKeepsAnOldOne) {
    const QString file = dir.filePath("old.pdf");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    PdfExportOptions options;
    int calls = 0, lastTotal = 0;
    // Only one call is expected, so that call must already bring a done of at least 1. The total
    // of 2 is the number of pages.
    options.progress = [&](int done, int total) {
        ++calls;
        lastTotal = total;
        return done < 1;
    };
    QString error;
    EXPECT_FALSE(PdfExport::write(prepare(), file, options, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lastTotal, 2);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old content");
    // The two files are the fixture's database, tests.DB, and old.pdf.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a draft was left behind";

    // Through the one entry point for the three formats, with its own progress.
    ExportPrepared::Options through;
    through.progress = [](qint64, qint64) { return false; };
    error.clear();
    EXPECT_FALSE(ExportPrepared::write(prepare(), ExportPrepared::Pdf, file, through, &error));
    EXPECT_FALSE(error.isEmpty());

    error.clear();
    // The export does not create the parent folder; its error must contain the path part that is
    // absent.
    EXPECT_FALSE(PdfExport::write(prepare(), dir.filePath("missing/out.pdf"), {}, &error));
    EXPECT_TRUE(error.contains("missing")) << error.toStdString();
    error.clear();
    // The target is an existing directory, which cannot be replaced by a file.
    EXPECT_FALSE(PdfExport::write(prepare(), dir.path(), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // A report without pages is an error here, unlike the spreadsheet export, where an empty
    // layout gives one empty sheet.
    PreparedReport empty;
    error.clear();
    EXPECT_FALSE(PdfExport::write(empty, dir.filePath("empty.pdf"), {}, &error));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));
}
