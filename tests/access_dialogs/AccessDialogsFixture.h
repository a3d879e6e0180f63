#pragma once

// The widgets application of the dialog tests, with HOME in a temporary folder (so the System folder
// and its selection file are private to the test process), and the Access data base the dialogs read.

#include "support/JetWriter.h"
#include "support/TestUi.h"

#include "documents/UserData.h"
#include "import/ImportRegistration.h"
#include "import/TFImportAccess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace dialogtest {

inline void ensureApplication() {
    if (QApplication::instance())
        return;
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    static int argc = 1;
    static char arg0[] = "test_access_dialogs";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
    RegisterImportFilterClasses();
}

// Gives `list` the keyboard focus as Tab does, in its shown and active window: the list then has a
// current row (its first) that the user has not chosen.
inline void tabInto(QListWidget* list) {
    QWidget* window = list->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    list->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(list->currentRow(), 0);
    ASSERT_TRUE(list->selectedItems().isEmpty());
}

inline QString systemFolder() {
    return GetUserDataPath(QStringLiteral("Varnok/System"));
}

// Table "Collaudi": Key, Station, "Linea prova", Giorno (Date/Time), Force.
//   K1  Torino  L 1   2024-05-02 00:00   7
//   K2  Milano  L=2   2024-05-03 00:00   3
//   K3  Città   L 1   today 12:00        5
//   K4  Torino  L 3   2024-05-01 23:59   8
//   K5  Roma    L 2   2024-05-02 12:00   1
struct CollaudiDb {
    QTemporaryDir dir;
    QString path;

    CollaudiDb() {
        using T = testsupport::JetWriter::Type;
        testsupport::JetWriter w;
        const int t = w.addTable(QStringLiteral("Collaudi"), {{QStringLiteral("Key"), T::Text, 10},
                                                              {QStringLiteral("Station"), T::Text, 20},
                                                              {QStringLiteral("Linea prova"), T::Text, 20},
                                                              {QStringLiteral("Giorno"), T::DateTime},
                                                              {QStringLiteral("Force"), T::Double}});
        const double today = QDate(1899, 12, 30).daysTo(QDate::currentDate()) + 0.5;
        w.addRow(t, {"K1", "Torino", "L 1", 45414.0, 7.0});
        w.addRow(t, {"K2", "Milano", "L=2", 45415.0, 3.0});
        w.addRow(t, {"K3", QString::fromUtf8("Città"), "L 1", today, 5.0});
        w.addRow(t, {"K4", "Torino", "L 3", 45413.0 + 1439.0 / 1440.0, 8.0});
        w.addRow(t, {"K5", "Roma", "L 2", 45414.5, 1.0});
        path = dir.filePath(QStringLiteral("collaudi.mdb"));
        EXPECT_TRUE(w.write(path));
    }

    // A filter over the table: plate fields Key, Station, Linea prova, Giorno; data field Force.
    void configure(TFImportAccess& f) const {
        f.DatabaseFile = path;
        f.Sel_Sql = QStringLiteral("SELECT Key, Station, [Linea prova], Giorno, Force FROM Collaudi");
        f.Load_Sql = QStringLiteral("SELECT * FROM Collaudi");
        f.TargaList = {QStringLiteral("Key"), QStringLiteral("Station"), QStringLiteral("Linea prova"),
                       QStringLiteral("Giorno")};
        f.DatiList = {QStringLiteral("Force")};
        f.KeyField = QStringLiteral("Key");
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        QDir(systemFolder()).removeRecursively();
        QDir().mkpath(systemFolder());
    }

    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
};

} // namespace dialogtest
