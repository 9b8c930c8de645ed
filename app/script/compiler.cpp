// Name resolution of a parsed text.
#include "script/compiler.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "script/interp.h"
#include "script/runtime.h"
#include "script/scripterror.h"

namespace vbs {

// Turns the Name nodes of a parsed text into variable slots and call indexes, rewriting the tree
// in place. The text's procedures get their slots first, then its top-level declarations, then the
// top-level statements are resolved and last the procedure bodies. New globals, constant values
// and procedure slots gather in members of this class while the engine's tables are just read;
// commit writes them at the end, so a ScriptError on the way leaves the engine as it was. A Scope
// holds the locals of the procedure in work, and a null scope_ means top-level code.
class Compiler {
public:
    Compiler(Engine& engine, Program& prog) : eng_(engine), prog_(prog) {}

    void compile() {
        collectProcs();
        // Top-level declarations are globals of the whole text.
        std::unordered_set<std::string> declared;
        declareTopLevel(prog_.body, declared);
        // Without Option Explicit an undeclared name here becomes a pending global, so this pass
        // must precede the procedures. With total = 1 at the top and total read in a Sub, name
        // finds the global; in the reverse order the Sub would get an implicit local.
        for (auto& s : prog_.body) stmt(*s);
        for (auto& p : prog_.procs) procedure(*p);
        commit();
    }

private:
    // Names known while one procedure is resolved. Slots are drawn from proc->localCount, which
    // still grows during the statements (With objects, undeclared names), so the frame size is
    // final after the last statement.
    struct Scope {
        Proc* proc = nullptr;
        std::unordered_map<std::string, int32_t> locals;
        std::unordered_set<std::string> constants;
        std::vector<int32_t> withSlots;   // innermost last
    };

    [[noreturn]] static void failAt(int number, int line, int column) {
        throw ScriptError{number, errorDescription(number), {}, line, column, false};
    }

    // ---- globals and procedures of the scope plus this text's additions
    int32_t globalSlot(const std::string& name) const {
        auto it = eng_.globals_.index.find(name);
        if (it != eng_.globals_.index.end()) return it->second;
        auto jt = pending_.find(name);
        return jt != pending_.end() ? jt->second : -1;
    }
    // Slots below the engine's count are committed; higher ones index the pending lists. With 10
    // globals in the engine, slot 12 is pendingReadOnly_[2].
    bool globalReadOnly(int32_t slot) const {
        const auto n = static_cast<int32_t>(eng_.globals_.values.size());
        if (slot < n) return eng_.globals_.readOnly[static_cast<size_t>(slot)] != 0;
        return pendingReadOnly_[static_cast<size_t>(slot - n)] != 0;
    }
    // Returns the slot that commit will create: with 10 globals in the engine and 2 pending, it is
    // 12. This holds as long as the engine gains no globals before commit. Callers look the name
    // up first, because a second entry for one name would not be reachable through pending_.
    int32_t newGlobal(const std::string& name, bool readOnly) {
        const auto slot = static_cast<int32_t>(eng_.globals_.values.size() + pendingNames_.size());
        pending_.emplace(name, slot);
        pendingNames_.push_back(name);
        pendingReadOnly_.push_back(readOnly ? 1 : 0);
        pendingValues_.emplace_back();
        return slot;
    }
    int32_t procSlot(const std::string& name) const {
        auto it = textProcs_.find(name);
        if (it != textProcs_.end()) return it->second;
        auto jt = eng_.procs_.index.find(name);
        return jt != eng_.procs_.index.end() ? jt->second : -1;
    }

    // A procedure already known to the engine keeps its slot, so calls resolved by earlier texts
    // stay valid. With 3 procedures in the engine, a text that redefines the one in slot 1 and
    // adds two gets slots 1, 3 and 4.
    void collectProcs() {
        auto next = static_cast<int32_t>(eng_.procs_.list.size());
        for (auto& p : prog_.procs) {
            if (textProcs_.count(p->name)) failAt(kErrNameRedefined, p->line, 0);
            auto it = eng_.procs_.index.find(p->name);
            textProcs_.emplace(p->name, it != eng_.procs_.index.end() ? it->second : next++);
        }
    }

