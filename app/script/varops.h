// The language's operators on Variants: arithmetic with its type promotion,
// concatenation, logic, and comparison.
//
// Arithmetic (+ - *) keeps the wider operand type (Byte < Integer < Long <
// Single < Double; Currency and Date as the language has them); a result that
// overflows its type moves to the next (Integer to Long to Double). "/" and
// "^" give Double; "\" and Mod round their operands to Long. Null in
// arithmetic gives Null. Failures raise ScriptError (13, 6, 11, 94).
#pragma once

#include <optional>
#include <string_view>

#include "script/variant.h"

namespace vbs {

enum class BinOp : uint8_t {
    Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
    And, Or, Xor, Eqv, Imp,
    Eq, Ne, Lt, Gt, Le, Ge, Is,
};

Variant opAdd(const Variant& a, const Variant& b);
Variant opSub(const Variant& a, const Variant& b);
Variant opMul(const Variant& a, const Variant& b);
Variant opDiv(const Variant& a, const Variant& b);
Variant opIntDiv(const Variant& a, const Variant& b);
Variant opMod(const Variant& a, const Variant& b);
Variant opPow(const Variant& a, const Variant& b);
Variant opConcat(const Variant& a, const Variant& b);   // Null & Null is Null
Variant opNeg(const Variant& a);
Variant opNot(const Variant& a);
// And Or Xor Eqv Imp: Booleans give Boolean, numbers work bitwise.
Variant opLogic(BinOp op, const Variant& a, const Variant& b);

// Three-way comparison for = <> < > <= >=: nullopt when either side is Null.
// aLiteral / bLiteral tell whether that side is a literal in the script (a
// number against a string then converts the other side to the literal's
// type); textCompare compares strings ignoring case (the code page's
// tables), else by the characters' Unicode values.
std::optional<int> compareValues(const Variant& a, const Variant& b, bool aLiteral = false,
                                 bool bLiteral = false, bool textCompare = false);
// A comparison operator's value: Boolean, or Null.
Variant opCompare(BinOp op, const Variant& a, const Variant& b, bool aLiteral, bool bLiteral);

// Strings compared by the Unicode values of their characters in the code
// page in use, or ignoring case (textCompare). Returns -1, 0 or 1.
int compareText(std::string_view a, std::string_view b, bool textCompare);

// Any binary operator.
Variant binaryOp(BinOp op, const Variant& a, const Variant& b, bool aLiteral = false,
                 bool bLiteral = false);

}  // namespace vbs
