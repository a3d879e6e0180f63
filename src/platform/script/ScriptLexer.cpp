/*
 * Turns script source text into a flat vector of tokens for Pascal-like syntax extended with
 * report references. ScriptLexer::tokenize() hands the source to a file-local scanner, whose run()
 * loop skips blanks and comments, records a position, picks a handler from the first character and
 * appends the token it filled in. The handlers share one cursor and the current line's start
 * offset, so each must leave the cursor just past what it consumed. Malformed input is reported by
 * throwing a ScriptError, in which case no tokens are returned.
 */
#include "platform/script/ScriptLexer.h"

#include "platform/script/ScriptError.h"

#include <QSet>
#include <cmath>

namespace platform {

namespace {

bool isIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Single-pass scanner over one source string. It holds only a reference to the text, so the string
// has to outlive the object; tokenize() meets this by using a temporary within one call.
class Lexer {
public:
    explicit Lexer(const QString& s) : src(s) {}

    // Each pass must either advance pos or throw, otherwise the loop would not end. Handlers start
    // with pos on the token's first character and rely on it being inside the text.
    std::vector<ScriptToken> run() {
        std::vector<ScriptToken> out;
        for (;;) {
            skipBlanks();
            ScriptToken t;
            // The position is taken after blanks are skipped, so it marks the token's first
            // character and not the gap before it.
            t.line = line;
            t.column = column();
            // The end of input yields one last token that carries only its position and otherwise
            // keeps ScriptToken's defaults. Even an empty source therefore returns one token.
            if (pos >= src.size()) {
                out.push_back(t);
                return out;
            }
            const QChar c = src[pos];
            // The order of tests matters. A '$' without a hex digit after it falls through to
            // symbol(), which rejects it. The '<' branch has an empty body because
            // reportReference() does its work inside the condition; when it returns false,
            // symbol() reads the '<' as an operator.
            if (isIdentStart(c))
                identifier(t);
            else if (c.isDigit() || (c == QLatin1Char('$') && pos + 1 < src.size() && isHex(src[pos + 1])))
                numberToken(t);
            else if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
                stringToken(t);
            else if (c == QLatin1Char('"'))
                quotedName(t);
            else if (c == QLatin1Char('<') && reportReference(t))
                ;
            else
                symbol(t);
            out.push_back(std::move(t));
        }
    }

private:
    const QString& src;
    qsizetype pos = 0;
    int line = 1;
    qsizetype lineStart = 0;

    // Columns count from 1 in QChar units, so a tab adds one column.
    int column() const { return int(pos - lineStart) + 1; }
    // Past the end this gives a null QChar, which matches no digit, quote or symbol, so lookahead
    // needs no bounds check of its own. Only the upper bound is tested; i must not be negative.
    QChar at(qsizetype i) const { return i < src.size() ? src[i] : QChar(); }
    static bool isHex(QChar c) {
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    }

    [[noreturn]] void fail(const QString& msg, int l, int c) {
        throw ScriptError(ScriptError::Kind::Syntax, msg, l, c);
    }

    // Must be called while pos is still on the '\n', since the next line is taken to start at pos
    // + 1.
    void newline() {
        ++line;
        lineStart = pos + 1;
    }

    void skipBlanks() {
        while (pos < src.size()) {
            const QChar c = src[pos];
            if (c == QLatin1Char('\n')) {
                newline();
                ++pos;
            } else if (c.isSpace()) {
                ++pos;
            } else if (c == QLatin1Char('/') && at(pos + 1) == QLatin1Char('/')) {
                // Stops on the '\n' without consuming it, so the next turn of the outer loop
                // counts the line.
                while (pos < src.size() && src[pos] != QLatin1Char('\n'))
                    ++pos;
            } else if (c == QLatin1Char('{')) {
                blockComment(QStringLiteral("}"), 1);
            } else if (c == QLatin1Char('(') && at(pos + 1) == QLatin1Char('*')) {
                blockComment(QStringLiteral("*)"), 2);
            } else {
                return;
            }
        }
    }

    // Comments do not nest: the first matching closer ends the comment, and the other style's
    // delimiters inside it are plain text.
    void blockComment(const QString& close, int openLength) {
        // Remember where the comment opens, because by the time the end of input is reached line
        // and column have moved on.
        const int l = line, col = column();
        // Skipping the whole opener keeps its '*' from serving as part of the closer, so "(*)" is
        // still an open comment.
        pos += openLength;
        while (pos < src.size()) {
            if (src[pos] == QLatin1Char('\n'))
                newline();
            if (QStringView(src).mid(pos).startsWith(close)) {
                pos += close.size();
                return;
            }
            ++pos;
        }
        fail(QStringLiteral("Unterminated comment"), l, col);
    }

    void identifier(ScriptToken& t) {
        const qsizetype start = pos;
        while (pos < src.size() && isIdentChar(src[pos]))
            ++pos;
        // A '#' followed by a digit or '$' begins a character code and is left for stringToken(),
        // so "x#13" gives the identifier x and then a string token.
        if (at(pos) == QLatin1Char('#') && !(at(pos + 1).isDigit() || at(pos + 1) == QLatin1Char('$')))
            ++pos; // Page#, Line#: system variable names
        t.text = src.mid(start, pos - start);
        t.upper = t.text.toUpper();
        t.kind = ScriptLexer::isKeyword(t.upper) ? ScriptToken::Kind::Keyword : ScriptToken::Kind::Identifier;
    }