    // Dim, ReDim and Const anywhere in the top-level code (not inside
    // procedures) declare globals.
    void declareTopLevel(const Block& b, std::unordered_set<std::string>& declared) {
        for (const auto& s : b) {
            if (s->kind == SK::Dim || s->kind == SK::Const) {
                for (const auto& n : s->list) {
                    // The set covers this text alone: a Dim of a global from an earlier text is
                    // accepted and reuses its slot, while a second Dim here or a clash with one of
                    // this text's procedures fails.
                    if (!declared.insert(n->name).second || textProcs_.count(n->name))
                        failAt(kErrNameRedefined, n->line, n->column);
                    const int32_t g = globalSlot(n->name);
                    if (s->kind == SK::Const) {
                        const int32_t slot = g >= 0 ? g : newGlobal(n->name, true);
                        // The value is taken from the parsed node as it stands, with no expression
                        // evaluated, and is stored by commit even when the global exists already.
                        constValues_.emplace_back(slot, n->rhs->value);
                    } else if (g < 0) {
                        newGlobal(n->name, false);
                    }
                }
            } else if (s->kind == SK::ReDim) {
                for (const auto& n : s->list)
                    if (globalSlot(n->name) < 0 && !textProcs_.count(n->name)) newGlobal(n->name, false);
            }
            for (const auto& br : s->branches) declareTopLevel(br.body, declared);
            declareTopLevel(s->body, declared);
            declareTopLevel(s->elseBody, declared);
        }
    }

    // Runs over the whole body, nested blocks included, before a statement is resolved, so a Dim
    // at the end also covers uses above it. Parameters are in locals already, so a Dim of a
    // parameter's name fails; ReDim just adds the name if it is missing.
    void declareLocals(const Block& b, Scope& sc) {
        for (const auto& s : b) {
            if (s->kind == SK::Dim || s->kind == SK::Const || s->kind == SK::ReDim) {
                for (const auto& n : s->list) {
                    const bool exists = sc.locals.count(n->name) != 0;
                    if (s->kind == SK::ReDim) {
                        if (!exists) sc.locals.emplace(n->name, sc.proc->localCount++);
                        continue;
                    }
                    if (exists) failAt(kErrNameRedefined, n->line, n->column);
                    sc.locals.emplace(n->name, sc.proc->localCount++);
                    if (s->kind == SK::Const) sc.constants.insert(n->name);
                }
            }
            for (const auto& br : s->branches) declareLocals(br.body, sc);
            declareLocals(s->body, sc);
            declareLocals(s->elseBody, sc);
        }
    }

    // Lays out the frame: parameters, then the result of a Function, then declared locals. A
    // Function with two parameters has them in 0 and 1, its result in 2 and its first Dim in 3.
    void procedure(Proc& p) {
        Scope sc;
        sc.proc = &p;
        p.localCount = 0;
        for (const Param& prm : p.params) sc.locals.emplace(prm.name, p.localCount++);
        if (p.isFunction) {
            p.resultSlot = p.localCount++;
        }
        declareLocals(p.body, sc);
        // Points at a variable of this call, hence the reset after the loop.
        scope_ = &sc;
        for (auto& s : p.body) stmt(*s);
        scope_ = nullptr;
    }

