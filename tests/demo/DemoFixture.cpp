#include "DemoFixture.h"

#include "app/Registration.h"
#include "documents/ReportFixUps.h"
#include "documents/VnkDocumentFile.h"
#include "platform/report/DataPage.h"
#include "platform/report/SqliteDatabase.h"
#include "platform/report/SqliteQuery.h"
#include "platform/sqlite/SqliteStatement.h"
#include "platform/widgets/MessageSink.h"
#include "support/TestUi.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform;

DemoFixture::Opened* DemoFixture::opened = nullptr;

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_demo";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            m_app = new QApplication(argc, argv);
        RunRegistrations();
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The panel's binding of a stored section: data-base objects pointed at this data base, the legend
// data set added when missing, the field aliases of the queries taken from the first test.
void bindToStagedTests(Report& report, const QString& dbFile, const TDBMaster& dbm) {
    report.setDatabaseFileFilter(
        [abs = QFileInfo(dbFile).absoluteFilePath()](const QString& p) { return p == abs; });
    DataPage* page = report.dataPage();
    ASSERT_TRUE(page);
    SqliteDatabase* first = nullptr;
    for (ReportComponent* c : page->allObjects())
        if (auto* db = qobject_cast<SqliteDatabase*>(c)) {
            if (!first)
                first = db;
            if (db->params().value(0) != "Database=" + dbFile) {
                db->setConnected(false);
                db->setDriverName("SQLite");
                db->setDatabaseFile(dbFile);
            }
        }
    ASSERT_TRUE(first);
    if (first->tableNames().contains("Legenda") && !DataPageHasFDQuery(report, "Test_Legend"))
        AddFDQuery(page, "Test_Legend", "SELECT T.* FROM Legenda T", nullptr);
    const TFileProp* test = dbm.GetTestFile(0);
    ASSERT_TRUE(test);
    for (ReportComponent* c : page->allObjects())
        if (auto* q = qobject_cast<SqliteQuery*>(c); q && !q->sql().contains("Legenda")) {
            QStringList aliases = q->sql().contains("Info") ? test->TargaList() : test->CHNList();
            if (q->fieldAliases().value(0).contains("IDKEY="))
                aliases.prepend(q->fieldAliases().first());
            q->setFieldAliases(aliases);
        }
}

} // namespace

void DemoFixture::SetUpTestSuite() {
    opened = new Opened;
    ASSERT_TRUE(opened->dir.isValid());
    const QString document = QStringLiteral(VARNOK_BINARY_DIR "/demo/Demo.VNK");
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(document) << " was not built";
    QByteArray body;
    ASSERT_TRUE(ReadVnkDocumentBody(file, body));
    QBuffer in(&body);
    in.open(QIODevice::ReadOnly);
    opened->cfg.LoadFromStream(in);
    ExtractDocumentFiles(opened->testFiles, in, opened->dir.path());
    ASSERT_TRUE(in.atEnd());

    opened->dbFile = opened->dir.filePath("demo.DB");
    opened->dbm = std::make_unique<TDBMaster>(opened->connection);
    QString err;
    ASSERT_TRUE(opened->dbm->CreateDB(opened->dbFile));
    ASSERT_TRUE(opened->dbm->Init(opened->dbFile, err)) << qPrintable(err);
    testui::RecordingSink sink;
    for (const QString& f : opened->testFiles)
        ASSERT_TRUE(opened->dbm->OpenFile(f)) << qPrintable(f);
    ASSERT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.messages.join("\n"));
}

void DemoFixture::TearDownTestSuite() {
    delete opened;
    opened = nullptr;
}

void DemoFixture::prepareSection(int index, Report& report, ReportEngine& engine) {
    ASSERT_TRUE(opened);
    ASSERT_LT(index, opened->cfg.sectionCount());
    report.loadFromXml(opened->cfg.sectionData(index));
    bindToStagedTests(report, opened->dbFile, *opened->dbm);
    report.setDoublePass(true);
    report.setSilentMode(true);
    ASSERT_TRUE(engine.PrepareReport()) << qPrintable(engine.lastError());
}

QStringList DemoFixture::allTexts(const PreparedReport& prepared) {
    QStringList out;
    for (int i = 0; i < prepared.pageCount(); ++i)
        out << prepared.pageTexts(i);
    return out;
}

double DemoFixture::scalar(const QString& sql) {
    SqliteStatement st = opened->connection.prepare(sql);
    return st.step() ? st.columnDouble(0) : qQNaN();
}
