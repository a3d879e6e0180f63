// Statements and declarations: each script leaves its answer in the global variable R.

#include "platform/script/ScriptEngine.h"

#include <gtest/gtest.h>

using platform::ScriptEngine;
using platform::ScriptError;
using platform::ScriptValue;

namespace {

// The script is a complete program text; expected is the value R must hold once it has run.
struct Case {
    const char* name;
    const char* script;
    ScriptValue expected;
};

// Gives each case an engine of its own, so no variable or routine carries over to the next. An
// error while compiling or running counts as a failure of that case, and the remaining cases still
// run.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptEngine engine;
        try {
            engine.compile(QString::fromUtf8(c.script));
            engine.execute();
        } catch (const ScriptError& e) {
            ADD_FAILURE() << "error: " << e.what();
            continue;
        }
        const ScriptValue r = engine.variable(QStringLiteral("R"));
        // The message names the type as well as the text, since a 2 left as an integer and a 2
        // left as text would otherwise look the same.
        EXPECT_TRUE(r.identical(c.expected))
            << "got " << r.typeName().toStdString() << ":" << r.toString().toStdString();
    }
}

// Fixes the argument as qint64, so whole-number literals in the tables all build their value
// through the same type.
ScriptValue i64(qint64 v) {
    return ScriptValue(v);
}
ScriptValue s(const char* v) {
    return ScriptValue(QString::fromUtf8(v));
}

} // namespace

// Loop results depend on where control goes. In a repeat loop, continue jumps to the until test,
// so with i = 2 skipped the sum is 1 + 3 + 4 = 8. The while loop doubles past its limit and ends
// at 128, and repeat tests after the body, ending at 12. A for loop whose start lies beyond its
// end never runs, which leaves R at 7.
TEST(ScriptStatement, ControlStatements) {
    // In the exception cases R records the order of events: finally runs before the outer except,
    // giving body+finally+handled, and a bare raise passes the same message on to the outer
    // handler. An else after two nested ifs belongs to the inner one; with the outer condition
    // true and the inner false, R becomes 2. A script without a main block still runs its
    // initialisers.
    runCases({
        {"assignment", "var R; begin R := 1 + 1; end.", i64(2)},
        {"if then", "var R: Integer; begin if 1 < 2 then R := 5; end.", i64(5)},
        {"if else", "var R: Integer; begin if 1 > 2 then R := 5 else R := 6; end.", i64(6)},
        {"nested else binds inner",
         "var R: Integer; begin R := 0; if True then if False then R := 1 else R := 2; end.", i64(2)},
        {"case value", "var R: String; begin case 3 of 1: R := 'one'; 2, 3: R := 'two or three'; end; end.",
         s("two or three")},
        {"case range",
         "var R: String; begin case 15 of 1..9: R := 'digit'; 10..99: R := 'tens' else R := 'big' end; end.",
         s("tens")},
        {"case else", "var R: String; begin case 500 of 1..9: R := 'digit' else R := 'big'; end; end.",
         s("big")},
        {"case string", "var R: Integer; begin case 'b' of 'a': R := 1; 'b': R := 2; end; end.", i64(2)},
        {"for to", "var R, i: Integer; begin R := 0; for i := 1 to 10 do R := R + i; end.", i64(55)},
        {"for downto",
         "var R: String; i: Integer; begin R := ''; for i := 3 downto 1 do R := R + IntToStr(i); end.",
         s("321")},
        {"for empty range", "var R, i: Integer; begin R := 7; for i := 5 to 1 do R := 0; end.", i64(7)},
        {"while", "var R: Integer; begin R := 1; while R < 100 do R := R * 2; end.", i64(128)},
        {"repeat", "var R: Integer; begin R := 0; repeat R := R + 3 until R > 10; end.", i64(12)},
        {"break",
         "var R, i: Integer; begin for i := 1 to 100 do begin if i = 5 then break; R := i; end; end.",
         i64(4)},
        {"continue",
         "var R, i: Integer; begin R := 0; for i := 1 to 6 do begin if i mod 2 = 0 then continue; R := R + "
         "i; end; end.",
         i64(9)},
        {"break in while",
         "var R: Integer; begin R := 0; while True do begin R := R + 1; if R = 3 then Break; end; end.",
         i64(3)},
        {"continue in repeat",
         "var R, i: Integer; begin R := 0; i := 0; repeat i := i + 1; if i = 2 then continue; R := R + i; "
         "until i >= 4; end.",
         i64(8)},
        {"exit main", "var R: Integer; begin R := 1; exit; R := 2; end.", i64(1)},
        {"try except",
         "var R: String; begin try R := 'a'; R := IntToStr(1 div 0); except R := R + 'caught'; end; end.",
         s("acaught")},
        {"exception message", "var R: String; begin try StrToInt('z') except R := ExceptionMessage end; end.",
         s("'z' is not a valid integer value")},
        {"try finally",
         "var R: String; begin R := ''; try try R := 'body'; raise Exception.Create('x'); finally R := R + "
         "'+finally'; end; except R := R + '+handled'; end; end.",
         s("body+finally+handled")},
        {"raise again",
         "var R: String; begin try try raise 'inner' except raise; end; except R := ExceptionMessage; end; "
         "end.",
         s("inner")},
        {"raise exception",
         "var R: String; begin try RaiseException('own') except R := ExceptionMessage end; end.", s("own")},
        {"compound nesting", "var R: Integer; begin begin begin R := 3; end; end; end.", i64(3)},
        {"empty statements", "var R: Integer; begin ; ; R := 1; ; end.", i64(1)},
        {"comments", "var R: Integer; // line\n{ block } (* old *) begin R := 1 { inline } + 1; end.",
         i64(2)},
        {"no program block", "var R: Integer = 9;", i64(9)},
        {"program heading and uses",
         "program Test; uses Classes, SysUtils; var R: Integer; begin R := 4; end.", i64(4)},
    });
}

