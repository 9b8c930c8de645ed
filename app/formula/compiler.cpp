// The formula compiler.
#include "formula/compiler.h"

#include <algorithm>
#include <vector>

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

// " at position [*]" after a reason.
constexpr int16_t kPositionText = 7380;

// Turns formula text into the tokens and constants that the evaluator runs. ccCompile drops spaces
// and line breaks, refuses characters outside this set, checks the shape of the text, and writes a
// unary minus as a subtraction from zero. ccTokenize then fills the CompiledFormula, and a test
// run by ccEvaluate has the last word. The first stage to fail ends the compile; code -1 means
// success. Because the stages alter the text, side arrays carry each character's place in the text
// as typed, so that messages point there.
constexpr std::string_view kAllowed =
    "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM1234567890+-*/().,%";

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigitChar(char c) { return c >= '0' && c <= '9'; }
bool isOperator(char c) { return c == '-' || c == '+' || c == '/' || c == '*' || c == '%'; }

// The reasons of the check pass, the tokenizer's "+" error and two of the
// test run's errors (text kFaultText, by line).
constexpr int16_t kFaultText = 7381;
// Each value is the line number of its reason within text 7381, so the numbers must stay in step
// with that text.
enum FaultLine : int16_t {
    kUnopenedBracket = 0,
    kNameWithoutBracket = 1,
    kNumberBeforeBracket = 2,
    kLeadingOperator = 3,
    kTrailingOperator = 4,
    kTwoOperators = 5,
    kOperatorBeforeClose = 6,
    kOperatorAfterOpen = 7,
    kValueAfterClose = 8,
    kEmptyBrackets = 9,
    kCloseThenOpen = 10,
    kMisplacedPoint = 11,
    kSecondPoint = 12,
    kUnclosedBracket = 13,
    kOperatorWithoutValue = 14,
    kTooManyValues = 15,
    kStrayComma = 16,
};

// The formula is too long (text 1155 line 2).
std::string tooLongText() { return txtGet(1155, 2); }

// Each call overwrites the fault reported before it, so where the tokenizer goes on after an
// error, the last one is what the user sees. Position 0 stands for no place.
void fail(CompileResult& r, int16_t code, std::string reason, int32_t position = 0) {
    r.code = code;
    r.reason = std::move(reason);
    r.position = position;
    r.message = ccPositionMessage(r.reason, position);
}

// A failed check: the error code, the line of its reason and the 0-based
// index in the checked text of the character the user must look at.
struct CheckFault {
    int16_t code = 0;
    int16_t line = 0;
    size_t at = 0;
};

