// A frame of script variables: the locals of one script run, which formulas
// and format strings see through their calculation context.
//
// A plain value type. Each entry keeps the variable's name, its two keys
// (ccNameKey and ccTextKey of the name, core/ccmath.h), through which
// formulas name variables, and its value text, in the order the variables
// were made. The action engine owns the operations on frames (looking up,
// setting, the global and static lists); lower layers only carry frames.
#pragma once

#include <string>
#include <vector>

struct VarEntry {
    std::string name;
    std::string nameKey;   // ccNameKey(name)
    std::string textKey;   // ccTextKey(name)
    std::string value;
    bool operator==(const VarEntry&) const = default;
};

struct VarFrame {
    std::vector<VarEntry> entries;
    bool operator==(const VarFrame&) const = default;
};
