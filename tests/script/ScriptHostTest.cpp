// What hosts add to scripts: objects with properties, variables, declared routines, modules and
// classes, a parent engine, field resolvers and compiled expressions.

#include "platform/script/ScriptEngine.h"
#include "platform/script/ScriptRegistry.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

using platform::CompiledExpression;
using platform::ScriptEngine;
using platform::ScriptError;
using platform::ScriptFieldRef;
using platform::ScriptRegistry;
using platform::ScriptValue;

namespace {

class FakeMemo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(double Left READ left WRITE setLeft)
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    Q_PROPERTY(QStringList Lines READ lines WRITE setLines)
    Q_PROPERTY(int ReadOnlyCount READ tag)
public:
    QString text() const { return m_text; }
    void setText(const QString& t) { m_text = t; }
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    double left() const { return m_left; }
    void setLeft(double v) { m_left = v; }
    int tag() const { return m_tag; }
    void setTag(int v) { m_tag = v; }
    QStringList lines() const { return m_lines; }
    void setLines(const QStringList& l) { m_lines = l; }
    // Repeats the text with the separator between the copies: text x2, separator - and 3 give
    // x2-x2-x2. A count of zero or less leaves the list empty and returns an empty string.
    Q_INVOKABLE QString joined(const QString& sep, int times) const {
        QStringList parts;
        for (int i = 0; i < times; ++i)
            parts << m_text;
        return parts.join(sep);
    }
    Q_INVOKABLE void clear() { m_text.clear(); }

private:
    QString m_text;
    bool m_visible = true;
    double m_left = 0;
    int m_tag = 0;
    QStringList m_lines;
};

// A data set "Data" with columns looked up by name; counts the name look-ups.
class TableResolver : public platform::ScriptResolver {
public:
    // A column's position here is also its index in row, so the two lists must keep the same order
    // and length.
    QStringList columns{QStringLiteral("CHN_1"), QStringLiteral("CHN_2"), QStringLiteral("Name")};
    QList<ScriptValue> row{ScriptValue(2.0), ScriptValue(9.0), ScriptValue(QStringLiteral("run"))};
    // Mutable because field() is const and still has to count.
    mutable int lookups = 0;
    // A negative cookie marks a reference not looked up yet. The first successful call stores the
    // column index in it, and later calls with the same reference go straight to the row without
    // comparing names. A failed look-up leaves the cookie negative, so the next call searches
    // again.
    bool field(const ScriptFieldRef& ref, ScriptValue& value) const override {
        if (ref.cookie < 0) {
            ++lookups;
            if (ref.dataSet.compare(QLatin1String("Data"), Qt::CaseInsensitive) != 0)
                return false;
            // Column names must match in exact case, while the data set name above is compared
            // without regard to case.
            const qsizetype i = columns.indexOf(ref.field);
            if (i < 0)
                return false;
            ref.cookie = i;
        }
        // Read on every call, never cached, so a changed row shows up in the next evaluation.
        value = row[qsizetype(ref.cookie)];
        return true;
    }
    bool variable(const QString& name, ScriptValue& value) const override {
        if (name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) {
            value = ScriptValue(qint64(3));
            return true;
        }
        return false;
    }
};

} // namespace

