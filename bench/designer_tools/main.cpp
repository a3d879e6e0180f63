// The designer's data tools on large selections, offscreen, in the designer window:
//  - a group of C channels (default 50) generated on a page: the wizard's OK to the bands on the
//    canvas (the query, three bands, one undo step, the page laid out again);
//  - a change of data source of N selected text objects (default 1,000), one undo step.
// Each runs alternately with the anchor, a repaint of the designer's canvas (A B A B ...); the
// figures are milliseconds per action and the ratio tool / repaint, min / median / max.
//
//     QT_QPA_PLATFORM=offscreen bench_designer_tools [--channels C] [--objects N] [--repeat R]

#include "documents/TDBMaster.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/sqlite/SqliteConnection.h"
#include "reports/DesignerTools.h"
#include "reports/TFDlgChangeDatasrc.h"
#include "reports/TFGroupGenerate.h"
#include "reports/TFVNKDesigner.h"
#include "reports/TVnkDesignerTools.h"
#include "support/TestUi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace platform;

namespace {

// The vector comes in by value, so sorting it leaves the caller's samples in the order they were
// taken. It must hold at least one value. An even count averages the middle two: 1, 2, 4, 9 give a
// median of 3.
void printSpread(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double med = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    std::printf("%-44s min %8.3f  median %8.3f  max %8.3f\n", what, v.front(), med, v.back());
}

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// Returns the word after the option as a number. The default stands in when the option is absent
// or is the last word, so a bare "--repeat" at the end still gives 15; a following word that is
// not a number gives 0.
int argValue(const QStringList& args, const QString& name, int def) {
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : def;
}

} // namespace

