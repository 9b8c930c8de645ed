// The evaluator: runs resolved statements and expressions over the global
// table and the frames of procedure calls.
#include "script/interp.h"

#include <pthread.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "core/services.h"
#include "script/compiler.h"
#include "script/lexer.h"
#include "script/parser.h"
#include "script/scriptobject.h"
#include "script/scriptui.h"
#include "script/vbdate.h"

// Rare paths stay out of line so that the hot evaluator and statement
// dispatcher keep small frames.
#define NOINLINE __attribute__((noinline))

namespace vbs {
namespace {

// Runs one script text at a time: Engine::run parses and compiles it, then a Runner walks the
// statement tree, with execBlock calling exec and exec calling eval for expressions. Variables are
// read by slot, from the engine's global table or through the pointers of the current Frame. Exit
// statements travel up as Flow values, while errors travel as ScriptError exceptions, which a
// block under On Error Resume Next turns into Err fields. The Runner records the current line,
// column and source text as it goes, and run reads them back to say where an error arose. No
// second run may start, and no host object may be added, while one is in progress.
const char* const kRuntimeSource = "Script runtime error";
const char* const kLongRunQuestion =
    "The script is taking a long time to run. Continue executing the script?";
// Stack kept free below the deepest call: room for the deepest expression
// and the library routines a statement calls.
constexpr uintptr_t kStackReserve = 1024 * 1024;

// The Err object.
class ErrObject final : public ScriptObject {
public:
    // Holds a reference to the engine's own ErrState, the one resumeAfter fills, so script code
    // sees a caught error at once and its writes reach the engine. The state must outlive this
    // object.
    explicit ErrObject(ErrState& st) : st_(st) {}
    std::string typeName() const override { return "ErrObject"; }
    InvokeResult invoke(std::string_view name, Invoke kind, std::span<Variant> args,
                        Variant& result) override {
        // Compares without regard to case by lowering only the member name, so w must be given in
        // lower case.
        auto is = [&](std::string_view w) {
            if (name.size() != w.size()) return false;
            for (size_t i = 0; i < w.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(name[i])) != w[i]) return false;
            return true;
        };
        // A member named in an expression arrives as PropertyGet and one in a call statement as
        // Method; a read accepts both.
        const bool get = kind == Invoke::PropertyGet || kind == Invoke::Method;
        if (is("number") || name.empty()) {
            if (get && args.empty()) {
                result = Variant::lng(st_.number);
                return {};
            }
            if (kind == Invoke::PropertyLet && args.size() == 1) {
                st_.number = toLong(args[0]);
                // Setting a number supplies its standard text only while no description is set. A
                // description that is already there stays, even when it belongs to another number.
                if (st_.description.empty()) st_.description = errorDescription(st_.number);
                return {};
            }
        } else if (is("description") || is("source")) {
            std::string& field = is("source") ? st_.source : st_.description;
            if (get && args.empty()) {
                result = Variant::string(field);
                return {};
            }
            if (kind == Invoke::PropertyLet && args.size() == 1) {
                field = toStr(args[0]);
                return {};
            }
        } else if (is("clear")) {
            if (kind == Invoke::Method && args.empty()) {
                st_.clear();
                return {};
            }
        } else if (is("raise")) {
            // The arguments are number, source and description; a fourth and fifth are accepted
            // and ignored.
            if (kind == Invoke::Method && !args.empty() && args.size() <= 5) {
                const int32_t n = toLong(args[0]);
                // An argument counts as given only when it is present and neither Empty nor left
                // out, so Err.Raise 5, , "text" skips the source and still takes the description.
                auto given = [&](size_t i) { return args.size() > i && !args[i].isEmpty() && !args[i].isMissing(); };
                std::string source = given(1) ? toStr(args[1]) : std::string();
                std::string text = given(2) ? toStr(args[2]) : std::string();
                if (text.empty()) text = errorDescription(n);
                if (text.empty()) text = "Unknown runtime error";
                // An empty source is passed on as it is: resumeAfter or Engine::run puts in the
                // standard one. Line and column are zero here because run fills them from the
                // Runner's position.
                throw ScriptError{n, std::move(text), std::move(source), 0, 0, false};
            }
        } else {
            return {kErrNoSuchMember, {}};
        }
        // Reached when the member exists but was used in the wrong way or with the wrong number of
        // arguments, such as Raise inside an expression. An unknown name has already returned
        // kErrNoSuchMember.
        return {kErrWrongArgs, {}};
    }

private:
    ErrState& st_;
};

// Tells an enclosing block why a statement ended. A loop absorbs its own kind and hands others up;
// callProc and runTop drop whatever is left, which is how ExitProc ends a procedure or the main
// text.
enum class Flow : uint8_t { Normal, ExitDo, ExitFor, ExitProc };

// The state of one procedure call, or of the main text, where proc is null and there are no
// locals. The compiler must therefore give main text only global slots.
struct Frame {
    const Proc* proc = nullptr;
    std::vector<Variant> locals;
    // One pointer per local slot, leading to the entry in locals, a caller's variable, an array
    // element or a global. Code reads locals only through these, so locals must not be resized and
    // the frame not copied once they are set.
    std::vector<Variant*> refs;
    // Belongs to one call, so On Error Resume Next in a caller does not apply inside the
    // procedures it calls. An error there ends the procedure and is caught by the caller's block.
    bool resumeNext = false;
};

// Keeps arrays whose elements are passed by reference from being resized.
struct ArrayLocks {
    std::vector<std::shared_ptr<VArray>> held;
    ~ArrayLocks() {
        for (auto& a : held) --a->locks;
    }
};

// Gives the lowest stack address a procedure call may start at, or 0 when it can't be found or the
// stack is under 2 MiB; callProc then relies on the depth limit alone. The stack grows down from
// its top, so the reserve is added to the low end: an 8 MiB stack leaves 7 MiB for calls and 1 MiB
// below the limit.
uintptr_t stackLimit() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* addr = nullptr;
    size_t size = 0;
    const int rc = pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
    if (rc != 0 || size < 2 * kStackReserve) return 0;
    return reinterpret_cast<uintptr_t>(addr) + kStackReserve;
}

[[noreturn]] void raiseInvoke(const InvokeResult& r) { raise(r.number, r.description); }

}  // namespace

