// A test file read and staged into an in-memory data base.
#include "FuzzSupport.h"

#include "documents/TDBMaster.h"
#include "platform/sqlite/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    platform::SqliteConnection connection;
    TDBMaster dbm(connection);
    QString error;
    if (!dbm.Init(QStringLiteral(":memory:"), error))
        return 0;
    dbm.OpenFile(path);
    dbm.OpenFile(path); // a second test of the same kind maps onto the first one's columns
    return 0;
}
