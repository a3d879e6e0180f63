// The Access filter: its filter file, the keyed loading query, computed channels and the import.

#include "AccessFilterFixture.h"
#include "support/TestUi.h"

#include "documents/TDatabrowser.h"
#include "import/AccessFilterSql.h"
#include "import/ImportError.h"
#include "import/ImportRegistration.h"
#include "import/TFImportAccess.h"
#include "import/TFormulaEvaluator.h"
#include "platform/access/AccessError.h"
#include "platform/access/AccessQuery.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {

// The order of DatiList matters to formulas: Force is CHN(0) and Speed is CHN(1). Load_Sql carries
// no key condition, since the import adds one for the key it is loading. The tests change single
// settings on the returned filter.
std::unique_ptr<TFImportAccess> sampleFilter(const QString& database) {
    auto f = std::make_unique<TFImportAccess>();
    f->SetFilterTitle(QStringLiteral("Prove"));
    f->DatabaseFile = database;
    f->Sel_Sql = QStringLiteral("SELECT DISTINCT Key, Station, Day FROM Misure");
    f->Load_Sql = QStringLiteral("SELECT * FROM Misure ORDER BY Pos");
    f->TargaList = {QStringLiteral("Station"), QStringLiteral("Day")};
    f->DatiList = {QStringLiteral("Force"), QStringLiteral("Speed")};
    f->KeyField = QStringLiteral("Key");
    return f;
}

// AddFormula returns a reference to a channel the filter holds, so filling it in here changes the
// filter directly. Names need not be unique.
void addChannel(TFImportAccess& f, const QString& name, const QString& unit, const QString& formula) {
    TFormulaChn& c = f.AddFormula();
    c.setName(name);
    c.setUmis(unit);
    c.setFormula(formula);
}

// Collects the tests through the callback and checks that positions count up from 0 without gaps,
// in step with the tests already received.
QList<TImportedTest> runImport(TFImportAccess& f, const QStringList& keys) {
    QList<TImportedTest> tests;
    f.ImportTests(keys, [&](int position, const TImportedTest& t) {
        EXPECT_EQ(position, tests.size());
        tests << t;
    });
    return tests;
}

} // namespace

// Two channels share the name P and must both survive, so loading may not key them by name. The
// emptied plate list checks that an empty list does not come back as a list with one empty entry.
TEST(TFImportAccess, FilterFileRoundTrip) {
    QTemporaryDir dir;
    auto out = sampleFilter(QStringLiteral("/data/misure.mdb"));
    addChannel(*out, QStringLiteral("P"), QStringLiteral("kW"), QStringLiteral("CHN(0)*CHN(1)"));
    addChannel(*out, QStringLiteral("P"), QStringLiteral("W"), QStringLiteral("CHN(0)*CHN(1)*1000"));
    out->TargaList.clear();
    const QString path = dir.filePath(QStringLiteral("prove.CFI"));
    out->SaveToFile(path);

    RegisterImportFilterClasses();
    // The second call is deliberate: registering again must not add a second entry, which the loop
    // below counts.
    RegisterImportFilterClasses();
    int entries = 0;
    for (int i = 0; i < ImportFilterClasses().Count(); ++i)
        entries += ImportFilterClasses()[i] == &TFImportAccess::StaticClass();
    EXPECT_EQ(entries, 1);
    // Stops the test if the class was not recognised, because the next line calls Create through
    // the result.
    ASSERT_EQ(TFileImport::ReadClass(path), &TFImportAccess::StaticClass());
    auto in = TFileImport::ReadClass(path)->Create();
    in->LoadFromFile(path);
    auto* f = dynamic_cast<TFImportAccess*>(in.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FilterTitle(), QStringLiteral("Prove"));
    EXPECT_EQ(f->DatabaseFile, out->DatabaseFile);
    EXPECT_EQ(f->Sel_Sql, out->Sel_Sql);
    EXPECT_EQ(f->Load_Sql, out->Load_Sql);
    EXPECT_TRUE(f->TargaList.isEmpty());
    EXPECT_EQ(f->DatiList, out->DatiList);
    EXPECT_EQ(f->KeyField, QStringLiteral("Key"));
    QStringList items;
    f->ItemsToList(items);
    EXPECT_EQ(items, QStringList(
                         {QStringLiteral("P[kW]=CHN(0)*CHN(1)"), QStringLiteral("P[W]=CHN(0)*CHN(1)*1000")}));

    // The Access part as stored: version 2, the lists as text with CR LF, then the channels.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TFImportAccess probe;
    // The qualified call runs the base class loader and not the override. It consumes the common
    // part and leaves the file at the first byte of the Access part.
    probe.TFileImport::LoadFromStream(file);
    EXPECT_EQ(platform::readInt32(file), 2);
    // Passes over the data base path and the two queries, which were compared above. The reads
    // must follow the stored order exactly, as nothing in the stream marks where a field belongs.
    ReadStreamString(file);
    ReadStreamString(file);
    ReadStreamString(file);
    EXPECT_EQ(ReadStreamString(file), QString());
    EXPECT_EQ(ReadStreamString(file), QStringLiteral("Force\r\nSpeed\r\n"));
    EXPECT_EQ(ReadStreamString(file), QStringLiteral("Key"));
    // The channel count, followed by an integer 0 that stands before the name, unit and formula of
    // the first channel.
    EXPECT_EQ(platform::readInt32(file), 2);
    EXPECT_EQ(platform::readInt32(file), 0);
    EXPECT_EQ(ReadStreamString(file), QStringLiteral("P"));
    EXPECT_EQ(ReadStreamString(file), QStringLiteral("kW"));
    EXPECT_EQ(ReadStreamString(file), QStringLiteral("CHN(0)*CHN(1)"));
}

