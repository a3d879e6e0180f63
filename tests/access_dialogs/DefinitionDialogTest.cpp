// The definition dialog of the Access filter, its channel dialog and the filter-type dialog: a filter
// defined through the widgets, saved and read back; the field lists; importing another filter file.

#include "AccessDialogsFixture.h"

#include "import/ImportError.h"
#include "import/TFDlgBuildFilter.h"
#include "import/TFImportAccessDlg.h"
#include "import/TF_DlgNewChn.h"
#include "platform/i18n/Translation.h"
#include "platform/stream/LittleEndian.h"
#include "platform/stream/StreamString.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace dialogtest;
using Answer = platform::DialogProvider::Answer;

namespace {

// Works the dialogs of the Access import filter through their widgets, as a user would, and checks
// the lists, the messages and the resulting filter. Modal dialogs are answered by handlers queued
// in dialogs before the click or call that opens them; file names and yes/no answers are queued
// too, and messages gather in sink. A test either goes through Configuration(), where Cancel has
// to leave the filter untouched, or builds the dialog directly on the scratch filter and looks at
// that filter's formulas. The small helpers turn widget contents into string lists, so one
// comparison covers entries and order.
QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList comboItems(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Takes the first entry with exactly this text when there are several. Returns void because the
// ASSERT macros need it; a failed one leaves this helper but not the calling test.
void choose(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->setCurrentItem(found.first());
}

class DefinitionDialogTest : public DialogTest {
protected:
    // A dialog on an empty scratch filter, the data base and loading query filled in and read.
    std::unique_ptr<TFImportAccessDlg>
    readDialog(const QString& loadSql = QStringLiteral("SELECT * FROM Collaudi")) {
        // The dialog keeps working on scratch after this returns, so channel changes show up in
        // scratch.Formulas(). The caller's dialog is a local and is destroyed before the fixture's
        // members.
        auto d = std::make_unique<TFImportAccessDlg>();
        d->SetMyFilter(&scratch);
        d->ED_DBname->setText(db.path);
        d->Me_Load_Query->setPlainText(loadSql);
        // Runs the loading query and fills the fields list and the key box; until then there is
        // nothing to add to the plate or data lists.
        d->SB_Connect->click();
        return d;
    }

    // Answers the next channel dialog: checks its reminder list, fills it and confirms.
    void answerChannel(const QStringList& reminder, const QString& name, const QString& unit,
                       const QString& formula, QStringList* shown = nullptr) {
        // Captured by copy, since the handler runs later, when a button opens the dialog and this
        // call has long returned. The string list behind shown is captured as a pointer and has to
        // live until then.
        dialogs.handlers.push_back([=](QDialog* dialog) {
            auto* c = qobject_cast<TF_DlgNewChn*>(dialog);
            EXPECT_NE(c, nullptr);
            // A dialog of another kind is reported and rejected, so the modal call ends instead of
            // the test using a null pointer.
            if (!c)
                return int(QDialog::Rejected);
            EXPECT_EQ(items(c->ListBox1), reminder);
            // Read before the fields are overwritten below: this is what the dialog itself offered
            // when it opened.
            if (shown)
                *shown = {c->ED_Nome->text(), c->ED_Umis->text(), c->ED_Formula->toPlainText()};
            c->ED_Nome->setText(name);
            c->ED_Umis->setText(unit);
            c->ED_Formula->setPlainText(formula);
            c->BitBtn1->click();
            // Returns what the OK button achieved, not a fixed Accepted, so a dialog that refused
            // the input would show as a failure.
            return c->result();
        });
    }

    // Holds the folder with the data base file, so the file lasts as long as the test does.
    CollaudiDb db;
    // The filter readDialog() gives to the dialog. Tests of the channel buttons check it directly,
    // without confirming the dialog.
    TFImportAccess scratch;
};

} // namespace

TEST_F(DefinitionDialogTest, AFilterDefinedThroughTheWidgetsIsSavedAndReadBack) {
    TFImportAccess filter;
    // Runs inside filter.Configuration() below, while the dialog is open. The captures by
    // reference hold because that call is made within this test.
    dialogs.handlers.push_back([&](QDialog* dialog) {
        auto* d = qobject_cast<TFImportAccessDlg*>(dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        EXPECT_EQ(d->PageControl1->currentWidget(), d->TS_Dati); // the Data page first
        d->Edit1->setText(QStringLiteral("Collaudi forza"));
        // Queued before the click, because the button opens the file choice at once and takes the
        // name from this queue.
        dialogs.fileNames.push_back(db.path);
        d->SB_DBname->click();
        EXPECT_EQ(d->ED_DBname->text(), db.path);
        d->Me_Query->setPlainText(QStringLiteral("SELECT Key, Station, Giorno FROM Collaudi"));
        d->Me_Load_Query->setPlainText(QStringLiteral("SELECT * FROM Collaudi ORDER BY Force"));
        // The field names come from the loading query: SELECT * gives all five columns, while the
        // selection query names just three.
        d->SB_Connect->click();
        const QStringList all{"Key", "Station", "Linea prova", "Giorno", "Force"};
        EXPECT_EQ(items(d->ListBox1), all);
        EXPECT_EQ(comboItems(d->CB_Fieldkey), all);
        d->CB_Fieldkey->setCurrentIndex(0);

        // The visible page decides which list the Add button fills, so the page is changed before
        // the fields are added.
        d->PageControl1->setCurrentWidget(d->TS_Targa);
        for (const char* field : {"Station", "Giorno"}) {
            choose(d->ListBox1, QString::fromLatin1(field));
            d->SB_Add->click();
        }
        d->PageControl1->setCurrentWidget(d->TS_Dati);
        // Force is the last of Key, Linea prova and Force. Once it has moved to the data list no
        // row is left at its position, so the choice falls back to Linea prova.
        choose(d->ListBox1, QStringLiteral("Force"));
        d->SB_Add->click();
        // The choice stays at the position, or moves to the one before after the last.
        EXPECT_EQ(d->ListBox1->currentItem()->text(), QStringLiteral("Linea prova"));
        EXPECT_EQ(items(d->ListBox1), (QStringList{"Key", "Linea prova"}));

        d->PageControl1->setCurrentWidget(d->TS_Extra);
        // CHN(0) is the first entry of the data list. The second channel gets the same reminder:
        // channels already defined are not offered as inputs.
        answerChannel({QStringLiteral("CHN(0)=Force")}, QStringLiteral("Forza kN"), QStringLiteral("kN"),
                      QStringLiteral("CHN(0)/1000"));
        d->SB_AddChn->click();
        answerChannel({QStringLiteral("CHN(0)=Force")}, QStringLiteral("Doppia"), QStringLiteral("N"),
                      QStringLiteral("CHN(0)*2\n+0"));
        d->SB_AddChn->click();
        EXPECT_EQ(items(d->ListBox2), (QStringList{"Forza kN[kN]=CHN(0)/1000", "Doppia[N]=CHN(0)*2\n+0"}));
        d->BitBtn1->click();
        return d->result();
    });
    // Shows the dialog, which the handler above fills in and confirms; true means the dialog's
    // content was taken over into the filter.
    ASSERT_TRUE(filter.Configuration());
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();

    const QString cfi = systemFolder() + QStringLiteral("forza.CFI");
    filter.SaveToFile(cfi);
    // The class is read from the file before an object is made for it, so the file itself has to
    // tell which kind of filter it holds.
    ASSERT_EQ(TFileImport::ReadClass(cfi), &TFImportAccess::StaticClass());
    TFImportAccess back;
    back.LoadFromFile(cfi);
    EXPECT_EQ(back.FilterTitle(), QStringLiteral("Collaudi forza"));
    EXPECT_EQ(back.DatabaseFile, db.path);
    EXPECT_EQ(back.Sel_Sql, QStringLiteral("SELECT Key, Station, Giorno FROM Collaudi"));
    EXPECT_EQ(back.Load_Sql, QStringLiteral("SELECT * FROM Collaudi ORDER BY Force"));
    EXPECT_EQ(back.TargaList, (QStringList{"Station", "Giorno"}));
    EXPECT_EQ(back.DatiList, QStringList{QStringLiteral("Force")});
    EXPECT_EQ(back.KeyField, QStringLiteral("Key"));
    // The line break inside the second formula must survive the file, so the texts are compared
    // whole.
    QStringList channels;
    back.ItemsToList(channels);
    EXPECT_EQ(channels, (QStringList{"Forza kN[kN]=CHN(0)/1000", "Doppia[N]=CHN(0)*2\n+0"}));

    // Cancel leaves the filter as it was, channels included.
    dialogs.handlers.push_back([&](QDialog* dialog) {
        auto* d = qobject_cast<TFImportAccessDlg*>(dialog);
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("Collaudi forza"));
        // On reopening, the dialog starts from the filter's stored values: the plate list is
        // filled without reading the data base again.
        EXPECT_EQ(items(d->LB_Targa), (QStringList{"Station", "Giorno"}));
        EXPECT_EQ(d->ListBox2->count(), 2);
        d->Edit1->setText(QStringLiteral("changed"));
        d->ListBox2->setCurrentRow(0);
        // Deletes from the dialog's own copy of the channels. The filter still has both after
        // Cancel, as the count at the end shows.
        d->SB_DelChn->click();
        EXPECT_EQ(d->ListBox2->count(), 1);
        d->BitBtn2->click();
        return d->result();
    });
    EXPECT_FALSE(filter.Configuration());
    EXPECT_EQ(filter.FilterTitle(), QStringLiteral("Collaudi forza"));
    EXPECT_EQ(filter.Formulas().size(), 2);
}

TEST_F(DefinitionDialogTest, FieldListButtonsActOnTheActiveList) {
    // The query names Force twice, and the fields list keeps both, which sets up the duplicate
    // case below.
    auto d = readDialog(QStringLiteral("SELECT Force, Station, Force, Key FROM Collaudi"));
    EXPECT_EQ(items(d->ListBox1), (QStringList{"Force", "Station", "Force", "Key"}));

    // Nothing chosen: a message for Add and Delete, nothing for the moves.
    d->ListBox1->setCurrentRow(-1);
    d->SB_Add->click();
    d->LB_Dati->setCurrentRow(-1);
    d->SB_Delete->click();
    d->SB_Up->click();
    d->SB_Down->click();
    // Two messages from four clicks: Add and Delete complain, in that order, while Up and Down
    // stay silent.
    EXPECT_EQ(sink.messages, (QStringList{"Selezionare un campo!", "Selezionare l'elemento da eliminare!"}));
    sink.messages.clear();

    // A field already in the active list leaves the fields list without being added twice.
    d->ListBox1->setCurrentRow(0);
    // Moves the first Force to the data list; the second stays behind. Adding that one as well
    // leaves a single Force in the data list and none in the fields list.
    d->SB_Add->click();
    choose(d->ListBox1, QStringLiteral("Force"));
    d->SB_Add->click();
    EXPECT_EQ(items(d->LB_Dati), QStringList{QStringLiteral("Force")});
    EXPECT_EQ(items(d->ListBox1), (QStringList{"Station", "Key"}));
    choose(d->ListBox1, QStringLiteral("Key"));
    d->SB_Add->click();
    EXPECT_EQ(d->ListBox1->currentRow(), 0); // the last removed: the one before

    // Moves: down on the first of two, up on the first does nothing.
    d->LB_Dati->setCurrentRow(0);
    // The chosen row moves with its field, from 0 to 1. A second Down finds it last and changes
    // nothing, and of the two Ups that follow the first swaps the fields back and the second has
    // no effect.
    d->SB_Down->click();
    EXPECT_EQ(items(d->LB_Dati), (QStringList{"Key", "Force"}));
    EXPECT_EQ(d->LB_Dati->currentRow(), 1);
    d->SB_Down->click();
    EXPECT_EQ(items(d->LB_Dati), (QStringList{"Key", "Force"}));
    d->SB_Up->click();
    d->SB_Up->click();
    EXPECT_EQ(items(d->LB_Dati), (QStringList{"Force", "Key"}));
    EXPECT_EQ(d->LB_Dati->currentRow(), 0);

    // The Plate page's list is apart; the Extra channels page acts on the data list.
    d->PageControl1->setCurrentWidget(d->TS_Targa);
    // Station is the one field left, and it goes to the plate list because that page is now in
    // front; the data list keeps Force and Key.
    d->ListBox1->setCurrentRow(0);
    d->SB_Add->click();
    EXPECT_EQ(items(d->LB_Targa), QStringList{QStringLiteral("Station")});
    d->PageControl1->setCurrentWidget(d->TS_Extra);
    EXPECT_EQ(d->ActiveList(), d->LB_Dati);

    // Delete gives the field back to the fields list (Read again); Clear asks and does not.
    d->LB_Dati->setCurrentRow(1);
    d->SB_Delete->click();
    EXPECT_EQ(items(d->LB_Dati), QStringList{QStringLiteral("Force")});
    EXPECT_EQ(items(d->ListBox1), QStringList{QStringLiteral("Key")});
    // Answers the two Clear clicks in order: No leaves the list as it is, Yes empties it.
    dialogs.answers = {Answer::No, Answer::Yes};
    d->SB_Clear->click();
    EXPECT_EQ(d->LB_Dati->count(), 1);
    d->SB_Clear->click();
    EXPECT_EQ(d->LB_Dati->count(), 0);
    // Force is gone from the data list and has not come back here, in contrast to Key, which
    // Delete returned. Reading again is how the user gets it back.
    EXPECT_EQ(items(d->ListBox1), QStringList{QStringLiteral("Key")});
    EXPECT_EQ(dialogs.questions.value(0), QStringLiteral("Vuoi svuotare la lista corrente?"));
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
}

TEST_F(DefinitionDialogTest, ReadReportsAMissingDataBaseAndAQueryTheReaderRefuses) {
    auto d = readDialog();
    ASSERT_EQ(d->ListBox1->count(), 5);
    d->CB_Fieldkey->setEditText(QStringLiteral("Key"));

    d->Me_Load_Query->setPlainText(QStringLiteral("SELECT Nothing FROM Collaudi"));
    d->SB_Connect->click();
    ASSERT_EQ(sink.messages.size(), 1);
    // An error of the reader is shown as the exception's class name, a tab and its message, and
    // that message names the unknown field.
    EXPECT_TRUE(sink.messages[0].startsWith(QStringLiteral("AccessError\t")))
        << sink.messages[0].toStdString();
    EXPECT_TRUE(sink.messages[0].contains(QStringLiteral("Nothing")));
    EXPECT_EQ(d->ListBox1->count(), 5); // the lists stay as they were

    // A file that does not exist gets the dialog's own translated message and not an AccessError
    // text.
    d->ED_DBname->setText(db.path + QStringLiteral(".gone"));
    d->SB_Connect->click();
    EXPECT_EQ(sink.messages.value(1), QStringLiteral("Database non trovato!"));
    EXPECT_EQ(d->ListBox1->count(), 5);
    EXPECT_EQ(d->CB_Fieldkey->currentText(), QStringLiteral("Key"));

    // The dialog is still usable.
    d->ED_DBname->setText(db.path);
    d->Me_Load_Query->setPlainText(QStringLiteral("SELECT Key, Force FROM Collaudi"));
    d->SB_Connect->click();
    EXPECT_EQ(items(d->ListBox1), (QStringList{"Key", "Force"}));
    // The key text was typed before the failures and is still there after a successful read that
    // replaced the list of fields.
    EXPECT_EQ(d->CB_Fieldkey->currentText(), QStringLiteral("Key"));
    EXPECT_EQ(sink.messages.size(), 2);
}

TEST_F(DefinitionDialogTest, ChannelsAreModifiedAndDeletedOnTheScratchFilter) {
    auto d = readDialog();
    // Rows follow the order of SELECT *: Key, Station, Linea prova, Giorno, Force, so Force is 4
    // and Key is 0.
    d->ListBox1->setCurrentRow(4); // Force
    d->SB_Add->click();
    d->ListBox1->setCurrentRow(0); // Key
    d->SB_Add->click();
    // Channel numbers follow the order of the data list, not of the table: Force was added first
    // and is CHN(0), Key is CHN(1). Adding or moving fields therefore changes what a formula
    // refers to.
    answerChannel({"CHN(0)=Force", "CHN(1)=Key"}, QStringLiteral("P"), QStringLiteral("kW"),
                  QStringLiteral("CHN(0)*CHN(1)"));
    d->SB_AddChn->click();
    // Modify works only with a channel chosen, and shows the channel.
    d->ListBox2->setCurrentRow(-1);
    d->SB_EditChn->click();
    // The one queued handler was used up by Add, and the count of dialogs stays at 1, so Modify
    // opened nothing.
    EXPECT_TRUE(dialogs.handlers.empty());
    EXPECT_EQ(dialogs.dialogs.size(), 1);
    QStringList shown;
    d->ListBox2->setCurrentRow(0);
    // shown is filled when the click below runs the handler, so it is checked after that click and
    // not here.
    answerChannel({"CHN(0)=Force", "CHN(1)=Key"}, QStringLiteral("P2"), QStringLiteral("W"),
                  QStringLiteral("MIF(CHN(0)>5, 1, 0)"), &shown);
    d->SB_EditChn->click();
    // The dialog gets name, unit and formula back as three separate texts, although the list shows
    // them joined as P[kW]=CHN(0)*CHN(1).
    EXPECT_EQ(shown, (QStringList{"P", "kW", "CHN(0)*CHN(1)"}));
    EXPECT_EQ(items(d->ListBox2), QStringList{QStringLiteral("P2[W]=MIF(CHN(0)>5, 1, 0)")});
    // A cancelled channel dialog changes nothing.
    d->SB_AddChn->click();
    EXPECT_EQ(scratch.Formulas().size(), 1);
    d->ListBox2->setCurrentRow(0);
    d->SB_DelChn->click();
    EXPECT_TRUE(scratch.Formulas().isEmpty());
    EXPECT_EQ(d->ListBox2->count(), 0);
}

// A list reached with Tab has a current row that nobody chose: the delete buttons ask for a choice.
TEST_F(DefinitionDialogTest, DeleteNeedsAChosenEntryNotJustTheFocus) {
    auto d = readDialog();
    d->ListBox1->setCurrentRow(4); // Force
    d->SB_Add->click();
    answerChannel({"CHN(0)=Force"}, QStringLiteral("P"), QStringLiteral("kW"), QStringLiteral("CHN(0)*2"));
    d->SB_AddChn->click();
    // Adding may leave the new entry selected, and tabInto() insists on a list with a current row
    // and no selection.
    d->LB_Dati->clearSelection();
    tabInto(d->LB_Dati);
    d->SB_Delete->click();
    EXPECT_EQ(items(d->LB_Dati), QStringList{QStringLiteral("Force")});
    // The message is the one for an empty choice: the button must go by the selection, because
    // currentRow() is 0 here and would delete Force.
    EXPECT_EQ(sink.messages, QStringList{QStringLiteral("Selezionare l'elemento da eliminare!")});
    d->PageControl1->setCurrentWidget(d->TS_Extra);
    d->ListBox2->clearSelection();
    tabInto(d->ListBox2);
    d->SB_DelChn->click();
    EXPECT_EQ(scratch.Formulas().size(), 1);
    d->SB_EditChn->click(); // no channel chosen: no dialog
    // The single dialog is the one that created the channel; Modify goes by the selection as well.
    EXPECT_EQ(dialogs.dialogs.size(), 1);
}

TEST_F(DefinitionDialogTest, ImportTakesTheSettingsOfAnotherAccessFilterFile) {
    // The source of the import: configured, given one channel and saved, then used below as the
    // list of expected values.
    TFImportAccess other;
    db.configure(other);
    other.SetFilterTitle(QStringLiteral("Altro"));
    TFormulaChn& c = other.AddFormula();
    c.setName(QStringLiteral("F2"));
    c.setUmis(QStringLiteral("N"));
    c.setFormula(QStringLiteral("CHN(0)*2"));
    const QString good = systemFolder() + QStringLiteral("other.CFI");
    other.SaveToFile(good);

    // Files the dialog refuses: not a filter file, another class, an Access part cut short.
    const QString garbage = systemFolder() + QStringLiteral("garbage.CFI");
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("not a filter");
    g.close();
    // Begins with the same header text as a filter file but names another class, so it can be
    // refused for its class alone. The block closes the file, which writes it out before the
    // dialog reads it.
    const QString foreign = systemFolder() + QStringLiteral("foreign.CFI");
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        WriteStreamString(f, QStringLiteral("IMPORTFILEHEADER"));
        WriteStreamString(f, QStringLiteral("TFImportCsv"));
        platform::writeInt32(f, 1);
        WriteStreamString(f, QStringLiteral("csv"));
    }
    // Drops the last six bytes of a good file. Header and class name are intact, so the fault
    // shows after part of the settings has already been read.
    const QString cut = systemFolder() + QStringLiteral("cut.CFI");
    {
        QFile in(good);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().chopped(6));
    }

    auto d = std::make_unique<TFImportAccessDlg>();
    // A channel of its own in the scratch filter, to prove that a refused file leaves the channels
    // alone and that an accepted one replaces them.
    TFormulaChn& mine = scratch.AddFormula();
    mine.setName(QStringLiteral("Mine"));
    d->SetMyFilter(&scratch);
    d->Edit1->setText(QStringLiteral("typed"));
    for (const QString& file : {garbage, foreign, cut}) {
        dialogs.fileNames.push_back(file);
        d->SpeedButton2->click();
    }
    // One message for each refused file, and the typed title and the channel stay. For the cut
    // file this means nothing may be applied until the whole file has been read.
    EXPECT_EQ(sink.messages, (QStringList{"Filtro non valido!", "Filtro non valido!", "Filtro non valido!"}));
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("typed"));
    ASSERT_EQ(scratch.Formulas().size(), 1);
    EXPECT_EQ(scratch.Formulas()[0]->name(), QStringLiteral("Mine"));

    dialogs.fileNames.push_back(good);
    d->SpeedButton2->click();
    EXPECT_EQ(sink.messages.size(), 3);
    EXPECT_EQ(d->Edit1->text(), QStringLiteral("Import Access MDB data")); // the type's name, not the title
    EXPECT_EQ(d->ED_DBname->text(), db.path);
    EXPECT_EQ(d->Me_Query->toPlainText(), other.Sel_Sql);
    EXPECT_EQ(d->Me_Load_Query->toPlainText(), other.Load_Sql);
    EXPECT_EQ(items(d->LB_Targa), other.TargaList);
    EXPECT_EQ(items(d->LB_Dati), other.DatiList);
    EXPECT_EQ(d->CB_Fieldkey->currentText(), QStringLiteral("Key"));
    // The channel "Mine" is gone: importing replaces the channels, it does not add to them.
    EXPECT_EQ(items(d->ListBox2), QStringList{QStringLiteral("F2[N]=CHN(0)*2")});
    TFImportAccess taken;
    // TakeInto() copies the dialog's content to a filter without closing the dialog, so the plate
    // list can be compared with the source.
    d->TakeInto(taken);
    EXPECT_EQ(taken.TargaList, other.TargaList);
}

