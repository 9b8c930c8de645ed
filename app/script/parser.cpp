// Recursive-descent parser of the script language.
#include "script/parser.h"

#include <initializer_list>
#include <utility>

#include "script/lexer.h"
#include "script/runtime.h"
#include "script/scripterror.h"

namespace vbs {
namespace {

// Turns the token list into a Program by recursive descent with one token of current position and
// rare lookahead. The top level sorts procedures from body statements; statements call blocks and
// expressions, which call back down until a token they do not own stops them, and the caller then
// checks that token. Counters for open loops, With blocks, one-line Ifs and the procedure kind let
// a statement judge its surroundings without looking up the tree. Nesting and tree height are both
// limited. The first error throws, so a Program comes back only for a text that parsed whole.
class Parser {
public:
    explicit Parser(std::vector<Token> toks) : t_(std::move(toks)) {}

    Program program() {
        Program prog;
        for (;;) {
            skipSeparators();
            if (cur().type == Tok::End) break;
            if (isProcStart()) {
                // Procedures are collected apart from the body, wherever they stand at the top
                // level.
                prog.procs.push_back(procedure());
                endOfStatement();
                continue;
            }
            // Handled here and not in statement(), so the option is accepted at the top level and
            // refused inside a block.
            if (isKw("option")) {
                next();
                if (!(cur().type == Tok::Ident && cur().text == "explicit")) fail(kErrSyntax);
                next();
                prog.optionExplicit = true;
                endOfStatement();
                continue;
            }
            if (isBlockEnd()) fail(kErrExpectedStatement);
            prog.body.push_back(statement());
            endOfStatement();
        }
        return prog;
    }

private:
    // ---- tokens
    const Token& cur() const { return t_[p_]; }
    // Past the end this gives the last token, and next() stops there too. As tokenize closes the
    // list with End, the lookups need no bounds checks in the callers.
    const Token& peek(size_t k = 1) const {
        return t_[p_ + k < t_.size() ? p_ + k : t_.size() - 1];
    }
    void next() {
        if (p_ + 1 < t_.size()) ++p_;
    }
    bool isKw(const char* kw) const { return cur().type == Tok::Keyword && cur().text == kw; }
    bool isKwAt(size_t k, const char* kw) const {
        return peek(k).type == Tok::Keyword && peek(k).text == kw;
    }
    bool isOp(const char* op) const { return cur().type == Tok::Op && cur().text == op; }
    // For words with a meaning only in certain places, such as "step", "preserve", "error" and
    // "explicit". They are not reserved, so they arrive as Ident tokens and remain usable as
    // names.
    bool isIdent(const char* w) const { return cur().type == Tok::Ident && cur().text == w; }
    [[noreturn]] void fail(int number) const { failAt(number, cur()); }
    // Reads only the line and column of the token, so callers that hold just a node pass a blank
    // Token with those two filled in.
    [[noreturn]] static void failAt(int number, const Token& tok) {
        throw ScriptError{number, errorDescription(number), {}, tok.line, tok.column, false};
    }
    void expectKw(const char* kw, int err) {
        if (!isKw(kw)) fail(err);
        next();
    }
    void expectOp(const char* op, int err) {
        if (!isOp(op)) fail(err);
        next();
    }
    // Returns the lower-cased name first and the spelling as written second; the callers unpack
    // them in that order.
    std::pair<std::string, std::string> ident() {
        if (cur().type != Tok::Ident) fail(kErrExpectedIdent);
        auto r = std::make_pair(cur().text, cur().spelled);
        next();
        return r;
    }
    // An Else ends a statement only inside a one-line If, as in "If a Then b Else c". Elsewhere it
    // is a leftover token and endOfStatement() reports it.
    bool atStatementEnd() const {
        const Tok k = cur().type;
        return k == Tok::NewLine || k == Tok::Colon || k == Tok::End ||
               (k == Tok::Keyword && cur().text == "else" && singleLineIf_ > 0);
    }
    void endOfStatement() {
        if (!atStatementEnd()) fail(kErrExpectedEndOfStmt);
    }
    void skipSeparators() {
        while (cur().type == Tok::NewLine || cur().type == Tok::Colon) next();
    }
    // These words close or divide a block. block() stops at them without consuming or judging
    // them; the statement that opened the block then demands the one it needs.
    bool isBlockEnd() const {
        if (cur().type != Tok::Keyword) return false;
        const std::string& w = cur().text;
        return w == "end" || w == "else" || w == "elseif" || w == "loop" || w == "next" ||
               w == "wend" || w == "case";
    }
    // Looks one token ahead because Private and Public also begin a variable declaration.
    bool isProcStart() const {
        if (isKw("sub") || isKw("function")) return true;
        if ((isKw("private") || isKw("public")) && (isKwAt(1, "sub") || isKwAt(1, "function")))
            return true;
        return false;
    }

