/*
 * Turns script text into a program, an expression tree or a routine heading by recursive descent
 * over a token list. Statements call into expressions, whose precedence levels call each other
 * downward, from comparisons through sums and products to signs, names and their suffixes.
 * Operations on constants are computed while parsing, and the places that demand a constant rely
 * on this. Local names of the routine being built become slot numbers, while other names stay in
 * the tree as text. A syntax error throws ScriptError with its position and ends the parse.
 */
#include "platform/script/ScriptParser.h"

#include "platform/script/ScriptLexer.h"

namespace platform::script {

namespace {

using Kind = ScriptToken::Kind;

struct LocalInfo {
    int slot = 0;
    ScriptValue::Declared type = ScriptValue::Declared::Variant;
    bool isConstant = false;
};

// One object parses one source. The constructor tokenizes the whole text, so a bad character at
// its end is reported before a grammar error at its start. The token list must hold at least one
// token, since cur() indexes it without a test.
class Parser {
public:
    explicit Parser(const QString& source) : tokens(ScriptLexer::tokenize(source)) {}

    std::shared_ptr<Program> program() {
        auto prog = std::make_shared<Program>();
        // The program name and the unit names after USES are checked for form and then dropped;
        // nothing of them reaches the Program.
        if (cur().isKeyword("PROGRAM")) {
            next();
            expectIdentifier();
            expectSymbol(";");
        }
        if (cur().isKeyword("USES")) {
            next();
            do {
                expectIdentifier();
            } while (acceptSymbol(","));
            expectSymbol(";");
        }
        for (;;) {
            if (cur().isKeyword("VAR")) {
                next();
                globalVars(*prog);
            } else if (cur().isKeyword("CONST")) {
                next();
                globalConsts(*prog);
            } else if (cur().isKeyword("PROCEDURE") || cur().isKeyword("FUNCTION")) {
                prog->routines.push_back(routine());
            } else {
                break;
            }
        }
        // main stays null when there is no BEGIN, so a script of declarations alone is valid. The
        // final point is optional.
        if (cur().isKeyword("BEGIN")) {
            prog->main = compound();
            acceptSymbol(".");
        }
        if (cur().kind != Kind::End)
            expected(prog->main ? "end of script" : "'begin'");
        return prog;
    }

    ExprPtr wholeExpression() {
        if (cur().kind == Kind::End)
            expected("expression");
        ExprPtr e = expression();
        // Without this test a text such as 1 + 2 3 would be accepted as 3 and its rest ignored.
        if (cur().kind != Kind::End)
            expected("end of expression");
        return e;
    }

    // Parses one heading on its own, which is how the rows of kEntries are read. The caller passes
    // the source again because it is stored in the result and the tokens do not keep it whole.
    ScriptDeclaration declaration(const QString& text) {
        ScriptDeclaration d = heading();
        acceptSymbol(";");
        if (cur().kind != Kind::End)
            expected("end of declaration");
        d.text = text;
        return d;
    }

private:
    std::vector<ScriptToken> tokens;
    size_t index = 0;
    int depth = 0;
    // The number of loop bodies around the current token; Break and Continue need at least one.
    // Routines are parsed at the top level, so it is 0 when one starts.
    int loopDepth = 0;
    bool inRoutine = false;
    // Keyed in upper case, because the language ignores letter case. It holds the names of one
    // routine at a time.
    QHash<QString, LocalInfo> locals;
    // Borrowed from routine(), which owns the object, and set only while its declarations and body
    // are parsed.
    Routine* routineInBuild = nullptr;

    const ScriptToken& cur() const { return tokens[index]; }
    // The look-ahead is clamped to the last token and next() stops there too, so neither can run
    // past the list at the end of the text.
    const ScriptToken& peek(size_t ahead = 1) const {
        return tokens[std::min(index + ahead, tokens.size() - 1)];
    }
    void next() {
        if (index + 1 < tokens.size())
            ++index;
    }

    static QString describe(const ScriptToken& t) {
        switch (t.kind) {
        case Kind::End:
            return QStringLiteral("end of text");
        case Kind::Identifier:
            return QStringLiteral("identifier '%1'").arg(t.text);
        case Kind::Keyword:
            return QStringLiteral("'%1'").arg(t.text.toLower());
        case Kind::Integer:
        case Kind::Float:
            return QStringLiteral("number %1").arg(t.text);
        case Kind::String:
            return QStringLiteral("string constant");
        case Kind::QuotedName:
            return QStringLiteral("\"%1\"").arg(t.text);
        case Kind::FieldRef:
            return QStringLiteral("field <%1.\"%2\">").arg(t.text, t.field);
        case Kind::VariableRef:
            return QStringLiteral("<%1>").arg(t.text);
        case Kind::Symbol:
            return QStringLiteral("'%1'").arg(t.text);
        }
        return QString();
    }

