/*
 * Turns the text of a SELECT into a SelectStatement in two passes: tokenize splits the whole text,
 * then a recursive-descent Parser walks the token list, looking at most one token past the current
 * one. Conditions descend through OR, AND, NOT and single predicates, from the loosest binding to
 * the tightest. Names are not checked against a table here; that is left to the engine. SQL
 * outside the subset gets a message of its own, apart from plain syntax errors, and both give the
 * position. Listing parameters and finding clauses use the tokens alone, so they also work on text
 * that does not parse.
 */
#include "platform/access/JetSqlParser.h"

#include "platform/access/AccessError.h"
#include "platform/text/DateTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace platform::jet {

namespace {

// Values are decoded once, while tokenizing: number holds a numeric literal or the day count of a
// date. Word and Quoted are separate kinds because only a Word can be a keyword, which is why
// [Order] can name a field.
struct Token {
    enum class Kind { End, Word, Quoted, String, Number, Date, Parameter, Symbol };
    Kind kind = Kind::End;
    QString text; // word, unquoted identifier, string contents, parameter name, symbol
    double number = 0;
    int position = 0;
};

bool isIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

AccessError syntaxError(const QString& what, int position) {
    return AccessError(
        QStringLiteral("Syntax error in query: %1 (at character %2).").arg(what).arg(position + 1));
}

AccessError unsupported(const QString& what, int position) {
    return AccessError(QStringLiteral("Not supported by the Access reader: %1 (at character %2).")
                           .arg(what)
                           .arg(position + 1));
}

// A Jet date literal: #m/d/yyyy [h:nn[:ss] [AM|PM]]#, #yyyy-mm-dd [h:nn[:ss]]# or a time alone.
bool parseDateLiteral(const QString& text, double& days) {
    // The back-reference demands the same separator twice, so 1/2-2024 fails. Date and time are
    // each optional, which lets blank text match too; the check below rejects it.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:(\\d{1,4})([-/"
        ".])(\\d{1,2})\\2(\\d{1,4}))?\\s*(?:(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || text.trimmed().isEmpty())
        return false;
    // Day zero of the stored scale, so a time alone leaves just its fraction: 6:00 becomes 0.25.
    QDate date(1899, 12, 30);
    if (!m.captured(1).isEmpty()) {
        int a = m.captured(1).toInt(), b = m.captured(3).toInt(), c = m.captured(4).toInt();
        // Four leading digits put the year first; anything shorter is read month first, whatever
        // the user's locale.
        if (m.captured(1).size() == 4)
            date = QDate(a, b, c); // yyyy-mm-dd
        else {
            // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
            if (m.captured(4).size() <= 2)
                c += c < 30 ? 2000 : 1900;
            date = QDate(c, a, b); // m/d/yyyy, as Jet reads date literals
        }
        if (!date.isValid())
            return false;
    }
    QTime time(0, 0);
    if (!m.captured(5).isEmpty()) {
        int h = m.captured(5).toInt();
        const QString ampm = m.captured(8).toUpper();
        if (!ampm.isEmpty()) {
            if (h < 1 || h > 12)
                return false;
            // 12 wraps to 0 before PM adds 12: 12 AM is 0, 12 PM is 12, 1 PM is 13.
            h = (h % 12) + (ampm == QLatin1String("PM") ? 12 : 0);
        }
        time = QTime(h, m.captured(6).toInt(), m.captured(7).toInt());
        if (!time.isValid())
            return false;
    }
    days = toTDateTime(QDateTime(date, time));
    return true;
}

// Splits the whole text before parsing begins and throws on the first piece it cannot read. The
// first character picks the branch. The list always ends with an End token, so it is never empty
// and the parser can look ahead without running off it.
std::vector<Token> tokenize(const QString& sql) {
    std::vector<Token> out;
    const int n = static_cast<int>(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.position = i;
        if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentPart(sql[j]))
                ++j;
            t.kind = Token::Kind::Word;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('[')) {
            QString name;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    throw syntaxError(QStringLiteral("missing ] after the name that starts here"), i);
                if (sql[j] == QLatin1Char(']')) {
                    // A doubled ]] is one ] of the name: [a]]b] reads as a]b.
                    if (j + 1 < n && sql[j + 1] == QLatin1Char(']')) {
                        name += QLatin1Char(']');
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += sql[j++];
            }
            t.kind = Token::Kind::Quoted;
            t.text = name;
            i = j + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString s;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    throw syntaxError(QStringLiteral("unterminated text"), i);
                // Only the quote that opened the text closes it, and doubled it stands for itself:
                // 'it''s' reads as it's, while a double quote in there needs no doubling.
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        s += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                s += sql[j++];
            }
            t.kind = Token::Kind::String;
            t.text = s;
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            int j = i;
            while (j < n && sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            if (j < n && (sql[j] == QLatin1Char('e') || sql[j] == QLatin1Char('E'))) {
                // The exponent is taken only when a digit follows; in 1e the e is left over and
                // the check below refuses the number.
                int k = j + 1;
                if (k < n && (sql[k] == QLatin1Char('+') || sql[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && sql[k].isDigit()) {
                    while (k < n && sql[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            // Without this, TOP 5abc would read as TOP 5 and a field abc.
            if (j < n && isIdentStart(sql[j]))
                throw syntaxError(QStringLiteral("malformed number '%1'").arg(sql.mid(i, j - i + 1)), i);
            t.kind = Token::Kind::Number;
            t.text = sql.mid(i, j - i);
            bool ok = false;
            t.number = t.text.toDouble(&ok); // QString::toDouble is locale-free
            // Also fails for a number too large for a double, such as 1e999.
            if (!ok)
                throw syntaxError(QStringLiteral("malformed number '%1'").arg(t.text), i);
            i = j;
        } else if (c == QLatin1Char('#')) {
            const int close = sql.indexOf(QLatin1Char('#'), i + 1);
            if (close < 0)
                throw syntaxError(QStringLiteral("missing # after the date that starts here"), i);
            t.kind = Token::Kind::Date;
            t.text = sql.mid(i + 1, close - i - 1);
            if (!parseDateLiteral(t.text, t.number))
                throw syntaxError(QStringLiteral("invalid date #%1#").arg(t.text), i);
            i = close + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && isIdentStart(sql[i + 1])) {
            // A colon with no letter or underscore after it falls through to the last branch and
            // is refused there.
            int j = i + 2;
            while (j < n && isIdentPart(sql[j]))
                ++j;
            t.kind = Token::Kind::Parameter;
            t.text = sql.mid(i + 1, j - i - 1);
            i = j;
        } else {
            static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                            QStringLiteral("!=")};
            const QString pair = sql.mid(i, 2);
            t.kind = Token::Kind::Symbol;
            // Pairs go first, or <= would arrive as < and =. The arithmetic signs are let through
            // although no expression is supported, so that the parser can name the operator in its
            // message.
            if (two.contains(pair)) {
                t.text = pair;
                i += 2;
            } else if (QStringLiteral("=<>(),.*;+-/&").contains(c)) {
                t.text = QString(c);
                ++i;
            } else {
                throw syntaxError(QStringLiteral("unexpected character '%1'").arg(c), i);
            }
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.position = n;
    out.push_back(end);
    return out;
}

// Upper-case words that a bare name must not be. Besides the keywords in use it lists clauses and
// operators the parser refuses: were GROUP missing, FROM t GROUP BY x would take GROUP as the
// alias of t.
const QSet<QString>& reservedWords() {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("DISTINCTROW"),
        QStringLiteral("TOP"),    QStringLiteral("PERCENT"),  QStringLiteral("FROM"),
        QStringLiteral("WHERE"),  QStringLiteral("ORDER"),    QStringLiteral("BY"),
        QStringLiteral("ASC"),    QStringLiteral("DESC"),     QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),      QStringLiteral("BETWEEN"),
        QStringLiteral("LIKE"),   QStringLiteral("IN"),       QStringLiteral("IS"),
        QStringLiteral("NULL"),   QStringLiteral("AS"),       QStringLiteral("TRUE"),
        QStringLiteral("FALSE"),  QStringLiteral("YES"),      QStringLiteral("NO"),
        QStringLiteral("GROUP"),  QStringLiteral("HAVING"),   QStringLiteral("JOIN"),
        QStringLiteral("INNER"),  QStringLiteral("LEFT"),     QStringLiteral("RIGHT"),
        QStringLiteral("OUTER"),  QStringLiteral("ON"),       QStringLiteral("UNION"),
        QStringLiteral("INTO"),   QStringLiteral("XOR"),      QStringLiteral("EQV"),
        QStringLiteral("MOD"),    QStringLiteral("PIVOT"),    QStringLiteral("TRANSFORM")};
    return words;
}

// Recursive descent over tokens_, with pos_ as the single cursor; a parsing method starts at the
// current token and leaves the cursor on the first one it did not use. tokens_ is filled in the
// constructor and left unchanged, so references from peek() and next() remain valid while the
// cursor moves.
class Parser {
public:
    explicit Parser(const QString& sql) : tokens_(tokenize(sql)) {}

    SelectStatement statement() {
        SelectStatement s;
        if (!isWord("SELECT")) {
            if (peek().kind == Token::Kind::End)
                throw syntaxError(QStringLiteral("the query is empty"), 0);
            throw unsupported(QStringLiteral("only SELECT queries can be run, not '%1'").arg(peek().text),
                              peek().position);
        }
        next();
        if (isWord("DISTINCT") || isWord("DISTINCTROW")) {
            s.distinct = true;
            next();
        }
        if (isWord("TOP")) {
            next();
            // A sign is a Symbol token, so a TOP that was given is never negative and -1 can keep
            // meaning that there is none.
            if (peek().kind != Token::Kind::Number)
                throw syntaxError(QStringLiteral("a number must follow TOP"), peek().position);
            s.top = next().number;
            if (isWord("PERCENT")) {
                s.topPercent = true;
                next();
            }
        }
        selectList(s);
        expectWord("FROM");
        if (peek().kind != Token::Kind::Word && peek().kind != Token::Kind::Quoted)
            throw syntaxError(QStringLiteral("a table name must follow FROM"), peek().position);
        if (peek().kind == Token::Kind::Word && isReserved(peek().text))
            throw syntaxError(QStringLiteral("a table name must follow FROM, not '%1'").arg(peek().text),
                              peek().position);
        s.table = next().text;
        if (isSymbol("("))
            throw unsupported(QStringLiteral("sub-queries and table functions"), peek().position);
        // Without AS the next name is an alias only if it is not reserved, which keeps WHERE or
        // ORDER from being swallowed.
        if (isWord("AS")) {
            next();
            s.tableAlias = identifier(QStringLiteral("an alias"));
        } else if (peek().kind == Token::Kind::Quoted ||
                   (peek().kind == Token::Kind::Word && !isReserved(peek().text))) {
            s.tableAlias = next().text;
        }
        if (isSymbol(","))
            throw unsupported(QStringLiteral("queries over more than one table"), peek().position);
        if (isWord("WHERE")) {
            next();
            s.where = condition();
        }
        if (isWord("ORDER")) {
            next();
            expectWord("BY");
            for (;;) {
                OrderItem item;
                item.position = peek().position;
                if (peek().kind == Token::Kind::Number) {
                    // An ordinal that is no whole number of a sensible size names no column.
                    const double n = next().number;
                    // Bounds the value before the cast to int. A 0 still passes, and the engine
                    // refuses it when it matches ordinals to result columns.
                    if (!(n >= 0 && n <= 1e6 && n == std::floor(n)))
                        throw syntaxError(QStringLiteral("ORDER BY %1 names no column of the result")
                                              .arg(QString::number(n)),
                                          item.position);
                    item.ordinal = static_cast<int>(n);
                } else {
                    columnReference(item.qualifier, item.name);
                }
                if (isWord("ASC"))
                    next();
                else if (isWord("DESC")) {
                    item.descending = true;
                    next();
                }
                rejectExpressionOperator();
                s.orderBy.push_back(item);
                if (!isSymbol(","))
                    break;
                next();
            }
        }
        if (isSymbol(";"))
            next();
        // Anything left means the statement did not fit. A reserved word such as GROUP or JOIN is
        // reported as unsupported; AND and OR are supported words in the wrong place, so they
        // count as syntax errors.
        if (peek().kind != Token::Kind::End) {
            const Token& t = peek();
            if (t.kind == Token::Kind::Word && isReserved(t.text) && !isWord("AND") && !isWord("OR"))
                throw unsupported(QStringLiteral("'%1' here").arg(t.text.toUpper()), t.position);
            throw syntaxError(QStringLiteral("unexpected '%1'").arg(t.text), t.position);
        }
        return s;
    }

private:
    const Token& peek(int ahead = 0) const {
        const std::size_t i = std::min(pos_ + static_cast<std::size_t>(ahead), tokens_.size() - 1);
        return tokens_[i];
    }
    // Returns the current token and steps on, but never past End.
    const Token& next() {
        const Token& t = tokens_[pos_];
        if (pos_ + 1 < tokens_.size())
            ++pos_;
        return t;
    }
    static bool isReserved(const QString& word) { return reservedWords().contains(word.toUpper()); }
    // Matches Word tokens only: a bracketed [FROM] or a quoted 'from' is no keyword.
    bool isWord(const char* w, int ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Token::Kind::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* s) const {
        return peek().kind == Token::Kind::Symbol && peek().text == QLatin1String(s);
    }
    // A reserved word in the wrong place is taken for an unsupported clause: SELECT a INTO b FROM
    // t reports INTO rather than a missing FROM.
    void expectWord(const char* w) {
        if (!isWord(w)) {
            const Token& t = peek();
            if (t.kind == Token::Kind::Word && isReserved(t.text))
                throw unsupported(QStringLiteral("'%1' here").arg(t.text.toUpper()), t.position);
            throw syntaxError(QStringLiteral("%1 expected, found '%2'").arg(QLatin1String(w), describe(t)),
                              t.position);
        }
        next();
    }
    void expectSymbol(const char* s) {
        if (!isSymbol(s))
            throw syntaxError(
                QStringLiteral("'%1' expected, found '%2'").arg(QLatin1String(s), describe(peek())),
                peek().position);
        next();
    }
    static QString describe(const Token& t) {
        return t.kind == Token::Kind::End ? QStringLiteral("the end of the query") : t.text;
    }
    // Accepts a bracketed name even if it spells a keyword, but a bare one only if it is not
    // reserved.
    QString identifier(const QString& what) {
        const Token& t = peek();
        if (t.kind == Token::Kind::Quoted || (t.kind == Token::Kind::Word && !isReserved(t.text)))
            return next().text;
        throw syntaxError(QStringLiteral("%1 expected, found '%2'").arg(what, describe(t)), t.position);
    }
    // [qualifier.]name
    void columnReference(QString& qualifier, QString& name) {
        // The first name is a column until a dot shows it was the qualifier. A ( after it means a
        // function call and gets its own message.
        name = identifier(QStringLiteral("a field name"));
        if (isSymbol("("))
            throw unsupported(QStringLiteral("the function %1()").arg(name), peek().position);
        if (isSymbol(".")) {
            next();
            qualifier = name;
            name = identifier(QStringLiteral("a field name"));
        }
    }
    // Called after a complete operand or item, where an operator would begin an expression: for
    // Price * 2 > 10 the message names the * itself.
    void rejectExpressionOperator() {
        if (peek().kind == Token::Kind::Symbol && QStringLiteral("+-*/&").contains(peek().text))
            throw unsupported(QStringLiteral("expressions with '%1'").arg(peek().text), peek().position);
        if (isWord("MOD") || isWord("XOR") || isWord("EQV"))
            throw unsupported(QStringLiteral("the operator %1").arg(peek().text.toUpper()), peek().position);
    }

    // Works like columnReference but has to allow t.* as well, so it reads the name itself and
    // moves it to the qualifier when a dot follows. No alias is read after a star, so * AS x stops
    // at AS, where FROM is expected.
    void selectList(SelectStatement& s) {
        for (;;) {
            SelectItem item;
            item.position = peek().position;
            if (isSymbol("*")) {
                next();
                item.star = true;
            } else {
                if (peek().kind != Token::Kind::Word && peek().kind != Token::Kind::Quoted)
                    throw unsupported(QStringLiteral("'%1' in the field list (only fields can be selected)")
                                          .arg(describe(peek())),
                                      peek().position);
                item.column = identifier(QStringLiteral("a field name"));
                if (isSymbol("("))
                    throw unsupported(QStringLiteral("the function %1()").arg(item.column), peek().position);
                if (isSymbol(".")) {
                    next();
                    item.qualifier = item.column;
                    item.column.clear();
                    if (isSymbol("*")) {
                        next();
                        item.star = true;
                    } else {
                        item.column = identifier(QStringLiteral("a field name"));
                    }
                }
                rejectExpressionOperator();
                if (!item.star && isWord("AS")) {
                    next();
                    item.alias = identifier(QStringLiteral("an alias"));
                }
            }
            s.items.push_back(item);
            if (!isSymbol(","))
                break;
            next();
        }
    }

    ExprPtr make(Expr::Type type, int position) {
        auto e = std::make_unique<Expr>();
        e->type = type;
        e->position = position;
        return e;
    }

    // A chain of ORs (or of ANDs) becomes one node holding every operand, so that a long chain
    // costs no depth in the tree: only parentheses and NOT nest, and they are bounded.
    ExprPtr condition() {
        // OR binds loosest, so its operands are whole AND chains: a OR b AND c gives Or[a, And[b,
        // c]]. A single operand is returned as it is, without a node around it.
        ExprPtr left = conjunction();
        if (!isWord("OR"))
            return left;
        auto e = make(Expr::Type::Or, peek().position);
        e->args.push_back(std::move(left));
        while (isWord("OR")) {
            next();
            e->args.push_back(conjunction());
        }
        return e;
    }

    ExprPtr conjunction() {
        // Operands are read by negation(), so NOT a AND b means (NOT a) AND b.
        ExprPtr left = negation();
        if (!isWord("AND"))
            return left;
        auto e = make(Expr::Type::And, peek().position);
        e->args.push_back(std::move(left));
        while (isWord("AND")) {
            next();
            e->args.push_back(negation());
        }
        return e;
    }

    // Guards the nesting of parentheses and NOTs, which the parser follows by recursion.
    class Nesting {
    public:
        // The counter goes up for each open parenthesis or NOT and down again when the guard
        // leaves scope: 256 levels pass, the 257th throws. The depth of the tree is bounded with
        // it, which also limits the recursion of the engine as it walks the tree.
        Nesting(Parser& parser, int position) : parser_(parser) {
            if (++parser_.depth_ > kMaxNesting)
                throw syntaxError(
                    QStringLiteral("the condition is nested more than %1 levels deep").arg(kMaxNesting),
                    position);
        }
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };
    static constexpr int kMaxNesting = 256;

    ExprPtr negation() {
        if (isWord("NOT")) {
            Nesting guard(*this, peek().position);
            auto e = make(Expr::Type::Not, next().position);
            // NOT covers a whole predicate: NOT a = 1 negates the comparison, not a. Calling
            // itself allows NOT NOT a.
            e->args.push_back(negation());
            return e;
        }
        return predicate();
    }

    ExprPtr predicate() {
        // Here a ( always groups a condition; a value in parentheses is refused by operand().
        if (isSymbol("(")) {
            Nesting guard(*this, peek().position);
            next();
            ExprPtr inner = condition();
            expectSymbol(")");
            return inner;
        }
        ExprPtr left = operand();
        const int position = peek().position;
        bool negated = false;
        // Looks one token ahead so that NOT is consumed only when it belongs to BETWEEN, LIKE or
        // IN.
        if (isWord("NOT") && (isWord("BETWEEN", 1) || isWord("LIKE", 1) || isWord("IN", 1))) {
            next();
            negated = true;
        }
        if (peek().kind == Token::Kind::Symbol) {
            static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                            QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                            QStringLiteral(">=")};
            // ops and map are parallel: the index in one selects the operator in the other, so
            // they must change together. A symbol not in ops, such as ) or ;, gives -1 and leaves
            // a lone operand.
            const int k = static_cast<int>(ops.indexOf(peek().text));
            if (k >= 0) {
                next();
                static const CompareOp map[] = {
                    CompareOp::Equal,     CompareOp::NotEqual, CompareOp::NotEqual,    CompareOp::Less,
                    CompareOp::LessEqual, CompareOp::Greater,  CompareOp::GreaterEqual};
                auto e = make(Expr::Type::Compare, position);
                e->op = map[k];
                e->args.push_back(std::move(left));
                e->args.push_back(operand());
                return e;
            }
        }
        if (isWord("BETWEEN")) {
            next();
            auto e = make(Expr::Type::Between, position);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(operand());
            // This AND belongs to BETWEEN and is consumed here, before conjunction() could see it:
            // a BETWEEN 1 AND 5 AND b = 2 gives And[Between, Compare].
            expectWord("AND");
            e->args.push_back(operand());
            return e;
        }
        if (isWord("LIKE")) {
            next();
            auto e = make(Expr::Type::Like, position);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(operand());
            return e;
        }
        if (isWord("IN")) {
            next();
            auto e = make(Expr::Type::In, position);
            e->negated = negated;
            // The tested value goes into args[0] and the list follows from args[1]; the engine
            // relies on that order. An empty list fails, since operand() finds ) where a value has
            // to be.
            e->args.push_back(std::move(left));
            expectSymbol("(");
            if (isWord("SELECT"))
                throw unsupported(QStringLiteral("sub-queries"), peek().position);
            for (;;) {
                e->args.push_back(operand());
                if (!isSymbol(","))
                    break;
                next();
            }
            expectSymbol(")");
            return e;
        }
        if (isWord("IS")) {
            next();
            auto e = make(Expr::Type::IsNull, position);
            if (isWord("NOT")) {
                next();
                e->negated = true;
            }
            expectWord("NULL");
            e->args.push_back(std::move(left));
            return e;
        }
        // A lone operand is a truth value, as in "WHERE Active": true when not zero.
        auto e = make(Expr::Type::Compare, position);
        // A stored True is -1 and passes; a NULL makes the comparison Unknown, so the row is
        // dropped.
        e->op = CompareOp::NotEqual;
        e->args.push_back(std::move(left));
        auto zero = make(Expr::Type::Literal, position);
        zero->literal = AccessValue::number(0);
        e->args.push_back(std::move(zero));
        return e;
    }

    // Makes one leaf node, a parameter, a literal or a column, and refuses an arithmetic operator
    // behind it. Parameter nodes carry only the name; the engine fills in the value before rows
    // are read.
    ExprPtr operand() {
        const Token& t = peek();
        ExprPtr e;
        switch (t.kind) {
        case Token::Kind::Parameter:
            e = make(Expr::Type::Parameter, t.position);
            e->name = next().text;
            break;
        case Token::Kind::Number:
            e = make(Expr::Type::Literal, t.position);
            e->literal = AccessValue::number(next().number);
            break;
        case Token::Kind::String:
            e = make(Expr::Type::Literal, t.position);
            e->literal = AccessValue::text(next().text);
            break;
        case Token::Kind::Date:
            e = make(Expr::Type::Literal, t.position);
            e->literal = AccessValue::dateTime(next().number);
            break;
        case Token::Kind::Symbol:
            // The minus is a token of its own, so it is folded into the literal here; a minus
            // before a field is refused below.
            if (t.text == QLatin1String("-") && peek(1).kind == Token::Kind::Number) {
                const int position = next().position;
                e = make(Expr::Type::Literal, position);
                e->literal = AccessValue::number(-next().number);
                break;
            }
            if (t.text == QLatin1String("("))
                throw unsupported(QStringLiteral("a parenthesised value"), t.position);
            throw syntaxError(QStringLiteral("a value expected, found '%1'").arg(t.text), t.position);
        case Token::Kind::End:
            throw syntaxError(QStringLiteral("a value expected, found the end of the query"), t.position);
        case Token::Kind::Word:
            // Checked ahead of isReserved, because these words and NULL are in the reserved set
            // themselves. A field named Yes has to be written [Yes].
            if (isWord("TRUE") || isWord("YES") || isWord("FALSE") || isWord("NO")) {
                const bool value = isWord("TRUE") || isWord("YES");
                e = make(Expr::Type::Literal, next().position);
                e->literal = AccessValue::boolean(value);
                break;
            }
            if (isWord("NULL")) {
                // A new Expr holds a NULL literal by default, so none is set.
                e = make(Expr::Type::Literal, next().position);
                break;
            }
            if (isReserved(t.text))
                throw syntaxError(QStringLiteral("a value expected, found '%1'").arg(t.text), t.position);
            [[fallthrough]];
        case Token::Kind::Quoted:
            e = make(Expr::Type::Column, t.position);
            columnReference(e->qualifier, e->name);
            break;
        }
        rejectExpressionOperator();
        return e;
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

} // namespace

SelectStatement JetSqlParser::parse(const QString& sql) {
    Parser parser(sql);
    return parser.statement();
}

// Works on tokens, so a :name inside a text or brackets is not taken for a parameter. Names come
// back in order of first use and in that spelling: :Id and later :ID give just Id.
QStringList JetSqlParser::parameterNames(const QString& sql) {
    QStringList names;
    std::vector<Token> tokens;
    try {
        tokens = tokenize(sql);
    } catch (const AccessError&) {
        // Text that does not even tokenise has no parameters to offer; open() reports the error.
        return names;
    }
    for (const Token& t : tokens) {
        if (t.kind != Token::Kind::Parameter)
            continue;
        bool seen = false;
        for (const QString& n : names)
            seen = seen || n.compare(t.text, Qt::CaseInsensitive) == 0;
        if (!seen)
            names << t.text;
    }
    return names;
}

// Finds the first such word outside parentheses, directly followed by next when that is given, and
// returns its zero-based offset in sql, or -1 if there is none or the text cannot be tokenized.
// Looking for WHERE in SELECT a FROM t WHERE b = 1 returns 16. Bracketed names and quoted text
// cannot match.
int JetSqlParser::clausePosition(const QString& sql, const QString& word, const QString& next) {
    std::vector<Token> tokens;
    try {
        tokens = tokenize(sql);
    } catch (const AccessError&) {
        return -1;
    }
    // Held at 0 or above, so a stray ) does not hide the clauses after it.
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Kind::Symbol && t.text == QLatin1String("("))
            ++depth;
        else if (t.kind == Token::Kind::Symbol && t.text == QLatin1String(")"))
            depth = std::max(0, depth - 1);
        else if (depth == 0 && t.kind == Token::Kind::Word &&
                 t.text.compare(word, Qt::CaseInsensitive) == 0) {
            if (next.isEmpty())
                return t.position;
            const Token& after = tokens[std::min(i + 1, tokens.size() - 1)];
            if (after.kind == Token::Kind::Word && after.text.compare(next, Qt::CaseInsensitive) == 0)
                return t.position;
        }
    }
    return -1;
}

// Uses the parser's own set, so a name that tests true here needs brackets to be read as an
// identifier.
bool JetSqlParser::isReservedWord(const QString& word) {
    return reservedWords().contains(word.toUpper());
}

} // namespace platform::jet
