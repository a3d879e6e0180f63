#include "EngineFixture.h"

#include <cstring>

using namespace platform;

namespace {

// What a preparation gave, object by object: the text and the value kept for exports.
struct Object {
    int page = 0;
    QString text;
    int kind = 0;
    double value = 0;
    bool operator==(const Object& o) const {
        // the value's bits, so that -0.0 and 0.0 or two NaNs are told apart as the exports would
        return page == o.page && text == o.text && kind == o.kind &&
               std::memcmp(&value, &o.value, sizeof value) == 0;
    }
};

void PrintTo(const Object& o, std::ostream* os) {
    *os << o.page << ":\"" << o.text.toStdString() << "\"/" << o.kind << "/" << o.value;
}

std::vector<Object> prepare(ReportEngine& engine, bool cells) {
    engine.setFieldSlots(cells);
    if (!engine.PrepareReport()) {
        ADD_FAILURE() << engine.lastError().toStdString();
        return {};
    }
    std::vector<Object> out;
    const PreparedReport& p = engine.preparedReport();
    for (int i = 0; i < p.pageCount(); ++i)
        for (const PreparedObject& o : p.page(i).objects)
            out.push_back({i, o.text, o.valueKind, o.value});
    return out;
}

// Rows of every kind a column can hold in SQLite: floating-point numbers, integers, texts and NULL
// in one column, groups, and a detail query run again for each master row.
class FieldCells : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SqliteConnection c;
        c.open(path, SqliteConnection::ReadWrite);
        c.exec(
            "CREATE TABLE Mixed (K INTEGER, G TEXT, T REAL, X REAL, Y, Z, W REAL);"
            "INSERT INTO Mixed VALUES (1, 'a', 0.5, 1.5, 2.25, 0.5, 1), (2, 'a', 1.0, 2.75, 4.0, 'abc', 4),"
            " (3, 'b', 1.5, -0.5, 9.0, 1.25, 9), (4, 'b', 2.0, NULL, 16.0, '7.5', 16),"
            " (5, 'c', 2.5, 6.0, 3, NULL, 25), (6, 'c', 3.0, 8, 7.5, 2, 36), (7, 'd', 3.5, 0.125, NULL, 'x', "
            "49);");
        c.close();
        mixed = query("Mixed", "SELECT K, G, T, X, Y, Z, W FROM Mixed ORDER BY K", {"T=Time", "X=Load"});
        Band* group = band("GroupHeader", 20);
        group->setCondition("[Mixed.\"G\"]");
        memo(group, "group [Mixed.\"G\"] from [Mixed.\"Time\"]");
        Band* rows = band("MasterData", 20, "Mixed");
        memo(rows, "[Mixed.\"Time\"]", 0, 60);
        memo(rows, "[Mixed.\"Load\"]", 60, 60);
        memo(rows, "[Mixed.\"Time\" * 2.0 + Mixed.\"Load\"]", 120, 60);
        memo(rows, "[Mixed.\"Y\" * 0.5 - Mixed.\"Time\"]", 180, 60);
        memo(rows, "[Sqrt(Mixed.\"W\")] [Mixed.\"K\"]", 240, 60);
        memo(rows, "[Mixed.\"Z\"]", 300, 60);
        memo(rows, "[Mixed.\"Time\" / Mixed.\"W\" * 4.0]", 360, 60);
        Band* groupEnd = band("GroupFooter", 20);
        memo(groupEnd, "last [Mixed.\"Time\"] [Mixed.\"Time\" * 10.0]");
        Band* end = band("Footer", 20);
        memo(end, "end [Mixed.\"Time\" - 0.25]");

        // Each test's samples under its plate: the detail query runs again for each plate.
        query("Samples", "SELECT CHN_1, CHN_2 FROM Data WHERE CHN_0 = :File_Index ORDER BY IDKEY",
              {"CHN_1=Time", "CHN_2=Load"});
        band("MasterData", 20, "Test_Info");
        Band* samples = band("DetailData", 20, "Samples");
        memo(samples, "[Samples.\"Load\" + Samples.\"Time\"]");
    }
    SqliteQuery* mixed = nullptr;
};

} // namespace

// Fields read through the data sets' cells give what reading each field by name gives: for every
// kind of value, on group footers that show the last row while the data set stands on the next,
// for detail rows, and after the aliases and the SQL changed between preparations.
TEST_F(FieldCells, PreparedValuesEqualTheFieldsReadByName) {
    ReportEngine engine(&report);
    const std::vector<Object> bySlot = prepare(engine, true);
    const std::vector<Object> byName = prepare(engine, false);
    ASSERT_FALSE(byName.empty());
    EXPECT_EQ(bySlot, byName);
    QStringList texts;
    for (const Object& o : bySlot)
        texts << o.text;
    // The reference itself shows the rows as they are.
    for (const char* expected : {"group a from 0.5", "last 1 10", "last 2 20", "last 3 30", "last 3.5 35",
                                 "end 3.25", "2.75", "abc", "4.75", "1 1", "7 7", "7.5", "0.666666666666667"})
        EXPECT_TRUE(texts.contains(expected)) << expected << " in " << texts.join('|').toStdString();

    // Other aliases and other SQL, on the same engine and data sets, over two passes.
    report.setDoublePass(true);
    mixed->setFieldAliases({"X=Time", "T=Load"});
    const std::vector<Object> swapped = prepare(engine, true);
    EXPECT_NE(swapped, bySlot);
    EXPECT_EQ(swapped, prepare(engine, false));
    mixed->setSql("SELECT W, Z, Y, X, T, G, K FROM Mixed WHERE K <> 3 ORDER BY K DESC");
    const std::vector<Object> resorted = prepare(engine, true);
    EXPECT_NE(resorted, swapped);
    EXPECT_EQ(resorted, prepare(engine, false));
    // And back again, slots first after a preparation by name.
    mixed->setSql("SELECT K, G, T, X, Y, Z, W FROM Mixed ORDER BY K");
    mixed->setFieldAliases({"T=Time", "X=Load"});
    report.setDoublePass(false);
    EXPECT_EQ(prepare(engine, true), byName);
}