    [[noreturn]] void error(const QString& message, const ScriptToken& at) {
        throw ScriptError(ScriptError::Kind::Syntax, message, at.line, at.column);
    }
    // Both texts go in with one arg() call, so a % inside the found token is not taken for a place
    // marker. A missing THEN before x reads: 'then' expected but identifier 'x' found.
    [[noreturn]] void expected(const char* what) {
        error(QStringLiteral("%1 expected but %2 found").arg(QLatin1String(what), describe(cur())), cur());
    }

    bool acceptSymbol(const char* s) {
        if (cur().isSymbol(s)) {
            next();
            return true;
        }
        return false;
    }
    bool acceptKeyword(const char* k) {
        if (cur().isKeyword(k)) {
            next();
            return true;
        }
        return false;
    }
    void expectSymbol(const char* s) {
        if (!acceptSymbol(s))
            expected(QStringLiteral("'%1'").arg(QLatin1String(s)).toLatin1().constData());
    }
    void expectKeyword(const char* k) {
        if (!acceptKeyword(k))
            expected(
                QStringLiteral("'%1'").arg(QLatin1String(k).toString().toLower()).toLatin1().constData());
    }
    QString expectIdentifier() {
        if (cur().kind != Kind::Identifier)
            expected("identifier");
        QString t = cur().text;
        next();
        return t;
    }

    // Creates a node and gives it the position of a token, so the finished tree carries its own
    // source positions and the tokens can be discarded.
    template <typename T> std::unique_ptr<T> make(const ScriptToken& at) {
        auto n = std::make_unique<T>();
        n->line = at.line;
        n->column = at.column;
        return n;
    }

    // Limits recursion while parsing. The number 1 in parentheses already costs four levels, since
    // expression() and factor() each run once outside and once inside. When the limit is hit the
    // constructor throws, its destructor does not run and the count stays one too high; this does
    // no harm, because the error ends the parse.
    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser) : p(parser) {
            if (++p.depth > kMaxParseDepth)
                p.error(QStringLiteral("Script nested too deeply"), p.cur());
        }
        ~DepthGuard() { --p.depth; }
    };

    // ---- types and declarations ----

    QString typeName() {
        if (acceptKeyword("ARRAY")) {
            // The bracket is tested before OF, so that array[1..10] gets a message naming the
            // supported form and not merely that OF is missing.
            if (cur().isSymbol("["))
                error(QStringLiteral("Arrays with bounds are not supported; use 'array of' parameters"),
                      cur());
            expectKeyword("OF");
            if (acceptKeyword("CONST"))
                return QStringLiteral("array of const");
            return QStringLiteral("array of ") + expectIdentifier();
        }
        return expectIdentifier();
    }

    ScriptValue constantValue() {
        // The first token is copied because the error must point at the start of the expression,
        // and the position has moved past it by then. Folding is what lets -1 or 2 * 3 pass here.
        // The value is returned as a copy, since v points into a tree that is freed with e.
        const ScriptToken at = cur();
        ExprPtr e = expression();
        if (const ScriptValue* v = e->constant())
            return *v;
        error(QStringLiteral("Constant expression expected"), at);
    }

    // Serves both script routines and built-in declarations. VAR marks a parameter as passed by
    // reference, CONST is accepted without effect, and empty parentheses mean the same as none.
    ScriptDeclaration heading() {
        ScriptDeclaration d;
        if (acceptKeyword("FUNCTION"))
            d.isFunction = true;
        else if (!acceptKeyword("PROCEDURE"))
            expected("'procedure' or 'function'");
        d.name = expectIdentifier();
        d.upperName = d.name.toUpper();
        if (acceptSymbol("(")) {
            if (!cur().isSymbol(")")) {
                do {
                    bool byRef = false;
                    if (acceptKeyword("VAR"))
                        byRef = true;
                    else
                        acceptKeyword("CONST");
                    QStringList names;
                    do {
                        names << expectIdentifier();
                    } while (acceptSymbol(","));
                    QString type = QStringLiteral("Variant");
                    if (acceptSymbol(":"))
                        type = typeName();
                    bool hasDefault = false;
                    ScriptValue def;
                    if (acceptSymbol("=")) {
                        hasDefault = true;
                        def = constantValue();
                    }
                    // Type and default are read once for the whole group: A, B: Integer = 3 gives
                    // two parameters, each with its own copy of the default 3.
                    for (const QString& n : names) {
                        ScriptParameter p;
                        p.name = n;
                        p.typeName = type;
                        p.type = ScriptValue::declaredFromName(type);
                        p.byReference = byRef;
                        p.hasDefault = hasDefault;
                        p.defaultValue = def;
                        d.parameters << p;
                    }
                } while (acceptSymbol(";"));
            }
            expectSymbol(")");
        }
        // A function without a written type returns Variant. For a procedure the colon is not
        // consumed, so the caller refuses it when it checks what follows the heading.
        if (d.isFunction) {
            if (acceptSymbol(":")) {
                d.resultTypeName = typeName();
                d.resultType = ScriptValue::declaredFromName(d.resultTypeName);
            } else {
                d.resultTypeName = QStringLiteral("Variant");
            }
        }
        return d;
    }