TEST(ScriptHost, ObjectPropertiesReadAndWrite) {
    FakeMemo memo;
    memo.setObjectName(QStringLiteral("Memo1"));
    ScriptEngine engine;
    engine.addObject(QStringLiteral("Memo1"), &memo);
    // Covers the conversions on assignment. The text '41' is stored in the integer Tag and then
    // raised to 42, and the text with a CR LF inside becomes a list of two lines. The second
    // statement spells object and property in lower case.
    engine.compile(QStringLiteral("begin\n"
                                  "  Memo1.Text := 'x' + IntToStr(2);\n"
                                  "  memo1.visible := False;\n"
                                  "  Memo1.Left := Memo1.Left + 2.5;\n"
                                  "  Memo1.Tag := '41';\n"
                                  "  Memo1.Tag := Memo1.Tag + 1;\n"
                                  "  Memo1.Lines := 'a'#13#10'b';\n"
                                  "end."));
    engine.execute();
    EXPECT_EQ(memo.text(), QStringLiteral("x2"));
    EXPECT_FALSE(memo.visible());
    EXPECT_EQ(memo.left(), 2.5);
    EXPECT_EQ(memo.tag(), 42);
    EXPECT_EQ(memo.lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // FakeMemo declares no Name property; the answer is the QObject object name set at the start
    // of the test.
    EXPECT_EQ(engine.evaluate(QStringLiteral("Memo1.Name + ':' + Memo1.Text")).toString(),
              QStringLiteral("Memo1:x2"));
    // The C++ method is joined with a small j, so method names are matched without regard to case
    // as well.
    EXPECT_EQ(engine.evaluate(QStringLiteral("Memo1.Joined('-', 3)")).toString(), QStringLiteral("x2-x2-x2"));
    engine.evaluate(QStringLiteral("Memo1.Clear()"));
    EXPECT_TRUE(memo.text().isEmpty());
    EXPECT_EQ(engine.object(QStringLiteral("MEMO1")), &memo);
    // QObject's own slots are not offered to scripts
    EXPECT_THROW(engine.evaluate(QStringLiteral("Memo1.deleteLater()")), ScriptError);

    // In turn: an unknown property, a property without a setter, text that is no integer, an
    // assignment to the object itself and an unknown method.
    const char* const bad[] = {"Memo1.Missing := 1", "Memo1.ReadOnlyCount := 1", "Memo1.Tag := 'abc'",
                               "Memo1 := 5", "Memo1.NoMethod(1)"};
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        // Compiling stays outside the EXPECT_THROW because these statements must compile and fail
        // only when they run.
        engine.compile(QStringLiteral("begin ") + QString::fromUtf8(b) + QStringLiteral("; end."));
        EXPECT_THROW(engine.execute(), ScriptError);
    }
}

TEST(ScriptHost, ObjectsPassedToEventHandlersAndFreedObjects) {
    auto memo = std::make_unique<FakeMemo>();
    memo->setObjectName(QStringLiteral("Memo2"));
    auto* child = new FakeMemo;
    child->setObjectName(QStringLiteral("Inner"));
    // The parent link does two jobs: memo now owns and deletes child, and the script can find it
    // by object name as Sender.Inner.
    child->setParent(memo.get());
    ScriptEngine engine;
    // Makes the name usable for the cast in the script. The object passed in is a FakeMemo with no
    // C++ relation to that name, and its properties still answer after the cast.
    engine.addClass(QStringLiteral("TfrxMemoView"), QStringLiteral("TfrxView"));
    engine.compile(QStringLiteral("var Kept;\n"
                                  "procedure Memo2OnBeforePrint(Sender: TfrxComponent);\n"
                                  "begin\n"
                                  "  TfrxMemoView(Sender).Text := 'printed ' + Sender.Name;\n"
                                  "  Sender.Inner.Tag := 5;\n"
                                  "  Kept := Sender;\n"
                                  "end;"));
    // Calls the handler without a prior execute(); the script has no main block, only
    // declarations.
    engine.call(QStringLiteral("Memo2OnBeforePrint"), {ScriptValue(memo.get())});
    EXPECT_EQ(memo->text(), QStringLiteral("printed Memo2"));
    EXPECT_EQ(child->tag(), 5);
    EXPECT_TRUE(engine.hasClass(QStringLiteral("tfrxmemoview")));

    // Kept does not keep the object alive. Once the object is deleted the variable compares equal
    // to nil, and reading a member throws instead of touching freed memory.
    memo.reset(); // the script still holds Kept
    EXPECT_TRUE(engine.evaluate(QStringLiteral("Kept = nil")).toBool());
    EXPECT_FALSE(engine.evaluate(QStringLiteral("Assigned(Kept)")).toBool());
    EXPECT_THROW(engine.evaluate(QStringLiteral("Kept.Text")), ScriptError);
}