// Executes one program and is then discarded. After an error it still holds the position of the
// failing statement, so it has to outlive the try block that runs it.
class Runner {
public:
    explicit Runner(Engine& e) : eng_(e), G_(e.globals_.values) {
        // The limit belongs to the current thread's stack, so the Runner must execute on the
        // thread that constructed it.
        stackLimit_ = stackLimit();
    }

    void runTop(const Program& prog) {
        Frame top;
        lines_ = prog.lines.get();
        topLines_ = lines_;
        // The time allowed starts here, so parsing and compiling don't count towards it.
        sliceStart_ = scriptClock().steadyMs();
        eng_.uiMs_ = 0;
        execBlock(prog.body, top);
    }

    int line() const { return line_; }
    int column() const { return column_; }
    const std::vector<std::string>* lines() const { return lines_; }

private:
    Engine& eng_;
    std::vector<Variant>& G_;
    int line_ = 0;
    int column_ = 0;
    // The source lines of the text now executing. A procedure may come from an earlier text than
    // the main program, so callProc switches this pointer and a line number means something only
    // together with it.
    const std::vector<std::string>* lines_ = nullptr;
    const std::vector<std::string>* topLines_ = nullptr;
    // Counts statements and the passes of For, Do and While loops since the last clock check.
    // Counting passes as well lets a loop with an empty body reach checkTime.
    uint32_t stmtCount_ = 0;
    int64_t sliceStart_ = 0;
    int depth_ = 0;
    uintptr_t stackLimit_ = 0;

    // ---- storage
    Variant& var(Where w, int32_t slot, Frame& f) {
        // Local slots go through refs, so a by-reference parameter reads and writes the caller's
        // storage with no special case anywhere else.
        if (w == Where::Local) return *f.refs[static_cast<size_t>(slot)];
        if (w == Where::Global) return G_[static_cast<size_t>(slot)];
        raise(kErrUndefined);
    }
    Variant& var(const Expr& e, Frame& f) { return var(e.where, e.slot, f); }

    // Returns the variable or literal itself where it can, and otherwise a value built in tmp. The
    // caller must pass a fresh tmp, keep it alive as long as the result, and not run code in
    // between that could change the variable.
    const Variant& evalRef(const Expr& e, Frame& f, Variant& tmp) {
        if (e.kind == EK::Var) return var(e, f);
        if (e.kind == EK::Literal) return e.value;
        // tmp is a fresh Empty: build the value in it directly.
        tmp.~Variant();
        new (&tmp) Variant(eval(e, f));
        return tmp;
    }

    // The element of an array at the argument indexes.
    Variant& element(VArray& a, const std::vector<ExprPtr>& args, Frame& f) {
        // Indexes are gathered on the stack to avoid an allocation per access. The 60 entries
        // match the limit that bounds puts on dimensions.
        std::array<int32_t, 60> idx{};
        if (args.size() > idx.size()) raise(kErrSubscript);
        for (size_t i = 0; i < args.size(); ++i) {
            Variant tmp;
            idx[i] = toLong(evalRef(*args[i], f, tmp));
        }
        return a.at(idx.data(), args.size());
    }

    std::vector<Variant> evalArgs(const std::vector<ExprPtr>& args, Frame& f) {
        std::vector<Variant> v;
        // The extra place is for the assigned value that invoke may append, which then needs no
        // second allocation.
        v.reserve(args.size() + 1);
        for (const auto& a : args) v.push_back(eval(*a, f));
        return v;
    }

    // Gives values changed by an object's method back to the variables and
    // array elements that were passed (not to expressions or parenthesized
    // arguments).
    void copyBack(const std::vector<ExprPtr>& args, std::vector<Variant>& vals, Frame& f) {
        for (size_t i = 0; i < args.size(); ++i) {
            const Expr& a = *args[i];
            if (a.paren) continue;
            if (a.kind == EK::Var) {
                var(a, f) = std::move(vals[i]);
            } else if (a.kind == EK::Index) {
                Variant& base = var(a, f);
                if (base.isArray()) element(*base.arrPtr(), a.args, f) = std::move(vals[i]);
            }
        }
    }

    // Tells two failures apart: a value that is no object at all, and an object value that holds a
    // null pointer.
    static ScriptObject& objectOf(const Variant& v) {
        if (!v.isObject()) raise(kErrObjectRequired);
        if (!v.obj()) raise(kErrObjectNotSet);
        return *v.obj();
    }

    NOINLINE Variant invoke(const Variant& target, std::string_view member, Invoke kind,
                   const std::vector<ExprPtr>& argExprs, Frame& f, Variant* extra = nullptr) {
        // Keep the object alive while it runs, whatever the script does to
        // the variable that held it.
        std::shared_ptr<ScriptObject> keep = target.isObject() ? target.obj() : nullptr;
        ScriptObject& obj = objectOf(target);
        std::vector<Variant> vals = evalArgs(argExprs, f);
        // In a property assignment the new value travels as the last argument, after any indexes:
        // d("k") = 5 passes "k" and then 5.
        if (extra) vals.push_back(std::move(*extra));
        Variant result;
        const int saveLine = line_;
        const InvokeResult r = obj.invoke(member, kind, vals, result);
        line_ = saveLine;
        // A failure is raised before copyBack, so a call that reports an error leaves the script's
        // variables as they were.
        if (r.number != 0) raiseInvoke(r);
        // Takes the assigned value off again so that vals matches argExprs one to one for
        // copyBack.
        if (extra) vals.pop_back();
        copyBack(argExprs, vals, f);
        return result;
    }

    // The value of an object used where a value is needed (its default
    // property).
    NOINLINE Variant defaultValue(const Variant& v) {
        ScriptObject& obj = objectOf(v);
        std::shared_ptr<ScriptObject> keep = v.obj();
        Variant result;
        std::vector<Variant> none;
        const InvokeResult r = obj.invoke("", Invoke::PropertyGet, none, result);
        if (r.number != 0) raise(r.number, r.description);
        return result;
    }

