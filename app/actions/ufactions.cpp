// User-function actions: branches of the dispatcher that run the body of a
// user function.
#include "ufactions.h"

#include <array>
#include <string>
#include <vector>

#include "actionhooks.h"
#include "actionline.h"
#include "changegate.h"
#include "core/idlist.h"
#include "dispatcher.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "variables.h"

namespace {

// The position of the user function whose id is the text; -1 with the
// message reported when there is none.
int32_t findFunction(const std::string& idText) {
    const int16_t index = suUserFunctionIndex(bbLong(idText));
    if (index < 0) bbLogScriptError("User function with ID=" + idText + " was not found");
    return index;
}

// A new frame for one call: "result" = "0" and the arguments from p[firstArg]
// on, expanded for context with the caller's variables.
VarFrame callFrame(const ActionCall& call, int32_t function, int32_t firstArg) {
    VarFrame frame;
    bbSetVar(frame, "result", "0", true);
    const std::array<std::string, 5> params = {call.p[0], call.p[1], call.p[2], call.p[3], std::string()};
    bbBindUserFunctionArgs(frame, call.vars, function, firstArg, params, call.record);
    return frame;
}

const std::string& functionBody(int32_t function) {
    return UserFunctionList.items[static_cast<size_t>(function)].action;
}

bool recordMayBeRead(int32_t id) {
    return actionHooks().recordReadable(id);
}

void callFunction(ActionCall& call) {
    const int32_t function = findFunction(call.p[0]);
    if (function < 0) return;
    VarFrame frame = callFrame(call, function, 1);
    // The body runs as a script line of its own, one level deeper.
    bbRunActionLineWithVars(functionBody(function), call.record, call.host, frame, call.breakpoint, -1);
    call.result = bbGetVar(frame, "result");
}

void callForRecords(ActionCall& call) {
    const int32_t function = findFunction(call.p[1]);
    if (function < 0) return;
    int32_t count = 0;
    std::vector<int32_t> ids;
    bbSplitIds(bbGetVar(call.vars, call.p[0]), ids, count, " ");
    if (bbBeginRecordChange(bbJoinIds(ids, count, " ")) == 0) return;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = ids[static_cast<size_t>(i)];
        if (!recordMayBeRead(id)) continue;
        RecordRec record;
        neLoadAdRec(id, record, false, false);
        // The arguments are expanded for the action's own record.
        VarFrame frame = callFrame(call, function, 2);
        bbRunActionLineWithVars(functionBody(function), record, call.host, frame, call.breakpoint, -1);
        neSaveRecord(record, false, false);
    }
    bbSetVar(GlobalVars, "SYS:result", "1");
    call.result = "1";
}

}  // namespace

void bbInstallUserFunctionActions() {
    bbRegisterAction("ufunction", callFunction);
    bbRegisterAction("op_on_recs", callForRecords);
}
