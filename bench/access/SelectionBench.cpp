// The record-selection grid of the Access filter on a large table: how long until the grid shows its
// first rows, when the dialog opens (the table read through the helper process) and after Find
// (the query run again on the table already read), and how long scrolling takes, with the data-base
// file moved away so that a scroll that read the file again would fail.
//
// The anchor is mdbtools' own mdb-export of the same table (the plain C reader, writing every row):
// anchor and ours run alternately, A B A B ..., and the ratios ours / anchor are printed as
// min / median / max.
//
//     bench_access_selection [rows] [--repeat N]        rows 200,000, N 5 by default
//
// Runs with the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "import/AccessRecordModel.h"
#include "import/TFImportAccess.h"
#include "import/TF_Access_Selection.h"
#include "platform/widgets/MessageSink.h"
#include "support/JetWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    void print(const char* name, const char* unit) const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        if (v.empty())
            return;
        std::printf("  %-44s min %9.3f  median %9.3f  max %9.3f %s\n", name, v.front(), v[v.size() / 2],
                    v.back(), unit);
    }
};

class CountingSink final : public platform::MessageSink {
public:
    void showMessage(const QString& text, platform::MessageKind, const QString&) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++count;
    }
    int count = 0;
};

// Paints the grid's visible rows (into a picture: the offscreen platform may skip a repaint) and
// returns the time since `clock` started.
double paintMs(QTableView* grid, const QElapsedTimer& clock) {
    grid->viewport()->grab();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    int rows = 200000;
    int repeat = 5;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
            repeat = std::max(1, atoi(argv[++i]));
        else
            rows = std::max(1, atoi(argv[i]));
    }
    CountingSink sink;
    platform::setMessageSink(&sink);

    using T = testsupport::JetWriter::Type;
    testsupport::JetWriter w;
    const int t = w.addTable(QStringLiteral("Misure"), {{QStringLiteral("Key"), T::Text, 10},
                                                        {QStringLiteral("Station"), T::Text, 20},
                                                        {QStringLiteral("Giorno"), T::DateTime},
                                                        {QStringLiteral("Force"), T::Double},
                                                        {QStringLiteral("Note"), T::Text, 30}});
    static const char* const stations[] = {"Torino", "Milano", "Roma", "Napoli", "Bari"};
    for (int i = 0; i < rows; ++i)
        w.addRow(t, {QStringLiteral("K%1").arg(i), QString::fromLatin1(stations[i % 5]), 45000.0 + i % 365,
                     i * 0.25, QStringLiteral("note %1").arg(i)});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    if (!w.write(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("rows %d, file %.1f MiB, %d runs\n", rows, QFileInfo(path).size() / 1048576.0, repeat);

    TFImportAccess filter;
    filter.DatabaseFile = path;
    filter.Sel_Sql = QStringLiteral("SELECT Key, Station, Giorno, Force FROM Misure");
    filter.TargaList = {QStringLiteral("Key"), QStringLiteral("Station"), QStringLiteral("Giorno"),
                        QStringLiteral("Force")};
    filter.KeyField = QStringLiteral("Key");

    const QString exporter = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    Figures anchor, open, findSome, findAll, scroll, openRatio, findRatio;
    int shown = 0;
    for (int run = 0; run < repeat; ++run) {
        // A: the anchor.
        double anchorMs = -1;
        if (!exporter.isEmpty()) {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer clock;
            clock.start();
            p.start(exporter, {path, QStringLiteral("Misure")});
            p.waitForFinished(-1);
            anchorMs = clock.nsecsElapsed() / 1e6;
            anchor.add(anchorMs);
        }

        // B: ours. Opening reads the table through the helper and shows the first rows.
        QElapsedTimer clock;
        clock.start();
        TF_Access_Selection dialog;
        dialog.Prepare(filter);
        dialog.show();
        const double openMs = paintMs(dialog.DBGrid1, clock);
        open.add(openMs);
        if (dialog.GridModel->rowCount() != rows)
            std::fprintf(stderr, "the grid holds %d rows, not %d\n", dialog.GridModel->rowCount(), rows);

        dialog.CB_Filtro->setCurrentIndex(1);
        dialog.ED_Value->setText(QStringLiteral("roma"));
        dialog.SB_AddCond->click();
        clock.restart();
        dialog.SpeedButton2->click();
        findSome.add(paintMs(dialog.DBGrid1, clock));
        dialog.LB_Query->clear();
        clock.restart();
        dialog.SpeedButton2->click();
        const double findMs = paintMs(dialog.DBGrid1, clock);
        findAll.add(findMs);
        if (anchorMs > 0) {
            openRatio.add(openMs / anchorMs);
            findRatio.add(findMs / anchorMs);
        }

        // Scrolling with the file gone: the rows come from the result the dialog holds.
        const QString away = path + QStringLiteral(".away");
        QFile::rename(path, away);
        QScrollBar* bar = dialog.DBGrid1->verticalScrollBar();
        clock.restart();
        constexpr int steps = 200;
        for (int s = 1; s <= steps; ++s) {
            bar->setValue(static_cast<int>(qint64(bar->maximum()) * s / steps));
            dialog.DBGrid1->viewport()->grab();
        }
        scroll.add(clock.nsecsElapsed() / 1e6 / steps);
        shown = dialog.DBGrid1->rowAt(0);
        QFile::rename(away, path);
        dialog.BitBtn2->click();
    }
    std::printf("first rows shown (ms):\n");
    anchor.print("anchor: mdb-export of the table", "ms");
    open.print("dialog opened (read through the helper)", "ms");
    findSome.print("Find, one condition (1/5 of the rows)", "ms");
    findAll.print("Find, all rows", "ms");
    scroll.print("one scroll step, repainted", "ms");
    std::printf("ratio ours / anchor:\n");
    openRatio.print("dialog opened / mdb-export", "");
    findRatio.print("Find all / mdb-export", "");
    std::printf("last scroll showed row %d of %d; messages %d\n", shown, rows, sink.count);
    platform::setMessageSink(nullptr);
    return sink.count == 0 ? 0 : 1;
}
