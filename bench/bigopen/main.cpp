// Opening a large document: the demo's three tests recorded at 1 kHz (about 300,000 samples and
// 10 MB a file, made by tools/demo_tests.py --rate 1000) with the demo's sections, next to the demo
// itself. For both: reading the document (LoadDocument), opening it in a window (Init: the tests
// staged, the cover prepared and shown), each section prepared and shown, and paging through the
// sections' pages; the peak memory beside the staged data base's size. Then the chart section shown
// again, in turn with the sqlite3 program reading the same rows and fields from the same data base
// (every query of the section as the report runs it; sqlite3 first in each pair), and the ratio as
// min / median / max; then against the curve's rows alone, a floor.
//
//     bench_bigopen [--rate HZ] [--repeat N]        rate 1000, N 3 by default

#include "app/Application.h"
#include "app/Registration.h"
#include "chart/TCustomSeries.h"
#include "chart/TPX_Chart.h"
#include "chart/TfrxPX_Chart.h"
#include "documents/TDBMaster.h"
#include "documents/TFDocument.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/UserData.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/report/view/ReportPreview.h"
#include "tools/DemoDocument.h"

#include "Paired.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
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
    ::malloc_trim(0); // what the set-up freed goes back to the system first, as in the paired runs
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
        if (qEnvironmentVariableIsSet(
                "BENCH_PNG")) { // BENCH_PNG: each section's first page in /tmp, and on paper
            panel.frxPreview1()->grab().save(
                QStringLiteral("/tmp/bigopen_%1_%2.png").arg(QFileInfo(file).baseName()).arg(s));
            platform::PdfExport::write(
                panel.engine().preparedReport(),
                QStringLiteral("/tmp/bigopen_%1_%2.pdf").arg(QFileInfo(file).baseName()).arg(s),
                platform::PdfExportOptions());
        }
        // Each page painted as the preview paints it, into one image (a new grab() a page would time
        // the benchmark's own 4.6 MB picture, which the program never makes).
        QImage shown(panel.frxPreview1()->size(), QImage::Format_ARGB32_Premultiplied);
        const double start = bench::wallNow();
        for (int p = 1; p <= o.pages[s]; ++p) {
            panel.frxPreview1()->setPageNo(p);
            panel.frxPreview1()->render(&shown);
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
    std::printf(
        "       peak memory %.1f MB above the program (%.2f x the staged data base of %.1f MB), %.1f MB "
        "held after\n",
        o.peakMb, o.peakMb / o.dbMb, o.dbMb, o.heldMb);
    std::printf("       peak so far after opening %.1f MB, after each section %.1f / %.1f / %.1f MB\n",
                o.peakOpenMb, o.peakSectionMb[0], o.peakSectionMb[1], o.peakSectionMb[2]);
}

// What the chart section reads, as a script for the sqlite3 program: each of the section's queries
// run as the report runs it (the per-test query once for every test), every row read and the fields
// the section takes of it summed, so that no text is printed.
struct SectionRows {
    std::string script;
    int queries = 0;
    long long samples = 0; // the samples the chart's series hold after the section was shown
};

SectionRows sectionRows(TF_VnkDocPanel& panel) {
    SectionRows out;
    platform::Report& report = panel.frxReport1();
    const auto sqlOf = [&](const char* name) {
        auto* q = qobject_cast<platform::SqliteQuery*>(report.FindObject(QString::fromLatin1(name)));
        return q ? q->sql().toStdString() : std::string();
    };
    const std::string info = sqlOf("Test_Info"), curve = sqlOf("Curve"), plastic = sqlOf("TrattoPlastico"),
                      results = sqlOf("Risultati");
    if (info.empty() || curve.empty() || plastic.empty() || results.empty())
        return out;
    // The series take X, Y and the test of each row; the results table the two maxima.
    const std::string chartFields = "count(*), sum(CHN_0), sum(CHN_2), sum(CHN_3)";
    out.script += "SELECT count(*), sum(length(File_Name)) FROM (" + info + ");\n";
    out.script += "SELECT " + chartFields + " FROM (" + curve + ");\n";
    out.script += "SELECT " + chartFields + " FROM (" + plastic + ");\n";
    out.queries = 3;
    for (int test = 0; test < panel.DBM().Count(); ++test) {
        out.script += ".parameter set :File_Index " + std::to_string(test) + "\n";
        out.script += "SELECT count(*), sum(CHN_2), sum(CHN_3) FROM (" + results + ");\n";
        ++out.queries;
    }
    for (platform::ReportComponent* o : report.allObjects())
        if (auto* chart = qobject_cast<TfrxPX_Chart*>(o))
            for (int i = 0; i < chart->PyxChart()->Series.Count(); ++i)
                out.samples += chart->PyxChart()->Series.GetItem(i)->Data.Datacount();
    return out;
}

