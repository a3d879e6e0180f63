#pragma once

#include <QString>

// The loading query of the Access filter with its condition on the key field:
//   base + " WHERE ([Key]=:Valkey) " + ordering tail
// The query is split at its ORDER BY clause found as whole words outside quotes, brackets, date
// literals and parentheses (a table named "Orders" is no ORDER BY); when the base already has a
// WHERE, its condition is kept in parentheses and the key condition AND-ed to it. The key field is
// always a quoted identifier, never SQL text; its value travels as the parameter Valkey.
QString BuildKeyedLoadingSql(const QString& loadSql, const QString& keyField);

// "[name]" with every "]" doubled; a name already written in brackets is taken without them.
QString QuoteJetIdentifier(const QString& name);
