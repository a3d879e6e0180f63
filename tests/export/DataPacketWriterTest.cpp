/*
 * Writes tables of a small SQLite database as XML packets with DataPacketWriter and reads the
 * files back with Qt's own XML parser. The fixture makes a new database in a temporary folder for
 * each test. parse() turns a file into attribute maps, which the first test compares with a list
 * of expected fields and then with the table's rows, cell by cell. The remaining tests look at a
 * connection limited to reading, at a missing table or folder and at a cancelled write, where the
 * result, the message and the files on disk count.
 */
#include "platform/report/export/DataPacketWriter.h"
#include "platform/sqlite/SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>

using namespace platform;

namespace {

struct Packet {
    QString version;
    std::vector<std::map<QString, QString>> fields; // attributes of each FIELD
    std::vector<std::map<QString, QString>> rows;   // attributes of each ROW
    bool params = false;
    QString error;
};

// A failure comes back in `error`, for a file that did not open as well as for malformed XML. In
// the second case the elements read before the fault stay in the packet, so `error` has to be
// checked first.
Packet parse(const QString& path) {
    Packet p;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        p.error = "cannot open";
        return p;
    }
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        std::map<QString, QString> attrs;
        for (const QXmlStreamAttribute& a : xml.attributes())
            attrs[a.name().toString()] = a.value().toString();
        if (xml.name() == QLatin1String("DATAPACKET"))
            p.version = attrs["Version"];
        else if (xml.name() == QLatin1String("FIELD"))
            p.fields.push_back(attrs);
        else if (xml.name() == QLatin1String("ROW"))
            p.rows.push_back(attrs);
        else if (xml.name() == QLatin1String("PARAMS"))
            p.params = true;
    }
    if (xml.hasError())
        p.error = xml.errorString();
    return p;
}

class DataPacketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.open(dir.filePath("stage.db"), SqliteConnection::Create);
        // Shaped like the staged tables: an auto-increment key, text plate values, real channels;
        // plus the odd values SQLite lets any column hold.
        db.exec("CREATE TABLE \"Data\" (\"IDKEY\" INTEGER PRIMARY KEY AUTOINCREMENT, \"CHN_0\" INTEGER, "
                "\"CHN_1\" REAL, \"CHN_2\" TEXT, \"Mixed\" REAL, \"Load [kN]\" REAL, \"Raw\" BLOB)");
        db.exec("INSERT INTO \"Data\" (\"CHN_0\", \"CHN_1\", \"CHN_2\", \"Mixed\", \"Load [kN]\", \"Raw\") "
                "VALUES "
                "(0, 1.5, 'a \"quoted\" <b> & ''x''', 1, 0.1, NULL),"
                "(0, -2.25e-7, 'Note:' || char(13) || char(10) || 'line 2' || char(9) || 'tab', 'n/a', NULL, "
                "NULL),"
                "(1, NULL, 'über €' || char(1), 3.0, 12345678.9, x'00ff10'),"
                "(1, 42, '', 2.5, 1e300, NULL)");
    }
    // Declared before `db` and so destroyed after it: the folder outlives the connection to the
    // database inside it.
    QTemporaryDir dir;
    SqliteConnection db;
};

