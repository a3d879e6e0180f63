// Times a compiled report expression evaluated once per record against the same loop in the Lua 5.4
// interpreter, in turn (Lua, ours, Lua, ours ...), both as processor time of the loop alone. Two
// anchors: Lua reading the two fields through a function and a table lookup (as a report's field
// read is), and plain Lua over two local numbers (the floor of an interpreted loop).
//
//   bench_script [records]        (default 1000000; BENCH_ROUNDS pairs, 5 by default)

#include "platform/script/ScriptEngine.h"

#include "Paired.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <cstdio>
#include <string>

namespace {

// The current record of a data set "Data" with two channels of numbers. A field is looked up by
// name once: the compiled expression keeps its slot (or, asked through field(), the column in the
// reference's cookie).
class RecordResolver final : public platform::ScriptResolver {
public:
    platform::ScriptNumberSlot values[2] = {{0, true}, {0, true}};
    bool field(const platform::ScriptFieldRef& ref, platform::ScriptValue& value) const override
    {
        if (ref.cookie < 0)
            ref.cookie = column(ref);
        if (ref.cookie < 0)
            return false;
        value = platform::ScriptValue(values[ref.cookie].value);
        return true;
    }
    const platform::ScriptNumberSlot* numberSlot(const platform::ScriptFieldRef& ref) const override
    {
        const int c = column(ref);
        return c < 0 ? nullptr : &values[c];
    }

private:
    static int column(const platform::ScriptFieldRef& ref)
    {
        if (ref.dataSet.compare(QLatin1String("Data"), Qt::CaseInsensitive) != 0)
            return -1;
        if (ref.field == QLatin1String("CHN_1"))
            return 0;
        if (ref.field == QLatin1String("CHN_2"))
            return 1;
        return -1;
    }
};

// Both scripts print the processor seconds of their loop and the sum.
const char* const kLuaFields = R"(
local n = tonumber(arg[1])
local record = { CHN_1 = 0.0, CHN_2 = 0.0 }
local function field(dataset, name) return record[name] end
local sqrt = math.sqrt
local sum = 0.0
local t0 = os.clock()
for i = 1, n do
  record.CHN_1 = i * 1.0
  record.CHN_2 = i * 1.0
  sum = sum + (field("Data", "CHN_1") * 2.5 + sqrt(field("Data", "CHN_2")))
end
local t = os.clock() - t0
io.write(string.format("%.6f %.6f\n", t, sum))
)";

const char* const kLuaPlain = R"(
local n = tonumber(arg[1])
local sqrt = math.sqrt
local sum = 0.0
local t0 = os.clock()
for i = 1, n do
  local a = i * 1.0
  local b = i * 1.0
  sum = sum + (a * 2.5 + sqrt(b))
end
local t = os.clock() - t0
io.write(string.format("%.6f %.6f\n", t, sum))
)";

// One Lua run; the sample's times are the loop's own, as the script measured them.
bench::Sample runLua(const std::string& lua, const char* script, long n, std::string& sum) {
    std::string out;
    bench::Sample s = bench::measureProcess({lua, "-", std::to_string(n)}, script, &out);
    double loop = 0;
    char got[64] = "";
    if (std::sscanf(out.c_str(), "%lf %63s", &loop, got) != 2)
        s.ok = false;
    s.cpu = s.wall = loop;
    sum = got;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int rounds = bench::roundsFromEnvironment(5);

    platform::ScriptEngine engine;
    const platform::CompiledExpression expr =
        engine.compileExpression(QStringLiteral("<Data.\"CHN_1\"> * 2.5 + Sqrt(<Data.\"CHN_2\">)"));
    RecordResolver resolver;
    double sum = 0;
    auto ours = [&] {
        return bench::measureHere([&] {
            sum = 0;
            for (long i = 1; i <= n; ++i) {
                resolver.values[0].value = double(i);
                resolver.values[1].value = double(i);
                sum += expr.evaluate(&resolver).toDouble();
            }
            return true;
        });
    };

    const std::string lua = QStandardPaths::findExecutable(QStringLiteral("lua5.4")).toStdString();
    if (lua.empty()) {
        const bench::Sample s = ours();
        std::printf("script engine: %ld evaluations, %.3f s processor (%.1f ns each), sum %.6f\n"
                    "lua5.4 not found: no comparison\n",
                    n, s.cpu, s.cpu * 1e9 / double(n), sum);
        return 0;
    }
    std::string luaSum;
    const bench::Pairs fields =
        bench::alternate(rounds, [&] { return runLua(lua, kLuaFields, n, luaSum); }, ours);
    std::printf("%ld evaluations of <Data.\"CHN_1\"> * 2.5 + Sqrt(<Data.\"CHN_2\">): sum %.6f, Lua's %s\n", n,
                sum, luaSum.c_str());
    bench::print("against Lua with a field lookup", "lua5.4 fields", fields, bench::Cpu);
    const bench::Pairs plain =
        bench::alternate(rounds, [&] { return runLua(lua, kLuaPlain, n, luaSum); }, ours);
    bench::print("against plain Lua over local numbers", "lua5.4 plain", plain, bench::Cpu, 1.0);
    std::printf("  ours %.1f ns an evaluation (median)\n", plain.of(false, &bench::Sample::cpu).median * 1e9 / double(n));
    return fields.ok() && plain.ok() ? 0 : 1;
}