    // Runs after VAR and continues while an identifier follows, so one VAR can head several
    // declarations and the next keyword ends them. Whole tokens are kept, not just names, to give
    // each GlobalDecl its own position.
    void globalVars(Program& prog) {
        while (cur().kind == Kind::Identifier) {
            QList<ScriptToken> names;
            do {
                names << cur();
                expectIdentifier();
            } while (acceptSymbol(","));
            QString type = QStringLiteral("Variant");
            if (acceptSymbol(":"))
                type = typeName();
            ExprPtr init;
            if (acceptSymbol("="))
                init = expression();
            expectSymbol(";");
            for (qsizetype i = 0; i < names.size(); ++i) {
                GlobalDecl g;
                g.name = names[i].text;
                g.type = ScriptValue::declaredFromName(type);
                g.line = names[i].line;
                g.column = names[i].column;
                if (init && i + 1 == names.size())
                    g.initializer = std::move(init);
                prog.globals.push_back(std::move(g));
            }
        }
    }

    // Unlike a constant inside a routine, the value may be any expression: it is kept as an
    // initializer tree and need not fold to a constant here.
    void globalConsts(Program& prog) {
        while (cur().kind == Kind::Identifier) {
            GlobalDecl g;
            g.line = cur().line;
            g.column = cur().column;
            g.name = expectIdentifier();
            if (acceptSymbol(":"))
                g.type = ScriptValue::declaredFromName(typeName());
            expectSymbol("=");
            g.initializer = expression();
            g.isConstant = true;
            expectSymbol(";");
            prog.globals.push_back(std::move(g));
        }
    }

    // Gives the name the next slot and grows slotTypes and initialSlots in step, so one index
    // serves all three. In function F(A, B), A gets 0, B gets 1, Result gets 2 and the first local
    // 3. Parameters, Result and locals share one check for duplicates, made without regard to
    // case.
    int addLocal(Routine& r, const ScriptToken& at, const QString& name, ScriptValue::Declared type,
                 bool isConstant = false) {
        const QString upper = name.toUpper();
        if (locals.contains(upper))
            error(QStringLiteral("Identifier redeclared: '%1'").arg(name), at);
        const int slot = r.slotCount++;
        locals.insert(upper, LocalInfo{slot, type, isConstant});
        r.slotTypes.push_back(type);
        r.initialSlots.push_back(defaultOf(type));
        return slot;
    }

    // Typed slots start with the zero, empty or false value of their own type, and a Variant
    // starts Empty. DateTime has a branch of its own because a plain 0.0 would be an ordinary
    // number.
    static ScriptValue defaultOf(ScriptValue::Declared type) {
        using D = ScriptValue::Declared;
        switch (type) {
        case D::Integer:
        case D::Cardinal:
        case D::Int64:
        case D::Word:
        case D::Byte:
        case D::SmallInt:
            return ScriptValue(qint64(0));
        case D::Double:
            return ScriptValue(0.0);
        case D::DateTime:
            return ScriptValue::dateTime(0.0);
        case D::String:
            return ScriptValue(QString());
        case D::Boolean:
            return ScriptValue(false);
        case D::Variant:
            break;
        }
        return ScriptValue();
    }

