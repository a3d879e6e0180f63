// The whole import road: an Access filter created through Create import filter (filter type,
// definition dialog, file name), then run from its Import entry (record selection, configuration),
// ending in document windows whose staged tests hold the chosen records.

#include "MainWindowTestSupport.h"
#include "app/MainWindowDialogs.h"
#include "app/Registration.h"
#include "app/TFDlg_Config.h"
#include "app/TFMain.h"
#include "documents/TDBMaster.h"
#include "documents/TFDocument.h"
#include "documents/TF_VnkDocPanel.h"
#include "documents/TVnkConfiguration.h"
#include "import/AccessRecordModel.h"
#include "import/TFDlgBuildFilter.h"
#include "import/TFImportAccess.h"
#include "import/TFImportAccessDlg.h"
#include "import/TF_Access_Selection.h"
#include "import/TF_DlgNewChn.h"
#include "platform/i18n/Translation.h"
#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "support/JetWriter.h"
#include "support/TestUi.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Table "Prove": Key, Station, Giorno, Force, Speed; K1 has three records, K2 two, K3 one.
QString writeDataBase(const QString& folder) {
    using T = testsupport::JetWriter::Type;
    // The keys are interleaved and the Force values of K1 go in as 7, 3, 5, so neither grouping by
    // key nor the order 3, 5, 7 expected at the end can come from the insertion order by chance.
    testsupport::JetWriter w;
    const int t = w.addTable(QStringLiteral("Prove"), {{QStringLiteral("Key"), T::Text, 10},
                                                       {QStringLiteral("Station"), T::Text, 20},
                                                       {QStringLiteral("Giorno"), T::DateTime},
                                                       {QStringLiteral("Force"), T::Double},
                                                       {QStringLiteral("Speed"), T::Double}});
    w.addRow(t, {"K1", "Torino", 45414.0, 7.0, 1.5});
    w.addRow(t, {"K2", "Milano", 45415.0, 3.0, 2.0});
    w.addRow(t, {"K1", "Torino", 45414.0, 3.0, 2.5});
    w.addRow(t, {"K3", "Torino", 45416.0, 8.0, 0.5});
    w.addRow(t, {"K1", "Torino", 45414.0, 5.0, 4.0});
    w.addRow(t, {"K2", "Milano", 45415.0, 8.25, 1.0});
    const QString path = QDir(folder).filePath(QStringLiteral("prove.mdb"));
    EXPECT_TRUE(w.write(path));
    return path;
}

// Runs a query to its end and copies the values out row by row, so the result can still be
// compared after the statement is gone. An empty result gives an empty list, which is why callers
// check the size before indexing.
QList<QVariantList> rows(platform::SqliteConnection& db, const QString& sql) {
    QList<QVariantList> out;
    platform::SqliteStatement st = db.prepare(sql);
    while (st.step()) {
        QVariantList row;
        for (int c = 0; c < st.columnCount(); ++c)
            row << st.columnValue(c);
        out << row;
    }
    return out;
}

// Casts the dialog that opened to the type the script expects. A mismatch is recorded with the
// object name and gives nullptr; callers then return Rejected, so the modal call ends instead of
// going on with a null pointer. The dialog itself must not be null, since the message reads its
// name.
template <class T> T* as(QDialog* dialog) {
    auto* d = qobject_cast<T*>(dialog);
    EXPECT_NE(d, nullptr) << dialog->objectName().toStdString();
    return d;
}

// Makes the entry with exactly this text current, as a click of the user would. The assertion
// leaves just this helper, so after a failure the calling handler still runs on with the old
// selection.
void choose(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.first());
}

} // namespace

