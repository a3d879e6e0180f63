#include "documents/TDBMaster.h"

#include <algorithm>

#include "documents/FileUtils.h"
#include "documents/TDatabrowser.h"
#include "documents/TestFileEncoding.h"
#include "platform/parallel/ParallelFor.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"
#include "platform/text/Conversions.h"
#include "platform/text/Cp1252.h"
#include "platform/widgets/MessageSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <charconv>
#include <cmath>
#include <exception>
#include <thread>

using platform::SqliteConnection;
using platform::SqliteError;
using platform::SqliteStatement;

namespace {

// Rows formatted per parallel pass: the staged values of a pass stay small whatever the test's
// size, and the inserts of one pass follow once every row of it is done.
constexpr int RowsPerPass = 16384;

QString quoted(const QString& name) {
    return SqliteConnection::quoteIdentifier(name);
}

// Cuts spaces and control characters (codes below 33) from both ends and leaves those inside
// alone; a no-break space (160) is not cut. A text of nothing else comes back empty, which
// WriteTestTables takes as "no label".
QString trimmed33(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() < 33)
        ++b;
    while (e > b && text.at(e - 1).unicode() < 33)
        --e;
    return text.mid(b, e - b);
}

// Only a to z are folded, so names that differ in the case of an accented letter count as
// different in FindTestFile.
QString asciiUpper(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

// The double SQLite would have stored from the "%0.8f" text of value (eight decimals, a period).
// A value read from a plain text with at most eight decimals and below 2^26 in magnitude is that
// double already: its eight-decimal text is the text it was read from.
double throughFixed8(double value) {
    // For example, 1.123456789 becomes the text "1.12345679" and then the double nearest to that.
    // std::from_chars ignores the locale, so the period is read correctly under any regional
    // settings.
    const QByteArray text = platform::FormatFixedC(value, 8).toLatin1();
    double result = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), result);
    return result;
}

TDBMaster::StagedValue integerValue(qint64 v) {
    TDBMaster::StagedValue s;
    s.kind = TDBMaster::StagedValue::Integer;
    s.integer = v;
    return s;
}

// The check matters because SQLite turns a bound NaN into NULL, while readers of the table get a
// plain 0 this way.
TDBMaster::StagedValue realValue(double v) {
    // A value that is not a number is written as the literal 0.
    if (!std::isfinite(v))
        return integerValue(0);
    TDBMaster::StagedValue s;
    s.kind = TDBMaster::StagedValue::Real;
    s.real = v;
    return s;
}

// A thread that runs one task and is joined when the object goes, also when an exception passes;
// the task's own exception is kept for rethrow().
class TaskThread {
public:
    template <typename F> explicit TaskThread(F task) {
        // The thread starts in the constructor's body, when both members already exist, since the
        // task may fail and write m_failure at once. The lambda keeps this, so the object must not
        // move; the deleted copy operations see to that.
        m_thread = std::thread([this, task]() mutable {
            try {
                // An exception that left the thread function would end the process through
                // std::terminate, so it is caught here and carried over to finish().
                task();
            } catch (...) {
                m_failure = std::current_exception();
            }
        });
    }
    // Destroying a std::thread that is still joinable ends the process. Whatever the task captures
    // by reference must be declared before the TaskThread, so that it outlives this join. A
    // failure not fetched through finish() is dropped here.
    ~TaskThread() { join(); }
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;
    void join() {
        // After the first join the thread is no longer joinable, so finish() followed by the
        // destructor is fine.
        if (m_thread.joinable())
            m_thread.join();
    }
    // Joins, then raises the task's exception if it had one.
    void finish() {
        join();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    std::thread m_thread;
    // Needs no lock: the task's thread writes it, and it is read only after join().
    std::exception_ptr m_failure;
};

// types runs parallel to columns and must be at least as long. Names are quoted, but the types go
// into the statement as they are, so they must be valid SQL type words.
QString createTableSql(const QString& table, const QStringList& columns, const QStringList& types) {
    QString sql = QStringLiteral("CREATE TABLE ") + quoted(table) +
                  QStringLiteral(" (\"IDKEY\" INTEGER PRIMARY KEY AUTOINCREMENT");
    for (qsizetype i = 0; i < columns.size(); ++i)
        sql += QStringLiteral(", ") + quoted(columns.at(i)) + QLatin1Char(' ') + types.at(i);
    return sql + QLatin1Char(')');
}

// An INSERT of `rows` rows (one group of parameters per row).
QString insertSql(const QString& table, const QStringList& columns, int rows = 1) {
    QStringList names, marks;
    for (const QString& c : columns) {
        names << quoted(c);
        marks << QStringLiteral("?");
    }
    const QString group = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList groups;
    for (int r = 0; r < rows; ++r)
        groups << group;
    return QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" (") +
           names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") + groups.join(QStringLiteral(", "));
}