    // ---- expressions
    Variant eval(const Expr& e, Frame& f) {
        switch (e.kind) {
        case EK::Literal: return e.value;
        case EK::Var: return var(e, f);
        case EK::WithObj: return var(e, f);
        case EK::Index: {
            Variant& base = var(e, f);
            if (base.isArray()) return element(*base.arrPtr(), e.args, f);
            if (base.isObject()) return invoke(base, "", Invoke::PropertyGet, e.args, f);
            raise(kErrTypeMismatch);
        }
        case EK::Apply: {
            // The local copy keeps a returned array or object alive while the index is applied to
            // it, as in f(x)(2).
            Variant base = eval(*e.lhs, f);
            if (base.isArray()) return element(*base.arrPtr(), e.args, f);
            if (base.isObject()) return invoke(base, "", Invoke::PropertyGet, e.args, f);
            raise(kErrTypeMismatch);
        }
        case EK::ProcCall: return callProc(e, f);
        case EK::Builtin: return callBuiltin(e, f);
        case EK::Member: {
            // Members read in an expression are asked for as PropertyGet even when they take
            // arguments; callStmt uses Method for the statement form.
            Variant obj = eval(*e.lhs, f);
            return invoke(obj, e.spelled, Invoke::PropertyGet, e.args, f);
        }
        case EK::Neg: {
            Variant tmp;
            return opNeg(evalRef(*e.lhs, f, tmp));
        }
        case EK::Not: {
            Variant tmp;
            return opNot(evalRef(*e.lhs, f, tmp));
        }
        case EK::Binary: return binary(e, f);
        case EK::Missing: return Variant::missing();
        // Names should have been resolved to slots, calls or builtins before execution, so one
        // that is still a bare name can't be evaluated.
        case EK::Name: raise(kErrSyntax);
        }
        raise(kErrSyntax);
    }

    Variant binary(const Expr& e, Frame& f) {
        Variant ta, tb;
        // The left side is read first; it may be read in place only when
        // nothing on the right can change it.
        const Variant& a = e.rhs->pure ? evalRef(*e.lhs, f, ta) : (ta = eval(*e.lhs, f));
        const Variant& b = evalRef(*e.rhs, f, tb);
        // An object in an operation other than Is stands for its default
        // property ("n: " & match gives the match's Value).
        if (e.op != BinOp::Is && (a.isObject() || b.isObject())) {
            // An object value with a null pointer has no default property to ask for, so it goes
            // on unchanged and the operation itself decides what happens.
            Variant da = a.isObject() && a.obj() ? defaultValue(a) : a;
            Variant db = b.isObject() && b.obj() ? defaultValue(b) : b;
            if (e.op == BinOp::Concat) return concat(da, db);
            return binaryOp(e.op, da, db, e.lhs->literal, e.rhs->literal);
        }
        if (e.op == BinOp::Concat) return concat(a, b);
        // Fast paths for whole numbers.
        const VT at = a.type(), bt = b.type();
        if ((at == VT::Long || at == VT::Integer) && (bt == VT::Long || bt == VT::Integer)) {
            // Both operands fit in 32 bits, so their sum, difference and product fit in 64 and the
            // result type can be chosen afterwards.
            const int64_t x = at == VT::Long ? a.asLong() : a.asInteger();
            const int64_t y = bt == VT::Long ? b.asLong() : b.asInteger();
            const bool wide = at == VT::Long || bt == VT::Long;
            // Picks the narrowest result type that is allowed. Integer 30000 + 30000 gives 60000,
            // too big for 16 bits, so it becomes Long; Long 2147483647 + 1 becomes Double. Once
            // either operand is Long, a small result stays Long.
            auto fit = [&](int64_t r) -> Variant {
                if (!wide && r >= INT16_MIN && r <= INT16_MAX) return Variant::integer(static_cast<int16_t>(r));
                if (r >= INT32_MIN && r <= INT32_MAX) return Variant::lng(static_cast<int32_t>(r));
                return Variant::dbl(static_cast<double>(r));
            };
            switch (e.op) {
            case BinOp::Add: return fit(x + y);
            case BinOp::Sub: return fit(x - y);
            case BinOp::Mul: return fit(x * y);
            case BinOp::Lt: return Variant::boolean(x < y);
            case BinOp::Gt: return Variant::boolean(x > y);
            case BinOp::Le: return Variant::boolean(x <= y);
            case BinOp::Ge: return Variant::boolean(x >= y);
            case BinOp::Eq: return Variant::boolean(x == y);
            case BinOp::Ne: return Variant::boolean(x != y);
            case BinOp::IntDiv:
            case BinOp::Mod: {
                if (y == 0) raise(kErrDivByZero);
                const int64_t r = e.op == BinOp::Mod ? x % y : x / y;
                if (r > INT32_MAX) raise(kErrOverflow);
                return fit(r);
            }
            default: break;
            }
        } else if ((at == VT::Double || at == VT::Long || at == VT::Integer) &&
                   (bt == VT::Double || bt == VT::Long || bt == VT::Integer)) {
            // At least one Double: the result is Double.
            const double x = at == VT::Double ? a.asDouble() : at == VT::Long ? a.asLong() : a.asInteger();
            const double y = bt == VT::Double ? b.asDouble() : bt == VT::Long ? b.asLong() : b.asInteger();
            double r;
            switch (e.op) {
            case BinOp::Add: r = x + y; break;
            case BinOp::Sub: r = x - y; break;
            case BinOp::Mul: r = x * y; break;
            case BinOp::Lt: return Variant::boolean(x < y);
            case BinOp::Gt: return Variant::boolean(x > y);
            case BinOp::Le: return Variant::boolean(x <= y);
            case BinOp::Ge: return Variant::boolean(x >= y);
            case BinOp::Eq: return Variant::boolean(x == y);
            case BinOp::Ne: return Variant::boolean(x != y);
            // Operators without a fast path, such as IntDiv and Mod on Doubles, are left to the
            // general routine.
            default: return binaryOp(e.op, a, b, e.lhs->literal, e.rhs->literal);
            }
            // Infinity must not become a script value: 1E308 * 10 raises an overflow here.
            if (!std::isfinite(r)) raise(kErrOverflow);
            return Variant::dbl(r);
        }
        return binaryOp(e.op, a, b, e.lhs->literal, e.rhs->literal);
    }

