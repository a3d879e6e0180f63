// Opening a panel on test files and configurations, and binding the sections' reports.

#include "PanelFixture.h"

#include "documents/TDBMaster.h"
#include "documents/TVnkConfiguration.h"
#include "platform/report/model/Band.h"
#include "platform/report/model/DataPage.h"
#include "platform/report/model/DbxDatabase.h"
#include "platform/report/model/DbxQuery.h"
#include "platform/report/model/Report.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/model/ReportPage.h"
#include "platform/report/view/ReportPreview.h"
#include "platform/report/model/SqliteDatabase.h"
#include "platform/report/model/SqliteQuery.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include "platform/i18n/Translation.h"
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTabBar>

using namespace panelfx;
using platform::Report;
using platform::SqliteDatabase;
using platform::SqliteQuery;

namespace {

// Gives null both when the name is missing and when the object is of another class, so a non-null
// result also proves the type.
template <class T> T* object(const TF_VnkDocPanel& p, const QString& name) {
    return qobject_cast<T*>(p.frxReport1().FindObject(name));
}

// Each alias reads "column=display name". IDKEY stands for itself and comes before the plate
// fields of the first test.
QStringList expectedInfoAliases(const TF_VnkDocPanel& p) {
    return QStringList{"IDKEY=IDKEY"} + p.DBM().GetTestFile(0)->TargaList();
}

// The display name of the plate field "Targa" of the first test.
QString plateField(const TF_VnkDocPanel& p) {
    // "TAR_1_0=" has eight characters, so mid(8) leaves the display name: "TAR_1_0=Old plate"
    // gives "Old plate".
    for (const QString& line : p.DBM().GetTestFile(0)->TargaList())
        if (line.startsWith("TAR_1_0="))
            return line.mid(8);
    // Without such a field the result is empty.
    return QString();
}

// A process that keeps the file open for writing until it is killed.
class Holder {
public:
    // Opening with >> leaves the content as it is. "ready" is printed only after the file is open,
    // and exec puts sleep in the shell's place, so killing the process really closes the file. The
    // path is passed as an argument and needs no quoting of its own.
    explicit Holder(const QString& path) {
        proc.start("sh", {"-c", "exec 3>>\"$1\"; echo ready; exec sleep 30", "sh", path});
        ready = proc.waitForReadyRead(5000);
    }
    // Waits for the end, so the file is closed when the destructor returns.
    ~Holder() {
        proc.kill();
        proc.waitForFinished();
    }
    QProcess proc;
    // False when nothing was printed within five seconds; tests must check it before relying on
    // the file being held.
    bool ready = false;
};

} // namespace

// The panel has to make section, data base and queries by itself here, under the names that the
// checks look up.
TEST_F(PanelTest, WithoutConfigurationOneSectionOnThePanelsDataObjects) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    const QString b = writeTest(path("b.txt"), "CD456", "Bianchi");
    ASSERT_TRUE(panel->Init(a + "\n" + b + "\n", QString(), false)) << sink.messages.join('\n').toStdString();
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();

    // The line break at the end of the list does not count as a third file.
    EXPECT_EQ(panel->DBM().Count(), 2);
    EXPECT_EQ(panel->CFG().Sections(), QStringList{"Page1"});
    EXPECT_EQ(panel->DocPages()->count(), 1);
    // The panel is not shown in this test, so isVisible would be false in any case; isVisibleTo
    // tells what would appear if it were.
    EXPECT_FALSE(panel->DocPages()->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->Doc_Title(), "Varnok document");
    EXPECT_TRUE(panel->dbFile().startsWith(home() + "/Documents/Varnok/System/"));
    EXPECT_TRUE(panel->dbFile().endsWith(".DB"));
    EXPECT_TRUE(QFileInfo::exists(panel->dbFile()));

    auto* db = object<SqliteDatabase>(*panel, "VNK_DATADB");
    ASSERT_TRUE(db);
    // The whole list is compared, so the order of the parameters counts as well.
    EXPECT_EQ(db->params(),
              (QStringList{"Database=" + panel->dbFile(), "DriverName=SQLite", "FailIfMissing=False"}));
    EXPECT_FALSE(db->loginPrompt());
    EXPECT_TRUE(db->isConnected());
    auto* info = object<SqliteQuery>(*panel, "Test_Info");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sql(), "SELECT T.* FROM Info T");
    EXPECT_EQ(info->fieldAliases(), expectedInfoAliases(*panel));
    auto* legend = object<SqliteQuery>(*panel, "Test_Legend");
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->sql(), "SELECT T.* FROM Legenda T");
    EXPECT_EQ(panel->frxReport1().pageCount(), 2); // data page and one empty report page

    // The stored section holds the same report; the six editing buttons are hidden.
    Report stored;
    // Loaded into a separate report, so the check covers what was written and not the objects the
    // panel has in memory.
    stored.loadFromXml(panel->CFG().sectionData(0));
    EXPECT_TRUE(stored.FindObject("VNK_DATADB") && stored.FindObject("Test_Info") &&
                stored.FindObject("Test_Legend"));
    for (const char* name : {"OpenB", "SaveB", "DesignerB", "TB_DatiProva", "ToolButton1", "ToolButton2"})
        EXPECT_FALSE(panel->findChild<QAction*>(name)->isVisible()) << name;
    EXPECT_TRUE(panel->findChild<QAction*>("PrintB")->isVisible());
    EXPECT_TRUE(panel->frxPreview1()->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->frxReport1().destroyForms());
}