// Rows a multi-row INSERT of that many columns carries: up to 64, within the 999 parameters every
// SQLite build takes.
int rowsPerInsert(int columns) {
    return std::clamp(999 / std::max(columns, 1), 1, 64);
}

} // namespace

TDBMaster::TDBMaster(SqliteConnection& aConnection) : DBConnection(aConnection) {}

TDBMaster::~TDBMaster() {
    Clear();
}

// Only the lists in memory are emptied; the tables stay in the data base. The next test then has
// index 0 and creates the tables again, so it needs a data base that does not hold them yet.
void TDBMaster::Clear() {
    FListFile.clear();
    FFiledTargaList.clear();
    FFiledChnList.clear();
}

// Works through a connection of its own and leaves DBConnection alone. A failure is kept together
// with its path, so that a following Init on the same path can report it.
bool TDBMaster::CreateDB(const QString& aDB) {
    m_createdPath = aDB;
    m_createError.clear();
    try {
        SqliteConnection db;
        db.open(aDB, SqliteConnection::Create);
        // Opening makes the (empty) file; reading the schema makes sure that whatever stands
        // there already is a data base, without writing to it.
        SqliteStatement check = db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        check.step();
        // Drops the prepared statement before the close, because SQLite does not fully close a
        // connection that still has live statements.
        check = SqliteStatement();
        db.close();
    } catch (const SqliteError& e) {
        m_createError = e.message();
    }
    if (m_createError.isEmpty() && !QFileInfo::exists(aDB))
        m_createError = QStringLiteral("unable to open database file");
    return m_createError.isEmpty();
}

// The old tests and the old connection are gone even when this fails, and FMainDB already names
// the new path. On failure Err holds the message and the connection stays closed, which makes
// OpenFile return false.
bool TDBMaster::Init(const QString& aMainDB, QString& Err) {
    Clear();
    DBConnection.close();
    FMainDB = aMainDB;
    if (!m_createError.isEmpty() && m_createdPath == aMainDB) {
        Err = m_createError;
        // The remembered failure is reported once; a second Init on the same path really tries to
        // open the file.
        m_createError.clear();
        return false;
    }
    try {
        DBConnection.open(aMainDB, SqliteConnection::Create);
        // Reading the schema proves that the file is a data base. The file is temporary and
        // rebuilt from the test files whenever it is needed: it is not synced to disk.
        SqliteStatement check = DBConnection.prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        check.step();
        DBConnection.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    } catch (const SqliteError& e) {
        DBConnection.close();
        Err = e.message();
        return false;
    }
    return true;
}

// The entry stays owned by FListFile. It is held through a pointer, so adding tests does not move
// it, but Clear() or a failed load of that test destroys it.
TFileProp* TDBMaster::GetTestFile(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return FListFile[size_t(index)].get();
}

int TDBMaster::FindTestFile(const QString& name) const {
    const QString wanted = asciiUpper(name);
    for (int i = 0; i < Count(); ++i) {
        if (asciiUpper(FListFile[size_t(i)]->filename()) == wanted)
            return i;
    }
    return -1;
}

void TDBMaster::forgetLastTest() {
    if (FListFile.empty())
        return;
    FListFile.pop_back();
    if (FListFile.empty()) {
        // The first test's rollback took the tables with it.
        FFiledTargaList.clear();
        FFiledChnList.clear();
        FTabellaTarga.clear();
        FTabellaDati.clear();
    }
    DataArray.clear();
    DataArray.shrink_to_fit();
    std::vector<StagedValue>().swap(m_nextValues);
}

