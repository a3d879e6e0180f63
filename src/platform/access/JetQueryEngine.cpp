/*
 * Evaluates a parsed SELECT against a table held in memory: resolve names, filter rows, project
 * columns, drop duplicates, sort, cut to TOP. A Context first writes column indexes and parameter
 * values into the statement's own Expr nodes; testing a row reads them back, so resolution has to
 * come before the first row. Projection and sort keys are worked out once, ahead of the row loop.
 * Checking the fields alone runs the same resolution without parameters or rows.
 */
#include "platform/access/JetQueryEngine.h"

#include "platform/access/AccessError.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::jet {

namespace {

// Outcome of a condition with NULLs in play. Unknown is kept apart from False because NOT turns
// False into True but leaves Unknown alone; only True lets a row through.
enum class Truth { False, True, Unknown };

Truth fromBool(bool b) {
    return b ? Truth::True : Truth::False;
}

AccessError fieldNotFound(const QString& name, const QString& table) {
    return AccessError(QStringLiteral("Field '%1' not found in table '%2'.").arg(name, table));
}

struct Context {
    const AccessTable& table;
    const QString alias;
    // Null when only the fields are checked; resolveAll then asks for no parameter values.
    const JetQueryEngine::ParameterLookup* params = nullptr;
    // Keyed by the case-folded name, so :Id and :ID share one lookup and one value.
    QHash<QString, AccessValue> paramCache;

    void checkQualifier(const QString& qualifier, int position) const {
        if (qualifier.isEmpty())
            return;
        if (qualifier.compare(table.name, Qt::CaseInsensitive) == 0 ||
            (!alias.isEmpty() && qualifier.compare(alias, Qt::CaseInsensitive) == 0))
            return;
        throw AccessError(QStringLiteral("Unknown table or alias '%1' (at character %2).")
                              .arg(qualifier)
                              .arg(position + 1));
    }

    int resolve(const QString& qualifier, const QString& name, int position) const {
        checkQualifier(qualifier, position);
        const int i = table.columnIndex(name);
        if (i < 0)
            throw fieldNotFound(name, table.name);
        return i;
    }

    // Stores the column index or parameter value in the nodes before any row is read. A later run
    // overwrites both, so one parsed statement can be used again with new parameter values; its
    // nodes fit the table they were last resolved on.
    void resolveAll(Expr& e) {
        if (e.type == Expr::Type::Column)
            e.column = resolve(e.qualifier, e.name, e.position);
        if (e.type == Expr::Type::Parameter && params) {
            const QString key = e.name.toCaseFolded();
            if (!paramCache.contains(key)) {
                AccessValue v;
                if (!(*params)(e.name, v))
                    throw AccessError(QStringLiteral("No value given for the parameter '%1'.").arg(e.name));
                paramCache.insert(key, v);
            }
            e.literal = paramCache.value(key);
        }
        for (auto& a : e.args)
            resolveAll(*a);
    }

    // Returns a reference into the row or the tree. Relies on resolveAll having run: an unresolved
    // column still holds -1, which the cast would turn into a huge index.
    const AccessValue& value(const Expr& e, const std::vector<AccessValue>& row) const {
        switch (e.type) {
        case Expr::Type::Column:
            return row[static_cast<std::size_t>(e.column)];
        case Expr::Type::Parameter: // its value was put into `literal` when the statement was resolved
        case Expr::Type::Literal:
            return e.literal;
        default:
            throw AccessError(QStringLiteral("A condition cannot stand where a value is expected."));
        }
    }

    // NULL on either side gives Unknown, so even NULL = NULL does not hold.
    Truth compare(const AccessValue& a, const AccessValue& b, CompareOp op) const {
        if (a.isNull() || b.isNull())
            return Truth::Unknown;
        const int c = compareAccessValues(a, b);
        switch (op) {
        case CompareOp::Equal:
            return fromBool(c == 0);
        case CompareOp::NotEqual:
            return fromBool(c != 0);
        case CompareOp::Less:
            return fromBool(c < 0);
        case CompareOp::LessEqual:
            return fromBool(c <= 0);
        case CompareOp::Greater:
            return fromBool(c > 0);
        case CompareOp::GreaterEqual:
            return fromBool(c >= 0);
        }
        return Truth::Unknown;
    }