// One readable file is enough for Init to succeed; with none it returns false.
TEST_F(PanelTest, FilesHeldOpenOrUnreadableAreReportedAndSkipped) {
    const QString held = writeTest(path("held.txt"), "AB123", "Rossi");
    const QString good = writeTest(path("good.txt"), "CD456", "Bianchi");
    {
        // Must stay alive until Init has returned, and lets go of the file at the end of the
        // block.
        Holder holder(held);
        ASSERT_TRUE(holder.ready);
        ASSERT_TRUE(panel->Init(held + "\n" + good, QString(), true));
    }
    EXPECT_EQ(sink.messages, QStringList{"The file " + held + " seems to be already opened!"});
    EXPECT_EQ(panel->DBM().Count(), 1);
    // The test's name has neither folder nor extension.
    EXPECT_EQ(panel->DBM().GetTestFile(0)->filename(), "good");

    // Only unreadable files: one message each, False, the preview stays hidden.
    sink.messages.clear();
    // A second panel reports to the same sink, hence the messages were cleared first.
    TF_VnkDocPanel other;
    const QString missing = path("missing.txt");
    // A folder exists but cannot be read as a test file, so it must be reported just like a
    // missing one.
    const QString folder = dir.path();
    EXPECT_FALSE(other.Init(missing + "\n" + folder, QString(), false));
    EXPECT_EQ(sink.messages,
              (QStringList{"Impossible to load file: " + missing, "Impossible to load file: " + folder}));
    EXPECT_FALSE(other.frxPreview1()->isVisibleTo(&other));
}

namespace {

// A section whose data-base object names another file, with a query on Data whose aliases are stale,
// a stored Test_Info with stale aliases and a band over Test_Info.
QByteArray foreignSection(const QString& otherDb, bool withLegend) {
    // Builds a section as another machine might have stored it. withLegend selects whether
    // Test_Legend is already there, so that both adding it and keeping it can be tested.
    Report r;
    auto* db = static_cast<SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
    // Not the name the panel gives its own data-base object, so relinking must work for other
    // names too.
    db->setName("OLD_DB");
    db->setParams({"Database=" + otherDb, "DriverName=SQLite", "FailIfMissing=False"});
    addQuery(r, "Test_Info", "SELECT T.* FROM Info T", {"IDKEY=IDKEY", "TAR_1_0=Old plate"});
    addQuery(r, "Q_Data", "SELECT D.* FROM Data D", {"IDKEY=IDKEY", "CHN_1=Old channel"});
    // Selects a single column without IDKEY, so its aliases must not get the IDKEY entry.
    addQuery(r, "Q_Plain", "SELECT D.CHN_1 FROM Data D", {"CHN_1=Old"});
    if (withLegend)
        addQuery(r, "Test_Legend", "SELECT T.* FROM Legenda T");
    r.addReportPage();
    return r.saveToXml();
}

} // namespace

