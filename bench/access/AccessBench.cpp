// Reading an Access table through the helper process and running the filter's queries on it.
// Prints: file size, time to read the catalog, to scan all rows, and per keyed query in memory.

#include "platform/access/AccessDatabase.h"
#include "platform/access/AccessQuery.h"
#include "support/JetWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

// The rows go from JetWriter to a file on disk, from there through AccessDatabase into memory, and
// the queries then run on that same shared database object. One clock is restarted before each
// stage, so every printed time covers its own stage alone.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 200000;
    const int keys = 200;
    using T = testsupport::JetWriter::Type;
    testsupport::JetWriter w;
    const int t = w.addTable(QStringLiteral("Misure"), {{QStringLiteral("Key"), T::Text, 10},
                                                        {QStringLiteral("Day"), T::DateTime},
                                                        {QStringLiteral("Force"), T::Double},
                                                        {QStringLiteral("Pos"), T::Long},
                                                        {QStringLiteral("Note"), T::Text, 30}});
    // With 200000 rows each of the 200 keys gets 1000 rows. Pos falls from rows to 1 as i grows,
    // so ORDER BY Pos has to reverse the order of insertion.
    for (int i = 0; i < rows; ++i)
        w.addRow(t, {QStringLiteral("K%1").arg(i % keys), 45000.0 + i % 365, i * 0.25, rows - i,
                     QStringLiteral("note %1").arg(i)});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    QElapsedTimer clock;
    clock.start();
    w.write(path);
    std::printf("rows %d, file %.1f MiB, written in %lld ms\n", rows, QFileInfo(path).size() / 1048576.0,
                clock.elapsed());

    clock.restart();
    auto db = std::make_shared<platform::AccessDatabase>(path);
    std::printf("open (catalog through the helper): %lld ms\n", clock.elapsed());
    clock.restart();
    const auto& table = db->table(QStringLiteral("Misure"));
    std::printf("scan of %zu rows through the helper: %lld ms\n", table.rows.size(), clock.elapsed());

    platform::AccessQuery q;
    q.setDatabase(db);
    clock.restart();
    // The text is set once and only the parameter changes in the loop, but the clock already runs,
    // so setting it is spread over the average.
    q.setSql(QStringLiteral("SELECT * FROM Misure  WHERE ([Key]=:Valkey) ORDER BY Pos"));
    int found = 0;
    for (int k = 0; k < keys; ++k) {
        // Keys are stored as "K7" and asked for as "k7", so the printed row total also shows
        // whether the comparison ignores case.
        q.paramByName(QStringLiteral("Valkey")).setText(QStringLiteral("k%1").arg(k));
        q.open();
        found += q.recordCount();
    }
    std::printf("%d keyed queries (WHERE text =, ORDER BY), %d rows: %.2f ms per query\n", keys, found,
                clock.elapsed() / double(keys));
    clock.restart();
    // Force is i * 0.25, so the range takes i from 400 to 80000. Key repeats every 200 rows and
    // Day every 365, which gives at most 14600 distinct pairs.
    q.setSql(QStringLiteral(
        "SELECT DISTINCT Key, Day FROM Misure WHERE Force BETWEEN 100 AND 20000 ORDER BY Key"));
    q.open();
    std::printf("DISTINCT + BETWEEN + ORDER BY: %d rows in %lld ms\n", q.recordCount(), clock.elapsed());
    return 0;
}
