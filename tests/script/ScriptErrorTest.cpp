// Errors with their positions, the step budget and the nesting limits.

#include "platform/script/ScriptEngine.h"

#include <gtest/gtest.h>

using platform::ScriptEngine;
using platform::ScriptError;
using platform::ScriptValue;

namespace {

// One script with the error it must cause. Lines and columns count from 1, and a line of 0 would
// skip the position checks. The message part is searched for without regard to case.
struct ErrorCase {
    const char* script;
    ScriptError::Kind kind;
    int line;
    int column;
    const char* messagePart;
};

} // namespace

TEST(ScriptError, SyntaxAndRuntimeErrorsCarryTheirPosition) {
    const ErrorCase cases[] = {
        {"var x: Integer;\nbegin\n  x := 1\n  x := 2;\nend.", ScriptError::Kind::Syntax, 4, 3,
         "'end' expected but identifier 'x' found"},
        {"begin\n  if 1 < 2 do x := 1;\nend.", ScriptError::Kind::Syntax, 2, 12, "'then' expected"},
        {"begin x := 'open\nend.", ScriptError::Kind::Syntax, 1, 12, "Unterminated string"},
        {"begin { never closed\nend.", ScriptError::Kind::Syntax, 1, 7, "Unterminated comment"},
        {"begin x := 1 ? 2; end.", ScriptError::Kind::Syntax, 1, 14, "Unexpected character '?'"},
        {"begin break; end.", ScriptError::Kind::Syntax, 1, 7, "break outside a loop"},
        {"begin x := (1 + ; end.", ScriptError::Kind::Syntax, 1, 17, "expression expected"},
        {"procedure P; begin end;\nprocedure P; begin end;", ScriptError::Kind::Syntax, 2, 1, "redeclared"},
        {"var a: array[0..2] of Integer;", ScriptError::Kind::Syntax, 1, 13, "Arrays with bounds"},
        {"var x: Integer;\nbegin\n  x := 10 div (x - x);\nend.", ScriptError::Kind::Runtime, 3, 11,
         "Division by zero"},
        {"var x;\nbegin\n  x := Unknown + 1;\nend.", ScriptError::Kind::Runtime, 3, 8,
         "Unknown identifier 'Unknown'"},
        {"begin\n  NoSuch(1);\nend.", ScriptError::Kind::Runtime, 2, 3, "Unknown routine 'NoSuch'"},
        {"var s: Integer;\nbegin\n    s := StrToInt('12a');\nend.", ScriptError::Kind::Runtime, 3, 10,
         "'12a' is not a valid integer value"},
        {"var i: Integer;\nbegin\n  i := 'abc';\nend.", ScriptError::Kind::Runtime, 3, 3,
         "Could not convert variant of type (String) into type (Integer)"},
        {"begin\n  raise Exception.Create('stop here');\nend.", ScriptError::Kind::Raised, 2, 3, "stop here"},
        {"const C = 1;\nbegin\n  C := 2;\nend.", ScriptError::Kind::Runtime, 3, 3,
         "Cannot assign to constant 'C'"},
        {"var R;\nbegin R := <Data.\"X\">; end.", ScriptError::Kind::Runtime, 2, 12,
         "Unknown field Data.\"X\""},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        // A new engine for each case keeps variables and routines of one script from reaching the
        // next.
        ScriptEngine engine;
        try {
            // Both calls share one try block, since a case may fail in either; the kind checked
            // below tells syntax errors from those raised while running.
            engine.compile(QString::fromUtf8(c.script));
            engine.execute();
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            if (c.line > 0) {
                EXPECT_EQ(e.line(), c.line) << e.what();
                EXPECT_EQ(e.column(), c.column) << e.what();
                // The position is part of what() only; message() is the bare text, which a host
                // can show on its own.
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                    QStringLiteral("Line %1, column %2: ").arg(c.line).arg(c.column)))
                    << e.what();
            }
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart), Qt::CaseInsensitive))
                << e.what();
        }
    }
}

TEST(ScriptError, ExpressionSyntaxErrors) {
    ScriptEngine engine;
    const char* const bad[] = {"", "1 +", "(1", "1 2", "Copy(", "'abc", "<Data.\"x\"", "a..b"};
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        try {
            engine.compileExpression(QString::fromUtf8(b));
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.kind(), ScriptError::Kind::Syntax);
            EXPECT_EQ(e.line(), 1);
            EXPECT_GE(e.column(), 1);
        }
    }
}