// The check pass over the kept text; code 0 when it passes.
CheckFault checkText(const std::string& s) {
    // One pass over the characters, looking at each with its two neighbours; the first rule broken
    // ends it. The order of the rules therefore decides which reason is given. At the ends the
    // neighbour is a zero character, which belongs to no class and so needs no special case.
    const size_t n = s.size();
    int dots = 0;
    bool inNumber = false;
    std::vector<size_t> open;  // the "(" not yet closed
    for (size_t i = 0; i < n; ++i) {
        const char prev = i > 0 ? s[i - 1] : '\0';
        const char ch = s[i];
        const char next = i + 1 < n ? s[i + 1] : '\0';
        if (ch == '(') open.push_back(i);
        if (ch == ')') {
            if (open.empty()) return {2, kUnopenedBracket, i};
            open.pop_back();
        }
        // Fires on the last letter of a run that no "(" follows, then walks back to the first
        // letter. In "2+abc" it fires at index 4 and reports index 2. A digit inside a name is
        // refused by the same rule.
        if (isLetter(ch) && next != '(' && !isLetter(next)) {
            size_t start = i;
            while (start > 0 && isLetter(s[start - 1])) --start;
            return {3, kNameWithoutBracket, start};
        }
        if ((isDigitChar(ch) || ch == '.') && next == '(') return {4, kNumberBeforeBracket, i};
        // A leading minus is missing here on purpose of the rule: it is a sign, which ccCompile
        // later turns into a subtraction.
        if (i == 0 && (ch == '+' || ch == '*' || ch == '/' || ch == '%')) return {5, kLeadingOperator, i};
        // The first of the two operators is reported. A sign directly after an operator is refused
        // too: "2*-3" fails at index 1, while "2*(-3)" passes.
        if (isOperator(ch) && i > 0 && isOperator(prev)) return {5, kTwoOperators, i - 1};
        if (isOperator(ch) && i + 1 == n) return {5, kTrailingOperator, i};
        if (ch == ')' && isOperator(prev)) return {6, kOperatorBeforeClose, i - 1};
        // Only a minus may follow an opening bracket, again as a sign.
        if (ch == '(' && isOperator(next) && next != '-') return {6, kOperatorAfterOpen, i + 1};
        if (ch == ')' && (isDigitChar(next) || isLetter(next))) return {7, kValueAfterClose, i + 1};
        // Empty brackets pass only after a letter, as the call of a function without arguments.
        // Whether that function needs arguments is settled in ccTokenize.
        if (ch == '(' && next == ')' && !isLetter(prev)) return {8, kEmptyBrackets, i};
        if (ch == ')' && next == '(') return {8, kCloseThenOpen, i + 1};
        // A point needs a digit on both sides, so ".5" and "5." are both refused.
        if (ch == '.' && !(isDigitChar(prev) && isDigitChar(next))) return {9, kMisplacedPoint, i};
        // Digits and points keep the count of points running, and any other character sets it back
        // to zero. So "1.2+3.4" passes, while "1.2.3" fails at its second point, index 3.
        if (isDigitChar(ch) || ch == '.') inNumber = true;
        else dots = 0;
        if (ch == '.') ++dots;
        if (inNumber && dots == 2) return {10, kSecondPoint, i};
    }
    // Names the last opened of the brackets still waiting; in "((1)" that is index 0, because the
    // inner one has been closed.
    if (!open.empty()) return {11, kUnclosedBracket, open.back()};
    return {};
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

// Reads the text character by character, gathering names and numbers in a buffer until another
// character ends them. The result is written only on failure, so the caller must pass one that
// stands at success. Some faults are noted and reading goes on, others stop it at once.
void ccTokenize(CompiledFormula& out, CompileResult& result, std::string_view input) {
    // An empty formula is read as 0. The added closing bracket ends any name or number at the end
    // of the input, and the brackets become tokens themselves, so "5" gives three tokens.
    std::string text = "(" + std::string(input.empty() ? std::string_view("0") : input) + ")";
    out = CompiledFormula{};
    std::string buffer;
    size_t bufferStart = 0;
    int kind = 0;  // 0 empty, 1 name, 2 number
    // Where each token starts in text (for the messages).
    std::vector<size_t> tokenAt;
    // The 1-based position in input of text's character at i (the wrapping
    // brackets count as the first and last character).
    const auto inputPosition = [&](size_t i) {
        if (input.empty()) return int32_t{0};
        const size_t n = input.size();
        // The added opening bracket shifts everything by one, so a 0-based index in text is
        // already the 1-based position in input. Only the two added brackets need bending: 0
        // becomes 1, and n + 1 becomes n.
        return static_cast<int32_t>(i == 0 ? 1 : std::min(i, n));
    };
    const auto tooLong = [&] {
        fail(result, 1, tooLongText());
        return false;
    };
    const auto addToken = [&](int16_t token, size_t at) {
        // Tests for room before writing; a full table reports the formula as too long. The token
        // and its starting place are stored together so that both lists keep the same indexes.
        if (out.tokenCount >= kFormulaSlots) return tooLong();
        out.tokens[static_cast<size_t>(out.tokenCount++)] = token;
        tokenAt.push_back(at);
        return true;
    };
    // Flushes the buffer; false when tokenizing must stop.
    const auto flush = [&]() -> bool {
        if (kind == 0) return true;
        bool go = true;
        if (kind == 1) {
            const int page = codecCodePage();
            // Names match the catalog without regard to letter case, by the rules of the code page
            // in use. The row found gives the token: kMathFirstCode plus the row number.
            const std::string lower = cp::toLower(page, buffer);
            int16_t token = kTokOther;
            for (int row = 0; row < kMathCatalogRows; ++row) {
                const std::string& name = MathCatalog.rows[static_cast<size_t>(row)].name;
                if (!name.empty() && cp::toLower(page, name) == lower) {
                    token = static_cast<int16_t>(kMathFirstCode + row);
                    break;
                }
            }
            // An unknown name does not stop the tokenizer; it goes in as kTokOther with the fault
            // already noted.
            if (token == kTokOther) fail(result, 12, txtGet(1155, 0) + buffer, inputPosition(bufferStart));
            go = addToken(token, bufferStart);
        } else if (!ccIsNumeric(buffer)) {
            fail(result, 1, glMsgArg(txtGet(1156, 1), buffer), inputPosition(bufferStart));
            go = false;
        } else if (out.constantCount >= kFormulaSlots) {
            go = tooLong();
        } else {
            out.constants[static_cast<size_t>(out.constantCount)] = ccVal(buffer, 0);
            // A number's token is its index in constants: the first number gets token 0, the
            // second token 1. The count must be raised only afterwards, or the token would point
            // one slot too far.
            go = addToken(out.constantCount, bufferStart);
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
        const bool nameChar = ccIsNameChar(std::string_view(&c, 1));
        if (nameChar || isDigitChar(c) || c == '.') {
            if (kind == 0) bufferStart = i;
            buffer.push_back(c);
            // a digit after letters makes the whole buffer a number
            kind = nameChar ? 1 : 2;
            continue;
        }
        // The waiting name or number must become a token first, because the tests below look at
        // the token just before this character.
        if (!flush()) return;
        const int16_t token = charToken(c);
        const int16_t prev = out.tokenCount > 0 ? out.tokens[static_cast<size_t>(out.tokenCount - 1)] : 0;
        const bool hasPrev = out.tokenCount > 0;
        // A plus needs a number or a closing bracket before it. A minus needs no such test here,
        // since ccCompile has put a 0 before each sign.
        if (token == kTokAdd && !(hasPrev && (ccIsOperandToken(prev) || prev == kTokClose))) {
            fail(result, 1, txtGet(kFaultText, kOperatorWithoutValue), inputPosition(i));
        } else if (token == kTokClose && hasPrev) {
            const int16_t before = out.tokenCount > 1 ? out.tokens[static_cast<size_t>(out.tokenCount - 2)] : 0;
            // Recognises a call with empty brackets by the two tokens before the ")": an opening
            // bracket and, before that, a function. If the catalog asks for at least one argument,
            // the fault points at the start of the name.
            if (prev == kTokOpen && out.tokenCount > 1 && ccIsFunctionToken(before) &&
                before > kMathFirstCode &&
                MathCatalog.rows[static_cast<size_t>(before - kMathFirstCode)].minArgs >= 1) {
                fail(result, 1,
                     txtGet(1155, 4) + MathCatalog.rows[static_cast<size_t>(before - kMathFirstCode)].name,
                     inputPosition(tokenAt[static_cast<size_t>(out.tokenCount - 2)]));
            } else if (prev == kTokComma) {
                fail(result, 1, glMsgArg(txtGet(1156, 0), upTo(i)), inputPosition(i));
                return;
            }
        } else if (token == kTokComma && hasPrev && (prev == kTokOpen || prev == kTokComma)) {
            // A comma straight after "(" or after another comma leaves an argument out, and that
            // stops the tokenizer.
            fail(result, 1, glMsgArg(txtGet(1156, 0), upTo(i)), inputPosition(i));
            return;
        }
        if (!addToken(token, i)) return;
    }
    flush();
}

std::string ccPositionMessage(const std::string& reason, int32_t position) {
    if (position <= 0) return reason;
    return reason + " " + glMsgArg(txtGet(kPositionText, 0), position);
}

std::string ccArgCountText(const std::string& name, bool tooMany) {
    return tooMany ? txtGet(kFaultText, kTooManyValues) + name : txtGet(1155, 4) + name;
}

std::string ccStrayTokenText(int16_t token) {
    if (token == kTokComma) return txtGet(kFaultText, kStrayComma);
    return txtGet(1155, 3) + std::to_string(token);
}

CompileResult ccCompile(std::string_view text, CompiledFormula& out) {
    CompileResult result;
    out = CompiledFormula{};
    // The limit applies to the text as typed, so spaces and line breaks count although they are
    // dropped below.
    if (text.size() > kFormulaTextLimit) {
        fail(result, 1, tooLongText());
        return result;
    }
    // The kept text and, for each of its characters, its 1-based position
    // in text.
    std::string kept;
    std::vector<int32_t> keptAt;
    kept.reserve(text.size());
    keptAt.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // For "1 + 2" the kept text is "1+2" and keptAt holds 1, 3, 5. A tab is not among the
        // dropped characters and is refused by the next test.
        if (c == ' ' || c == '\r' || c == '\n') continue;
        if (kAllowed.find(c) == std::string_view::npos) {
            fail(result, 1, txtGet(1155, 1) + std::string(1, c), static_cast<int32_t>(i + 1));
            return result;
        }
        kept.push_back(c);
        keptAt.push_back(static_cast<int32_t>(i + 1));
    }
    if (const CheckFault fault = checkText(kept); fault.code != 0) {
        fail(result, fault.code, txtGet(kFaultText, fault.line), keptAt[fault.at]);
        return result;
    }
    // Unary minus: a "-" after anything but a digit or ")" becomes "0-";
    // the inserted "0" stands at the place of its "-".
    std::string withZeros;
    std::vector<int32_t> withZerosAt;
    withZeros.reserve(kept.size() * 2);
    withZerosAt.reserve(kept.size() * 2);
    for (size_t i = 0; i < kept.size(); ++i) {
        // So "-5" becomes "0-5" with the places 1, 1, 2, and "(-3)" becomes "(0-3)", while "3-2"
        // stays as it is. In the worst case each character brings one more, hence the doubled
        // reserve above.
        if (kept[i] == '-' && (i == 0 || !(isDigitChar(kept[i - 1]) || kept[i - 1] == ')'))) {
            withZeros.push_back('0');
            withZerosAt.push_back(keptAt[i]);
        }
        withZeros.push_back(kept[i]);
        withZerosAt.push_back(keptAt[i]);
    }
    ccTokenize(out, result, withZeros);
    // A position from the tokenizer counts in the text with the added zeros, so it is looked up in
    // withZerosAt. Position 0 means no place and is kept.
    if (result.code != -1) {
        // The tokenizer counted in the text it was given: back to text.
        if (result.position > 0 && static_cast<size_t>(result.position) <= withZerosAt.size())
            fail(result, result.code, result.reason, withZerosAt[static_cast<size_t>(result.position - 1)]);
        return result;
    }
    // The test run starts at -1, the success code, and whatever code the evaluator leaves becomes
    // the result. Faults found here carry a reason but no position.
    CalcContext check;
    check.checkMode = -1;
    check.errorCode = -1;
    ccEvaluate(check, out);
    result.code = check.errorCode;
    result.reason = check.errorText;
    result.message = check.errorText;
    return result;
}

std::string ccConstantFormulaText(const CompiledFormula& f, const std::string& fallback) {
    std::string text;
    // Three tokens are a bracketed single number. Five with a minus in the middle are a difference
    // of two numbers, the form a negative constant takes: "-5" was compiled as 0-5 and comes back
    // as -5. Any other formula gives the fallback.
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

// Operand tokens are indexes into constants, so they are zero or above, while function tokens lie
// in a negative range of their own.
bool ccIsOperandToken(int16_t token) { return token >= 0 && token <= 1000; }

// Expects a single character: the comparison runs over the whole view in text order, so "12" would
// pass and "95" would not. An empty view is no digit.
bool ccIsDigit(std::string_view ch) { return !ch.empty() && ch >= "0" && ch <= "9"; }

bool ccIsOperatorChar(std::string_view ch) {
    return ch == "-" || ch == "+" || ch == "/" || ch == "*" || ch == "%";
}

// The percent sign is not in this set, although ccIsOperatorChar counts it as an operator.
bool ccIsFormulaPunct(std::string_view ch) {
    return ch == "," || ch == "-" || ch == "+" || ch == "/" || ch == "*" || ch == "(" || ch == ")";
}