// Version 1 data ends after the key field and has no channel section, so loading it must leave the
// channels the filter already has.
TEST(TFImportAccess, VersionOneKeepsChannelsAndDamageIsAnError) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    TFImportAccess writer;
    // Writes just the common part through the base class, so that the version number and the
    // fields after it can be laid down by hand.
    writer.TFileImport::SaveToStream(b);
    platform::writeInt32(b, 1);
    // The fourth and fifth strings are the lists. One has CR LF and no final line break, the other
    // has bare LF with one at the end, and both must load as two entries.
    for (const char* s : {"db.mdb", "SELECT * FROM T", "SELECT * FROM T", "A\r\nB", "X\nY\n", "K"})
        WriteStreamString(b, QString::fromLatin1(s));
    const QByteArray v1 = b.data();

    TFImportAccess f;
    addChannel(f, QStringLiteral("Kept"), QStringLiteral("u"), QStringLiteral("1"));
    // QBuffer takes a non-const array, but it is opened for reading, so the bytes are not changed.
    QBuffer in(const_cast<QByteArray*>(&v1));
    in.open(QIODevice::ReadOnly);
    f.LoadFromStream(in);
    EXPECT_EQ(f.TargaList, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(f.DatiList, QStringList({QStringLiteral("X"), QStringLiteral("Y")}));
    ASSERT_EQ(f.Formulas().size(), 1);
    EXPECT_EQ(f.Formulas()[0]->name(), QStringLiteral("Kept"));

    // Truncated anywhere, or a channel count beyond the bytes left: the stream-read error.
    QBuffer full;
    full.open(QIODevice::WriteOnly);
    auto good = sampleFilter(QStringLiteral("x.mdb"));
    addChannel(*good, QStringLiteral("P"), QStringLiteral("kW"), QStringLiteral("CHN(0)"));
    good->SaveToStream(full);
    const QByteArray bytes = full.data();
    // The last cut drops a single byte, which falls in the last channel. A loader that took a
    // short final string as good would pass the other cuts and fail this one. A new filter is used
    // for each cut so that no state carries over.
    for (qsizetype cut : {qsizetype(40), bytes.size() / 2, bytes.size() - 1}) {
        QByteArray part = bytes.left(cut);
        QBuffer s(&part);
        s.open(QIODevice::ReadOnly);
        TFImportAccess g;
        EXPECT_THROW(g.LoadFromStream(s), platform::StreamReadError) << cut;
    }
    QBuffer hb;
    hb.open(QIODevice::WriteOnly);
    TFImportAccess h;
    h.TFileImport::SaveToStream(hb);
    platform::writeInt32(hb, 2);
    // Six empty strings fill the text fields, so that reading reaches the channel count.
    for (int i = 0; i < 6; ++i)
        WriteStreamString(hb, QString());
    // Claims 2147483647 channels with no bytes behind them. The loader must end in the stream
    // error and not reserve memory for that count.
    platform::writeInt32(hb, 0x7fffffff);
    QByteArray hugeBytes = hb.data();
    QBuffer hr(&hugeBytes);
    hr.open(QIODevice::ReadOnly);
    EXPECT_THROW(h.LoadFromStream(hr), platform::StreamReadError);
}

