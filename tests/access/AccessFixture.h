#pragma once

// The Access fixture shared by the reader and SQL tests, written at test time by JetWriter.

#include "support/JetWriter.h"

#include <QTemporaryDir>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace accesstest {

// Table "Prove": Id, Name (Text 20), City (Text 30), Born (Date/Time), Score (Double), Active
// (Boolean), Cost (Currency), Note (Memo), Small (Integer). Table "Empty" has no rows.
//
//  Id  Name     City      Born                 Score  Active  Cost    Note
//   1  Alpha    Berlin    2023-03-15 10:30     7.5    yes     12.75   "x"
//   2  beta     helsinki  2021-12-02           3      no      NULL    NULL
//   3  Gamma    Helsinki  NULL                 NULL   yes     100     "O'Brien"
//   4  delta    NULL      1899-12-30 (0)       7.5    no      0.0001  "50%"
//   5  Épée     Zürich    9999-12-31 (2958465) -2.5   no      -3      ""
//   6  alpha    berlin    -728 (1898-01-01)    10     yes     5.5     "a_b"
struct Fixture {
    QTemporaryDir dir;
    QString path;

    Fixture() {
        using T = testsupport::JetWriter::Type;
        testsupport::JetWriter w;
        const int t = w.addTable(QStringLiteral("Prove"), {{QStringLiteral("Id"), T::Long},
                                                           {QStringLiteral("Name"), T::Text, 20},
                                                           {QStringLiteral("City"), T::Text, 30},
                                                           {QStringLiteral("Born"), T::DateTime},
                                                           {QStringLiteral("Score"), T::Double},
                                                           {QStringLiteral("Active"), T::Boolean},
                                                           {QStringLiteral("Cost"), T::Currency},
                                                           {QStringLiteral("Note"), T::Memo},
                                                           {QStringLiteral("Small"), T::Integer}});
        const QVariant null;
        // 2023-03-15 is day 45000; 2021-12-02 is day 44532.
        w.addRow(t, {1, "Alpha", "Berlin", 45000.4375, 7.5, true, 12.75, "x", -5});
        w.addRow(t, {2, "beta", "helsinki", 44532.0, 3.0, false, null, null, 0});
        w.addRow(t, {3, "Gamma", "Helsinki", null, null, true, 100.0, "O'Brien", null});
        w.addRow(t, {4, "delta", null, 0.0, 7.5, false, 0.0001, "50%", 32767});
        w.addRow(t, {5, QString::fromUtf8("Épée"), QString::fromUtf8("Zürich"), 2958465.0, -2.5, false, -3.0,
                     "", 1});
        w.addRow(t, {6, "alpha", "berlin", -728.0, 10.0, true, 5.5, "a_b", 2});
        w.addTable(QStringLiteral("Empty"), {{QStringLiteral("K"), T::Text, 10}});
        path = dir.filePath(QStringLiteral("fixture.mdb"));
        w.write(path);
    }
};

} // namespace accesstest