TEST_F(DataPacketTest, TableReadsBackWithItsFieldsAndRows) {
    const QString file = DataPacketWriter::prefixedFileName(dir.filePath("out.xml"), "D_");
    EXPECT_EQ(file, dir.filePath("D_out.xml"));
    QString error;
    // Starts at -1, so that a callback that is never called fails the check for 4 below.
    qint64 lastDone = -1;
    ASSERT_TRUE(DataPacketWriter::writeTable(db, "Data", file, &error, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 4);
        lastDone = done;
        return true;
    })) << error.toStdString();
    EXPECT_EQ(lastDone, 4);

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readLine().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    raw.close();

    Packet p = parse(file);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    EXPECT_EQ(p.version, "2.0");
    EXPECT_TRUE(p.params);
    struct F {
        const char* attrname;
        const char* fieldtype;
        const char* width;
        const char* fieldname;
    };
    // The widths are twice the longest text: 20 characters in CHN_2 give 40, the 3 of "n/a" in
    // Mixed give 6. Characters not allowed in an XML name are written as their code, a space as
    // _x0020_, and the real name then goes into fieldname.
    const F expected[] = {{"IDKEY", "i8", "", ""},
                          {"CHN_0", "i8", "", ""},
                          {"CHN_1", "r8", "", ""},
                          {"CHN_2", "string.uni", "40", ""},
                          {"Mixed", "string.uni", "6", ""}, // REAL column holding a text: widened
                          {"Load_x0020__x005B_kN_x005D_", "r8", "", "Load [kN]"},
                          {"Raw", "bin.hex", "", ""}};
    ASSERT_EQ(p.fields.size(), std::size(expected));
    for (std::size_t i = 0; i < p.fields.size(); ++i) {
        // A copy, because [] adds an empty entry for a missing attribute. An expected "" therefore
        // matches an absent attribute as well as an empty one.
        auto f = p.fields[i];
        SCOPED_TRACE(expected[i].attrname);
        EXPECT_EQ(f["attrname"], expected[i].attrname);
        EXPECT_EQ(f["fieldtype"], expected[i].fieldtype);
        EXPECT_EQ(f["WIDTH"], expected[i].width);
        EXPECT_EQ(f["fieldname"], expected[i].fieldname);
    }

    // Every row against the table itself.
    ASSERT_EQ(p.rows.size(), 4u);
    SqliteStatement st = db.prepare("SELECT * FROM \"Data\" ORDER BY \"IDKEY\"");
    for (std::size_t r = 0; st.step(); ++r) {
        auto row = p.rows[r];
        for (int c = 0; c < st.columnCount(); ++c) {
            const QString attr = p.fields[std::size_t(c)]["attrname"];
            SCOPED_TRACE((QString::number(r) + " " + attr).toStdString());
            // A null must leave its attribute out. count() can tell, while [] would read a missing
            // attribute as an empty text.
            if (st.columnIsNull(c)) {
                EXPECT_EQ(row.count(attr), 0u);
                continue;
            }
            const QString type = p.fields[std::size_t(c)]["fieldtype"];
            // The type stored in the cell decides, not the field's: Mixed is a string field, yet
            // its 1, held as 1.0, is compared as a number, while its "n/a" goes on to the text
            // comparison.
            if (st.columnType(c) == SqliteType::Float)
                EXPECT_EQ(row[attr].toDouble(), st.columnDouble(c)); // exact round trip
            else if (type == "bin.hex")
                EXPECT_EQ(QByteArray::fromBase64(row[attr].toLatin1()), st.columnValue(c).toByteArray());
            else if (c == 3 && r == 2)
                EXPECT_EQ(row[attr], QString("über €") + QChar(0xFFFD)); // U+0001 cannot stand in XML
            else
                EXPECT_EQ(row[attr], st.columnText(c));
        }
    }
    // An XML parser turns literal line breaks and tabs in an attribute into spaces, so these come
    // back only if they were written as character references.
    EXPECT_EQ(p.rows[1]["CHN_2"], "Note:\r\nline 2\ttab");
    EXPECT_EQ(p.rows[3]["CHN_1"], "42");
}

TEST_F(DataPacketTest, ConnectionThatMayOnlyReadWritesTheSamePacket) {
    QString error;
    ASSERT_TRUE(DataPacketWriter::writeTable(db, "Data", dir.filePath("a.xml"), &error))
        << error.toStdString();
    db.setReadOnlyAuthorizer(true);
    ASSERT_TRUE(DataPacketWriter::writeTable(db, "Data", dir.filePath("b.xml"), &error))
        << error.toStdString();
    QFile a(dir.filePath("a.xml")), b(dir.filePath("b.xml"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(DataPacketTest, MissingTableOrFolderFailsWithoutAFile) {
    QString error;
    // Pasted into a quoted SQL name as it is, this text would end the name at its quote and begin
    // a second statement. The name has to be treated as that of an unknown table, with "Data"
    // still present afterwards.
    EXPECT_FALSE(
        DataPacketWriter::writeTable(db, "Info\"; DROP TABLE \"Data", dir.filePath("T_x.xml"), &error));
    EXPECT_TRUE(error.contains("does not exist")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("T_x.xml")));
    EXPECT_EQ(db.tableNames().count("Data"), 1);

    // Emptied so that the message of the first failure cannot satisfy the check of the second.
    error.clear();
    EXPECT_FALSE(DataPacketWriter::writeTable(db, "data", dir.filePath("no/such/folder/D_x.xml"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DataPacketTest, CancelledWriteLeavesNoFile) {
    db.exec("CREATE TABLE \"Big\" (\"A\" INTEGER)");
    // Counts from 1 and stops once i reaches 3000, which gives 3000 rows.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO \"Big\" SELECT i FROM n");
    QString error;
    EXPECT_FALSE(DataPacketWriter::writeTable(db, "Big", dir.filePath("big.xml"), &error,
                                              [](qint64, qint64) { return false; }));
    EXPECT_TRUE(error.contains("cancelled"));
    EXPECT_FALSE(QFile::exists(dir.filePath("big.xml")));
}

} // namespace
