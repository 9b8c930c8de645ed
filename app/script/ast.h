// The syntax tree of a script text: expressions, statements and procedures,
// with every name resolved to its storage before the text runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/variant.h"
#include "script/varops.h"

namespace vbs {

// Where a resolved name lives.
enum class Where : uint8_t {
    None,
    Local,       // slot of the running procedure's frame
    Global,      // slot of the global table
    Undefined,   // not declared under Option Explicit: error 500 when used
};

enum class EK : uint8_t {
    Literal,     // value
    Name,        // a name as parsed (args when written with parentheses)
    Var,         // a variable: where/slot
    Index,       // a variable with arguments: array element or default member
    ProcCall,    // a script procedure: index, args
    Builtin,     // a runtime-library function: index, args
    Member,      // obj.name[(args)]: lhs is the object
    WithObj,     // the object of the innermost With: where/slot
    Apply,       // (value)(args): lhs is the value
    Neg,         // -lhs
    Not,         // Not lhs
    Binary,      // lhs op rhs
    Missing,     // an argument left empty between commas
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    EK kind = EK::Literal;
    BinOp op = BinOp::Add;
    bool literal = false;   // a literal constant of the text (comparison rules)
    bool paren = false;     // written in parentheses: passed by value
    bool hasArgs = false;   // written with an argument list
    bool pure = true;       // no procedure or object call inside (safe to reorder)
    bool omits = false;     // an argument is left empty ("f(a, , c)")
    Where where = Where::None;
    int line = 0;
    int column = 0;
    int height = 1;         // levels of the tree below and including this node
    int32_t slot = -1;      // variable slot, procedure or builtin index
    Variant value;          // literal value
    std::string name;       // lower-case name (Name, Member)
    std::string spelled;    // the name as written
    ExprPtr lhs, rhs;
    std::vector<ExprPtr> args;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

enum class SK : uint8_t {
    Nop, Assign, Set, Call, Dim, ReDim, Erase, Const,
    If, Select, For, ForEach, Do, While, Exit, With, OnErrorResume, OnErrorGoto0,
};

enum class ExitKind : uint8_t { Do, For, Sub, Function };

// One branch of If (conditions: one) or Select (the Case values).
struct Branch {
    std::vector<ExprPtr> conds;
    Block body;
};

struct Stmt {
    SK kind = SK::Nop;
    int line = 0;
    int column = 0;
    ExprPtr target;   // Assign/Set/For/ForEach: the variable; Call: the call
    ExprPtr value;    // Assign/Set: the value; For: start; ForEach: collection;
                      // Do/While/Select/With: the expression
    ExprPtr to, step;   // For
    std::vector<ExprPtr> list;   // Dim/ReDim/Erase/Const: Name nodes (Dim/ReDim:
                                 // args are the bounds; Const: rhs the value)
    std::vector<Branch> branches;   // If, Select
    Block body;       // loops, With
    Block elseBody;   // If, Select (Case Else)
    bool hasElse = false;
    bool preserve = false;      // ReDim Preserve
    bool condAtEnd = false;     // Do ... Loop While/Until
    bool until = false;         // Until instead of While
    bool appendInPlace = false; // Assign x = x & e: append e to x's string
    bool illegal = false;       // Assign to a constant or object: error 501
    ExitKind exit = ExitKind::Do;
    Where withWhere = Where::None;   // With: the hidden slot of its object
    int32_t withSlot = -1;
};

struct Param {
    std::string name;   // lower case
    bool byVal = false;
};

// A Sub or Function of a text.
struct Proc {
    std::string name;      // lower case
    std::string spelled;
    bool isFunction = false;
    int line = 0;
    std::vector<Param> params;   // locals 0..n-1
    int32_t resultSlot = -1;     // Function: its value's local slot
    int32_t localCount = 0;
    // Implicit locals that stand for a global when one of that name exists
    // when the procedure is called: (local slot, name).
    std::vector<std::pair<int32_t, std::string>> dynamicLocals;
    Block body;
    std::shared_ptr<const std::vector<std::string>> lines;   // its text's lines
};

// A parsed text.
struct Program {
    Block body;
    std::vector<std::shared_ptr<Proc>> procs;
    bool optionExplicit = false;
    std::shared_ptr<const std::vector<std::string>> lines;
};

}  // namespace vbs
