/*
 * Checks the update prompt against a fake updater, which the fixture puts in place through the
 * global factory so that no real update runs. ShowUpdatePrompt obtains an updater, asks it for a
 * newer version and returns a prompt only if there is one. The tests then raise the updater's
 * events through `last` and read the prompt's widgets. Closed prompts are deleted by a posted
 * event, so the order of closing, looking and counting matters.
 */
#include "ExportsFixture.h"

#include "app/TFMain.h"
#include "app/TFWebUpdate_APP.h"
#include "app/TWebUpdater.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <limits>

using namespace exportsfx;

namespace {

// An updater whose answers the test sets and whose events the test raises.
class FakeUpdater : public TWebUpdater {
public:
    bool NewVersionAvailable() override {
        ++checks;
        return offers;
    }
    QString CurrentVersion() const override { return "1.0.0.0"; }
    QString NewVersion() const override { return "2.1.0.0"; }
    // Only counts: after the start nothing happens until the test raises an event itself.
    void StartUpdate() override { ++starts; }

    void progress(qint64 position, qint64 size) {
        emit FileProgress("varnok_2.1.0.0_amd64.deb", position, size);
    }
    void status(const QString& text, int code, int error) { emit Status(text, code, error); }
    void news(const QString& text) { emit WhatsNew(text); }
    void success() { emit Success(); }

    bool offers = true;
    int checks = 0;
    int starts = 0;
};

class UpdatePromptTest : public ExportsTest {
protected:
    // The factory reads `offers` when it makes an updater, so a test has to set it before it asks
    // for the prompt.
    void SetUp() override {
        ExportsTest::SetUp();
        saved = webUpdaterFactory();
        webUpdaterFactory() = [this] {
            auto updater = std::make_unique<FakeUpdater>();
            updater->offers = offers;
            // The raw pointer is taken before ownership passes to the caller. It is valid only as
            // long as that owner keeps the updater, and the next one made replaces it.
            last = updater.get();
            ++made;
            return updater;
        };
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* prompt = qobject_cast<TFWebUpdate_APP*>(w)) {
                // A prompt refuses to close while its update runs, so the flag is cleared first;
                // otherwise a test that stops halfway would leave its window to the next one.
                prompt->Do_updating = false;
                prompt->close();
            }
        // Deferred deletes normally wait for the event loop, which is not running here; this
        // carries them out at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The factory outlives the test and its lambda holds `this`, so leaving it in place would
        // let later code call into a destroyed fixture.
        webUpdaterFactory() = saved;
        ExportsTest::TearDown();
    }

    static QList<TFWebUpdate_APP*> prompts() {
        // Without this a prompt that was closed but not yet deleted would still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<TFWebUpdate_APP*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* prompt = qobject_cast<TFWebUpdate_APP*>(w))
                out << prompt;
        return out;
    }

    // A prompt shown by the main window's command, the update started.
    TFWebUpdate_APP* startedPrompt(TFMain& main) {
        TFWebUpdate_APP* prompt = main.ShowUpdatePrompt();
        // ASSERT cannot be used in a function that returns a value, so a missing prompt comes back
        // as null and the callers assert on it.
        if (prompt)
            prompt->SpeedButton1->click();
        return prompt;
    }

    TWebUpdaterFactory saved;
    bool offers = true;
    FakeUpdater* last = nullptr;
    int made = 0;
};

