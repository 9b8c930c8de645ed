// Script texts for tests: a script action line made of lines, the lines of
// one, and a parameter of an action line, through the program's own
// routines, so that a test can put a script into a setting and read back
// what it holds.
#pragma once

#include <string>

#include "actions/actionline.h"
#include "actions/dispatcher.h"
#include "actions/scriptlines.h"
#include "persist/headhooks.h"

namespace kzmtest {

// A script action line of the given lines.
inline std::string scriptOf(const ScriptLines& lines) {
    return neActionLine("script", bbScriptToText(static_cast<int32_t>(lines.size()), lines));
}

// The lines of a script action line (none for another line).
inline ScriptLines linesOf(const std::string& action) {
    std::string key;
    ActionParams p;
    ScriptLines lines;
    if (bbParseActionLine(action, key, p) && key == "script") bbScriptFromText(p[0], lines);
    return lines;
}

// Parameter n of an action line; "(none)" when it has none there.
inline std::string paramOf(const std::string& action, size_t n) {
    std::string key;
    ActionParams p;
    return bbParseActionLine(action, key, p) && n < p.size() ? p[n] : std::string("(none)");
}

}  // namespace kzmtest
