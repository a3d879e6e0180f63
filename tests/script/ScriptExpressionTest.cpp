// Expressions: every operator, Pascal precedence, the value kinds and their conversions, literals.

#include "platform/script/ScriptEngine.h"
#include "platform/text/FormatSettings.h"

#include <QDateTime>
#include <gtest/gtest.h>

using platform::ScriptEngine;
using platform::ScriptError;
using platform::ScriptValue;

namespace {

// The expected result is a whole ScriptValue, so a row states the kind as well as the number or
// text.
struct Case {
    const char* expression;
    ScriptValue expected;
};

// Gives the kind and the text of a value, for failure messages and for comparing results as
// strings. A value whose conversion to text throws is shown with a question mark, so printing a
// failure cannot itself end the test.
std::string show(const ScriptValue& v) {
    QString s;
    try {
        s = v.toString();
    } catch (...) {
        s = QStringLiteral("?");
    }
    return (v.typeName() + QStringLiteral(":") + s).toStdString();
}

// Evaluates all rows with one engine. A script error is recorded as a failure of its row and the
// loop goes on, so one bad expression does not hide the others. The comparison uses identical()
// and not the script's own equality, under which 1 = 1.0 is true.
void expectCases(const std::vector<Case>& cases) {
    ScriptEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        ScriptValue v;
        try {
            v = engine.evaluate(QString::fromUtf8(c.expression));
        } catch (const ScriptError& e) {
            ADD_FAILURE() << "error: " << e.what();
            continue;
        }
        EXPECT_TRUE(v.identical(c.expected)) << "got " << show(v) << ", expected " << show(c.expected);
    }
}

// Takes a qint64 so that integer literals in the tables enter as 64-bit values.
ScriptValue i64(qint64 v) {
    return ScriptValue(v);
}

} // namespace

// div and mod have to fit together: -7 div 2 is -3, since the quotient is cut toward zero, and -7
// mod 3 is -1, since -2 * 3 - 1 is -7. The largest 64-bit integer plus one does not wrap around to
// a negative number but continues as a real.
TEST(ScriptExpression, ArithmeticOperators) {
    expectCases({
        {"7 + 3", i64(10)},
        {"7 - 10", i64(-3)},
        {"6 * 7", i64(42)},
        {"7 / 2", ScriptValue(3.5)},
        {"8 / 2", ScriptValue(4.0)}, // '/' always gives a real
        {"7 div 2", i64(3)},
        {"-7 div 2", i64(-3)}, // truncates toward zero
        {"7 mod 3", i64(1)},
        {"-7 mod 3", i64(-1)}, // sign of the dividend
        {"1.5 + 1", ScriptValue(2.5)},
        {"2.5 * 2", ScriptValue(5.0)},
        {"-(3)", i64(-3)},
        {"+4", i64(4)},
        {"- -4", i64(4)},
        {"9223372036854775807 + 1", ScriptValue(9223372036854775808.0)}, // overflow goes to real
        {"$FF", i64(255)},
        {"1e3", ScriptValue(1000.0)},
        {"1.5E-1", ScriptValue(0.15)},
    });
}

// The same words work on truth values and on the bits of integers, chosen by the kind of the
// operands. In bits, 12 is 1100 and 10 is 1010, so "and" gives 1000, which is 8, and "xor" gives
// 0110, which is 6. Turning over all bits of 0 gives -1. A shift by 64 must give 0; C++ leaves
// such a shift of a 64-bit number undefined, so the engine cannot simply pass it on.
TEST(ScriptExpression, LogicalBitwiseAndShiftOperators) {
    expectCases({
        {"True and False", ScriptValue(false)},
        {"True or False", ScriptValue(true)},
        {"True xor True", ScriptValue(false)},
        {"not True", ScriptValue(false)},
        {"not False", ScriptValue(true)},
        {"12 and 10", i64(8)},
        {"12 or 3", i64(15)},
        {"12 xor 10", i64(6)},
        {"not 0", i64(-1)},
        {"1 shl 4", i64(16)},
        {"256 shr 4", i64(16)},
        {"1 shl 64", i64(0)},
    });
}