    // The order matters: the heading first, then a cleared name table, then parameters, result and
    // locals, and the body last, because primary() finds a slot only for a name already in the
    // table.
    std::unique_ptr<Routine> routine() {
        const ScriptToken start = cur();
        auto r = std::make_unique<Routine>();
        r->line = start.line;
        r->column = start.column;
        r->declaration = heading();
        r->declaration.text = r->declaration.name;
        expectSymbol(";");
        locals.clear();
        inRoutine = true;
        routineInBuild = r.get();
        // Parameters are added first, so a parameter's slot equals its position in the
        // declaration. Result follows as an ordinary name, so no parameter or local of a function
        // can be called Result.
        for (const ScriptParameter& p : r->declaration.parameters)
            addLocal(*r, start, p.name, p.type);
        if (r->declaration.isFunction)
            r->resultSlot = addLocal(*r, start, QStringLiteral("Result"), r->declaration.resultType);
        for (;;) {
            if (acceptKeyword("VAR")) {
                while (cur().kind == Kind::Identifier) {
                    QList<ScriptToken> names;
                    do {
                        names << cur();
                        expectIdentifier();
                    } while (acceptSymbol(","));
                    QString type = QStringLiteral("Variant");
                    if (acceptSymbol(":"))
                        type = typeName();
                    ScriptValue init;
                    bool hasInit = false;
                    if (acceptSymbol("=")) {
                        init = constantValue();
                        hasInit = true;
                    }
                    expectSymbol(";");
                    // The initial value is a finished constant, so each name in the group can
                    // receive it, converted to the declared type: A, B: Integer = 5 sets both
                    // slots to 5.
                    for (const ScriptToken& n : names) {
                        const auto t = ScriptValue::declaredFromName(type);
                        const int slot = addLocal(*r, n, n.text, t);
                        if (hasInit)
                            r->initialSlots[size_t(slot)] = init.convertedTo(t);
                    }
                }
            } else if (acceptKeyword("CONST")) {
                while (cur().kind == Kind::Identifier) {
                    const ScriptToken n = cur();
                    next();
                    auto t = ScriptValue::Declared::Variant;
                    if (acceptSymbol(":"))
                        t = ScriptValue::declaredFromName(typeName());
                    expectSymbol("=");
                    // The value is parsed before the name enters the table, so a constant cannot
                    // refer to itself.
                    const ScriptValue v = constantValue();
                    expectSymbol(";");
                    const int slot = addLocal(*r, n, n.text, t, true);
                    r->initialSlots[size_t(slot)] = v.convertedTo(t);
                }
            } else {
                break;
            }
        }
        if (!cur().isKeyword("BEGIN"))
            expected("'begin'");
        r->body = compound();
        expectSymbol(";");
        // Clearing this state keeps the main block and later routines from picking up slots of
        // this one. A syntax error skips the clearing, but then the parser is not used again.
        inRoutine = false;
        routineInBuild = nullptr;
        locals.clear();
        return r;
    }

    // ---- statements ----

    StmtPtr compound() {
        auto c = make<CompoundStmt>(cur());
        expectKeyword("BEGIN");
        c->body = statementList();
        expectKeyword("END");
        return c;
    }

    // Semicolons separate statements, so a trailing one only adds an empty statement, which comes
    // back null and is dropped. The list stops at the first token that is not a semicolon, and the
    // caller checks that it is the right closing word.
    std::vector<StmtPtr> statementList() {
        std::vector<StmtPtr> list;
        for (;;) {
            if (StmtPtr s = statement())
                list.push_back(std::move(s));
            if (!acceptSymbol(";"))
                break;
        }
        return list;
    }

