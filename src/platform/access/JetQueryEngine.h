#pragma once

#include "platform/access/AccessTable.h"
#include "platform/access/JetSql.h"

#include <QHash>

#include <functional>

namespace platform::jet {

struct QueryResult {
    QList<AccessColumn> fields; // named after the alias, else the table's own spelling
    std::vector<std::vector<AccessValue>> rows;
};

// Evaluates a parsed statement on a table with Jet's rules: text compared without regard to case,
// a text parameter or literal converted to the type of what it is compared with (a mismatch is an
// error), NULL matching no comparison (three-valued logic), BETWEEN inclusive, DISTINCT without
// regard to case, ORDER BY a stable sort with NULLs first, no ORDER BY keeping table-scan order.
class JetQueryEngine {
public:
    // Looks a parameter up by name (without regard to case); returns false when it has no value.
    using ParameterLookup = std::function<bool(const QString& name, AccessValue& value)>;

    // Checks the statement against the table's columns (fields only, no rows needed).
    static QList<AccessColumn> resultFields(SelectStatement& statement, const AccessTable& columns);
    static QueryResult run(SelectStatement& statement, const AccessTable& table,
                           const ParameterLookup& params);
};

// LIKE with ANSI wildcards (% any text, _ one character, [abc], [!abc], [a-z]), without regard to
// case, as Jet matches through its OLE DB provider.
bool jetLike(const QString& text, const QString& pattern);

} // namespace platform::jet
