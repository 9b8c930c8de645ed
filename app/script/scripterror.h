// Error numbers and texts of the script language, and the exception that
// carries a script error inside the interpreter.
//
// Run-time errors use the language's numbers (5 to 501) and English texts;
// syntax errors use the 1000 range. ScriptError never leaves the script
// library: the control layer turns it into its Error record.
#pragma once

#include <cstdint>
#include <string>

namespace vbs {

// Run-time errors.
inline constexpr int32_t kErrInvalidCall = 5;        // Invalid procedure call or argument
inline constexpr int32_t kErrOverflow = 6;           // Overflow
inline constexpr int32_t kErrOutOfMemory = 7;        // Out of memory
inline constexpr int32_t kErrSubscript = 9;          // Subscript out of range
inline constexpr int32_t kErrArrayLocked = 10;       // This array is fixed or temporarily locked
inline constexpr int32_t kErrDivByZero = 11;         // Division by zero
inline constexpr int32_t kErrTypeMismatch = 13;      // Type mismatch
inline constexpr int32_t kErrOutOfString = 14;       // Out of string space
inline constexpr int32_t kErrOutOfStack = 28;        // Out of stack space
inline constexpr int32_t kErrInternal = 51;          // Internal error
inline constexpr int32_t kErrSubNotDefined = 35;     // Sub or Function not defined
inline constexpr int32_t kErrPermission = 70;        // Permission denied
inline constexpr int32_t kErrObjectNotSet = 91;      // Object variable not set
inline constexpr int32_t kErrForNotInit = 92;        // For loop not initialized
inline constexpr int32_t kErrInvalidNull = 94;       // Invalid use of Null
inline constexpr int32_t kErrObjectRequired = 424;   // Object required
inline constexpr int32_t kErrCannotCreate = 429;     // ActiveX component can't create object
inline constexpr int32_t kErrNoSuchMember = 438;     // Object doesn't support this property or method
inline constexpr int32_t kErrWrongArgs = 450;        // Wrong number of arguments or invalid property assignment
inline constexpr int32_t kErrNotCollection = 451;    // Object not a collection
inline constexpr int32_t kErrUndefined = 500;        // Variable is undefined
inline constexpr int32_t kErrIllegalAssign = 501;    // Illegal assignment
inline constexpr int32_t kErrClassNotDefined = 506;  // Class not defined

// Syntax errors.
inline constexpr int32_t kErrSyntax = 1002;              // Syntax error
inline constexpr int32_t kErrExpectedParen = 1005;       // Expected ')'
inline constexpr int32_t kErrExpectedIdent = 1010;       // Expected identifier
inline constexpr int32_t kErrExpectedEqual = 1011;       // Expected '='
inline constexpr int32_t kErrExpectedIf = 1012;          // Expected 'If'
inline constexpr int32_t kErrExpectedTo = 1013;          // Expected 'To'
inline constexpr int32_t kErrExpectedEnd = 1014;         // Expected 'End'
inline constexpr int32_t kErrExpectedFunction = 1015;    // Expected 'Function'
inline constexpr int32_t kErrExpectedSub = 1016;         // Expected 'Sub'
inline constexpr int32_t kErrExpectedThen = 1017;        // Expected 'Then'
inline constexpr int32_t kErrExpectedWend = 1018;        // Expected 'Wend'
inline constexpr int32_t kErrExpectedLoop = 1019;        // Expected 'Loop'
inline constexpr int32_t kErrExpectedNext = 1020;        // Expected 'Next'
inline constexpr int32_t kErrExpectedCase = 1021;        // Expected 'Case'
inline constexpr int32_t kErrExpectedSelect = 1022;      // Expected 'Select'
inline constexpr int32_t kErrExpectedExpr = 1023;        // Expected expression
inline constexpr int32_t kErrExpectedStatement = 1024;   // Expected statement
inline constexpr int32_t kErrExpectedEndOfStmt = 1025;   // Expected end of statement
inline constexpr int32_t kErrExpectedInteger = 1026;     // Expected integer constant
inline constexpr int32_t kErrExpectedWhileUntil = 1027;  // Expected 'While', 'Until' or end of statement
inline constexpr int32_t kErrExpectedWith = 1029;        // Expected 'With'
inline constexpr int32_t kErrUnterminatedString = 1033;  // Unterminated string constant
inline constexpr int32_t kErrInvalidCharacter = 1032;    // Invalid character
inline constexpr int32_t kErrInvalidExit = 1039;         // Invalid 'exit' statement
inline constexpr int32_t kErrInvalidForVar = 1040;       // Invalid 'for' loop control variable
inline constexpr int32_t kErrNameRedefined = 1041;       // Name redefined
inline constexpr int32_t kErrMustBeFirst = 1042;         // Must be first statement on the line
inline constexpr int32_t kErrParensOnSub = 1044;         // Cannot use parentheses when calling a Sub
inline constexpr int32_t kErrExpectedLiteral = 1045;     // Expected literal constant
inline constexpr int32_t kErrExpectedIn = 1046;          // Expected 'In'
inline constexpr int32_t kErrTooDeep = 1002;             // nesting too deep: reported as a syntax error

// A script stopped by the user after the time-out question (not catchable
// by On Error Resume Next).
inline constexpr int32_t kErrStopped = -2147467260;   // 0x80004004

// The English text of an error number ("" for numbers without one).
std::string errorDescription(int32_t number);

// A script error on its way to the handler of the running statement or to
// the control layer. line/column are filled where they are known (syntax
// errors: the token; run-time errors: the control layer adds the statement).
struct ScriptError {
    int32_t number = 0;
    std::string description;
    std::string source;
    int line = 0;     // 1-based, 0: not known
    int column = 0;   // 0-based
    bool fatal = false;   // ends the run whatever the error handling
};

// Throws the error number with its standard text.
[[noreturn]] void raise(int32_t number);
// Throws the error number with the given text (empty: the standard text).
[[noreturn]] void raise(int32_t number, std::string description);

}  // namespace vbs
