// The formula compiler.
#include "formula/compiler.h"

#include "codepages.h"
#include "core/ccmath.h"
#include "core/codec.h"
#include "core/numtext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "formula/evaluator.h"
#include "formula/mathcatalog.h"

namespace {

constexpr std::string_view kAllowed =
    "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM1234567890+-*/().,%";

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigitChar(char c) { return c >= '0' && c <= '9'; }
bool isOperator(char c) { return c == '-' || c == '+' || c == '/' || c == '*' || c == '%'; }

void fail(CompileResult& r, int16_t code, std::string message) {
    r.code = code;
    r.message = std::move(message);
}

// The check pass over the kept text; 0 when it passes, else the error code.
int16_t checkText(const std::string& s) {
    const size_t n = s.size();
    int depth = 0;
    int dots = 0;
    bool inNumber = false;
    for (size_t i = 0; i < n; ++i) {
        const char prev = i > 0 ? s[i - 1] : '\0';
        const char ch = s[i];
        const char next = i + 1 < n ? s[i + 1] : '\0';
        if (ch == '(') ++depth;
        if (ch == ')') --depth;
        if (depth < 0) return 2;
        if (isLetter(ch) && next != '(' && !isLetter(next)) return 3;
        if ((isDigitChar(ch) || ch == '.') && next == '(') return 4;
        if ((i == 0 && (ch == '+' || ch == '*' || ch == '/' || ch == '%')) ||
            (isOperator(ch) && (i + 1 == n || isOperator(prev)))) {
            return 5;
        }
        if ((ch == ')' && isOperator(prev)) || (ch == '(' && isOperator(next) && next != '-')) {
            return 6;
        }
        if (ch == ')' && (isDigitChar(next) || isLetter(next))) return 7;
        if ((ch == '(' && next == ')' && !isLetter(prev)) || (ch == ')' && next == '(')) return 8;
        if (ch == '.' && !(isDigitChar(prev) && isDigitChar(next))) return 9;
        if (isDigitChar(ch) || ch == '.') inNumber = true;
        else dots = 0;
        if (ch == '.') ++dots;
        if (inNumber && dots == 2) return 10;
    }
    return depth != 0 ? 11 : 0;
}

int16_t charToken(char c) {
    switch (c) {
    case '+': return kTokAdd;
    case '-': return kTokSub;
    case '*': return kTokMul;
    case '/': return kTokDiv;
    case '%': return kTokMod;
    case '(': return kTokOpen;
    case ')': return kTokClose;
    case ',': return kTokComma;
    default: return kTokOther;
    }
}

}  // namespace

