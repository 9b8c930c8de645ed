// The parser: a whole script text to its syntax tree (names not yet
// resolved). A syntax error anywhere raises ScriptError with the line and
// column of the token at fault; nothing of the text is kept.
#pragma once

#include <string_view>

#include "script/ast.h"

namespace vbs {

// Nesting of blocks and expressions deeper than this is a syntax error
// (1002), so that neither the parser nor the interpreter can exhaust the
// stack on a hostile text.
inline constexpr int kMaxNesting = 200;
// An expression tree higher than this (long operator or member chains
// included) is a syntax error (1002) for the same reason.
inline constexpr int kMaxExprHeight = 400;

Program parseProgram(std::string_view text);

}  // namespace vbs
