// Option values that hold a plain number or a math formula (MathValue), and
// the recogniser of action texts.
//
// A formula value is Chr(8) "*math:" formula-text "*opt:" compiled-text,
// where compiled-text is ccCompiledToText of the compiled formula; any other
// text is a plain number text.
#pragma once

#include <string>
#include <string_view>

#include "core/compiledformula.h"

// True when text contains Chr(8) "*math:" and contains "*opt:".
bool neIsMathValue(std::string_view text);
// Chr(8) "*math:" + formula + "*opt:" + ccCompiledToText(compiled).
std::string neMakeMathValue(std::string_view formula, const CompiledFormula& compiled);
// A formula value's formula text (from just after the opening Chr(8)
// "*math:" up to the first "*opt:"); for any other text the number Val
// reads from it, as canonical number text.
std::string neMathValueText(std::string_view text);
// A formula value's compiled formula (from the text after the first
// "*opt:"); for any other text a formula of one operand token (0, reading
// constants[0]) whose constant is the text's number (ccVal).
CompiledFormula neMathValueCompiled(std::string_view text);
// True when text is longer than 5 characters and starts with Chr(8) "ACT".
bool neIsActionText(std::string_view text);
