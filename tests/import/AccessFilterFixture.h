#pragma once

// An Access data base for the filter tests, written at test time, and a private Documents folder.

#include "support/JetWriter.h"

#include <QTemporaryDir>

namespace importtest {

// Table "Misure": Key, Station, Day (Date/Time), Force, Speed, Pos, Note.
//   Key  Station   Day          Force  Speed  Pos  Note
//   A1   Torino    2024-05-02   7      1.5    3    "first"
//   B2   Milano    2024-05-03   3      2      2    "tab\there"
//   A1   Torino    2024-05-02   3      2.5    1    "cr\rcut"
//   B2   Milano    2024-05-03   8.25   0.5    1    NULL
//   A1   Torino    2024-05-02   5      4      2    "Città"
//   C3   Roma      NULL         NULL   1      1    NULL
struct AccessFilterFixture {
    QTemporaryDir dir;
    QString path;

    AccessFilterFixture() {
        using T = testsupport::JetWriter::Type;
        testsupport::JetWriter w;
        const int t = w.addTable(QStringLiteral("Misure"), {{QStringLiteral("Key"), T::Text, 10},
                                                            {QStringLiteral("Station"), T::Text, 20},
                                                            {QStringLiteral("Day"), T::DateTime},
                                                            {QStringLiteral("Force"), T::Double},
                                                            {QStringLiteral("Speed"), T::Double},
                                                            {QStringLiteral("Pos"), T::Long},
                                                            {QStringLiteral("Note"), T::Text, 40}});
        const QVariant null;
        const double may2 = 45414, may3 = 45415;
        w.addRow(t, {"A1", "Torino", may2, 7.0, 1.5, 3, "first"});
        w.addRow(t, {"B2", "Milano", may3, 3.0, 2.0, 2, "tab\there"});
        w.addRow(t, {"A1", "Torino", may2, 3.0, 2.5, 1, "cr\rcut"});
        w.addRow(t, {"B2", "Milano", may3, 8.25, 0.5, 1, null});
        w.addRow(t, {"A1", "Torino", may2, 5.0, 4.0, 2, QString::fromUtf8("Città")});
        w.addRow(t, {"C3", "Roma", null, null, 1.0, 1, null});
        path = dir.filePath(QStringLiteral("misure.mdb"));
        w.write(path);
    }
};

} // namespace importtest
