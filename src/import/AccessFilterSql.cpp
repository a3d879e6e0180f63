/*
 * Adds conditions to the user's Access queries by cutting a query at its clauses and joining the
 * pieces again around the new condition. Both builders rely on splitClauses for the cut, and the
 * key field goes through QuoteJetIdentifier, so a name with blanks stays one identifier.
 */
#include "import/AccessFilterSql.h"

#include "platform/access/JetSqlParser.h"

#include <QRegularExpression>

namespace {

using platform::jet::JetSqlParser;

// A query cut at its clauses: `head` up to the WHERE (or up to the ORDER BY when there is no WHERE),
// the WHERE's condition, and the ORDER BY tail.
struct QueryClauses {
    QString head;
    QString where;
    QString tail;
    bool hasWhere = false;
};

// ORDER BY is cut off first, so WHERE is sought only in front of it. "SELECT * FROM T WHERE A=1
// ORDER BY B" gives the head "SELECT * FROM T ", the condition "A=1" and the tail "ORDER BY B";
// the head keeps its last blank, so a "WHERE" can follow it directly.
QueryClauses splitClauses(const QString& sql) {
    QueryClauses c;
    const int order = JetSqlParser::clausePosition(sql, QStringLiteral("ORDER"), QStringLiteral("BY"));
    const QString base = order < 0 ? sql : sql.left(order);
    c.tail = order < 0 ? QString() : sql.mid(order);
    const int where = JetSqlParser::clausePosition(base, QStringLiteral("WHERE"));
    c.hasWhere = where >= 0;
    c.head = c.hasWhere ? base.left(where) : base;
    if (c.hasWhere)
        c.where = base.mid(where + 5).trimmed();
    return c;
}

} // namespace

QString QuoteJetIdentifier(const QString& name) {
    QString bare = name.trimmed();
    if (bare.size() >= 2 && bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    // Runs after the outer brackets are off, or the closing one would be doubled too: a]b becomes
    // [a]]b].
    bare.replace(QLatin1String("]"), QLatin1String("]]"));
    return QLatin1Char('[') + bare + QLatin1Char(']');
}

QString JetFieldReference(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch() && !JetSqlParser::isReservedWord(name))
        return name;
    return QuoteJetIdentifier(name);
}

QString BuildKeyedLoadingSql(const QString& loadSql, const QString& keyField) {
    const QString condition = QuoteJetIdentifier(keyField) + QStringLiteral("=:Valkey");
    const QueryClauses c = splitClauses(loadSql);
    if (!c.hasWhere)
        return c.head + QStringLiteral(" WHERE (") + condition + QStringLiteral(") ") + c.tail;
    // The parentheses matter when the old condition holds an OR: AND binds tighter, so a bare A=1
    // OR B=2 would let rows with A=1 through for any key.
    return c.head + QStringLiteral("WHERE (") + c.where + QStringLiteral(") AND (") + condition +
           QStringLiteral(") ") + c.tail;
}

QString BuildSelectionSql(const QString& selSql, const QString& condition) {
    if (condition.isEmpty())
        return selSql + QLatin1Char(' ');
    const QueryClauses c = splitClauses(selSql);
    if (!c.hasWhere && c.tail.isEmpty())
        return selSql + QStringLiteral(" WHERE(") + condition + QLatin1Char(')');
    const QString where = c.hasWhere ? QStringLiteral("WHERE((") + c.where + QStringLiteral(") AND ") +
                                           condition.trimmed() + QLatin1Char(')')
                                     : QStringLiteral(" WHERE(") + condition + QLatin1Char(')');
    return c.head + where + (c.tail.isEmpty() ? QString() : QLatin1Char(' ') + c.tail);
}
