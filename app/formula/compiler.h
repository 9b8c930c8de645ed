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
// meaningful with -1.
struct CompileResult {
    std::string message;
    int16_t code = -1;
};

// Compiles text into out. Errors carry the language texts 1155 and 1156:
//  1  a character outside letters, digits and "+-*/().,%" (1155/1 + it); a
//     number that does not read (1156/1); "+" not after an operand or ")"
//     (1155/2); empty brackets of a function that needs arguments (1155/4 +
//     name); ")" or "," after "," or "," after "(" (1156/0 with the formula
//     up to one past the offending character); more than 257 tokens or
//     constants or a text over 32,767 characters (1155/2);
//  2..11  the check pass (1155/2): 2 more ")" than "(", 3 a letter not
//     followed by a letter or "(", 4 a number before "(", 5 a misplaced
//     operator, 6 an operator after "(" (other than "-") or before ")",
//     7 ")" before a digit or letter, 8 "()" not after a name or ")(",
//     9 "." not between digits, 10 a second "." in a number, 11 brackets
//     left open;
//  12 a name that is no catalog function (1155/0 + name);
//  0  the test run: 1155/3 + token code, or 1155/4 + function name for too
//     few or too many arguments (more than 9 never fit).
// Blanks, CR and LF are dropped before checking.
CompileResult ccCompile(std::string_view text, CompiledFormula& out);

// Splits a checked text into tokens (wrapped in "(" ")"; "" becomes "0"),
// filling out; errors set result's code and message as ccCompile lists them
// (code 12 and the "+" error go on, the others stop; a later error
// overwrites an earlier one).
void ccTokenize(CompiledFormula& out, CompileResult& result, std::string_view text);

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
