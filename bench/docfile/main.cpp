// Saves and reopens a document of two generated test files through the document window and prints
// MB/s for both directions and the document's size; in the same run, zlib's own raw deflate and
// inflate of the same body at the same level (a minimal loop over one buffer) as the baseline, and
// the ratio and speed of other levels, which the writer's level was chosen from. The document and
// zlib run in turn (zlib, document, zlib, ...; BENCH_ROUNDS pairs, 3 by default).
//
//     bench_docfile [rows] [--level N] [--dir DIR]
//
// rows (per test file) defaults to 500,000; the level to the writer's default (1).

#include "documents/TDBMaster.h"
#include "documents/TFDocument.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/TVnkConfiguration.h"
#include "documents/VnkDocumentFile.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <zlib.h>

#include "Paired.h"

namespace {

// A test file of `rows` samples of ten channels, about 90 bytes a row.
void writeTestFile(const QString& path, int rows, unsigned seed) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::exit(1);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(0, 1000);
    QByteArray out = "3\r\nProva:\tBench\tOperatore:\tCI\r\n#\tC1\tC2\tC3\tC4\tC5\tC6\tC7\tC8\tC9\tC10\r\n"
                     "#\tN\tmm\ts\tN\tmm\ts\tN\tmm\ts\tN\r\n-\r\n";
    char line[256];
    for (int r = 0; r < rows; ++r) {
        int n = std::snprintf(line, sizeof line, "%d", r);
        for (int c = 0; c < 10; ++c)
            n += std::snprintf(line + n, sizeof line - n, "\t%.3f", value(rng));
        n += std::snprintf(line + n, sizeof line - n, "\r\n");
        out.append(line, n);
        if (out.size() > (1 << 22)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
}

// Processor time of the process: steadier than the wall clock on a shared machine.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

QByteArray zlibDeflate(const QByteArray& in, int level, double& seconds) {
    const double start = cpuSeconds();
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&zs, uLong(in.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    seconds = cpuSeconds() - start;
    return out;
}

QByteArray zlibInflate(const QByteArray& in, qsizetype size, double& seconds) {
    const double start = cpuSeconds();
    z_stream zs{};
    inflateInit2(&zs, -15);
    QByteArray out(size, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    seconds = cpuSeconds() - start;
    return out;
}

double mb(qint64 bytes) {
    return bytes / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    int rows = 500000;
    int level = 1;
    QString base;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--level" && i + 1 < argc)
            level = std::atoi(argv[++i]);
        else if (a == "--dir" && i + 1 < argc)
            base = QString::fromLocal8Bit(argv[++i]);
        else
            rows = std::atoi(argv[i]);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp(base.isEmpty() ? QDir::tempPath() + "/bench_docfile_XXXXXX"
                                     : base + "/bench_docfile_XXXXXX");
    qputenv("HOME", tmp.path().toUtf8()); // the program's folders go under it
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
    QApplication app(argc, argv);

    const QString a = tmp.filePath("a.txt"), b = tmp.filePath("b.txt");
    writeTestFile(a, rows, 1);
    writeTestFile(b, rows, 2);
    const qint64 inputs = QFileInfo(a).size() + QFileInfo(b).size();
    std::printf("two test files of %d rows: %.1f MB\n", rows, mb(inputs));

    QElapsedTimer t;
    t.start();
    auto* doc = new TFDocument;
    if (!doc->Init({a, b}, QString()))
        return 1;
    std::printf("opening the tests into the data base: %.2f s (not part of the figures below)\n",
                t.nsecsElapsed() / 1e9);

    // The body, as Save Document builds it.
    QByteArray body;
    t.restart();
    {
        QBuffer out(&body);
        out.open(QIODevice::WriteOnly);
        doc->VnkDoc()->CFG().SaveToStream(out);
        doc->VnkDoc()->DBM().SaveFileToStream(out);
    }
    const double build = t.nsecsElapsed() / 1e9;
    std::printf("document body: %.1f MB, built (the tests read again) in %.2f s\n", mb(body.size()), build);
    t.restart();
    const QByteArray encoded = EncodeVnkDocument(body, level);
    std::printf("  the container's deflate: %.2f s\n", t.nsecsElapsed() / 1e9);
    {
        QBuffer in;
        in.setData(encoded);
        in.open(QIODevice::ReadOnly);
        QByteArray back;
        t.restart();
        ReadVnkDocumentBody(in, back);
        std::printf("  the container's inflate: %.2f s\n", t.nsecsElapsed() / 1e9);
        QBuffer blocks(&back);
        blocks.open(QIODevice::ReadOnly);
        TVnkConfiguration cfg;
        cfg.LoadFromStream(blocks);
        QStringList paths;
        QDir().mkpath(tmp.filePath("x"));
        t.restart();
        ExtractDocumentFiles(paths, blocks, tmp.filePath("x"));
        std::printf("  extracting the files: %.2f s\n\n", t.nsecsElapsed() / 1e9);
    }

    std::printf("zlib raw deflate of the body (baseline loop):\n");
    for (int l : {1, 2, 3, 6}) {
        double s = 0;
        const QByteArray z = zlibDeflate(body, l, s);
        std::printf("  level %d: %7.1f MB/s, ratio %.3f\n", l, mb(body.size()) / s,
                    double(z.size()) / body.size());
    }
    const int rounds = bench::roundsFromEnvironment(3);
    QByteArray compressed;

    // Save Document at the level asked: store the section, read the tests again, deflate, write
    // through a temporary file; against zlib's deflate of the same body at the same level.
    const QString file = tmp.filePath("bench.VNK");
    const bench::Pairs save = bench::alternate(
        rounds,
        [&] {
            return bench::measureHere([&] {
                double s = 0;
                compressed = zlibDeflate(body, level, s);
                return !compressed.isEmpty();
            });
        },
        [&] {
            return bench::measureHere([&] {
                doc->SaveDocument(file, level);
                return true;
            });
        });
    const qint64 size = QFileInfo(file).size();

    // Opening: read, inflate, write the configuration and the test files into a new folder; against
    // zlib's inflate of the same body.
    QStringList files;
    QString configuration;
    const bench::Pairs open = bench::alternate(
        rounds,
        [&] {
            return bench::measureHere([&] {
                double s = 0;
                return zlibInflate(compressed, body.size(), s).size() == body.size();
            });
        },
        [&] { return bench::measureHere([&] { return TFDocument::LoadDocument(file, files, configuration); }); });

    // The file work beside the compression, for the breakdown: the same bytes written to plain files
    // (as opening writes them), and the tests read with a file of the document's size written (as
    // saving does).
    std::vector<double> writes, saveIo;
    for (int run = 0; run < rounds; ++run) {
        const double start = cpuSeconds();
        for (const QString& name : {tmp.filePath(QStringLiteral("plain1_%1").arg(run)),
                                    tmp.filePath(QStringLiteral("plain2_%1").arg(run))}) {
            QFile f(name);
            f.open(QIODevice::WriteOnly);
            f.write(body.constData(), body.size() / 2);
        }
        writes.push_back(cpuSeconds() - start);
        const double start2 = cpuSeconds();
        for (const QString& name : {a, b}) {
            QFile f(name);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
        }
        QFile f(tmp.filePath(QStringLiteral("plaindoc_%1").arg(run)));
        f.open(QIODevice::WriteOnly);
        f.write(compressed);
        f.close();
        saveIo.push_back(cpuSeconds() - start2);
    }

    std::printf("\nlevel %d, body %.1f MB, document %.1f MB (ratio %.3f, zlib alone %.3f)\n", level,
                mb(body.size()), mb(size), double(size) / body.size(), double(compressed.size()) / body.size());
    bench::print("save document / zlib deflate of the body", "zlib deflate", save);
    std::printf("  save: %.1f MB/s of body (processor); the plain reads and write beside it: %.3f s\n",
                mb(body.size()) / save.of(false, &bench::Sample::cpu).median, bench::spread(saveIo).median);
    bench::print("open document / zlib inflate of the body", "zlib inflate", open);
    std::printf("  open: %.1f MB/s of body (processor); the plain writes beside it: %.3f s\n",
                mb(body.size()) / open.of(false, &bench::Sample::cpu).median, bench::spread(writes).median);
    std::printf("  extracted %lld files into %s\n", static_cast<long long>(files.size()),
                qPrintable(QFileInfo(configuration).path()));
    delete doc;
    return 0;
}
