// The Jet SQL subset evaluated on the fixture: each operator, Jet's comparison rules, parameters,
// ordering, DISTINCT and the errors of what the subset does not cover.

#include "AccessFixture.h"

#include "platform/access/AccessError.h"
#include "platform/access/AccessQuery.h"
#include "platform/access/JetQueryEngine.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

using platform::AccessError;
using platform::AccessQuery;

namespace {

// Runs SELECT texts through one AccessQuery against the fixture's Access file and compares the
// Ids, fields or error messages that come back. SetUp points q at the file; a test then sets a SQL
// text, gives its parameters values, opens the query and walks the records, and ids() folds those
// steps into one call for the table-driven cases. One q serves a whole test, so a new text and a
// new open must replace the previous result. The expected Ids rest on the fixture's six records,
// of which 3 has neither Score nor Born and 4 has no City. The LIKE matcher is also called
// directly, without a data base.
class AccessQueryTest : public ::testing::Test {
protected:
    // Declared before q, so it is built first and destroyed last: q is gone before the fixture and
    // its folder are.
    accesstest::Fixture fixture;
    AccessQuery q;

    void SetUp() override {
        // The file reaches the query as the Data Source of an ADO connection string; the
        // missing-file check further down uses setDatabaseFile instead.
        q.setConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
                .arg(fixture.path));
    }

    // Ids of the records the query returns, in order.
    QList<int> ids(const QString& sql) {
        // The SQL must return a column Id with a number in every record, otherwise fieldByName or
        // asFloat throws and the test fails. Callers do not close q between two calls.
        q.setSql(sql);
        q.open();
        QList<int> out;
        for (q.first(); !q.eof(); q.next())
            out << static_cast<int>(q.fieldByName(QStringLiteral("Id")).asFloat());
        return out;
    }
};

} // namespace

// Without ORDER BY the records come in Id order here, so the lists check order as well as
// membership. A record whose compared field is NULL is missing from a condition and from its
// negation: City = 'HELSINKI' gives 2 and 3, City <> 'helsinki' gives 1, 5 and 6, and record 4 is
// in neither.
TEST_F(AccessQueryTest, WhereOperators) {
    struct Case {
        // The condition after WHERE, in UTF-8 because some cases carry accented letters.
        const char* where;
        QList<int> expected;
    };
    // AND binds tighter than OR: in Score > 5 AND NOT Active OR Id = 2 the score holds for 1, 4
    // and 6, NOT Active leaves 4, and OR adds 2. With OR taken first the result would be 4 alone.
    // Date constants appear both year first and month first, and True equals -1, as Jet stores it.
    const Case cases[] = {
        // Jet compares text without regard to case; NULL matches no comparison.
        {"City = 'HELSINKI'", {2, 3}},
        {"City <> 'helsinki'", {1, 5, 6}},
        {"City != 'helsinki'", {1, 5, 6}},
        {"[City] = \"berlin\"", {1, 6}},
        {"Name < 'b'", {1, 6}},
        {"Name >= 'delta'", {3, 4, 5}}, // "Épée" sorts after plain letters
        {"Score > 7.5", {6}},
        {"Score <= 3", {2, 5}},
        {"Score = -2.5", {5}},
        {"Small < 0", {1}},
        {"Cost > 10", {1, 3}},
        {"Id BETWEEN 2 AND 4", {2, 3, 4}},
        {"Id NOT BETWEEN 2 AND 4", {1, 5, 6}},
        {"Born BETWEEN #2021-01-01# AND #12/31/2023#", {1, 2}},
        {"Born < #1/1/1899#", {6}},
        {"Born >= #2023-03-15 10:30#", {1, 5}},
        {"Name LIKE 'a%'", {1, 6}},
        {"Name LIKE '_lpha'", {1, 6}},
        {"Name LIKE '[a-c]%'", {1, 2, 6}},
        {"Name LIKE '[!a]%'", {2, 3, 4, 5}},
        {"Note LIKE '%[%]%'", {4}},
        {"Note LIKE 'a[_]b'", {6}},
        {"Name NOT LIKE '%a'", {5}},
        {"City LIKE '*'", {}}, // ANSI wildcards: '*' is a plain character
        {"Id IN (1, 3, 99)", {1, 3}},
        {"City IN ('zürich', 'Berlin')", {1, 5, 6}},
        {"City NOT IN ('berlin')", {2, 3, 5}},
        {"City IS NULL", {4}},
        {"Score IS NOT NULL", {1, 2, 4, 5, 6}},
        {"Active", {1, 3, 6}},
        {"Active = True", {1, 3, 6}},
        {"Active = No", {2, 4, 5}},
        {"NOT Active", {2, 4, 5}},
        {"Active = -1", {1, 3, 6}},
        // AND, OR, NOT and parentheses, written the way Access writes them.
        {"(City = 'Berlin') OR (City='London')", {1, 6}},
        {"((Score > 5) AND (Active = True))", {1, 6}},
        {"Score > 5 AND NOT Active OR Id = 2", {2, 4}},
        {"NOT (City = 'berlin')", {2, 3, 5}},
        // Three-valued logic: NULL OR true is true, NOT NULL-comparison stays unknown.
        {"City = 'x' OR Id = 4", {4}},
        {"NOT (Score > 100)", {1, 2, 4, 5, 6}},
        // Text constants are converted to the column's type, as Jet converts them.
        {"Id = '3'", {3}},
        {"Born = '2021-12-02'", {2}},
        {"Name = 'O''Brien' OR Note = 'O''Brien'", {3}},
        {"Prove.Id = 1", {1}},
    };
    // fromUtf8 keeps the ü of 'zürich' one character; read as Latin-1 it would become two and
    // record 5 would be missed. EXPECT_EQ lets the other conditions run after a mismatch, and the
    // streamed text names the one that failed.
    for (const Case& c : cases)
        EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove WHERE ") + QString::fromUtf8(c.where)), c.expected)
            << c.where;
}

