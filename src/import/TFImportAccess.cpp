/*
 * Holds the settings of an Access import and turns chosen key values into test files.
 * Configuration() and Selection() hand over to dialogs installed through the two static setters,
 * which must have run before either is called. Selection() passes the chosen keys to Import(),
 * which lets ImportTests() run the loading query once per key and writes each finished test to its
 * own file. During a run Current_Rec_Val and Record_counter hold the state the computed channels
 * work on. Written paths are remembered until the program ends, so that later imports pick other
 * names.
 */
#include "import/TFImportAccess.h"

#include "documents/TDatabrowser.h"
#include "documents/TextUtils.h"
#include "documents/UserData.h"
#include "import/AccessFilterSql.h"
#include "import/ImportError.h"
#include "import/StringListText.h"
#include "import/TFormulaEvaluator.h"
#include "platform/access/AccessQuery.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamError.h"
#include "platform/stream/StreamString.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

constexpr qint32 kSettingsVersion = 2;
// A stored channel is at least its version and three string counts.
constexpr qint64 kMinChannelBytes = 16;

// The holder is a function-local static, so it exists whenever registration first asks for it; it
// stays empty until SetDefinitionEditor() fills it.
TFImportAccess::DefinitionEditor& definitionEditor() {
    static TFImportAccess::DefinitionEditor editor;
    return editor;
}

TFImportAccess::RecordSelector& recordSelector() {
    static TFImportAccess::RecordSelector selector;
    return selector;
}

// Test files written by imports of this session: documents may still read them.
QSet<QString>& writtenTempFiles() {
    static QSet<QString> files;
    return files;
}

} // namespace

TFImportAccess::TFImportAccess() = default;
TFImportAccess::~TFImportAccess() = default;

const TFileImportClass& TFImportAccess::StaticClass() {
    // One object serves the whole program, because its address identifies the class: the
    // definition dialog compares it with the result of ReadClass().
    static const TFileImportClass cls(QStringLiteral("TFImportAccess"),
                                      [] { return std::make_unique<TFImportAccess>(); });
    return cls;
}

QString TFImportAccess::FilterName() const {
    return QStringLiteral("Import Access MDB data");
}

// The pointers are only borrowed: they dangle once their channel is deleted or the channels are
// replaced by Assign() or a load.
QList<TFormulaChn*> TFImportAccess::Formulas() const {
    QList<TFormulaChn*> out;
    for (const auto& f : FFormulas)
        out << f.get();
    return out;
}

TFormulaChn& TFImportAccess::AddFormula() {
    FFormulas.push_back(std::make_unique<TFormulaChn>());
    // The channel sits on the heap behind its unique_ptr, so this reference stays good when later
    // additions move the vector's storage.
    return *FFormulas.back();
}

void TFImportAccess::DeleteFormula(int index) {
    if (index >= 0 && index < static_cast<int>(FFormulas.size()))
        FFormulas.erase(FFormulas.begin() + index);
}

void TFImportAccess::ClearFormulas() {
    FFormulas.clear();
}

void TFImportAccess::ItemsToList(QStringList& alist) const {
    alist.clear();
    for (const auto& f : FFormulas)
        alist << f->name() + QLatin1Char('[') + f->Umis() + QStringLiteral("]=") + f->Formula();
}

QString TFImportAccess::ConnectionString() const {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + DatabaseFile +
           QStringLiteral(";Persist Security Info=False");
}

QString TFImportAccess::SelectionFileName() const {
    return GetUserDataPath(QStringLiteral("Varnok/System")) +
           SanitizeFileName(ClassName(), QLatin1Char('_')) + QStringLiteral(".Set");
}

void TFImportAccess::SaveToFile(const QString& afile) {
    SaveToFileWithStream(afile);
}

void TFImportAccess::LoadFromFile(const QString& afile) {
    LoadFromFileWithStream(afile);
}

