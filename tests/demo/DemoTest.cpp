// The demo document opens, and every section prepares with the values of its tests.
#include "DemoFixture.h"

#include "app/TFMain.h"
#include "chart/TCustomSeries.h"
#include "chart/TPX_Chart.h"
#include "chart/TfrxPX_Chart.h"
#include "documents/TDBMaster.h"
#include "documents/TVnkConfiguration.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/ReportView.h"
#include "platform/report/view/PageRenderer.h"
#include "platform/report/view/ReportPreview.h"
#include "platform/text/FormatSettings.h"
#include "support/TestUi.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTabBar>
#include <QTest>

using namespace platform;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How many objects of that template name a prepared page holds.
int objectsNamed(const PreparedReport& prepared, int page, const QString& name) {
    int n = 0;
    for (const PreparedObject& o : prepared.page(page).objects)
        if (const ReportView* v = prepared.viewOf(o); v && v->name() == name)
            ++n;
    return n;
}

// The first object of that template name on a prepared page, or nullptr.
const PreparedObject* objectNamed(const PreparedReport& prepared, int page, const QString& name) {
    for (const PreparedObject& o : prepared.page(page).objects)
        if (const ReportView* v = prepared.viewOf(o); v && v->name() == name)
            return &o;
    return nullptr;
}

QString textOf(const PreparedReport& prepared, int page, const QString& name) {
    const PreparedObject* o = objectNamed(prepared, page, name);
    return o ? o->text : QString();
}