// Conversion happens when the query opens, against the column the parameter is compared with, so
// setText serves a number column and a text column alike. The SQL texts also vary the spacing
// around =, WHERE and the parentheses, which the parser has to accept.
TEST_F(AccessQueryTest, ParametersTakeTheTypeOfWhatTheyAreComparedWith) {
    q.setSql(QStringLiteral("SELECT Id FROM Prove WHERE (Id=:Valkey) "));
    EXPECT_EQ(q.parameterNames(), QStringList{QStringLiteral("Valkey")});
    // Lookup ignores case, while parameterNames() keeps the spelling of the SQL. The text "5" must
    // become a number here, since Id is numeric.
    q.paramByName(QStringLiteral("VALKEY")).setText(QStringLiteral("5"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).asFloat(), 5);

    q.setSql(QStringLiteral("SELECT * FROM Prove WHERE Name = :n"));
    q.paramByName(QStringLiteral("n")).setText(QStringLiteral("ALPHA"));
    q.open();
    EXPECT_EQ(q.recordCount(), 2);

    q.setSql(
        QStringLiteral("SELECT * FROM Prove WHERE( (City=:Filtro0) AND (Born BETWEEN  :AFROM AND :ATO))"));
    q.paramByName(QStringLiteral("Filtro0")).setText(QStringLiteral("helsinki"));
    // Dates are given as days since 1899-12-30: 44532 is 2021-12-02 and 44533 the day after.
    // Record 2 was born exactly on the lower bound, so it is found because BETWEEN includes its
    // ends.
    q.paramByName(QStringLiteral("AFROM")).setDateTime(44532);
    q.paramByName(QStringLiteral("ATO")).setDateTime(44533);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Id")).asString(), QStringLiteral("2"));

    // A parameter given as text for a date or number is converted; a text that does not convert
    // is Jet's type mismatch.
    q.setSql(QStringLiteral("SELECT * FROM Prove WHERE Score = :s"));
    q.paramByName(QStringLiteral("s")).setText(QStringLiteral("7.5"));
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    // The SQL stays and the value alone changes. setText accepts any text; the mismatch shows when
    // open() converts it for Score.
    q.paramByName(QStringLiteral("s")).setText(QStringLiteral("seven"));
    try {
        q.open();
        FAIL();
    } catch (const AccessError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Data type mismatch in criteria expression."));
    }
    // The query was open with two records before the failed attempt. A failed open must not leave
    // that older result active, or a caller would read records of another value.
    EXPECT_FALSE(q.isActive());
}