    // Appends the text of v (Null as "") without intermediate copies for
    // strings and whole numbers.
    static void appendText(std::string& out, const Variant& v) {
        switch (v.type()) {
        case VT::String: out += v.str(); return;
        case VT::Null:
        case VT::Empty: return;
        case VT::Integer:
        case VT::Long: {
            // The longest text is "-2147483648", 11 characters, so to_chars can't run out of room.
            char buf[16];
            const int32_t n = v.type() == VT::Long ? v.asLong() : v.asInteger();
            const auto r = std::to_chars(buf, buf + sizeof buf, n);
            out.append(buf, static_cast<size_t>(r.ptr - buf));
            return;
        }
        default: out += toStr(v); return;
        }
    }

    // Writes the text of a string or whole number into buf at n; false
    // when v is of another type or does not fit.
    static bool putShort(char* buf, size_t cap, size_t& n, const Variant& v) {
        switch (v.type()) {
        case VT::String:
            // n never exceeds cap, so the subtraction can't wrap round. Comparing with the room
            // left also avoids adding two sizes.
            if (v.str().size() > cap - n) return false;
            std::memcpy(buf + n, v.str().data(), v.str().size());
            n += v.str().size();
            return true;
        case VT::Null:
        case VT::Empty: return true;
        case VT::Integer:
        case VT::Long: {
            const int32_t x = v.type() == VT::Long ? v.asLong() : v.asInteger();
            const auto r = std::to_chars(buf + n, buf + cap, x);
            if (r.ec != std::errc()) return false;
            n = static_cast<size_t>(r.ptr - buf);
            return true;
        }
        default: return false;
        }
    }

    static Variant concat(const Variant& a, const Variant& b) {
        // Only two Nulls give Null; a single Null counts as an empty string, so Null & "a" is "a".
        if (a.isNull() && b.isNull()) return Variant::null();
        // Short results are put together on the stack and stored once.
        char buf[64];
        size_t n = 0;
        // For "n: " & 42 the first call leaves n at 3 and the second at 5. If either side fails,
        // what the buffer holds is dropped and the text is built again from the start below.
        if (putShort(buf, sizeof buf, n, a) && putShort(buf, sizeof buf, n, b))
            return Variant::string(std::string(buf, n));
        // A value that is not a string is guessed at 16 characters. The 32 added to the limit
        // below covers two such guesses, so a guess alone can't refuse a result that fits; the
        // exact size is checked after the text is built.
        const size_t known = (a.isString() ? a.str().size() : 16) + (b.isString() ? b.str().size() : 16);
        if (known > kMaxValueBytes + 32) raise(kErrOutOfMemory);
        std::string out;
        if (known > 64) out.reserve(known);
        appendText(out, a);
        appendText(out, b);
        if (out.size() > kMaxValueBytes) raise(kErrOutOfMemory);
        return Variant::string(std::move(out));
    }

    Variant callBuiltin(const Expr& e, Frame& f) {
        const Builtin& b = builtinAt(e.slot);
        const size_t n = e.args.size();
        if (n < static_cast<size_t>(b.minArgs) || n > static_cast<size_t>(b.maxArgs))
            raise(kErrWrongArgs);
        if (e.omits) {
            // Only optional parameters may be left empty.
            const size_t skipped = b.optionalFirst && n > static_cast<size_t>(b.minArgs) ? 1 : 0;
            for (size_t i = 0; i < static_cast<size_t>(b.minArgs) + skipped; ++i)
                if (e.args[i]->kind == EK::Missing && !(i == 0 && skipped)) raise(kErrWrongArgs);
        }
        // Room for the values of arguments that are not variables or
        // literals; most calls have at most three.
        std::array<Variant, 3> small;
        std::vector<Variant> big;
        Variant* tmp = small.data();
        if (n > small.size()) {
            big.resize(n);
            tmp = big.data();
        }
        // Entries from n on are not set; the function gets n along with the pointer and must not
        // read past it.
        std::array<const Variant*, kMaxBuiltinArgs> ptr;
        bool pure = true;
        // Reading in place is safe only if no argument can change another's variable. One impure
        // argument is enough to have them all copied, so in g(x, f()) a change that f makes to x
        // does not show in the first argument.
        for (size_t i = 0; i < n; ++i) pure = pure && e.args[i]->pure;
        for (size_t i = 0; i < n; ++i) {
            if (pure) {
                ptr[i] = &evalRef(*e.args[i], f, tmp[i]);
            } else {
                tmp[i] = eval(*e.args[i], f);
                ptr[i] = &tmp[i];
            }
        }
        // Only the first argument is tested for Null. A function marked Own deals with it itself,
        // one marked Pass gives Null back without being called, and for the rest it is an error.
        if (b.null != NullArg::Own && n > 0 && ptr[0]->isNull()) {
            if (b.null == NullArg::Pass) return Variant::null();
            raise(kErrInvalidNull);
        }
        return b.fn(eng_, Args{ptr.data(), n});
    }