    // Guards the recursion of the parser itself, so that deep nesting ends in a script error and
    // not in an exhausted native stack. Blocks, expressions, Not and signs each hold one while
    // they recurse. Chains built by loops, such as "1 + 1 + 1", do not deepen the recursion;
    // measured() limits those.
    struct Depth {
        Parser& p;
        explicit Depth(Parser& parser) : p(parser) {
            if (++p.depth_ > kMaxNesting) p.fail(kErrTooDeep);
        }
        ~Depth() { --p.depth_; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    };

    ExprPtr node(EK kind, const Token& at) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->line = at.line;
        e->column = at.column;
        return e;
    }
    // Sets a finished node's height from its children; too high a tree is
    // a syntax error at the node.
    ExprPtr& measured(ExprPtr& e) {
        // Missing children count as 0, so a leaf gets height 1. In "1 + 2 + 3" the inner sum has
        // height 2 and the outer one 3, as long as the literals are 1 high. Children must be
        // measured before their parent.
        int h = 0;
        if (e->lhs) h = e->lhs->height;
        if (e->rhs && e->rhs->height > h) h = e->rhs->height;
        for (const auto& a : e->args)
            if (a->height > h) h = a->height;
        e->height = h + 1;
        if (e->height > kMaxExprHeight) {
            Token t;
            t.line = e->line;
            t.column = e->column;
            failAt(kErrTooDeep, t);
        }
        return e;
    }

    StmtPtr stmt(SK kind, const Token& at) {
        auto s = std::make_unique<Stmt>();
        s->kind = kind;
        s->line = at.line;
        s->column = at.column;
        return s;
    }

    // ---- procedures
    std::shared_ptr<Proc> procedure() {
        if (isKw("private") || isKw("public")) next();
        // Kept from here because the position moves on; the procedure's line is that of Sub or
        // Function, after any Private or Public.
        const Token start = cur();
        auto proc = std::make_shared<Proc>();
        proc->isFunction = isKw("function");
        proc->line = start.line;
        next();
        auto [name, spelled] = ident();
        proc->name = name;
        proc->spelled = spelled;
        if (isOp("(")) {
            next();
            if (!isOp(")")) {
                for (;;) {
                    Param prm;
                    if (isKw("byval")) {
                        prm.byVal = true;
                        next();
                    } else if (isKw("byref")) {
                        next();
                    }
                    prm.name = ident().first;
                    // Empty parentheses after a parameter name are accepted and leave no trace in
                    // the Param.
                    if (isOp("(")) {
                        next();
                        expectOp(")", kErrExpectedParen);
                    }
                    // Names are already in lower case, so "A" and "a" clash. The error is placed
                    // at the token after the repeated name, since ident() has moved on.
                    for (const Param& q : proc->params)
                        if (q.name == prm.name) fail(kErrNameRedefined);
                    proc->params.push_back(std::move(prm));
                    if (!isOp(",")) break;
                    next();
                }
            }
            expectOp(")", kErrExpectedParen);
        }
        endOfStatement();
        // Set only while the body is parsed, so that Exit Sub and Exit Function can be checked
        // against it. A plain reset to 0 is enough because block() refuses nested procedures.
        procKind_ = proc->isFunction ? 2 : 1;
        proc->body = block();
        procKind_ = 0;
        // block() may have stopped at another closing word or at the end of the text; these two
        // checks turn that into an error.
        expectKw("end", kErrExpectedEnd);
        expectKw(proc->isFunction ? "function" : "sub",
                 proc->isFunction ? kErrExpectedFunction : kErrExpectedSub);
        return proc;
    }