    // Returns null for an empty statement, so branches and loop bodies in the tree may be null.
    StmtPtr statement() {
        DepthGuard guard(*this);
        const ScriptToken at = cur();
        if (at.isKeyword("BEGIN"))
            return compound();
        if (acceptKeyword("IF")) {
            auto s = make<IfStmt>(at);
            s->condition = expression();
            expectKeyword("THEN");
            s->thenBranch = statement();
            // The inner statement() has already taken an ELSE that it could use, so in if a then
            // if b then x else y the ELSE belongs to if b.
            if (acceptKeyword("ELSE"))
                s->elseBranch = statement();
            return s;
        }
        if (acceptKeyword("CASE"))
            return caseStatement(at);
        if (acceptKeyword("FOR")) {
            auto s = make<ForStmt>(at);
            s->variable = postfix();
            const auto* local = dynamic_cast<const LocalExpr*>(s->variable.get());
            const bool isName = dynamic_cast<const NameExpr*>(s->variable.get()) != nullptr;
            // The counter was parsed as a general target and is narrowed here: an assignable local
            // or a bare name passes, while a field, a member or an indexed element is refused.
            if (!(local && local->isLValue()) && !isName)
                error(QStringLiteral("Variable expected as loop counter"), at);
            expectSymbol(":=");
            s->from = expression();
            if (acceptKeyword("DOWNTO"))
                s->down = true;
            else
                expectKeyword("TO");
            s->to = expression();
            expectKeyword("DO");
            ++loopDepth;
            s->body = statement();
            --loopDepth;
            return s;
        }
        if (acceptKeyword("WHILE")) {
            auto s = make<WhileStmt>(at);
            s->condition = expression();
            expectKeyword("DO");
            ++loopDepth;
            s->body = statement();
            --loopDepth;
            return s;
        }
        if (acceptKeyword("REPEAT")) {
            auto s = make<RepeatStmt>(at);
            ++loopDepth;
            s->body = statementList();
            --loopDepth;
            expectKeyword("UNTIL");
            s->condition = expression();
            return s;
        }
        if (acceptKeyword("TRY")) {
            auto s = make<TryStmt>(at);
            s->body = statementList();
            // Exactly one of the two parts must follow, so a script that wants both has to nest
            // one TRY in another.
            if (acceptKeyword("EXCEPT")) {
                s->handler = statementList();
            } else if (acceptKeyword("FINALLY")) {
                s->isFinally = true;
                s->finalizer = statementList();
            } else {
                expected("'except' or 'finally'");
            }
            expectKeyword("END");
            return s;
        }
        if (acceptKeyword("EXIT")) {
            auto s = make<FlowStmt>(at);
            s->flow = Flow::Exit;
            // Exit, Exit() and Exit(value) all parse. A value needs a place to go, so it is
            // refused in a procedure and in the main block, which have no result slot. The slot
            // number is copied into the node.
            if (acceptSymbol("(")) {
                if (!cur().isSymbol(")")) {
                    if (!routineInBuild || routineInBuild->resultSlot < 0)
                        error(QStringLiteral("Exit with a value outside a function"), at);
                    s->value = expression();
                    s->resultSlot = routineInBuild->resultSlot;
                }
                expectSymbol(")");
            }
            return s;
        }
        if (at.isKeyword("BREAK") || at.isKeyword("CONTINUE")) {
            if (loopDepth == 0)
                error(QStringLiteral("%1 outside a loop").arg(at.text), at);
            next();
            auto s = make<FlowStmt>(at);
            s->flow = at.isKeyword("BREAK") ? Flow::Break : Flow::Continue;
            return s;
        }
        if (acceptKeyword("RAISE")) {
            auto s = make<RaiseStmt>(at);
            if (!atStatementEnd()) {
                // raise Exception.Create('text') or raise 'text'
                if (cur().kind == Kind::Identifier && cur().upper == QLatin1String("EXCEPTION") &&
                    peek().isSymbol(".")) {
                    // Steps over Exception and the point. The method name only has to be an
                    // identifier, so it is not tested to be Create.
                    next();
                    next();
                    expectIdentifier();
                    expectSymbol("(");
                    s->message = expression();
                    expectSymbol(")");
                } else {
                    s->message = expression();
                }
            }
            return s;
        }
        if (atStatementEnd())
            return nullptr; // empty statement
        // A statement must start with a name, a field or a variable reference. A number or a
        // parenthesis is refused here, although postfix() could parse it.
        if (cur().kind != Kind::Identifier && cur().kind != Kind::FieldRef && cur().kind != Kind::VariableRef)
            expected("statement");

        // assignment to the function's own name sets its result
        if (inRoutine && routineInBuild && routineInBuild->resultSlot >= 0 &&
            cur().kind == Kind::Identifier && cur().upper == routineInBuild->declaration.upperName &&
            peek().isSymbol(":=")) {
            // Requiring := leaves a recursive call such as F(n - 1) to the general path below. The
            // target is built by hand because the function's own name is not in locals; it uses
            // the slot of Result, so both spellings set the same value.
            next();
            next();
            auto s = make<AssignStmt>(at);
            auto target = make<LocalExpr>(at);
            target->slot = routineInBuild->resultSlot;
            target->type = routineInBuild->declaration.resultType;
            target->name = QStringLiteral("Result");
            s->target = std::move(target);
            s->value = expression();
            return s;
        }

        // Assignments and calls begin alike, so the left part is parsed first and the token after
        // it decides. Without := the parsed part itself becomes the statement.
        ExprPtr target = postfix();
        if (cur().isSymbol(":=")) {
            const ScriptToken op = cur();
            next();
            if (!target->isLValue())
                error(QStringLiteral("Left side cannot be assigned to"), at);
            auto s = make<AssignStmt>(op);
            s->line = at.line;
            s->column = at.column;
            s->target = std::move(target);
            s->value = expression();
            return s;
        }
        auto s = make<ExprStmt>(at);
        s->expr = std::move(target);
        return s;
    }