    NOINLINE Variant callProc(const Expr& e, Frame& caller) {
        const auto& list = eng_.procs_.list;
        // A slot can exist for a name that has no procedure behind it, so an empty entry is
        // reported as undefined and not followed.
        if (e.slot < 0 || static_cast<size_t>(e.slot) >= list.size() || !list[static_cast<size_t>(e.slot)])
            raise(kErrSubNotDefined);
        // Keep the procedure alive while it runs even if a later text
        // replaces it.
        std::shared_ptr<Proc> keep = list[static_cast<size_t>(e.slot)];
        const Proc& p = *keep;
        // Script procedures have no optional parameters: none may be left empty.
        if (e.args.size() != p.params.size() || e.omits) raise(kErrWrongArgs);
        // Two limits stop runaway recursion: a count of nested calls and the real stack position.
        // The second is needed because deep expressions can use up the stack long before the count
        // is reached. Both raise a script error instead of letting the process crash.
        if (depth_ >= kMaxCallDepth) raise(kErrOutOfStack);
        if (stackLimit_ != 0 &&
            reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < stackLimit_)
            raise(kErrOutOfStack);
        Frame fr;
        fr.proc = &p;
        fr.locals.resize(static_cast<size_t>(p.localCount));
        fr.refs.resize(static_cast<size_t>(p.localCount));
        // Each slot starts out pointing at its own storage; parameters and dynamic locals are
        // redirected below. Parameters take the first slots in order, so argument i belongs to
        // slot i.
        for (size_t i = 0; i < fr.locals.size(); ++i) fr.refs[i] = &fr.locals[i];
        ArrayLocks locks;
        for (size_t i = 0; i < p.params.size(); ++i) {
            const Expr& a = *e.args[i];
            // Only a plain variable or an array element can be passed by reference. In f((x)) the
            // parentheses make x an expression, so the procedure gets a copy in its own local.
            if (!p.params[i].byVal && !a.paren) {
                if (a.kind == EK::Var) {
                    fr.refs[i] = &var(a, caller);
                    continue;
                }
                if (a.kind == EK::Index) {
                    Variant& base = var(a, caller);
                    if (base.isArray()) {
                        std::shared_ptr<VArray> arr = base.arr();
                        Variant& el = element(*arr, a.args, caller);
                        // ReDim and Erase refuse an array with locks, so the element that refs
                        // points at can't be moved or cleared away during the call. The lock is
                        // counted, so nested calls can hold the same array.
                        ++arr->locks;
                        locks.held.push_back(std::move(arr));
                        fr.refs[i] = &el;
                        continue;
                    }
                }
            }
            fr.locals[i] = eval(a, caller);
        }
        for (const auto& [slot, name] : p.dynamicLocals) {
            // These names are looked up again at each call, so a global that was added since the
            // procedure was compiled is found. A name with no global keeps its own local slot,
            // which starts as Empty.
            auto it = eng_.globals_.index.find(name);
            if (it != eng_.globals_.index.end()) fr.refs[static_cast<size_t>(slot)] = &G_[static_cast<size_t>(it->second)];
        }
        const int saveLine = line_, saveColumn = column_;
        const auto* saveLines = lines_;
        // Switched only after the arguments are evaluated, because an error in an argument belongs
        // to the caller's text.
        lines_ = p.lines.get();
        ++depth_;
        struct DepthGuard {
            int& d;
            ~DepthGuard() { --d; }
        } guard{depth_};
        execBlock(p.body, fr);
        // Restored only on a normal return. When an error passes through, line, column and text
        // keep pointing at the statement that failed, which is what Engine::run reports.
        line_ = saveLine;
        column_ = saveColumn;
        lines_ = saveLines;
        if (p.isFunction) return std::move(*fr.refs[static_cast<size_t>(p.resultSlot)]);
        return {};
    }

    // ---- statements
    Flow execBlock(const Block& b, Frame& f) {
        for (const auto& s : b) {
            Flow fl;
            // The flag is tested before each statement because On Error statements change it while
            // the block runs. A try block is entered only when it is set, and a caught error drops
            // the rest of that one statement, not the block.
            if (!f.resumeNext) {
                fl = exec(*s, f);
            } else {
                try {
                    fl = exec(*s, f);
                } catch (ScriptError& e) {
                    resumeAfter(e, f);
                    fl = Flow::Normal;
                }
            }
            if (fl != Flow::Normal) return fl;
        }
        return Flow::Normal;
    }

    // Under On Error Resume Next: the error fills Err and the script goes
    // on (a stop by the user goes on up).
    void resumeAfter(ScriptError& e, Frame& f) {
        // Must be called from inside a catch handler, since the bare throw passes on the exception
        // being handled. It keeps On Error Resume Next from swallowing a stop chosen by the user.
        if (e.fatal) throw;
        eng_.err.number = e.number;
        eng_.err.description = e.description;
        eng_.err.source = e.source.empty() ? kRuntimeSource : e.source;
        // The error may have left a procedure this frame called.
        lines_ = f.proc ? f.proc->lines.get() : topLines_;
    }

    // The value of an If or ElseIf condition. Under On Error Resume Next a
    // condition that raises an error counts as met: the script goes on with
    // the statement after Then, as stored scripts expect.
    bool branchTaken(const Expr& cond, Frame& f) {
        Variant tmp;
        // Without On Error Resume Next the error is left to go up to a caller that handles it, or
        // to Engine::run.
        if (!f.resumeNext) return conditionValue(evalRef(cond, f, tmp));
        try {
            return conditionValue(evalRef(cond, f, tmp));
        } catch (ScriptError& e) {
            resumeAfter(e, f);
            return true;
        }
    }

    NOINLINE void checkTime() {
        // Reading the clock for each statement would be slow, so callers count up to kClockEvery
        // first and the count starts again here.
        stmtCount_ = 0;
        if (eng_.timeoutMs <= 0) return;
        const int64_t now = scriptClock().steadyMs();
        // Time recorded in uiMs_ is taken off, so waiting for the user is not held against the
        // script. With a limit of 10000, 12000 ms elapsed and 5000 of them in dialogs, the script
        // has used 7000 and goes on.
        if (now - sliceStart_ - eng_.uiMs_ < eng_.timeoutMs) return;
        const int answer = suMsgBox(kLongRunQuestion, vbYesNo + vbQuestion);
        // Any answer but Yes stops the script with a fatal error, which resumeAfter refuses to
        // absorb.
        if (answer != vbYes)
            throw ScriptError{kErrStopped, errorDescription(kErrStopped), {}, 0, 0, true};
        // The clock is read again after the dialog, so a Yes gives a full new time slice that
        // doesn't include the time the question stayed open.
        sliceStart_ = scriptClock().steadyMs();
        eng_.uiMs_ = 0;
    }