    // ---- names
    // Resolves a Name node to a variable, a call or a constant.
    void name(Expr& e, bool* illegal = nullptr) {
        for (auto& a : e.args) expr(*a);
        const std::string& n = e.name;
        bool argsPure = true;
        for (auto& a : e.args) argsPure = argsPure && a->pure;
        auto asVar = [&](Where w, int32_t slot) {
            e.kind = e.hasArgs ? EK::Index : EK::Var;
            e.where = w;
            e.slot = slot;
            e.pure = argsPure;
        };
        // The order of the lookups below decides which meaning wins: result or local, global,
        // procedure, built-in constant, built-in function, and last an undeclared variable.
        if (scope_) {
            Proc& p = *scope_->proc;
            // Inside Function f, a bare f is the result variable, while f(1) or f() skips the
            // locals and goes on to the lookups below, which lets the function call itself.
            if (p.isFunction && n == p.name && !e.hasArgs) {
                asVar(Where::Local, p.resultSlot);
                return;
            }
            if (!(p.isFunction && n == p.name)) {
                auto it = scope_->locals.find(n);
                if (it != scope_->locals.end()) {
                    asVar(Where::Local, it->second);
                    if (illegal && scope_->constants.count(n)) *illegal = true;
                    return;
                }
            }
        }
        const int32_t g = globalSlot(n);
        if (g >= 0) {
            asVar(Where::Global, g);
            if (illegal && globalReadOnly(g)) *illegal = true;
            return;
        }
        const int32_t proc = procSlot(n);
        if (proc >= 0) {
            e.kind = EK::ProcCall;
            e.slot = proc;
            e.pure = false;
            if (illegal) *illegal = true;
            return;
        }
        if (auto c = builtinConstant(n)) {
            if (illegal) *illegal = true;
            if (e.hasArgs) {
                auto lit = std::make_unique<Expr>();
                lit->kind = EK::Literal;
                lit->value = *c;
                lit->line = e.line;
                lit->column = e.column;
                e.kind = EK::Apply;
                e.lhs = std::move(lit);
            } else {
                e.kind = EK::Literal;
                e.value = *c;
                e.literal = true;
            }
            return;
        }
        const int b = builtinIndex(n);
        if (b >= 0) {
            e.kind = EK::Builtin;
            e.slot = b;
            e.pure = argsPure && builtinAt(b).pure;
            if (illegal) *illegal = true;
            return;
        }
        // No error is raised at this point; the node is marked and the text still compiles.
        if (prog_.optionExplicit) {
            asVar(Where::Undefined, -1);
            return;
        }
        if (scope_) {
            Proc& p = *scope_->proc;
            const int32_t slot = p.localCount++;
            // Recorded as a local so that the next use of the name in this procedure gets the same
            // slot.
            scope_->locals.emplace(n, slot);
            p.dynamicLocals.emplace_back(slot, n);
            asVar(Where::Local, slot);
            return;
        }
        asVar(Where::Global, newGlobal(n, false));
    }

    // Resolves a tree from the leaves up, because pure of a node depends on its operands. Kinds
    // that are resolved already fall to default, so a second pass over a tree finds no Name left
    // to change.
    void expr(Expr& e) {
        switch (e.kind) {
        case EK::Name: name(e); return;
        case EK::Member:
        case EK::Apply:
            expr(*e.lhs);
            for (auto& a : e.args) expr(*a);
            e.pure = false;
            return;
        case EK::WithObj:
            if (withStack().empty()) failAt(kErrSyntax, e.line, e.column);
            e.where = scope_ ? Where::Local : Where::Global;
            e.slot = withStack().back();
            return;
        case EK::Neg:
        case EK::Not:
            expr(*e.lhs);
            e.pure = e.lhs->pure;
            return;
        case EK::Binary:
            expr(*e.lhs);
            expr(*e.rhs);
            e.pure = e.lhs->pure && e.rhs->pure;
            return;
        default: return;
        }
    }

    std::vector<int32_t>& withStack() { return scope_ ? scope_->withSlots : topWiths_; }

    void target(Stmt& s) {
        Expr& t = *s.target;
        if (t.kind == EK::Name) {
            // A write to a constant or procedure name is marked on the statement instead of
            // failing the compile, unlike Dim and For below.
            name(t, &s.illegal);
        } else {
            expr(t);
        }
    }

    void block(Block& b) {
        for (auto& s : b) stmt(*s);
    }