// Parameter passing shows in the numbers. Bump changes R from 1 to 6 through its var parameter,
// while setting B to 0 leaves K at 5, so R ends as 6 * 10 + 5 = 65. With the default of 10, F(1)
// is 11 and F(1, 2) is 3, which gives 1103. Inside its own body a function's name on the left of
// an assignment sets the result; elsewhere it is a call, with or without parentheses.
TEST(ScriptStatement, DeclarationsAndRoutines) {
    // 20! is the largest factorial that fits a signed 64-bit integer, so the recursion case would
    // overflow with 21. String positions start at 1: Delete(R, 2, 3) turns abcdef into aef, and
    // Insert at 2 makes aXYef. Exit inside the loop leaves the whole function, so the Result := 0
    // after the loop is not reached.
    runCases({
        {"typed var coerces", "var R: Integer; begin R := 2.5; end.", i64(2)},
        {"string var coerces", "var R: String; begin R := 12; end.", s("12")},
        {"var initialiser", "var R: Double = 1.5;", ScriptValue(1.5)},
        {"const section", "const K = 6; Name: String = 'x'; var R; begin R := K * 7; end.", i64(42)},
        {"function result",
         "function Sq(X: Integer): Integer; begin Result := X * X; end; var R; begin R := Sq(9); end.",
         i64(81)},
        {"function name result",
         "function Two: Integer; begin Two := 2; end; var R; begin R := Two + Two(); end.", i64(4)},
        {"procedure var param",
         "procedure Bump(var A: Integer; B: Integer); begin A := A + B; B := 0; end; var R, K: Integer; "
         "begin R := 1; K := 5; Bump(R, K); R := R * 10 + K; end.",
         i64(65)},
        {"const param",
         "function F(const S: String): String; begin Result := S + S; end; var R; begin R := F('ab'); end.",
         s("abab")},
        {"default param",
         "function F(A: Integer; B: Integer = 10): Integer; begin Result := A + B; end; var R; begin R := "
         "F(1) * 100 + F(1, 2); end.",
         i64(1103)},
        {"local vars",
         "function F: Integer; var i, t: Integer; begin t := 0; for i := 1 to 4 do t := t + i; Result := t; "
         "end; var R; begin R := F; end.",
         i64(10)},
        {"local consts",
         "function F: Integer; const C = 5; begin Result := C * 2; end; var R; begin R := F; end.", i64(10)},
        {"recursion",
         "function Fact(N: Integer): Int64; begin if N <= 1 then Result := 1 else Result := N * Fact(N - 1); "
         "end; var R; begin R := Fact(20); end.",
         i64(2432902008176640000LL)},
        {"exit with value",
         "function F(X: Integer): String; begin if X > 0 then Exit('pos'); Result := 'neg'; end; var R; "
         "begin R := F(1) + F(-1); end.",
         s("posneg")},
        {"exit leaves loops",
         "function F: Integer; var i: Integer; begin for i := 1 to 10 do if i = 3 then begin Result := i; "
         "Exit; end; Result := 0; end; var R; begin R := F; end.",
         i64(3)},
        {"globals from routines", "var R: Integer; procedure SetIt; begin R := 77; end; begin SetIt; end.",
         i64(77)},
        {"library var params",
         "var R: String; Y, M, D: Integer; begin DecodeDate(EncodeDate(2024, 2, 29), Y, M, D); R := "
         "IntToStr(Y) + '-' + IntToStr(M) + '-' + IntToStr(D); end.",
         s("2024-2-29")},
        {"delete insert", "var R: String; begin R := 'abcdef'; Delete(R, 2, 3); Insert('XY', R, 2); end.",
         s("aXYef")},
        {"inc dec", "var R: Integer; begin R := 5; Inc(R); Inc(R, 10); Dec(R, 2); end.", i64(14)},
        {"string index assign", "var R: String; begin R := 'cat'; R[1] := 'b'; end.", s("bat")},
        {"case insensitive", "VAR r: INTEGER; BEGIN R := 1; r := R + 1; END.", i64(2)},
        {"nested calls in args",
         "function Add(A, B: Integer): Integer; begin Result := A + B; end; var R; begin R := Add(Add(1, 2), "
         "Add(3, Add(4, 5))); end.",
         i64(15)},
    });
}

