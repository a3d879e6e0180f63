// The program's script functions, called as report scripts call them.

#include "platform/script/ScriptEngine.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/text/FormatSettings.h"
#include "reports/TF_Multiline_Dialog.h"
#include "reports/TVnkFunctions.h"
#include "support/TestUi.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using platform::ScriptEngine;
using platform::ScriptError;
using platform::ScriptValue;

namespace {

// Two things must be in place before a fixture object is built, and are prepared once for the
// suite: a QApplication for the dialogs and the registered functions.
class VnkFunctions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv for its whole life, so they are static.
        // The check below keeps a second application from being made, as Qt allows only one.
        static int argc = 1;
        static char name[] = "test_report_functions";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
        RegisterVnkFunctions();
    }
    // Declared before script, so the Italian settings are set up before the engine is built and
    // destroyed after it.
    platform::ScopedFormatSettings settings{platform::FormatSettings::italian()};
    ScriptEngine script; // made after the registration: it knows the functions
};

QString eval(ScriptEngine& script, const QString& expression) {
    return script.evaluate(expression).toString();
}

} // namespace

TEST_F(VnkFunctions, TimeFormat) {
    // Milliseconds become a day count from 30/12/1899 with the time as its fraction: 90000000 ms
    // are 25 hours, so the date moves to 31/12/1899 and the clock shows 01:00. For -1, the
    // 4294967295 ms are 49 days, which the time format does not show, and 17:02:47.295.
    struct Case {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"Vnk_TimeFormat(3723004, 'hh:nn:ss')", "01:02:03"}, // 1 h 2 min 3 s 4 ms
        {"Vnk_TimeFormat(3723004, 'hh:nn:ss.zzz')", "01:02:03.004"},
        {"Vnk_TimeFormat(90000000, 'hh:nn')", "01:00"}, // 25 hours: the day goes to the date
        {"Vnk_TimeFormat(90000000, 'dd/mm/yyyy hh:nn')", "31/12/1899 01:00"},
        {"Vnk_TimeFormat(0, 'hh:nn:ss')", "00:00:00"},
        {"Vnk_TimeFormat(3723004.9, 'hh:nn:ss.zzz')", "01:02:03.004"}, // truncated, not rounded
        {"Vnk_TimeFormat('61000', 'n:ss')", "1:01"},                   // a text is read as a number
        {"Vnk_TimeFormat(-1, 'hh:nn:ss.zzz')", "17:02:47.295"},        // taken as unsigned: 4294967295 ms
        {"Vnk_TimeFormat(4294967296 + 1000, 'hh:nn:ss')", "00:00:01"}, // wraps to 32 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(script, QString::fromUtf8(c.expression)).toStdString(), c.expected);
    }
    // The text '61000' above converts, but a text that is no number raises an error instead of
    // counting as 0.
    EXPECT_THROW(script.evaluate(QStringLiteral("Vnk_TimeFormat('abc', 'hh')")), ScriptError);
    // 129600000 ms divided by the 86400000 of one day give 1.5.
    EXPECT_DOUBLE_EQ(TVnkFunctions::MillisecondsToDateTime(86400000u + 43200000u), 1.5);
}

TEST_F(VnkFunctions, FileName) {
    // The path is dropped up to the last backslash, slash or drive colon. Without keepMask the
    // last extension goes too, so run.1.txt gives run.1. A dot in a folder name does not count:
    // dir.d/file gives file. A path that ends in a separator gives an empty name.
    struct Case {
        const char* path;
        bool keepMask;
        const char* expected;
    } cases[] = {
        {"C:\\data\\run.1.txt", false, "run.1"},
        {"C:\\data\\run.1.txt", true, "run.1.txt"},
        {"/home/user/test.TXT", false, "test"},
        {"C:run.txt", true, "run.txt"},
        {"noext", false, "noext"},
        {"folder\\", true, ""},
        {"", false, ""},
        {"dir.d/file", false, "file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TVnkFunctions::FileNameOnly(QString::fromUtf8(c.path), c.keepMask).toStdString(),
                  c.expected);
    }
    // The script receives single backslashes, and its strings do not treat them as escapes.
    // Function names match in any case, as the next call shows.
    EXPECT_EQ(eval(script, QStringLiteral("Vnk_Filename('C:\\data\\run.1.txt', False)")),
              QStringLiteral("run.1"));
    EXPECT_EQ(eval(script, QStringLiteral("VNK_FILENAME('C:\\data\\run.1.txt', True)")),
              QStringLiteral("run.1.txt"));
}

TEST_F(VnkFunctions, GetLine) {
    const QString three = QStringLiteral("first\r\nsecond\nthird\r\n");
    // Lines count from 0, and one text may mix CR LF and LF. A number below 0 or past the last
    // line gives an empty text, not an error.
    struct Case {
        qint64 line;
        const char* expected;
    } cases[] = {{0, "first"}, {1, "second"}, {2, "third"}, {3, ""}, {-1, ""}, {1000000, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TVnkFunctions::GetTextLine(three, c.line).toStdString(), c.expected);
    }
    EXPECT_EQ(TVnkFunctions::GetTextLine(QStringLiteral("a\r\rb"), 1), QString()); // CR alone ends a line
    EXPECT_EQ(TVnkFunctions::GetTextLine(QStringLiteral("a\r\rb"), 2), QStringLiteral("b"));
    EXPECT_EQ(TVnkFunctions::GetTextLine(QString(), 0), QString());
    // #13#10 is Pascal notation for the characters CR and LF, joined to the quoted parts.
    EXPECT_EQ(eval(script, QStringLiteral("Vnk_GetLineN('a'#13#10'b'#13#10'c', 1)")), QStringLiteral("b"));
    EXPECT_EQ(eval(script, QStringLiteral("Vnk_GetLineN('a'#13#10'b', -1)")), QString());
}