TEST_F(AccessQueryTest, ParameterErrors) {
    // :a and :A are one parameter, listed under its first spelling, and ':b' is a text constant
    // because the colon stands inside quotes.
    q.setSql(QStringLiteral("SELECT * FROM Prove WHERE Id = :a AND Name = ':b' AND City = :A"));
    EXPECT_EQ(q.parameterNames(), QStringList{QStringLiteral("a")}); // not inside quotes, once each
    EXPECT_THROW(q.paramByName(QStringLiteral("b")), AccessError);
    try {
        // A parameter without a value is an error at open(), not a NULL that would silently match
        // nothing. FAIL() returns from the test, so the checks below are not reached if the query
        // is accepted.
        q.open();
        FAIL();
    } catch (const AccessError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("No value given"))) << e.what();
    }
    // Values survive a new SQL text that keeps the parameter.
    q.paramByName(QStringLiteral("a")).setText(QStringLiteral("1"));
    // The value set for a is found again although the new text writes :A, so values are carried
    // over without regard to case.
    q.setSql(QStringLiteral("SELECT * FROM Prove WHERE Id = :A"));
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
}

TEST_F(AccessQueryTest, OrderDistinctTopAndProjection) {
    // Stable, NULLs first, text without regard to case.
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove ORDER BY City")), QList<int>({4, 1, 6, 2, 3, 5}));
    // Descending order reverses the place of NULL too: record 4, first in the ascending list,
    // comes last. Id DESC then decides inside equal cities, giving 3, 2 and 6, 1.
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove ORDER BY City DESC, Id DESC")),
              QList<int>({5, 3, 2, 6, 1, 4}));
    // Records 1 and 4 share the score 7.5, so the second key, Name, puts "Alpha" first; record 3
    // leads because its Score is NULL.
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove ORDER BY Score ASC, Name")),
              QList<int>({3, 5, 2, 1, 4, 6}));
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove ORDER BY Born")), QList<int>({3, 6, 4, 2, 1, 5}));
    // TOP cuts after sorting: taken before it, the first two records would give 2, 1 instead of 6,
    // 5.
    EXPECT_EQ(ids(QStringLiteral("SELECT TOP 2 * FROM Prove ORDER BY Id DESC")), QList<int>({6, 5}));
    // Half of six records is three, taken in table order.
    EXPECT_EQ(ids(QStringLiteral("SELECT TOP 50 PERCENT * FROM Prove")), QList<int>({1, 2, 3}));
    // A number in ORDER BY is a position in the output, counted from 1. With p.* spread out,
    // column 1 is Id.
    EXPECT_EQ(ids(QStringLiteral("SELECT p.* FROM [Prove] AS p WHERE p.Id > 4 ORDER BY 1 DESC")),
              QList<int>({6, 5}));

    // Six records shrink to four values: NULL counts as a value of its own, and cities that differ
    // in case alone are one. Berlin covers 1 and 6, helsinki covers 2 and 3.
    q.setSql(QStringLiteral("SELECT DISTINCT City FROM Prove ORDER BY City"));
    q.open();
    QStringList cities;
    for (q.first(); !q.eof(); q.next())
        cities << q.fieldByName(QStringLiteral("CITY")).asString();
    EXPECT_EQ(cities, QStringList({QString(), QStringLiteral("Berlin"), QStringLiteral("helsinki"),
                                   QString::fromUtf8("Zürich")}));

    q.setSql(QStringLiteral("SELECT Name AS Nome, [Born], Id FROM Prove p WHERE Id = 1"));
    q.open();
    ASSERT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.fieldDefs()[0].name, QStringLiteral("Nome"));
    EXPECT_TRUE(q.field(1).isDateTime());
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Alpha"));
    // Once a column is renamed with AS, its original name no longer finds it in the result,
    // although the SQL itself used that name.
    EXPECT_THROW(q.fieldByName(QStringLiteral("Name")), AccessError);
    EXPECT_EQ(q.fieldIndex(QStringLiteral("ID")), 2);
}

