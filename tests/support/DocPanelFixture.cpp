/*
 * Sets up the process that panel tests run in and builds their input: sample files, report objects
 * and configuration files. A Google Test environment, registered during static initialisation,
 * creates the temporary home and then the application before the first test, and destroys them in
 * reverse order after the last. home() reads the folder pointer that this environment owns, so it
 * may be called only between those two points.
 */
#include "support/DocPanelFixture.h"

#include "documents/TVnkConfiguration.h"
#include "platform/i18n/Translation.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/MemoView.h"
#include "platform/report/model/Report.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/text/Cp1252.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace {

QTemporaryDir* g_home = nullptr;

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        g_home = new QTemporaryDir;
        const QString h = g_home->path();
        // These variables are set before the application object is created, so that anything
        // reading them during its start-up already sees the temporary folder.
        qputenv("HOME", h.toUtf8());
        qputenv("XDG_CONFIG_HOME", (h + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (h + QStringLiteral("/data")).toUtf8());
        // Static because QApplication keeps a reference to argc and the argv pointer for its whole
        // life, which outlasts this call.
        static int argc = 1;
        static char name[] = VARNOK_TEST_PROGRAM;
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            m_app = new QApplication(argc, argv);
        platform::SetActiveLanguage(platform::LanguageEnglish);
    }
    void TearDown() override {
        // The application goes before the folder, so that its destruction still finds the paths in
        // place. m_app stays null when an instance already existed, and that instance is left
        // alone.
        delete m_app;
        m_app = nullptr;
        delete g_home;
        g_home = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

// Google Test takes ownership of the environment. Initialising this constant performs the
// registration, which has to happen before RUN_ALL_TESTS.
const auto* const registered = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

namespace panelfx {

QString home() {
    return g_home->path();
}

QString writeTest(const QString& path, const QString& plate, const QString& op, int rows) {
    // The leading 3 counts the lines between it and the dash: one plate line, the channel names
    // and the units.
    QStringList lines{"3", "Targa:\t" + plate + "\tOperatore:\t" + op, "#\tFase\tForza\tCorsa", "#\t\tN\tmm",
                      "-"};
    // Rows 0 and 1 are "Ramp" and later ones "Hold": three rows give forces 10, 20, 30 and strokes
    // 0, 1, 2. With fewer than three rows there is no "Hold" group.
    for (int i = 0; i < rows; ++i)
        lines
            << QStringLiteral("%1\t%2\t%3\t%4").arg(i).arg(i < 2 ? "Ramp" : "Hold").arg(10 * (i + 1)).arg(i);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(platform::encodeText(lines.join("\r\n") + "\r\n", platform::TextEncoding::Cp1252));
    return path;
}

platform::Band* addBand(platform::Report& report, platform::ReportPage* page, const QString& kind, double top,
                        double height, const QString& dataSet) {
    // The cast is unchecked, so kind must name a band class.
    auto* b = static_cast<platform::Band*>(report.createObject(kind, page));
    b->setTop(top);
    b->setHeight(height);
    b->setDataSetName(dataSet);
    return b;
}

platform::MemoView* addMemo(platform::Report& report, platform::Band* band, const QString& text) {
    auto* m = static_cast<platform::MemoView*>(report.createObject("Memo", band));
    m->setText(text);
    m->setWidth(300);
    m->setHeight(18);
    return m;
}

platform::SqliteQuery* addQuery(platform::Report& report, const QString& name, const QString& sql,
                                const QStringList& aliases) {
    auto* q = static_cast<platform::SqliteQuery*>(report.createObject("SqliteQuery", report.dataPage()));
    q->setName(name);
    q->setSql(sql);
    q->setFieldAliases(aliases);
    return q;
}

QStringList preparedTexts(const TF_VnkDocPanel& panel) {
    QStringList out;
    const auto& prepared = panel.engine().preparedReport();
    for (int i = 0; i < prepared.pageCount(); ++i)
        out << prepared.pageTexts(i);
    return out;
}

void writeConfiguration(const QString& path, const QList<QPair<QString, QByteArray>>& sections) {
    TVnkConfiguration cfg;
    for (const auto& [title, data] : sections) {
        // Data is set by position, the new section being the last, so two sections may share a
        // title.
        cfg.addSection(title);
        cfg.setSectionData(cfg.sectionCount() - 1, data);
    }
    cfg.SaveCFG(path);
}

void pump(int ms) {
    QDeadlineTimer deadline(ms);
    // Each pass handles events for at most about 10 ms before the deadline is looked at again.
    // With ms of 0 the deadline has already expired and no event is processed.
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace panelfx