QImage renderPage(const PreparedReport& prepared, int page, double scale) {
    const PreparedPage& pg = prepared.page(page);
    QImage img(int(pg.widthPixels() * scale), int(pg.heightPixels() * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    PageRenderer().drawPage(prepared, page, &painter, scale, QPointF(0, 0), false);
    return img;
}

} // namespace

TEST_F(DemoFixture, TheDocumentHoldsItsSectionsAndTheTestFilesOfTheResources) {
    EXPECT_EQ(panel().CFG().Sections(), (QStringList{"Copertina", "Grafico", "Campioni"}));
    EXPECT_FALSE(panel().DocPages()->isHidden()); // the tab strip: more than one section
    EXPECT_EQ(panel().DocPages()->count(), 3);
    const QDir resources(VARNOK_SOURCE_DIR "/resources/demo");
    const QStringList names = resources.entryList({"*.TXT"}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 3);
    ASSERT_EQ(s_files.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(QFileInfo(s_files[i]).fileName(), names[i]);
        // The stored text is the file as it is: Windows-1252, CR LF.
        EXPECT_EQ(fileBytes(s_files[i]), fileBytes(resources.filePath(names[i]))) << qPrintable(names[i]);
    }
    // Thousands of samples per test, and the plate read with its accents.
    EXPECT_GT(scalar("SELECT COUNT(*) FROM Data WHERE CHN_0 = 2"), 2000);
    const TFileProp* first = panel().DBM().GetTestFile(0);
    EXPECT_TRUE(first->TargaList().contains("TAR_3_5=Umidità relativa:"));
    EXPECT_TRUE(first->CHNList().contains("CHN_4=Temperatura [°C]"));
}

TEST_F(DemoFixture, CoverShowsThePlateOfEveryTestWithItsNoteAndLegends) {
    const PreparedReport& p = showSection(0);
    ASSERT_EQ(p.pageCount(), 1);
    const QStringList texts = p.pageTexts(0);
    EXPECT_TRUE(texts.contains(" Prova TR-2026/0412 — provino B450C-01"));
    EXPECT_TRUE(texts.contains(" Prova TR-2026/0414 — provino B450C-03"));
    EXPECT_TRUE(texts.contains("Søren Làzzari"));
    EXPECT_TRUE(texts.contains("14/10/2026 09:31"));
    EXPECT_TRUE(texts.contains("Acciaio B450C, barra nervata · Ø 12 mm · norma UNI EN ISO 6892-1"));
    // The note block: its own line and the rows below it.
    EXPECT_TRUE(
        texts.contains("Rottura a 62 mm dal morsetto inferiore.\r\nNessuno scorrimento nei morsetti.\r\n"))
        << qPrintable(texts.join("|"));
    // Four channel legends under each of the three tests.
    EXPECT_EQ(objectsNamed(p, 0, "Legenda"), 12);
    EXPECT_EQ(texts.count(" Forza di trazione misurata dalla cella di carico"), 3);
    EXPECT_TRUE(texts.contains("3 prove in questo documento. I grafici e le tabelle dei campioni sono nelle "
                               "sezioni seguenti."));
    EXPECT_EQ(texts.last(), "Pagina 1 di 1");
}

TEST_F(DemoFixture, SamplesTableListsOneSamplePerSecondOfEachTestWithTotals) {
    ScopedFormatSettings italian(FormatSettings::italian());
    const PreparedReport& p = showSection(2);
    ASSERT_GE(p.pageCount(), 10);

    const QString perSecond = "ABS(CHN_1 - ROUND(CHN_1)) < 0.01";
    int rows = 0, pageCounted = 0;
    for (int i = 0; i < p.pageCount(); ++i) {
        EXPECT_EQ(textOf(p, i, "NumeroPagina"), QString("Pagina %1 di %2").arg(i + 1).arg(p.pageCount()));
        EXPECT_EQ(objectsNamed(p, i, "EtTempo"), 1) << "column titles on page " << i + 1;
        rows += objectsNamed(p, i, "Tempo");
        const QString counted = textOf(p, i, "CampioniPagina");
        ASSERT_TRUE(counted.startsWith("campioni: ")) << qPrintable(counted);
        pageCounted += counted.mid(10).toInt();
    }
    EXPECT_EQ(rows, int(scalar("SELECT COUNT(*) FROM Data WHERE " + perSecond)));
    EXPECT_EQ(pageCounted, rows);

    // Each test starts on a page of its own and ends with its summary.
    QStringList summaries;
    for (int i = 0; i < p.pageCount(); ++i)
        if (const QString s = textOf(p, i, "RiepilogoProva"); !s.isEmpty())
            summaries << s;
    ASSERT_EQ(summaries.size(), 3);
    for (int t = 0; t < 3; ++t) {
        const QString where = QString(" FROM Data WHERE CHN_0 = %1 AND %2").arg(t).arg(perSecond);
        const QString expected =
            QString(" Provino B450C-0%1: %2 campioni, forza massima %3 kN, corsa finale %4 mm")
                .arg(t + 1)
                .arg(int(scalar("SELECT COUNT(*)" + where)))
                .arg(QString::number(scalar("SELECT MAX(CHN_2)" + where), 'f', 3).replace('.', ','))
                .arg(QString::number(scalar("SELECT MAX(CHN_3)" + where), 'f', 3).replace('.', ','));
        EXPECT_EQ(summaries[t], expected);
    }
    EXPECT_EQ(textOf(p, 0, "Prova"), "Provino B450C-01 — 14/10/2026 ore 09:12, operatore Niccolò Ferraù");
    EXPECT_EQ(textOf(p, 0, "Forza"), "-0,034");

    // The panel's preview pages through them.
    ReportPreview* preview = panel().frxPreview1();
    ASSERT_EQ(preview->pageCount(), p.pageCount());
    preview->First();
    preview->Next();
    EXPECT_EQ(preview->pageNo(), 2);
    preview->Last();
    EXPECT_EQ(preview->pageNo(), p.pageCount());
}

// A page total counts the rows printed on that page, not the row that moved to the next one.
TEST_F(DemoFixture, PageTotalsCountTheRowsOfTheirPage) {
    ScopedFormatSettings italian(FormatSettings::italian());
    const PreparedReport& p = showSection(2);
    for (int i = 0; i < p.pageCount(); ++i)
        EXPECT_EQ(textOf(p, i, "CampioniPagina"), QString("campioni: %1").arg(objectsNamed(p, i, "Tempo")))
            << "page " << i + 1;
}

TEST_F(DemoFixture, ChartShowsOneStyledCurvePerTestWithItsFitAndLegend) {
    ScopedFormatSettings italian(FormatSettings::italian());
    const PreparedReport& p = showSection(1);
    ASSERT_EQ(p.pageCount(), 1);
    const PreparedObject* chartObject = objectNamed(p, 0, "GraficoForzaSpostamento");
    ASSERT_TRUE(chartObject);
    auto* chart = qobject_cast<TfrxPX_Chart*>(p.viewOf(*chartObject));
    ASSERT_TRUE(chart);
    TPX_Chart& c = *chart->PyxChart();
    EXPECT_EQ(c.TestFileList, (QStringList{"Trazione_B450C_01", "Trazione_B450C_02", "Trazione_B450C_03"}));
    ASSERT_EQ(c.Series.Count(), 2);
    // Every sample under load of the three tests, grouped by test; the plastic range up to the
    // fracture for the fitted polynomials.
    const TCustomSeries& curves = *c.Series.GetItem(0);
    const TCustomSeries& plastic = *c.Series.GetItem(1);
    EXPECT_EQ(curves.Data.Datacount(), int(scalar("SELECT COUNT(*) FROM Data WHERE CHN_2 > 0.5")));
    EXPECT_GT(plastic.Data.Datacount(), 6000);
    EXPECT_LT(plastic.Data.Datacount(), curves.Data.Datacount());
    ASSERT_EQ(plastic.Trends.size(), 1u);
    EXPECT_EQ(plastic.Trends[0]->TrendKind(), TKFIT);

    // The results under the chart: the maximum force, the strength and the stroke at fracture.
    const QStringList texts = p.pageTexts(0);
    const double fm = scalar("SELECT MAX(CHN_2) FROM Data WHERE CHN_0 = 1");
    EXPECT_TRUE(texts.contains(QString::number(fm, 'f', 2).replace('.', ','))) << qPrintable(texts.join("|"));
    EXPECT_TRUE(texts.contains(QString::number(fm * 1000 / 113.1, 'f', 0))) << qPrintable(texts.join("|"));
    EXPECT_TRUE(texts.contains(" B450C-03 (TR-2026/0414)"));

    // Drawn: the chart's rectangle is far from blank and carries the three test colours.
    const double scale = 1.5;
    const QImage img = renderPage(p, 0, scale);
    const QRect r(int(chartObject->left * scale), int(chartObject->top * scale),
                  int(chartObject->width * scale), int(chartObject->height * scale));
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                ++ink;
    EXPECT_GT(ink, r.width() * r.height() / 50);
    for (QRgb colour : {qRgb(0x2A, 0x61, 0xA8), qRgb(0xC8, 0x3B, 0x2F), qRgb(0x2E, 0x8A, 0x41)})
        EXPECT_GT(pixelsNear(img, r, colour), 1500) << std::hex << colour;
    img.save(VARNOK_BINARY_DIR "/demo/chart-section.png");
}

// The main window with the demo open on its chart section at page width, as the README shows it.
// Written to <build>/demo/screenshot.png; docs/screenshot.png is a copy of it.
TEST(DemoScreenshot, MainWindowWithTheDemoOnItsChartSection) {
    ScopedFormatSettings italian(FormatSettings::italian());
    testui::RecordingSink sink;
    TFMain main;
    main.setWindowTitle(TFMain::captionFor(QStringLiteral(VARNOK_VERSION)));
    main.resize(1280, 900);
    main.show();
    ASSERT_TRUE(main.OpenDocument(QStringLiteral(VARNOK_BINARY_DIR "/demo/Demo.VNK")));
    ASSERT_EQ(main.documentWindows().size(), 1);
    QMdiSubWindow* sub = main.mdiArea()->subWindowList().value(0);
    ASSERT_TRUE(sub);
    sub->showMaximized();
    TF_VnkDocPanel& panel = *main.documentWindows().first()->VnkDoc();
    panel.DocPages()->setCurrentIndex(1);
    ASSERT_EQ(panel.engine().preparedReport().pageCount(), 1);
    ASSERT_GE(panel.ZoomCB()->count(), 7);
    panel.ZoomCB()->setCurrentIndex(6); // page width
    panel.ZoomCBClick();
    QTest::qWait(200);
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join("\n"));

    const QImage shot = main.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The preview shows the chart: the three test colours are on screen.
    for (QRgb colour : {qRgb(0x2A, 0x61, 0xA8), qRgb(0xC8, 0x3B, 0x2F), qRgb(0x2E, 0x8A, 0x41)})
        EXPECT_GT(pixelsNear(shot, shot.rect(), colour), 500) << std::hex << colour;
    EXPECT_TRUE(shot.save(VARNOK_BINARY_DIR "/demo/screenshot.png"));
}
