/*
 * Checks the step that turns a prepared report into a layout of typed items. Shown texts lose
 * their type, so the conversion has to read numbers and dates back under the display format; the
 * first two tests try that reading alone, on tables of cases. The others convert the whole fixture
 * report and check the kind, look, position and pictures of the items, then a cancelled run.
 */
#include "PreparedFixture.h"

#include "platform/report/export/PreparedToLayout.h"
#include "platform/text/DateTime.h"

#include <cmath>

using namespace platform;

TEST(PreparedToLayoutRead, NumbersReadBackUnderTheirDisplayFormat) {
    const FormatSettings it = FormatSettings::italian();
    // The value counts only where ok is true; refused cases carry a 0 that is not compared.
    struct Case {
        const char* shown;
        const char* format;
        bool ok;
        double value;
    };
    // Quoted text in the format is taken off the shown text, and a match with the second section,
    // here the parentheses, makes the number negative. "FF" under "%x" is refused and so stays
    // text, although it is a valid hexadecimal number.
    const Case cases[] = {
        {"1.234,50", "#,##0.00", true, 1234.5},
        {"3,14", "%2.2f", true, 3.14},
        {"1.234,5", "%.1n", true, 1234.5},
        {"-7", "%d", true, -7},
        {"12,50 kN", "0.00\" kN\"", true, 12.5},
        {"(12,00)", "0.00;(0.00)", true, -12},
        {"1,5E+03", "0.0E+00", true, 1500},
        {"FF", "%x", false, 0},
        {"abc", "0.00", false, 0},
        {"", "0.00", false, 0},
        {"1.234,50", "0.00", false, 0}, // no grouping in the format: '.' is no part of the number
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(PreparedToLayout::readNumber(c.shown, c.format, it, &v), c.ok)
            << c.shown << " " << c.format;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.shown;
        }
    }
}

TEST(PreparedToLayoutRead, DatesReadBackUnderTheirDisplayFormat) {
    const FormatSettings it = FormatSettings::italian();
    // Dates are whole days and times are fractions of a day, so 10:30 adds 10.5 / 24 = 0.4375.
    const double day = EncodeDate(2024, 1, 5);
    // Taken from the settings, so the case follows whatever spelling of January they hold.
    const QString month = it.shortMonthNames.value(0);
    struct Case {
        QString shown;
        QString format;
        bool ok;
        double value;
    };
    // A format with only a time gives a value below 1: 01:30 pm is 13.5 / 24 = 0.5625. The whole
    // text must match, so one extra character at the end refuses it. An empty format and "ddddd"
    // both read the short date; "c" reads date and time.
    const Case cases[] = {
        {"05/01/2024 10:30", "dd/mm/yyyy hh:nn", true, day + 10.5 / 24},
        {"5 " + month + " 24", "d mmm yy", true, day},
        {"2024-01-05 10:30", "yyyy\"-\"mm\"-\"dd hh:mm", true, day + 10.5 / 24}, // m after h: minutes
        {"10:30:15", "hh:nn:ss", true, (10 * 3600 + 30 * 60 + 15) / 86400.0},
        {"01:30 pm", "hh:nn am/pm", true, 13.5 / 24},
        {"05/01/2024", "", true, day},
        {"05/01/2024 10:30:00", "c", true, day + 10.5 / 24},
        {"05/01/2024", "ddddd", true, day},
        {"05/01", "dd/mm", false, 0}, // no year: no date
        {"32/01/2024", "dd/mm/yyyy", false, 0},
        {"05/01/2024x", "dd/mm/yyyy", false, 0},
        {"05-01-2024", "dd/mm/yyyy", false, 0}, // '/' is the date separator
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(PreparedToLayout::readDateTime(c.shown, c.format, it, &v), c.ok)
            << c.shown.toStdString() << " / " << c.format.toStdString();
        if (c.ok) {
            // Fractions of a day are not exact in binary; 1e-8 of a day is just under a
            // millisecond.
            EXPECT_NEAR(v, c.value, 1e-8) << c.shown.toStdString();
        }
    }
    EXPECT_EQ(PreparedToLayout::expandDateFormat("c", it, true), "dd/mm/yyyy hh:nn:ss");
    EXPECT_EQ(PreparedToLayout::expandDateFormat("", it, false), "dd/mm/yyyy");
    // Literals in single quotes come out in double quotes, while "t" and "dddddd" are replaced by
    // the patterns of the settings.
    EXPECT_EQ(PreparedToLayout::expandDateFormat("'at' t, dddddd", it, false),
              "\"at\" " + it.shortTimeFormat + ", " + it.longDateFormat);
}