    // Lists the tokens that may stand right after a statement. A new keyword that closes a
    // statement list must be added here, or an empty statement in front of it would be reported as
    // an error.
    bool atStatementEnd() const {
        const ScriptToken& t = cur();
        return t.kind == Kind::End || t.isSymbol(";") || t.isKeyword("END") || t.isKeyword("ELSE") ||
               t.isKeyword("UNTIL") || t.isKeyword("EXCEPT") || t.isKeyword("FINALLY");
    }

    StmtPtr caseStatement(const ScriptToken& at) {
        auto s = make<CaseStmt>(at);
        s->selector = expression();
        expectKeyword("OF");
        while (!cur().isKeyword("END") && !cur().isKeyword("ELSE")) {
            CaseStmt::Branch b;
            // A label is a value or a range, and the second half of the pair is null for a single
            // value: 1, 5..7 gives (1, null) and (5, 7).
            do {
                ExprPtr low = expression();
                ExprPtr high;
                if (acceptSymbol(".."))
                    high = expression();
                b.labels.emplace_back(std::move(low), std::move(high));
            } while (acceptSymbol(","));
            expectSymbol(":");
            b.body = statement();
            s->branches.push_back(std::move(b));
            if (!acceptSymbol(";"))
                break;
        }
        if (acceptKeyword("ELSE")) {
            // ELSE takes a whole statement list up to END, wrapped in a compound to fit the single
            // elseBranch. The numbered branches take one statement each.
            auto c = make<CompoundStmt>(cur());
            c->body = statementList();
            s->elseBranch = std::move(c);
        }
        expectKeyword("END");
        return s;
    }

    // ---- expressions ----

    ExprPtr expression() {
        DepthGuard guard(*this);
        // Comparisons bind loosest and do not chain. In a > 1 and b < 2 the right side of > is 1
        // and b, and the caller then refuses the remaining <, so scripts must write (a > 1) and (b
        // < 2).
        ExprPtr left = simpleExpression();
        const ScriptToken op = cur();
        BinOp bop;
        if (op.isSymbol("="))
            bop = BinOp::Eq;
        else if (op.isSymbol("<>"))
            bop = BinOp::Ne;
        else if (op.isSymbol("<"))
            bop = BinOp::Lt;
        else if (op.isSymbol("<="))
            bop = BinOp::Le;
        else if (op.isSymbol(">"))
            bop = BinOp::Gt;
        else if (op.isSymbol(">="))
            bop = BinOp::Ge;
        else if (op.isKeyword("IN")) {
            next();
            auto in = make<InExpr>(op);
            in->value = std::move(left);
            expectSymbol("[");
            if (!cur().isSymbol("]")) {
                do {
                    ExprPtr low = expression();
                    ExprPtr high;
                    if (acceptSymbol(".."))
                        high = expression();
                    in->items.emplace_back(std::move(low), std::move(high));
                } while (acceptSymbol(","));
            }
            expectSymbol("]");
            // The node is one level deeper than its deepest child; high is null for a single value
            // and counts as 0.
            int d = in->value->depth;
            for (const auto& [low, high] : in->items)
                d = std::max({d, low->depth, high ? high->depth : 0});
            deepen(*in, d, op);
            return in;
        } else
            return left;
        next();
        return binary(op, bop, std::move(left), simpleExpression());
    }

    // Building from left to right decides what folds: 1 + 2 + x becomes 3 + x, while x + 1 + 2
    // keeps both additions, because x + 1 is not a constant.
    ExprPtr binary(const ScriptToken& at, BinOp op, ExprPtr l, ExprPtr r) {
        // fold operations on two constants (errors such as 1 div 0 are left for run time)
        if (l->constant() && r->constant()) {
            try {
                auto c = make<ConstExpr>(at);
                c->value = binaryOperation(op, *l->constant(), *r->constant());
                return c;
            } catch (const ScriptError&) {
            }
        }
        // Also reached when folding threw; l and r are still whole then, since folding only reads
        // them.
        auto b = make<BinaryExpr>(at);
        b->op = op;
        b->left = std::move(l);
        b->right = std::move(r);
        deepen(*b, std::max(b->left->depth, b->right->depth), at);
        return b;
    }

    // The loop makes operators of equal rank group to the left: 10 - 3 - 2 is (10 - 3) - 2 = 5,
    // where recursion on the right would give 9.
    ExprPtr simpleExpression() {
        ExprPtr left = term();
        for (;;) {
            const ScriptToken op = cur();
            BinOp bop;
            if (op.isSymbol("+"))
                bop = BinOp::Add;
            else if (op.isSymbol("-"))
                bop = BinOp::Sub;
            else if (op.isKeyword("OR"))
                bop = BinOp::Or;
            else if (op.isKeyword("XOR"))
                bop = BinOp::Xor;
            else
                return left;
            next();
            left = binary(op, bop, std::move(left), term());
        }
    }

