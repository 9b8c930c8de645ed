// The reference for setting a value into a parameter string: the whole
// string taken apart (ParParse) and written again in the current layout,
// as ParSet once did. ParSet, which now changes the string in place, must
// give the same bytes; the head benchmark times both.
#pragma once

#include <string>
#include <vector>

#include "core/partext.h"

namespace kzmtest {

inline std::string parRewritten(const std::string& s, const std::string& name,
                                const std::string& value) {
    std::vector<std::string> names, values;
    ParParse(s, names, values);
    bool replaced = false;
    for (size_t i = 0; i < names.size() && !replaced; ++i)
        if (names[i] == name) {
            values[i] = value;
            replaced = true;
        }
    if (!replaced) {
        names.push_back(name);
        values.push_back(value);
    }
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += "\x07\x06" + names[i] + "\x07" + values[i];
    return out + "\x07";
}

}  // namespace kzmtest