TEST_F(VnkFunctions, MsgDialogsThroughTheDialogProvider) {
    testui::ScriptedDialogs dialogs;
    // Cancel: the second argument comes back exactly
    dialogs.handlers.push_back([](QDialog* d) {
        // The widgets are found by object name, so Label1 and Memo1 must keep theirs: findChild
        // returns null otherwise. The memo gives its line breaks as LF, while the script sent CR
        // LF.
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Enter notes"));
        EXPECT_EQ(d->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(),
                  QStringLiteral("one\ntwo"));
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(eval(script, QStringLiteral("Msg_Dialogs('Enter notes', 'one'#13#10'two')")),
              QStringLiteral("one\r\ntwo"));

    // OK on an unchanged memo: a line break after the last line
    dialogs.handlers.push_back([](QDialog*) { return int(QDialog::Accepted); });
    EXPECT_EQ(eval(script, QStringLiteral("Msg_Dialogs('p', 'one'#13#10'two')")),
              QStringLiteral("one\r\ntwo\r\n"));

    // OK after editing: the memo's lines
    dialogs.handlers.push_back([](QDialog* d) {
        d->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("edited\nlines\n"));
        return int(QDialog::Accepted);
    });
    // The break that ends the edited text does not count as a further, empty line: two lines give
    // two breaks.
    EXPECT_EQ(eval(script, QStringLiteral("Msg_Dialogs('p', 'x')")), QStringLiteral("edited\r\nlines\r\n"));

    // OK on an empty memo gives the empty text; no handler queued rejects
    dialogs.handlers.push_back([](QDialog*) { return int(QDialog::Accepted); });
    EXPECT_EQ(eval(script, QStringLiteral("Msg_Dialogs('p', '')")), QString());
    // The text comes back without an added line break, which tells a rejection from OK.
    EXPECT_EQ(eval(script, QStringLiteral("Msg_Dialogs('p', 'kept')")), QStringLiteral("kept"));
    EXPECT_EQ(dialogs.dialogs.size(), 5);
    EXPECT_EQ(dialogs.dialogs.first(), QStringLiteral("TF_Multiline_Dialog"));
}

TEST_F(VnkFunctions, DeclaredInTheirCategoryForEveryLaterScript) {
    const auto listed = platform::ScriptRegistry::functionsInCategory(QStringLiteral("VNK Functions"));
    // The entries are read by position below, so a wrong number must stop the test here, and their
    // order matters as well.
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed[0].declaration,
              QStringLiteral("function Msg_Dialogs(aPromt:string;aText:string):string"));
    EXPECT_EQ(listed[0].description, QStringLiteral("Show dialogs form"));
    EXPECT_EQ(listed[1].declaration,
              QStringLiteral("function Vnk_TimeFormat(Timemillisec: Cardinal; TypeFormat: String): string;"));
    EXPECT_EQ(listed[1].description,
              QStringLiteral("Time format (h=hour n=minute s=seconds z=millisec) Ex: hh:nn:ss"));
    EXPECT_EQ(listed[2].description,
              QStringLiteral(
                  "Get file name (aFile=complete path;aKeepMask= TRUE if you want to keep the file mask)"));
    EXPECT_EQ(listed[3].declaration,
              QStringLiteral("function Vnk_GetLineN(aData:string; aLine:integer): string;"));
    EXPECT_EQ(
        listed[3].description,
        QStringLiteral("Returns the requested line, of a list of strings separated by line terminator."));

    // a report script with its own procedure declared by the panel
    ScriptEngine report;
    // The procedure has no body: declaring it lets the script call it, and the call goes to the
    // handler set below.
    report.addMethod(QStringLiteral("Procedure UpdateReport"));
    QStringList names;
    report.setUserFunctionHandler([&](const QString& n, std::span<ScriptValue>) {
        names << n;
        return ScriptValue();
    });
    report.compile(
        QStringLiteral("var R: String; begin R := Vnk_GetLineN('a'#13#10'b', 0); UpdateReport; end."));
    report.execute();
    EXPECT_EQ(report.variable(QStringLiteral("R")).toString(), QStringLiteral("a"));
    // Only UpdateReport reaches the handler, with its name in upper case; Vnk_GetLineN is answered
    // by the registered function.
    EXPECT_EQ(names, QStringList{QStringLiteral("UPDATEREPORT")});
    // An unknown name gives an empty value, while a known name without its arguments throws.
    EXPECT_TRUE(TVnkFunctions::DispatchScriptFunction(QStringLiteral("OTHER"), {}).isEmpty());
    EXPECT_THROW(TVnkFunctions::DispatchScriptFunction(QStringLiteral("VNK_GETLINEN"), {}), ScriptError);
}

TEST_F(VnkFunctions, DialogTextsAndLook) {
    TF_Multiline_Dialog dialog;
    dialog.SetLanguage(2);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    dialog.SetLanguage(1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialogo"));
    dialog.SetLanguage(7);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialogo"));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()); // fixed size
    dialog.SetPrompt(QStringLiteral("Note for the report"));
    dialog.SetMemoText(QStringLiteral("line 1\rline 2\r\nline 3"));
    // A lone CR and a CR LF both count as one break on the way in; on the way out each line, the
    // last included, is followed by CR LF.
    EXPECT_EQ(dialog.MemoText(), QStringLiteral("line 1\r\nline 2\r\nline 3\r\n"));
    const QString out = QStringLiteral(VARNOK_BINARY_DIR "/tests/report_functions/multiline_dialog.png");
    // grab paints the dialog without showing it. save returns false when the file cannot be
    // written, so the folder must already exist.
    EXPECT_TRUE(dialog.grab().save(out));
}