    // Binds tighter than simpleExpression(), so 2 + 3 * 4 is 14. AND ranks with * and OR with +,
    // as is usual in Pascal.
    ExprPtr term() {
        ExprPtr left = factor();
        for (;;) {
            const ScriptToken op = cur();
            BinOp bop;
            if (op.isSymbol("*"))
                bop = BinOp::Mul;
            else if (op.isSymbol("/"))
                bop = BinOp::Div;
            else if (op.isKeyword("DIV"))
                bop = BinOp::IntDiv;
            else if (op.isKeyword("MOD"))
                bop = BinOp::Mod;
            else if (op.isKeyword("AND"))
                bop = BinOp::And;
            else if (op.isKeyword("SHL"))
                bop = BinOp::Shl;
            else if (op.isKeyword("SHR"))
                bop = BinOp::Shr;
            else
                return left;
            next();
            left = binary(op, bop, std::move(left), factor());
        }
    }

    // A sign or NOT applies to the next factor alone, so -2 * 3 is (-2) * 3. Calling itself for
    // the operand allows not not x.
    ExprPtr factor() {
        DepthGuard guard(*this);
        const ScriptToken at = cur();
        UnaryExpr::Op uop;
        if (at.isKeyword("NOT"))
            uop = UnaryExpr::Op::Not;
        else if (at.isSymbol("-"))
            uop = UnaryExpr::Op::Neg;
        else if (at.isSymbol("+"))
            uop = UnaryExpr::Op::Plus;
        else
            return postfix();
        next();
        ExprPtr operand = factor();
        // Negative numbers are folded so that constantValue() accepts them as defaults and initial
        // values. NOT and unary plus build a node even on a constant.
        if (uop == UnaryExpr::Op::Neg && operand->constant() && operand->constant()->isNumber()) {
            auto c = make<ConstExpr>(at);
            const ScriptValue& v = *operand->constant();
            // Negating the smallest 64-bit integer would overflow, so that operand takes the
            // general path. It has not been moved yet and can still be used there.
            if (v.type() == ScriptValue::Type::Integer &&
                v.integerValue() != std::numeric_limits<qint64>::min())
                c->value = ScriptValue(-v.integerValue());
            else if (v.type() == ScriptValue::Type::Double)
                c->value = ScriptValue(-v.doubleValue());
            else
                goto general;
            return c;
        }
    general:
        auto u = make<UnaryExpr>(at);
        u->op = uop;
        u->operand = std::move(operand);
        deepen(*u, u->operand->depth, at);
        return u;
    }

    // Trees deeper than kMaxExprDepth would exhaust the stack when evaluated or freed ("x+x+...").
    void deepen(Expr& node, int childDepth, const ScriptToken& at) {
        // Sums, products and suffix chains are built by loops, so DepthGuard does not notice them:
        // each further + x nests the tree one level deeper without recursion. This check is what
        // stops them.
        node.depth = childDepth + 1;
        if (node.depth > kMaxExprDepth)
            error(QStringLiteral("Expression too complex"), at);
    }
    static int maxDepth(const std::vector<ExprPtr>& list) {
        int d = 0;
        for (const ExprPtr& e : list)
            d = std::max(d, e->depth);
        return d;
    }

