// A test file read and staged into an in-memory data base.
#include "FuzzSupport.h"

#include "documents/TDBMaster.h"
#include "platform/sqlite/SqliteConnection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QString path = fuzzing::writeInput(data, size, QStringLiteral("test.txt"));
    if (path.isEmpty())
        return 0;
    platform::SqliteConnection connection;
    TDBMaster dbm(connection);
    QString error;
    if (!dbm.Init(QStringLiteral(":memory:"), error))
        return 0;
    dbm.OpenFile(path);
    // A second test of the same kind maps onto the first one's columns; it is read in small
    // stretches, and its groups are read again from the file.
    dbm.ChunkBytes = 61;
    dbm.DistinctBytes = 64;
    dbm.OpenFile(path);
    for (int i = 0; i < dbm.Count(); ++i)
        dbm.GetTestFile(i)->ListTipi();
    return 0;
}
