// The caption expressions of group rows.
//
// A caption is a small expression: terms joined with "&", each term one of
//   'text'            a literal text ('' inside stands for one quote)
//   "text"            the same with double quotes
//   123, -1.5         a number, shown as written
//   GroupColCaption   the caption of the grouping column
//   GroupingValue     the group's value as shown
//   GroupCount        the number of data rows of the group
//   GroupCalc(n)      the result of the group's n-th calculation (from 1)
// Names are read without regard to case; blanks between terms are ignored.
// Example: GroupColCaption & ': ' & GroupingValue & ',' & ' Total: ' & GroupCalc(1)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct GridCaptionContext {
    std::string columnCaption;
    std::string groupingValue;
    int32_t count = 0;
    // Text of calculation n (from 1); "" for a calculation that does not exist.
    std::function<std::string(int)> calc;
};

// Evaluates a caption expression. A malformed expression (an unknown name, an
// open quote, a missing "&") gives the expression's own text, so the fault is
// visible and nothing is lost; ok (when given) tells which happened.
std::string gridEvalCaption(std::string_view expression, const GridCaptionContext& context,
                            bool* ok = nullptr);