// Opening a section must point its data base to the panel's own file and refresh the aliases,
// without opening, changing or creating the file named in the section.
TEST_F(PanelTest, StoredSectionsAreRelinkedWithoutTouchingTheFilesTheyName) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    const QString untouched = path("other.db");
    // Not a SQLite file, so any attempt to use it would either fail or change these bytes.
    const QByteArray otherBytes("not a data base, and it must stay so");
    {
        QFile f(untouched);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(otherBytes);
    }
    // Neither file nor folder exists, and with FailIfMissing=False a connection could make the
    // file; both must still be absent at the end.
    const QString absent = path("never/created.db");
    const QString cfg = path("Prove.trazione.cfg");
    writeConfiguration(cfg,
                       {{"One", foreignSection(untouched, false)}, {"Two", foreignSection(absent, true)}});

    ASSERT_TRUE(panel->Init(a, cfg, false));
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
    EXPECT_EQ(panel->Doc_Title(), "Prove");
    EXPECT_EQ(panel->DocPages()->count(), 2);
    EXPECT_TRUE(panel->DocPages()->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->DocPages()->currentIndex(), 0);

    // Section 0 is already current after Init, so the first round checks what opening has bound
    // and the second what a tab change binds.
    for (int section : {0, 1}) {
        panel->DocPages()->setCurrentIndex(section);
        auto* db = object<SqliteDatabase>(*panel, "OLD_DB");
        ASSERT_TRUE(db) << section;
        EXPECT_EQ(db->params().first(), "Database=" + panel->dbFile());
        EXPECT_EQ(db->databaseFile(), panel->dbFile());
        // Test_Legend comes once, whether the section had it or not.
        int legends = 0;
        // Counts by adding the comparison as 0 or 1. FindObject would find the name but could not
        // show a duplicate.
        for (auto* c : panel->frxReport1().dataPage()->allObjects())
            legends += c->name() == "Test_Legend";
        EXPECT_EQ(legends, 1) << section;
        const QStringList chn = panel->DBM().GetTestFile(0)->CHNList();
        // "D.*" includes IDKEY, so its alias comes before the channels; Q_Plain below gets the
        // channels alone.
        EXPECT_EQ(object<SqliteQuery>(*panel, "Q_Data")->fieldAliases(), QStringList{"IDKEY=IDKEY"} + chn);
        EXPECT_EQ(object<SqliteQuery>(*panel, "Q_Plain")->fieldAliases(), chn);
        EXPECT_EQ(object<SqliteQuery>(*panel, "Test_Info")->fieldAliases(), expectedInfoAliases(*panel));
        EXPECT_EQ(object<SqliteQuery>(*panel, "Test_Legend")->fieldAliases(), QStringList());
    }
    QFile f(untouched);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), otherBytes);
    EXPECT_FALSE(QFileInfo::exists(absent));
    EXPECT_FALSE(QFileInfo::exists(path("never")));
}

// Reports may use the panel's data base for reading and nothing else; each attempt to do more must
// throw.
TEST_F(PanelTest, AReportCannotConnectToAnyOtherFile) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    ASSERT_TRUE(panel->Init(a, QString(), false));
    const QString other = path("elsewhere.db");
    Report& r = panel->frxReport1();
    auto* db = static_cast<SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
    db->setParams({"Database=" + other});
    // SQLite would normally create a missing file when connecting, so the check after it matters
    // as much as the exception.
    EXPECT_THROW(db->setConnected(true), std::exception);
    EXPECT_FALSE(QFileInfo::exists(other));
    // Report queries only read, also on the panel's own file.
    auto* q = addQuery(r, "Writer", "DELETE FROM Data");
    // Aimed at the panel's own file, to show that the refusal comes from the statement and not
    // from the connection.
    q->setDatabaseName("VNK_DATADB");
    EXPECT_THROW(q->Open(), std::exception);
    auto* attach = addQuery(r, "Attacher", "ATTACH DATABASE '" + other + "' AS x");
    // ATTACH would be another way to reach or create a second file through a permitted connection.
    attach->setDatabaseName("VNK_DATADB");
    EXPECT_THROW(attach->Open(), std::exception);
    EXPECT_FALSE(QFileInfo::exists(other));
}