TEST(ScriptError, StepBudgetStopsRunawayLoops) {
    ScriptEngine engine;
    engine.setStepBudget(10000);
    engine.compile(QStringLiteral("var i: Integer;\nbegin\n  while True do\n    i := i + 1;\nend."));
    try {
        engine.execute();
        FAIL() << "the loop was not stopped";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.kind(), ScriptError::Kind::StepBudget);
        EXPECT_EQ(e.message(), QStringLiteral("Script stopped: it ran more than 10000 steps"));
        EXPECT_GT(e.line(), 2);
    }
    // Variables keep their values after a stopped run. With 10000 steps, 1000 passes means that
    // one pass may cost about ten steps at most.
    EXPECT_GE(engine.variable(QStringLiteral("i")).toInt64(), 1000);

    // a script cannot swallow the budget error, not even in a loop around try/except
    engine.compile(QStringLiteral("var n: Integer; begin while True do try n := n + 1; except end; end."));
    // If the except part could catch this error, the loop would go round again and the run would
    // never end.
    EXPECT_THROW(engine.execute(), ScriptError);

    // try/finally runs no more script once the budget is gone
    engine.compile(
        QStringLiteral("var n: Integer; begin try repeat n := 1 until False; finally n := 99; end; end."));
    // The loop sets n to 1 until the budget is used up. Had the finally part run, n would be 99,
    // so the value 1 proves that its statement was skipped.
    EXPECT_THROW(engine.execute(), ScriptError);
    EXPECT_EQ(engine.variable(QStringLiteral("n")).toInt64(), 1);

    // each run starts with a full budget: a short run after a stopped one is fine
    engine.compile(QStringLiteral("var k: Integer; begin k := 5; end."));
    EXPECT_NO_THROW(engine.execute());
    // The count covers the latest run alone; the thousands of steps from the stopped runs are not
    // in it.
    EXPECT_LT(engine.lastStepCount(), 10);

    // unlimited by default
    ScriptEngine free;
    free.compile(QStringLiteral("var i: Integer; begin for i := 1 to 200000 do ; end."));
    EXPECT_NO_THROW(free.execute());
    // The loop body is empty, yet the passes themselves are counted. Otherwise an empty endless
    // loop would never use up a budget.
    EXPECT_GT(free.lastStepCount(), 200000);
}

TEST(ScriptError, StepBudgetAppliesToCallsAndExpressions) {
    ScriptEngine engine;
    engine.compile(QStringLiteral("function Spin(N: Integer): Integer; var i: Integer;"
                                  "begin Result := 0; for i := 1 to N do Result := Result + 1; end;"));
    // The budget is set after compiling and still applies, so it is read when code runs and is not
    // built into the compiled script.
    engine.setStepBudget(500);
    // The two calls lie on either side of the limit: 100 passes fit into 500 steps, but 1000
    // passes cannot, as a pass costs at least one step.
    EXPECT_EQ(engine.call(QStringLiteral("Spin"), {ScriptValue(100)}).toInt64(), 100);
    EXPECT_THROW(engine.call(QStringLiteral("Spin"), {ScriptValue(1000)}), ScriptError);
    // Compiling does not call Spin, so it succeeds. The error comes from evaluate, which shows
    // that steps inside a called function count against the expression.
    const platform::CompiledExpression e = engine.compileExpression(QStringLiteral("Spin(1000) + 1"));
    try {
        e.evaluate();
        FAIL();
    } catch (const ScriptError& err) {
        EXPECT_EQ(err.kind(), ScriptError::Kind::StepBudget);
    }
}

// F has no end condition, so the engine must stop it by its own limit before the native stack runs
// out. That limit has to arrive as a ScriptError, because a real stack overflow would end the
// process.
TEST(ScriptError, DeepRecursionAndNestingFailCleanly) {
    ScriptEngine engine;
    engine.compile(QStringLiteral("function F(N: Integer): Integer; begin Result := F(N + 1); end;"));
    try {
        engine.call(QStringLiteral("F"), {ScriptValue(0)});
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Stack overflow"))) << e.what();
    }
    // the engine is usable afterwards
    EXPECT_EQ(engine.evaluate(QStringLiteral("1 + 1")).toInt64(), 2);

    // Brackets and begin blocks are two separate ways to nest, in expressions and in statements,
    // and the parser has to limit both.
    const QString deep = QString(5000, QLatin1Char('(')) + QLatin1Char('1') + QString(5000, QLatin1Char(')'));
    EXPECT_THROW(engine.compileExpression(deep), ScriptError);
    QString nested;
    for (int i = 0; i < 5000; ++i)
        nested += QStringLiteral("begin ");
    EXPECT_THROW(engine.compile(nested), ScriptError);
}

