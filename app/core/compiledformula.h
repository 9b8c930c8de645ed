// The compiled form of a math formula as other subsystems keep it: a token
// list whose operand token k reads constants[k] (0-based: the first number of
// a formula is constant 0), and
// its text form (the raw little-endian bytes of the used part), which is
// what option values store after "*opt:".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kFormulaSlots = 257;

struct CompiledFormula {
    int16_t tokenCount = 0;
    std::array<int16_t, kFormulaSlots> tokens{};
    int16_t constantCount = 0;
    std::array<double, kFormulaSlots> constants{};
    bool operator==(const CompiledFormula&) const = default;
};

// Token count, constant count (int16 each), the used tokens (int16 each),
// then the used constants (IEEE double each), little-endian, as bytes.
std::string ccCompiledToText(const CompiledFormula& f);

// Reads back a text made by ccCompiledToText. Counts outside 0..257 or a
// text too short for its counts give an empty formula.
CompiledFormula ccCompiledFromText(std::string_view text);