    // ---- blocks
    Block block() {
        Depth d(*this);
        Block b;
        for (;;) {
            skipSeparators();
            // The stopping token is left in place for the caller. Reaching the end of the text is
            // no error here, because the caller's check for its closing word reports it.
            if (cur().type == Tok::End || isBlockEnd()) return b;
            if (isProcStart()) fail(kErrSyntax);
            b.push_back(statement());
            endOfStatement();
        }
    }

    // Statements of a one-line If branch: up to the line end (or Else).
    Block lineBlock() {
        Depth d(*this);
        Block b;
        for (;;) {
            while (cur().type == Tok::Colon) next();
            // The line end is left unconsumed, since it also ends the If statement itself. Colons
            // are skipped, so "If a Then b : c" puts both statements in the branch.
            if (cur().type == Tok::NewLine || cur().type == Tok::End || isKw("else")) return b;
            b.push_back(statement());
            endOfStatement();
        }
    }

    // ---- statements
    StmtPtr statement() {
        // A reference is enough: the token vector does not change after construction, so it stays
        // valid while next() moves on.
        const Token& at = cur();
        if (at.type == Tok::Keyword) {
            const std::string& w = at.text;
            if (w == "dim" || w == "private" || w == "public") return dimStatement();
            if (w == "redim") return redimStatement();
            if (w == "erase") {
                auto s = stmt(SK::Erase, at);
                next();
                for (;;) {
                    const Token& nt = cur();
                    auto n = node(EK::Name, nt);
                    std::tie(n->name, n->spelled) = ident();
                    s->list.push_back(std::move(n));
                    if (!isOp(",")) break;
                    next();
                }
                return s;
            }
            if (w == "const") return constStatement();
            if (w == "set") {
                auto s = stmt(SK::Set, at);
                next();
                // Parsed as a chain and not as an expression, because expression() would take the
                // "=" as a comparison.
                s->target = postfixChain();
                checkTarget(*s->target);
                expectOp("=", kErrExpectedEqual);
                s->value = expression();
                return s;
            }
            if (w == "if") return ifStatement();
            if (w == "select") return selectStatement();
            if (w == "for") return forStatement();
            if (w == "do") return doStatement();
            if (w == "while") {
                auto s = stmt(SK::While, at);
                next();
                s->value = expression();
                endOfStatement();
                // Raised for the body alone, after the condition has been read, and lowered before
                // the closing word is checked.
                ++loops_;
                s->body = block();
                --loops_;
                expectKw("wend", kErrExpectedWend);
                return s;
            }
            if (w == "exit") return exitStatement();
            if (w == "with") {
                auto s = stmt(SK::With, at);
                next();
                s->value = expression();
                endOfStatement();
                // While this is above zero, a primary may start with ".". The With expression
                // itself is parsed before the raise, so a leading dot in it refers to an enclosing
                // With.
                ++withs_;
                s->body = block();
                --withs_;
                expectKw("end", kErrExpectedEnd);
                expectKw("with", kErrExpectedWith);
                return s;
            }
            if (w == "on") {
                next();
                if (!isIdent("error")) fail(kErrSyntax);
                next();
                if (isIdent("resume")) {
                    next();
                    expectKw("next", kErrSyntax);
                    return stmt(SK::OnErrorResume, at);
                }
                if (isKw("goto")) {
                    next();
                    // Only a number literal equal to zero may follow GoTo; labels do not exist
                    // here.
                    if (cur().type != Tok::Literal || !cur().value.isNumberType() ||
                        toDouble(cur().value) != 0)
                        fail(kErrSyntax);
                    next();
                    return stmt(SK::OnErrorGoto0, at);
                }
                fail(kErrSyntax);
            }
            if (w == "call") {
                auto s = stmt(SK::Call, at);
                next();
                s->target = postfixChain();
                // "Call f(1)" is a Name with arguments and passes; "Call f(1)(2)" is an Apply node
                // and is refused.
                if (s->target->kind != EK::Name && s->target->kind != EK::Member) fail(kErrSyntax);
                return s;
            }
            if (w == "stop") {
                // Stop is accepted and becomes a statement that does nothing.
                next();
                return stmt(SK::Nop, at);
            }
            // Reached only from inside a block, as program() takes Option before it calls
            // statement().
            if (w == "option") fail(kErrMustBeFirst);
            fail(kErrExpectedStatement);
        }
        if (at.type == Tok::Ident || (at.type == Tok::Op && at.text == ".")) return simpleStatement();
        fail(kErrExpectedStatement);
    }

