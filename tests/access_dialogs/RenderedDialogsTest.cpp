// The dialogs as the user sees them, in both languages: every caption fits its control, the grid
// shows its records; the pictures go to tests/access_dialogs/rendered in the build folder.

#include "AccessDialogsFixture.h"

#include "import/AccessRecordModel.h"
#include "import/TFDlgBuildFilter.h"
#include "import/TFImportAccessDlg.h"
#include "import/TF_Access_Selection.h"
#include "import/TF_DlgNewChn.h"
#include "platform/i18n/Translation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace dialogtest;

namespace {

// Returns the folder for the pictures. mkpath creates missing parent folders and also succeeds
// when the folder is already there, so every call can repeat it.
QString outputFolder() {
    const QString dir = QStringLiteral(VARNOK_BINARY_DIR "/tests/access_dialogs/rendered");
    QDir().mkpath(dir);
    return dir;
}

// Labels and buttons whose text is cut by the layout.
QStringList clippedCaptions(QWidget& dialog) {
    // Compares the width the layout gave each control with the width its text asks for. The dialog
    // must be shown first: isVisible is false for the children of a hidden dialog, and the list
    // would come back empty. Controls on a tab page that is not in front are skipped for the same
    // reason.
    QStringList clipped;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (l->isVisible() && l->width() < l->sizeHint().width())
            clipped << l->objectName() + QStringLiteral(": ") + l->text();
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty() && b->width() < b->sizeHint().width())
            clipped << b->objectName() + QStringLiteral(": ") + b->text();
    return clipped;
}

void render(QWidget& dialog, const QString& name) {
    dialog.show();
    // Lets the pending show and layout events run, so that the widths measured next are the final
    // ones.
    QCoreApplication::processEvents();
    EXPECT_EQ(clippedCaptions(dialog), QStringList()) << name.toStdString();
    // save returns false when the picture cannot be written, so an unusable output folder fails
    // the test too.
    EXPECT_TRUE(dialog.grab().save(outputFolder() + u'/' + name + QStringLiteral(".png")));
}

} // namespace

class RenderedDialogsTest : public DialogTest {};

TEST_F(RenderedDialogsTest, DefinitionAndSelectionDialogsInBothLanguages) {
    CollaudiDb db;
    for (int language : {platform::LanguageItalian, platform::LanguageEnglish}) {
        // The language is set before any dialog of this pass is constructed, so every caption is
        // built in it.
        platform::SetActiveLanguage(language);
        const QString suffix =
            language == platform::LanguageItalian ? QStringLiteral("_it") : QStringLiteral("_en");

        // Declared before the dialog that receives its address, so it is destroyed after that
        // dialog.
        TFImportAccess scratch;
        TFormulaChn& c = scratch.AddFormula();
        c.setName(QStringLiteral("Forza kN"));
        c.setUmis(QStringLiteral("kN"));
        c.setFormula(QStringLiteral("CHN(0)/1000"));
        TFImportAccessDlg definition;
        definition.SetMyFilter(&scratch);
        definition.Edit1->setText(QStringLiteral("Collaudi forza"));
        definition.ED_DBname->setText(db.path);
        definition.Me_Query->setPlainText(
            QStringLiteral("SELECT DISTINCT Key, Station, Giorno\nFROM Collaudi"));
        definition.Me_Load_Query->setPlainText(QStringLiteral("SELECT *\nFROM Collaudi\nORDER BY Force"));
        // The path and both queries are typed in before this click; the field lists used below are
        // filled by connecting.
        definition.SB_Connect->click();
        definition.CB_Fieldkey->setCurrentIndex(0);
        definition.ListBox1->setCurrentRow(4);
        definition.SB_Add->click();
        definition.PageControl1->setCurrentWidget(definition.TS_Targa);
        for (int i = 0; i < 2; ++i) {
            definition.ListBox1->setCurrentRow(1);
            definition.SB_Add->click();
        }
        // Three fields were added in all, but only the two added while TS_Targa was in front may
        // stand in LB_Targa.
        ASSERT_EQ(definition.LB_Targa->count(), 2);
        render(definition, QStringLiteral("definition") + suffix);
        // A second picture of the same dialog: the captions on this page were hidden, and so not
        // measured, during the first one.
        definition.PageControl1->setCurrentWidget(definition.TS_Extra);
        render(definition, QStringLiteral("definition_channels") + suffix);

        TF_DlgNewChn channel;
        channel.ED_Nome->setText(QStringLiteral("Forza kN"));
        channel.ED_Umis->setText(QStringLiteral("kN"));
        channel.ED_Formula->setPlainText(QStringLiteral("MIF(CHN(0)>5, CHN(0)/1000, 0)"));
        channel.ListBox1->addItems({QStringLiteral("CHN(0)=Force"), QStringLiteral("CHN(1)=Speed")});
        render(channel, QStringLiteral("channel") + suffix);

        TFDlgBuildFilter type;
        type.CB_TipoFiltro->setCurrentIndex(0);
        render(type, QStringLiteral("filter_type") + suffix);

        TFImportAccess filter;
        db.configure(filter);
        TF_Access_Selection selection;
        selection.Prepare(filter);
        selection.show();
        selection.CB_Filtro->setCurrentIndex(1);
        selection.ED_Value->setText(QStringLiteral("Torino"));
        selection.SB_AddCond->click();
        selection.LB_Query->clear(); // shown, not applied
        // With the condition list emptied, Find brings back all five records. The condition added
        // afterwards is only there to be seen in the picture; the rows 0, 3 and 4 used below need
        // the unfiltered grid.
        selection.SpeedButton2->click();
        selection.CB_Filtro->setCurrentIndex(1);
        selection.SB_AddCond->click();
        selection.ComboBox1->setCurrentIndex(0);
        selection.SE_Cntfields->setValue(2);
        // Column 0 holds the hidden key, so the current cell is put in column 1.
        for (int row : {0, 3}) {
            selection.DBGrid1->setCurrentIndex(selection.GridModel->index(row, 1));
            selection.SpeedButton1->click();
        }
        render(selection, QStringLiteral("selection") + suffix);
        // The grid draws its records from the first row.
        EXPECT_EQ(selection.DBGrid1->rowAt(0), 0);
        // One pixel below the top edge of row 4 must still belong to row 4, which also proves that
        // the fifth record lies inside the visible part of the grid.
        EXPECT_EQ(selection.DBGrid1->rowAt(selection.DBGrid1->rowViewportPosition(4) + 1), 4);
        EXPECT_EQ(selection.ListBox1->count(), 2);
        EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join(u'|').toStdString();
    }
    // The active language outlives this test, and other dialog tests compare Italian texts, so it
    // is put back.
    platform::SetActiveLanguage(platform::LanguageItalian);
}