// Null equals Null here and differs from 0, unlike in SQL, where comparing with null gives null.
// Sets may mix single values and ranges, and a range includes both of its ends.
TEST(ScriptExpression, Comparisons) {
    expectCases({
        {"1 = 1", ScriptValue(true)},
        {"1 <> 1", ScriptValue(false)},
        {"1 < 2", ScriptValue(true)},
        {"2 <= 2", ScriptValue(true)},
        {"3 > 2", ScriptValue(true)},
        {"2 >= 3", ScriptValue(false)},
        {"1 = 1.0", ScriptValue(true)},
        {"'abc' < 'abd'", ScriptValue(true)},
        {"'abc' = 'ABC'", ScriptValue(false)}, // strings compare with case
        {"'10' = 10", ScriptValue(true)},      // a string beside a number is read as a number
        {"Null = Null", ScriptValue(true)},
        {"Null = 0", ScriptValue(false)},
        {"Null <> 0", ScriptValue(true)},
        {"3 in [1, 3, 5]", ScriptValue(true)},
        {"4 in [1..3, 5]", ScriptValue(false)},
        {"'b' in ['a'..'c']", ScriptValue(true)},
        {"False < True", ScriptValue(true)},
    });
}

// The rows are chosen so that a wrong grouping changes the result. 1 + 2 shl 2 is 1 + 8 = 9, where
// a weaker shl would give 12. 10 - 4 - 3 is 3, where grouping from the right would give 9. True or
// False and False is True, where taking "or" first would give False.
TEST(ScriptExpression, PascalPrecedence) {
    expectCases({
        {"2 + 3 * 4", i64(14)},
        {"(2 + 3) * 4", i64(20)},
        {"10 - 4 - 3", i64(3)},  // left to right
        {"2 * 3 mod 4", i64(2)}, // same level: (2*3) mod 4
        {"1 + 2 shl 2", i64(9)}, // shl binds like '*'
        {"-2 * 3", i64(-6)},
        {"not 1 = 2", ScriptValue(false)}, // not binds tighter than '=': (not 1) = 2 -> -2 = 2
        {"(1 < 2) and (3 < 4)", ScriptValue(true)},
        {"True or False and False", ScriptValue(true)}, // and before or
        {"1 + 2 = 3", ScriptValue(true)},               // relational operators last
        {"2 * 3 + 4 * 5", i64(26)},
        {"100 div 10 div 5", i64(2)},
    });
}

// Positions in strings count from 1: 'abc'[2] is b, and Pos answers 0 when nothing is found. Copy
// gives an empty string when it starts past the end, and takes the rest of the text when the count
// is left out. Two strings are joined by +, but one number beside a numeric string makes it an
// addition, so '5' + 2 is 7. In #65#$42 the codes are decimal 65 and hexadecimal 42, which are A
// and B.
TEST(ScriptExpression, StringsAndCharacters) {
    expectCases({
        {"'it''s'", ScriptValue(QStringLiteral("it's"))},
        {"'a' + 'b'", ScriptValue(QStringLiteral("ab"))},
        {"'line'#13#10'next'", ScriptValue(QStringLiteral("line\r\nnext"))},
        {"#65#$42", ScriptValue(QStringLiteral("AB"))},
        {"''", ScriptValue(QString())},
        {"'abc'[2]", ScriptValue(QStringLiteral("b"))},
        {"'5' + 2", i64(7)}, // the dialect's variant rule: numeric text adds as a number
        {"'2.5' * 2", ScriptValue(5.0)},
        {"Length('hello')", i64(5)},
        {"Copy('abcdef', 2, 3)", ScriptValue(QStringLiteral("bcd"))},
        {"Copy('abc', 5, 1)", ScriptValue(QString())},
        {"Copy('abcdef', 4)", ScriptValue(QStringLiteral("def"))},
        {"Pos('cd', 'abcdef')", i64(3)},
        {"Pos('x', 'abc')", i64(0)},
        {"UpperCase('aBc')", ScriptValue(QStringLiteral("ABC"))},
        {"LowerCase('aBc')", ScriptValue(QStringLiteral("abc"))},
        {"Trim('  a b  ')", ScriptValue(QStringLiteral("a b"))},
        {"TrimLeft('  a ')", ScriptValue(QStringLiteral("a "))},
        {"TrimRight('  a ')", ScriptValue(QStringLiteral("  a"))},
        {"StringReplace('a-b-c', '-', '+', [rfReplaceAll])", ScriptValue(QStringLiteral("a+b+c"))},
        {"StringReplace('a-b-c', '-', '+', [])", ScriptValue(QStringLiteral("a+b-c"))},
        {"StringReplace('aXbx', 'x', '_', [rfReplaceAll, rfIgnoreCase])",
         ScriptValue(QStringLiteral("a_b_"))},
        {"Chr(65) + Chr(66)", ScriptValue(QStringLiteral("AB"))},
        {"Ord('A')", i64(65)},
        {"QuotedStr('it''s')", ScriptValue(QStringLiteral("'it''s'"))},
        {"IntToStr(-42)", ScriptValue(QStringLiteral("-42"))},
        {"StrToInt(' 17 ')", i64(17)},
        {"StrToIntDef('x', 5)", i64(5)},
        {"VarToStr(Null)", ScriptValue(QString())},
        {"IntToHex(255, 4)", ScriptValue(QStringLiteral("00FF"))},
    });
}