TEST_F(AccessQueryTest, FieldValuesAsTextAndAsNumbers) {
    q.setSql(QStringLiteral("SELECT * FROM Prove ORDER BY Id"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Active")).asString(), QStringLiteral("True"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Active")).asFloat(), -1);
    // The whole part counts days, 45000 being 2023-03-15, and the fraction is the time: 0.4375 of
    // 24 hours is 10.5, so 10:30. The fraction is 7/16, exact in binary, which is why plain
    // equality works.
    EXPECT_EQ(q.fieldByName(QStringLiteral("Born")).asFloat(), 45000.4375);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Cost")).asFloat(), 12.75);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Note")).asString(), QStringLiteral("x"));
    EXPECT_THROW(q.fieldByName(QStringLiteral("Name")).asFloat(), AccessError); // "Alpha" is no number
    // Record numbers start at 0, so 2 is the record with Id 3, the one without a Score.
    q.setRecNo(2);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("Score")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("Score")).asString(), QString());
    // NULL reads as empty text but has no number: asFloat throws instead of returning 0, which
    // would look like a real score.
    EXPECT_THROW(q.fieldByName(QStringLiteral("Score")).asFloat(), AccessError);
    q.setRecNo(4);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Score")).asFloat(), -2.5);
    // From index 4 the first step reaches the last record, index 5, and the second goes past it.
    // eof() becomes true with that second step, which is what ends the loop in ids().
    q.next();
    q.next();
    EXPECT_TRUE(q.eof());
    q.close();
    EXPECT_THROW(q.fieldByName(QStringLiteral("Id")), AccessError);
}

TEST_F(AccessQueryTest, DescribeListsFieldsWithoutRows) {
    // :x has no value, which would make open() fail; describe() needs none because it evaluates no
    // record. The eleven fields are the two named ones plus the nine of the table, so Id appears
    // twice, at 0 and again at 2 where the star begins.
    q.setSql(QStringLiteral("SELECT Id, Born, * FROM Prove WHERE Id = :x"));
    const auto fields = q.describe();
    ASSERT_EQ(fields.size(), 11);
    EXPECT_EQ(fields[1].name, QStringLiteral("Born"));
    EXPECT_TRUE(fields[1].isDateTime());
    EXPECT_EQ(fields[2].name, QStringLiteral("Id"));
}

TEST_F(AccessQueryTest, QueriesOutsideTheSubsetFailClearly) {
    struct Case {
        const char* sql;
        // A part of the expected message, matched with contains(), so the wording around it may
        // change.
        const char* message;
    };
    // The list mixes errors of syntax with errors that need the table's columns, such as unknown
    // fields. Id = 'abc' fails where Id = '3' is accepted above, because a text constant must
    // convert to the column's type. ORDER BY Id is refused with DISTINCT City since one city may
    // stand for several Ids.
    const Case cases[] = {
        {"", "empty"},
        {"DELETE FROM Prove", "only SELECT"},
        {"SELECT * FROM Prove GROUP BY City", "GROUP"},
        {"SELECT * FROM Prove INNER JOIN Other ON Prove.Id = Other.Id", "INNER"},
        {"SELECT * FROM Prove, Other", "more than one table"},
        {"SELECT COUNT(*) FROM Prove", "function COUNT()"},
        {"SELECT * FROM Prove WHERE UCase(Name) = 'A'", "function UCase()"},
        {"SELECT Id + 1 FROM Prove", "expressions with '+'"},
        {"SELECT * FROM Prove WHERE Id + 1 = 2", "expressions with '+'"},
        {"SELECT * FROM Prove WHERE Id IN (SELECT Id FROM Prove)", "sub-queries"},
        {"SELECT * FROM Prove WHERE Name = 'open", "unterminated text"},
        {"SELECT * FROM [Prove WHERE", "missing ]"},
        {"SELECT * FROM Prove WHERE Born = #31/31/2020#", "invalid date"},
        {"SELECT * FROM Prove WHERE", "a value expected"},
        {"SELECT * FROM Prove WHERE Id = 1 ORDER Id", "BY expected"},
        {"SELECT * FROM Prove extra words", "unexpected"},
        {"SELECT * FROM Nope", "cannot find the input table"},
        {"SELECT Nope FROM Prove", "Field 'Nope' not found"},
        {"SELECT * FROM Prove WHERE Nope = 'x'", "Field 'Nope' not found"},
        {"SELECT * FROM Prove ORDER BY Nope", "Field 'Nope' not found"},
        {"SELECT * FROM Prove WHERE x.Id = 1", "Unknown table or alias 'x'"},
        {"SELECT DISTINCT City FROM Prove ORDER BY Id", "conflicts with DISTINCT"},
        {"SELECT * FROM Prove WHERE Id = 'abc'", "Data type mismatch"},
        {"SELECT * FROM Prove ORDER BY 12", "names no column"},
    };
    for (const Case& c : cases) {
        q.setSql(QLatin1String(c.sql));
        try {
            q.open();
            // ADD_FAILURE instead of FAIL, which would return from the test and leave the
            // remaining texts untried.
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const AccessError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << c.sql << " -> " << e.what();
        }
        EXPECT_FALSE(q.isActive());
    }
    // Replaces the data base set in SetUp. The SQL is valid, so the error has to come from the
    // file that does not exist.
    q.setDatabaseFile(fixture.dir.filePath(QStringLiteral("missing.mdb")));
    q.setSql(QStringLiteral("SELECT * FROM Prove"));
    EXPECT_THROW(q.open(), AccessError);
}

