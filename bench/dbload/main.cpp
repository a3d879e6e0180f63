// Loads a generated test file into a new temporary data base with TDBMaster::OpenFile and prints
// rows per second, wall time and peak resident memory; then times the sqlite3 command-line tool's
// ".mode tabs" + ".import" of the same rows into a table of REAL columns and prints the ratio.
//
// --read-only times only the reading of the test file (TDatabrowser::LoadFile), for profiling.
// --reuse takes the files a run with --keep left in DIR instead of generating them again, so that a
// profile of the run is not taken up by the generation.
// --repeat N loads (and imports with sqlite3) N times in turn, sqlite3 first in each pair (3 by
// default), and prints wall and processor time and their ratios as min / median / max; the peak
// memory of both (sqlite3's from the kernel's accounting of the child).
// --breakdown afterwards times the reading of the file alone (a second read, outside the figures).
// --utf16 writes the test file in UTF-16 (little-endian, with its byte-order mark) instead of
// Windows-1252.
//
//     bench_dbload [rows] [--channels N] [--dir DIR] [--keep] [--reuse] [--repeat N] [--no-sqlite3]
//                  [--read-only] [--breakdown] [--utf16]
//
// rows defaults to 1,000,000, channels to 10. The files go to a temporary folder (or DIR) that is
// removed afterwards unless --keep is given.

#include "documents/TDBMaster.h"
#include "documents/TDatabrowser.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/text/Cp1252.h"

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

#include "Paired.h"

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
    bool keep = false, runSqlite3 = true, readOnly = false, reuse = false, breakdown = false, utf16 = false;
    int repeat = 3;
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
        else if (a == QLatin1String("--breakdown"))
            breakdown = true;
        else if (a == QLatin1String("--read-only"))
            readOnly = true;
        else if (a == QLatin1String("--utf16"))
            utf16 = true;
        else if (a.toLong() > 0)
            rows = a.toLong();
        else {
            std::fprintf(stderr, "usage: bench_dbload [rows] [--channels N] [--dir DIR] [--keep] [--reuse] "
                                 "[--repeat N] [--no-sqlite3] [--read-only] [--breakdown] [--utf16]\n");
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
    if (!reuse && utf16) {
        QFile file(testPath);
        QByteArray text;
        if (file.open(QIODevice::ReadOnly))
            text = platform::encodeText(QString::fromLatin1(file.readAll()), platform::TextEncoding::Utf16LeBom);
        file.close();
        if (text.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write the UTF-16 test file in %s\n", qPrintable(dir));
            return 1;
        }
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
    const QString sqlite3 =
        runSqlite3 ? QStandardPaths::findExecutable(QStringLiteral("sqlite3")) : QString();
    if (runSqlite3 && sqlite3.isEmpty())
        std::printf("sqlite3 not found: no baseline\n");
    std::string create = "CREATE TABLE t (";
    for (int c = 1; c <= channels; ++c)
        create += (c > 1 ? ", c" : "c") + std::to_string(c) + " REAL";
    create += ')';

    const long rssBefore = currentRssKb();
    auto ours = [&] {
        QFile::remove(dbPath);
        return bench::measureHere([&] {
            platform::SqliteConnection connection;
            TDBMaster dbm(connection);
            QString err;
            if (!dbm.CreateDB(dbPath) || !dbm.Init(dbPath, err)) {
                std::fprintf(stderr, "cannot create the data base: %s\n", qPrintable(err));
                return false;
            }
            if (!dbm.OpenFile(testPath)) {
                std::fprintf(stderr, "OpenFile failed\n");
                return false;
            }
            platform::SqliteStatement count = connection.prepare(QStringLiteral("SELECT count(*) FROM \"Data\""));
            count.step();
            if (count.columnInt64(0) != rows) {
                std::fprintf(stderr, "Data holds %lld rows, expected %ld\n", count.columnInt64(0), rows);
                return false;
            }
            return true;
        });
    };
    auto anchor = [&] {
        QFile::remove(basePath);
        return bench::measureProcess({sqlite3.toStdString(), basePath.toStdString(), create, ".mode tabs",
                                      ".import " + rowsPath.toStdString() + " t"});
    };
    bench::Pairs pairs;
    if (sqlite3.isEmpty()) {
        for (int run = 0; run < repeat; ++run)
            pairs.ours.push_back(ours());
        const bench::Spread w = pairs.of(false, &bench::Sample::wall), c = pairs.of(false, &bench::Sample::cpu);
        std::printf("TDBMaster::OpenFile: %.3f s wall, %.3f s processor (medians of %d), %.0f rows/s\n", w.median,
                    c.median, repeat, double(rows) / w.median);
    } else {
        pairs = bench::alternate(repeat, anchor, ours);
        bench::print("TDBMaster::OpenFile / sqlite3 .mode tabs + .import", "sqlite3 .import", pairs);
        std::printf("  ours %.0f rows/s (wall, median)\n", double(rows) / pairs.of(false, &bench::Sample::wall).median);
    }
    const double peakMb = pairs.of(false, &bench::Sample::peakMb).max;
    std::printf("  peak memory above the program's own: %.1f MiB (%.2f x the file; the program held %.1f MiB "
                "before)\n",
                peakMb, peakMb / fileMb, rssBefore / 1024.0);
    std::printf("  peak memory of the whole process: %.1f MiB\n", peakRssKb() / 1024.0);

    if (breakdown) {
        // The reading step alone, after the figures above (it reads the file once more).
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
        std::printf("breakdown: TDatabrowser::LoadFile: %.3f s; distinct values of column 0: %.3f s\n", read,
                    double(t.nsecsElapsed()) / 1e9);
        // A test with too many groups to keep reads them from its file when a dialog asks.
        TFileProp prop;
        prop.setFilenameComplete(testPath);
        prop.setListTipiFromFile(1, true);
        t.restart();
        const qsizetype count = prop.ListTipi().size();
        std::printf("breakdown: groups read again from the file (TFileProp::ListTipi): %.3f s, %lld values\n",
                    double(t.nsecsElapsed()) / 1e9, static_cast<long long>(count));
    }
    return pairs.ok() || sqlite3.isEmpty() ? 0 : 1;
}