// Rounding goes to the even neighbour at a half, so 2.5 gives 2 and 3.5 gives 4, while Trunc drops
// the fraction toward zero. Dates count days: 31 December 1899 is 1.0, and the difference of two
// dates is a plain real. Random(1) can be tested for an exact value because 0 is its one possible
// result. Null passes through arithmetic.
TEST(ScriptExpression, MathLibrary) {
    expectCases({
        {"Abs(-3)", i64(3)},
        {"Abs(-2.5)", ScriptValue(2.5)},
        {"Round(2.5)", i64(2)}, // half to even
        {"Round(3.5)", i64(4)},
        {"Round(-2.5)", i64(-2)},
        {"Trunc(-2.7)", i64(-2)},
        {"Int(2.7)", ScriptValue(2.0)},
        {"Frac(2.75)", ScriptValue(0.75)},
        {"Sqrt(16)", ScriptValue(4.0)},
        {"Sqr(5)", i64(25)},
        {"Sqr(1.5)", ScriptValue(2.25)},
        {"Sin(0)", ScriptValue(0.0)},
        {"Cos(0)", ScriptValue(1.0)},
        {"Tan(0)", ScriptValue(0.0)},
        {"ArcTan(0)", ScriptValue(0.0)},
        {"Exp(0)", ScriptValue(1.0)},
        {"Ln(1)", ScriptValue(0.0)},
        {"Power(2, 10)", ScriptValue(1024.0)},
        {"Max(3, 7)", i64(7)},
        {"Min(3, 7)", i64(3)},
        {"Max(2.5, 1)", ScriptValue(2.5)},
        {"IIF(1 > 2, 'yes', 'no')", ScriptValue(QStringLiteral("no"))},
        {"Random(1)", i64(0)},
        {"EncodeDate(1899, 12, 31)", ScriptValue::dateTime(1.0)},
        {"DayOfWeek(EncodeDate(2024, 1, 7))", i64(1)}, // a Sunday
        {"EncodeDate(2000, 1, 1) + 1 - EncodeDate(2000, 1, 1)", ScriptValue(1.0)},
        {"Null + 1", ScriptValue::null()},
    });
}

