// Settings the query and sort engine takes from the open database and the
// library's trace file.
#pragma once

#include <functional>
#include <string_view>

#include "codepages.h"

namespace strovane {

// Receives one trace line (without the line end) while the trace file is open.
using TraceFn = std::function<void(std::string_view line)>;

struct EngineOptions {
    // The database's code page: case-insensitive comparisons use its case table.
    int codePage = cp::kDefaultCodePage;
    // The decimal separator numbers are read with ('.' or ','); the other one
    // is the foreign separator that query operands are rewritten from
    // (flProbeDecimalSeparator gives the user's).
    char decimalSeparator = '.';
    // Trace sink; empty while no trace file is open.
    TraceFn trace;
};

// The program's request that the sorts and queries going now end early
// (ffStopRuns): a run that sees it stops at its next check (every few
// thousand records) and gives nothing (a query no records, a sort the
// identity). It stays set until the program clears it.
void flSetRunsStopped(bool on);
bool flRunsStopped();

}  // namespace strovane
