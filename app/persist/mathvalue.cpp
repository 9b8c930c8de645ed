// Number-or-formula option values and action texts.
#include "mathvalue.h"

#include "core/numtext.h"
#include "core/vbnum.h"

namespace {
// Packs a formula and its compiled form into one option text, and reads such a text or a plain
// number back through the same functions, so callers need not tell the two apart first.
constexpr std::string_view kMath = "\x08*math:";
constexpr std::string_view kOpt = "*opt:";
}  // namespace

bool neIsMathValue(std::string_view text) {
    return text.find(kMath) != std::string_view::npos && text.find(kOpt) != std::string_view::npos;
}

std::string neMakeMathValue(std::string_view formula, const CompiledFormula& compiled) {
    std::string out(kMath);
    out += formula;
    out += kOpt;
    out += ccCompiledToText(compiled);
    return out;
}

std::string neMathValueText(std::string_view text) {
    // The marker must also open the text here, as neIsMathValue accepts it at any position.
    if (neIsMathValue(text) && text.substr(0, kMath.size()) == kMath) {
        const std::string_view rest = text.substr(kMath.size());
        return std::string(rest.substr(0, rest.find(kOpt)));
    }
    return glNumTextNormalize(vbCStr(vbVal(text)), 0);
}

CompiledFormula neMathValueCompiled(std::string_view text) {
    if (neIsMathValue(text)) return ccCompiledFromText(text.substr(text.find(kOpt) + kOpt.size()));
    CompiledFormula f;
    f.tokenCount = 1;
    f.tokens[0] = 0;  // the operand reading constants[0]
    f.constantCount = 1;
    f.constants[0] = ccVal(text);
    return f;
}

bool neIsActionText(std::string_view text) {
    // The literal is split because A and C are hex digits and would otherwise be read as part of
    // the escape.
    return text.size() > 5 && text.substr(0, 4) == "\x08" "ACT";
}
