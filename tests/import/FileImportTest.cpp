// The filter registry, the class look-up of filter files and their common header.

#include "import/ImportError.h"
#include "import/TFileImport.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A filter of the tests: the header and one setting of its own.
class TTestFilter : public TFileImport {
public:
    // The function-local static gives one class object for the whole program. Its address
    // identifies the class in the registry, its name goes into filter files, and the lambda makes
    // new filters.
    static const TFileImportClass& StaticClass() {
        static const TFileImportClass cls(QStringLiteral("TTestFilter"),
                                          [] { return std::make_unique<TTestFilter>(); });
        return cls;
    }
    // Lets code holding a base reference reach the class object of the real type; a subclass that
    // leaves it out would be saved under its parent's name.
    const TFileImportClass& ClassType() const override { return StaticClass(); }
    bool Configuration() override { return false; }
    void Selection(QStringList&) override {}
    void SaveToFile(const QString& afile) override { SaveToFileWithStream(afile); }
    void LoadFromFile(const QString& afile) override { LoadFromFileWithStream(afile); }
    void SaveToStream(QIODevice& s) const override {
        // The common header goes first and the own setting after it. LoadFromStream has to read in
        // the same order, since nothing in the stream marks where the setting begins.
        TFileImport::SaveToStream(s);
        WriteStreamString(s, Setting);
    }
    void LoadFromStream(QIODevice& s) override {
        TFileImport::LoadFromStream(s);
        Setting = ReadStreamString(s);
    }
    QString FilterName() const override { return QStringLiteral("Test filter"); }

    QString Setting;
};

// Differs from its parent only in its class object and display name, and inherits saving and
// loading. That shows the inherited code writes the name of the actual class.
class TOtherFilter : public TTestFilter {
public:
    static const TFileImportClass& StaticClass() {
        static const TFileImportClass cls(QStringLiteral("TOtherFilter"),
                                          [] { return std::make_unique<TOtherFilter>(); });
        return cls;
    }
    const TFileImportClass& ClassType() const override { return StaticClass(); }
    QString FilterName() const override { return QStringLiteral("Other filter"); }
};

// The registry as the start-up leaves it for these tests: the two test classes, once each.
void registerTestFilters() {
    // The static is initialised on the first call only, so the tests can all call this function
    // and the registration still happens once per process.
    static const bool done = [] {
        RegisterImportFilter(TTestFilter::StaticClass());
        RegisterImportFilter(TOtherFilter::StaticClass());
        return true;
    }();
    (void)done;
}

// Builds the common header by hand: tag, class name, version 1 and title. The tests use it both as
// expected bytes and, with altered parts, as input.
QByteArray header(const QString& tag, const QString& cls, const QString& title) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteStreamString(b, tag);
    WriteStreamString(b, cls);
    platform::writeInt32(b, 1);
    WriteStreamString(b, title);
    return b.data();
}

// The file object closes when the function returns, so the bytes can be read through the returned
// path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

TEST(TClassList, KeepsOrderAndFindsByExactName) {
    const TMetaClass a(QStringLiteral("TAlpha")), b(QStringLiteral("TBeta"));
    TClassList list;
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&b), 1);
    // The list stores pointers and does not reject repeats, unlike the filter registration.
    EXPECT_EQ(list.Add(&a), 2); // twice is two entries
    EXPECT_EQ(list.Find(QStringLiteral("TBeta")), &b);
    EXPECT_EQ(list.Find(QStringLiteral("tbeta")), nullptr);
    EXPECT_EQ(list.Find(QStringLiteral("TAlpha")), &a);
    QStringList names{QStringLiteral("kept")};
    list.GetClassNames(names);
    EXPECT_EQ(names, QStringList({QStringLiteral("kept"), QStringLiteral("TAlpha"), QStringLiteral("TBeta"),
                                  QStringLiteral("TAlpha")}));
    // Remove takes out the first match and returns its former index, so the later entry for a
    // stays: the list is now b, a.
    EXPECT_EQ(list.Remove(&a), 0);
    EXPECT_EQ(list.First(), &b);
    EXPECT_EQ(list.Last(), &a);
    // Extract returns the entry it took out, or null when there is none, as the second call shows.
    EXPECT_EQ(list.Extract(&b), &b);
    EXPECT_EQ(list.Extract(&b), nullptr);
    // From the single entry a, inserting gives b, a, and SetItems then overwrites a, leaving b
    // twice.
    list.Insert(0, &b);
    list.SetItems(1, &b);
    EXPECT_EQ(list.IndexOf(&a), -1);
    EXPECT_EQ(list.Count(), 2);
    // With two entries the valid indexes are 0 and 1.
    EXPECT_THROW(list.GetItems(2), std::out_of_range);
    EXPECT_THROW(list.Insert(5, &a), std::out_of_range);
}