    // Unknown stays Unknown: with x NULL, neither x = 1 nor NOT x = 1 keeps the row.
    static Truth negate(Truth t, bool negated) {
        if (!negated || t == Truth::Unknown)
            return t;
        return t == Truth::True ? Truth::False : Truth::True;
    }

    Truth test(const Expr& e, const std::vector<AccessValue>& row) const {
        switch (e.type) {
        case Expr::Type::And: {
            // A chain "a AND b AND c ..." is one node with every operand (the parser keeps it flat).
            bool unknown = false;
            // One False settles the chain and the remaining operands are not evaluated for this
            // row. An Unknown cannot settle it, since a later False still wins.
            for (const ExprPtr& a : e.args) {
                const Truth t = test(*a, row);
                if (t == Truth::False)
                    return Truth::False;
                unknown = unknown || t == Truth::Unknown;
            }
            return unknown ? Truth::Unknown : Truth::True;
        }
        case Expr::Type::Or: {
            bool unknown = false;
            for (const ExprPtr& a : e.args) {
                const Truth t = test(*a, row);
                if (t == Truth::True)
                    return Truth::True;
                unknown = unknown || t == Truth::Unknown;
            }
            return unknown ? Truth::Unknown : Truth::False;
        }
        case Expr::Type::Not:
            return negate(test(*e.args[0], row), true);
        case Expr::Type::Compare:
            return compare(value(*e.args[0], row), value(*e.args[1], row), e.op);
        case Expr::Type::Between: {
            const AccessValue& v = value(*e.args[0], row);
            const Truth lo = compare(v, value(*e.args[1], row), CompareOp::GreaterEqual);
            const Truth hi = compare(v, value(*e.args[2], row), CompareOp::LessEqual);
            // One failed bound decides even when the other is NULL: 5 BETWEEN 10 AND NULL is
            // False, so 5 NOT BETWEEN 10 AND NULL is True.
            Truth both = Truth::Unknown;
            if (lo == Truth::False || hi == Truth::False)
                both = Truth::False;
            else if (lo == Truth::True && hi == Truth::True)
                both = Truth::True;
            return negate(both, e.negated);
        }
        case Expr::Type::Like: {
            const AccessValue& v = value(*e.args[0], row);
            const AccessValue& p = value(*e.args[1], row);
            if (v.isNull() || p.isNull())
                return Truth::Unknown;
            // Both sides are matched in their displayed form, so the number 125 matches '12%' and
            // a date matches as the user's format shows it.
            return negate(fromBool(jetLike(v.toDisplayString(), p.toDisplayString())), e.negated);
        }
        case Expr::Type::In: {
            const AccessValue& v = value(*e.args[0], row);
            // args[0] is the tested value and the list starts at 1. A NULL in the list leaves the
            // result Unknown unless another entry matches: 3 IN (1, NULL) and 3 NOT IN (1, NULL)
            // are both Unknown, while 1 IN (NULL, 1) is True.
            Truth any = Truth::False;
            for (std::size_t i = 1; i < e.args.size(); ++i) {
                const Truth t = compare(v, value(*e.args[i], row), CompareOp::Equal);
                if (t == Truth::True) {
                    any = Truth::True;
                    break;
                }
                if (t == Truth::Unknown)
                    any = Truth::Unknown;
            }
            return negate(any, e.negated);
        }
        case Expr::Type::IsNull:
            return fromBool(value(*e.args[0], row).isNull() != e.negated);
        default:
            throw AccessError(QStringLiteral("A value cannot stand where a condition is expected."));
        }
    }
};

// The two lists run in parallel: fields[i] describes the result column whose value comes from
// table column sourceColumns[i].
struct Projection {
    QList<AccessColumn> fields;
    std::vector<int> sourceColumns;
};

Projection project(const SelectStatement& s, const Context& ctx) {
    Projection p;
    for (const SelectItem& item : s.items) {
        if (item.star) {
            ctx.checkQualifier(item.qualifier, item.position);
            for (int i = 0; i < ctx.table.columns.size(); ++i) {
                p.fields.append(ctx.table.columns[i]);
                p.sourceColumns.push_back(i);
            }
            continue;
        }
        const int i = ctx.resolve(item.qualifier, item.column, item.position);
        AccessColumn field = ctx.table.columns[i];
        if (!item.alias.isEmpty())
            field.name = item.alias;
        p.fields.append(field);
        p.sourceColumns.push_back(i);
    }
    return p;
}

// Where an ORDER BY item takes its value: a column of the result (by ordinal, alias or name) or,
// without DISTINCT, any column of the table.
struct SortKey {
    bool fromResult = false;
    int index = 0;
    bool descending = false;
};

// Turns each ORDER BY item into an index. An unqualified name is tried against the result's names
// first, so an alias wins over a table column: SELECT a AS b, b AS c ORDER BY b sorts by a.
std::vector<SortKey> sortKeys(const SelectStatement& s, const Context& ctx, const Projection& p) {
    std::vector<SortKey> keys;
    for (const OrderItem& item : s.orderBy) {
        SortKey key;
        key.descending = item.descending;
        if (item.name.isEmpty()) {
            if (item.ordinal < 1 || item.ordinal > p.fields.size())
                throw AccessError(
                    QStringLiteral("ORDER BY %1 names no column of the result.").arg(item.ordinal));
            key.fromResult = true;
            key.index = item.ordinal - 1;
            keys.push_back(key);
            continue;
        }
        int found = -1;
        if (item.qualifier.isEmpty())
            for (int i = 0; i < p.fields.size() && found < 0; ++i)
                if (p.fields[i].name.compare(item.name, Qt::CaseInsensitive) == 0)
                    found = i;
        if (found < 0) {
            // Not a result name, so it has to be a table column. If the select list holds that
            // column under another name, the result's copy is used, which lets SELECT DISTINCT
            // Name AS n ORDER BY Name pass.
            const int column = ctx.resolve(item.qualifier, item.name, item.position);
            for (std::size_t i = 0; i < p.sourceColumns.size() && found < 0; ++i)
                if (p.sourceColumns[i] == column)
                    found = static_cast<int>(i);
            if (found < 0) {
                if (s.distinct)
                    throw AccessError(
                        QStringLiteral("ORDER BY clause (%1) conflicts with DISTINCT.").arg(item.name));
                key.index = column;
                keys.push_back(key);
                continue;
            }
        }
        key.fromResult = true;
        key.index = found;
        keys.push_back(key);
    }
    return keys;
}

// Sort order of one column: NULLs first, then by value (text without regard to case).
int sortCompare(const AccessValue& a, const AccessValue& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // Text against another kind is ordered by displayed form, since compareAccessValues would try
    // to convert the text and could throw in the middle of a sort.
    if (a.isText() != b.isText())
        return QString::compare(a.toDisplayString(), b.toDisplayString(), Qt::CaseInsensitive);
    return compareAccessValues(a, b);
}

// Builds one string per row for the set of rows already seen. The leading kind digit keeps the
// text '1' apart from the number 1, and NULL apart from an empty text; 17 digits tell different
// doubles apart. A row of NULL and 'Ab' becomes 0, separator, 4ab, separator.
QString distinctKey(const std::vector<AccessValue>& row) {
    QString key;
    for (const AccessValue& v : row) {
        key += QChar(u'0' + static_cast<int>(v.kind()));
        if (v.isText())
            key += v.textValue().toCaseFolded();
        else if (!v.isNull())
            key += QString::number(v.numberValue(), 'g', 17);
        key += QChar(0x1f);
    }
    return key;
}

} // namespace