TEST(ScriptHost, DeclaredMethodsAndTheUserFunctionHandler) {
    ScriptEngine engine;
    QStringList calls;
    // The handler gets its arguments as the script passed them, so the 1 arrives as a number and
    // toString() makes the text. The name comes in upper case, whatever the spelling in the
    // declaration.
    engine.addMethod(
        QStringLiteral("function Msg_Dialogs(aPromt:string;aText:string):string"),
        [&](const QString& name, std::span<ScriptValue> a) {
            calls << name;
            return ScriptValue(a[0].toString() + QLatin1Char('|') + a[1].toString());
        },
        QStringLiteral("Cat"), QStringLiteral("Desc"));
    // Declared without a handler, so its calls end up in the user function handler set below.
    engine.addMethod(QStringLiteral("Procedure UpdateReport"));
    // For var parameters the span is the way back: what the handler leaves in a[0] and a[1] is
    // written to the script's variables after the call.
    engine.addMethod(QStringLiteral("procedure Swap(var A: Variant; var B: Variant)"),
                     [](const QString&, std::span<ScriptValue> a) {
                         std::swap(a[0], a[1]);
                         return ScriptValue();
                     });
    // Digits is filled in from its default when the script omits it, so a[1] can be read without
    // checking the size. Half(3) gives 1.5 and Half(3, 2) gives 1.50. The declared Double does not
    // convert X beforehand.
    engine.addMethod(QStringLiteral("function Half(X: Double; Digits: Integer = 1): String;"),
                     [](const QString&, std::span<ScriptValue> a) {
                         EXPECT_EQ(a[0].type(), ScriptValue::Type::Integer); // as the script gave it
                         return ScriptValue(QString::number(a[0].toDouble() / 2, 'f', int(a[1].toInt64())));
                     });
    QStringList userCalls;
    // Records name and argument count, which shows that UpdateReport with and without parentheses
    // both arrive as UPDATEREPORT0.
    engine.setUserFunctionHandler([&](const QString& name, std::span<ScriptValue> a) {
        userCalls << name + QString::number(a.size());
        return ScriptValue();
    });
    // R is built up in two steps: the dialog result 1|b, then 1.5 and 1.50 appended, which gives
    // 1|b1.51.50.
    engine.compile(QStringLiteral("var R, X, Y: Variant;\n"
                                  "begin\n"
                                  "  R := Msg_Dialogs(1, 'b');\n"
                                  "  UpdateReport; UpdateReport();\n"
                                  "  X := 1; Y := 'two'; Swap(X, Y);\n"
                                  "  R := R + Half(3) + Half(3, 2);\n"
                                  "end."));
    engine.execute();
    EXPECT_EQ(engine.variable(QStringLiteral("R")).toString(), QStringLiteral("1|b1.51.50"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("MSG_DIALOGS")});
    EXPECT_EQ(userCalls, (QStringList{QStringLiteral("UPDATEREPORT0"), QStringLiteral("UPDATEREPORT0")}));
    EXPECT_EQ(engine.variable(QStringLiteral("X")).toString(), QStringLiteral("two"));
    EXPECT_EQ(engine.variable(QStringLiteral("Y")).toInt64(), 1);

    // Neither parameter has a default, so a call with one argument is an error.
    EXPECT_THROW(engine.evaluate(QStringLiteral("Msg_Dialogs('only one')")), ScriptError);
    // Taken after the failed one-argument call, so the difference checked below comes from the
    // Msg_Dialogs nested in the second Swap.
    const int before = int(calls.size());
    EXPECT_THROW(engine.evaluate(QStringLiteral("Swap(1, 2)")), ScriptError); // var needs a variable
    EXPECT_THROW(engine.evaluate(QStringLiteral("Swap(X, Msg_Dialogs('a', 'b'))")), ScriptError);
    EXPECT_EQ(int(calls.size()), before + 1); // arguments are evaluated, the routine is not called
    // A declaration without a routine name is refused at registration, before any script could
    // call it.
    EXPECT_THROW(engine.addMethod(QStringLiteral("function (x): y")), ScriptError);

    // a host routine shows in the list with its category and description
    bool listed = false;
    // The list keeps the name and the declaration as they were written, unlike the upper-case name
    // that handlers receive.
    for (const auto& f : engine.functions())
        if (f.name == QLatin1String("Msg_Dialogs")) {
            listed = true;
            EXPECT_EQ(f.category, QStringLiteral("Cat"));
            EXPECT_EQ(f.description, QStringLiteral("Desc"));
            EXPECT_EQ(f.declaration,
                      QStringLiteral("function Msg_Dialogs(aPromt:string;aText:string):string"));
        }
    EXPECT_TRUE(listed);
}

// Checks the parser by itself, with the variations hosts use: keywords and types in any case, an
// optional closing semicolon, and a function without a parameter list.
TEST(ScriptHost, DeclarationsParse) {
    const auto d = platform::ScriptDeclaration::parse(
        QStringLiteral("function Vnk_TimeFormat(Timemillisec: Cardinal; TypeFormat: String): string;"));
    EXPECT_EQ(d.upperName, QStringLiteral("VNK_TIMEFORMAT"));
    EXPECT_TRUE(d.isFunction);
    ASSERT_EQ(d.parameters.size(), 2);
    EXPECT_EQ(d.parameters[0].type, ScriptValue::Declared::Cardinal);
    EXPECT_EQ(d.parameters[1].type, ScriptValue::Declared::String);
    EXPECT_EQ(d.resultType, ScriptValue::Declared::String);
    const auto p = platform::ScriptDeclaration::parse(QStringLiteral("Function INDEX_RECORD:integer"));
    EXPECT_TRUE(p.isFunction);
    EXPECT_TRUE(p.parameters.isEmpty());
    const auto m = platform::ScriptDeclaration::parse(
        QStringLiteral("Function MIF(COND:Variant;VTRUE:VARIANT;VFalse:Variant):Variant"));
    EXPECT_EQ(m.parameters.size(), 3);
    // Without defaults, the minimum equals the number of parameters.
    EXPECT_EQ(m.minArguments(), 3);
}

