/*
 * Exercises the translation layer from table lookup up to live widgets. A table is registered
 * under a form name, the process-wide active language picks the column, and a component parented
 * to a dialog copies captions into the widgets by object name and repeats this when the language
 * changes. The fixture sets Italian before and after each test because that language is shared
 * state, while registered tables stay behind, so the tests use different form names. The last test
 * covers the texts Qt itself supplies.
 */
#include "platform/i18n/Translation.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/QtCatalogue.h"
#include "platform/i18n/TranslationTable.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// QApplication keeps a reference to argc and uses argv for its whole life, so these must not be
// locals of a function that returns.
int argc = 1;
char arg0[] = "test_i18n";
char* argv[] = {arg0, nullptr};

// Built on first use and never deleted. Qt allows one application object per process, so the tests
// share it, and leaving it alive avoids tearing down the GUI during static destruction.
QApplication& app() {
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Restores the dispatcher's language after each test.
class I18nTest : public ::testing::Test {
protected:
    // The application must exist before a test creates a widget. Setting Italian here also gives
    // the signal tests a known starting language.
    void SetUp() override {
        app();
        SetActiveLanguage(LanguageItalian);
    }
    void TearDown() override { SetActiveLanguage(LanguageItalian); }
};

// Captions are keyed by object name, and these names must match those set in SampleForm. OkB
// appears twice: once for its text and once for the "toolTip" property. IDS_1 has an empty English
// text, which the fallback case relies on.
TranslationTable sampleTable(const QString& form) {
    return TranslationTable(form)
        .addText(QStringLiteral("IDS_0"), QStringLiteral("Filtro non valido!"),
                 QStringLiteral("Filter invalid!"))
        .addText(QStringLiteral("IDS_1"), QStringLiteral("Solo italiano"), QString())
        .addCaption(QStringLiteral("Dlg"), QStringLiteral("Finestra"), QStringLiteral("Window"))
        .addCaption(QStringLiteral("LB_Title"), QStringLiteral("Titolo"), QStringLiteral("Title"))
        .addCaption(QStringLiteral("OkB"), QStringLiteral("&Conferma"), QStringLiteral("&Confirm"))
        .addCaption(QStringLiteral("OkB"), QStringLiteral("Conferma le scelte"), QStringLiteral("Confirm"),
                    "toolTip")
        .addCaption(QStringLiteral("File1"), QStringLiteral("&File"), QStringLiteral("&File"))
        .addCaption(QStringLiteral("Exit1"), QStringLiteral("E&sci"), QStringLiteral("E&xit"))
        .addCaption(QStringLiteral("GB_Data"), QStringLiteral("Dati"), QStringLiteral("Data"))
        .addCaption(QStringLiteral("TS_Series"), QStringLiteral("Serie"), QStringLiteral("Series"));
}

TEST_F(I18nTest, LanguageNumbersAndFallback) {
    EXPECT_EQ(LanguageNames(), QStringList({QStringLiteral("Italiano"), QStringLiteral("English")}));
    // Numbers 1 and 2 are kept and the rest read as 1: requesting 3, 99, 0 or -1 leaves 1 active.
    const struct {
        int requested;
        int active;
    } cases[] = {{1, 1}, {2, 2}, {0, 1}, {3, 1}, {99, 1}, {-1, 1}};
    for (const auto& c : cases) {
        SetActiveLanguage(c.requested);
        EXPECT_EQ(ActiveLanguage(), c.active) << c.requested;
    }
}

TEST_F(I18nTest, TextsAreKeyedByFormAndIdentifier) {
    // Both forms define IDS_0, so a lookup that ignored the form name would return the wrong text
    // for one of them.
    RegisterTranslationTable(sampleTable(QStringLiteral("FormA")));
    RegisterTranslationTable(
        TranslationTable(QStringLiteral("FormB"))
            .addText(QStringLiteral("IDS_0"), QStringLiteral("Altro"), QStringLiteral("Other")));
    const QString dflt = QStringLiteral("default");
    const struct {
        int language;
        const char* form;
        const char* id;
        const char* expected;
    } cases[] = {
        {1, "FormA", "IDS_0", "Filtro non valido!"},
        {2, "FormA", "IDS_0", "Filter invalid!"},
        {2, "FormB", "IDS_0", "Other"}, // same identifier, other form, other text
        {1, "FormB", "IDS_0", "Altro"},
        {0, "FormA", "IDS_0", "Filtro non valido!"}, // unknown numbers read as Italian
        {3, "FormA", "IDS_0", "Filtro non valido!"},
        {99, "FormB", "IDS_0", "Altro"},
        {2, "FormA", "IDS_1", "Solo italiano"}, // no English text: the Italian one
        {2, "FormA", "IDS_9", "default"},       // unknown identifier
        {1, "NoSuchForm", "IDS_0", "default"},  // unknown form
    };
    for (const auto& c : cases) {
        SetActiveLanguage(c.language);
        EXPECT_EQ(GetTextOrDefault(QString::fromLatin1(c.form), QString::fromLatin1(c.id), dflt),
                  QString::fromUtf8(c.expected))
            << c.language << " " << c.form << " " << c.id;
        // NoSuchForm has no table, so the pointer is null for that row and just the lookup above
        // is checked.
        const TranslationTable* t = FindTranslationTable(QString::fromLatin1(c.form));
        // The table answers for any language number without the dispatcher, too.
        if (t) {
            // The raw number is passed on, for example 99, so the table must do its own fallback
            // to Italian instead of relying on the active language.
            EXPECT_EQ(t->textOrDefault(QString::fromLatin1(c.id), dflt, c.language),
                      QString::fromUtf8(c.expected));
        }
    }
}

TEST_F(I18nTest, ReRegisteringReplacesAndKeepsOldReferencesValid) {
    // This reference is held across the second registration under the same name. New lookups must
    // give "due", while the replaced table must stay alive and still answer "uno" through the old
    // reference.
    const TranslationTable& first =
        RegisterTranslationTable(TranslationTable(QStringLiteral("FormR"))
                                     .addText(QStringLiteral("IDS_0"), QStringLiteral("uno"), QString()));
    RegisterTranslationTable(TranslationTable(QStringLiteral("FormR"))
                                 .addText(QStringLiteral("IDS_0"), QStringLiteral("due"), QString()));
    EXPECT_EQ(GetTextOrDefault(QStringLiteral("FormR"), QStringLiteral("IDS_0")), QStringLiteral("due"));
    EXPECT_EQ(first.textOrDefault(QStringLiteral("IDS_0"), QString(), 1), QStringLiteral("uno"));
}

// A small form with the kinds of objects that carry captions.
struct SampleForm {
    // The widgets get names but no captions, so a text found later must have come from the table.
    // The dialog owns the children through Qt parenting, hence the raw pointers.
    SampleForm() {
        dialog.setObjectName(QStringLiteral("Dlg"));
        title = new QLabel(&dialog);
        title->setObjectName(QStringLiteral("LB_Title"));
        ok = new QPushButton(&dialog);
        ok->setObjectName(QStringLiteral("OkB"));
        menu = new QMenu(&dialog);
        menu->setObjectName(QStringLiteral("File1"));
        exit = menu->addAction(QString());
        exit->setObjectName(QStringLiteral("Exit1"));
        box = new QGroupBox(&dialog);
        box->setObjectName(QStringLiteral("GB_Data"));
        tabs = new QTabWidget(&dialog);
        // Has no object name, so no caption can match it and its tab must keep "untouched".
        auto* other = new QWidget;
        tabs->addTab(other, QStringLiteral("untouched"));
        page = new QWidget;
        page->setObjectName(QStringLiteral("TS_Series"));
        // Added second, so it is tab 1. The tab text belongs to the QTabWidget and not to the
        // page, so the translation has to go from the page named TS_Series to its tab.
        tabs->addTab(page, QString());
    }
    QDialog dialog;
    QLabel* title;
    QPushButton* ok;
    QMenu* menu;
    QAction* exit;
    QGroupBox* box;
    QTabWidget* tabs;
    QWidget* page;
};

TEST_F(I18nTest, FormTranslationAppliesCaptionsAndFollowsTheDispatcher) {
    const TranslationTable& table = RegisterTranslationTable(sampleTable(QStringLiteral("FormC")));
    SampleForm f;
    // Set before the component exists: its constructor must apply the current language itself,
    // since no change signal will follow.
    SetActiveLanguage(LanguageEnglish);
    // Not deleted here, because the dialog is its parent and destroys it.
    auto* tr = new FormTranslation(&f.dialog, table);
    EXPECT_EQ(tr->parent(), &f.dialog);
    EXPECT_EQ(tr->language(), LanguageEnglish);
    EXPECT_EQ(f.dialog.windowTitle(), QStringLiteral("Window"));
    EXPECT_EQ(f.title->text(), QStringLiteral("Title"));
    EXPECT_EQ(f.ok->text(), QStringLiteral("&Confirm"));
    EXPECT_EQ(f.ok->toolTip(), QStringLiteral("Confirm"));
    EXPECT_EQ(f.menu->title(), QStringLiteral("&File"));
    EXPECT_EQ(f.exit->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(f.box->title(), QStringLiteral("Data"));
    EXPECT_EQ(f.tabs->tabText(1), QStringLiteral("Series"));
    EXPECT_EQ(f.tabs->tabText(0), QStringLiteral("untouched"));
    EXPECT_EQ(tr->GetTextOrDefault(QStringLiteral("IDS_0")), QStringLiteral("Filter invalid!"));

    // Created after construction, so the count covers just the switch that follows.
    QSignalSpy spy(tr, &FormTranslation::languageChanged);
    SetActiveLanguage(LanguageItalian);
    // Must stop the test on failure, since the next line reads the first recorded signal.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), LanguageItalian);
    EXPECT_EQ(f.dialog.windowTitle(), QStringLiteral("Finestra"));
    EXPECT_EQ(f.ok->text(), QStringLiteral("&Conferma"));
    EXPECT_EQ(f.ok->toolTip(), QStringLiteral("Conferma le scelte"));
    EXPECT_EQ(f.exit->text(), QStringLiteral("E&sci"));
    EXPECT_EQ(f.tabs->tabText(1), QStringLiteral("Serie"));
    EXPECT_EQ(tr->GetTextOrDefault(QStringLiteral("IDS_0")), QStringLiteral("Filtro non valido!"));

    // A form may show another language than the active one; an unknown number reads as Italian.
    tr->setLanguage(LanguageEnglish);
    EXPECT_EQ(f.title->text(), QStringLiteral("Title"));
    // Any number outside the two known languages would do. 7 must be stored as Italian, not kept
    // as 7, while the active language is left out of it.
    tr->setLanguage(7);
    EXPECT_EQ(tr->language(), LanguageItalian);
    EXPECT_EQ(f.title->text(), QStringLiteral("Titolo"));
}

TEST_F(I18nTest, DispatcherSignalsOnlyRealChanges) {
    // Italian is already active from SetUp, so setting it again, or 0 which maps to it, must not
    // emit. The later switch to English is the one signal counted.
    QSignalSpy spy(&TranslationDispatcher::instance(), &TranslationDispatcher::activeLanguageChanged);
    SetActiveLanguage(LanguageItalian);
    SetActiveLanguage(0); // reads as Italian: no change
    EXPECT_EQ(spy.count(), 0);
    SetActiveLanguage(LanguageEnglish);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(I18nTest, ComponentDiesWithItsForm) {
    const TranslationTable& table = RegisterTranslationTable(sampleTable(QStringLiteral("FormD")));
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<FormTranslation> tr;
    {
        SampleForm f;
        tr = new FormTranslation(&f.dialog, table);
    }
    EXPECT_TRUE(tr.isNull());
    // This has to be a real change from Italian, otherwise no signal would be sent and a leftover
    // connection would go unnoticed.
    SetActiveLanguage(LanguageEnglish); // no dangling receiver
    EXPECT_EQ(ActiveLanguage(), LanguageEnglish);
}

} // namespace

// Qt's own buttons and dialogs speak the program's language.
TEST_F(I18nTest, QtsOwnTextsFollowTheLanguage) {
    // Builds a new button box on each call, so the labels are looked up under the language active
    // at that moment, and returns copies that outlive the box.
    auto yesOf = [] {
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        return QStringList{box.button(QDialogButtonBox::Yes)->text(),
                           box.button(QDialogButtonBox::No)->text(),
                           box.button(QDialogButtonBox::Cancel)->text()};
    };
    SetActiveLanguage(LanguageItalian);
    EXPECT_EQ(yesOf(), (QStringList{"&Sì", "&No", "Annulla"}));
    SetActiveLanguage(LanguageEnglish);
    EXPECT_EQ(yesOf(), (QStringList{"&Yes", "&No", "Cancel"}));
    // Applies the English catalogue directly, without the dispatcher. The switch to Italian
    // afterwards must still replace it.
    EXPECT_TRUE(ApplyQtCatalogue(LanguageEnglish));
    SetActiveLanguage(LanguageItalian);
    EXPECT_EQ(yesOf().value(0), "&Sì");
    // Font style names stay those the fonts carry, which Qt's font dialog matches against.
    QFont italic(QStringLiteral("Liberation Sans"));
    // Italian is still active here, so a style name that went through the translated catalogue
    // would differ from "Italic".
    italic.setItalic(true);
    EXPECT_EQ(QFontDatabase::styleString(italic), "Italic");
}