bool TDBMaster::OpenFile(const QString& afile) {
    if (!DBConnection.isOpen())
        return false;
    bool added = false;
    try {
        TDatabrowser test;
        test.SetJumpColumns(1);
        // The data is read a stretch after another while the rows are inserted.
        if (!test.BeginLoad(afile))
            return false;
        test.ReadData(test.Data(), ChunkBytes);
        const QString base = FileNameNoExt(afile);
        QString name = base;
        for (int i = 1; FindTestFile(name) >= 0; ++i)
            name = base + QLatin1Char('_') + QString::number(i);
        auto prop = std::make_unique<TFileProp>();
        prop->setFilename(name);
        prop->setFilenameComplete(afile);
        prop->setTargaColsCount(test.Targa().ColCount());
        FListFile.push_back(std::move(prop));
        added = true;
        try {
            platform::SqliteSavepoint savepoint(DBConnection, QStringLiteral("VNK_TEST"));
            WriteTestTables(Count() - 1, name, test);
            savepoint.release();
        } catch (const SqliteError& e) {
            platform::showMessage(QStringLiteral("Exception raised with message") + e.message(),
                                  platform::MessageKind::Error);
            forgetLastTest();
            return false;
        }
        DataArray.clear();
        DataArray.shrink_to_fit();
        std::vector<StagedValue>().swap(m_nextValues);
        return true;
    } catch (const std::exception&) {
        if (added)
            forgetLastTest();
        return false;
    }
}