// The order of these writes is the file format; LoadFromStream() has to read in exactly the same
// order.
void TFImportAccess::SaveToStream(QIODevice& astream) const {
    TFileImport::SaveToStream(astream);
    platform::writeInt32(astream, kSettingsVersion);
    WriteStreamString(astream, DatabaseFile);
    WriteStreamString(astream, Sel_Sql);
    WriteStreamString(astream, Load_Sql);
    WriteStreamString(astream, StringListText(TargaList));
    WriteStreamString(astream, StringListText(DatiList));
    WriteStreamString(astream, KeyField);
    platform::writeInt32(astream, static_cast<qint32>(FFormulas.size()));
    for (const auto& f : FFormulas)
        f->SaveToStream(astream);
}

// Settings are assigned as they are read, so a failure midway leaves the filter partly changed. A
// caller that must keep its old settings loads into a copy, as the definition dialog does.
void TFImportAccess::LoadFromStream(QIODevice& astream) {
    TFileImport::LoadFromStream(astream);
    const qint32 version = platform::readInt32(astream);
    DatabaseFile = ReadStreamString(astream);
    Sel_Sql = ReadStreamString(astream);
    Load_Sql = ReadStreamString(astream);
    TargaList = StringListFromText(ReadStreamString(astream));
    DatiList = StringListFromText(ReadStreamString(astream));
    KeyField = ReadStreamString(astream);
    if (version <= 1)
        return; // no computed channels stored: the filter keeps its own
    const qint32 count = platform::readInt32(astream);
    // An impossible count is refused before the old channels are cleared: with 40 bytes left, 40 /
    // 16 = 2, so a count of 3 raises the error. A negative number of bytes left skips this size
    // test.
    const qint64 left = platform::bytesLeft(astream);
    if (count < 0 || (left >= 0 && count > left / kMinChannelBytes))
        throw platform::StreamReadError();
    ClearFormulas();
    for (qint32 i = 0; i < count; ++i)
        AddFormula().LoadFromStream(astream);
}

// `other` must be a different filter, since the own channels are cleared before those of `other`
// are copied.
void TFImportAccess::Assign(const TFImportAccess& other) {
    FFilterTitle = other.FFilterTitle;
    DatabaseFile = other.DatabaseFile;
    Sel_Sql = other.Sel_Sql;
    Load_Sql = other.Load_Sql;
    TargaList = other.TargaList;
    DatiList = other.DatiList;
    KeyField = other.KeyField;
    ClearFormulas();
    for (const auto& f : other.FFormulas)
        AddFormula().Assign(*f);
}

void TFImportAccess::SetDefinitionEditor(DefinitionEditor editor) {
    definitionEditor() = std::move(editor);
}

void TFImportAccess::SetRecordSelector(RecordSelector selector) {
    recordSelector() = std::move(selector);
}

bool TFImportAccess::Configuration() {
    if (!definitionEditor())
        throw EImportError(QStringLiteral("The definition dialog of the Access filter is not available."));
    // The dialog edits a scratch filter; only OK takes its settings over.
    TFImportAccess scratch;
    scratch.Assign(*this);
    if (!definitionEditor()(scratch))
        return false;
    Assign(scratch);
    return true;
}

void TFImportAccess::Selection(QStringList& Filelist) {
    if (!recordSelector())
        throw EImportError(QStringLiteral("The record selection of the Access filter is not available."));
    QStringList keys;
    // Cancel returns here, with Filelist untouched.
    if (!recordSelector()(*this, keys))
        return;
    Import(keys, Filelist);
}

QString TFImportAccess::TempFileName(int position) {
    const QString folder = GetUserDataPath(QStringLiteral("Varnok/System"));
    const QString stem = QStringLiteral("TempFile") + QString::number(position);
    QString path = folder + stem + QStringLiteral(".TXT");
    // After one import has written position 0, the next finds TempFile0.TXT taken and gets
    // TempFile0_1.TXT. Files left by an earlier run of the program are not in the set and do not
    // block a name.
    for (int n = 1; writtenTempFiles().contains(path); ++n)
        path = folder + stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".TXT");
    return path;
}

