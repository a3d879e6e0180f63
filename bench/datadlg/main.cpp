// The test-data window and the test editor on large data, offscreen:
//  - a staged test of N rows (default 1,000,000): the time to open the window, the rows it read, the
//    rows read after scrolling to the last row and back, and the memory it added;
//  - a filter on a channel value in the window, alternately with the same SELECT run by the sqlite3
//    program on the staged file (A B A B ...), and the ratio's min / median / max;
//  - the test editor on a file of R rows by 10 channels (default 100,000): open, save, memory.
//
//     QT_QPA_PLATFORM=offscreen bench_datadlg [rows] [--editor-rows R] [--repeat N]

#include "documents/TDBMaster.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/widgets/MessageSink.h"
#include "reports/TFTestEditor.h"
#include "reports/TFrm_Data_Dlg.h"
#include "reports/TestDataModel.h"
#include "reports/TestGridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

// Takes the resident memory of this process from the VmRSS line of the Linux status file, in kB.
// The result is -1 when the file cannot be opened or holds no such line. Callers take the
// difference of two readings, so a reading counts what the whole process holds, not one object.
long rssKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

// Sorts its own copy, so the caller's series keeps its order. The series must hold at least one
// value. With an even count the median is the mean of the two middle values: 1, 2, 4, 10 gives 3.
void printSpread(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double med = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    std::printf("%s: min %.3f  median %.3f  max %.3f\n", what, v.front(), med, v.back());
}

// Sends messages to stderr, so that stdout carries just the figures and no dialog waits for an
// answer in an offscreen run. The kind and the last argument are dropped.
class QuietSink : public platform::MessageSink {
public:
    void showMessage(const QString& text, platform::MessageKind, const QString&) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

// A test file: one plate line, channels Gruppo (text), then numeric channels.
bool writeTest(const QString& path, long rows, int channels) {
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    std::string out = "3\r\nTarga:\tBENCH\tNote:\tnone\r\n#\tGruppo";
    for (int c = 1; c < channels; ++c)
        out += "\tC" + std::to_string(c);
    // The unit of Gruppo is left empty: this tab and the one that opens the first "\tmm" enclose
    // an empty field, so the units stay under their channel names.
    out += "\r\n#\t";
    for (int c = 1; c < channels; ++c)
        out += "\tmm";
    out += "\r\n-\r\n";
    const char* groups[] = {"Ramp", "Hold", "Unload"};
    for (long r = 0; r < rows; ++r) {
        out += std::to_string(r);
        out += '\t';
        // The group changes after 1,000 rows: rows 0 to 999 are Ramp, 1000 to 1999 Hold, 2000 to
        // 2999 Unload, and row 3000 is Ramp again.
        out += groups[(r / 1000) % 3];
        for (int c = 1; c < channels; ++c) {
            out += '\t';
            // Spreads the values over 0.5 to 100002.5 without a random generator, so that runs
            // compare. For c = 1, row 12500 gives 100000.5 and row 12501 wraps to 5.5. The filter
            // above 50000 therefore keeps about half of a large test.
            out += std::to_string((r * (c + 7)) % 100003);
            out += ".5";
        }
        out += "\r\n";
        // Writes in blocks of about 1 MiB, which keeps a test of a million rows from being built
        // whole in memory.
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), f);
    return std::fclose(f) == 0;
}

