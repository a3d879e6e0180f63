// The loading query with its key condition: split at ORDER BY as tokens, the key a quoted name.

#include "AccessFilterFixture.h"

#include "import/AccessFilterSql.h"
#include "platform/access/AccessError.h"
#include "platform/access/AccessQuery.h"

#include <gtest/gtest.h>

// Expected strings are compared character by character, so the spacing counts: a query without
// ORDER BY ends in a space, and one with it has two spaces before WHERE.
TEST(AccessFilterSql, KeyConditionStandsBeforeTheOrderingAndJoinsAnExistingWhere) {
    struct Case {
        const char* load;
        const char* key;
        const char* expected;
    };
    // An existing condition is put in parentheses because AND binds tighter than OR. Without them,
    // "Pos = 1 OR Pos = 2 AND key" would let records with Pos 1 through for every key. The table
    // Orders, the field [Order] and the quoted 'ORDER BY x' must not be taken for the ordering
    // clause. In a key name, "]" is doubled so that it cannot end the bracketed name, and a name
    // already in brackets is not wrapped again.
    const Case cases[] = {
        {"SELECT * FROM Misure", "Key", "SELECT * FROM Misure WHERE ([Key]=:Valkey) "},
        {"SELECT * FROM Misure order by Pos", "Key",
         "SELECT * FROM Misure  WHERE ([Key]=:Valkey) order by Pos"},
        {"SELECT * FROM Orders", "Key", "SELECT * FROM Orders WHERE ([Key]=:Valkey) "},
        {"SELECT [Order] FROM Misure ORDER BY [Order]", "Key",
         "SELECT [Order] FROM Misure  WHERE ([Key]=:Valkey) ORDER BY [Order]"},
        {"SELECT * FROM Misure WHERE Pos = 1 OR Pos = 2 ORDER BY Pos", "Key",
         "SELECT * FROM Misure WHERE (Pos = 1 OR Pos = 2) AND ([Key]=:Valkey) ORDER BY Pos"},
        {"SELECT * FROM Misure WHERE Note = 'ORDER BY x'", "[Key]",
         "SELECT * FROM Misure WHERE (Note = 'ORDER BY x') AND ([Key]=:Valkey) "},
        {"SELECT * FROM Misure", "K]) OR (1=1", "SELECT * FROM Misure WHERE ([K]]) OR (1=1]=:Valkey) "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildKeyedLoadingSql(QLatin1String(c.load), QLatin1String(c.key)),
                  QLatin1String(c.expected))
            << c.load;

    // The queries run: the key selects its records, in the tail's order; a crafted key is only a name.
    importtest::AccessFilterFixture fx;
    platform::AccessQuery q;
    q.setDatabaseFile(fx.path);
    q.setSql(BuildKeyedLoadingSql(QStringLiteral("SELECT * FROM Misure WHERE Force > 2 ORDER BY Pos DESC"),
                                  QStringLiteral("key")));
    // Both the field name "key" and the value "a1" differ in case from the stored ones, so the
    // match must ignore case. The three A1 records have Force 7, 5 and 3, all above 2, and come
    // back by descending Pos.
    q.paramByName(QStringLiteral("Valkey")).setText(QStringLiteral("a1"));
    q.open();
    QStringList pos;
    for (q.first(); !q.eof(); q.next())
        pos << q.fieldByName(QStringLiteral("Pos")).asString();
    EXPECT_EQ(pos, QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    q.setSql(BuildKeyedLoadingSql(QStringLiteral("SELECT * FROM Misure"),
                                  QStringLiteral("Key]=:Valkey) OR (1=1")));
    q.paramByName(QStringLiteral("Valkey")).setText(QStringLiteral("A1"));
    // The whole text becomes one bracketed field name that the table does not have, so opening
    // fails instead of returning all the records.
    EXPECT_THROW(q.open(), platform::AccessError);
}

// The condition arrives ready-made and may be empty, in which case the query gains just a trailing
// space and no WHERE.
TEST(AccessFilterSql, SelectionConditionsGoBeforeTheOrderingAndJoinAnExistingWhere) {
    struct Case {
        const char* sel;
        const char* condition;
        const char* expected;
    };
    // With an existing WHERE, the old condition gets its own parentheses and the pair is enclosed
    // again: WHERE((old) AND (new)). The leading space of a condition survives in a new WHERE but
    // is not doubled after AND.
    const Case cases[] = {
        {"SELECT * FROM Misure", "", "SELECT * FROM Misure "},
        {"SELECT * FROM Misure ORDER BY Pos", "", "SELECT * FROM Misure ORDER BY Pos "},
        {"SELECT * FROM Misure", " (Station=:Filtro0)", "SELECT * FROM Misure WHERE( (Station=:Filtro0))"},
        {"SELECT * FROM Misure ORDER BY Pos", " (Station=:Filtro0)",
         "SELECT * FROM Misure  WHERE( (Station=:Filtro0)) ORDER BY Pos"},
        {"SELECT * FROM Misure WHERE Pos > 1 ORDER BY Pos", "(Day BETWEEN  :AFROM AND :ATO)",
         "SELECT * FROM Misure WHERE((Pos > 1) AND (Day BETWEEN  :AFROM AND :ATO)) ORDER BY Pos"},
        {"SELECT * FROM Orders WHERE Note = 'ORDER BY'", " (Station=:Filtro0)",
         "SELECT * FROM Orders WHERE((Note = 'ORDER BY') AND (Station=:Filtro0))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildSelectionSql(QLatin1String(c.sel), QLatin1String(c.condition)),
                  QLatin1String(c.expected))
            << c.sel;

    // Field names: plain ones as they stand, others as identifiers.
    const std::pair<const char*, const char*> names[] = {
        {"Station", "Station"}, {"_Pos2", "_Pos2"}, {"Data prova", "[Data prova]"},
        {"Order", "[Order]"},   {"2nd", "[2nd]"},   {"a]b", "[a]]b]"},
        {"[Già]", "[Già]"},
    };
    // Brackets are added for a space, a reserved word, a leading digit or a "]", which is doubled
    // inside. "[Già]" is already bracketed and comes back unchanged.
    for (const auto& [name, expected] : names)
        EXPECT_EQ(JetFieldReference(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;

    // The ordered and narrowed selection runs.
    importtest::AccessFilterFixture fx;
    platform::AccessQuery q;
    q.setDatabaseFile(fx.path);
    q.setSql(BuildSelectionSql(QStringLiteral("SELECT * FROM Misure WHERE Force > 2 ORDER BY Force DESC"),
                               QStringLiteral(" (Station=:Filtro0)")));
    // Lower case again, to match "Torino". Its records have Force 7, 3 and 5, so the order 7, 5, 3
    // shows that the ORDER BY still applies after the condition was inserted before it.
    q.paramByName(QStringLiteral("Filtro0")).setText(QStringLiteral("torino"));
    q.open();
    QStringList force;
    for (q.first(); !q.eof(); q.next())
        force << q.fieldByName(QStringLiteral("Force")).asString();
    EXPECT_EQ(force, QStringList({QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("3")}));
}
