// Opening a large document: the demo's three tests recorded at 1 kHz (about 300,000 samples and
// 10 MB a file, made by tools/demo_tests.py --rate 1000) with the demo's sections, next to the demo
// itself. For both: reading the document (LoadDocument), opening it in a window (Init: the tests
// staged, the cover prepared and shown), each section prepared and shown, and paging through the
// sections' pages; the peak memory beside the staged data base's size. Then the chart section shown
// again, in turn with the sqlite3 program running the chart's two queries on the same data base
// (sqlite3 first in each pair), and the ratio as min / median / max.
//
//     bench_bigopen [--rate HZ] [--repeat N]        rate 1000, N 3 by default

#include "app/Registration.h"
#include "documents/TDBMaster.h"
#include "documents/TFDocument.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/UserData.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/Report.h"
#include "platform/report/view/ReportPreview.h"
#include "tools/DemoDocument.h"

#include "Paired.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kSource = QStringLiteral(VARNOK_SOURCE_DIR);

QList<DemoSection> demoSections() {
    const QString res = kSource + QStringLiteral("/resources/demo/");
    return {{QStringLiteral("Copertina"), res + QStringLiteral("Copertina.xml")},
            {QStringLiteral("Grafico"), res + QStringLiteral("Grafico.xml")},
            {QStringLiteral("Campioni"), res + QStringLiteral("Campioni.xml")}};
}

QStringList testsIn(const QString& folder) {
    QStringList out;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.TXT")}, QDir::Files, QDir::Name))
        out << folder + QLatin1Char('/') + name;
    return out;
}

// Shows section `index` of the window's panel and paints its preview once.
void showSection(TF_VnkDocPanel& panel, int index) {
    QTabBar* tabs = panel.DocPages();
    if (tabs->currentIndex() == index)
        panel.Setup_Report(index);
    else
        tabs->setCurrentIndex(index);
    panel.frxPreview1()->grab();
}

struct Opened {
    double load = 0, init = 0;
    double sections[3] = {0, 0, 0};
    int pages[3] = {0, 0, 0};
    double paging = 0;
    double peakMb = 0, heldMb = 0, dbMb = 0;
    double peakOpenMb = 0, peakSectionMb[3] = {0, 0, 0};
    TFDocument* window = nullptr;
};

Opened openDocument(const QString& file) {
    Opened o;
    QStringList files;
    QString configuration;
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    o.load = bench::wallNow();
    if (!TFDocument::LoadDocument(file, files, configuration))
        std::exit(1);
    o.load = bench::wallNow() - o.load;
    o.window = new TFDocument;
    o.window->resize(1280, 900);
    o.init = bench::wallNow();
    if (!o.window->Init(files, configuration))
        std::exit(1);
    o.window->VnkDoc()->frxPreview1()->grab();
    o.init = bench::wallNow() - o.init;
    o.peakOpenMb = double(bench::statusKb("VmHWM:") - before) / 1024.0;
    TF_VnkDocPanel& panel = *o.window->VnkDoc();
    const int count = std::min(3, int(panel.DocPages()->count()));
    for (int s = 0; s < count; ++s) {
        o.sections[s] = bench::wallNow();
        showSection(panel, s);
        o.sections[s] = bench::wallNow() - o.sections[s];
        o.pages[s] = panel.frxPreview1()->pageCount();
        if (qEnvironmentVariableIsSet("BENCH_PNG")) // BENCH_PNG: each section's first page in /tmp
            panel.frxPreview1()->grab().save(QStringLiteral("/tmp/bigopen_%1_%2.png")
                                                  .arg(QFileInfo(file).baseName())
                                                  .arg(s));
        const double start = bench::wallNow();
        for (int p = 1; p <= o.pages[s]; ++p) {
            panel.frxPreview1()->setPageNo(p);
            panel.frxPreview1()->grab();
        }
        o.paging += bench::wallNow() - start;
        o.peakSectionMb[s] = double(bench::statusKb("VmHWM:") - before) / 1024.0;
    }
    o.peakMb = double(bench::statusKb("VmHWM:") - before) / 1024.0;
    o.heldMb = double(bench::statusKb("VmRSS:") - before) / 1024.0;
    o.dbMb = QFileInfo(panel.DBM().MainDB()).size() / 1e6;
    return o;
}

void print(const char* name, const Opened& o) {
    std::printf("%-6s read %.3f s, opened (cover shown) %.3f s, sections %.3f / %.3f / %.3f s (%d / %d / %d "
                "pages), paging %.3f s\n",
                name, o.load, o.init, o.sections[0], o.sections[1], o.sections[2], o.pages[0], o.pages[1],
                o.pages[2], o.paging);
    std::printf("       peak memory %.1f MB above the program (%.2f x the staged data base of %.1f MB), %.1f MB "
                "held after\n",
                o.peakMb, o.peakMb / o.dbMb, o.dbMb, o.heldMb);
    std::printf("       peak so far after opening %.1f MB, after each section %.1f / %.1f / %.1f MB\n", o.peakOpenMb,
                o.peakSectionMb[0], o.peakSectionMb[1], o.peakSectionMb[2]);
}

} // namespace

