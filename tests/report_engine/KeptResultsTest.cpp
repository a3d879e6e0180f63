// A detail query run again with the same parameters within one preparation (the second pass of a
// two-pass report) reads its kept rows instead of running again; the pages stay the same.
#include "EngineFixture.h"

#include <sqlite3.h>

using namespace platform;

namespace {

// Counts the runs of statements whose SQL holds a marker, on the data base's connection.
struct RunCounter {
    QByteArray marker;
    int runs = 0;
    static int traced(unsigned, void* self, void* stmt, void*) {
        auto* c = static_cast<RunCounter*>(self);
        if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))).contains(c->marker))
            ++c->runs;
        return 0;
    }
    void attach(SqliteDatabase& db) {
        sqlite3_trace_v2(db.connection().handle(), SQLITE_TRACE_STMT, &RunCounter::traced, this);
    }
};

} // namespace

TEST_F(EngineFixture, DetailQueriesRunOncePerParametersInATwoPassPreparation) {
    report.setDoublePass(true);
    band("MasterData", 20, "Test_Info");
    Band* details = band("DetailData", 20, "Detail");
    memo(details, "[Detail.\"M\"] [Detail.\"N\"] [Detail.\"T\"] <[Detail.\"Z\"]> [Page#]/[TotalPages#]", 0,
         400);
    SqliteQuery* detail = query("Detail", "");
    detail->setMasterName("Test_Info");
    struct Case {
        const char* what;
        QString sql;
        int runs; // in both passes
        QStringList texts;
        int rowsPerTest = 0; // instead of texts: rows numbered 1.. for each test
    };
    // 250 rows of 270 columns: fewer rows than are kept, more cells.
    QString wide =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) SELECT i AS M, "
        ":File_Index AS N, 'y' AS T, 1.5 AS Z";
    for (int k = 0; k < 266; ++k)
        wide += QString(", i + %1 AS X%1").arg(k);
    wide += " FROM n /*detail*/";
    const QList<Case> cases{
        {"one row per test, kept",
         "SELECT MAX(D.CHN_2) AS M, COUNT(*) AS N, 'x' AS T, NULL AS Z FROM Data D /*detail*/ "
         "WHERE D.CHN_0 = :File_Index",
         2,
         {"9 10 x <> 1/1", "109 10 x <> 1/1"}},
        {"more rows than are kept: run again",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) SELECT i AS M, "
         ":File_Index AS N, 'y' AS T, 1.5 AS Z FROM n /*detail*/",
         4,
         {},
         300},
        {"more cells than are kept: run again", wide, 4, {}, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        detail->setSql(c.sql);
        RunCounter counter{"/*detail*/"};
        counter.attach(*db);
        ReportEngine engine(&report);
        ASSERT_TRUE(engine.PrepareReport()) << engine.lastError().toStdString();
        EXPECT_EQ(counter.runs, c.runs);
        const QStringList texts = allTexts(engine);
        if (!c.texts.isEmpty()) {
            EXPECT_EQ(texts, c.texts);
        } else {
            // Every row of both tests, numbered through the pages of the first pass.
            ASSERT_EQ(texts.size(), 2 * c.rowsPerTest);
            const int pages = engine.preparedReport().pageCount();
            EXPECT_TRUE(texts.first().startsWith("1 0 y <1,5> 1/" + QString::number(pages)) ||
                        texts.first().startsWith("1 0 y <1.5> 1/" + QString::number(pages)))
                << texts.first().toStdString();
            EXPECT_TRUE(texts.last().startsWith(QString::number(c.rowsPerTest) + " 1 y"));
        }
        // A new preparation runs the query again: nothing is kept from one to the next.
        counter.runs = 0;
        ASSERT_TRUE(engine.PrepareReport());
        EXPECT_EQ(counter.runs, c.runs);
        EXPECT_EQ(allTexts(engine), texts);
        sqlite3_trace_v2(db->connection().handle(), 0, nullptr, nullptr);
    }
}

TEST_F(EngineFixture, KeptRowsReadAsTheStatementsRows) {
    SqliteQuery* q =
        query("Mixed", "SELECT CHN_0, CHN_1, CHN_3, NULL AS Z, X'00FF' AS B, 1e300 * 1e300 AS I FROM "
                       "Data /*mixed*/ WHERE CHN_0 = 1 ORDER BY IDKEY");
    struct Row {
        QList<QVariant> values;
        QList<std::pair<bool, double>> numbers, cells;
        bool operator==(const Row& o) const {
            if (numbers != o.numbers || cells != o.cells || values.size() != o.values.size())
                return false;
            for (int i = 0; i < values.size(); ++i)
                if (values[i].metaType() != o.values[i].metaType() || values[i] != o.values[i])
                    return false;
            return true;
        }
    };
    const auto readAll = [&] {
        QList<Row> rows;
        q->First();
        std::vector<const ScriptNumberSlot*> cells; // the cells the expressions read
        for (int c = 0; c < 6; ++c)
            cells.push_back(q->numberCell(c));
        for (; !q->Eof(); q->Next()) {
            Row r;
            for (int c = 0; c < 6; ++c) {
                double d = -1;
                const bool n = q->numberAt(c, d);
                r.values << q->valueAt(c);
                r.numbers << std::make_pair(n, n ? d : 0.0);
                r.cells << std::make_pair(cells[size_t(c)]->isNumber,
                                          cells[size_t(c)]->isNumber ? cells[size_t(c)]->value : 0.0);
            }
            rows << r;
        }
        return rows;
    };
    RunCounter counter{"/*mixed*/"};
    counter.attach(*db);
    const QList<Row> live = readAll();
    ASSERT_EQ(live.size(), 10);
    EXPECT_EQ(live[0].numbers[0], std::make_pair(true, 1.0));
    EXPECT_EQ(live[0].numbers[2].first, false); // text
    EXPECT_EQ(live[0].values[4].toByteArray(), QByteArray("\x00\xff", 2));
    EXPECT_EQ(live[0].cells[1], std::make_pair(true, 0.0)); // a floating-point field
    EXPECT_EQ(live[0].cells[0].first, false);               // an integer
    EXPECT_EQ(counter.runs, 1);
    EXPECT_EQ(readAll(), live); // outside a preparation: run again
    EXPECT_EQ(counter.runs, 2);

    q->preparationStarted();
    EXPECT_EQ(readAll(), live);
    EXPECT_EQ(readAll(), live); // kept
    EXPECT_EQ(counter.runs, 3);
    q->Close();
    EXPECT_EQ(readAll(), live); // kept through a close, as between the passes
    EXPECT_EQ(counter.runs, 3);
    q->setSql(q->sql() + " ");
    EXPECT_EQ(readAll(), live); // new SQL: run
    EXPECT_EQ(counter.runs, 4);
    q->preparationEnded();
    EXPECT_EQ(readAll(), live);
    EXPECT_EQ(counter.runs, 5);
    sqlite3_trace_v2(db->connection().handle(), 0, nullptr, nullptr);
}