int main(int argc, char** argv) {
    // The folders must be set before QApplication starts, so that settings and data resolve under
    // the temporary directory and not the user's home. Declared first, the directory is also
    // removed last, after the connection that uses a file in it.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int channels = argValue(args, "--channels", 50);
    const int objects = argValue(args, "--objects", 1000);
    const int repeat = argValue(args, "--repeat", 15);
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;

    // One staged test with `channels` channels.
    const QString dbFile = home.filePath("B.DB");
    SqliteConnection connection;
    TDBMaster dbm(connection);
    QString err;
    if (!dbm.CreateDB(dbFile) || !dbm.Init(dbFile, err)) {
        std::fprintf(stderr, "cannot stage: %s\n", qPrintable(err));
        return 1;
    }
    // Both header rows start with a "#" column for the sample number, so each data row below must
    // carry channels + 1 cells. The cell of sample r and channel c is r * c: sample 3 of Ch4 holds
    // 12.
    QStringList names{"#"}, units{"#"};
    for (int c = 0; c < channels; ++c)
        names << QStringLiteral("Ch%1").arg(c), units << QStringLiteral("u");
    QStringList lines{"3", "Targa:\tB1", names.join('\t'), units.join('\t'), "-"};
    for (int r = 0; r < 20; ++r) {
        QStringList row{QString::number(r)};
        for (int c = 0; c < channels; ++c)
            row << QString::number(r * c);
        lines << row.join('\t');
    }
    QFile f(home.filePath("b.txt"));
    if (!f.open(QIODevice::WriteOnly) || f.write((lines.join("\r\n") + "\r\n").toLatin1()) < 0)
        return 1;
    // Closing flushes the buffered lines to disk; OpenFile reads the file by name and would
    // otherwise see it incomplete.
    f.close();
    if (!dbm.OpenFile(f.fileName()))
        return 1;

    TFVNKDesigner window;
    window.Initialize(dbm, true);
    Report& report = window.designedReport();
    auto* db = static_cast<SqliteDatabase*>(report.createObject("SqliteDatabase", report.dataPage()));
    db->setName("VNK_DATADB");
    db->setParams({"Database=" + dbFile, "DriverName=SQLite"});
    // Both conditions are true for any row, so the two queries differ in name and not in the rows
    // they let through. Q2 exists as the target of the data source change.
    CreateSourceQuery(report, &dbm, "Q1", "(1=1)");
    CreateSourceQuery(report, &dbm, "Q2", "(2=2)");
    ReportPage* page = report.addReportPage();
    auto* band = static_cast<Band*>(report.createObject("MasterData", page));
    band->setHeight(400);
    for (int i = 0; i < objects; ++i) {
        auto* m = static_cast<MemoView*>(report.createObject("Memo", band));
        // Forty texts to a row: object 85 lands at left 5 * 18 = 90 and top 2 * 15 = 30. The
        // division is between integers, so a whole row shares one top. The default 1,000 objects
        // end at 24 * 15 + 14 = 374, inside the band's 400.
        m->setLeft(double(i % 40) * 18);
        m->setTop(double(i / 40) * 15);
        m->setWidth(18);
        m->setHeight(14);
        // Channel names repeat once they run out: with 50 channels, object 120 shows Ch20. Each
        // text names Q1, which gives the source change something to rewrite in all of them.
        m->setText(QStringLiteral("[Q1.\"Ch%1 [u]\"]").arg(i % channels));
    }
    TVnkDesignerTools::attach(&window);
    window.resize(1400, 900);
    window.show();
    app.processEvents();
    ReportDesigner* d = window.designer();
    d->setCurrentPage(1);
    app.processEvents();

    // repaint() paints before it returns, where update() would only queue the work, so the elapsed
    // time covers the drawing itself.
    auto repaint = [&] {
        QElapsedTimer t;
        t.start();
        d->canvas()->repaint();
        return msSince(t);
    };

    // Generation: the wizard answers at once (its channels dropped, OK); the figure starts at OK.
    std::vector<double> genMs, genRatio, repaintMs;
    for (int r = 0; r < repeat; ++r) {
        const double anchor = repaint();
        // The timer lives outside the handler, which captures it by reference and starts it. The
        // handler has to be queued before trigger(), because the dialog it answers opens during
        // that call.
        QElapsedTimer t;
        dialogs.handlers.push_back([&](QDialog* dlg) {
            auto* w = qobject_cast<TFGroupGenerate*>(dlg);
            w->cbb1->setCurrentIndex(w->cbb1->findText("Q1"));
            w->btn2->click();
            // Each pass must take one row out of the list, since the loop ends only when row 0
            // alone is left.
            while (w->lst1->count() > 1) { // all channels but File_Index
                w->lst1->setCurrentRow(1);
                w->moveToSelected();
            }
            w->btn10->click();
            w->chk1->setChecked(true);
            w->chk2->setChecked(true);
            w->chk3->setChecked(true);
            w->chkCHNLower->setChecked(true);
            // Started as the handler's last step, so opening the wizard and filling it in stay out
            // of the figure.
            t.start();
            return int(QDialog::Accepted);
        });
        window.VNK_Bands_Generator->trigger();
        d->canvas()->repaint();
        const double ms = msSince(t);
        // The repaint subtracted is a fresh one of the page with its new bands, not the anchor
        // taken before. With ms 130, this repaint 13 and an anchor of 10, the tool took 117 and
        // the ratio, which keeps the repaint, is 13.
        const double tool = ms - repaint(); // the repaint that follows is the designer's own
        genMs.push_back(tool);
        genRatio.push_back(ms / anchor);
        repaintMs.push_back(anchor);
        // Takes the generated group off again, so the next round starts from the same page and its
        // anchor stays comparable.
        d->undoStack()->undo();
        app.processEvents();
    }
    std::printf("group of %d channels (%d objects on the page):\n", channels, objects);
    printSpread("  canvas repaint (anchor), ms", repaintMs);
    printSpread("  OK to generated bands, less repaint, ms", genMs);
    printSpread("  (generation + repaint) / repaint", genRatio);

    // Change of data source of every text object of the band.
    QList<ReportComponent*> all;
    std::vector<double> chMs, chRatio;
    repaintMs.clear();
    for (int r = 0; r < repeat; ++r) {
        // The list is rebuilt from the band in each round, so no pointer collected before an undo
        // is used after it. It is declared outside the loop because its size is printed at the
        // end.
        all.clear();
        for (ReportComponent* c : d->report()->FindObject("MasterData1")->childComponents())
            all << c;
        d->setSelection(all);
        app.processEvents();
        const double anchor = repaint();
        QElapsedTimer t;
        dialogs.handlers.push_back([&](QDialog* dlg) {
            auto* c = qobject_cast<TFDlgChangeDatasrc*>(dlg);
            c->cbb_Old->setCurrentIndex(c->cbb_Old->findText("Q1"));
            c->cbb_New->setCurrentIndex(c->cbb_New->findText("Q2"));
            t.start();
            return int(QDialog::Accepted);
        });
        window.VNK_DataSRC_Changer->trigger();
        d->canvas()->repaint();
        const double ms = msSince(t);
        chMs.push_back(ms - repaint());
        chRatio.push_back(ms / anchor);
        repaintMs.push_back(anchor);
        // Brings Q1 back into the texts; without it the next round would find no text left to move
        // to Q2.
        d->undoStack()->undo();
        app.processEvents();
    }
    std::printf("change of data source of %d selected texts:\n", int(all.size()));
    printSpread("  canvas repaint (anchor), ms", repaintMs);
    printSpread("  OK to rewritten texts, less repaint, ms", chMs);
    printSpread("  (change + repaint) / repaint", chRatio);
    // Messages collected during the run go to stderr, apart from the figures on stdout.
    if (!sink.messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(sink.messages.join(" | ")));
    return 0;
}