void TFImportAccess::Import(const QStringList& keyValues, QStringList& Filelist) {
    ImportTests(keyValues, [&Filelist](int position, const TImportedTest& test) {
        const QString path = TempFileName(position);
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteTestFile(test, path);
        // Recorded only once the write has succeeded; if WriteTestFile() throws, the name stays
        // free and the path is not listed.
        writtenTempFiles().insert(path);
        Filelist << path;
    });
}

void TFImportAccess::ImportTests(const QStringList& keyValues,
                                 const std::function<void(int position, const TImportedTest& test)>& onTest) {
    const QList<TFormulaChn*> channels = Formulas();
    // evaluate() is given just a channel number, so the values of the row must be in
    // Current_Rec_Val before it is called.
    TFormulaEvaluator formulas(channels, Current_Rec_Val, Record_counter);
    Record_counter = 0;
    platform::AccessQuery query;
    // The file name goes to the query as it stands (a connection string could not carry a ';').
    query.setDatabaseFile(DatabaseFile);
    const QString sql = BuildKeyedLoadingSql(Load_Sql, KeyField);
    // Empties the row values however the run ends, also when the query or onTest throws.
    struct Cleanup {
        TFImportAccess* self;
        ~Cleanup() { self->Current_Rec_Val.clear(); }
    } cleanup{this};

    for (int i = 0; i < keyValues.size(); ++i) {
        TImportedTest test;
        query.setSql(sql);
        // The key value is bound as text instead of being pasted into the SQL, so a quote in it
        // needs no escaping.
        query.paramByName(QStringLiteral("Valkey")).setText(keyValues[i]);
        query.open();
        query.first();
        // One slot per data field, at the field's index in DatiList; the channel dialog shows the
        // same index as CHN(index).
        Current_Rec_Val.assign(static_cast<std::size_t>(DatiList.size()), 0.0);
        int n = 0;
        while (!query.eof()) {
            ++n;
            // Plate and headings are built from the first row. A key without rows skips this and
            // hands onTest a test with three empty blocks.
            if (n == 1) {
                QStringList plate;
                // Names and values alternate on one line: fields A and B holding 1 and 2 give A,
                // 1, B, 2.
                for (const QString& field : TargaList)
                    plate << field << query.fieldByName(field).asString();
                test.Targa << plate.join(QLatin1Char('\t'));
                // The two leading columns head the row number and the fixed word that start each
                // data row.
                QStringList names{QStringLiteral("N°"), QStringLiteral("Prova")};
                QStringList units{QString(), QString()};
                for (const QString& field : DatiList) {
                    names << field;
                    units << QStringLiteral("---");
                }
                for (const TFormulaChn* c : channels) {
                    names << c->name();
                    units << c->Umis();
                }
                test.Header << names.join(QLatin1Char('\t')) << units.join(QLatin1Char('\t'));
            }
            QStringList row{QString::number(n), QStringLiteral("Collaudo")};
            for (int k = 0; k < DatiList.size(); ++k) {
                const platform::AccessField field = query.fieldByName(DatiList[k]);
                row << field.asString();
                Current_Rec_Val[static_cast<std::size_t>(k)] = field.asFloat();
            }
            for (int c = 0; c < formulas.count(); ++c)
                row << formulas.evaluate(c);
            // Counted after the formulas and not reset between keys, whereas n restarts at 1. If
            // the first key has 3 rows, the second key's first row has n = 1 and is evaluated with
            // Record_counter at 3.
            ++Record_counter;
            test.Data << row.join(QLatin1Char('\t'));
            query.next();
        }
        Current_Rec_Val.clear();
        query.close();
        onTest(i, test);
    }
}

void TFImportAccess::WriteTestFile(const TImportedTest& test, const QString& path) {
    // The rows go in as tab-separated lines, split into cells without renaming duplicates.
    TDatabrowser file;
    for (const QString& line : test.Targa)
        file.ADD_ELEMENTS(file.Targa(), line, false);
    for (const QString& line : test.Header)
        file.ADD_ELEMENTS(file.Header(), line, false);
    for (const QString& line : test.Data)
        file.ADD_ELEMENTS(file.Data(), line, false);
    if (!file.Savetofile(path))
        throw EFCreateError(path, QStringLiteral("The test file could not be written."));
}