TEST(ScriptStatement, CallingRoutinesAsEventHandlers) {
    ScriptEngine engine;
    // The main block sets Count to 100, so it has to run before the handlers are called; running
    // it later would overwrite what they added.
    engine.compile(QStringLiteral("var Count: Integer;\n"
                                  "procedure OnPrint(Sender: Variant; Line: Integer);\n"
                                  "begin Count := Count + Line; end;\n"
                                  "function Describe(A: String; B: Integer): String;\n"
                                  "begin Result := A + '=' + IntToStr(B); end;\n"
                                  "begin Count := 100; end."));
    engine.execute();
    EXPECT_TRUE(engine.hasRoutine(QStringLiteral("onprint")));
    EXPECT_FALSE(engine.hasRoutine(QStringLiteral("Missing")));
    // Globals persist between calls: 100 + 5 + 2 = 107. In the second call the text 2 is converted
    // to the declared Integer, and the routine name is found in any case.
    engine.call(QStringLiteral("OnPrint"), {ScriptValue::null(), ScriptValue(qint64(5))});
    engine.call(QStringLiteral("ONPRINT"), {ScriptValue::null(), ScriptValue(QStringLiteral("2"))});
    EXPECT_EQ(engine.variable(QStringLiteral("Count")).toInt64(), 107);
    // The Double 3.0 is converted to the Integer parameter first, so the text ends in 3 without
    // decimals.
    EXPECT_EQ(engine.call(QStringLiteral("Describe"), {ScriptValue(QStringLiteral("x")), ScriptValue(3.0)})
                  .toString(),
              QStringLiteral("x=3"));
    // B has no default, so one argument is too few; a routine name that does not exist throws as
    // well.
    EXPECT_THROW(engine.call(QStringLiteral("Describe"), {ScriptValue(1)}), ScriptError);
    EXPECT_THROW(engine.call(QStringLiteral("Nothing")), ScriptError);

    // a new script replaces the routines of the old one
    engine.compile(QStringLiteral("procedure Other; begin end;"));
    EXPECT_FALSE(engine.hasRoutine(QStringLiteral("OnPrint")));
    EXPECT_TRUE(engine.hasRoutine(QStringLiteral("Other")));
}

// The program is compiled once and run twice. Each run starts N at its initialiser again, so N is
// 2 after both; if the value carried over, the second run would leave 3.
TEST(ScriptStatement, ExecuteResetsGlobalsEachRun) {
    ScriptEngine engine;
    engine.compile(QStringLiteral("var N: Integer = 1; begin N := N + 1; end."));
    engine.execute();
    engine.execute();
    EXPECT_EQ(engine.variable(QStringLiteral("N")).toInt64(), 2);
}