// Follows the values from the test files through the data base into the prepared text.
TEST_F(PanelTest, PreparedValuesComeFromTheOpenTests) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    const QString b = writeTest(path("b.txt"), "CD456", "Bianchi");
    ASSERT_TRUE(panel->Init(a + "\n" + b, QString(), false));
    Report& r = panel->frxReport1();
    // Index 0 is the data page; the empty page that the panel added is at 1.
    auto* page = qobject_cast<platform::ReportPage*>(r.page(1));
    ASSERT_TRUE(page);
    auto* band = addBand(r, page, "MasterData", 0, 20, "Test_Info");
    // The field is named by its display name in quotes, which works only if the aliases lead back
    // to the column TAR_1_0.
    addMemo(r, band, "[Test_Info.\"" + plateField(*panel) + "\"]");
    ASSERT_TRUE(panel->PrepareReport()) << panel->engine().lastError().toStdString();
    // One band for each test, in the order in which the files were given.
    EXPECT_EQ(preparedTexts(*panel), (QStringList{"AB123", "CD456"}));
}

TEST_F(PanelTest, ConfigurationTitlesAndReopening) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    // The title is what comes before the first period of the file name: "x.y.cfg" gives "x", not
    // "x.y". Without a period it is empty.
    const struct {
        const char* file;
        const char* title;
    } cases[] = {{"x.y.cfg", "x"}, {"noperiod", ""}, {"Freni.CFG", "Freni"}};
    for (const auto& c : cases) {
        const QString cfg = path(c.file);
        writeConfiguration(cfg, {{"S", foreignSection(path("o.db"), false)}});
        // The same panel is opened again and again, so each round also checks that nothing is left
        // from the one before.
        ASSERT_TRUE(panel->Init(a, cfg, false)) << c.file;
        EXPECT_EQ(panel->Doc_Title(), c.title) << c.file;
        EXPECT_EQ(panel->CFG().Filename(), cfg);
        // Relinking alters the loaded reports, but that must not count as a change by the user.
        EXPECT_FALSE(panel->ischanged());
    }
    // A folder with a period does not cut the title.
    QDir().mkpath(path("john.doe"));
    // If the whole path were searched, the period in "john.doe" would be found first; only the
    // file name may count.
    const QString nested = path("john.doe/Rig.cfg");
    writeConfiguration(nested, {{"S", foreignSection(path("o.db"), false)}});
    ASSERT_TRUE(panel->Init(a, nested, false));
    EXPECT_EQ(panel->Doc_Title(), "Rig");

    // Re-opening without a configuration starts over: one Page1, no tabs piling up.
    ASSERT_TRUE(panel->Init(a, QString(), false));
    ASSERT_TRUE(panel->Init(a, QString(), false));
    EXPECT_EQ(panel->CFG().Sections(), QStringList{"Page1"});
    EXPECT_EQ(panel->DocPages()->count(), 1);
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join('\n').toStdString();
}