TEST(ScriptHost, ModulesApplyToEveryLaterEngineAndList) {
    ScriptEngine before;
    // The callback is run for engines created from now on and adds its routines and classes to
    // them. The registry is shared by the whole process, so the module has to be removed again or
    // it would show up in later tests.
    ScriptRegistry::addModule(QStringLiteral("TestModule"), [](ScriptEngine& e) {
        e.addMethod(
            QStringLiteral("function Triple(X: Integer): Integer"),
            [](const QString&, std::span<ScriptValue> a) { return ScriptValue(a[0].toInt64() * 3); },
            QStringLiteral("Test Functions"), QStringLiteral("Three times X"));
        e.addClass(QStringLiteral("TTestObject"), QStringLiteral("TfrxView"));
    });
    EXPECT_TRUE(ScriptRegistry::hasModule(QStringLiteral("testmodule")));
    ScriptEngine after;
    EXPECT_EQ(after.evaluate(QStringLiteral("Triple(14)")).toInt64(), 42);
    // This engine was created before the module was added and does not receive it afterwards.
    EXPECT_THROW(before.evaluate(QStringLiteral("Triple(14)")), ScriptError);
    EXPECT_TRUE(after.hasClass(QStringLiteral("TTestObject")));
    // Classes are listed as name=base, in one string.
    EXPECT_TRUE(ScriptRegistry::classList().contains(QStringLiteral("TTestObject=TfrxView")));

    const QStringList categories = ScriptRegistry::categories();
    for (const char* c : {"String routines", "Conversion routines", "Math routines", "Date & Time routines",
                          "Other routines", "Test Functions"})
        EXPECT_TRUE(categories.contains(QString::fromUtf8(c))) << c;
    const auto mine = ScriptRegistry::functionsInCategory(QStringLiteral("Test Functions"));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].name, QStringLiteral("Triple"));
    EXPECT_EQ(mine[0].description, QStringLiteral("Three times X"));
    // Applies to the complete list, so a routine registered by a module without a description
    // makes this fail.
    for (const auto& f : ScriptRegistry::functionList())
        EXPECT_FALSE(f.description.isEmpty()) << f.name.toStdString();

    EXPECT_TRUE(ScriptRegistry::removeModule(QStringLiteral("TestModule")));
    ScriptEngine later;
    EXPECT_THROW(later.evaluate(QStringLiteral("Triple(1)")), ScriptError);
}