TEST_F(PreparedFixture, ConversionGivesItemsOfTheirKindWithTheObjectsLook) {
    ExportLayout layout;
    PreparedToLayout::Options options;
    options.title = "Section";
    // These must be the settings the report was shown with, because the separators in texts such
    // as "1000,00" are read by them.
    options.settings = FormatSettings::italian();
    QString error;
    ASSERT_TRUE(PreparedToLayout::convert(prepare(), &layout, options, &error)) << error.toStdString();
    ASSERT_EQ(layout.pages().size(), 2u);
    EXPECT_EQ(layout.title(), "Section");
    EXPECT_NEAR(layout.pages()[0].size().width(), 210, 0.01);
    EXPECT_NEAR(layout.pages()[1].size().width(), 297, 0.01);

    // These point into the layout's own items, so the layout must not change while they are in
    // use.
    const ExportItem* heading = nullptr;
    const ExportItem* firstLoad = nullptr;
    const ExportItem* firstTime = nullptr;
    std::vector<const ExportItem*> images;
    int numbers = 0, dates = 0;
    for (const ExportItem& item : layout.pages()[0].items()) {
        if (item.kind == ExportItem::Text && item.text == "Test report AB123")
            heading = &item;
        // Only the first match is kept, which relies on the items being in row order: the checks
        // below expect the values of row one.
        if (item.kind == ExportItem::Number && !firstLoad)
            firstLoad = &item;
        if (item.kind == ExportItem::Date && !firstTime)
            firstTime = &item;
        numbers += item.kind == ExportItem::Number;
        dates += item.kind == ExportItem::Date;
        if (item.kind == ExportItem::Image)
            images.push_back(&item);
    }
    // Each of the ten rows gives one number and one date. "Row [Line#]" mixes words with its
    // number and stays text.
    EXPECT_EQ(numbers, 10);
    EXPECT_EQ(dates, 10);
    // Stops the test before a null pointer is used below.
    ASSERT_TRUE(heading && firstLoad && firstTime);
    const ExportStyle& hs = layout.style(heading->style);
    EXPECT_TRUE(hs.bold);
    EXPECT_EQ(hs.fontSize, 14);
    EXPECT_EQ(hs.fillColor, QColor(255, 255, 0));
    EXPECT_EQ(hs.frameSides, ExportStyle::AllSides);
    EXPECT_EQ(hs.hAlign, ExportStyle::Center);
    // Report pixels (96 per inch) to millimetres, margins included (10 mm).
    EXPECT_NEAR(heading->x, 10, 0.01);
    // 96 pixels per inch over 25.4 mm is 3.77953 pixels per mm, so 400 pixels are about 105.83 mm.
    EXPECT_NEAR(heading->width, 400 / 3.77953, 0.01);

    EXPECT_DOUBLE_EQ(firstLoad->value, 1000.0);
    EXPECT_EQ(layout.style(firstLoad->style).displayFormat, "%2.2f");
    EXPECT_EQ(layout.style(firstLoad->style).hAlign, ExportStyle::Right);
    EXPECT_NEAR(firstTime->value, EncodeDate(2024, 1, 5) + 10.5 / 24, 1e-8);
    EXPECT_EQ(layout.style(firstTime->style).displayFormat, "dd/mm/yyyy hh:nn");

    // The picture keeps its own bytes; the chart is drawn at 300 dpi.
    ASSERT_EQ(images.size(), 2u);
    // An item holds only an index into the layout's images. The picture comes first, as its title
    // band lies above the summary band with the chart.
    const ExportImage& picture = layout.images()[images[0]->image];
    EXPECT_EQ(picture.pixelSize, QSize(40, 20));
    EXPECT_EQ(QImage::fromData(picture.data).pixel(5, 5), QColor(Qt::blue).rgb());
    const ExportImage& chart = layout.images()[images[1]->image];
    // 400 * 300 / 96 is 1250; 180 * 300 / 96 is 562.5, rounded up so that the last partial row is
    // kept.
    EXPECT_EQ(chart.pixelSize, QSize(1250, 563));
    const QImage drawn = QImage::fromData(chart.data);
    EXPECT_EQ(drawn.pixelColor(10, 10), QColor(200, 30, 30));
    EXPECT_NEAR(images[1]->width, 400 / 3.77953, 0.01);

    // The landscape page: its text and the rich text's plain text; the line has no cell.
    QStringList texts;
    for (const ExportItem& item : layout.pages()[1].items()) {
        EXPECT_EQ(item.kind, ExportItem::Text);
        texts << item.text;
    }
    // Four objects stand on this page, but the empty memo and the line give no item.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "Landscape summary page");
    // Only the ends are fixed: the phase between them depends on the record that is current when
    // the page is built.
    EXPECT_TRUE(texts[1].startsWith("Rich ")) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].endsWith(" text")) << texts[1].toStdString();
    EXPECT_FALSE(texts[1].contains('<'));
}

TEST_F(PreparedFixture, ConversionStopsWhenTheProgressSaysSo) {
    ExportLayout layout;
    PreparedToLayout::Options options;
    // Returns false only once done reaches total, so even a refusal at the very last step must
    // make the conversion fail and set an error.
    options.progress = [](qint64 done, qint64 total) { return done < total; };
    QString error;
    EXPECT_FALSE(PreparedToLayout::convert(prepare(), &layout, options, &error));
    EXPECT_FALSE(error.isEmpty());
}