int main(int argc, char** argv) {
    int rate = 1000, repeat = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a = argv[i];
        if (a == "--rate")
            rate = std::atoi(argv[i + 1]);
        else if (a == "--repeat")
            repeat = std::max(1, std::atoi(argv[i + 1]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    home.setAutoRemove(!qEnvironmentVariableIsSet("BENCH_KEEP")); // BENCH_KEEP: keep the files (for a profile)
    qputenv("HOME", home.path().toUtf8()); // the program's folders go under it
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QApplication app(argc, argv);
    RunRegistrations();
    for (const char* folder : {"Varnok/System", "Varnok/Temp"})
        QDir().mkpath(GetUserDataPath(QString::fromLatin1(folder)));

    const QString bigTests = home.filePath(QStringLiteral("big"));
    QDir().mkpath(bigTests);
    QProcess gen;
    gen.start(QStringLiteral("python3"), {kSource + QStringLiteral("/tools/demo_tests.py"), QStringLiteral("--rate"),
                                          QString::number(rate), bigTests});
    if (!gen.waitForFinished(600000) || gen.exitCode() != 0) {
        std::fprintf(stderr, "demo_tests.py failed: %s\n", gen.readAllStandardError().constData());
        return 1;
    }
    const QString demo = home.filePath(QStringLiteral("Demo.VNK")), big = home.filePath(QStringLiteral("Big.VNK"));
    try {
        WriteDemoDocument(demo, demoSections(), testsIn(kSource + QStringLiteral("/resources/demo")),
                          home.filePath(QStringLiteral("work1")));
        WriteDemoDocument(big, demoSections(), testsIn(bigTests), home.filePath(QStringLiteral("work2")));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot write the documents: %s\n", e.what());
        return 1;
    }
    std::printf("demo %.1f MB, large document %.1f MB (tests at %d Hz)\n", QFileInfo(demo).size() / 1e6,
                QFileInfo(big).size() / 1e6, rate);

    Opened d = openDocument(demo);
    print("demo", d);
    delete d.window;
    Opened b = openDocument(big);
    print("large", b);
    std::printf("       large / demo: opened %.1f x, chart section %.1f x\n", b.init / d.init,
                b.sections[1] / d.sections[1]);

    // The chart section again, in turn with sqlite3 reading the chart's rows.
    TF_VnkDocPanel& panel = *b.window->VnkDoc();
    const std::string sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3")).toStdString();
    if (sqlite3.empty()) {
        std::printf("sqlite3 not found: no ratio\n");
    } else {
        const std::string db = panel.DBM().MainDB().toStdString();
        const auto chartShown = [&] {
            return bench::measureHere([&] {
                showSection(panel, 1);
                return panel.engine().preparedReport().pageCount() > 0;
            });
        };
        const bench::Pairs pairs = bench::alternate(
            repeat,
            [&] {
                return bench::measureProcess(
                    {sqlite3, "-readonly", db, ".output /dev/null",
                     "SELECT D.* FROM Data D WHERE D.CHN_2 > 0.5 ORDER BY D.IDKEY",
                     "SELECT D.* FROM Data D JOIN (SELECT E.CHN_0 AS T, MIN(E.IDKEY) AS B FROM Data E WHERE "
                     "E.CHN_3 > 3 AND E.CHN_2 < 40 GROUP BY E.CHN_0) R ON R.T = D.CHN_0 WHERE D.CHN_3 > 3 AND "
                     "D.IDKEY < R.B ORDER BY D.IDKEY"});
            },
            chartShown);
        bench::print("large document's chart section prepared and shown / sqlite3 running the chart's two queries",
                     "sqlite3 queries", pairs, bench::Both, 2.0);
        // The rows alone: the curve's rows and the fields the chart takes of them, read once (summed,
        // so that no text is printed).
        const bench::Pairs rows = bench::alternate(
            repeat,
            [&] {
                return bench::measureProcess({sqlite3, "-readonly", db, ".output /dev/null",
                                              "SELECT count(*), sum(CHN_0), sum(CHN_2), sum(CHN_3) FROM Data "
                                              "WHERE CHN_2 > 0.5"});
            },
            chartShown);
        bench::print("the same / sqlite3 reading the curve's rows and fields", "sqlite3 rows", rows, bench::Both, 2.0);
    }
    if (!home.autoRemove())
        std::printf("files kept in %s\n", qPrintable(home.path()));
    delete b.window;
    return 0;
}