// The expression is compiled once and evaluated many times. The range includes 0 and excludes 1.
TEST(ScriptExpression, RandomStaysInRange) {
    ScriptEngine engine;
    const platform::CompiledExpression e = engine.compileExpression(QStringLiteral("Random"));
    for (int i = 0; i < 100; ++i) {
        const double r = e.evaluate().toDouble();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(ScriptExpression, NowLiesBetweenDateAndTomorrow) {
    ScriptEngine engine;
    const double now = engine.evaluate(QStringLiteral("Now")).toDouble();
    const double date = engine.evaluate(QStringLiteral("Date")).toDouble();
    EXPECT_EQ(engine.evaluate(QStringLiteral("Now")).type(), ScriptValue::Type::DateTime);
    // The whole part of a date value counts days and the fraction is the time of day, so Now lies
    // less than one above Date, which has no fraction.
    EXPECT_GE(now, date);
    EXPECT_LT(now, date + 1.0);
    EXPECT_GT(date, 45000.0); // after 2023
}

// Each failure has to reach the caller as ScriptError, whether it comes from arithmetic, a
// conversion, a library routine or a wrong number of arguments. Several rows sit just past a
// limit: 'abc'[4] is one beyond the last character, and 2023 has no 29 February. Chr(70000) lies
// above 65535, the highest 16-bit character code.
TEST(ScriptExpression, ConversionErrorsAreScriptErrors) {
    ScriptEngine engine;
    const char* const failing[] = {
        "1 div 0",
        "1 mod 0",
        "1 / 0",
        "1.5 / 0",
        "'abc' + 1",
        "StrToInt('x')",
        "StrToFloat('1x')",
        "Sqrt(-1)",
        "Ln(0)",
        "Power(0, -1)",
        "'abc'[4]",
        "Chr(70000)",
        "EncodeDate(2023, 2, 29)",
        "Copy('a')",
        "Length('a', 'b')",
    };
    for (const char* f : failing) {
        SCOPED_TRACE(f);
        EXPECT_THROW(engine.evaluate(QString::fromUtf8(f)), ScriptError);
    }
    try {
        engine.evaluate(QStringLiteral("'abc' * 2"));
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Could not convert variant of type (String) into type (Double)"));
        EXPECT_EQ(e.kind(), ScriptError::Kind::Runtime);
        EXPECT_EQ(e.line(), 1);
        // Columns count from 1: the quoted string fills columns 1 to 5, a space follows, and the
        // asterisk stands in column 7.
        EXPECT_EQ(e.column(), 7); // the operator
    }
}

TEST(ScriptExpression, IdentifiersIgnoreCase) {
    ScriptEngine engine;
    engine.setVariable(QStringLiteral("MyValue"), ScriptValue(qint64(4)));
    // With MyValue at 4 the sum is 4 * 4 + 2 + 1 = 19. Variables, routines and, below, keywords
    // are each written in a case that differs from their usual one.
    EXPECT_EQ(engine.evaluate(QStringLiteral("MYVALUE * myvalue + LENGTH('ab') + length('c')")).toInt64(),
              19);
    EXPECT_TRUE(engine.evaluate(QStringLiteral("TRUE AND true")).toBool());
}

TEST(ScriptExpression, ValueConversionsBetweenKinds) {
    // True becomes -1, the value with all bits set, and not 1. It matches "not 0" giving -1 in the
    // integer operators.
    EXPECT_EQ(ScriptValue(true).toInt64(), -1);
    // Converting a real to an integer rounds a half to the even neighbour and does not cut it off:
    // 2.5 gives 2 but 3.5 gives 4.
    EXPECT_EQ(ScriptValue(2.5).toInt64(), 2);
    EXPECT_EQ(ScriptValue(3.5).toInt64(), 4);
    EXPECT_EQ(ScriptValue(QStringLiteral("12")).toInt64(), 12);
    EXPECT_TRUE(ScriptValue(QStringLiteral("true")).toBool());
    EXPECT_FALSE(ScriptValue(QStringLiteral("0")).toBool());
    EXPECT_EQ(ScriptValue::null().toString(), QString());
    EXPECT_EQ(ScriptValue(qint64(3)).convertedTo(QStringLiteral("String")).stringValue(),
              QStringLiteral("3"));
    // Conversion to a narrower or unsigned type keeps the low bits and raises no error. -1 as 32
    // unsigned bits is 4294967295, and 65537 is 65536 + 1, of which the low 16 bits are 1.
    EXPECT_EQ(ScriptValue(qint64(-1)).convertedTo(QStringLiteral("Cardinal")).toInt64(), 4294967295LL);
    EXPECT_EQ(ScriptValue(qint64(65537)).convertedTo(QStringLiteral("Word")).toInt64(), 1);
    EXPECT_EQ(ScriptValue(2.5).convertedTo(QStringLiteral("Integer")).toInt64(), 2);
    EXPECT_EQ(ScriptValue(qint64(1)).convertedTo(QStringLiteral("Boolean")).type(),
              ScriptValue::Type::Boolean);
    EXPECT_THROW(ScriptValue(QStringLiteral("x")).toDouble(), ScriptError);
    // QVariant round trips
    EXPECT_TRUE(ScriptValue::fromVariant(QVariant(7)).identical(ScriptValue(qint64(7))));
    EXPECT_TRUE(ScriptValue::fromVariant(QVariant()).isNull());
    // A string list becomes one text in which every entry ends with CR LF, the last one too.
    EXPECT_TRUE(ScriptValue::fromVariant(QVariant(QStringList{"a", "b"}))
                    .identical(ScriptValue(QStringLiteral("a\r\nb\r\n"))));
    EXPECT_EQ(ScriptValue::fromVariant(QVariant(QDate(1899, 12, 31))).toDouble(), 1.0);
    // 1.5 is one and a half days after the start of 30 December 1899, which is noon on the 31st.
    EXPECT_EQ(ScriptValue::dateTime(1.5).toVariant().toDateTime(),
              QDateTime(QDate(1899, 12, 31), QTime(12, 0)));
}

// A compiled expression of floating-point fields and constants gives the values and errors of the
// general evaluation, whatever kinds its fields bring from one evaluation to the next.
TEST(CompiledExpression, FloatingPointFieldsEvaluateAsTheGeneralWay) {
    ScriptEngine engine;
    ScriptValue a, b;
    // The resolver holds references to a and b, so assigning to them changes what the compiled
    // expression reads next, with no new compilation. Any field other than A answers with b.
    platform::ScriptCallbackResolver fields([&](const platform::ScriptFieldRef& ref, ScriptValue& v) {
        v = ref.field == QLatin1String("A") ? a : b;
        return true;
    });
    const auto e = engine.compileExpression(QStringLiteral("<D.\"A\"> * 2.5 + Sqrt(<D.\"B\">) - 1.0"));
    struct Row {
        ScriptValue a, b, expected;
    };
    // The order of the rows matters, because one compiled expression runs through them all. It
    // starts with floating point, meets integers and a null, and must give correct results again
    // when floating point returns. For the first row, 3 * 2.5 + 4 - 1 is 10.5.
    const std::vector<Row> rows = {
        {ScriptValue(3.0), ScriptValue(16.0), ScriptValue(10.5)},
        {ScriptValue(-2.0), ScriptValue(0.25), ScriptValue(-5.5)},
        {ScriptValue(3), ScriptValue(16.0), ScriptValue(10.5)},       // an integer field
        {ScriptValue(3.0), ScriptValue(16), ScriptValue(10.5)},       // under Sqrt too
        {ScriptValue::null(), ScriptValue(4.0), ScriptValue::null()}, // null goes through
        {ScriptValue(1.0), ScriptValue(9.0), ScriptValue(4.5)},       // floating point again
    };
    for (const Row& r : rows) {
        a = r.a;
        b = r.b;
        const ScriptValue got = e.evaluate(&fields);
        // Comparing the shown texts checks the kind together with the value, and it works for the
        // null row as well.
        EXPECT_EQ(show(got), show(r.expected)) << show(r.a) << " " << show(r.b);
    }
    // The square root of a negative number is the general evaluation's error, with its position.
    const auto f = engine.compileExpression(QStringLiteral("Sqrt(<D.\"A\">) * 1.0"));
    // A successful evaluation comes first, so the error below is raised by an expression that has
    // already been in use.
    a = ScriptValue(4.0);
    EXPECT_EQ(f.evaluate(&fields).toDouble(), 2.0);
    a = ScriptValue(-4.0);
    try {
        f.evaluate(&fields);
        FAIL();
    } catch (const ScriptError& err) {
        EXPECT_EQ(err.column(), 1) << err.what();
    }
    // A routine of the script named Sqrt is the one that answers.
    ScriptEngine own;
    // With this routine Sqrt(4.0) is 5, so the product is 10; the library's square root would give
    // 4.
    own.compile(
        QStringLiteral("function Sqrt(X: Extended): Extended; begin Result := X + 1; end; begin end."));
    EXPECT_EQ(own.compileExpression(QStringLiteral("Sqrt(4.0) * 2.0")).evaluate().toDouble(), 10.0);
}

// Division of floating-point fields: the quotient of the general evaluation, and its "Division by
// zero" at the same place. The reference is the same expression with a unary plus, which keeps it
// from being flattened.
TEST(CompiledExpression, FloatingPointDivisionEvaluatesAsTheGeneralWay) {
    ScriptEngine engine;
    ScriptValue a, b;
    platform::ScriptCallbackResolver fields([&](const platform::ScriptFieldRef& ref, ScriptValue& v) {
        // A field other than A and B, here C, is the constant 4.0. With A = 3 and B = 8 the
        // expression is 1 + 3 / 6 * 4 = 3.
        v = ref.field == QLatin1String("A") ? a : ref.field == QLatin1String("B") ? b : ScriptValue(4.0);
        return true;
    });
    const QString flat = QStringLiteral("1.0 + <D.\"A\"> / (<D.\"B\"> - 2.0) * <D.\"C\">");
    // The plus stands after the division, so the text up to that point is the same in both
    // expressions and the reported error columns can be compared.
    const QString general = QStringLiteral("1.0 + <D.\"A\"> / (<D.\"B\"> - 2.0) * +<D.\"C\">");
    const auto e = engine.compileExpression(flat);
    // Turns either ending into text: the value with its kind, or the error message with line and
    // column. Text also makes the row with NaN comparable, since NaN is not equal to itself as a
    // number.
    const auto outcome = [&](const platform::CompiledExpression& x) -> std::string {
        try {
            return show(x.evaluate(&fields));
        } catch (const ScriptError& err) {
            return std::string(err.what()) + " @" + std::to_string(err.line()) + ":" +
                   std::to_string(err.column());
        }
    };
    struct Row {
        ScriptValue a, b;
    };
    // The rows include a negative zero, a NaN and operands whose quotient has to be rounded. The
    // zero divisor, B = 2, is followed by one more ordinary row, so the reused expression must
    // also work after it has thrown.
    const std::vector<Row> rows = {
        {ScriptValue(3.0), ScriptValue(8.0)},          {ScriptValue(-1.0), ScriptValue(2.5)},
        {ScriptValue(0.1), ScriptValue(0.3)},          {ScriptValue(-0.0), ScriptValue(7.0)},
        {ScriptValue(std::nan("")), ScriptValue(3.0)}, {ScriptValue(1.0), ScriptValue(2.0)}, // zero divisor
        {ScriptValue(5.0), ScriptValue(3.0)},
    };
    for (const Row& r : rows) {
        a = r.a;
        b = r.b;
        const std::string reference = outcome(engine.compileExpression(general));
        // the expression used row after row, and one compiled for this row alone
        EXPECT_EQ(outcome(e), reference) << show(r.a) << " " << show(r.b);
        EXPECT_EQ(outcome(engine.compileExpression(flat)), reference) << show(r.a) << " " << show(r.b);
    }
    // The loop shows that both forms agree, which would also hold if both returned infinity. This
    // check makes sure that a zero divisor really ends in the error.
    a = ScriptValue(1.0);
    b = ScriptValue(2.0);
    EXPECT_NE(outcome(engine.compileExpression(flat)).find("Division by zero"), std::string::npos)
        << outcome(engine.compileExpression(flat));
}

// A resolver that keeps its record in fixed storage gives each field's slot once; the compiled
// expression then reads the slots, each resolver its own, and gives what field() would.
TEST(CompiledExpression, FieldSlotsAreReadForEachResolver) {
    // Offers each field in two ways, by field() and by the address of a slot, and counts how often
    // each way is asked. The counts show which path the compiled expression took, as the results
    // alone would be the same.
    class Record final : public platform::ScriptResolver {
    public:
        platform::ScriptNumberSlot a{0, true}, b{0, true};
        // The counters are mutable because both functions that raise them are const.
        mutable int slotAsks = 0, fieldAsks = 0;
        bool field(const platform::ScriptFieldRef& ref, ScriptValue& v) const override {
            ++fieldAsks;
            v = ScriptValue(ref.field == QLatin1String("A") ? a.value : b.value);
            return true;
        }
        // The address points into this record, and the compiled expression may go on reading it
        // without asking again, so a record has to stay where it is while it is used for
        // evaluation.
        const platform::ScriptNumberSlot* numberSlot(const platform::ScriptFieldRef& ref) const override {
            ++slotAsks;
            return ref.field == QLatin1String("A") ? &a : &b;
        }
    };
    ScriptEngine engine;
    const auto e = engine.compileExpression(QStringLiteral("<D.\"A\"> * 2.5 + Sqrt(<D.\"B\">) - 1.0"));
    // The rows below switch between two records, so slots remembered for one would give wrong
    // results if they were read for the other.
    Record one, two;
    struct Row {
        Record* r;
        double a, b, expected;
    };
    const Row rows[] = {
        {&one, 3.0, 16.0, 10.5}, {&two, -2.0, 0.25, -5.5}, {&one, 1.0, 9.0, 4.5}, {&two, 0.0, 0.0, -1.0}};
    for (const Row& row : rows) {
        row.r->a.value = row.a;
        row.r->b.value = row.b;
        EXPECT_EQ(e.evaluate(row.r).toDouble(), row.expected) << row.a << " " << row.b;
    }
    // Evaluated again and again with one resolver, the slots are asked for once and field() not
    // at all (the first evaluation, which binds Sqrt, may go the tree's way through field()).
    one.slotAsks = one.fieldAsks = 0;
    // The last values stored in this record were 1.0 and 9.0, so each pass gives 2.5 + 3 - 1 =
    // 4.5.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(e.evaluate(&one).toDouble(), 4.5);
    // Two requests, one for A and one for B, cover all three evaluations.
    EXPECT_EQ(one.slotAsks, 2);
    EXPECT_EQ(one.fieldAsks, 0);
    // A slot that holds no number for the current record: field() answers for it.
    one.b.isNumber = false;
    // field() passes on this value even though the slot is marked as holding no number, so the
    // result is 2.5 + 5 - 1 = 6.5. A is still read from its slot, which is why field() is asked
    // once and not twice.
    one.b.value = 25.0;
    EXPECT_EQ(e.evaluate(&one).toDouble(), 6.5);
    EXPECT_EQ(one.fieldAsks, 1);
    // The mark is looked at on each evaluation, while the address is kept, so no new request for a
    // slot is made.
    EXPECT_EQ(one.slotAsks, 2);
    one.b.isNumber = true;
    // A copy is a resolver of its own: its storage, not the original's.
    Record copy = one;
    copy.a.value = 10.0;
    copy.b.value = 4.0;
    // The copy gives 25 + 2 - 1 = 26. The original, evaluated right after it, must still give its
    // own 6.5.
    EXPECT_EQ(e.evaluate(&copy).toDouble(), 26.0);
    EXPECT_EQ(e.evaluate(&one).toDouble(), 6.5);
    // A negative number under Sqrt is still the general evaluation's error.
    one.b.value = -1.0;
    EXPECT_THROW(e.evaluate(&one), ScriptError);
}

// Sqrt bound once to the library gives way to a routine of that name compiled afterwards.
TEST(CompiledExpression, FlattenedSqrtFollowsTheEngineNames) {
    ScriptEngine engine;
    const auto e = engine.compileExpression(QStringLiteral("Sqrt(4.0) * 2.0"));
    // Evaluating twice makes sure that Sqrt is already bound to the library, and used that way,
    // before the script brings its own.
    EXPECT_EQ(e.evaluate().toDouble(), 4.0);
    EXPECT_EQ(e.evaluate().toDouble(), 4.0);
    engine.compile(
        QStringLiteral("function Sqrt(X: Extended): Extended; begin Result := X + 1; end; begin end."));
    // The same compiled expression, not compiled again, now calls the script's routine: (4 + 1) *
    // 2 = 10. A binding kept from the earlier calls would still give 4.
    EXPECT_EQ(e.evaluate().toDouble(), 10.0);
}
