// The formula evaluator: computes a compiled formula for one record by
// reducing its token list in place, pass after pass (innermost bracket
// groups and function calls first) until one operand is left, and the 37
// formula functions. The same machinery runs in check mode for the
// compiler's test run.
//
// Every arithmetic result is clamped to +-1e100; division and remainder by
// zero give 0. A formula must come down to one token within 50 passes (the
// outer bracket pair counts as one level); otherwise the result is 0 and the
// database log gets a line. Fields, records, folders, queries, runs and
// variables are read through the registered FormulaHost; without one those
// functions give 0.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/compiledformula.h"
#include "formula/formulahost.h"

// Set when the user cancels function 15's question: every later function 15
// gives 0 without asking until the caller (a formula-field calculation)
// clears it.
extern int16_t AskNumberCancelled;

// The value of f for the context; f itself is left untouched (a copy is
// reduced). In check mode (context.checkMode -1) functions are not computed:
// they give 1 and check their argument count, and context.errorCode /
// errorText report the first problem.
double ccEvaluate(CalcContext& context, const CompiledFormula& f);

// The same on f itself, whose tokens and constants are consumed.
double ccCalculate2(CalcContext& context, CompiledFormula& f);

// Reduces the run of tokens first..last (0-based positions) of f to one
// value: "*", "/" and "%" from left to right, then "+" and "-". mode 0 puts
// the value's operand where the "(" before the run stood and removes the run
// and its ")"; mode 1 puts it one further left (on the function token before
// the "("); mode -1 only removes the two tokens after first. A run that does
// not start with an operand writes "Error: ccDo" to the database log and
// removes nothing. In check mode a run holding anything but operands and
// operators sets the context's error (ccStrayTokenText: a comma outside a
// function's brackets, else text 1155 line 3 and the token code).
// Returns the run's value (0 for a run that does not fit the formula).
double ccDo(CalcContext& context, CompiledFormula& f, int16_t first, int16_t last, int16_t mode);

// Function `token` (a function token) with args[0..count-1]; omitted
// trailing arguments up to the catalog's maximum are 0. Sets context.isDate
// (-1 for the date functions 8, 9 and 11). A result that is not finite is
// clamped to +-1e100 (NaN gives 0). Unknown function numbers give 0.
double ccCallFunction(CalcContext& context, int16_t token, std::array<double, 9>& args,
                      int16_t count);

// An aggregate over ids[first .. first + count - 1] of the field's values
// (records of form only, and with excludeSelf not the computed field of the
// computed record): mode 0 sum, 1 sum of squares, 2 average, 3 count, 4
// minimum, 5 maximum, 6 the first record's value, 7 the last's (no filter);
// other modes 0. After 2 seconds each further record refreshes the
// please-wait panel.
double ccAggregate(CalcContext& context, int32_t count, const std::vector<int32_t>& ids,
                   int32_t formId, int32_t fieldId, int16_t mode, bool excludeSelf,
                   int32_t first);

// How many arguments formula function number n reads (-1: no such function).
int ccFunctionArgsRead(int n);