    void stmt(Stmt& s) {
        switch (s.kind) {
        case SK::Assign:
        case SK::Set:
            // Both sides must be resolved before the test below, which compares where and slot. s
            // = s & "x" qualifies; s = s & f(s) does not, since a procedure call is not pure, nor
            // does (s & a) & b, whose left operand is a Binary.
            expr(*s.value);
            target(s);
            // x = x & e appends in place when nothing in e can see x change.
            if (s.kind == SK::Assign && !s.illegal && s.target->kind == EK::Var &&
                s.value->kind == EK::Binary && s.value->op == BinOp::Concat &&
                s.value->lhs->kind == EK::Var && s.value->lhs->where == s.target->where &&
                s.value->lhs->slot == s.target->slot && s.value->rhs->pure &&
                s.target->where != Where::Undefined)
                s.appendInPlace = true;
            return;
        case SK::Call: {
            Expr& t = *s.target;
            if (t.kind == EK::Name) name(t);
            else expr(t);
            return;
        }
        case SK::Dim:
        case SK::ReDim:
        case SK::Erase:
            for (auto& n : s.list) {
                for (auto& a : n->args) expr(*a);
                const bool hasArgs = n->hasArgs;
                bool illegal = false;
                // With hasArgs cleared, name resolves a(5) to the variable a and not to an element
                // of it, which the Var test below relies on. The flag is put back because it tells
                // that bounds were written.
                n->hasArgs = false;
                name(*n, &illegal);
                n->hasArgs = hasArgs;
                if (n->kind != EK::Var || illegal) failAt(kErrIllegalAssign, n->line, n->column);
            }
            return;
        case SK::Const:
            for (auto& n : s.list) {
                const bool hasArgs = n->hasArgs;
                n->hasArgs = false;
                name(*n);
                n->hasArgs = hasArgs;
                if (n->kind != EK::Var) failAt(kErrNameRedefined, n->line, n->column);
            }
            return;
        case SK::If:
        case SK::Select:
            if (s.value) expr(*s.value);
            for (auto& br : s.branches) {
                for (auto& c : br.conds) expr(*c);
                block(br.body);
            }
            block(s.elseBody);
            return;
        case SK::For:
        case SK::ForEach: {
            bool illegal = false;
            // The loop variable must be a plain writable variable: an array element resolves to
            // Index and is refused, as is a constant.
            name(*s.target, &illegal);
            if (s.target->kind != EK::Var || illegal)
                failAt(kErrInvalidForVar, s.target->line, s.target->column);
            expr(*s.value);
            if (s.to) expr(*s.to);
            if (s.step) expr(*s.step);
            block(s.body);
            return;
        }
        case SK::Do:
        case SK::While:
            if (s.value) expr(*s.value);
            block(s.body);
            return;
        case SK::With: {
            // Resolved before the new slot is pushed, so a leading-dot member in this expression
            // still refers to the enclosing With.
            expr(*s.value);
            auto& ws = withStack();
            if (scope_) {
                s.withWhere = Where::Local;
                s.withSlot = scope_->proc->localCount++;
            } else {
                s.withWhere = Where::Global;
                // The name carries the nesting depth: a With inside another gets a different
                // global, while one after another at the same depth share theirs, also across
                // texts.
                const std::string hidden = "\x01with" + std::to_string(ws.size());
                const int32_t g = globalSlot(hidden);
                s.withSlot = g >= 0 ? g : newGlobal(hidden, false);
            }
            ws.push_back(s.withSlot);
            block(s.body);
            ws.pop_back();
            return;
        }
        default: return;
        }
    }

    // Nothing here raises a ScriptError, so the checks must all lie before it. Globals are
    // appended in the order newGlobal numbered them, which makes the stored index equal the slot
    // already written into the tree.
    void commit() {
        auto& G = eng_.globals_;
        for (size_t i = 0; i < pendingNames_.size(); ++i) {
            G.index.emplace(pendingNames_[i], static_cast<int32_t>(G.values.size()));
            G.names.push_back(pendingNames_[i]);
            G.values.push_back(std::move(pendingValues_[i]));
            G.readOnly.push_back(pendingReadOnly_[i]);
        }
        // Comes after the appending, since a constant's slot may be one of the new ones.
        for (auto& [slot, value] : constValues_) {
            G.values[static_cast<size_t>(slot)] = value;
            G.readOnly[static_cast<size_t>(slot)] = 1;
        }
        auto& P = eng_.procs_;
        for (auto& p : prog_.procs) {
            const int32_t slot = textProcs_.at(p->name);
            // New procedures have slots past the end of the list; a redefined one is replaced in
            // place below.
            if (static_cast<size_t>(slot) >= P.list.size()) P.list.resize(static_cast<size_t>(slot) + 1);
            P.list[static_cast<size_t>(slot)] = p;
            P.index[p->name] = slot;
        }
    }

    Engine& eng_;
    Program& prog_;
    Scope* scope_ = nullptr;
    std::vector<int32_t> topWiths_;
    std::unordered_map<std::string, int32_t> pending_;
    // These three lists run in parallel: entry i belongs to the slot i places after the engine's
    // last global.
    std::vector<std::string> pendingNames_;
    std::vector<uint8_t> pendingReadOnly_;
    std::vector<Variant> pendingValues_;
    std::vector<std::pair<int32_t, Variant>> constValues_;
    std::unordered_map<std::string, int32_t> textProcs_;
};

void compileProgram(Engine& engine, Program& prog) {
    Compiler c(engine, prog);
    c.compile();
}

}  // namespace vbs