// A formula engine with a parent: names the formula engine does not define itself are taken from
// the parent, but not the other way round.
TEST(ScriptHost, StandaloneScriptWithParentAndItsOwnFunctions) {
    ScriptEngine parent(nullptr, false);
    parent.setVariable(QStringLiteral("Offset"), ScriptValue(qint64(100)));
    parent.addMethod(QStringLiteral("function Shared: Integer"),
                     [](const QString&, std::span<ScriptValue>) { return ScriptValue(qint64(7)); });

    // the computed-channel pattern: CHN, INDEX_RECORD and MIF answered by the filter
    std::vector<double> record{7.0, 3.0};
    // The routines below capture record and recordCounter by reference. Changing either one
    // changes the next evaluation, with no need to compile again.
    int recordCounter = 0;
    ScriptEngine formula(&parent, false);
    formula.addMethod(QStringLiteral("Function CHN(AIndex:integer):Variant"),
                      [&](const QString& name, std::span<ScriptValue> a) {
                          EXPECT_EQ(name, QStringLiteral("CHN"));
                          const qint64 i = a[0].toInt64();
                          // Checked while the index is still signed; after the cast to size_t a
                          // negative index would turn into a huge one. The ScriptError thrown here
                          // reaches the caller of evaluate().
                          if (i < 0 || i >= qint64(record.size()))
                              throw ScriptError(ScriptError::Kind::Runtime,
                                                QStringLiteral("Channel index %1 out of range").arg(i));
                          return ScriptValue(record[size_t(i)]);
                      });
    formula.addMethod(QStringLiteral("Function INDEX_RECORD:integer"),
                      [&](const QString&, std::span<ScriptValue>) { return ScriptValue(recordCounter); });
    // Both alternatives are already evaluated when the handler runs, so MIF chooses between two
    // values and does not skip the branch it rejects.
    formula.addMethod(QStringLiteral("Function MIF(COND:Variant;VTRUE:VARIANT;VFalse:Variant):Variant"),
                      [](const QString&, std::span<ScriptValue> a) { return a[0].toBool() ? a[1] : a[2]; });

    // Compiled once and evaluated twice: with 7.0 in the first channel the condition holds and
    // gives 1, with 3.0 it gives 0.
    const CompiledExpression mif = formula.compileExpression(QStringLiteral("MIF(CHN(0)>5, 1, 0)"));
    EXPECT_EQ(mif.evaluate().toInt64(), 1);
    record[0] = 3.0;
    EXPECT_EQ(mif.evaluate().toInt64(), 0);
    recordCounter = 4;
    // Both channels hold 3 by now, so this is 3 * 3 + 4 + 100 + 7 = 120; the last two terms come
    // from the parent.
    EXPECT_EQ(formula.evaluate(QStringLiteral("CHN(0)*CHN(1) + INDEX_RECORD + Offset + Shared")).toDouble(),
              120.0);
    EXPECT_THROW(formula.evaluate(QStringLiteral("CHN(2)")), ScriptError);
    EXPECT_THROW(parent.evaluate(QStringLiteral("CHN(0)")), ScriptError); // the parent does not see them
    EXPECT_EQ(formula.evaluate(QStringLiteral("Sqrt(Sqr(3) + Sqr(4))")).toDouble(), 5.0); // library
}

TEST(ScriptHost, FieldsAndVariablesThroughTheResolver) {
    ScriptEngine engine;
    engine.setVariable(QStringLiteral("Factor"), ScriptValue(2.5));
    TableResolver resolver;
    // Uses both spellings of a field reference, with and without angle brackets, next to a script
    // variable. The first evaluation gives 2 * 2.5 + 3 = 8.
    const CompiledExpression e =
        engine.compileExpression(QStringLiteral("<Data.\"CHN_1\"> * Factor + Sqrt(Data.\"CHN_2\")"));
    EXPECT_DOUBLE_EQ(e.evaluate(&resolver).toDouble(), 8.0);
    // Only the first column changes, so the square root adds a steady 3. Together with the
    // evaluation above, the same compiled expression runs 101 times.
    for (int i = 0; i < 100; ++i) {
        resolver.row[0] = ScriptValue(double(i));
        ASSERT_DOUBLE_EQ(e.evaluate(&resolver).toDouble(), i * 2.5 + 3.0);
    }
    // parsed once: the field names were looked up on the first evaluation only
    EXPECT_EQ(resolver.lookups, 2);
    EXPECT_EQ(e.text(), QStringLiteral("<Data.\"CHN_1\"> * Factor + Sqrt(Data.\"CHN_2\")"));

    EXPECT_EQ(
        engine.evaluate(QStringLiteral("<Data.\"Name\"> + ' #' + IntToStr(<Page#>)"), &resolver).toString(),
        QStringLiteral("run #3"));
    // The # belongs to the name even without angle brackets, and the resolver's 3 takes part in
    // the sum as a number.
    EXPECT_EQ(engine.evaluate(QStringLiteral("Page# + 1"), &resolver).toInt64(), 4);
    // When the resolver returns false, for an unknown column here and an unknown data set next,
    // the evaluation must throw and not carry on with an empty value.
    EXPECT_THROW(engine.evaluate(QStringLiteral("<Data.\"Nope\">"), &resolver), ScriptError);
    EXPECT_THROW(engine.evaluate(QStringLiteral("<Other.\"CHN_1\">"), &resolver), ScriptError);
    EXPECT_THROW(engine.evaluate(QStringLiteral("<Data.\"CHN_1\">")), ScriptError); // no resolver

    // a data-set name with blanks and a field with brackets and blanks
    platform::ScriptCallbackResolver cb([](const ScriptFieldRef& ref, ScriptValue& v) {
        // Echoes both parts, so the result shows where the reference was split: at the dot before
        // the quoted field, with the blanks and square brackets left alone.
        v = ScriptValue(ref.dataSet + QLatin1Char('/') + ref.field);
        return true;
    });
    EXPECT_EQ(engine.evaluate(QStringLiteral("<Test Info.\"Pressure [bar]\">"), &cb).toString(),
              QStringLiteral("Test Info/Pressure [bar]"));
    // '<' stays the operator where no reference follows
    EXPECT_TRUE(engine.evaluate(QStringLiteral("1 <2")).toBool());
    // Both signs occur here, and the text between them must not be taken for a bracketed
    // reference.
    EXPECT_TRUE(engine.evaluate(QStringLiteral("(1 < 2) and (3 > 2)")).toBool());
}

