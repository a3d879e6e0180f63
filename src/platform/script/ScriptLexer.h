#pragma once

#include <QString>
#include <vector>

namespace platform {

// One token of the script language. Identifiers and keywords keep their text as written and in
// upper case (the language ignores letter case).
struct ScriptToken {
    enum class Kind {
        End,
        Identifier,
        Keyword,
        Integer,
        Float,
        String,
        QuotedName,  // "Field" after a data-set name
        FieldRef,    // <DataSet."Field">: text = data set, field = field name
        VariableRef, // <Name>: a report variable or system variable such as <Page#>
        Symbol
    };
    Kind kind = Kind::End;
    QString text;
    QString upper;
    QString field;
    qint64 integer = 0;
    double number = 0.0;
    int line = 1;
    int column = 1;

    bool is(Kind k, const char* upperText) const { return kind == k && upper == QLatin1String(upperText); }
    bool isKeyword(const char* kw) const { return is(Kind::Keyword, kw); }
    bool isSymbol(const char* sym) const { return is(Kind::Symbol, sym); }
};

// Splits a script or an expression into tokens: // and { } and (* *) comments, 'quoted'' strings
// joined with #13#10 character codes, decimal, hexadecimal ($FF) and real numbers, identifiers that
// may end in '#' (Page#), and the report notations <DataSet."Field"> and <Variable>. Throws
// ScriptError (Syntax) with the position of a bad character or an unterminated string or comment.
class ScriptLexer {
public:
    static std::vector<ScriptToken> tokenize(const QString& source);
    static bool isKeyword(const QString& upper);
};

} // namespace platform
