// The formula editor's conversion of the shown formula text into the text
// the formula compiler reads: fields in brackets become field(id), variables
// var(key), names between bars inside function arguments the ids or keys
// their argument kinds call for; every catalog call's arguments are checked
// on the way. ConvertCode converts and compiles without showing the window
// (codeform.h); the import's id maps come through codehooks.h.
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/ccmath.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "designer/codeform.h"
#include "designer/codehooks.h"
#include "formula/compiler.h"
#include "formula/mathcatalog.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"

namespace {

// The catalog's field and variable functions.
constexpr int kFieldFunction = 14;
constexpr int kVarFunction = 38;
// The mode of the import's formula fixer.
constexpr const char* kImportMode = "txr_import";

std::string functionName(int number, const char* fallback) {
    const std::string& name = MathCatalog.rows[static_cast<size_t>(number + 1)].name;
    return name.empty() ? std::string(fallback) : name;
}

// The next call stop after 1-based position p: the nearer of the next "("
// and the next ","; 0 when neither follows.
int32_t nextStop(const std::string& text, int32_t p) {
    const size_t from = static_cast<size_t>(std::max(p, 0));
    const size_t open = text.find('(', from);
    const size_t comma = text.find(',', from);
    const size_t next = std::min(open, comma);
    return next == std::string::npos ? 0 : static_cast<int32_t>(next + 1);
}

// Thrown out of the conversion's steps with the error text.
struct ConvertError {
    std::string text;
};

}  // namespace

CodeFormHooks& codeFormHooks() {
    static CodeFormHooks hooks = [] {
        CodeFormHooks h;
        h.importFormId = [](int32_t) { return int32_t{-1}; };
        h.importRecordId = [](int32_t) { return int32_t{-1}; };
        h.importFolderId = [](int32_t id) { return id; };
        return h;
    }();
    return hooks;
}

void codeFormHooksReset() {
    CodeFormHooks& h = codeFormHooks();
    h.importFormId = [](int32_t) { return int32_t{-1}; };
    h.importRecordId = [](int32_t) { return int32_t{-1}; };
    h.importFolderId = [](int32_t id) { return id; };
}