TEST(TFileImport, RegistryMakesFiltersThroughTheirClass) {
    registerTestFilters();
    TClassList& reg = ImportFilterClasses();
    // A lower bound and not an exact count, because the registry is shared by the whole process
    // and may hold further classes.
    ASSERT_GE(reg.Count(), 2);
    QStringList names;
    for (int i = 0; i < reg.Count(); ++i)
        names << ImportFilterClassAt(i)->Create()->FilterName();
    EXPECT_TRUE(names.contains(QStringLiteral("Test filter")));
    // Looked up by address rather than by position, which depends on what was registered before.
    const int other = reg.IndexOf(&TOtherFilter::StaticClass());
    ASSERT_GE(other, 0);
    auto filter = ImportFilterClassAt(other)->Create();
    EXPECT_EQ(filter->ClassName(), QStringLiteral("TOtherFilter"));
    EXPECT_TRUE(filter->FilterTitle().isEmpty());
}

TEST(TFileImport, FilterFileRoundTripAndHeaderLayout) {
    registerTestFilters();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.CFI"));
    TOtherFilter out;
    out.SetFilterTitle(QString::fromUtf8("Prove di trazione è"));
    out.Setting = QStringLiteral("own");
    out.SaveToFile(path);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QByteArray expected = header(QStringLiteral("IMPORTFILEHEADER"), QStringLiteral("TOtherFilter"),
                                 QString::fromUtf8("Prove di trazione è"));
    // Compares the beginning only, because the filter's own setting follows the header.
    EXPECT_TRUE(bytes.startsWith(expected));
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("10000000")); // 16-byte tag

    EXPECT_EQ(TFileImport::ReadClass(path), &TOtherFilter::StaticClass());
    auto in = TFileImport::ReadClass(path)->Create();
    in->LoadFromFile(path);
    EXPECT_EQ(in->FilterTitle(), out.FilterTitle());
    EXPECT_EQ(static_cast<TOtherFilter*>(in.get())->Setting, QStringLiteral("own"));

    // An empty title is a zero count and reads back empty.
    TTestFilter blank;
    blank.SaveToFile(path);
    QFile g(path);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The four zero bytes at the end are the length of the empty Setting; the empty title is the
    // zero count inside the header.
    EXPECT_EQ(g.readAll(),
              header(QStringLiteral("IMPORTFILEHEADER"), QStringLiteral("TTestFilter"), QString()) +
                  QByteArray(4, '\0'));
    TTestFilter back;
    // An old title is set first, so the check fails if loading skips an empty title instead of
    // storing it.
    back.SetFilterTitle(QStringLiteral("old"));
    back.LoadFromFile(path);
    EXPECT_TRUE(back.FilterTitle().isEmpty());
}