    std::vector<ExprPtr> arguments() {
        std::vector<ExprPtr> args;
        expectSymbol("(");
        if (!cur().isSymbol(")")) {
            do {
                args.push_back(expression());
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        return args;
    }

    ExprPtr primary() {
        const ScriptToken at = cur();
        switch (at.kind) {
        case Kind::Integer: {
            next();
            auto c = make<ConstExpr>(at);
            c->value = ScriptValue(at.integer);
            return c;
        }
        case Kind::Float: {
            next();
            auto c = make<ConstExpr>(at);
            c->value = ScriptValue(at.number);
            return c;
        }
        case Kind::String: {
            next();
            auto c = make<ConstExpr>(at);
            c->value = ScriptValue(at.text);
            return c;
        }
        case Kind::FieldRef: {
            next();
            auto f = make<FieldExpr>(at);
            f->ref.dataSet = at.text;
            f->ref.field = at.field;
            return f;
        }
        case Kind::VariableRef: {
            // A name in angle brackets skips the lookup in locals: inside a routine <Total> does
            // not mean a local called Total. resolverFirst tells it apart from a bare name.
            next();
            auto n = make<NameExpr>(at);
            n->name = at.text;
            n->upper = at.upper;
            n->resolverFirst = true;
            return n;
        }
        case Kind::Keyword:
            if (at.isKeyword("NIL")) {
                next();
                auto c = make<ConstExpr>(at);
                c->value = ScriptValue::null();
                return c;
            }
            break;
        case Kind::Symbol:
            if (at.isSymbol("(")) {
                // The parentheses leave no node of their own, so (1 + 2) * 3 still folds to 9.
                next();
                ExprPtr e = expression();
                expectSymbol(")");
                return e;
            }
            if (at.isSymbol("[")) {
                next();
                auto a = make<ArrayExpr>(at);
                if (!cur().isSymbol("]")) {
                    do {
                        a->items.push_back(expression());
                    } while (acceptSymbol(","));
                }
                expectSymbol("]");
                deepen(*a, maxDepth(a->items), at);
                return a;
            }
            break;
        case Kind::Identifier: {
            // The order of the tests sets the meaning. A name before ( is a call even if a local
            // is called the same; then come DataSet."Field", locals, and True and False, which a
            // local can therefore hide. A name that matches none of these stays a NameExpr.
            next();
            if (cur().isSymbol("(")) {
                auto c = make<CallExpr>(at);
                c->name = at.text;
                c->upper = at.upper;
                c->args = arguments();
                deepen(*c, maxDepth(c->args), at);
                return c;
            }
            // The token after the point tells DataSet."Field" from a member access, which has an
            // identifier there and is left to postfix().
            if (cur().isSymbol(".") && peek().kind == Kind::QuotedName) {
                next();
                auto f = make<FieldExpr>(at);
                f->ref.dataSet = at.text;
                f->ref.field = cur().text;
                next();
                return f;
            }
            if (inRoutine) {
                auto it = locals.constFind(at.upper);
                if (it != locals.constEnd()) {
                    auto l = make<LocalExpr>(at);
                    l->slot = it->slot;
                    l->type = it->type;
                    l->isConstant = it->isConstant;
                    l->name = at.text;
                    return l;
                }
            }
            if (at.upper == QLatin1String("TRUE") || at.upper == QLatin1String("FALSE")) {
                auto c = make<ConstExpr>(at);
                c->value = ScriptValue(at.upper == QLatin1String("TRUE"));
                return c;
            }
            auto n = make<NameExpr>(at);
            n->name = at.text;
            n->upper = at.upper;
            return n;
        }
        default:
            break;
        }
        expected("expression");
    }

    // Each suffix wraps what has been read so far, so a.b(1)[2] is an index applied to a method
    // call on a. The new node takes over e before e is replaced by it.
    ExprPtr postfix() {
        ExprPtr e = primary();
        for (;;) {
            const ScriptToken at = cur();
            if (at.isSymbol(".") && peek().kind == Kind::Identifier) {
                next();
                const ScriptToken nameTok = cur();
                next();
                if (cur().isSymbol("(")) {
                    auto m = make<MethodCallExpr>(nameTok);
                    m->object = std::move(e);
                    m->name = nameTok.text;
                    m->args = arguments();
                    deepen(*m, std::max(m->object->depth, maxDepth(m->args)), nameTok);
                    e = std::move(m);
                } else {
                    auto m = make<MemberExpr>(nameTok);
                    m->object = std::move(e);
                    m->name = nameTok.text;
                    deepen(*m, m->object->depth, nameTok);
                    e = std::move(m);
                }
            } else if (at.isSymbol("[")) {
                next();
                auto ix = make<IndexExpr>(at);
                ix->base = std::move(e);
                // One pair of brackets holds one index: a[1][2] parses, while a[1, 2] is refused
                // at the comma.
                ix->index = expression();
                expectSymbol("]");
                deepen(*ix, std::max(ix->base->depth, ix->index->depth), at);
                e = std::move(ix);
            } else {
                return e;
            }
        }
    }
};

} // namespace

std::shared_ptr<Program> ScriptParser::parseProgram(const QString& source) {
    return Parser(source).program();
}

ExprPtr ScriptParser::parseExpression(const QString& text) {
    return Parser(text).wholeExpression();
}

ScriptDeclaration ScriptParser::parseDeclaration(const QString& text) {
    return Parser(text).declaration(text);
}

} // namespace platform::script

namespace platform {

// Counting stops at the first default, so (A; B = 1; C = 2) needs one argument and (A; B) needs
// two.
int ScriptDeclaration::minArguments() const {
    int n = 0;
    for (const ScriptParameter& p : parameters) {
        if (p.hasDefault)
            break;
        ++n;
    }
    return n;
}

ScriptDeclaration ScriptDeclaration::parse(const QString& text) {
    return script::ScriptParser::parseDeclaration(text);
}

} // namespace platform
