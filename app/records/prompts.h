// Rule value prompts and query totals.
//
// A rule value may ask the user for text when its rule set is compiled: a
// prompt is the label between "<#" and "#>" or between "[?" and "]". The
// same label (trimmed, ignoring case) is asked once per compilation. Query
// totals add sums, averages, counts, minima or maxima over the records a
// query shows; their definitions are the keys "ts_grcalc<g>f<i>" (field),
// "ts_grcalc<g>o<i>" (operation) and "ts_grcalc<g>t<i>" (title), i = 0..6.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/varframe.h"

// The prompts answered during one compilation, in the order they were
// first met.
struct PromptAnswers {
    std::vector<std::string> labels;
    std::vector<std::string> values;
};

// Replaces the prompts of value by their answers: every "<#label#>" first,
// then every "[?label]", each searched only in the text not yet substituted
// (an answer is never searched again). A label answered before in answers
// takes that answer; otherwise, with ask, the user is asked (an input box
// with the label; PromptAsked is set), else the n-th distinct prompt takes
// given[n] ("" when missing). onlyVariables becomes true when the result
// holds no "[" other than "[$"; the result is then expanded for an empty
// record (toExpandText with vars). False when the user cancelled a box
// (value then undefined).
bool adResolvePrompts(std::string& value, const std::vector<std::string>& given,
                      PromptAnswers& answers, bool& onlyVariables, bool ask, const VarFrame& vars);

// The group of totals definitions that queries use.
inline constexpr int32_t kQueryTotalsGroup = 77;
inline constexpr int kTotalsSlots = 7;

// Totals operations.
inline constexpr int16_t kTotalSum = 0, kTotalAverage = 1, kTotalCount = 2, kTotalMin = 3,
                         kTotalMax = 4;

struct QueryTotals {
    int32_t count = 0;
    std::array<int32_t, kTotalsSlots> fieldIds{};
    std::array<int16_t, kTotalsSlots> ops{};
    std::array<double, kTotalsSlots> sums{};
    std::array<std::string, kTotalsSlots> titles;
};

// The totals of group g in props: the indexes 0..6 whose field id is above
// 0, in order, without gaps.
void adReadQueryTotals(const std::string& props, int32_t g, QueryTotals& totals);
// Works out the totals over the first n of ids (values read for
// calculations: numbers, dates as serials; empty or not a number counts 0)
// and returns each title followed by its value: the number text through
// the format string (tformat) of the field's element in the form of the
// last record loaded, when it has that element. An empty result (n <= 0)
// gives "" and leaves the sums 0.
std::string adQueryTotalsText(int32_t n, const std::vector<int32_t>& ids, QueryTotals& totals);
