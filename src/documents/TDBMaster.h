#pragma once

#include "documents/TFileProp.h"
#include "documents/TvalueFormat.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>
#include <vector>

class QIODevice;
class TDatabrowser;
class TDBBox;

namespace platform {
class SqliteConnection;
}

// The temporary SQLite data base of the tests a document panel shows. Each loaded test file adds
// one row to table "Info" (its name, index and plate fields), one row per sample to "Data" (its
// index in CHN_0, then one column per channel) and its channel legends to "Legenda". The tables
// are made by the first test, whose plate fields and channels fix their columns; later tests are
// mapped onto them by position.
//
// Values reach the data base only as bound parameters. Each test is loaded inside a savepoint of
// its own: a test whose statements fail leaves nothing behind.
//
//     platform::SqliteConnection connection;
//     TDBMaster dbm(connection);
//     QString err;
//     if (dbm.CreateDB(path) && dbm.Init(path, err))
//         dbm.OpenFile(testFile);
class TDBMaster {
public:
    // Keeps the connection, which the caller owns and which must outlive this object.
    explicit TDBMaster(platform::SqliteConnection& aConnection);
    virtual ~TDBMaster();
    TDBMaster(const TDBMaster&) = delete;
    TDBMaster& operator=(const TDBMaster&) = delete;

    // Forgets every loaded test and the column lists (the tables stay).
    void Clear();
    // Creates the empty data-base file aDB. False when it cannot be made; the error then comes
    // back from the next Init of the same path.
    bool CreateDB(const QString& aDB);
    // Clear(), then (re)connects to aMainDB. False with the error's message in Err when the data
    // base cannot be opened.
    bool Init(const QString& aMainDB, QString& Err);
    // Loads one test file. False when it cannot be read, when the connection is closed, or when a
    // statement fails ("Exception raised with message" and SQLite's message are then shown, and the
    // test is rolled back).
    bool OpenFile(const QString& afile);
    // The test of that index, nullptr outside the list.
    TFileProp* GetTestFile(int index) const;
    // Index of the first test whose name equals name after ASCII upper-casing, -1 when none.
    int FindTestFile(const QString& name) const;
    // Writes the loaded test files as read again from their paths:
    //   int32 1 (version), int32 count, then per test in load order: the file name (length-prefixed
    //   UTF-8), int64 size, and that many bytes: the file's lines each ended by CR LF, in the
    //   encoding of the file (byte-order mark included).
    // Every file is read before anything is written; one that cannot be read throws
    // std::runtime_error with the read's error and leaves the stream untouched.
    void SaveFileToStream(QIODevice& astream) const;

    // The steps of OpenFile, for test index a. They throw platform::SqliteError on a failed
    // statement.
    void WriteTestTables(int a, const QString& testName, TDatabrowser& testFile);
    void WriteLegendTable(int a, TDatabrowser& testFile);
    // Fills DataArray with the bound values of data rows [firstRow, firstRow + rowCount) of the
    // test, in parallel over the processors.
    void Get_Value_Sql_FRMT(const TDatabrowser& aDB, int FileIndex, int firstRow, int rowCount);

    QString MainDB() const { return FMainDB; }
    int Count() const { return int(FListFile.size()); }
    const std::vector<std::unique_ptr<TFileProp>>& ListFile() const { return FListFile; }
    const QStringList& FiledTargaList() const { return FFiledTargaList; }
    const QStringList& FiledChnList() const { return FFiledChnList; }
    QString TabellaTarga() const { return FTabellaTarga; }
    QString TabellaDati() const { return FTabellaDati; }
    platform::SqliteConnection& connection() const { return DBConnection; }

    // One bound value of a data row: an integer, a double, or UTF-8 text inside the test's data.
    struct StagedValue {
        enum Kind : quint8 { Integer, Real, Text };
        union {
            qint64 integer = 0;
            double real;
            const char* text;
        };
        quint32 length = 0; // of the text
        Kind kind = Integer;
    };

    // The bytes of a test file's data read at once while it is staged: its rows are read, split and
    // inserted a stretch of about that size after another, so that a test of any size stages in
    // bounded memory.
    qsizetype ChunkBytes = qsizetype(4) << 20;
    // The most memory a test's distinct first-column values (TFileProp::ListTipi) are kept in; a
    // test with more reads them from its file when they are asked for.
    qsizetype DistinctBytes = qsizetype(16) << 20;

private:
    // The kinds of the data columns of a test and how many columns its data has.
    struct DataKinds {
        std::vector<TvalueFormat> kinds;
        int cols = 0;
    };
    void forgetLastTest();
    void insertDataRows(int a, const TDBBox& data, const DataKinds& kinds);
    void formatRows(const TDBBox& data, const DataKinds& columns, int FileIndex, int firstRow, int rowCount,
                    std::vector<StagedValue>& values) const;

    platform::SqliteConnection& DBConnection;
    QString FMainDB;
    std::vector<std::unique_ptr<TFileProp>> FListFile;
    QStringList FFiledTargaList;
    QStringList FFiledChnList;
    QString FTabellaTarga;
    QString FTabellaDati;
    // The values of the rows being staged, row after row, FFiledChnList.size() per row.
    std::vector<StagedValue> DataArray;
    // The values of the pass formatted while DataArray is inserted.
    std::vector<StagedValue> m_nextValues;
    QString m_createdPath;
    QString m_createError;
};