    Flow exec(const Stmt& s, Frame& f) {
        // The position is stored before anything can fail, so errors from the time check and from
        // the statement both carry it.
        line_ = s.line;
        column_ = s.column;
        if (++stmtCount_ >= kClockEvery) checkTime();
        switch (s.kind) {
        case SK::Nop: return Flow::Normal;
        case SK::Assign: assign(s, f); return Flow::Normal;
        case SK::Set: setStmt(s, f); return Flow::Normal;
        case SK::Call: callStmt(*s.target, f); return Flow::Normal;
        case SK::Dim: dim(s, f); return Flow::Normal;
        case SK::ReDim: redim(s, f); return Flow::Normal;
        case SK::Erase: erase(s, f); return Flow::Normal;
        case SK::Const:
            // Takes the value straight from the node without evaluating it, so the right side must
            // already have been reduced to a literal.
            for (const auto& n : s.list) var(*n, f) = n->rhs->value;
            return Flow::Normal;
        case SK::If:
            for (const auto& br : s.branches)
                if (branchTaken(*br.conds[0], f)) return execBlock(br.body, f);
            return execBlock(s.elseBody, f);
        case SK::Select: {
            // The tested value is computed once and kept as a copy, so a Case expression that
            // changes the variable doesn't affect later comparisons.
            const Variant v = eval(*s.value, f);
            for (const auto& br : s.branches) {
                for (const auto& c : br.conds) {
                    Variant tmp;
                    const auto r = compareValues(v, evalRef(*c, f, tmp), s.value->literal, c->literal);
                    // compareValues may give no answer at all, and that counts as no match. Cases
                    // are tried in order and the first equal one wins, so expressions after it are
                    // not evaluated.
                    if (r && *r == 0) return execBlock(br.body, f);
                }
            }
            return execBlock(s.elseBody, f);
        }
        case SK::For: return forLoop(s, f);
        case SK::ForEach: return forEach(s, f);
        case SK::Do: {
            for (;;) {
                if (s.value && !s.condAtEnd) {
                    Variant tmp;
                    const bool c = conditionValue(evalRef(*s.value, f, tmp));
                    // The same test serves both forms: Until leaves the loop when the condition is
                    // true, While when it is false.
                    if (s.until ? c : !c) break;
                }
                const Flow fl = execBlock(s.body, f);
                if (fl == Flow::ExitDo) break;
                // Exit For and Exit Sub inside the body are not meant for this loop, so they are
                // handed on and end it on the way.
                if (fl != Flow::Normal) return fl;
                if (s.value && s.condAtEnd) {
                    // The body has moved line_, so it is set to the line of the closing condition
                    // before that can raise an error.
                    line_ = s.value->line;
                    Variant tmp;
                    const bool c = conditionValue(evalRef(*s.value, f, tmp));
                    if (s.until ? c : !c) break;
                }
                if (++stmtCount_ >= kClockEvery) checkTime();
            }
            return Flow::Normal;
        }
        case SK::While:
            for (;;) {
                line_ = s.line;
                Variant tmp;
                if (!conditionValue(evalRef(*s.value, f, tmp))) break;
                const Flow fl = execBlock(s.body, f);
                // This loop has no exit statement of its own: an Exit Do inside it leaves the
                // nearest enclosing Do loop as well.
                if (fl != Flow::Normal) return fl;
                if (++stmtCount_ >= kClockEvery) checkTime();
            }
            return Flow::Normal;
        case SK::Exit:
            switch (s.exit) {
            case ExitKind::Do: return Flow::ExitDo;
            case ExitKind::For: return Flow::ExitFor;
            default: return Flow::ExitProc;
            }
        case SK::With: {
            // The object is kept in a slot of its own, where WithObj expressions read it. The
            // value expression is therefore evaluated once, and reassigning the variable it came
            // from doesn't change the object used in the block.
            var(s.withWhere, s.withSlot, f) = eval(*s.value, f);
            struct Clear {
                Variant& v;
                // Empties the slot however the block ends, by running out, by an exit or by an
                // error, so the object is not held longer than the block.
                ~Clear() { v = Variant(); }
            } clear{var(s.withWhere, s.withSlot, f)};
            return execBlock(s.body, f);
        }
        case SK::OnErrorResume:
            f.resumeNext = true;
            eng_.err.clear();
            return Flow::Normal;
        case SK::OnErrorGoto0:
            f.resumeNext = false;
            eng_.err.clear();
            return Flow::Normal;
        }
        return Flow::Normal;
    }

    void assign(const Stmt& s, Frame& f) {
        if (s.illegal) raise(kErrIllegalAssign);
        const Expr& t = *s.target;
        // For statements of the form x = x & y: the text is added to the string x already holds,
        // so a loop that builds a long string doesn't copy it at each step. If x is not yet a
        // string, the normal path below does the work.
        if (s.appendInPlace) {
            Variant& x = var(t, f);
            if (x.isString()) {
                Variant tmp;
                const Variant& r = evalRef(*s.value->rhs, f, tmp);
                if (r.isString()) {
                    // The size is checked before appending, so a refused append leaves x
                    // unchanged.
                    if (x.str().size() + r.str().size() > kMaxValueBytes) raise(kErrOutOfMemory);
                    x.str() += r.str();
                } else {
                    const std::string add = toStrNullEmpty(r);
                    if (x.str().size() + add.size() > kMaxValueBytes) raise(kErrOutOfMemory);
                    x.str() += add;
                }
                return;
            }
        }
        Variant v = eval(*s.value, f);
        // An assignment without Set takes the object's default property; only setStmt stores the
        // object itself.
        if (v.isObject()) v = defaultValue(v);
        if (t.kind == EK::Var) {
            Variant& x = var(t, f);
            // The usual case is handled here without the call to store. A variable holding a fixed
            // array may not be overwritten as a whole, and store raises the error for it.
            if (!x.isArray() || !x.arrPtr()->fixed) {
                x = std::move(v);
                return;
            }
        }
        store(t, std::move(v), f, false);
    }

    NOINLINE void setStmt(const Stmt& s, Frame& f) {
        if (s.illegal) raise(kErrIllegalAssign);
        Variant v = eval(*s.value, f);
        // An object value with a null pointer passes this test, so a variable can be cleared with
        // Set; the error comes only when such a value is used.
        if (!v.isObject()) raise(kErrObjectRequired);
        store(*s.target, std::move(v), f, true);
    }

    NOINLINE void store(const Expr& t, Variant v, Frame& f, bool isSet) {
        switch (t.kind) {
        case EK::Var: {
            Variant& x = var(t, f);
            if (x.isArray() && x.arrPtr()->fixed) raise(kErrIllegalAssign);
            x = std::move(v);
            return;
        }
        case EK::Index: {
            Variant& base = var(t, f);
            if (base.isArray()) {
                element(*base.arrPtr(), t.args, f) = std::move(v);
                return;
            }
            if (base.isObject()) {
                Variant copy = base;
                invoke(copy, "", isSet ? Invoke::PropertySet : Invoke::PropertyLet, t.args, f, &v);
                return;
            }
            raise(kErrTypeMismatch);
        }
        case EK::Member: {
            Variant obj = eval(*t.lhs, f);
            invoke(obj, t.spelled, isSet ? Invoke::PropertySet : Invoke::PropertyLet, t.args, f, &v);
            return;
        }
        default: raise(kErrIllegalAssign);
        }
    }