void ccTokenize(CompiledFormula& out, CompileResult& result, std::string_view input) {
    std::string text = "(" + std::string(input.empty() ? std::string_view("0") : input) + ")";
    out = CompiledFormula{};
    std::string buffer;
    int kind = 0;  // 0 empty, 1 name, 2 number
    const auto tooLong = [&] {
        fail(result, 1, txtGet(1155, 2));
        return false;
    };
    const auto addToken = [&](int16_t token) {
        if (out.tokenCount >= kFormulaSlots) return tooLong();
        out.tokens[static_cast<size_t>(out.tokenCount++)] = token;
        return true;
    };
    // Flushes the buffer; false when tokenizing must stop.
    const auto flush = [&]() -> bool {
        if (kind == 0) return true;
        bool go = true;
        if (kind == 1) {
            const int page = codecCodePage();
            const std::string lower = cp::toLower(page, buffer);
            int16_t token = kTokOther;
            for (int row = 0; row < kMathCatalogRows; ++row) {
                const std::string& name = MathCatalog.rows[static_cast<size_t>(row)].name;
                if (!name.empty() && cp::toLower(page, name) == lower) {
                    token = static_cast<int16_t>(kMathFirstCode + row);
                    break;
                }
            }
            if (token == kTokOther) fail(result, 12, txtGet(1155, 0) + buffer);
            go = addToken(token);
        } else if (!ccIsNumeric(buffer)) {
            fail(result, 1, glMsgArg(txtGet(1156, 1), buffer));
            go = false;
        } else if (out.constantCount >= kFormulaSlots) {
            go = tooLong();
        } else {
            out.constants[static_cast<size_t>(out.constantCount)] = ccVal(buffer, 0);
            go = addToken(out.constantCount);
            ++out.constantCount;
        }
        buffer.clear();
        kind = 0;
        return go;
    };
    // The formula from its start to one character past position i ("" when
    // that runs past the end).
    const auto upTo = [&](size_t i) { return ccMid(text, 1, static_cast<int32_t>(i + 2)); };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (ccIsNameChar(std::string_view(&c, 1))) {
            buffer.push_back(c);
            kind = 1;
            continue;
        }
        if (isDigitChar(c) || c == '.') {
            buffer.push_back(c);
            kind = 2;  // a digit after letters makes the whole buffer a number
            continue;
        }
        if (!flush()) return;
        const int16_t token = charToken(c);
        const int16_t prev = out.tokenCount > 0 ? out.tokens[static_cast<size_t>(out.tokenCount - 1)] : 0;
        const bool hasPrev = out.tokenCount > 0;
        if (token == kTokAdd && !(hasPrev && (ccIsOperandToken(prev) || prev == kTokClose))) {
            fail(result, 1, txtGet(1155, 2));
        } else if (token == kTokClose && hasPrev) {
            const int16_t before = out.tokenCount > 1 ? out.tokens[static_cast<size_t>(out.tokenCount - 2)] : 0;
            if (prev == kTokOpen && out.tokenCount > 1 && ccIsFunctionToken(before) &&
                before > kMathFirstCode &&
                MathCatalog.rows[static_cast<size_t>(before - kMathFirstCode)].minArgs >= 1) {
                fail(result, 1,
                     txtGet(1155, 4) + MathCatalog.rows[static_cast<size_t>(before - kMathFirstCode)].name);
            } else if (prev == kTokComma) {
                fail(result, 1, glMsgArg(txtGet(1156, 0), upTo(i)));
                return;
            }
        } else if (token == kTokComma && hasPrev && (prev == kTokOpen || prev == kTokComma)) {
            fail(result, 1, glMsgArg(txtGet(1156, 0), upTo(i)));
            return;
        }
        if (!addToken(token)) return;
    }
    flush();
}

CompileResult ccCompile(std::string_view text, CompiledFormula& out) {
    CompileResult result;
    out = CompiledFormula{};
    if (text.size() > kFormulaTextLimit) {
        fail(result, 1, txtGet(1155, 2));
        return result;
    }
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\r' || c == '\n') continue;
        if (kAllowed.find(c) == std::string_view::npos) {
            fail(result, 1, txtGet(1155, 1) + std::string(1, c));
            return result;
        }
        kept.push_back(c);
    }
    if (const int16_t code = checkText(kept); code != 0) {
        fail(result, code, txtGet(1155, 2));
        return result;
    }
    // Unary minus: a "-" after anything but a digit or ")" becomes "0-".
    std::string withZeros;
    withZeros.reserve(kept.size() * 2);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == '-' && (i == 0 || !(isDigitChar(kept[i - 1]) || kept[i - 1] == ')'))) {
            withZeros.push_back('0');
        }
        withZeros.push_back(kept[i]);
    }
    ccTokenize(out, result, withZeros);
    if (result.code != -1) return result;
    CalcContext check;
    check.checkMode = -1;
    check.errorCode = -1;
    ccEvaluate(check, out);
    result.code = check.errorCode;
    result.message = check.errorText;
    return result;
}

std::string ccConstantFormulaText(const CompiledFormula& f, const std::string& fallback) {
    std::string text;
    if (f.tokenCount == 3) {
        text = vbCStr(f.constants[0]);
    } else if (f.tokenCount == 5 && f.tokens[2] == kTokSub) {
        text = vbCStr(f.constants[0] - f.constants[1]);
    } else {
        return fallback;
    }
    glNumTextFix(text);
    return text;
}

bool ccIsFunctionToken(int16_t token) { return token >= -32701 && token <= -32500; }

bool ccIsOperatorToken(int16_t token) {
    return token == kTokAdd || token == kTokSub || token == kTokMul || token == kTokDiv ||
           token == kTokMod;
}

bool ccIsOperandToken(int16_t token) { return token >= 0 && token <= 1000; }

bool ccIsDigit(std::string_view ch) { return !ch.empty() && ch >= "0" && ch <= "9"; }

bool ccIsOperatorChar(std::string_view ch) {
    return ch == "-" || ch == "+" || ch == "/" || ch == "*" || ch == "%";
}

bool ccIsFormulaPunct(std::string_view ch) {
    return ch == "," || ch == "-" || ch == "+" || ch == "/" || ch == "*" || ch == "(" || ch == ")";
}