void TDBMaster::WriteTestTables(int a, const QString& testName, TDatabrowser& testFile) {
    TFileProp& prop = *FListFile[size_t(a)];
    const bool first = a == 0;
    FTabellaTarga = QStringLiteral("Info");
    FTabellaDati = QStringLiteral("Data");

    // Plate fields: labels in columns 0, 2 and 4, each value in the column after its label.
    TDBBox& plate = testFile.Targa();
    QStringList columns{QStringLiteral("File_Name"), QStringLiteral("File_Index")};
    QStringList values{testName, QString::number(a)};
    // Labels already taken (case-folded), and for each label how many "_1" are known to be taken
    // after it: a label that clashes again goes on from there instead of trying each one again.
    QSet<QString> labels;
    QHash<QString, int> suffixesTaken;
    prop.TargaList() =
        QStringList{QStringLiteral("File_Name=TAR_File_Name"), QStringLiteral("File_Index=TAR_File_Index")};
    for (int labelCol = 0; labelCol <= 4 && labelCol < plate.ColCount(); labelCol += 2) {
        const int c = labelCol + 1;
        const bool hasValue = c < plate.ColCount();
        for (int r = 0; r < plate.Rowcount(); ++r) {
            QString label = trimmed33(plate.GetCell(labelCol, r));
            if (label.isEmpty())
                continue;
            const QString key = label.toCaseFolded();
            if (labels.contains(key)) {
                int& taken = suffixesTaken[key];
                label += QStringLiteral("_1").repeated(taken);
                do {
                    label += QStringLiteral("_1");
                    ++taken;
                } while (labels.contains(label.toCaseFolded()));
            }
            labels.insert(label.toCaseFolded());
            const QString column = QStringLiteral("TAR_%1_%2").arg(c).arg(r);
            prop.TargaList() << column + QLatin1Char('=') + label;
            columns << column;
            QString value = hasValue ? plate.GetCell(c, r) : QString();
            if (label == QStringLiteral("Note:") && hasValue) {
                value += QStringLiteral("\r\n");
                for (int rr = r + 1; rr < plate.Rowcount(); ++rr)
                    value += trimmed33(plate.GetCell(labelCol, rr)) + trimmed33(plate.GetCell(c, rr)) +
                             QStringLiteral("\r\n");
            }
            values << value;
        }
    }
    if (first) {
        FFiledTargaList = columns;
        DBConnection.exec(createTableSql(FTabellaTarga, FFiledTargaList,
                                         QStringList(FFiledTargaList.size(), QStringLiteral("TEXT"))));
    }
    {
        SqliteStatement insert = DBConnection.prepare(insertSql(FTabellaTarga, FFiledTargaList));
        for (qsizetype i = 0; i < FFiledTargaList.size(); ++i) {
            QString value = i < values.size() ? values.at(i) : QStringLiteral("---");
            value.remove(QLatin1Char('"'));
            insert.bindText(int(i + 1), value);
        }
        insert.execute();
    }

    WriteLegendTable(a, testFile);

    // Channels: "name [unit]", made unique with "_1", "_2"...
    const TDBBox& header = testFile.Header();
    // Names taken (case-folded), and for each name the next number to try when it clashes again.
    QSet<QString> channelNames;
    QHash<QString, int> nextNumber;
    prop.CHNList() = QStringList{QStringLiteral("CHN_0=File_Index")};
    for (int c = 0; c < header.ColCount(); ++c) {
        QString name = header.GetCell(c, 0);
        if (header.Rowcount() >= 2)
            name += QStringLiteral(" [") + header.GetCell(c, 1) + QLatin1Char(']');
        const QString key = name.toCaseFolded();
        if (channelNames.contains(key)) {
            int& i = nextNumber[key];
            if (i == 0)
                i = 1;
            QString candidate;
            do
                candidate = name + QLatin1Char('_') + QString::number(i++);
            while (channelNames.contains(candidate.toCaseFolded()));
            name = candidate;
        }
        channelNames.insert(name.toCaseFolded());
        prop.CHNList() << QStringLiteral("CHN_%1=").arg(c + 1) + name;
    }

    // The data: the block that testFile holds, or, while testFile is being read in stretches, the
    // stretch it holds and those after it.
    TDBBox& data = testFile.Data();
    data.Init_Data_Formats();
    const bool streaming = testFile.IsReading();
    const int channels = first ? int(header.ColCount()) : int(FFiledChnList.size()) - 1;
    // Columns of the data block as a whole, as far as they matter here: beyond the channels only
    // whether column 0 exists counts.
    const int needed = std::max(channels, 1);
    int cols = std::min(data.ColCount(), needed);
    if (streaming && cols < needed) {
        // A wider row may come in a later stretch: the widths are read from the file first.
        TDatabrowser scan;
        scan.SetJumpColumns(testFile.JumpColumns());
        if (!scan.BeginLoad(prop.filenameComplete()))
            throw std::runtime_error("The test file cannot be read again");
        TDBBox stretch;
        while (cols < needed && scan.ReadData(stretch, ChunkBytes))
            cols = std::max(cols, std::min(stretch.ColCount(), needed));
    }
    // The kinds as the whole block would give them: each column judged from the first row.
    DataKinds kinds;
    {
        TDBBox probe;
        if (data.Rowcount() > 0) {
            QStringList firstRow;
            for (int c = 0; c < data.ColCount() && c < cols; ++c)
                firstRow << data.GetCell(c, 0);
            probe.AddRow(firstRow);
            probe.SetColCount(cols);
        }
        probe.Init_Data_Formats();
        kinds.kinds = probe.ColumsFrmt();
        kinds.cols = probe.ColCount();
    }
    if (first) {
        FFiledChnList = QStringList{QStringLiteral("CHN_0")};
        QStringList types{QStringLiteral("INTEGER")};
        for (int c = 0; c < header.ColCount(); ++c) {
            FFiledChnList << QStringLiteral("CHN_%1").arg(c + 1);
            // A channel without data in the first test (no data rows, or a row narrower than the
            // header) has no kind: its column holds text.
            const TvalueFormat kind = c < kinds.cols ? kinds.kinds[size_t(c)] : VF_Text;
            types << ((kind == VF_Numeric || kind == VF_DateTime) ? QStringLiteral("REAL")
                                                                  : QStringLiteral("TEXT"));
        }
        DBConnection.exec(createTableSql(FTabellaDati, FFiledChnList, types));
    }

    // The distinct values of the first column are gathered on a thread of their own while the rows
    // are inserted: both only read the data block. While one stretch is inserted the next is read.
    // Values that would take more than DistinctBytes are not kept: the test reads them from its
    // file when they are asked for.
    TDBBox::DistinctCells groups;
    bool groupsFromFile = false;
    TDBBox ahead;
    TDBBox* current = &data;
    TDBBox* next = &ahead;
    bool more = true;
    while (more) {
        TaskThread distinct([&] {
            if (!groupsFromFile && !groups.addFirstColumn(*current, kinds.cols > 0, DistinctBytes)) {
                groupsFromFile = true;
                groups = TDBBox::DistinctCells();
            }
        });
        std::unique_ptr<TaskThread> reading;
        more = streaming && testFile.IsReading();
        if (more)
            reading = std::make_unique<TaskThread>([&] { more = testFile.ReadData(*next, ChunkBytes); });
        insertDataRows(a, *current, kinds);
        distinct.finish();
        if (reading)
            reading->finish();
        std::swap(current, next);
    }
    current->clear();
    next->clear();
    if (groupsFromFile)
        prop.setListTipiFromFile(testFile.JumpColumns(), kinds.cols > 0);
    else
        prop.setListTipi(groups.takeTexts());
}