    NOINLINE void callStmt(const Expr& t, Frame& f) {
        switch (t.kind) {
        case EK::ProcCall: callProc(t, f); return;
        case EK::Builtin: callBuiltin(t, f); return;
        case EK::Member: {
            Variant obj = eval(*t.lhs, f);
            invoke(obj, t.spelled, Invoke::Method, t.args, f);
            return;
        }
        case EK::Var:
        case EK::Index: {
            Variant& base = var(t, f);
            if (base.isObject()) {
                Variant copy = base;
                invoke(copy, "", Invoke::Method, t.args, f);
                return;
            }
            // A name that holds nothing was meant as a procedure.
            if (base.isEmpty()) raise(kErrSubNotDefined);
            raise(kErrTypeMismatch);
        }
        case EK::Literal: raise(kErrTypeMismatch);
        // Other expressions are evaluated for their effects and the value is dropped.
        default: eval(t, f); return;
        }
    }

    std::vector<int32_t> bounds(const std::vector<ExprPtr>& args, Frame& f) {
        std::vector<int32_t> ub;
        for (const auto& a : args) {
            Variant tmp;
            ub.push_back(toLong(evalRef(*a, f, tmp)));
        }
        if (ub.size() > 60) raise(kErrSubscript);
        return ub;
    }

    NOINLINE void dim(const Stmt& s, Frame& f) {
        for (const auto& n : s.list) {
            // A plain Dim x does nothing at run time and leaves the value x has.
            if (!n->hasArgs) continue;
            Variant& x = var(*n, f);
            // A global an earlier text declared keeps its array.
            if (x.isArray()) continue;
            auto a = VArray::make(bounds(n->args, f));
            // Dim a(3) makes a fixed array, which ReDim will refuse; Dim a() has no bounds and
            // makes one that ReDim may size later.
            a->fixed = !n->args.empty();
            x = Variant::array(std::move(a));
        }
    }

    NOINLINE void redim(const Stmt& s, Frame& f) {
        for (const auto& n : s.list) {
            Variant& x = var(*n, f);
            std::vector<int32_t> ub = bounds(n->args, f);
            if (x.isArray()) {
                VArray& old = *x.arrPtr();
                // A lock means that a running call holds a pointer to one of the elements, which
                // replacing the array would pull from under the script.
                if (old.fixed || old.locks > 0) raise(kErrArrayLocked);
                if (s.preserve && !old.dims.empty()) {
                    // Preserve may change only the last dimension. The number of dimensions must
                    // match and each earlier upper bound plus one must equal the stored size.
                    if (ub.size() != old.dims.size()) raise(kErrSubscript);
                    for (size_t i = 0; i + 1 < ub.size(); ++i)
                        if (ub[i] + 1 != old.dims[i]) raise(kErrSubscript);
                    auto a = VArray::make(ub);
                    // Rows keep their places; each row is cut or lengthened.
                    const size_t oldLast = static_cast<size_t>(old.dims.back());
                    const size_t newLast = static_cast<size_t>(ub.back() + 1);
                    // Elements lie row by row with the last dimension varying fastest. Going from
                    // (1,2) to (1,4), oldLast is 3, newLast 5 and the 6 elements make 2 rows, so
                    // the first element of the second row moves from index 3 to 5. The test for
                    // zero avoids a division by zero when the last dimension is empty.
                    const size_t rows = oldLast ? old.data.size() / oldLast : 0;
                    const size_t keep = oldLast < newLast ? oldLast : newLast;
                    for (size_t r = 0; r < rows; ++r)
                        for (size_t c = 0; c < keep; ++c)
                            a->data[r * newLast + c] = std::move(old.data[r * oldLast + c]);
                    x = Variant::array(std::move(a));
                    continue;
                }
            }
            x = Variant::array(VArray::make(ub));
        }
    }

    NOINLINE void erase(const Stmt& s, Frame& f) {
        for (const auto& n : s.list) {
            Variant& x = var(*n, f);
            if (!x.isArray()) raise(kErrTypeMismatch);
            VArray& a = *x.arrPtr();
            if (a.locks > 0) raise(kErrArrayLocked);
            // A fixed array keeps its shape and only its elements become Empty. Any other array is
            // replaced by one without dimensions, which needs a ReDim before it can be used.
            if (a.fixed) {
                for (Variant& el : a.data) el = Variant();
            } else {
                x = Variant::array(std::make_shared<VArray>());
            }
        }
    }

    NOINLINE Flow forLoop(const Stmt& s, Frame& f) {
        Variant start = eval(*s.value, f);
        const Variant end = eval(*s.to, f);
        const Variant step = s.step ? eval(*s.step, f) : Variant::integer(1);
        // The end and step are computed once, before the loop variable is touched. The start is
        // converted too, only for the error that may raise, so a bad value is found while the
        // variable still has its old content.
        const double endD = toDouble(end);
        const double stepD = toDouble(step);
        (void)toDouble(start);
        var(*s.target, f) = std::move(start);
        const bool wholeStep = step.type() == VT::Integer || step.type() == VT::Long;
        for (;;) {
            // Looked up and read afresh on each pass, because the body may assign the loop
            // variable, even a value of another type.
            Variant& c = var(*s.target, f);
            const VT ct = c.type();
            if (wholeStep && (ct == VT::Integer || ct == VT::Long)) {
                const int64_t cv = ct == VT::Long ? c.asLong() : c.asInteger();
                // The direction comes from the sign of the step. A step of 0 counts as upward, so
                // the loop goes on until the body exits or changes the variable. Whole numbers of
                // 32 bits convert to double exactly, so the comparison loses nothing.
                if (stepD >= 0 ? static_cast<double>(cv) > endD : static_cast<double>(cv) < endD) break;
            } else {
                const double cv = toDouble(c);
                if (stepD >= 0 ? cv > endD : cv < endD) break;
            }
            const Flow fl = execBlock(s.body, f);
            if (fl == Flow::ExitFor) break;
            if (fl != Flow::Normal) return fl;
            line_ = s.line;
            Variant& c2 = var(*s.target, f);
            const VT t2 = c2.type();
            if (wholeStep && (t2 == VT::Integer || t2 == VT::Long)) {
                // Adding in 64 bits can't overflow, and the type then grows as needed: Integer
                // 32767 plus 1 becomes Long 32768. The variable is stepped before the test, so For
                // i = 1 To 3 leaves i at 4.
                const int64_t nv = (t2 == VT::Long ? c2.asLong() : c2.asInteger()) +
                                   (step.type() == VT::Long ? step.asLong() : step.asInteger());
                if (t2 == VT::Integer && step.type() == VT::Integer && nv >= INT16_MIN && nv <= INT16_MAX)
                    c2 = Variant::integer(static_cast<int16_t>(nv));
                else if (nv >= INT32_MIN && nv <= INT32_MAX)
                    c2 = Variant::lng(static_cast<int32_t>(nv));
                else
                    c2 = Variant::dbl(static_cast<double>(nv));
            } else {
                c2 = opAdd(c2, step);
            }
            if (++stmtCount_ >= kClockEvery) checkTime();
        }
        return Flow::Normal;
    }