// The rows counted by the script's queries: the first number of each output line.
long long rowsCounted(const std::string& output) {
    long long total = 0;
    size_t at = 0;
    while (at < output.size()) {
        const size_t end = output.find('\n', at);
        total += std::atoll(output.c_str() + at);
        at = end == std::string::npos ? output.size() : end + 1;
    }
    return total;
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
    ConfigureMemory(); // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    home.setAutoRemove(
        !qEnvironmentVariableIsSet("BENCH_KEEP")); // BENCH_KEEP: keep the files (for a profile)
    qputenv("HOME", home.path().toUtf8());         // the program's folders go under it
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QApplication app(argc, argv);
    RunRegistrations();
    for (const char* folder : {"Varnok/System", "Varnok/Temp"})
        QDir().mkpath(GetUserDataPath(QString::fromLatin1(folder)));

    const QString bigTests = home.filePath(QStringLiteral("big"));
    QDir().mkpath(bigTests);
    QProcess gen;
    gen.start(QStringLiteral("python3"), {kSource + QStringLiteral("/tools/demo_tests.py"),
                                          QStringLiteral("--rate"), QString::number(rate), bigTests});
    if (!gen.waitForFinished(600000) || gen.exitCode() != 0) {
        std::fprintf(stderr, "demo_tests.py failed: %s\n", gen.readAllStandardError().constData());
        return 1;
    }
    const QString demo = home.filePath(QStringLiteral("Demo.VNK")),
                  big = home.filePath(QStringLiteral("Big.VNK"));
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

    // The chart section again, in turn with sqlite3 reading the same rows.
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
        showSection(panel, 1);
        const SectionRows section = sectionRows(panel);
        if (section.script.empty()) {
            std::printf("the chart section's queries were not found: no ratio\n");
            delete b.window;
            return 1;
        }
        std::string counted;
        bench::measureProcess({sqlite3, "-readonly", db}, section.script, &counted);
        const long long read = rowsCounted(counted);
        std::printf(
            "sqlite3 reads %lld rows of the section's queries (%d queries run); the chart's series hold %lld "
            "samples%s\n",
            read, section.queries, section.samples,
            read >= section.samples ? "" : "  [FEWER ROWS THAN THE CHART: THE ANCHOR IS WRONG]");
        const bench::Pairs same = bench::alternate(
            repeat,
            [&] {
                return bench::measureProcess({sqlite3, "-readonly", db}, section.script);
            },
            chartShown);
        bench::print(
            "large document's chart section prepared and shown / sqlite3 reading the same rows and fields",
            "sqlite3 same rows", same, bench::Both, 2.0);
        // A floor, not a peer: the curve's rows alone (the first query of the section).
        const bench::Pairs rows = bench::alternate(
            repeat,
            [&] {
                return bench::measureProcess({sqlite3, "-readonly", db, ".output /dev/null",
                                              "SELECT count(*), sum(CHN_0), sum(CHN_2), sum(CHN_3) FROM Data "
                                              "WHERE CHN_2 > 0.5"});
            },
            chartShown);
        bench::print("the same / sqlite3 reading the curve's rows alone (a floor)", "sqlite3 curve rows",
                     rows, bench::Both);
    }
    if (!home.autoRemove())
        std::printf("files kept in %s\n", qPrintable(home.path()));
    delete b.window;
    return 0;
}