    void numberToken(ScriptToken& t) {
        const qsizetype start = pos;
        if (src[pos] == QLatin1Char('$')) {
            ++pos;
            quint64 v = 0;
            while (pos < src.size() && isHex(src[pos])) {
                // Shifts the value by one hex digit per step: "$1F" gives 1, then 1 * 16 + 15 =
                // 31. Values using the top bit come out negative in the signed field, so sixteen F
                // digits give -1.
                v = v * 16 + quint64(QString(src[pos]).toInt(nullptr, 16));
                ++pos;
            }
            t.kind = ScriptToken::Kind::Integer;
            t.integer = qint64(v);
            t.text = src.mid(start, pos - start);
            return;
        }
        while (pos < src.size() && src[pos].isDigit())
            ++pos;
        bool real = false;
        // The dot counts as a decimal point only when a digit follows. In "1..5" the number ends
        // at 1 and symbol() then reads the ".." range operator.
        if (at(pos) == QLatin1Char('.') && at(pos + 1).isDigit()) {
            real = true;
            ++pos;
            while (pos < src.size() && src[pos].isDigit())
                ++pos;
        }
        // An 'e' belongs to the number only if a digit follows, directly or after a sign;
        // otherwise it is left to start the next token. The jump of 2 passes the 'e' plus the sign
        // or first digit, and the loop takes the rest.
        if ((at(pos) == QLatin1Char('e') || at(pos) == QLatin1Char('E')) &&
            (at(pos + 1).isDigit() || ((at(pos + 1) == QLatin1Char('+') || at(pos + 1) == QLatin1Char('-')) &&
                                       at(pos + 2).isDigit()))) {
            real = true;
            pos += 2;
            while (pos < src.size() && src[pos].isDigit())
                ++pos;
        }
        t.text = src.mid(start, pos - start);
        bool ok = false;
        // A whole number too large for 64 bits is not an error here: 9223372036854775808 fails
        // toLongLong and falls through to become a Float.
        if (!real) {
            t.integer = t.text.toLongLong(&ok);
            if (ok) {
                t.kind = ScriptToken::Kind::Integer;
                return;
            }
        }
        t.number = t.text.toDouble(&ok);
        // The finite check turns an exponent beyond the range of double, such as 1e999, into a
        // syntax error.
        if (!ok || !std::isfinite(t.number))
            fail(QStringLiteral("Invalid number '%1'").arg(t.text), t.line, t.column);
        t.kind = ScriptToken::Kind::Float;
    }