TEST(ScriptHost, ExpressionsSeeTheScriptAndOutliveTheEngine) {
    // Declared outside the block so that it is still there after the engine has been destroyed.
    CompiledExpression e;
    {
        ScriptEngine engine;
        engine.compile(QStringLiteral("var Base: Integer = 40; function Plus(X: Integer): Integer; "
                                      "begin Result := Base + X; end;"));
        engine.execute();
        e = engine.compileExpression(QStringLiteral("Plus(2)"));
        EXPECT_EQ(e.evaluate().toInt64(), 42);
        // The expression reads Base at each evaluation, so the result drops from 42 to 2 without
        // compiling again.
        engine.setVariable(QStringLiteral("Base"), ScriptValue(qint64(0)));
        EXPECT_EQ(e.evaluate().toInt64(), 2);
        engine.setVariable(QStringLiteral("Base"), ScriptValue(qint64(1)));
    }
    // The engine is gone, yet Plus still runs and sees the last value given to Base: 1 + 2 = 3.
    // The expression therefore has to keep alive the routines and globals it uses.
    EXPECT_EQ(e.evaluate().toInt64(), 3);
    EXPECT_FALSE(CompiledExpression().isValid());
    // An expression that was never compiled reports an error when evaluated; isValid() lets a
    // caller check first.
    EXPECT_THROW(CompiledExpression().evaluate(), ScriptError);
}

TEST(ScriptHost, HostRoutineMayChangeNamesWhileRunning) {
    ScriptEngine engine;
    // Replaces its own registration while it is running. The engine must keep the running callable
    // alive until it returns, because the lines after the replacement still use the captured
    // reference. The second call in the script reaches the new handler, which does nothing.
    engine.addMethod(QStringLiteral("procedure Redefine"), [&](const QString&, std::span<ScriptValue>) {
        engine.addMethod(QStringLiteral("procedure Redefine"),
                         [](const QString&, std::span<ScriptValue>) { return ScriptValue(); });
        engine.setVariable(QStringLiteral("Fresh"), ScriptValue(qint64(1)));
        return ScriptValue();
    });
    // Fresh does not exist when this is compiled. The name has to be resolved when the statement
    // runs, after the first Redefine has created it.
    engine.compile(QStringLiteral("var R; begin Redefine; Redefine; R := Fresh; end."));
    EXPECT_NO_THROW(engine.execute());
    EXPECT_EQ(engine.variable(QStringLiteral("R")).toInt64(), 1);
}

TEST(ScriptHost, GlobalScriptIsTheParentAndLearnsLaterModules) {
    // Obtained before the module is added, so Late can only work below if the existing global
    // engine picks up new modules, which an ordinary engine does not do.
    ScriptEngine& global = ScriptEngine::global();
    EXPECT_TRUE(ScriptEngine::hasGlobal());
    global.setVariable(QStringLiteral("GlobalFactor"), ScriptValue(qint64(6)));
    ScriptRegistry::addModule(QStringLiteral("LateModule"), [](ScriptEngine& e) {
        e.addMethod(
            QStringLiteral("function Late: Integer"),
            [](const QString&, std::span<ScriptValue>) { return ScriptValue(qint64(7)); },
            QStringLiteral("Late"), QStringLiteral("Added after the global script was made"));
    });
    ScriptEngine child(&global, false);
    // Neither name is defined in the child; both 7 and 6 come through the parent.
    EXPECT_EQ(child.evaluate(QStringLiteral("Late * GlobalFactor")).toInt64(), 42);
    // the library comes first in the list, modules after it
    const auto list = child.functions();
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first().category, QStringLiteral("String routines"));
    EXPECT_EQ(list.last().name, QStringLiteral("Late"));
    // Taken out again because the registry outlives this test.
    ScriptRegistry::removeModule(QStringLiteral("LateModule"));
}

#include "ScriptHostTest.moc"