// Writes bare rows with neither plate nor header, and with a decimal comma where writeTest uses a
// point: row 1, column 2 is 31 + 34 = 65, written "65,25".
bool writeEditorFile(const QString& path, long rows, int channels) {
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    std::string out;
    for (long r = 0; r < rows; ++r) {
        for (int c = 0; c < channels; ++c) {
            if (c)
                out += '\t';
            out += std::to_string((r * 31 + c * 17) % 1000003);
            out += ",25";
        }
        out += "\r\n";
    }
    std::fwrite(out.data(), 1, out.size(), f);
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while it is constructed. It
    // replaces a value set by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    long rows = 1000000;
    long editorRows = 100000;
    int repeat = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--editor-rows" && i + 1 < argc)
            editorRows = std::atol(argv[++i]);
        else if (a == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            rows = std::atol(argv[i]);
    }
    QuietSink sink;
    platform::setMessageSink(&sink);
    QTemporaryDir dir;

    // ---- the test-data window
    const QString test = dir.filePath("big.txt");
    const QString db = dir.filePath("big.db");
    if (!writeTest(test, rows, 4))
        return 1;
    platform::SqliteConnection connection;
    TDBMaster dbm(connection);
    QString error;
    // The order matters: the file is loaded into the data base that the first two calls set up,
    // and the chain stops at the first step that fails.
    if (!dbm.CreateDB(db) || !dbm.Init(db, error) || !dbm.OpenFile(test)) {
        std::fprintf(stderr, "staging failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("staged %ld rows\n", rows);
    {
        // Warm the page cache as a panel that prepared its report has.
        auto s = connection.prepare("SELECT count(*) FROM Data");
        // One step is enough, since the count comes as a single row. The braces end the statement
        // before the memory baseline is read.
        s.step();
    }
    // Read after staging, so that what the load left in memory is not charged to the window.
    const long rssPanel = rssKb();
    QElapsedTimer clock;
    clock.start();
    auto* window = new TFrm_Data_Dlg;
    int updates = 0;
    window->bind(dbm, [&] { ++updates; });
    window->setQuery(connection, "select * from Data");
    window->Init_fields();
    window->resize(900, 600);
    window->show();
    // Handles the pending show, layout and paint events inside the timed span; without it the
    // figure would leave out the first painting.
    QCoreApplication::processEvents();
    const double openSeconds = clock.nsecsElapsed() / 1e9;
    TestDataModel* model = window->model();
    const qint64 readAtOpen = model->rowsRead();
    window->DBGrid1->scrollToBottom();
    // Lets the view settle at the last row before it is sent back. Two scrolls with no events
    // between them could end at the top without the last rows being shown.
    QCoreApplication::processEvents();
    window->DBGrid1->scrollToTop();
    QCoreApplication::processEvents();
    const long rssWindow = rssKb();
    std::printf(
        "test-data window: open %.3f s (target <= 0.3 s), %lld rows; rows read: %lld at open, %lld "
        "after scrolling to the end and back; memory +%.1f MiB over the staged data base (target <= 50)\n",
        openSeconds, qlonglong(model->rowCount()), qlonglong(readAtOpen), qlonglong(model->rowsRead()),
        (rssWindow - rssPanel) / 1024.0);

    // ---- filter on a channel value against sqlite3 running the same SELECT
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    window->CB_FilterFields->setCurrentIndex(2); // the first numeric channel (CHN_2)
    window->CB_Func->setCurrentIndex(window->CB_Func->findText(">"));
    window->ED_FilterVal->setText("50000");
    // Setting the state sends no clicked signal, so the loop below calls SB_FilterClick itself.
    window->SB_Filter->setChecked(true);
    const QString same = "SELECT \"IDKEY\" FROM \"Data\" WHERE \"CHN_2\" > 50000 ORDER BY \"IDKEY\";";
    std::vector<double> ours, theirs, ratios;
    for (int i = 0; i < repeat; ++i) {
        clock.restart();
        window->SB_FilterClick();
        QCoreApplication::processEvents();
        const double a = clock.nsecsElapsed() / 1e9;
        double b = 0;
        if (!sqlite3.isEmpty()) {
            QProcess p;
            // The rows are discarded, so neither a terminal nor a pipe slows the sqlite3 side. Its
            // time still includes starting the process.
            p.setStandardOutputFile(QProcess::nullDevice());
            clock.restart();
            p.start(sqlite3, {db, same});
            // -1 waits without limit; the default would give up after 30 seconds.
            p.waitForFinished(-1);
            b = clock.nsecsElapsed() / 1e9;
        }
        ours.push_back(a);
        // b stays 0 when sqlite3 was not found, which leaves ratios empty and keeps the division
        // away from zero.
        if (b > 0) {
            theirs.push_back(b);
            ratios.push_back(a / b);
        }
    }
    std::printf("filter CHN_2 > 50000: %lld rows\n", qlonglong(model->rowCount()));
    printSpread("  window filter (s)", ours);
    if (!ratios.empty()) {
        printSpread("  sqlite3 same SELECT (s)", theirs);
        printSpread("  ratio window / sqlite3 (target <= 1.2)", ratios);
    } else {
        std::printf("  sqlite3 not found: no ratio\n");
    }
    // The window goes first, while the connection its query was given is still open.
    delete window;
    connection.close();

    // ---- the test editor
    const QString editorFile = dir.filePath("edit.txt");
    if (!writeEditorFile(editorFile, editorRows, 10))
        return 1;
    const double fileMb = QFileInfo(editorFile).size() / 1048576.0;
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QCoreApplication::processEvents();
    malloc_trim(0); // what the data window freed goes back to the system before the measure
    const long rssBefore = rssKb();
    std::vector<double> opens, saves;
    long rssEditor = 0;
    for (int i = 0; i < repeat; ++i) {
        clock.restart();
        TFTestEditor* editor = TFTestEditor::open(&area, editorFile);
        QCoreApplication::processEvents();
        opens.push_back(clock.nsecsElapsed() / 1e9);
        rssEditor = std::max(rssEditor, rssKb());
        // Edits a cell between the two timed spans, so the save works on a changed grid and the
        // edit itself counts in neither figure.
        editor->model()->setCell(5, 3, "edited");
        clock.restart();
        // Saves under another name, so that the next round opens the same unedited file.
        editor->SaveGridToFile(dir.filePath("saved.txt"));
        saves.push_back(clock.nsecsElapsed() / 1e9);
        rssEditor = std::max(rssEditor, rssKb());
        editor->close();
        // Runs deletions posted with deleteLater, which processEvents alone leaves waiting when no
        // event loop is running. Closed editors would otherwise pile up and raise the memory peak
        // from round to round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::printf("test editor, %ld rows x 10 channels (%.1f MiB):\n", editorRows, fileMb);
    printSpread("  open (s, target <= 1)", opens);
    printSpread("  save (s, target <= 1)", saves);
    std::printf("  memory +%.1f MiB = %.2f x the file (target <= 3)\n", (rssEditor - rssBefore) / 1024.0,
                (rssEditor - rssBefore) / 1024.0 / fileMb);
    // Unhooks the sink before it is destroyed at the end of main.
    platform::setMessageSink(nullptr);
    return 0;
}