TEST_F(DefinitionDialogTest, TextsFollowTheActiveLanguage) {
    struct Case {
        int language;
        const char* title;
        const char* read;
        const char* plate;
        const char* addHint;
        const char* notFound;
    };
    const Case cases[] = {
        {platform::LanguageItalian, "Filtro importazione tabelle Access", "Leggi", "Targa", "Aggiungi",
         "Database non trovato!"},
        {platform::LanguageEnglish, "Filter import Access Table", "Read", "Plate", "Add",
         "Database not found!"},
    };
    for (const Case& c : cases) {
        // Set before the dialog is built, so the captions are checked as the constructor makes
        // them.
        platform::SetActiveLanguage(c.language);
        TFImportAccessDlg d;
        EXPECT_EQ(d.windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(d.SB_Connect->text(), QLatin1String(c.read));
        EXPECT_EQ(d.PageControl1->tabText(0), QLatin1String(c.plate));
        EXPECT_EQ(d.SB_Add->toolTip(), QLatin1String(c.addHint));
        // No data base name was entered, which counts as a file not found. takeLast() removes the
        // message, so the next language is compared with its own.
        d.SB_Connect->click();
        EXPECT_EQ(sink.messages.takeLast(), QLatin1String(c.notFound));
    }
    // A change of language while the channel dialog is open gives each form its own captions.
    TFImportAccessDlg d;
    // Declared after its parent and so destroyed first. It leaves the parent's children in time,
    // and the parent does not try to delete an object on the stack.
    TF_DlgNewChn channel(&d);
    // The loop ended in English, so both forms were built with English captions and have to change
    // while they exist. Each caption belongs to another form, which shows that neither form takes
    // the other's texts.
    platform::SetActiveLanguage(platform::LanguageItalian);
    EXPECT_EQ(channel.LabelNome->text(), QStringLiteral("Nome canale"));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Titolo filtro"));
    platform::SetActiveLanguage(platform::LanguageItalian);
}

TEST_F(DefinitionDialogTest, TheFilterTypeDialogListsTheRegisteredTypes) {
    // Serves the first call of ChooseImportFilterType alone; the second, at the end, finds no
    // handler and counts as cancelled.
    dialogs.handlers.push_back([](QDialog* dialog) {
        auto* d = qobject_cast<TFDlgBuildFilter*>(dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        EXPECT_EQ(d->CB_TipoFiltro->itemText(0), QStringLiteral("Import Access MDB data"));
        // The box and the class registry must have the same number and order of entries, because
        // the chosen row is used as the index of the class.
        EXPECT_EQ(d->CB_TipoFiltro->count(), ImportFilterClasses().Count());
        d->BitBtn1->click(); // nothing chosen: stays open
        // Rejected is also the result of a dialog that has not been closed yet, so OK without a
        // choice must leave it unchanged.
        EXPECT_EQ(d->result(), int(QDialog::Rejected));
        d->CB_TipoFiltro->setCurrentIndex(0);
        d->BitBtn1->click();
        return d->result();
    });
    // Returns the row chosen in the box, which ImportFilterClassAt() turns into the class; -1
    // stands for no choice, since 0 is a valid row.
    EXPECT_EQ(ChooseImportFilterType(nullptr), 0);
    EXPECT_EQ(ImportFilterClassAt(0), &TFImportAccess::StaticClass());
    EXPECT_EQ(ChooseImportFilterType(nullptr), -1); // cancelled
}