TEST(TFImportAccess, ImportBuildsOneTestPerKeyValue) {
    // Kept for the whole test, because the last line requires that the import raised no messages.
    testui::RecordingSink sink;
    importtest::AccessFilterFixture fx;
    auto f = sampleFilter(fx.path);
    addChannel(*f, QStringLiteral("Index"), QStringLiteral("n"), QStringLiteral("INDEX_RECORD"));
    // The comparison is strict: Force 7 gives 1, while 5 and 3 give 0. The next channel has the
    // same name and must still get its own column.
    addChannel(*f, QStringLiteral("Big"), QStringLiteral("-"), QStringLiteral("MIF(CHN(0)>5, 1, 0)"));
    addChannel(*f, QStringLiteral("Big"), QStringLiteral("-"), QStringLiteral("CHN(1)"));
    // Numbers and dates become text during the import, so these settings must be in force before
    // it runs. They give "2,5" and "02/05/2024".
    platform::ScopedFormatSettings italian(platform::FormatSettings::italian());

    // "b2" must find the B2 records whatever the case, and "none" matches nothing but still takes
    // its place in the result.
    const auto tests = runImport(*f, {QStringLiteral("A1"), QStringLiteral("b2"), QStringLiteral("none")});
    ASSERT_EQ(tests.size(), 3);
    const TImportedTest& a = tests[0];
    // The plate is one line with names and values in turn, separated by tabs. The header has a
    // line of names and a line of units. Data fields show "---" because they have no unit, while
    // computed channels show their own.
    EXPECT_EQ(a.Targa, QStringList{QStringLiteral("Station\tTorino\tDay\t02/05/2024")});
    EXPECT_EQ(a.Header, QStringList({QStringLiteral("N°\tProva\tForce\tSpeed\tIndex\tBig\tBig"),
                                     QStringLiteral("\t\t---\t---\tn\t-\t-")}));
    // Ordered by Pos; record numbers per test, INDEX_RECORD across the run.
    EXPECT_EQ(a.Data, QStringList({QStringLiteral("1\tCollaudo\t3\t2,5\t0\t0\t2,5"),
                                   QStringLiteral("2\tCollaudo\t5\t4\t1\t0\t4"),
                                   QStringLiteral("3\tCollaudo\t7\t1,5\t2\t1\t1,5")}));
    // The record number restarts at 1 for this key, but INDEX_RECORD goes on with 3 and 4 after
    // the three A1 records that had 0 to 2. Force 8.25 is above 5, so the first Big is 1.
    EXPECT_EQ(tests[1].Data, QStringList({QStringLiteral("1\tCollaudo\t8,25\t0,5\t3\t1\t0,5"),
                                          QStringLiteral("2\tCollaudo\t3\t2\t4\t0\t2")}));
    EXPECT_EQ(tests[1].Targa, QStringList{QStringLiteral("Station\tMilano\tDay\t03/05/2024")});
    // A key without records gives an empty test.
    EXPECT_TRUE(tests[2].Targa.isEmpty() && tests[2].Header.isEmpty() && tests[2].Data.isEmpty());
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST(TFImportAccess, ImportStopsOnBadDataAndBadSettings) {
    importtest::AccessFilterFixture fx;
    // A NULL data value is no number: the run stops there, after the tests before it.
    auto f = sampleFilter(fx.path);
    // Counts the tests delivered before the failure. A1 is complete and handed over, then the NULL
    // Force of C3 throws, so the count must stay at 1.
    int seen = 0;
    EXPECT_THROW(f->ImportTests({QStringLiteral("A1"), QStringLiteral("C3")},
                                [&](int, const TImportedTest&) { ++seen; }),
                 platform::AccessError);
    EXPECT_EQ(seen, 1);
    // A text data field that is not a number.
    f->DatiList = {QStringLiteral("Station")};
    // "Torino" cannot be read as a number, and the import must throw rather than put 0 in its
    // place.
    EXPECT_THROW(runImport(*f, {QStringLiteral("A1")}), platform::AccessError);
    struct Case {
        const char* what;
        std::function<void(TFImportAccess&)> change;
    };
    const Case cases[] = {
        {"missing data base",
         [&](TFImportAccess& g) { g.DatabaseFile = fx.dir.filePath(QStringLiteral("no.mdb")); }},
        {"unknown key field", [](TFImportAccess& g) { g.KeyField = QStringLiteral("Nope"); }},
        {"plate field not returned", [](TFImportAccess& g) { g.TargaList << QStringLiteral("Nope"); }},
        {"data field not returned", [](TFImportAccess& g) { g.DatiList << QStringLiteral("Nope"); }},
        {"query refused",
         [](TFImportAccess& g) { g.Load_Sql = QStringLiteral("SELECT * FROM Misure GROUP BY Key"); }},
    };
    for (const Case& c : cases) {
        // Starts from a working filter each time, so the one changed setting is the cause of the
        // error.
        auto g = sampleFilter(fx.path);
        c.change(*g);
        EXPECT_THROW(runImport(*g, {QStringLiteral("A1")}), platform::AccessError) << c.what;
    }
}

// The editor callback is shared by the whole class, so each part of this test installs its own
// before calling Configuration.
TEST(TFImportAccess, ConfigurationEditsACopy) {
    TFImportAccess f;
    f.SetFilterTitle(QStringLiteral("old"));
    addChannel(f, QStringLiteral("C"), QStringLiteral("u"), QStringLiteral("1"));
    // With an empty callback there is no editor to run, and Configuration must report this as an
    // error, not as a cancel.
    TFImportAccess::SetDefinitionEditor({});
    EXPECT_THROW(f.Configuration(), EImportError);

    // Returning false means cancel. The callback renames the filter and clears its channels first,
    // so the checks after it would fail if the scratch object shared its channels with the
    // original.
    TFImportAccess::SetDefinitionEditor([](TFImportAccess& scratch) {
        EXPECT_EQ(scratch.FilterTitle(), QStringLiteral("old"));
        scratch.SetFilterTitle(QStringLiteral("cancelled"));
        scratch.ClearFormulas();
        return false;
    });
    EXPECT_FALSE(f.Configuration());
    EXPECT_EQ(f.FilterTitle(), QStringLiteral("old"));
    EXPECT_EQ(f.Formulas().size(), 1);

    // Returning true accepts the edit: title, key field, a changed channel and an added one must
    // all reach the original.
    TFImportAccess::SetDefinitionEditor([](TFImportAccess& scratch) {
        scratch.SetFilterTitle(QStringLiteral("new"));
        scratch.KeyField = QStringLiteral("K");
        scratch.Formulas()[0]->setFormula(QStringLiteral("2"));
        addChannel(scratch, QStringLiteral("D"), QStringLiteral("v"), QStringLiteral("3"));
        return true;
    });
    EXPECT_TRUE(f.Configuration());
    // Clears the callback so that later tests do not inherit it.
    TFImportAccess::SetDefinitionEditor({});
    EXPECT_EQ(f.FilterTitle(), QStringLiteral("new"));
    EXPECT_EQ(f.KeyField, QStringLiteral("K"));
    QStringList items;
    f.ItemsToList(items);
    EXPECT_EQ(items, QStringList({QStringLiteral("C[u]=2"), QStringLiteral("D[v]=3")}));
}

TEST(TFImportAccess, SelectionWritesTestFilesWithoutOverwritingEarlierOnes) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    // On Linux, Qt finds the Documents folder through the user directories file in the
    // configuration folder. Redirecting HOME alone could still lead to the real folder if that
    // file names another path.
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    // Writes the saved variables back and clears the selector in its destructor, so this also
    // happens when an ASSERT leaves the test early. It is declared after the temporary folder and
    // so runs before that folder is removed.
    struct Restore {
        QByteArray home, config;
        ~Restore() {
            qputenv("HOME", home);
            qputenv("XDG_CONFIG_HOME", config);
            TFImportAccess::SetRecordSelector({});
        }
    } restore{oldHome, oldConfig};

    importtest::AccessFilterFixture fx;
    auto f = sampleFilter(fx.path);
    // The entry already in the list shows that Selection appends and does not replace.
    QStringList files{QStringLiteral("kept")};
    TFImportAccess::SetRecordSelector({});
    EXPECT_THROW(f->Selection(files), EImportError);

    // Stands in for the user's choice. B2 comes before A1, so the keys are not in sorted order.
    TFImportAccess::SetRecordSelector([](TFImportAccess& filter, QStringList& keys) {
        EXPECT_EQ(filter.KeyField, QStringLiteral("Key"));
        keys << QStringLiteral("B2") << QStringLiteral("A1");
        return true;
    });
    f->Selection(files);
    const QString system = home.path() + QStringLiteral("/Documents/Varnok/System/");
    // Files are numbered from 0 in key order. Stopping here on a wrong size protects the indexing
    // in the loop below.
    ASSERT_EQ(files, QStringList({QStringLiteral("kept"), system + QStringLiteral("TempFile0.TXT"),
                                  system + QStringLiteral("TempFile1.TXT")}));
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(QFileInfo::exists(files[i]));

    // A second import in the same session leaves the first one's files to the documents using them.
    QStringList again;
    // The same filter and keys run again while the first files exist, so the new names get a
    // suffix: TempFile0.TXT is taken and TempFile0_1.TXT is used.
    f->Selection(again);
    EXPECT_EQ(again, QStringList({system + QStringLiteral("TempFile0_1.TXT"),
                                  system + QStringLiteral("TempFile1_1.TXT")}));

    // Cancel imports nothing.
    TFImportAccess::SetRecordSelector([](TFImportAccess&, QStringList& keys) {
        // Adds a key and then cancels. The return value decides, so the key must be ignored and no
        // file listed.
        keys << QStringLiteral("A1");
        return false;
    });
    QStringList none;
    f->Selection(none);
    EXPECT_TRUE(none.isEmpty());
}