TEST_F(UpdatePromptTest, IsShownOnlyWhenANewerVersionIsOffered) {
    TFMain main;
    offers = false;
    EXPECT_EQ(main.ShowUpdatePrompt(), nullptr);
    // Read before prompts() is called, because that carries out the pending deletes and the
    // updater may go with its prompt.
    EXPECT_EQ(last->checks, 1);
    EXPECT_TRUE(prompts().isEmpty()); // it freed itself

    offers = true;
    TFWebUpdate_APP* prompt = main.ShowUpdatePrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompts(), QList<TFWebUpdate_APP*>{prompt});
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_FALSE(prompt->isModal());
    EXPECT_TRUE(prompt->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(prompt->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(prompt->windowTitle(), "Aggiornamento applicazione");
    EXPECT_EQ(prompt->Label1->text(), "E' disponibile un nuovo aggiornamento di Varnok");
    EXPECT_EQ(prompt->SpeedButton1->text(), "SI");
    EXPECT_EQ(prompt->SpeedButton2->text(), "NO");
    EXPECT_FALSE(prompt->Panel1->isVisible());
    EXPECT_EQ(prompt->width(), TFWebUpdate_APP::NarrowWidth);
    EXPECT_FALSE(prompt->Do_updating);

    // "No" closes it.
    prompt->SpeedButton2->click();
    EXPECT_TRUE(prompts().isEmpty());
}

TEST_F(UpdatePromptTest, TheTimerSwitchesItselfOffAndAsksTheUpdater) {
    TFMain main;
    EXPECT_FALSE(main.Timer_WebUpdate->isActive()); // nothing switches it on
    offers = false;
    // Zero milliseconds means the next pass of the event loop, which waitUntil lets run. With no
    // version on offer, the check leaves no prompt behind.
    main.Timer_WebUpdate->start(0);
    EXPECT_TRUE(waitUntil([&] { return made == 1; }, 2000));
    EXPECT_FALSE(main.Timer_WebUpdate->isActive());
}

TEST_F(UpdatePromptTest, YesStartsTheUpdateAndTheRunningUpdateCannotBeClosed) {
    // Set before the window and the prompt exist, so that the prompt is built with English texts.
    platform::SetActiveLanguage(platform::LanguageEnglish);
    TFMain main;
    TFWebUpdate_APP* prompt = startedPrompt(main);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), "Application update");
    EXPECT_EQ(prompt->Label1->text(), "A new varsion of Varnok application it is available");
    EXPECT_EQ(last->starts, 1);
    EXPECT_TRUE(prompt->Do_updating);
    EXPECT_FALSE(prompt->SpeedButton1->isEnabled());
    EXPECT_FALSE(prompt->SpeedButton2->isEnabled());
    EXPECT_TRUE(prompt->Panel1->isVisible());
    EXPECT_EQ(prompt->Label3->text(), "Current version:");
    EXPECT_EQ(prompt->Label4->text(), "1.0.0.0");
    // close() returns false when the window refuses, and the prompt must then still be there.
    EXPECT_FALSE(prompt->close());
    EXPECT_EQ(prompts().size(), 1);

    // A click on "Current version:" uncovers the status list.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The events go straight to the label, which has no click() as a button has.
    QApplication::sendEvent(prompt->Label3, &press);
    QApplication::sendEvent(prompt->Label3, &release);
    EXPECT_EQ(prompt->width(), TFWebUpdate_APP::WideWidth);
    // The visible region leaves out what the window's edge cuts off, so this proves that the list
    // can be seen and not merely that it exists.
    EXPECT_TRUE(prompt->ListBox1->visibleRegion().boundingRect().width() > 300);

    last->news("Faster charts");
    EXPECT_EQ(prompt->Whats_New, "Faster charts");
    EXPECT_TRUE(sink.messages.isEmpty());

    QDir().mkpath(VARNOK_BINARY_DIR "/tests/exports/rendered");
    // Raised before the grab so that the gauge and the list have something to show in the picture.
    last->progress(40, 100);
    last->status("Downloading", WUS_Downloading, 0);
    prompt->grab().save(VARNOK_BINARY_DIR "/tests/exports/rendered/update-prompt.png");
}