    // Joins adjacent quoted parts and character codes into one token, so 'a'#13#10'b' is a single
    // four-character string. A blank between the parts ends the token and the next part starts a
    // new one.
    void stringToken(ScriptToken& t) {
        t.kind = ScriptToken::Kind::String;
        for (;;) {
            if (at(pos) == QLatin1Char('\'')) {
                const int l = line, col = column();
                ++pos;
                for (;;) {
                    if (pos >= src.size() || src[pos] == QLatin1Char('\n'))
                        fail(QStringLiteral("Unterminated string"), l, col);
                    if (src[pos] == QLatin1Char('\'')) {
                        // A doubled quote stands for one quote character, so 'It''s' yields It's
                        // and scanning continues.
                        if (at(pos + 1) == QLatin1Char('\'')) {
                            t.text += QLatin1Char('\'');
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    t.text += src[pos++];
                }
            } else if (at(pos) == QLatin1Char('#')) {
                const int col = column();
                ++pos;
                uint code = 0;
                // Tells a '#' with no digits, which is an error, from "#0", which is valid; code
                // is 0 in both cases.
                bool any = false;
                if (at(pos) == QLatin1Char('$')) {
                    ++pos;
                    while (pos < src.size() && isHex(src[pos])) {
                        code = code * 16 + uint(QString(src[pos]).toInt(nullptr, 16));
                        any = true;
                        ++pos;
                        // Stopping as soon as the code passes 0xFFFF keeps a long run of digits
                        // from wrapping around to an acceptable value. The check after the loops
                        // then rejects it.
                        if (code > 0xFFFF)
                            break;
                    }
                } else {
                    while (pos < src.size() && src[pos].isDigit()) {
                        code = code * 10 + uint(src[pos].digitValue());
                        any = true;
                        ++pos;
                        if (code > 0xFFFF)
                            break;
                    }
                }
                if (!any || code > 0xFFFF)
                    fail(QStringLiteral("Invalid character code"), line, col);
                t.text += QChar(char16_t(code));
            } else {
                return;
            }
        }
    }

    void quotedName(ScriptToken& t) {
        const int l = line, col = column();
        ++pos;
        const qsizetype start = pos;
        while (pos < src.size() && src[pos] != QLatin1Char('"') && src[pos] != QLatin1Char('\n'))
            ++pos;
        // Reached on a closing quote, a line break or the end of input; a quoted name cannot span
        // lines.
        if (at(pos) != QLatin1Char('"'))
            fail(QStringLiteral("Unterminated quoted name"), l, col);
        t.kind = ScriptToken::Kind::QuotedName;
        t.text = src.mid(start, pos - start);
        t.upper = t.text.toUpper();
        ++pos;
    }

    // <DataSet."Field"> or <Variable>, recognised only when the whole pattern follows the '<';
    // anything else is the operator.
    bool reportReference(ScriptToken& t) {
        qsizetype p = pos + 1;
        const qsizetype dsStart = p;
        while (p < src.size() && src[p] != QLatin1Char('<') && src[p] != QLatin1Char('>') &&
               src[p] != QLatin1Char('"') && src[p] != QLatin1Char('\n') && src[p] != QLatin1Char('\r'))
            ++p;
        // Data-set part ends with ."Field">
        if (p > dsStart + 1 && at(p) == QLatin1Char('"') && src[p - 1] == QLatin1Char('.')) {
            const QString dataSet = src.mid(dsStart, p - 1 - dsStart).trimmed();
            qsizetype q = p + 1;
            while (q < src.size() && src[q] != QLatin1Char('"') && src[q] != QLatin1Char('\n'))
                ++q;
            if (!dataSet.isEmpty() && at(q) == QLatin1Char('"') && at(q + 1) == QLatin1Char('>')) {
                t.kind = ScriptToken::Kind::FieldRef;
                t.text = dataSet;
                t.upper = dataSet.toUpper();
                t.field = src.mid(p + 1, q - p - 1);
                pos = q + 2;
                return true;
            }
        }
        // <Name> with no blanks: a variable
        p = pos + 1;
        if (p < src.size() && isIdentStart(src[p])) {
            // '#' is accepted anywhere after the first character, which lets names such as Page#
            // appear in brackets. In "a<b then" the scan stops at the blank instead of '>', so '<'
            // remains a comparison.
            while (p < src.size() && (isIdentChar(src[p]) || src[p] == QLatin1Char('#')))
                ++p;
            if (at(p) == QLatin1Char('>')) {
                t.kind = ScriptToken::Kind::VariableRef;
                t.text = src.mid(pos + 1, p - pos - 1);
                t.upper = t.text.toUpper();
                pos = p + 1;
                return true;
            }
        }
        return false;
    }

    void symbol(ScriptToken& t) {
        static const char* const twoChar[] = {":=", "<>", "<=", ">=", ".."};
        t.kind = ScriptToken::Kind::Symbol;
        // Pairs are tried before single characters, so ":=" becomes one token and not ':' followed
        // by '='.
        for (const char* s : twoChar) {
            if (src[pos] == QLatin1Char(s[0]) && at(pos + 1) == QLatin1Char(s[1])) {
                t.text = QString::fromLatin1(s);
                t.upper = t.text;
                pos += 2;
                return;
            }
        }
        static const QString single = QStringLiteral("+-*/=<>()[],;:.@^");
        if (!single.contains(src[pos]))
            fail(QStringLiteral("Unexpected character '%1'").arg(src[pos]), t.line, t.column);
        t.text = src[pos];
        t.upper = t.text;
        ++pos;
    }
};

} // namespace

// Expects text already in upper case; "begin" is not found while "BEGIN" is. BREAK, CONTINUE and
// EXIT are listed too, so they reach the caller as keywords and not as identifiers.
bool ScriptLexer::isKeyword(const QString& upper) {
    static const QSet<QString> keywords = {
        QStringLiteral("AND"),       QStringLiteral("ARRAY"),    QStringLiteral("BEGIN"),
        QStringLiteral("CASE"),      QStringLiteral("CONST"),    QStringLiteral("DIV"),
        QStringLiteral("DO"),        QStringLiteral("DOWNTO"),   QStringLiteral("ELSE"),
        QStringLiteral("END"),       QStringLiteral("EXCEPT"),   QStringLiteral("FINALLY"),
        QStringLiteral("FOR"),       QStringLiteral("FUNCTION"), QStringLiteral("IF"),
        QStringLiteral("IN"),        QStringLiteral("MOD"),      QStringLiteral("NIL"),
        QStringLiteral("NOT"),       QStringLiteral("OF"),       QStringLiteral("OR"),
        QStringLiteral("PROCEDURE"), QStringLiteral("PROGRAM"),  QStringLiteral("RAISE"),
        QStringLiteral("REPEAT"),    QStringLiteral("SHL"),      QStringLiteral("SHR"),
        QStringLiteral("THEN"),      QStringLiteral("TO"),       QStringLiteral("TRY"),
        QStringLiteral("UNTIL"),     QStringLiteral("USES"),     QStringLiteral("VAR"),
        QStringLiteral("WHILE"),     QStringLiteral("XOR"),      QStringLiteral("BREAK"),
        QStringLiteral("CONTINUE"),  QStringLiteral("EXIT"),
    };
    return keywords.contains(upper);
}

std::vector<ScriptToken> ScriptLexer::tokenize(const QString& source) {
    return Lexer(source).run();
}

} // namespace platform
