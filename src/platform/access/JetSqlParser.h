#pragma once

#include "platform/access/JetSql.h"

namespace platform::jet {

// Parses the supported Jet SQL subset (see JetSql.h). A statement outside the subset, or one with a
// syntax error, throws AccessError with a message that names what was found and where.
class JetSqlParser {
public:
    static SelectStatement parse(const QString& sql);

    // Names of the :parameters of `sql` in order of first appearance (each once, compared without
    // regard to case), found outside quotes, brackets and date literals. Works on any SQL text.
    static QStringList parameterNames(const QString& sql);

    // Character offset of the keyword `word` (followed by `next` when given, "ORDER" "BY") standing
    // as a whole word outside quotes, brackets, date literals and parentheses; -1 when there is none
    // or the text does not tokenise.
    static int clausePosition(const QString& sql, const QString& word, const QString& next = QString());

    // True for the words the subset reserves (SELECT, ORDER, NOT, ...), compared without regard to
    // case: such a word names a column only in brackets.
    static bool isReservedWord(const QString& word);
};

} // namespace platform::jet
