// Times a compiled report expression evaluated once per record, and the same loop in the Lua 5.4
// interpreter, and prints both times and their ratio.
//
//   bench_script [records]        (default 1000000)

#include "platform/script/ScriptEngine.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>

namespace {

// The current record of a data set "Data" with two channels. A field is looked up by name once;
// the compiled expression keeps the column in the reference's cookie.
class RecordResolver final : public platform::ScriptResolver {
public:
    double values[2] = {0, 0};
    // The first call for a reference compares names and stores the column index in its cookie;
    // later calls go straight to values. The data set name ignores case, the field name does not.
    // An unknown name returns false and leaves the cookie negative, so it is looked up again next
    // time.
    bool field(const platform::ScriptFieldRef& ref, platform::ScriptValue& value) const override
    {
        if (ref.cookie < 0) {
            if (ref.dataSet.compare(QLatin1String("Data"), Qt::CaseInsensitive) != 0)
                return false;
            if (ref.field == QLatin1String("CHN_1"))
                ref.cookie = 0;
            else if (ref.field == QLatin1String("CHN_2"))
                ref.cookie = 1;
            else
                return false;
        }
        value = platform::ScriptValue(values[ref.cookie]);
        return true;
    }
};

// The script times only its loop, so the interpreter's start is left out, and prints the seconds
// and the sum on one line.
const char* const kLua = R"(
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;

    platform::ScriptEngine engine;
    const platform::CompiledExpression expr =
        engine.compileExpression(QStringLiteral("<Data.\"CHN_1\"> * 2.5 + Sqrt(<Data.\"CHN_2\">)"));
    RecordResolver resolver;
    double sum = 0;
    const auto t0 = std::chrono::steady_clock::now();
    // Counts from 1 like the Lua loop, so the printed sums can be compared: for n = 2 both give
    // 3.5 + 6.414214 = 9.914214. Compilation is done before the clock starts.
    for (long i = 1; i <= n; ++i) {
        resolver.values[0] = double(i);
        resolver.values[1] = double(i);
        sum += expr.evaluate(&resolver).toDouble();
    }
    const double engineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("script engine: %ld evaluations in %.3f s (%.1f ns each), sum %.6f\n", n, engineSeconds,
                engineSeconds * 1e9 / double(n), sum);

    const QString lua = QStandardPaths::findExecutable(QStringLiteral("lua5.4"));
    if (lua.isEmpty()) {
        std::printf("lua5.4 not found: no comparison\n");
        return 0;
    }
    QProcess p;
    // The dash makes the interpreter read the script from standard input; the count after it
    // arrives as arg[1].
    p.start(lua, {QStringLiteral("-"), QString::number(n)});
    p.write(kLua);
    // The interpreter reads its input to the end before it runs anything; with the channel left
    // open it would wait until the ten-minute limit below.
    p.closeWriteChannel();
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::printf("lua5.4 failed: %s\n", p.readAllStandardError().constData());
        return 1;
    }
    // The second part keeps the line end written by the script, which is why the next printf has
    // none of its own.
    const QStringList out = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
    const double luaSeconds = out.value(0).toDouble();
    std::printf("lua5.4:        %ld iterations in %.3f s (%.1f ns each), sum %s", n, luaSeconds,
                luaSeconds * 1e9 / double(n), qPrintable(out.value(1)));
    std::printf("ratio script/lua: %.2f (target at most 1.50)\n", engineSeconds / luaSeconds);
    return 0;
}
