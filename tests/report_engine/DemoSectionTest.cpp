// The documented demo section (docs/demo-section.xml) prepared on staged tests.
#include "EngineFixture.h"

#include "platform/report/view/PageRenderer.h"

#include <QImage>
#include <QPainter>

using namespace platform;

namespace {

// Swaps the base fixture's twenty samples for a larger set and loads the demo template into the
// same report, so a test only has to make an engine and prepare.
class DemoSection : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Eighty samples in three phases, so that the list runs over two pages.
        SqliteConnection c;
        c.open(path, SqliteConnection::ReadWrite);
        // The recursion ends with i = 79. That last sample gets CHN_0 = 79 / 10 = 7 (integer
        // division), time 39.5, load 169 and, as 79 % 10 is 9, the phase Release. The tests below
        // rely on these figures.
        c.exec("DROP TABLE Data;"
               "CREATE TABLE Data (IDKEY INTEGER PRIMARY KEY AUTOINCREMENT, CHN_0 INTEGER, CHN_1 REAL,"
               " CHN_2 REAL, CHN_3 TEXT);"
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 79)"
               " INSERT INTO Data (CHN_0, CHN_1, CHN_2, CHN_3) SELECT i / 10, i * 0.5, 90 + i,"
               " CASE WHEN i % 10 < 3 THEN 'Ramp' WHEN i % 10 < 8 THEN 'Hold' ELSE 'Release' END FROM n;");
        c.close();
        report.LoadFromFile(VARNOK_SOURCE_DIR "/docs/demo-section.xml");
        auto* database = qobject_cast<SqliteDatabase*>(report.FindObject("VNK_DATADB"));
        // The cast gives null when the template has no such object or one of another type. A fatal
        // failure here keeps the test body from running on a report without its data base.
        ASSERT_TRUE(database);
        database->setDatabaseFile(path);
    }
};

} // namespace

TEST_F(DemoSection, PreparesThePlateTheChannelListAndPageNumbers) {
    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    const PreparedReport& p = engine.preparedReport();
    ASSERT_EQ(p.pageCount(), 2);
    const QStringList first = p.pageTexts(0);
    EXPECT_EQ(first.mid(0, 5), (QStringList{"Test run1.txt", "Specimen", "AB123", "Operator", "Rossi"}));
    EXPECT_TRUE(first[5].startsWith("Printed "));
    EXPECT_EQ(first.mid(6, 4), (QStringList{"#", "Time [s]", "Load [kN]", "Phase"}));
    EXPECT_EQ(first.mid(10, 4), (QStringList{"1", "0.00", "90.0", "Ramp"}));
    EXPECT_EQ(first.last(), "Page 1 of 2");
    const QStringList second = p.pageTexts(1);
    EXPECT_EQ(second.first(), "#"); // the column titles again
    EXPECT_EQ(second.mid(second.size() - 2), (QStringList{"80 samples, largest load 169 kN", "Page 2 of 2"}));
    EXPECT_TRUE(second.contains("39.50")); // the time of the last sample
}

TEST_F(DemoSection, AnEventHandlerHidesTextsForOnePrintOnly) {
    ReportEngine engine(&report);
    // Asks the engine for its prepared report at each call, so the same lambda counts the texts of
    // whichever preparation ran last.
    auto count = [&] {
        int n = 0;
        for (int i = 0; i < engine.preparedReport().pageCount(); ++i)
            n += engine.preparedReport().pageTexts(i).size();
        return n;
    };
    ASSERT_TRUE(engine.PrepareReport());
    const int all = count();
    report.setScript("procedure SamplesBeforePrint(Sender: TObject);\n"
                     "begin PhaseText.Visible := <Channels.\"Load [kN]\"> < 150; end;");
    report.FindObject("Samples")->setProperty("OnBeforePrint", "SamplesBeforePrint");
    ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
    // Loads run from 90 to 169 in steps of one, so the condition is false for exactly twenty rows,
    // and each loses one text.
    EXPECT_EQ(count(), all - 20); // loads 150 to 169 print without their phase
    // Rows that a handler touched share the styles of the rows that look the same.
    EXPECT_EQ(engine.preparedReport().instanceCount(), 0);
    EXPECT_LE(engine.preparedReport().prototypeCount(), 20);
    EXPECT_TRUE(engine.preparedReport().pageTexts(0).contains("Ramp"));
    // The last row has load 169, so the handler's final act was to set Visible to False. Reading
    // True here shows that the change did not outlive the preparation.
    EXPECT_TRUE(report.FindObject("PhaseText")->property("Visible").toBool());
}

TEST_F(DemoSection, RendersToPng) {
    ReportEngine engine(&report);
    ASSERT_TRUE(engine.PrepareReport());
    const PreparedPage& page = engine.preparedReport().page(0);
    QImage image(int(page.widthPixels()), int(page.heightPixels()), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PageRenderer().drawPage(engine.preparedReport(), 0, &painter, 1, QPointF(0, 0), false);
    // The painter must let go of the image before it is saved and read.
    painter.end();
    ASSERT_TRUE(image.save(VARNOK_BINARY_DIR "/demo_section_page1.png"));
    // The filled column titles stand under the title.
    const PreparedObject& header = page.objects[7];
    // The page was drawn at scale 1 from the origin, so the object's prepared coordinates serve
    // directly as pixel positions.
    EXPECT_EQ(image.pixelColor(int(header.left + 5), int(header.top + header.height / 2)), QColor("#DDE6F5"));
}