TEST(JetLike, Wildcards) {
    using platform::jet::jetLike;
    EXPECT_TRUE(jetLike(QStringLiteral("Helsinki"), QStringLiteral("h%I")));
    EXPECT_TRUE(jetLike(QStringLiteral("Helsinki"), QStringLiteral("%%s%")));
    EXPECT_TRUE(jetLike(QString(), QStringLiteral("%")));
    // % may match nothing, but _ needs exactly one character, so the empty text fails here and
    // passes above.
    EXPECT_FALSE(jetLike(QString(), QStringLiteral("_")));
    // The matcher has to go back: "ab_" first fits "abc" at the start, which leaves "abd" over,
    // and only the second "ab" reaches the end of the text.
    EXPECT_TRUE(jetLike(QStringLiteral("abcabd"), QStringLiteral("%ab_")));
    // The pattern must cover the whole text; a matching beginning is not enough.
    EXPECT_FALSE(jetLike(QStringLiteral("abc"), QStringLiteral("ab")));
    EXPECT_TRUE(jetLike(QStringLiteral("a[b"), QStringLiteral("a[b"))); // an unclosed class is literal
    EXPECT_TRUE(jetLike(QStringLiteral("7x"), QStringLiteral("[0-9]X")));
}

TEST_F(AccessQueryTest, TextFormsFollowTheUserSettings) {
    // Stays in force to the end of the test, so the direct calls to parseAccessNumber and
    // toDisplayString at the bottom run under the Italian forms too.
    platform::ScopedFormatSettings italian(platform::FormatSettings::italian());
    q.setSql(QStringLiteral("SELECT * FROM Prove WHERE Id = :k OR Score = :s ORDER BY Id"));
    q.paramByName(QStringLiteral("k")).setText(QStringLiteral("1"));
    q.paramByName(QStringLiteral("s")).setText(QStringLiteral("-2,5")); // the user's decimal comma
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Score")).asString(), QStringLiteral("7,5"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Born")).asString(), QStringLiteral("15/03/2023 10:30:00"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Cost")).asString(), QStringLiteral("12,75"));
    // Moves from Id 1 to Id 5, the record found by its score of -2.5. Its date has no time part,
    // so the text stops after the year, unlike the one with 10:30:00.
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Born")).asString(), QStringLiteral("31/12/9999"));
    // A key value shown as text finds its record again, in the user's form and in the C form.
    for (const QString& text : {QStringLiteral("15/03/2023 10:30:00"), QStringLiteral("2023-03-15 10:30")}) {
        q.setSql(QStringLiteral("SELECT Id FROM Prove WHERE Born = :d"));
        q.paramByName(QStringLiteral("d")).setText(text);
        q.open();
        EXPECT_EQ(q.recordCount(), 1) << text.toStdString();
    }
    double v = 0;
    // The comma is the decimal sign, not a thousands separator: "1,500" is 1.5 and not 1500.
    ASSERT_TRUE(platform::parseAccessNumber(QStringLiteral("1,500"), v));
    EXPECT_EQ(v, 1.5);
    // Numbers are shown without the noise of their binary form: 0.1 stays "0,1", and a third stops
    // after sixteen digits.
    EXPECT_EQ(platform::AccessValue::number(0.1).toDisplayString(), QStringLiteral("0,1"));
    EXPECT_EQ(platform::AccessValue::number(1.0 / 3).toDisplayString(), QStringLiteral("0,3333333333333333"));
}