void TDBMaster::insertDataRows(int a, const TDBBox& data, const DataKinds& kinds) {
    const int total = data.Rowcount();
    if (total == 0)
        return;
    const int width = int(FFiledChnList.size());
    // Rows go in groups of `batch` a statement (one statement's overhead and AUTOINCREMENT
    // bookkeeping for the group); the rest of a pass row by row. Values are always bound.
    const int batch = rowsPerInsert(width);
    SqliteStatement insertMany = DBConnection.prepare(insertSql(FTabellaDati, FFiledChnList, batch));
    SqliteStatement insert = DBConnection.prepare(insertSql(FTabellaDati, FFiledChnList));
    const auto bind = [width](SqliteStatement& st, int first, const StagedValue*& v) {
        for (int i = first; i < first + width; ++i, ++v) {
            switch (v->kind) {
            case StagedValue::Integer:
                st.bindInt64(i, v->integer);
                break;
            case StagedValue::Real:
                st.bindDouble(i, v->real);
                break;
            case StagedValue::Text:
                st.bindUtf8(i, v->text, v->length, false);
                break;
            }
        }
    };
    // While the rows of one pass are inserted, the next pass is formatted.
    std::vector<StagedValue>& next = m_nextValues;
    formatRows(data, kinds, a, 0, std::min(RowsPerPass, total), DataArray);
    for (int firstRow = 0; firstRow < total; firstRow += RowsPerPass) {
        const int rows = std::min(RowsPerPass, total - firstRow);
        const int nextRow = firstRow + rows;
        std::unique_ptr<TaskThread> ahead;
        if (nextRow < total)
            ahead = std::make_unique<TaskThread>([&, nextRow] {
                formatRows(data, kinds, a, nextRow, std::min(RowsPerPass, total - nextRow), next);
            });
        const StagedValue* v = DataArray.data();
        int r = 0;
        for (; r + batch <= rows; r += batch) {
            for (int k = 0; k < batch; ++k)
                bind(insertMany, 1 + k * width, v);
            insertMany.step();
            insertMany.reset();
        }
        for (; r < rows; ++r) {
            bind(insert, 1, v);
            insert.step();
            insert.reset();
        }
        if (ahead) {
            ahead->finish();
            DataArray.swap(next);
        }
    }
}

// The table is created with the first test even if its plate has no legend, because a later test
// may bring one.
void TDBMaster::WriteLegendTable(int a, TDatabrowser& testFile) {
    if (a == 0)
        DBConnection.exec(
            QStringLiteral("CREATE TABLE \"Legenda\" (\"IDKEY\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "\"FILEINDEX\" INTEGER, \"CHNNAME\" TEXT, \"LEGENDA\" TEXT)"));
    const TDBBox& plate = testFile.Targa();
    // Channel names stand in column 6 and their legends in column 7, so a plate of fewer than 8
    // columns has none.
    if (plate.ColCount() < 8)
        return;
    SqliteStatement insert = DBConnection.prepare(
        QStringLiteral("INSERT INTO \"Legenda\" (\"FILEINDEX\", \"CHNNAME\", \"LEGENDA\") VALUES (?, ?, ?)"));
    for (int r = 0; r < plate.Rowcount(); ++r) {
        const std::string_view name = plate.cellUtf8(6, r);
        if (name.empty())
            continue;
        const std::string_view legend = plate.cellUtf8(7, r);
        insert.bindInt64(1, a);
        insert.bindUtf8(2, name.data(), qsizetype(name.size()), false);
        insert.bindUtf8(3, legend.data(), qsizetype(legend.size()), false);
        insert.execute();
        insert.reset();
    }
}

void TDBMaster::Get_Value_Sql_FRMT(const TDatabrowser& aDB, int FileIndex, int firstRow, int rowCount) {
    const TDBBox& data = aDB.Data();
    formatRows(data, DataKinds{data.ColumsFrmt(), data.ColCount()}, FileIndex, firstRow, rowCount, DataArray);
}