    // Refuses targets that are no name or member, such as a literal or "f(1)(2)", and places the
    // error at the target and not at the current token.
    static void checkTarget(const Expr& e) {
        if (e.kind != EK::Name && e.kind != EK::Member) {
            Token t;
            t.line = e.line;
            t.column = e.column;
            failAt(kErrSyntax, t);
        }
    }

    // An assignment or a call statement starting with a name or ".name".
    StmtPtr simpleStatement() {
        const Token at = cur();
        size_t lastParen = 0;
        // The chain stops before "=", which here means assignment; the same sign inside an
        // expression is a comparison. lastParen is kept in case the parentheses prove to belong to
        // an argument.
        ExprPtr target = postfixChain(&lastParen);
        if (isOp("=")) {
            checkTarget(*target);
            next();
            auto s = stmt(SK::Assign, at);
            s->target = std::move(target);
            s->value = expression();
            return s;
        }
        auto s = stmt(SK::Call, at);
        if (target->kind != EK::Name && target->kind != EK::Member) fail(kErrExpectedStatement);
        if (atStatementEnd()) {
            if (target->hasArgs) {
                // A list of several arguments in parentheses needs Call or an assignment, so "f(a,
                // b)" alone is an error at its "(".
                if (target->args.size() > 1) failAt(kErrParensOnSub, t_[lastParen]);
                // name(x) as a statement: x is an expression in parentheses,
                // passed by value.
                if (target->args.size() == 1) target->args[0]->paren = true;
            }
            s->target = std::move(target);
            return s;
        }
        if (target->hasArgs) {
            // "name (a) + 1, b": the parentheses belong to the first argument.
            p_ = lastParen;
            target->args.clear();
            target->hasArgs = false;
        }
        target->omits = argumentList(target->args);
        // An impure argument makes the call impure; pure ones leave the flag of the target as it
        // was.
        for (const auto& a : target->args)
            if (!a->pure) target->pure = false;
        s->target = std::move(target);
        return s;
    }

    StmtPtr dimStatement() {
        auto s = stmt(SK::Dim, cur());
        next();
        for (;;) {
            const Token& nt = cur();
            auto n = node(EK::Name, nt);
            std::tie(n->name, n->spelled) = ident();
            if (isOp("(")) {
                next();
                // Marks an array even when no bounds follow: "Dim a()" has hasArgs set and no
                // args, while "Dim a" has neither.
                n->hasArgs = true;
                if (!isOp(")")) {
                    for (;;) {
                        // Bounds must be bare number literals. "Dim a(n)" and "Dim a(-1)" both
                        // fail here, the latter because the sign is a token of its own.
                        if (cur().type != Tok::Literal || !cur().value.isNumberType())
                            fail(kErrExpectedInteger);
                        auto b = node(EK::Literal, cur());
                        b->value = cur().value;
                        b->literal = true;
                        n->args.push_back(std::move(b));
                        next();
                        if (!isOp(",")) break;
                        next();
                    }
                }
                expectOp(")", kErrExpectedParen);
            }
            s->list.push_back(std::move(n));
            if (!isOp(",")) break;
            next();
        }
        return s;
    }

    StmtPtr redimStatement() {
        auto s = stmt(SK::ReDim, cur());
        next();
        if (isIdent("preserve")) {
            s->preserve = true;
            next();
        }
        for (;;) {
            const Token& nt = cur();
            auto n = node(EK::Name, nt);
            std::tie(n->name, n->spelled) = ident();
            expectOp("(", kErrSyntax);
            n->hasArgs = true;
            for (;;) {
                // Unlike Dim, any expression may be a bound, but at least one is required: in
                // "ReDim a()" the ")" is met where an expression must start.
                n->args.push_back(expression());
                if (!isOp(",")) break;
                next();
            }
            expectOp(")", kErrExpectedParen);
            s->list.push_back(std::move(n));
            if (!isOp(",")) break;
            next();
        }
        return s;
    }