TEST_F(UpdatePromptTest, EveryStatusCodeIsListedAndFailuresEndTheUpdate) {
    TFMain main;
    // Each pair of code and error gets a fresh prompt, which is why the list must hold exactly one
    // line.
    for (int code = 0; code <= 18; ++code) {
        for (int error : {0, 1, 2, 404}) {
            sink.messages.clear();
            TFWebUpdate_APP* prompt = startedPrompt(main);
            ASSERT_NE(prompt, nullptr);
            last->status("passo", code, error);
            const QString line = QStringLiteral("Errore:%1 stato: passo [%2]").arg(error).arg(code);
            ASSERT_EQ(prompt->ListBox1->count(), 1);
            EXPECT_EQ(prompt->ListBox1->item(0)->text(), line);
            // For these codes only an error above 1 is a failure: code 8 with error 1 is listed
            // and the update runs on, while with error 2 it is reported and ends.
            const bool failure = QList<int>{1, 2, 8, 9, 10, 11, 16, 17}.contains(code) && error > 1;
            if (failure)
                EXPECT_EQ(sink.messages, QStringList{"Impossibile eseguire aggiornamento!\r\n" + line})
                    << code << "/" << error;
            else
                EXPECT_TRUE(sink.messages.isEmpty()) << code << "/" << error;
            // Code 4 ends the update whatever the error, and without a message, since it is not
            // among the failure codes.
            const bool ended = failure || code == 4;
            EXPECT_EQ(prompt->Do_updating, !ended) << code << "/" << error;
            EXPECT_EQ(prompt->SpeedButton2->isEnabled(), ended);
            // An update that ended may be closed; one that runs may not.
            EXPECT_EQ(prompt->close(), ended) << code << "/" << error;
            // Touching the prompt after a successful close is possible because its deletion waits
            // for prompts() below. For an update still running, these two lines force the close.
            prompt->Do_updating = false;
            prompt->close();
            ASSERT_TRUE(prompts().isEmpty());
        }
    }
}

TEST_F(UpdatePromptTest, TheGaugeShowsThePackagesProgress) {
    struct Case {
        qint64 position, size;
        int percent;
    };
    constexpr qint64 big = std::numeric_limits<qint64>::max();
    // Halves round to the even number: 3/200 is 1.5 and gives 2, 5/200 is 2.5 and gives 2 as well.
    // A size of zero or less gives 0, and 150 of 100 stops at 100. With the largest sizes,
    // position times 100 would not fit into a qint64.
    const QList<Case> cases = {
        {0, 0, 0},       {50, 0, 0},         {50, -1, 0},         {0, 100, 0}, {1, 200, 0}, // 0.5 to even
        {3, 200, 2},     {5, 200, 2},        {7, 200, 4},         {2, 3, 67},  {100, 100, 100},
        {150, 100, 100}, {big / 2, big, 50}, {big - 1, big, 100},
    };
    TFMain main;
    TFWebUpdate_APP* prompt = startedPrompt(main);
    ASSERT_NE(prompt, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(TFWebUpdate_APP::ProgressPercent(c.position, c.size), c.percent)
            << c.position << "/" << c.size;
        // The same prompt serves all cases, so the gauge also has to go down, as from 100 to 50
        // near the end.
        last->progress(c.position, c.size);
        EXPECT_EQ(prompt->Gauge1->value(), c.percent);
    }
    EXPECT_EQ(prompt->Label4->text(), "1.0.0.0");
    EXPECT_EQ(prompt->Label6->text(), "2.1.0.0");
}

TEST_F(UpdatePromptTest, SuccessWritesTheStatusListIntoTheUsersFolder) {
    TFMain main;
    TFWebUpdate_APP* prompt = startedPrompt(main);
    ASSERT_NE(prompt, nullptr);
    last->status("letto", WUS_InfoRead, 0);
    last->status("salvato in /home/u/Scaricati/v.deb", WUS_Stored, 0);
    // Neither status before this ends the update, so the cleared flag below comes from the success
    // event alone.
    last->success();
    EXPECT_FALSE(prompt->Do_updating);
    // The log repeats the list in order, with CR LF after each line, the last one included.
    EXPECT_EQ(readFile(varnokFolder("System") + "WEBUPDATE_LOG.TXT"),
              "Errore:0 stato: letto [3]\r\nErrore:0 stato: salvato in /home/u/Scaricati/v.deb [12]\r\n");
    EXPECT_TRUE(prompt->close());
}

} // namespace
