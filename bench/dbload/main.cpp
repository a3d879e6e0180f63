// Loads a generated test file into a new temporary data base with TDBMaster::OpenFile and prints
// rows per second, wall time and peak resident memory; then times the sqlite3 command-line tool's
// ".mode tabs" + ".import" of the same rows into a table of REAL columns and prints the ratio.
//
// --read-only times only the reading of the test file (TDatabrowser::LoadFile), for profiling.
// --reuse takes the files a run with --keep left in DIR instead of generating them again, so that a
// profile of the run is not taken up by the generation.
// --repeat N loads (and imports with sqlite3) N times in turn and ends with the medians: the machine
// may be shared, and one run says little.
//
//     bench_dbload [rows] [--channels N] [--dir DIR] [--keep] [--reuse] [--repeat N] [--no-sqlite3]
//                  [--read-only]
//
// rows defaults to 1,000,000, channels to 10. The files go to a temporary folder (or DIR) that is
// removed afterwards unless --keep is given.

#include "documents/TDBMaster.h"
#include "documents/TDatabrowser.h"
#include "platform/sqlite/SqliteConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

long peakRssKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    }
    std::fclose(f);
    return kb;
}

long currentRssKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    }
    std::fclose(f);
    return kb;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The test file (plate of 6 label/value rows, two of them with a channel legend in columns 6/7;
// header with a leading sample column; one data row per sample) and, for sqlite3, the same
// channel values alone.
bool generate(const QString& testPath, const QString& rowsPath, long rows, int channels) {
    FILE* test = std::fopen(QFile::encodeName(testPath).constData(), "wb");
    FILE* plain = std::fopen(QFile::encodeName(rowsPath).constData(), "wb");
    if (!test || !plain)
        return false;
    std::string out = "8\r\n";
    out += "Test:\tBench\tOperator:\tNobody\t\t\tCh1\tFirst channel\r\n";
    out += "Date:\t21/12/2026\tMachine:\tRig 3\t\t\tCh2\tSecond channel\r\n";
    out += "Specimen:\tS-001\tMaterial:\tSteel\r\n";
    out += "Load:\t12,5\tSpeed:\t3\r\n";
    out += "Temperature:\t21\tHumidity:\t40\r\n";
    out += "Standard:\tISO 1234\tRevision:\tB\r\n";
    std::string names = "Sample", units = "#";
    for (int c = 1; c <= channels; ++c) {
        names += "\tCh" + std::to_string(c);
        units += "\tV";
    }
    out += names + "\r\n" + units + "\r\n-----\r\n";
    std::fwrite(out.data(), 1, out.size(), test);

    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> dist(-1000.0, 1000.0);
    std::string line, values;
    char buf[64];
    for (long r = 0; r < rows; ++r) {
        line.clear();
        values.clear();
        auto res = std::to_chars(buf, buf + sizeof buf, r);
        line.append(buf, res.ptr);
        for (int c = 0; c < channels; ++c) {
            res = std::to_chars(buf, buf + sizeof buf, dist(rng), std::chars_format::fixed, 4);
            line += '\t';
            line.append(buf, res.ptr);
            if (c > 0)
                values += '\t';
            values.append(buf, res.ptr);
        }
        line += "\r\n";
        values += '\n';
        std::fwrite(line.data(), 1, line.size(), test);
        std::fwrite(values.data(), 1, values.size(), plain);
    }
    const bool ok = std::fclose(test) == 0;
    return std::fclose(plain) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long rows = 1000000;
    int channels = 10;
    QString dirArg;
    bool keep = false, runSqlite3 = true, readOnly = false, reuse = false;
    int repeat = 1;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--channels") && i + 1 < args.size())
            channels = args.at(++i).toInt();
        else if (a == QLatin1String("--dir") && i + 1 < args.size())
            dirArg = args.at(++i);
        else if (a == QLatin1String("--keep"))
            keep = true;
        else if (a == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = std::max(1, args.at(++i).toInt());
        else if (a == QLatin1String("--reuse"))
            reuse = true;
        else if (a == QLatin1String("--no-sqlite3"))
            runSqlite3 = false;
        else if (a == QLatin1String("--read-only"))
            readOnly = true;
        else if (a.toLong() > 0)
            rows = a.toLong();
        else {
            std::fprintf(stderr, "usage: bench_dbload [rows] [--channels N] [--dir DIR] [--keep] [--reuse] "
                                 "[--repeat N] [--no-sqlite3] [--read-only]\n");
            return 2;
        }
    }
    if (channels < 1)
        channels = 1;

    QTemporaryDir tmp;
    tmp.setAutoRemove(!keep);
    const QString dir = dirArg.isEmpty() ? tmp.path() : dirArg;
    const QString testPath = dir + QStringLiteral("/bench.TXT");
    const QString rowsPath = dir + QStringLiteral("/rows.tsv");
    const QString dbPath = dir + QStringLiteral("/bench.DB");
    const QString basePath = dir + QStringLiteral("/sqlite3.DB");
    QFile::remove(dbPath);
    QFile::remove(basePath);

    if (reuse && (dirArg.isEmpty() || !QFileInfo::exists(testPath) || !QFileInfo::exists(rowsPath))) {
        std::fprintf(stderr, "--reuse needs --dir DIR holding bench.TXT and rows.tsv of an earlier run\n");
        return 2;
    }
    if (!reuse)
        std::printf("generating %ld rows x %d channels...\n", rows, channels);
    if (!reuse && !generate(testPath, rowsPath, rows, channels)) {
        std::fprintf(stderr, "cannot write the test files in %s\n", qPrintable(dir));
        return 1;
    }
    const double fileMb = double(QFileInfo(testPath).size()) / (1024.0 * 1024.0);
    std::printf("test file: %.1f MiB (%s)\n", fileMb, qPrintable(testPath));

    if (readOnly) {
        QElapsedTimer t;
        t.start();
        TDatabrowser test;
        if (!test.LoadFile(testPath))
            return 1;
        std::printf("TDatabrowser::LoadFile: %.3f s, %d data rows, peak RSS %.1f MiB\n",
                    double(t.nsecsElapsed()) / 1e9, test.Data().Rowcount(), peakRssKb() / 1024.0);
        return 0;
    }
    const long rssBefore = currentRssKb();
    const QString sqlite3 =
        runSqlite3 ? QStandardPaths::findExecutable(QStringLiteral("sqlite3")) : QString();
    if (runSqlite3 && sqlite3.isEmpty())
        std::printf("sqlite3 not found: no baseline\n");
    QString create = QStringLiteral("CREATE TABLE t (");
    for (int c = 1; c <= channels; ++c)
        create += QStringLiteral("%1c%2 REAL").arg(c > 1 ? QStringLiteral(", ") : QString()).arg(c);
    create += QLatin1Char(')');

    std::vector<double> oursRuns, baseRuns, ratios;
    for (int run = 1; run <= repeat; ++run) {
        if (repeat > 1)
            std::printf("run %d of %d\n", run, repeat);
        QFile::remove(dbPath);
        QElapsedTimer timer;
        timer.start();
        double ours = 0;
        {
            platform::SqliteConnection connection;
            TDBMaster dbm(connection);
            QString err;
            if (!dbm.CreateDB(dbPath) || !dbm.Init(dbPath, err)) {
                std::fprintf(stderr, "cannot create the data base: %s\n", qPrintable(err));
                return 1;
            }
            if (!dbm.OpenFile(testPath)) {
                std::fprintf(stderr, "OpenFile failed\n");
                return 1;
            }
            ours = double(timer.nsecsElapsed()) / 1e9;
            platform::SqliteStatement count =
                connection.prepare(QStringLiteral("SELECT count(*) FROM \"Data\""));
            count.step();
            if (count.columnInt64(0) != rows) {
                std::fprintf(stderr, "Data holds %lld rows, expected %ld\n", count.columnInt64(0), rows);
                return 1;
            }
        }
        oursRuns.push_back(ours);
        const long peak = peakRssKb();
        std::printf("TDBMaster::OpenFile: %.3f s wall, %.0f rows/s\n", ours, double(rows) / ours);
        // Only the first load's peak is the load's own: later ones may grow with what the heap kept.
        if (run == 1)
            std::printf("peak RSS: %.1f MiB (%.2f x the file; %.1f MiB before the load)\n", peak / 1024.0,
                        peak / 1024.0 / fileMb, rssBefore / 1024.0);

        if (run == 1) {
            // The reading step alone, for the breakdown.
            QElapsedTimer t;
            t.start();
            TDatabrowser test;
            if (!test.LoadFile(testPath)) {
                std::fprintf(stderr, "LoadFile failed\n");
                return 1;
            }
            const double read = double(t.nsecsElapsed()) / 1e9;
            t.restart();
            test.Data().Init_Data_Formats();
            QStringList groups;
            test.Data().GetDifferentColList(groups, 0);
            std::printf("  breakdown: TDatabrowser::LoadFile: %.3f s; distinct values of column 0: %.3f s\n",
                        read, double(t.nsecsElapsed()) / 1e9);
        }
        if (sqlite3.isEmpty())
            continue;
        QFile::remove(basePath);
        QProcess p;
        timer.restart();
        p.start(sqlite3, {basePath, create, QStringLiteral(".mode tabs"),
                          QStringLiteral(".import ") + rowsPath + QStringLiteral(" t")});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        const double base = double(timer.nsecsElapsed()) / 1e9;
        baseRuns.push_back(base);
        ratios.push_back(ours / base);
        std::printf("sqlite3 .mode tabs + .import: %.3f s wall, %.0f rows/s\n", base, double(rows) / base);
        std::printf("ratio ours/sqlite3: %.2f\n", ours / base);
    }
    if (repeat > 1) {
        std::printf("median of %d runs: TDBMaster::OpenFile %.3f s", repeat, median(oursRuns));
        if (!ratios.empty())
            std::printf(", sqlite3 %.3f s, ratio %.2f (runs %.2f to %.2f)", median(baseRuns), median(ratios),
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()));
        std::printf("\n");
    }
    return 0;
}