    StmtPtr constStatement() {
        auto s = stmt(SK::Const, cur());
        next();
        for (;;) {
            auto n = node(EK::Name, cur());
            std::tie(n->name, n->spelled) = ident();
            expectOp("=", kErrExpectedEqual);
            bool neg = false;
            // Signs are counted off before the literal, each "-" flipping the flag: "- - 5" gives
            // 5 and "- + 5" gives -5.
            while (isOp("-") || isOp("+")) {
                if (isOp("-")) neg = !neg;
                next();
            }
            const Token& vt = cur();
            auto v = node(EK::Literal, vt);
            v->literal = true;
            if (vt.type == Tok::Literal) {
                v->value = vt.value;
            } else if (vt.type == Tok::Keyword &&
                       (vt.text == "true" || vt.text == "false" || vt.text == "empty" ||
                        vt.text == "null" || vt.text == "nothing")) {
                v->value = keywordValue(vt.text);
            } else {
                fail(kErrExpectedLiteral);
            }
            // The sign is applied now, so the node holds the finished value.
            if (neg) v->value = opNeg(v->value);
            next();
            // The constant's value hangs on the right side of its own name node, so one list can
            // carry several pairs.
            n->rhs = std::move(v);
            s->list.push_back(std::move(n));
            if (!isOp(",")) break;
            next();
        }
        return s;
    }

    StmtPtr ifStatement() {
        auto s = stmt(SK::If, cur());
        next();
        Branch first;
        first.conds.push_back(expression());
        expectKw("then", kErrExpectedThen);
        // What follows Then decides the form: a line end opens a block If, while anything else on
        // the line, a colon included, makes it a one-line If.
        if (cur().type != Tok::NewLine && cur().type != Tok::End) {
            // One-line If.
            ++singleLineIf_;
            first.body = lineBlock();
            s->branches.push_back(std::move(first));
            // The innermost open If takes the first Else. In "If a Then If b Then c Else d Else e"
            // the inner statement owns d and the outer one e.
            if (isKw("else")) {
                next();
                s->hasElse = true;
                s->elseBody = lineBlock();
            }
            --singleLineIf_;
            if (isKw("end") && isKwAt(1, "if")) {
                next();
                next();
            }
            return s;
        }
        // A block If may begin inside a one-line If. The count is set to 0 for its blocks, so that
        // an Else there must start a statement of its own, and is restored once End If has been
        // read.
        const int saved = singleLineIf_;
        singleLineIf_ = 0;
        first.body = block();
        s->branches.push_back(std::move(first));
        for (;;) {
            if (isKw("elseif")) {
                next();
                Branch b;
                b.conds.push_back(expression());
                expectKw("then", kErrExpectedThen);
                // No line end is needed after Then or Else here; the block may begin on the same
                // line.
                b.body = block();
                s->branches.push_back(std::move(b));
                continue;
            }
            if (isKw("else")) {
                next();
                s->hasElse = true;
                s->elseBody = block();
            }
            // Else closes the list of branches. A further ElseIf or Else then fails the check for
            // End.
            break;
        }
        expectKw("end", kErrExpectedEnd);
        expectKw("if", kErrExpectedIf);
        singleLineIf_ = saved;
        return s;
    }

    StmtPtr selectStatement() {
        auto s = stmt(SK::Select, cur());
        next();
        expectKw("case", kErrExpectedCase);
        s->value = expression();
        endOfStatement();
        // Blank lines and colons may stand between the head and the first Case, but no other
        // statement may.
        skipSeparators();
        while (isKw("case")) {
            next();
            if (isKw("else")) {
                next();
                s->hasElse = true;
                s->elseBody = block();
                // Case Else must come last; another Case after it meets the check for End and
                // fails.
                break;
            }
            Branch b;
            for (;;) {
                // Each value becomes one condition of the same branch: "Case 1, 2" gives one
                // branch with two.
                b.conds.push_back(expression());
                if (!isOp(",")) break;
                next();
            }
            endOfStatement();
            b.body = block();
            s->branches.push_back(std::move(b));
        }
        expectKw("end", kErrExpectedEnd);
        expectKw("select", kErrExpectedSelect);
        return s;
    }