// Objects of the old classes must come back as their SQLite counterparts under the same names, in
// each section.
TEST_F(PanelTest, OldConfigurationsAreConvertedAndAnnouncedOnce) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    Report r;
    auto* dbx = static_cast<platform::DbxDatabase*>(r.createObject("DBXDatabase", r.dataPage()));
    dbx->setName("DBX_DB");
    auto* q = static_cast<platform::DbxQuery*>(r.createObject("DBXQuery", r.dataPage()));
    q->setName("DBX_Q");
    r.addReportPage();
    const QByteArray section = r.saveToXml();
    // A version-1 configuration file, written field by field.
    const QString cfg = path("old.cfg");
    {
        QFile f(cfg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        WriteStreamString(f, "[VNK_CFG_FILE]");
        platform::writeInt32(f, 1);
        // The number of sections. For each one follow its title, the length of its data and the
        // data itself.
        platform::writeInt32(f, 2);
        for (const char* title : {"A", "B"}) {
            WriteStreamString(f, title);
            platform::writeInt32(f, qint32(section.size()));
            f.write(section);
        }
    }
    ASSERT_TRUE(panel->Init(a, cfg, false));
    // Both sections need converting, yet there is one message; the check at the end shows that
    // changing tabs adds none.
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].startsWith("The new version of Varnok requires"));
    for (int i : {0, 1}) {
        panel->DocPages()->setCurrentIndex(i);
        // The cast succeeds only if the object has been replaced by one of the new class; its name
        // has been kept.
        auto* db = object<SqliteDatabase>(*panel, "DBX_DB");
        ASSERT_TRUE(db) << i;
        EXPECT_EQ(db->databaseFile(), panel->dbFile());
        EXPECT_TRUE(object<SqliteQuery>(*panel, "DBX_Q")) << i;
        EXPECT_FALSE(qobject_cast<platform::DbxDatabase*>(panel->frxReport1().FindObject("DBX_DB")));
    }
    EXPECT_EQ(sink.messages.size(), 1);
}

// One unreadable section must not keep the panel from opening or the other section from being
// shown.
TEST_F(PanelTest, ABrokenSectionIsReportedAndShownEmpty) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    QByteArray good = foreignSection(path("o.db"), false);
    // Cut in the middle and followed by stray text, so it is no longer well-formed XML and loading
    // fails partway through.
    QByteArray broken = good.left(good.size() / 2) + "<<garbage";
    const QString cfg = path("broken.cfg");
    writeConfiguration(cfg, {{"Broken", broken}, {"Good", good}});
    ASSERT_TRUE(panel->Init(a, cfg, false));
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].startsWith("Impossible to load section Broken: "))
        << sink.messages[0].toStdString();
    Report& r = panel->frxReport1();
    // Whatever was read before the failure must be gone: the section has a report page, so a
    // second page here would be a remainder.
    EXPECT_EQ(r.pageCount(), 1); // the data page with the panel's objects, nothing of the broken one
    EXPECT_TRUE(r.FindObject("VNK_DATADB") && r.FindObject("Test_Info"));
    EXPECT_FALSE(r.FindObject("OLD_DB"));
    panel->DocPages()->setCurrentIndex(1);
    EXPECT_TRUE(r.FindObject("OLD_DB"));
}

// The file begins with a well-formed string that is not the expected tag, so it is refused as a
// whole.
TEST_F(PanelTest, WrongTagConfigurationLeavesNoSectionAndSavingDoesNothing) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    const QString cfg = path("wrong.cfg");
    {
        QFile f(cfg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        WriteStreamString(f, "[SOMETHING_ELSE]");
        platform::writeInt32(f, 3);
    }
    // Still true, because the test file itself could be loaded.
    ASSERT_TRUE(panel->Init(a, cfg, false));
    EXPECT_EQ(sink.messages.value(0), "Invalid configuration");
    EXPECT_EQ(panel->CFG().sectionCount(), 0);
    // No section is current, so the two calls below have nothing to store or refresh and must
    // return quietly.
    EXPECT_EQ(panel->currentSection(), -1);
    EXPECT_NO_THROW(panel->Update_Configuration());
    EXPECT_NO_THROW(panel->Refresh_Section());
    EXPECT_EQ(panel->CFG().sectionCount(), 0);
}