// Conditions written by a program (or a damaged filter file) can be very long or very deep: deep
// nesting is refused with a message, long chains are evaluated, and nothing overflows the stack.
TEST_F(AccessQueryTest, DeepAndLongConditions) {
    const auto repeat = [](const QString& piece, int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += piece;
        return s;
    };
    // The parentheses are balanced and the condition is valid, so depth is the one reason to
    // refuse it. The NOT chain below tests the same limit without parentheses.
    const QString deepParens = QStringLiteral("SELECT * FROM Prove WHERE ") + repeat(QStringLiteral("("), 15000) +
                               QStringLiteral("Id = 1") + repeat(QStringLiteral(")"), 15000);
    const QString deepNots =
        QStringLiteral("SELECT * FROM Prove WHERE ") + repeat(QStringLiteral("NOT "), 20000) + QStringLiteral("Active");
    for (const QString& sql : {deepParens, deepNots}) {
        q.setSql(sql);
        try {
            q.open();
            ADD_FAILURE() << "accepted a condition nested " << sql.size() << " characters deep";
        } catch (const AccessError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("nested"))) << e.what();
        }
    }
    // Moderate nesting still works, with the same three-valued logic.
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove WHERE ") + repeat(QStringLiteral("("), 200) +
                  QStringLiteral("Id = 2") + repeat(QStringLiteral(")"), 200)),
              QList<int>{2});
    // Two hundred NOTs cancel out in pairs, so the result is that of Active alone.
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove WHERE ") + repeat(QStringLiteral("NOT NOT "), 100) +
                  QStringLiteral("Active")),
              (QList<int>{1, 3, 6}));

    // Id >= 1 holds for all six records, so the 50000 added tests decide and drop record 3 alone.
    // The OR chain adds the Ids 100 to 50099, which match nothing, so 3 at its start and 5 at its
    // very end must both be evaluated.
    QString ands = QStringLiteral("Id >= 1");
    QString ors = QStringLiteral("Id = 3");
    for (int i = 0; i < 50000; ++i) {
        ands += QStringLiteral(" AND Score IS NOT NULL");
        ors += QStringLiteral(" OR Id = %1").arg(100 + i);
    }
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove WHERE ") + ands), (QList<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove WHERE ") + ors + QStringLiteral(" OR Id = 5")),
              (QList<int>{3, 5}));
    // Unknown operands of a chain: NULL OR ... OR true is true, NULL AND ... AND true is unknown.
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove WHERE City = 'x' OR Score > 100 OR Id = 4")), QList<int>{4});
    // Record 3 has no Score but is active, so the chain is unknown and NOT leaves it unknown: it
    // is not returned. Records 2 and 4 are inactive and 5 has a negative score, so for them one
    // false operand makes the chain false and NOT makes it true.
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM Prove WHERE NOT (Score > 0 AND Id > 0 AND Active)")),
              (QList<int>{2, 4, 5}));
}

TEST_F(AccessQueryTest, HugeNumbersInTopAndOrderBy) {
    // The count is larger than a 64-bit integer can hold, and 1e300 percent is far beyond any
    // count. Both must end as "all records" instead of wrapping to a small or negative number.
    EXPECT_EQ(ids(QStringLiteral("SELECT TOP 66666666666666666666 * FROM Prove")), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ids(QStringLiteral("SELECT TOP 1e300 PERCENT * FROM Prove")), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ids(QStringLiteral("SELECT TOP 2 * FROM Prove ORDER BY 1 DESC")), (QList<int>{6, 5}));
    // 1e10 is whole but beyond 32 bits, 1.5 is not whole, and the last is beyond 64 bits. None may
    // be cut down to a valid column position; all get the same message as ORDER BY 12.
    for (const char* sql : {"SELECT * FROM Prove ORDER BY 1e10", "SELECT * FROM Prove ORDER BY 1.5",
                            "SELECT * FROM Prove ORDER BY 99999999999999999999"}) {
        q.setSql(QLatin1String(sql));
        try {
            q.open();
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const AccessError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("names no column"))) << sql << " -> " << e.what();
        }
    }
}