void TDBMaster::formatRows(const TDBBox& data, const DataKinds& columns, int FileIndex, int firstRow,
                           int rowCount, std::vector<StagedValue>& values) const {
    // Every test has as many channel values as the first test's header has channels.
    const int n = int(FFiledChnList.size()) - 1;
    const int width = n + 1;
    const int cols = columns.cols;
    // Cells beyond the rows of this block (a stretch narrower than the test) are empty.
    const int held = data.ColCount();
    static const char noText[] = "";
    const std::vector<TvalueFormat>& kinds = columns.kinds;
    const QChar decimalSeparator = platform::formatSettings().decimalSeparator;
    values.assign(size_t(rowCount) * size_t(width), StagedValue());
    StagedValue* out = values.data();

    platform::parallelFor(size_t(rowCount), [&](size_t begin, size_t end) {
        for (size_t rr = begin; rr < end; ++rr) {
            const int r = firstRow + int(rr);
            StagedValue* row = out + rr * size_t(width);
            row[0] = integerValue(FileIndex);
            for (int i = 0; i < n; ++i) {
                StagedValue& v = row[i + 1];
                if (i >= cols) {
                    v = integerValue(0);
                    continue;
                }
                const std::string_view cell =
                    i < held ? TDBBox::trimmed(data.cellUtf8(i, r)) : std::string_view(noText, 0);
                switch (kinds[size_t(i)]) {
                case VF_Numeric: {
                    if (cell.empty()) {
                        v = integerValue(0);
                        break;
                    }
                    double value = 0;
                    int decimals = 0;
                    if (TDBBox::tryPlainNumber(cell, decimalSeparator, value, &decimals) && decimals <= 8 &&
                        std::fabs(value) < 67108864.0)
                        v = realValue(value);
                    else
                        v = realValue(throughFixed8(data.GetValue(i, r)));
                    break;
                }
                case VF_DateTime: {
                    if (cell.empty()) {
                        v = integerValue(0);
                        break;
                    }
                    TDateTime value = 0;
                    if (!data.TryGetDateTime(i, r, value))
                        value = 0;
                    v = realValue(throughFixed8(value));
                    break;
                }
                default:
                    // Text cells of 4 GiB and more are beyond any test file; they are cut there.
                    v.kind = StagedValue::Text;
                    v.text = cell.data();
                    v.length = quint32(std::min<size_t>(cell.size(), 0xFFFFFFFFu));
                    break;
                }
            }
        }
    });
}

// Packs the source files as they now stand on disk, not the contents of the data base. All are
// read and converted before the first byte is written, so a file that cannot be read throws and
// leaves the stream untouched.
void TDBMaster::SaveFileToStream(QIODevice& astream) const {
    struct Stored {
        QString name;
        QByteArray bytes;
    };
    std::vector<Stored> files;
    for (const auto& prop : FListFile) {
        QFile file(prop->filenameComplete());
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("Cannot open file \"%1\". %2")
                    .arg(QDir::toNativeSeparators(prop->filenameComplete()), file.errorString())
                    .toStdString());
        const QByteArray raw = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(file.errorString().toStdString());
        // The file as a list of lines written back: every line ended by CR LF. Lines end at LF
        // (with a CR before it); a CR elsewhere stays part of its line. A file that is so already
        // is taken as it is.
        if (isCrLfTestText(raw)) {
            files.push_back({QFileInfo(prop->filenameComplete()).fileName(), raw});
            continue;
        }
        // decodeText reports the encoding it found, and the text is written back in that same
        // encoding.
        platform::TextEncoding encoding = platform::TextEncoding::Cp1252;
        const QString text = platform::decodeText(QByteArrayView(raw), &encoding);
        QString joined;
        // Leaves room for about one added CR per 32 characters, plus a final line end.
        joined.reserve(text.size() + text.size() / 32 + 2);
        qsizetype pos = 0;
        while (pos < text.size()) {
            qsizetype lf = text.indexOf(QLatin1Char('\n'), pos);
            qsizetype end = lf < 0 ? text.size() : lf;
            qsizetype stop = end;
            // A CR is dropped only in front of an LF. So "a\nb" becomes "a\r\nb\r\n", a text that
            // already ends in LF gains no empty line, and a lone CR at the very end is kept.
            if (lf >= 0 && stop > pos && text.at(stop - 1) == QLatin1Char('\r'))
                --stop;
            joined += QStringView(text).mid(pos, stop - pos);
            joined += QStringLiteral("\r\n");
            pos = end + 1;
        }
        files.push_back(
            {QFileInfo(prop->filenameComplete()).fileName(), platform::encodeText(joined, encoding)});
    }
    platform::writeInt32(astream, 1);
    platform::writeInt32(astream, qint32(files.size()));
    for (const Stored& f : files) {
        WriteStreamString(astream, f.name);
        // The length counts the encoded bytes, not characters, so that a reader knows where the
        // next file starts.
        platform::writeInt64(astream, f.bytes.size());
        platform::writeBytes(astream, f.bytes);
    }
}
