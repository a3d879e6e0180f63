/*
 * Opens the demo document once per suite and lets tests select a section, read its prepared report
 * and query the staged data. A global environment runs first, because the window needs the
 * application object, the registrations and the private home folder. The tests of a suite share
 * one window, so each selects the section it needs instead of relying on the current one.
 */
#include "DemoFixture.h"

#include "app/Registration.h"
#include "documents/TDBMaster.h"
#include "documents/UserData.h"
#include "platform/i18n/Translation.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "support/TestUi.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>

using namespace platform;

TFDocument* DemoFixture::s_window = nullptr;
QStringList DemoFixture::s_files;

namespace {

QTemporaryDir* g_home = nullptr;

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The per-user folders (Documents/Varnok/...) live in a home of the test's own.
        g_home = new QTemporaryDir;
        const QString h = g_home->path();
        qputenv("HOME", h.toUtf8());
        qputenv("XDG_CONFIG_HOME", (h + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (h + QStringLiteral("/data")).toUtf8());
        // QApplication keeps references to argc and argv, so they must outlive this method.
        static int argc = 1;
        static char name[] = "test_demo";
        static char* argv[] = {name, nullptr};
        // With an application already present m_app stays null, and TearDown deletes nothing it
        // did not make.
        if (!QApplication::instance())
            m_app = new QApplication(argc, argv);
        RunRegistrations();
        SetActiveLanguage(LanguageItalian);
    }
    void TearDown() override {
        // The application goes first, while its home folder still exists.
        delete m_app;
        m_app = nullptr;
        delete g_home;
        g_home = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

// Runs during static initialisation, before the tests start; GoogleTest takes ownership of the
// environment and deletes it.
const auto* const registered = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

void DemoFixture::SetUpTestSuite() {
    testui::RecordingSink sink;
    // The folders the main window makes when it starts.
    for (const char* folder : {"Varnok/System", "Varnok/Temp"})
        ASSERT_TRUE(QDir().mkpath(GetUserDataPath(QString::fromLatin1(folder))));
    QString configuration;
    // Fills s_files and the configuration path, which Init needs below.
    ASSERT_TRUE(
        TFDocument::LoadDocument(QStringLiteral(VARNOK_BINARY_DIR "/demo/Demo.VNK"), s_files, configuration));
    s_window = new TFDocument;
    s_window->resize(1280, 900);
    ASSERT_TRUE(s_window->Init(s_files, configuration));
    ASSERT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join("\n"));
}

void DemoFixture::TearDownTestSuite() {
    delete s_window;
    s_window = nullptr;
}

// Selecting the tab that is already current emits no signal, so the section is then prepared by a
// direct call. The reference belongs to the panel's engine: read it before showing another
// section.
const PreparedReport& DemoFixture::showSection(int index) {
    QTabBar* tabs = panel().DocPages();
    if (tabs->currentIndex() == index)
        panel().Setup_Report(index);
    else
        tabs->setCurrentIndex(index);
    EXPECT_EQ(panel().currentSection(), index);
    return panel().engine().preparedReport();
}

// Pixels in the rectangle near the colour (0xRRGGBB), each channel within 40.
int pixelsNear(const QImage& img, const QRect& r, QRgb colour) {
    // Both edges of the rectangle count, and it must lie inside the image. A channel that differs
    // by 39 passes, by 40 not.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
                std::abs(qBlue(p) - qBlue(colour)) < 40)
                ++n;
        }
    return n;
}

// Reads the first column of the first row. Without a row the result is NaN, which equals nothing,
// so a comparison for equality fails.
double DemoFixture::scalar(const QString& sql) {
    SqliteStatement st = panel().con1().prepare(sql);
    return st.step() ? st.columnDouble(0) : qQNaN();
}