TEST(AccessImport, AFilterIsCreatedRunFromTheImportMenuAndItsTestsAreStaged) {
    testapp::ensureApplication();
    mwtest::wipeVarnokFolder();
    RunRegistrations();
    mainWindowDialogs().chooseFilterType = ChooseImportFilterType; // other tests reset the openers
    platform::SetActiveLanguage(platform::LanguageEnglish);
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    QTemporaryDir scratch;
    const QString mdb = writeDataBase(scratch.path());
    const QString configurations = mwtest::varnokFolder(QStringLiteral("Configurations"));
    QDir().mkpath(configurations);
    {
        // The configuration has to be on disk before the import runs, because the chooser script
        // below looks for Std.CFG in the list of the dialog.
        TVnkConfiguration standard;
        standard.addSection(QStringLiteral("Standard"));
        standard.SaveCFG(configurations + QStringLiteral("Std.CFG"));
    }
    auto main = std::make_unique<TFMain>();

    // ---- Create import filter: type, definition, file name.
    dialogs.handlers.push_back([](QDialog* dialog) {
        auto* d = as<TFDlgBuildFilter>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        // The type is looked up by its English caption, so this depends on the language set at the
        // start of the test.
        d->CB_TipoFiltro->setCurrentIndex(
            d->CB_TipoFiltro->findText(QStringLiteral("Import Access MDB data")));
        d->BitBtn1->click();
        return d->result();
    });
    // Captures by reference because it queues a further handler in dialogs and reads mdb; both
    // locals live until the end of the test.
    dialogs.handlers.push_back([&](QDialog* dialog) {
        auto* d = as<TFImportAccessDlg>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->Edit1->setText(QStringLiteral("Prove di forza"));
        d->ED_DBname->setText(mdb);
        // The two queries differ in purpose: this one lists what can be chosen and folds the six
        // records into three rows, K1, K2 and K3, while the loading query below returns the single
        // records sorted by Force.
        d->Me_Query->setPlainText(QStringLiteral("SELECT DISTINCT Key, Station, Giorno FROM Prove"));
        d->Me_Load_Query->setPlainText(QStringLiteral("SELECT * FROM Prove ORDER BY Force"));
        // Connecting comes before the key field is chosen, because the script finds "Key" by
        // searching entries that the combo box must hold by then.
        d->SB_Connect->click();
        d->CB_Fieldkey->setCurrentIndex(d->CB_Fieldkey->findText(QStringLiteral("Key")));
        // The current page decides which list SB_Add fills: fields added here are expected in
        // TargaList, those added after the switch to TS_Dati in DatiList. The order of adding is
        // kept in both lists.
        d->PageControl1->setCurrentWidget(d->TS_Targa);
        for (const char* field : {"Key", "Station", "Giorno"}) {
            choose(d->ListBox1, QString::fromLatin1(field));
            d->SB_Add->click();
        }
        d->PageControl1->setCurrentWidget(d->TS_Dati);
        for (const char* field : {"Force", "Speed"}) {
            choose(d->ListBox1, QString::fromLatin1(field));
            d->SB_Add->click();
        }
        // Queued from inside the running handler, right before the click on SB_AddChn that opens
        // the channel dialog, so that the nested dialog finds its answer waiting.
        dialogs.handlers.push_back([](QDialog* channel) {
            auto* c = as<TF_DlgNewChn>(channel);
            if (!c)
                return int(QDialog::Rejected);
            c->ED_Nome->setText(QStringLiteral("P"));
            c->ED_Umis->setText(QStringLiteral("kW"));
            // Channel numbers count from 0 in the order of the data fields, so this is Force times
            // Speed; for K3 that is 8 * 0.5 = 4.
            c->ED_Formula->setPlainText(QStringLiteral("CHN(0)*CHN(1)"));
            c->BitBtn1->click();
            return c->result();
        });
        d->SB_AddChn->click();
        d->BitBtn1->click();
        return d->result();
    });
    const QString filters = mwtest::varnokFolder(QStringLiteral("Filters"));
    // The name is given without an extension; the file is expected with .CFI added.
    dialogs.fileNames.push_back(filters + QStringLiteral("Prove di forza"));
    main->Definiscifiltriimportazione1->trigger();
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
    const QString cfi = filters + QStringLiteral("Prove di forza.CFI");
    ASSERT_TRUE(QFileInfo::exists(cfi));
    // The new entry has to show up in the running window, without a restart.
    ASSERT_EQ(main->importFilterActions().size(), 1);
    QAction* entry = main->importFilterActions().at(0);
    EXPECT_EQ(entry->text(), QStringLiteral("Prove di forza"));
    {
        // Reads the file into a fresh object, so the checks see what was really stored and not
        // what the dialog left in memory.
        TFImportAccess saved;
        saved.LoadFromFile(cfi);
        EXPECT_EQ(saved.TargaList, (QStringList{"Key", "Station", "Giorno"}));
        EXPECT_EQ(saved.DatiList, (QStringList{"Force", "Speed"}));
        EXPECT_EQ(saved.KeyField, QStringLiteral("Key"));
        EXPECT_EQ(saved.Formulas().size(), 1);
    }

    // ---- Import: select K3 and K1 among the Torino records, then the configuration.
    QString findSql;
    dialogs.handlers.push_back([&](QDialog* dialog) {
        auto* d = as<TF_Access_Selection>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->show();
        // Three rows from six records, the effect of DISTINCT in the selection query.
        EXPECT_EQ(d->GridModel->rowCount(), 3);
        // Index 1 is the field Station, as the condition in findSql confirms further down.
        d->CB_Filtro->setCurrentIndex(1);
        d->ED_Value->setText(QStringLiteral("Torino"));
        d->SB_AddCond->click();
        d->SpeedButton2->click();
        // Copied while the dialog still exists; the text is compared after the import has
        // finished.
        findSql = d->ADO_Qry.sql();
        EXPECT_EQ(d->GridModel->rowCount(), 2);
        // K2 is from Milano and has dropped out, leaving K1 in row 0 and K3 in row 1. Picking row
        // 1 first shows that the files follow the order of picking: K3 becomes TempFile0 and K1
        // becomes TempFile1.
        for (int row : {1, 0}) {
            d->DBGrid1->setCurrentIndex(d->GridModel->index(row, 1));
            d->SpeedButton1->click();
        }
        d->BitBtn1->click();
        return d->result();
    });
    dialogs.handlers.push_back([](QDialog* dialog) {
        auto* chooser = as<TFDlg_Config>(dialog);
        if (!chooser)
            return int(QDialog::Rejected);
        // If the entry is missing, value(0) yields a null pointer and the list is left without a
        // current item, rather than the lookup reading past an empty result.
        chooser->ListBox1->setCurrentItem(
            chooser->ListBox1->findItems(QStringLiteral("Std.CFG"), Qt::MatchExactly).value(0));
        return int(QDialog::Accepted);
    });
    entry->trigger();
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
    // The value goes in as a parameter, so the text carries the placeholder :Filtro0 and not
    // Torino.
    EXPECT_EQ(findSql,
              QStringLiteral("SELECT DISTINCT Key, Station, Giorno FROM Prove WHERE( (Station=:Filtro0))"));
    const QList<TFDocument*> windows = main->documentWindows();
    ASSERT_EQ(windows.size(), 2);

    // Each window stages one test: the records of its key in the loading query's order, with the
    // computed channel.
    const QString system = mwtest::varnokFolder(QStringLiteral("System"));
    // P is worked out by hand from the formula: 3 * 2.5 = 7.5, 5 * 4 = 20 and 7 * 1.5 = 10.5. The
    // samples of K1 stand in rising Force, as the loading query sorts them.
    const struct {
        const char* file;
        const char* key;
        QList<QList<double>> samples; // Force, Speed, P
    } expected[] = {
        {"TempFile0.TXT", "K3", {{8, 0.5, 4}}},
        {"TempFile1.TXT", "K1", {{3, 2.5, 7.5}, {5, 4, 20}, {7, 1.5, 10.5}}},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(windows[i]->windowTitle().trimmed(), system + QLatin1String(expected[i].file));
        TF_VnkDocPanel* panel = windows[i]->VnkDoc();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->DBM().Count(), 1);
        platform::SqliteConnection& db = panel->con1();
        // Sorting by IDKEY brings the records back in the order they were staged, which makes the
        // comparison by position meaningful. The measured values start at the third column, hence
        // the c + 2 below.
        const auto data =
            rows(db, QStringLiteral("SELECT CHN_0, CHN_1, CHN_2, CHN_3, CHN_4 FROM Data ORDER BY IDKEY"));
        ASSERT_EQ(data.size(), expected[i].samples.size());
        for (int r = 0; r < data.size(); ++r) {
            EXPECT_EQ(data[r][0].toInt(), 0);
            EXPECT_EQ(data[r][1].toString(), QStringLiteral("Collaudo"));
            for (int c = 0; c < 3; ++c)
                EXPECT_DOUBLE_EQ(data[r][c + 2].toDouble(), expected[i].samples[r][c]) << r << ' ' << c;
        }
        // The one staged test has one plate record, and its key and station must be those of the
        // selection row that was picked.
        const auto plate = rows(db, QStringLiteral("SELECT TAR_1_0, TAR_3_0 FROM Info"));
        ASSERT_EQ(plate.size(), 1);
        EXPECT_EQ(plate[0][0].toString(), QLatin1String(expected[i].key));
        EXPECT_EQ(plate[0][1].toString(), QStringLiteral("Torino"));
    }
    // The window goes first, while the scripted dialogs and the message sink it may use still
    // exist. The openers and the language belong to the whole process and are put back for the
    // tests that follow.
    main.reset();
    mainWindowDialogs() = MainWindowDialogs();
    platform::SetActiveLanguage(platform::LanguageItalian);
}