TEST(TFileImport, ReadClassRefusesForeignFiles) {
    registerTestFilters();
    QTemporaryDir dir;
    const QString lowerTag =
        writeFile(dir, QStringLiteral("a.CFI"),
                  header(QStringLiteral("importfileheader"), QStringLiteral("TTestFilter"), {}));
    // Written out as try and catch because the message text is compared too; FAIL covers the case
    // where nothing is thrown.
    try {
        TFileImport::ReadClass(lowerTag);
        FAIL();
    } catch (const EImportError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File non riconosciuto"));
    }
    // A proper tag with an unknown class name is no error: ReadClass returns null, and its caller
    // must check. Class names are compared by exact case.
    const QString lowerClass =
        writeFile(dir, QStringLiteral("b.CFI"),
                  header(QStringLiteral("IMPORTFILEHEADER"), QStringLiteral("ttestfilter"), {}));
    EXPECT_EQ(TFileImport::ReadClass(lowerClass), nullptr);
    const QString unknown =
        writeFile(dir, QStringLiteral("c.CFI"),
                  header(QStringLiteral("IMPORTFILEHEADER"), QStringLiteral("TNoSuch"), {}));
    EXPECT_EQ(TFileImport::ReadClass(unknown), nullptr);
    EXPECT_THROW(TFileImport::ReadClass(dir.filePath(QStringLiteral("missing.CFI"))), EFOpenError);
    // A crafted count far beyond the file is refused before anything is allocated.
    QByteArray huge = QByteArray::fromHex("ffffff7f") + "IMPORT";
    EXPECT_THROW(TFileImport::ReadClass(writeFile(dir, QStringLiteral("d.CFI"), huge)),
                 platform::StreamReadError);
    // An empty file lacks even the length of the tag, so it ends in the read error and not in the
    // message for a wrong tag.
    EXPECT_THROW(TFileImport::ReadClass(writeFile(dir, QStringLiteral("e.CFI"), QByteArray())),
                 platform::StreamReadError);
}

TEST(TFileImport, HeaderReadingStopsAfterAWrongTagAndIgnoresDamage) {
    QBuffer b;
    b.setData(header(QStringLiteral("OTHERHEADER"), QStringLiteral("TTestFilter"), QStringLiteral("t")));
    b.open(QIODevice::ReadOnly);
    TTestFilter f;
    f.SetFilterTitle(QStringLiteral("kept"));
    f.TFileImport::LoadFromStream(b);
    EXPECT_EQ(f.FilterTitle(), QStringLiteral("kept"));
    // The stream stands just behind the tag, a 4-byte length and 11 letters. Class name, version
    // and title stay unread, which is why the old title is kept.
    EXPECT_EQ(b.pos(), 4 + 11);

    // A truncated header is no error of its own; the derived reading then meets the end.
    QByteArray cut =
        header(QStringLiteral("IMPORTFILEHEADER"), QStringLiteral("TTestFilter"), QStringLiteral("title"));
    // Leaves two of the title's five letters, so the cut lies in the last field of the header.
    cut.chop(3);
    QBuffer c;
    c.setData(cut);
    c.open(QIODevice::ReadOnly);
    // The qualified call reads the header alone, which absorbs the damage. The full load below
    // goes on to read Setting, finds too few bytes and throws.
    EXPECT_NO_THROW(f.TFileImport::LoadFromStream(c));
    c.seek(0);
    EXPECT_THROW(f.LoadFromStream(c), platform::StreamReadError);
}

TEST(TFileImport, WriteErrorsReachTheCallerAndKeepTheOldFile) {
    TTestFilter f;
    f.SetFilterTitle(QStringLiteral("t"));
    QBuffer readOnly;
    // A buffer opened for reading accepts no bytes, so the first write already fails.
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(f.SaveToStream(readOnly), platform::StreamWriteError);

    QTemporaryDir dir;
    EXPECT_THROW(f.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/f.CFI"))), EFCreateError);

    // A filter whose own settings fail half-way leaves the previous file as it was.
    class TFailing : public TTestFilter {
    public:
        void SaveToStream(QIODevice& s) const override {
            TFileImport::SaveToStream(s);
            throw platform::StreamWriteError();
        }
    } failing;
    const QString path = writeFile(dir, QStringLiteral("old.CFI"), "previous");
    // The error must reach the caller, and the target must not have been emptied or partly
    // overwritten by then.
    EXPECT_THROW(failing.SaveToFile(path), platform::StreamWriteError);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous"));
}
