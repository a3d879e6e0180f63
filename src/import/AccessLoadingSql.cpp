/*
 * Adds a key condition to a query by cutting its text at clause positions and joining the pieces
 * again.
 */
#include "import/AccessLoadingSql.h"

#include "platform/access/JetSqlParser.h"

QString QuoteJetIdentifier(const QString& name) {
    QString bare = name.trimmed();
    // Outer brackets come off before the doubling, so "[a]b]" becomes "[a]]b]" and its own
    // brackets are not doubled.
    if (bare.size() >= 2 && bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    bare.replace(QLatin1String("]"), QLatin1String("]]"));
    return QLatin1Char('[') + bare + QLatin1Char(']');
}

QString BuildKeyedLoadingSql(const QString& loadSql, const QString& keyField) {
    using platform::jet::JetSqlParser;
    const QString condition = QuoteJetIdentifier(keyField) + QStringLiteral("=:Valkey");
    // ORDER BY is split off first, so that the condition lands ahead of it.
    const int order = JetSqlParser::clausePosition(loadSql, QStringLiteral("ORDER"), QStringLiteral("BY"));
    const QString base = order < 0 ? loadSql : loadSql.left(order);
    const QString tail = order < 0 ? QString() : loadSql.mid(order);
    const int where = JetSqlParser::clausePosition(base, QStringLiteral("WHERE"));
    if (where < 0)
        return base + QStringLiteral(" WHERE (") + condition + QStringLiteral(") ") + tail;
    const QString existing = base.mid(where + 5).trimmed();
    // The parentheses keep an OR together, as AND binds tighter: "WHERE a=1 OR b=2" becomes "WHERE
    // (a=1 OR b=2) AND ([Id]=:Valkey) " for the key Id.
    return base.left(where) + QStringLiteral("WHERE (") + existing + QStringLiteral(") AND (") + condition +
           QStringLiteral(") ") + tail;
}
