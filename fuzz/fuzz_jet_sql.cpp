// A Jet SQL statement, parsed and run on a small table.
#include "FuzzSupport.h"

#include "platform/access/AccessError.h"
#include "platform/access/JetQueryEngine.h"
#include "platform/access/JetSqlParser.h"

#include <exception>

using namespace platform;

namespace {

// Built on the first call and shared by all later inputs. The rows have Ids 0 to 7, Scores from -3
// to 7.5 and consecutive dates; Name is null for Ids 0, 3 and 6, so statements meet nulls too.
const AccessTable& table() {
    static const AccessTable t = [] {
        AccessTable t;
        t.name = QStringLiteral("Prove");
        t.columns = {{QStringLiteral("Id"), AccessDataType::Integer, 4},
                     {QStringLiteral("Name"), AccessDataType::Text, 40},
                     {QStringLiteral("Score"), AccessDataType::Double, 8},
                     {QStringLiteral("Born"), AccessDataType::DateTime, 8}};
        for (int i = 0; i < 8; ++i)
            t.rows.push_back({AccessValue::number(i), i % 3 ? AccessValue::text(QStringLiteral("n%1").arg(i)) : AccessValue::null(),
                              AccessValue::number(i * 1.5 - 3), AccessValue::dateTime(40000 + i)});
        t.rowsLoaded = true;
        return t;
    }();
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        // Runs on the raw text before parsing, so it also sees statements that the parser then
        // rejects.
        jet::JetSqlParser::parameterNames(sql);
        jet::SelectStatement s = jet::JetSqlParser::parse(sql);
        // Every parameter is answered with its own name as text, so a statement with parameters
        // can run without supplied values.
        jet::JetQueryEngine::run(s, table(), [](const QString& name, AccessValue& value) {
            value = AccessValue::text(name);
            return true;
        });
    } catch (const AccessError&) {
    } catch (const std::exception&) {
    }
    return 0;
}