TEST(ScriptError, ScriptCatchesHostErrors) {
    ScriptEngine engine;
    // The host function is declared by a Pascal header, which gives the script its name and
    // parameters; the arguments arrive in the span in that order.
    engine.addMethod(QStringLiteral("procedure Fail(Msg: String)"),
                     [](const QString&, std::span<ScriptValue> a) -> ScriptValue {
                         // This is a plain C++ exception, not a ScriptError. The engine has to
                         // convert it so that the script's except part can catch it and read its
                         // text through ExceptionMessage.
                         throw std::runtime_error(a[0].toString().toStdString());
                     });
    engine.compile(QStringLiteral(
        "var R: String; begin try Fail('host said no') except R := ExceptionMessage end; end."));
    engine.execute();
    EXPECT_EQ(engine.variable(QStringLiteral("R")).toString(), QStringLiteral("host said no"));
    try {
        engine.evaluate(QStringLiteral("  Fail('x')"));
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("x"));
        // Two blanks stand before the call, so column 3 is the start of the name Fail: an error
        // from the host gets the position of the call.
        EXPECT_EQ(e.column(), 3);
    }
}

TEST(ScriptError, ScriptsCannotExhaustMemoryWithStrings) {
    ScriptEngine engine;
    // The length doubles on each pass, so 30 passes already ask for 2^30 characters. No step
    // budget is set, and so few steps would hardly touch one; a limit on string length has to end
    // this loop.
    engine.compile(QStringLiteral("var S: String; begin S := 'x'; while True do S := S + S; end."));
    try {
        engine.execute();
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("String too long"))) << e.what();
    }
    EXPECT_THROW(engine.evaluate(QStringLiteral("StringOfChar('x', 1000000000)")), ScriptError);
    // A single call can also ask for a huge result, through a width written in the format or one
    // passed as an argument for '*'. The last line checks that ordinary widths still work: 42 in a
    // width of 5 gets three blanks in front.
    EXPECT_THROW(engine.evaluate(QStringLiteral("Format('%999999999d', [1])")), ScriptError);
    EXPECT_THROW(engine.evaluate(QStringLiteral("Format('%*d', [999999999, 1])")), ScriptError);
    EXPECT_EQ(engine.evaluate(QStringLiteral("Format('%5d', [42])")).toString(), QStringLiteral("   42"));
}

TEST(ScriptError, HugeExpressionsAreRefusedAndDeepRecursionStopsInTime) {
    ScriptEngine engine;
    engine.setVariable(QStringLiteral("x"), ScriptValue(1));
    QString chain = QStringLiteral("x");
    // No brackets are nested here, but operators group from the left, so 5000 additions form a
    // tree about 5000 levels deep. Walking it would recurse just as deeply, so a limit on brackets
    // alone is not enough. The chain of member accesses below grows in the same way.
    for (int i = 0; i < 5000; ++i)
        chain += QStringLiteral("+x");
    try {
        engine.compileExpression(chain);
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Expression too complex"));
    }
    QString members = QStringLiteral("x");
    for (int i = 0; i < 5000; ++i)
        members += QStringLiteral(".a");
    EXPECT_THROW(engine.compileExpression(members), ScriptError);

    // every level of this recursion evaluates a tree 900 deep before it calls again
    QString body = QStringLiteral("F(N + 1)");
    // 900 additions stay below the size that is refused, so the script compiles. The recursive
    // call sits at the bottom of the tree, with 900 unfinished additions above it in each call. A
    // limit that counted script calls alone would let the native stack fill up far sooner than it
    // expects.
    for (int i = 0; i < 900; ++i)
        body += QStringLiteral(" + 1");
    engine.compile(QStringLiteral("function F(N: Integer): Integer; begin Result := ") + body +
                   QStringLiteral("; end;"));
    try {
        engine.call(QStringLiteral("F"), {ScriptValue(0)});
        FAIL();
    } catch (const ScriptError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Stack overflow"))) << e.what();
    }
}

// A compile must replace the old script only when it has succeeded as a whole. If declarations
// were stored while parsing, a late error would leave a mixture of both scripts.
TEST(ScriptError, FailedCompileKeepsThePreviousScript) {
    ScriptEngine engine;
    engine.compile(QStringLiteral("var N: Integer = 3; function Get: Integer; begin Result := N; end;"));
    engine.execute();
    const char* const bad[] = {
        "var A: Integer;\nvar A: String;",
        "var Get: Integer;\nfunction Get: Integer; begin end;",
        "function Other: Integer; begin Result := ; end;",
    };
    // The bad scripts fail at different points: a repeated variable, a function that takes the
    // name of a variable, and a faulty body. The second one declares Get itself, so it would hide
    // the old routine if anything of it were kept.
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        EXPECT_THROW(engine.compile(QString::fromUtf8(b)), ScriptError);
        EXPECT_TRUE(engine.hasRoutine(QStringLiteral("Get")));
        // The result 3 needs the old routine and also the value that the earlier run gave to N.
        EXPECT_EQ(engine.call(QStringLiteral("Get")).toInt64(), 3);
    }
    try {
        engine.compile(QStringLiteral("var A: Integer;\nvar A: String;"));
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.line(), 2);
        // A repeated variable is reported at its name, in column 5 after "var ", while the
        // repeated procedure in the first test is reported at the keyword in column 1.
        EXPECT_EQ(e.column(), 5);
    }
}