// Checks the pixels in the preview, since correct prepared texts alone would not show that
// anything is drawn.
TEST_F(PanelTest, ThePreparedSectionIsDrawnInThePreview) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    const QString b = writeTest(path("b.txt"), "CD456", "Bianchi");
    Report r;
    auto* db = static_cast<SqliteDatabase*>(r.createObject("SqliteDatabase", r.dataPage()));
    db->setParams({"Database=x.db"});
    addQuery(r, "Test_Info", "SELECT T.* FROM Info T");
    auto* page = r.addReportPage();
    addMemo(r, addBand(r, page, "ReportTitle", 0, 40), "Plates of the open tests");
    auto* band = addBand(r, page, "MasterData", 50, 24, "Test_Info");
    // Here the fields are named by their columns, while another test uses the display name; both
    // must find the value.
    addMemo(r, band, "[Test_Info.\"File_Name\"]: [Test_Info.\"TAR_1_0\"]");
    const QString cfg = path("Look.cfg");
    writeConfiguration(cfg, {{"Plates", r.saveToXml()}, {"Empty", r.saveToXml()}});
    ASSERT_TRUE(panel->Init(a + "\n" + b, cfg, false));
    panel->resize(700, 500);
    panel->show();
    // Gives layout and painting time to finish before the picture is taken.
    pump(50);
    const QStringList texts = preparedTexts(*panel);
    // The title and one row for each of the two tests, so index 1 is the row of a.txt.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[1].startsWith("a: ")) << texts[1].toStdString();

    const QImage shot = panel->grab().toImage();
    shot.save(path("panel.png"));
    // Keeps a copy of the picture outside the temporary folder when the variable is set; the test
    // does not depend on it.
    if (qEnvironmentVariableIsSet("VARNOK_SHOT_DIR"))
        shot.save(qEnvironmentVariable("VARNOK_SHOT_DIR") + "/doc_panel.png");
    // The page (white) with dark text on it appears inside the preview.
    const QRect area = panel->frxPreview1()->geometry();
    int dark = 0, white = 0;
    // Every second row and column is looked at, about a quarter of the pixels, which is enough for
    // these limits.
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            // Lightness runs from 0 to 255, and each comparison adds 0 or 1.
            dark += c.lightness() < 80;
            white += c.lightness() > 250;
        }
    EXPECT_GT(dark, 20);
    EXPECT_GT(white, 1000);
}

// The fixture's panel was made earlier in English and must keep its texts while a second one is
// made in Italian.
TEST_F(PanelTest, ItalianTexts) {
    // Set before the panel is constructed, since the tool tips must already be in this language.
    platform::SetActiveLanguage(platform::LanguageItalian);
    TF_VnkDocPanel italian;
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    const bool ok = italian.Init(a + "\n" + path("none.txt"), QString(), false);
    const QString tip = italian.findChild<QAction*>("TB_DatiProva")->toolTip();
    // The language holds for the whole program, so it is set back before the first check that
    // could leave the test.
    platform::SetActiveLanguage(platform::LanguageEnglish);
    EXPECT_EQ(tip, "Dati prova");
    ASSERT_TRUE(ok);
    EXPECT_EQ(italian.CFG().Sections(), QStringList{"Pagina1"});
    // Read after the change back to English: title and section names were fixed when the panel was
    // opened.
    EXPECT_EQ(italian.Doc_Title(), "Documento Varnok");
    EXPECT_EQ(sink.messages, QStringList{"Impossibile caricare file: " + path("none.txt")});
    EXPECT_EQ(panel->findChild<QAction*>("TB_DatiProva")->toolTip(), "Test data");
}

// Failing to make the data base must end Init with false and a message, with the preview hidden,
// although the test file is readable.
TEST_F(PanelTest, ADataBaseThatCannotBeMadeIsReported) {
    const QString a = writeTest(path("a.txt"), "AB123", "Rossi");
    // The System folder is a file: no data base can be made in it.
    const QString system = home() + "/Documents/Varnok/System";
    // The folder may exist already, and a file of the same name can be made only after it is gone.
    // Its parent must exist for the file to be created.
    QDir(system).removeRecursively();
    QDir().mkpath(home() + "/Documents/Varnok");
    {
        QFile blocker(system);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const bool ok = panel->Init(a, QString(), false);
    // Taken away before the checks, so that a failing one cannot leave the blocking file behind.
    QFile::remove(system);
    EXPECT_FALSE(ok);
    ASSERT_EQ(sink.messages.size(), 1);
    // Only the presence of a text is checked, not its wording.
    EXPECT_FALSE(sink.messages[0].isEmpty());
    EXPECT_FALSE(panel->frxPreview1()->isVisibleTo(panel.get()));
}