    StmtPtr forStatement() {
        // A copy of the For token, as both loop forms are created only after the position has
        // moved on.
        const Token at = cur();
        next();
        if (isKw("each")) {
            next();
            auto s = stmt(SK::ForEach, at);
            auto v = node(EK::Name, cur());
            std::tie(v->name, v->spelled) = ident();
            s->target = std::move(v);
            expectKw("in", kErrExpectedIn);
            s->value = expression();
            endOfStatement();
            // Raised only for the body, so an Exit For is accepted there at any depth, for example
            // inside an If.
            ++fors_;
            s->body = block();
            --fors_;
            nextClause();
            return s;
        }
        auto s = stmt(SK::For, at);
        auto v = node(EK::Name, cur());
        // Tested before ident(), which would report a missing name with its general error and not
        // the one for loop variables.
        if (cur().type != Tok::Ident) fail(kErrInvalidForVar);
        std::tie(v->name, v->spelled) = ident();
        s->target = std::move(v);
        expectOp("=", kErrExpectedEqual);
        s->value = expression();
        expectKw("to", kErrExpectedTo);
        s->to = expression();
        // When Step is left out, s->step stays null and whoever reads the tree must supply the
        // increment.
        if (isIdent("step")) {
            next();
            s->step = expression();
        }
        endOfStatement();
        ++fors_;
        s->body = block();
        --fors_;
        nextClause();
        return s;
    }

    void nextClause() {
        expectKw("next", kErrExpectedNext);
        if (cur().type == Tok::Ident) next();
    }

    StmtPtr doStatement() {
        auto s = stmt(SK::Do, cur());
        next();
        bool headCond = false;
        if (isKw("while") || isKw("until")) {
            s->until = isKw("until");
            next();
            s->value = expression();
            headCond = true;
        } else if (!atStatementEnd()) {
            fail(kErrExpectedWhileUntil);
        }
        ++loops_;
        s->body = block();
        --loops_;
        expectKw("loop", kErrExpectedLoop);
        if (isKw("while") || isKw("until")) {
            // A condition may stand at the head or at the end, not at both. The one after Loop
            // sets condAtEnd, which tells the two forms apart.
            if (headCond) fail(kErrExpectedEndOfStmt);
            s->until = isKw("until");
            next();
            s->value = expression();
            s->condAtEnd = true;
        }
        return s;
    }

    StmtPtr exitStatement() {
        auto s = stmt(SK::Exit, cur());
        next();
        if (isKw("do")) {
            // Misplaced exits are caught while parsing, so they are reported before anything runs.
            if (loops_ == 0) fail(kErrInvalidExit);
            s->exit = ExitKind::Do;
        } else if (isKw("for")) {
            if (fors_ == 0) fail(kErrInvalidExit);
            s->exit = ExitKind::For;
        } else if (isKw("sub")) {
            if (procKind_ != 1) fail(kErrInvalidExit);
            s->exit = ExitKind::Sub;
        } else if (isKw("function")) {
            if (procKind_ != 2) fail(kErrInvalidExit);
            s->exit = ExitKind::Function;
        } else {
            fail(kErrSyntax);
        }
        next();
        return s;
    }

    // ---- expressions
    ExprPtr expression() {
        Depth d(*this);
        return binaryLevel(0);
    }

    // Binary operator levels, loosest first.
    static int levelOf(const Token& t, BinOp& op) {
        if (t.type == Tok::Keyword) {
            const std::string& w = t.text;
            if (w == "imp") { op = BinOp::Imp; return 0; }
            if (w == "eqv") { op = BinOp::Eqv; return 1; }
            if (w == "xor") { op = BinOp::Xor; return 2; }
            if (w == "or") { op = BinOp::Or; return 3; }
            if (w == "and") { op = BinOp::And; return 4; }
            if (w == "is") { op = BinOp::Is; return 6; }
            if (w == "mod") { op = BinOp::Mod; return 9; }
            return -1;
        }
        if (t.type != Tok::Op) return -1;
        const std::string& o = t.text;
        if (o == "=") { op = BinOp::Eq; return 6; }
        if (o == "<>") { op = BinOp::Ne; return 6; }
        if (o == "<") { op = BinOp::Lt; return 6; }
        if (o == ">") { op = BinOp::Gt; return 6; }
        if (o == "<=") { op = BinOp::Le; return 6; }
        if (o == ">=") { op = BinOp::Ge; return 6; }
        if (o == "&") { op = BinOp::Concat; return 7; }
        if (o == "+") { op = BinOp::Add; return 8; }
        if (o == "-") { op = BinOp::Sub; return 8; }
        if (o == "\\") { op = BinOp::IntDiv; return 10; }
        if (o == "*") { op = BinOp::Mul; return 11; }
        if (o == "/") { op = BinOp::Div; return 11; }
        return -1;
    }

