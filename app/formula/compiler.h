// The formula compiler: checks a formula text character by character, turns
// every unary minus into a subtraction from 0, splits the text into tokens
// (function names from the catalog, numbers into the constant table) and
// finally evaluates the result once in check mode to catch operand and
// argument-count errors.
//
// Token codes (int16): 0..1000 an operand, the index of constants[k] (the
// first number of a formula is constant 0); the operators and punctuation
// below; -32701..-32500 a function call (catalog row = code + 32701,
// function number = code + 32700). A compiled formula always starts with "("
// and ends with ")": the compiler wraps the whole text in one pair.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ccmath.h"
#include "core/compiledformula.h"

inline constexpr int16_t kTokAdd = -32767;
inline constexpr int16_t kTokSub = -32766;
inline constexpr int16_t kTokMul = -32765;
inline constexpr int16_t kTokDiv = -32764;
inline constexpr int16_t kTokOpen = -32763;
inline constexpr int16_t kTokClose = -32762;
inline constexpr int16_t kTokComma = -32761;
inline constexpr int16_t kTokMod = -32760;
inline constexpr int16_t kTokOther = -32768;

// The longest formula text the compiler takes.
inline constexpr size_t kFormulaTextLimit = 32767;

// code -1: success (message empty); 0: the test run found an operand or
// argument-count error; 1..12: compile errors. The compiled record is only
// meaningful with -1. reason says what is wrong; position is the 1-based
// position in the compiled text of the character the user must look at (0
// when the error has no place, as the size limits and the test run), and
// message is the reason followed by that position (ccPositionMessage). A
// caller that compiles a text converted from what the user wrote maps the
// position back and builds its own message from reason.
struct CompileResult {
    std::string message;
    std::string reason;
    int32_t position = 0;
    int16_t code = -1;
};

// reason followed by "at position N" (text 7380); reason alone for a
// position of 0 or less.
std::string ccPositionMessage(const std::string& reason, int32_t position);

// Compiles text into out. Reasons carry the language texts 1155, 1156 and
// 7381; the position is given after the semicolon:
//  1  a character outside letters, digits and "+-*/().,%" (1155/1 + it; the
//     character); a number that does not read (1156/1; its first digit);
//     "+" not after an operand or ")" (7381/14; the "+"); empty brackets of
//     a function that needs arguments (1155/4 + name; the name); ")" or ","
//     after "," or "," after "(" (1156/0 with the formula up to one past
//     the offending character; that character); more than 257 tokens or
//     constants or a text over 32,767 characters (1155/2, "too long"; none);
//  2..11  the check pass (7381, one line per fault): 2 more ")" than "("
//     (/0; the ")"), 3 a letter not followed by a letter or "(" (/1; the
//     name's start), 4 a number before "(" (/2; its last character), 5 a
//     leading operator (/3), an operator last (/4) or two in a row (/5; the
//     first of them), 6 an operator before ")" (/6; the operator) or after
//     "(" other than "-" (/7; the operator), 7 ")" before a digit or letter
//     (/8; that digit or letter), 8 "()" not after a name (/9; the "(") or
//     ")(" (/10; the "("), 9 "." not between digits (/11), 10 a second "."
//     in a number (/12; that "."), 11 brackets left open (/13; the last "("
//     left open);
//  12 a name that is no catalog function (1155/0 + name; the name's start);
//  0  the test run (no position): 7381/16 for a comma outside a function's
//     brackets, else 1155/3 + token code; 1155/4 + function name for too few
//     arguments, 7381/15 + name for too many (more than 9 never fit).
// Blanks, CR and LF are dropped before checking; positions count them.
CompileResult ccCompile(std::string_view text, CompiledFormula& out);

// Splits a checked text into tokens (wrapped in "(" ")"; "" becomes "0"),
// filling out; errors set result as ccCompile lists them, positions counted
// in text (code 12 and the "+" error go on, the others stop; a later error
// overwrites an earlier one).
void ccTokenize(CompiledFormula& out, CompileResult& result, std::string_view text);

// The test run's messages: a call whose argument count is outside its
// catalog row's range (too many or too few), and a token that cannot be
// worked out (a comma outside a function's brackets, else the token code).
std::string ccArgCountText(const std::string& name, bool tooMany);
std::string ccStrayTokenText(int16_t token);

// A formula that is one number (3 tokens) or 0 minus a number (5 tokens,
// the middle one "-") as that number's text; otherwise fallback.
std::string ccConstantFormulaText(const CompiledFormula& f, const std::string& fallback);

// Token and character predicates shared with the evaluator and the editor.
bool ccIsFunctionToken(int16_t token);   // -32701..-32500
bool ccIsOperatorToken(int16_t token);   // + - * / %
bool ccIsOperandToken(int16_t token);    // 0..1000
bool ccIsDigit(std::string_view ch);     // "0".."9" ("" is none)
bool ccIsOperatorChar(std::string_view ch);  // - + / * %
bool ccIsFormulaPunct(std::string_view ch);  // , - + / * ( )
// ccIsNameChar and ccIsBlankChar are in core/ccmath.h.
