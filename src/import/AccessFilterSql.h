#pragma once

#include <QString>

// The SQL texts the Access filter builds around the user's queries. Conditions are inserted as
// tokens, not as text: a query is split at its ORDER BY clause found as whole words outside quotes,
// brackets, date literals and parentheses (a table named "Orders" is no ORDER BY), and an existing
// WHERE keeps its condition in parentheses with the new one AND-ed to it. Names reach the SQL only as
// identifiers and values only as parameters.

// The loading query with its condition on the key field:
//   base + " WHERE ([Key]=:Valkey) " + ordering tail
// The key field is always a quoted identifier; its value travels as the parameter Valkey.
QString BuildKeyedLoadingSql(const QString& loadSql, const QString& keyField);

// The selection query narrowed by `condition` (the record-selection dialog's conditions and period):
//   selection query + " " + "WHERE(" + condition + ")"
// or, without a condition, the selection query followed by a single blank. A selection query with an
// ORDER BY gets the condition before it; one with a WHERE gets "WHERE((its condition) AND ...)".
QString BuildSelectionSql(const QString& selSql, const QString& condition);

// "[name]" with every "]" doubled; a name already written in brackets is taken without them.
QString QuoteJetIdentifier(const QString& name);

// A field name as it goes into a condition: as it stands when it is a plain identifier (a letter or
// "_", then letters, digits and "_", and no reserved word), else quoted with QuoteJetIdentifier.
QString JetFieldReference(const QString& name);