// Goes through the disk: the import writes the files and TDatabrowser parses them again, so the
// writer and the reader must agree on separators and sections.
TEST(TFImportAccess, WrittenTestFilesReadBackCellByCell) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    struct Restore {
        QByteArray home, config;
        // As this test calls Import with its own keys, there is no selector to clear, just the
        // environment to write back.
        ~Restore() {
            qputenv("HOME", home);
            qputenv("XDG_CONFIG_HOME", config);
        }
    } restore{oldHome, oldConfig};

    // Covers both writing and reading, and gives decimals with a point, such as "2.5".
    platform::ScopedFormatSettings english(platform::FormatSettings::english());
    importtest::AccessFilterFixture fx;
    auto f = sampleFilter(fx.path);
    f->TargaList = {QStringLiteral("Station"), QStringLiteral("Note")};
    // Has its own WHERE and ordering, so the key condition must be joined to them. For A1 it drops
    // the record with Pos 3 and leaves Pos 2, then Pos 1.
    f->Load_Sql = QStringLiteral("SELECT * FROM Misure WHERE Pos < 3 ORDER BY Pos DESC");
    addChannel(*f, QStringLiteral("P"), QStringLiteral("kW"), QStringLiteral("CHN(0)*CHN(1)"));
    QStringList files;
    // "C3x" matches no record. The real key C3 would not do here, because its NULL Force stops the
    // import.
    f->Import({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3x")}, files);
    ASSERT_EQ(files.size(), 3);

    // Turns a box into rows of cells so that whole sections can be compared at once. Cell takes
    // the column first, then the row.
    auto rows = [](const TDBBox& box) {
        QList<QStringList> out;
        for (int r = 0; r < box.Rowcount(); ++r) {
            QStringList cells;
            for (int c = 0; c < box.ColCount(); ++c)
                cells << box.Cell(c, r);
            out << cells;
        }
        return out;
    };
    using Rows = QList<QStringList>;
    TDatabrowser a(files[0]);
    // The first record in query order (Pos 2) gives the plate; a CR in a value cuts the cell.
    EXPECT_EQ(rows(a.Targa()), Rows({{QStringLiteral("Station"), QStringLiteral("Torino"),
                                      QStringLiteral("Note"), QString::fromUtf8("Città")}}));
    // The record number column is in the written text but not among the cells read back, so the
    // rows start with "Prova" here and with "Collaudo" in the data.
    EXPECT_EQ(rows(a.Header()),
              Rows({{QStringLiteral("Prova"), QStringLiteral("Force"), QStringLiteral("Speed"),
                     QStringLiteral("P")},
                    {QString(), QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("kW")}}));
    // P is Force times Speed for the record: 5 * 4 = 20 and 3 * 2.5 = 7.5.
    EXPECT_EQ(rows(a.Data()), Rows({{QStringLiteral("Collaudo"), QStringLiteral("5"), QStringLiteral("4"),
                                     QStringLiteral("20")},
                                    {QStringLiteral("Collaudo"), QStringLiteral("3"), QStringLiteral("2.5"),
                                     QStringLiteral("7.5")}}));
    // A tab inside a value becomes two cells.
    TDatabrowser b(files[1]);
    // The file separates cells by tabs and does not escape one inside a value, so "tab\there"
    // makes the plate five cells wide instead of four.
    EXPECT_EQ(rows(b.Targa()),
              Rows({{QStringLiteral("Station"), QStringLiteral("Milano"), QStringLiteral("Note"),
                     QStringLiteral("tab"), QStringLiteral("here")}}));
    EXPECT_EQ(b.Data().Rowcount(), 2);
    // A key without records: an empty test, written and listed all the same.
    TDatabrowser c(files[2]);
    EXPECT_TRUE(QFileInfo::exists(files[2]));
    EXPECT_EQ(c.Targa().Rowcount() + c.Header().Rowcount() + c.Data().Rowcount(), 0);
}

// Builds the file without SaveToFile, so a change made to both the writer and the reader, which a
// round trip would not notice, fails here.
TEST(TFImportAccess, RunsAFilterFileWrittenByHand) {
    RegisterImportFilterClasses();
    importtest::AccessFilterFixture fx;
    // Every field spelled out as the format defines it.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteStreamString(b, QStringLiteral("IMPORTFILEHEADER"));
    // ReadClass finds the class by this stored name, which is why the filter classes are
    // registered first.
    WriteStreamString(b, QStringLiteral("TFImportAccess"));
    platform::writeInt32(b, 1);
    WriteStreamString(b, QStringLiteral("By hand"));
    platform::writeInt32(b, 2);
    WriteStreamString(b, fx.path);
    WriteStreamString(b, QStringLiteral("SELECT Key, Station FROM Misure"));
    // Keywords in lower case must be recognised too, so that the key condition goes between the
    // existing one and "order by".
    WriteStreamString(b, QStringLiteral("select * from Misure where Force >= 5 order by Force desc"));
    WriteStreamString(b, QStringLiteral("Station\r\n"));
    // Has no line break at the end, unlike the list before it, and must still give two entries.
    WriteStreamString(b, QStringLiteral("Force\r\nPos"));
    WriteStreamString(b, QStringLiteral("Key"));
    platform::writeInt32(b, 1);
    platform::writeInt32(b, 0);
    WriteStreamString(b, QStringLiteral("Twice"));
    WriteStreamString(b, QStringLiteral("N"));
    WriteStreamString(b, QStringLiteral("CHN(0)*2 + CHN(1)"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.CFI"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(b.data());
    // Closing flushes the data to disk before the file is opened again by its path.
    out.close();

    const TFileImportClass* cls = TFileImport::ReadClass(path);
    ASSERT_EQ(cls, &TFImportAccess::StaticClass());
    auto filter = cls->Create();
    filter->LoadFromFile(path);
    EXPECT_EQ(filter->FilterTitle(), QStringLiteral("By hand"));
    // The class was compared just above and the test stops if it differs, so the unchecked cast is
    // valid.
    auto* access = static_cast<TFImportAccess*>(filter.get());
    EXPECT_EQ(access->DatiList, QStringList({QStringLiteral("Force"), QStringLiteral("Pos")}));
    platform::ScopedFormatSettings english(platform::FormatSettings::english());
    const auto tests = runImport(*access, {QStringLiteral("A1")});
    ASSERT_EQ(tests.size(), 1);
    EXPECT_EQ(tests[0].Targa, QStringList{QStringLiteral("Station\tTorino")});
    EXPECT_EQ(tests[0].Header[0], QStringLiteral("N°\tProva\tForce\tPos\tTwice"));
    // Force >= 5 leaves two A1 records, highest first. Twice is Force * 2 + Pos: 7 * 2 + 3 = 17
    // and 5 * 2 + 2 = 12.
    EXPECT_EQ(tests[0].Data, QStringList({QStringLiteral("1\tCollaudo\t7\t3\t17"),
                                          QStringLiteral("2\tCollaudo\t5\t2\t12")}));
}