    // Reads one operand from the next tighter level, then loops over the operators of its own
    // level. As the right side comes from the tighter level too, equal operators group to the
    // left: "10 - 4 - 3" is built as (10 - 4) - 3 and gives 3.
    ExprPtr binaryLevel(int level) {
        if (level == 5) return notLevel();
        if (level == 12) return power();
        ExprPtr left = binaryLevel(level + 1);
        for (;;) {
            BinOp op = BinOp::Add;
            const Token& t = cur();
            // An operator of a looser level, or a token that is no operator, is left for the
            // caller.
            if (levelOf(t, op) != level) return left;
            auto e = node(EK::Binary, t);
            next();
            e->op = op;
            e->rhs = binaryLevel(level + 1);
            e->lhs = std::move(left);
            e->pure = e->lhs->pure && e->rhs->pure;
            left = std::move(measured(e));
        }
    }

    ExprPtr notLevel() {
        if (isKw("not")) {
            Depth d(*this);
            auto e = node(EK::Not, cur());
            next();
            // Recursing takes in "Not Not a". Its operand may hold comparisons, so "Not a = b"
            // negates the whole comparison, while And and the looser operators stay outside.
            e->lhs = notLevel();
            e->pure = e->lhs->pure;
            return std::move(measured(e));
        }
        return binaryLevel(6);
    }

    // Unary minus binds tighter than "^" ("-3 ^ 2" is 9, "2 ^ -1" is 0.5);
    // "^" is left-associative ("2 ^ 3 ^ 2" is 64).
    ExprPtr power() {
        ExprPtr left = signed_();
        while (isOp("^")) {
            auto e = node(EK::Binary, cur());
            next();
            e->op = BinOp::Pow;
            e->rhs = signed_();
            e->lhs = std::move(left);
            e->pure = e->lhs->pure && e->rhs->pure;
            left = std::move(measured(e));
        }
        return left;
    }

    // An operand with its leading signs; a negated number literal folds.
    ExprPtr signed_() {
        if (isOp("-") || isOp("+")) {
            Depth d(*this);
            const bool neg = isOp("-");
            const Token at = cur();
            next();
            ExprPtr operand = signed_();
            // A plus sign leaves no node behind; the operand is returned as it is.
            if (!neg) return operand;
            // Parentheses prevent the fold, so "-(3)" keeps a Neg node. A folded literal takes the
            // position of its sign.
            if (operand->kind == EK::Literal && operand->value.isNumberType() && !operand->paren) {
                operand->value = opNeg(operand->value);
                operand->line = at.line;
                operand->column = at.column;
                return operand;
            }
            auto e = node(EK::Neg, at);
            e->pure = operand->pure;
            e->lhs = std::move(operand);
            return std::move(measured(e));
        }
        return postfixChain();
    }

    // Arguments separated by commas; an argument may be left empty
    // ("f(a, , c)", "MsgBox t, , title"). True when one is.
    bool argumentList(std::vector<ExprPtr>& args) {
        bool omits = false;
        for (;;) {
            // A Missing node keeps later arguments in their places: "f(a, , c)" has three
            // arguments, the second one Missing. A trailing comma adds one as well.
            if (isOp(",") || isOp(")") || atStatementEnd()) {
                args.push_back(node(EK::Missing, cur()));
                omits = true;
            } else {
                args.push_back(expression());
            }
            if (!isOp(",")) break;
            next();
        }
        return omits;
    }

    static Variant keywordValue(const std::string& w) {
        if (w == "true") return Variant::boolean(true);
        if (w == "false") return Variant::boolean(false);
        if (w == "null") return Variant::null();
        if (w == "nothing") return Variant::object(nullptr);
        // The remaining word, "empty", gives the default Variant.
        return {};
    }

