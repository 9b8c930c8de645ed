// Error texts of the script language.
#include "script/scripterror.h"

#include <utility>

namespace vbs {

// Turns error numbers into English texts and throws them as ScriptError. Both forms of raise take
// their standard text from the one switch, and the control layer asks it again when an error
// arrives without a description. A number added to the header needs a case here too, or it is
// reported with an empty text.
std::string errorDescription(int32_t number) {
    switch (number) {
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 17: return "Can't perform requested operation";
    case 28: return "Out of stack space";
    case 35: return "Sub or Function not defined";
    case 48: return "Error in loading DLL";
    case 51: return "Internal error";
    case 70: return "Permission denied";
    case 91: return "Object variable not set";
    case 92: return "For loop not initialized";
    case 94: return "Invalid use of Null";
    case 424: return "Object required";
    case 429: return "ActiveX component can't create object";
    case 438: return "Object doesn't support this property or method";
    case 450: return "Wrong number of arguments or invalid property assignment";
    case 451: return "Object not a collection";
    case 457: return "This key is already associated with an element of this collection";
    case 500: return "Variable is undefined";
    case 501: return "Illegal assignment";
    case 506: return "Class not defined";
    // Lies outside 1000 to 1099, so the control layer keeps the source the error carries instead
    // of calling it a compilation error.
    case 5017: return "Syntax error in regular expression";
    case 32811: return "Element not found";
    case 1001: return "Out of memory";
    // Also serves kErrTooDeep, which has the same number; a second case for it would not compile.
    case 1002: return "Syntax error";
    case 1005: return "Expected ')'";
    case 1010: return "Expected identifier";
    case 1011: return "Expected '='";
    case 1012: return "Expected 'If'";
    case 1013: return "Expected 'To'";
    case 1014: return "Expected 'End'";
    case 1015: return "Expected 'Function'";
    case 1016: return "Expected 'Sub'";
    case 1017: return "Expected 'Then'";
    case 1018: return "Expected 'Wend'";
    case 1019: return "Expected 'Loop'";
    case 1020: return "Expected 'Next'";
    case 1021: return "Expected 'Case'";
    case 1022: return "Expected 'Select'";
    case 1023: return "Expected expression";
    case 1024: return "Expected statement";
    case 1025: return "Expected end of statement";
    case 1026: return "Expected integer constant";
    case 1027: return "Expected 'While', 'Until' or end of statement";
    case 1029: return "Expected 'With'";
    case 1032: return "Invalid character";
    case 1033: return "Unterminated string constant";
    case 1039: return "Invalid 'exit' statement";
    case 1040: return "Invalid 'for' loop control variable";
    case 1041: return "Name redefined";
    case 1042: return "Must be first statement on the line";
    case 1044: return "Cannot use parentheses when calling a Sub";
    case 1045: return "Expected literal constant";
    case 1046: return "Expected 'In'";
    case kErrStopped: return "Script stopped by the user";
    // An unknown number is not a failure: 1000, for example, gives an empty string.
    default: return {};
    }
}

void raise(int32_t number) {
    throw ScriptError{number, errorDescription(number), {}, 0, 0, false};
}

void raise(int32_t number, std::string description) {
    // With 13 and an empty text the error says "Type mismatch"; with 13 and a text of its own,
    // that text is kept unchanged.
    if (description.empty()) description = errorDescription(number);
    throw ScriptError{number, std::move(description), {}, 0, 0, false};
}

}  // namespace vbs