namespace {

// The controls that Tab reaches from the first one, in order, by pressing Tab in the shown dialog
// (the inner editors of editable lists and spin boxes count as their control).
QStringList tabWalk(QDialog& dialog, QWidget* first, int steps) {
    // Each name is noted before Tab is pressed, so the first entry is the starting control itself
    // and a walk of 4 steps checks three moves. The walk ends early, with a shorter list, if
    // nothing has the focus.
    dialog.show();
    dialog.activateWindow();
    // focusWidget stays null until the window is active, so the walk cannot begin earlier.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    first->setFocus(Qt::TabFocusReason);
    QStringList names;
    for (int i = 0; i < steps; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            break;
        // Qt gives its inner helper widgets names beginning with "qt_"; the parent is the control
        // that the dialog knows by name.
        if (w->objectName().startsWith(QLatin1String("qt_")) && w->parentWidget())
            w = w->parentWidget(); // the line edit of a spin box, the bar of a tab widget
        // The editor of an editable list is a separate widget that takes the focus; it is reported
        // under the name of its list.
        if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()); combo && combo->lineEdit() == w)
            w = combo;
        names << w->objectName();
        // The key goes to the widget that really has the focus, not to w, which may have been
        // replaced by its parent above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return names;
}

} // namespace

// Tab follows the dialogs' layout: the field buttons between the two lists come after the fields
// list, "Find" after the period it applies.
TEST(TabOrder, FollowsTheLayout) {
    // This test does not use the fixture, so it creates the application, the message sink and the
    // scripted dialogs itself. They are declared outside the blocks and therefore outlive both
    // dialogs.
    ensureApplication();
    testui::RecordingSink sink;
    testui::ScriptedDialogs dialogs;
    {
        TFImportAccessDlg d;
        EXPECT_EQ(tabWalk(d, d.SB_Connect, 10),
                  (QStringList{"SB_Connect", "CB_Fieldkey", "ListBox1", "SB_Add", "SB_Up", "SB_Clear",
                               "SB_Down", "SB_Delete", "PageControl1", "LB_Dati"}));
    }
    {
        TF_Access_Selection d;
        EXPECT_EQ(tabWalk(d, d.ComboBox1, 4),
                  (QStringList{"ComboBox1", "SpeedButton2", "DBGrid1", "SpeedButton1"}));
        // A second walk in the same dialog, started at another control: setting the focus anew
        // makes it independent of where the first walk ended.
        EXPECT_EQ(tabWalk(d, d.SB_ClearCond, 2), (QStringList{"SB_ClearCond", "Btn_Today"}));
    }
}