std::string CodeForm::ConvertShownCode(const std::string& mode) {
    setCaret(caret(), 0);
    std::string S = codeText();
    try {
        // 1. The import's ids: each call's plain-number arguments, once, at
        // the call's own bracket (a later comma stop would map them again).
        if (mode == kImportMode) {
            for (int32_t p = nextStop(codeText(), 0); p > 0; p = nextStop(codeText(), p)) {
                ParseCallAt(p + 1, true);
                if (!isCatalogCall(FuncNow) || ArgStartI[1] != p + 1) continue;
                for (int k = 0; k < ArgsN; ++k) {
                    const auto slot = static_cast<size_t>(k + 1);
                    const std::string arg = ArgSS[slot];
                    if (arg.empty() || !ccIsNumberText(arg)) continue;
                    const auto v = static_cast<int32_t>(ccSafeLong(ccVal(arg)));
                    int32_t mapped = -1;
                    const CodeFormHooks& h = codeFormHooks();
                    if (argKind(k) == kArgForm) mapped = h.importFormId(v);
                    else if (argKind(k) == kArgFolder) mapped = h.importFolderId(v);
                    else if (argKind(k) == kArgRecord) mapped = h.importRecordId(v);
                    if (mapped == -1) continue;
                    const std::string t = codeText();
                    const auto from = static_cast<size_t>(ArgStartI[slot] - 1);
                    setCodeText(t.substr(0, from) + std::to_string(mapped) +
                                t.substr(std::min(t.size(), from + static_cast<size_t>(ArgLenN[slot]))));
                    ParseCallAt(p + 1, true);
                }
            }
            S = codeText();
        }
        // 2, 3. Fields and variables in brackets.
        preCompileErrSS.clear();
        std::string T = S;
        // Where each character of the converted text comes from in S: a
        // replacement takes the place of the first character it replaces.
        std::vector<int32_t> from(S.size());
        std::iota(from.begin(), from.end(), 0);
        const auto replaced = [&from](size_t at, size_t length, size_t by) {
            const int32_t origin = from[at];
            from.erase(from.begin() + static_cast<std::ptrdiff_t>(at),
                       from.begin() + static_cast<std::ptrdiff_t>(at + length));
            from.insert(from.begin() + static_cast<std::ptrdiff_t>(at), by, origin);
        };
        for (size_t b = T.find('['); b != std::string::npos; b = T.find('[')) {
            const size_t e = T.find(']', b);
            if (e == std::string::npos) throw ConvertError{txtGet(1158, 0)};
            const std::string N = txtTrimBlanks(T.substr(b, e - b + 1));
            std::string replacement;
            if (N.rfind("[$", 0) == 0) {
                replacement = functionName(kVarFunction, "V") + "(|" + txtTrimBlanks(N.substr(2, N.size() - 3)) + "|)";
            } else if (CodeFormI == -1) {
                throw ConvertError{txtGet(1150, 2)};
            } else {
                const int32_t id = suFieldIdByName(CodeFormI + 1, N);
                if (id < 1) throw ConvertError{txtGet(1150, 0) + " " + N};
                replacement = functionName(kFieldFunction, "f") + "(" + std::to_string(id) + ")";
            }
            T = T.substr(0, b) + replacement + T.substr(e + 1);
            replaced(b, e - b + 1, replacement.size());
        }
        // 4. Every catalog call's arguments.
        setCodeText(T);
        for (int32_t p = nextStop(codeText(), 0); p > 0; p = nextStop(codeText(), p)) {
            ParseCallAt(p + 1, true);
            if (!isCatalogCall(FuncNow)) continue;
            const MathCatalogRow& row = MathCatalog.rows[static_cast<size_t>(FuncNow - kMathFirstCode)];
            if (mode.empty() && row.starred != 0 && CodeFormI == -1)
                throw ConvertError{glMsgArg(txtGet(1150, 3), row.name)};
            for (int k = 0; k < ArgsN; ++k) {
                bool valid = false;
                CheckArg(k, valid);
                if (valid) continue;
                ArgINow = static_cast<int16_t>(k);
                setCaret(ArgStartI[static_cast<size_t>(k + 1)] - 1);
                SelectArg();
                ParseCallAt(caret() + 1, false);
                throw ConvertError{glMsgArg(txtGet(1150, 1), row.name + " N" + std::to_string(k + 1))};
            }
        }
        // 5. Literals: each becomes its argument's stored value.
        for (size_t a = codeText().find('|'); a != std::string::npos; a = codeText().find('|')) {
            const std::string t = codeText();
            const size_t c = t.find('|', a + 1);
            if (c == std::string::npos) throw ConvertError{txtGet(1158, 1)};
            ParseCallAt(static_cast<int32_t>(c + 1), true);
            const int16_t function = FuncNow;
            const int16_t k = ArgINow;
            // Outside every catalog call the literal simply goes.
            const std::string v = !isCatalogCall(function)
                                      ? std::string()
                                      : ArgValueSS(ArgStartI[static_cast<size_t>(ArgINow + 1)], false);
            // A literal under a kind without a conversion would come back
            // unchanged and be found again for ever: it is refused instead.
            if (v.find('|') != std::string::npos) {
                const std::string name = MathCatalog.rows[static_cast<size_t>(function - kMathFirstCode)].name;
                throw ConvertError{glMsgArg(txtGet(1150, 1), name + " N" + std::to_string(k + 1))};
            }
            setCodeText(t.substr(0, a) + v + t.substr(c + 1));
            replaced(a, c - a + 1, v.size());
        }
        convertedFrom_ = std::move(from);
    } catch (const ConvertError& error) {
        convertedFrom_.clear();
        preCompileErrSS = error.text;
        setCodeText(S);
        if (mode.empty()) suMsgBox(preCompileErrSS, vbInformation);
        return "@";
    }
    // 6. The shown text goes back into the box.
    const std::string converted = codeText();
    if (convertedFrom_.size() != converted.size()) convertedFrom_.clear();
    setCodeText(S);
    return converted;
}

std::string CodeForm::compileMessage(const CompileResult& result) const {
    const int32_t p = result.position;
    if (p <= 0 || static_cast<size_t>(p) > convertedFrom_.size()) return result.message;
    return ccPositionMessage(result.reason, convertedFrom_[static_cast<size_t>(p - 1)] + 1);
}

void CodeForm::ConvertCode(const std::string& convertText) {
    ConvertCodeErr.clear();
    ConvertedSS = ConvertShownCode(convertText);
    if (ConvertedSS == "@") {
        ConvertCodeErr = preCompileErrSS;
        return;
    }
    CompiledFormula compiled;
    const CompileResult result = ccCompile(ConvertedSS, compiled);
    preCompiledSS = ConvertedSS;
    if (result.code == -1) Tag = neMakeMathValue(codeText(), compiled);
    else ConvertCodeErr = compileMessage(result);
}