    // A primary followed by ".name" and "(args)" parts. lastParen, when
    // given, receives the token index of the last argument list's "(".
    ExprPtr postfixChain(size_t* lastParen = nullptr) {
        const Token& at = cur();
        ExprPtr e;
        if (at.type == Tok::Literal) {
            e = node(EK::Literal, at);
            e->value = at.value;
            e->literal = true;
            next();
        } else if (at.type == Tok::Keyword &&
                   (at.text == "true" || at.text == "false" || at.text == "empty" ||
                    at.text == "null" || at.text == "nothing")) {
            e = node(EK::Literal, at);
            e->value = keywordValue(at.text);
            // Nothing gets its value here but is not marked as a literal, unlike the other keyword
            // values.
            e->literal = at.text != "nothing";
            next();
        } else if (at.type == Tok::Op && at.text == "(") {
            next();
            e = expression();
            expectOp(")", kErrExpectedParen);
            // The mark keeps a later "(" from becoming this node's own argument list and keeps a
            // sign from folding into it.
            e->paren = true;
        } else if (at.type == Tok::Op && at.text == ".") {
            if (withs_ == 0) fail(kErrSyntax);
            next();
            auto m = node(EK::Member, at);
            m->lhs = node(EK::WithObj, at);
            std::tie(m->name, m->spelled) = ident();
            m->pure = false;
            e = std::move(m);
        } else if (at.type == Tok::Keyword && at.text == "new") {
            // "New Class": a call of the runtime's class maker with the name.
            e = node(EK::Builtin, at);
            next();
            auto cls = node(EK::Literal, cur());
            // The class name is passed as spelled in the text, not in lower case.
            cls->value = Variant::string(ident().second);
            e->slot = builtinIndex("new");
            e->hasArgs = true;
            e->pure = false;
            e->args.push_back(std::move(cls));
        } else if (at.type == Tok::Ident) {
            e = node(EK::Name, at);
            e->name = at.text;
            e->spelled = at.spelled;
            next();
        } else {
            fail(kErrExpectedExpr);
        }
        for (;;) {
            if (isOp("(")) {
                // Only this chain's own parentheses are reported; calls nested in the arguments
                // pass no lastParen and cannot overwrite it.
                const size_t parenAt = p_;
                if (lastParen) *lastParen = parenAt;
                next();
                std::vector<ExprPtr> args;
                bool omits = false;
                if (!isOp(")")) omits = argumentList(args);
                expectOp(")", kErrExpectedParen);
                // The first list belongs to the name or member itself. A second one, as in
                // "f(1)(2)", or one after a parenthesised name wraps everything so far in an Apply
                // node.
                if ((e->kind == EK::Name || e->kind == EK::Member) && !e->hasArgs && !e->paren) {
                    e->hasArgs = true;
                    e->args = std::move(args);
                } else {
                    auto a = node(EK::Apply, t_[parenAt]);
                    a->lhs = std::move(e);
                    a->hasArgs = true;
                    a->args = std::move(args);
                    e = std::move(a);
                }
                e->omits = omits;
                e->pure = false;
                measured(e);
                continue;
            }
            // A blank before the dot ends the chain. Inside a With, "f .x" is therefore a call of
            // f with the argument .x, while "f.x" is a member of f.
            if (isOp(".") && !cur().spaceBefore) {
                const Token& dot = cur();
                next();
                auto m = node(EK::Member, dot);
                // Member names may be reserved words (obj.Next, obj.End).
                if (cur().type != Tok::Ident && cur().type != Tok::Keyword) fail(kErrExpectedIdent);
                m->name = cur().text;
                m->spelled = cur().spelled;
                next();
                m->lhs = std::move(e);
                m->pure = false;
                e = std::move(measured(m));
                continue;
            }
            break;
        }
        if (e->kind == EK::Name) e->pure = true;   // decided when resolved
        return e;
    }

    std::vector<Token> t_;
    size_t p_ = 0;
    int depth_ = 0;
    int singleLineIf_ = 0;
    int loops_ = 0;
    int fors_ = 0;
    int withs_ = 0;
    int procKind_ = 0;   // 0 top level, 1 Sub, 2 Function
};

}  // namespace

Program parseProgram(std::string_view text) {
    Parser p(tokenize(text));
    Program prog = p.program();
    // Split by the same line-end rules as the tokens, so entry line - 1 is the text of a token's
    // line. The procedures share the list, which keeps it alive for them after the Program is
    // gone.
    prog.lines = std::make_shared<const std::vector<std::string>>(splitLines(text));
    for (auto& proc : prog.procs) proc->lines = prog.lines;
    return prog;
}

}  // namespace vbs