QList<AccessColumn> JetQueryEngine::resultFields(SelectStatement& statement, const AccessTable& columns) {
    Context ctx{columns, statement.tableAlias, nullptr, {}};
    if (statement.where)
        ctx.resolveAll(*statement.where);
    const Projection p = project(statement, ctx);
    // Called for its errors only: an ORDER BY on an unknown column is reported here already.
    sortKeys(statement, ctx, p);
    return p.fields;
}

QueryResult JetQueryEngine::run(SelectStatement& s, const AccessTable& table, const ParameterLookup& params) {
    Context ctx{table, s.tableAlias, nullptr, {}};
    ctx.params = &params;
    if (s.where)
        ctx.resolveAll(*s.where);
    const Projection p = project(s, ctx);
    const std::vector<SortKey> keys = sortKeys(s, ctx, p);

    struct Candidate {
        std::vector<AccessValue> values;
        // Points into table.rows, which stays unchanged during the call; needed for sort keys
        // outside the result.
        const std::vector<AccessValue>* source;
    };
    std::vector<Candidate> picked;
    QSet<QString> seen;
    for (const auto& row : table.rows) {
        if (s.where && ctx.test(*s.where, row) != Truth::True)
            continue;
        Candidate c;
        c.source = &row;
        c.values.reserve(p.sourceColumns.size());
        for (int col : p.sourceColumns)
            c.values.push_back(row[static_cast<std::size_t>(col)]);
        if (s.distinct) {
            const QString key = distinctKey(c.values);
            if (seen.contains(key))
                continue;
            seen.insert(key);
        }
        picked.push_back(std::move(c));
    }
    if (!keys.empty()) {
        // Stable, so rows equal on every key keep their scan order.
        std::stable_sort(picked.begin(), picked.end(), [&](const Candidate& a, const Candidate& b) {
            for (const SortKey& k : keys) {
                const auto idx = static_cast<std::size_t>(k.index);
                const AccessValue& x = k.fromResult ? a.values[idx] : (*a.source)[idx];
                const AccessValue& y = k.fromResult ? b.values[idx] : (*b.source)[idx];
                int c = sortCompare(x, y);
                // Negating the outcome also moves NULLs to the end under DESC, while ties remain
                // ties.
                if (k.descending)
                    c = -c;
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    }
    std::size_t limit = picked.size();
    if (s.top >= 0) {
        // Applied after DISTINCT and sorting. A percentage rounds up and a plain count rounds
        // down: 10 PERCENT of 25 rows gives 3, TOP 2.9 gives 2.
        const double n = s.topPercent ? std::ceil(picked.size() * s.top / 100.0) : std::floor(s.top);
        // Compared as doubles first: a TOP beyond what a size_t holds keeps every row.
        if (n < static_cast<double>(limit))
            limit = static_cast<std::size_t>(std::max(0.0, n));
    }
    QueryResult result;
    result.fields = p.fields;
    result.rows.reserve(limit);
    for (std::size_t i = 0; i < limit; ++i)
        result.rows.push_back(std::move(picked[i].values));
    return result;
}

// A % first takes no characters; each later mismatch lets the most recent % take one more and
// tries again from there. For 'abcb' LIKE '%b' the b at index 1 matches, but text is left over, so
// the % grows until the final b fits.
bool jetLike(const QString& text, const QString& pattern) {
    // Iterative match with backtracking on the last %.
    const auto lower = [](QChar c) { return c.toCaseFolded(); };
    const qsizetype n = text.size(), m = pattern.size();
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    // Matches a single-character element at pattern position p against c; sets `width` to the
    // element's length in the pattern; returns -1 for a malformed class (treated literally).
    auto matchOne = [&](qsizetype at, QChar c, qsizetype& width) -> bool {
        const QChar pc = pattern[at];
        if (pc == QLatin1Char('_')) {
            width = 1;
            return true;
        }
        if (pc == QLatin1Char('[')) {
            // The search skips the character right after the [, so a ] there is a member, as in
            // []a]. With no closing bracket the [ is compared as an ordinary character below.
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), at + 2);
            if (close > at) {
                qsizetype i = at + 1;
                bool invert = false;
                // A ! inverts only when a member follows it; [!] matches the character ! itself.
                if (pattern[i] == QLatin1Char('!') && i + 1 < close) {
                    invert = true;
                    ++i;
                }
                bool hit = false;
                const QChar lc = lower(c);
                while (i < close) {
                    if (i + 2 < close && pattern[i + 1] == QLatin1Char('-')) {
                        const QChar lo = lower(pattern[i]), hi = lower(pattern[i + 2]);
                        hit = hit || (lc >= lo && lc <= hi);
                        i += 3;
                    } else {
                        hit = hit || lower(pattern[i]) == lc;
                        ++i;
                    }
                }
                width = close - at + 1;
                return hit != invert;
            }
        }
        width = 1;
        return lower(pc) == lower(c);
    };
    while (t < n) {
        qsizetype width = 1;
        if (p < m && pattern[p] == QLatin1Char('%')) {
            starP = p++;
            starT = t;
        } else if (p < m && matchOne(p, text[t], width)) {
            p += width;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up: trailing % may match nothing, and whatever else is left in the pattern
    // means no match.
    while (p < m && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == m;
}

} // namespace platform::jet