    NOINLINE Flow forEach(const Stmt& s, Frame& f) {
        const Variant coll = eval(*s.value, f);
        std::vector<Variant> items;
        if (coll.isArray()) {
            // Walks over a copy of the elements, so the body may change, ReDim or Erase the array
            // without disturbing the loop, and assigning the loop variable doesn't write to the
            // array. An array without elements runs the body zero times.
            items = coll.arrPtr()->data;
        } else if (coll.isObject()) {
            ScriptObject& obj = objectOf(coll);
            // The object hands over its items in one go, so what the body does to the object later
            // does not change the list being walked.
            const InvokeResult r = obj.enumerate(items);
            if (r.number != 0) raiseInvoke(r);
        } else {
            raise(kErrNotCollection);
        }
        for (Variant& item : items) {
            var(*s.target, f) = std::move(item);
            const Flow fl = execBlock(s.body, f);
            if (fl == Flow::ExitFor) break;
            if (fl != Flow::Normal) return fl;
            line_ = s.line;
        }
        return Flow::Normal;
    }
};

Engine::Engine() { addErrObject(); }
Engine::~Engine() = default;

// The object refers to the engine's err member and not to a copy, so it works for as long as the
// engine exists.
void Engine::addErrObject() {
    addObject("Err", std::make_shared<ErrObject>(err));
}

void Engine::reset() {
    // A running script holds references into the global table and the procedure list, so a reset
    // during a run is ignored.
    if (running_) return;
    globals_ = Globals{};
    procs_ = Procs{};
    err.clear();
    // Replacing the globals removed Err along with everything else, so it is registered again.
    addErrObject();
}

bool Engine::addObject(const std::string& name, std::shared_ptr<ScriptObject> object) {
    // A new name would grow the value table and could move the variables that running frames point
    // to, so the call is refused and the table stays as it is.
    if (running_) return false;
    std::string low = name;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = globals_.index.find(low);
    int32_t slot;
    if (it != globals_.index.end()) {
        // An existing name keeps its slot, so code compiled earlier against that slot finds the
        // new object.
        slot = it->second;
    } else {
        slot = static_cast<int32_t>(globals_.values.size());
        // The index, names, values and readOnly lists grow together; the slot number is the
        // position in each of the three lists.
        globals_.index.emplace(low, slot);
        globals_.names.push_back(low);
        globals_.values.emplace_back();
        globals_.readOnly.push_back(1);
    }
    globals_.values[static_cast<size_t>(slot)] = Variant::object(std::move(object));
    globals_.readOnly[static_cast<size_t>(slot)] = 1;
    return true;
}

bool Engine::globalValue(std::string_view name, Variant& out) const {
    // Names are stored in lower case, so the one asked for is lowered too. The value is copied to
    // out, which is left alone when the name is unknown.
    std::string low(name);
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = globals_.index.find(low);
    if (it == globals_.index.end()) return false;
    out = globals_.values[static_cast<size_t>(it->second)];
    return true;
}

void Engine::run(std::string_view text, std::string* lineText) {
    if (running_) raise(kErrPermission);
    Program prog;
    try {
        try {
            prog = parseProgram(text);
            // The whole text is parsed and compiled before any of it runs, so a syntax error near
            // the end means that no statement was executed.
            compileProgram(*this, prog);
        } catch (const std::bad_alloc&) {
            // Raised inside the outer try, so that running out of memory goes through the same
            // handler as other errors.
            raise(kErrOutOfMemory);
        }
    } catch (ScriptError& e) {
        if (lineText) {
            const auto lines = splitLines(text);
            *lineText = e.line >= 1 && static_cast<size_t>(e.line) <= lines.size()
                            ? lines[static_cast<size_t>(e.line - 1)]
                            : std::string();
        }
        throw;
    }
    running_ = true;
    struct Running {
        bool& r;
        // Clears the flag on an error as well; otherwise one failed script would block all later
        // runs.
        ~Running() { r = false; }
    } guard{running_};
    Runner runner(*this);
    try {
        try {
            runner.runTop(prog);
        } catch (const std::bad_alloc&) {
            // Must come before the std::exception handler, which would otherwise catch bad_alloc
            // and report it as an internal error.
            raise(kErrOutOfMemory);
        } catch (const ScriptError&) {
            throw;
        } catch (const std::exception&) {
            // A failure of the library or a host object: reported as the
            // script's error, never passed on to the caller.
            raise(kErrInternal);
        }
    } catch (ScriptError& e) {
        // Position fields set where the error was thrown are overwritten: the Runner knows the
        // statement that was executing, while errors such as those from Err.Raise carry zeros.
        e.line = runner.line();
        e.column = runner.column();
        if (e.source.empty()) e.source = kRuntimeSource;
        // These are the lines of the text the failing statement came from, which may be an earlier
        // one that defined the procedure. If the line can't be found in them, lineText is left
        // unchanged.
        const auto* lines = runner.lines();
        if (lineText && lines && e.line >= 1 && static_cast<size_t>(e.line) <= lines->size())
            *lineText = (*lines)[static_cast<size_t>(e.line - 1)];
        throw;
    }
}

}  // namespace vbs
