// The shared current action and the published name lists.
#include "curaction.h"

#include "actionline.h"

// Keeps the program-wide action and name lists, and converts between an action line and its record
// by way of ActionParams.
ActionLineRec CurrentAction;
VarNameLists SharedVarNameLists;

bool bbActionLineToRec(const std::string& line, ActionLineRec& rec) {
    ActionParams params;
    const bool ok = bbParseActionLine(line, rec.key, params);
    // Runs after a failed parse too, so old parameters never survive; p[4] and reserved stay
    // untouched.
    for (size_t i = 0; i < params.size(); ++i) rec.p[i] = params[i];
    return ok;
}

std::string bbActionLineFromRec(const ActionLineRec& rec) {
    ActionParams params;
    for (size_t i = 0; i < params.size(); ++i) params[i] = rec.p[i];
    return bbBuildActionLine(rec.key, params);
}

void bbEmptyVarNameLists(VarNameLists& lists) {
    lists = VarNameLists{};
}
