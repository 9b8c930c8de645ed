// The action dispatcher: entry and end steps common to every action, the
// trace of running actions, the breakpoint stop and the registry of
// handlers by key.
#include "dispatcher.h"

#include <exception>
#include <map>
#include <set>

#include "actionhooks.h"
#include "actionline.h"
#include "catalog.h"
#include "consent.h"
#include "core/dblog.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "ftpcreds.h"
#include "persist/lookups.h"
#include "records/textexpand.h"
#include "variables.h"

// Runs one action at a time by key, and lets an action start others before it ends. Libraries fill
// a key-to-handler map; a call then passes the depth limit, goes on the trace, may stop for the
// debugger, and reaches its handler after the catalog, record and consent checks. Script text
// branches off to the interpreter before those checks. The counters and debugger flags here are
// global and shared by nested calls, so a guard object undoes the depth and trace changes on
// return, and the outermost call clears the flags.
int16_t ActionStackN = 0;
int16_t ActionRunning = 0;
int16_t DebugStepMode = 0;
int16_t DebugStopFlag = 0;
int16_t DebugSkipFlag = 0;
VarFrame DebugVarFrame;

namespace {

// Being a local static, the map is built on first use, so a registration made during static
// initialization already finds it.
std::map<std::string, ActionHandler>& registry() {
    static std::map<std::string, ActionHandler> handlers;
    return handlers;
}

// The keys registered since the registration pass began, and those of them
// registered more than once in it.
struct RegistrationPass {
    std::set<std::string> keys;
    std::vector<std::string> twice;
};

RegistrationPass& pass() {
    static RegistrationPass p;
    return p;
}

// The trace stack: one description per running action, innermost last.
std::vector<std::string>& trace() {
    static std::vector<std::string> stack;
    return stack;
}

// Keys whose consent gate is the file system.
bool needsFileConsent(const std::string& key) {
    return key == "writefile" || key == "dircreate" || key == "dirdelete" || key == "deletefiles";
}

// Runs the end steps of one admitted call whatever way the call leaves:
// depth down, trace popped, debug log, flags.
class EndSteps {
public:
    EndSteps(const std::string& key, int16_t scriptLine, bool pushed)
        : key_(key), scriptLine_(scriptLine), pushed_(pushed) {}
    // A copy would run the end steps a second time and lower the depth twice for one call.
    EndSteps(const EndSteps&) = delete;
    EndSteps& operator=(const EndSteps&) = delete;
    ~EndSteps() {
        if (ActionStackN > 0) --ActionStackN;
        // A call that found the trace full pushed nothing and must not pop its caller's entry. The
        // trace can also be empty here if bbTraceClear ran during the action.
        if (pushed_ && !trace().empty()) trace().pop_back();
        // The depth is already lowered, so this shows the same StackN as the call's begin line: an
        // outermost action logs 0 both times.
        txtDebugLog("Action Done: " + key_ + ", StackN=" + std::to_string(ActionStackN), "debug");
        // Debugger answers last for one outermost run: nested calls leave the flags for the script
        // around them to read.
        if (ActionStackN == 0) {
            DebugStopFlag = 0;
            DebugSkipFlag = 0;
            DebugStepMode = 0;
        }
        if (scriptLine_ == 0) ActionRunning = 0;
    }

private:
    const std::string& key_;
    int16_t scriptLine_;
    bool pushed_;
};

// The parameters as the trace and the logs may show them: passwords
// replaced by "***".
ActionParams maskedParams(const std::string& key, const ActionParams& p) {
    // Works on a copy, because the handler still needs the real password.
    ActionParams out = p;
    if (key == "opendb") {
        if (!out[2].empty()) out[2] = "***";
    } else if (bbIsFtpAction(key) && !bbFtpKeepsPasswordOutside(out)) {
        // A line that keeps its password outside holds "login@host" only.
        const size_t colon = out[1].find(':');
        // Everything after the first colon goes, the host included: "bob:pw@host" becomes
        // "bob:***".
        if (colon != std::string::npos) out[1] = out[1].substr(0, colon + 1) + "***";
    }
    return out;
}

std::string maskedActionLine(const std::string& key, const ActionParams& params) {
    return bbBuildActionLine(key, maskedParams(key, params));
}

}  // namespace

// ---- registry ---------------------------------------------------------------

void bbRegisterAction(const std::string& key, ActionHandler handler) {
    // A key registered three times in one pass is listed twice. Unregistering does not clear it
    // from the pass, so registering it again also counts as a repeat.
    if (!pass().keys.insert(key).second) pass().twice.push_back(key);
    registry()[key] = std::move(handler);
}

void bbBeginActionRegistration() {
    pass() = {};
}

std::vector<std::string> bbActionsRegisteredTwice() { return pass().twice; }

void bbUnregisterAction(const std::string& key) {
    registry().erase(key);
}

const ActionHandler* bbActionHandler(const std::string& key) {
    const auto it = registry().find(key);
    // An empty handler counts as none. The pointer leads into the map and dangles once the key is
    // unregistered.
    return it == registry().end() || !it->second ? nullptr : &it->second;
}

std::vector<std::string> bbRegisteredActionKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, handler] : registry())
        if (handler) keys.push_back(key);
    return keys;
}

// ---- trace ------------------------------------------------------------------

std::string bbTraceTop() {
    return trace().empty() ? std::string() : trace().back();
}

int32_t bbTraceCount() {
    return static_cast<int32_t>(trace().size());
}

void bbTraceClear() {
    trace().clear();
}

// ---- dispatcher -------------------------------------------------------------

int16_t bbDebugStop(const VarFrame& frame) {
    // Cleared before asking, so stepping goes on only if the new answer turns it on again.
    if (DebugStepMode != 0) DebugStepMode = 0;
    DebugVarFrame = frame;
    const int16_t answer = actionHooks().debuggerAnswer();
    switch (answer) {
    case 2:
    case 3:
        DebugStepMode = -1;
        break;
    case 4:
        DebugSkipFlag = -1;
        DebugStepMode = -1;
        break;
    case 5:
        DebugStopFlag = -1;
        break;
    default:
        break;
    }
    return answer;
}

std::string bbExecAction(const std::string& key, ActionParams& params, RecordRec& record,
                         ActionHost* host, VarFrame& vars, int16_t breakpoint, int16_t scriptLine) {
    if (scriptLine == 0 && ActionStackN <= kMaxActionDepth) ActionRunning = -1;
    ActionCall call{key, params, record, host, vars, breakpoint, scriptLine};
    call.result = "0";
    txtDebugLog("Making Action Begin: " + key + ", StackN=" + std::to_string(ActionStackN), "debug");
    bbSetVar(GlobalVars, "SYS:result", "0");
    // Entry depths 0 to 40 run, which allows 41 nested actions. A refused call leaves before the
    // depth, the trace or the guard is touched, so there is nothing to undo.
    if (ActionStackN > kMaxActionDepth) {
        bbLogScriptError(glMsgArg(txtGet(600, 0), key));
        return {};
    }
    ++ActionStackN;
    bool pushed = false;
    if (bbTraceCount() < kActionTraceSlots) {
        trace().push_back(bbDescribeActionLine(maskedActionLine(key, params), true));
        pushed = true;
    }
    // Declared outside the try block, so the trace still names this action while a catch branch
    // logs its error.
    const EndSteps end(key, scriptLine, pushed);
    try {
        if (breakpoint == -1) {
            const int16_t answer = bbDebugStop(vars);
            // Answers 1 and 2 run the action; any other skips it with result "0", leaving the
            // flags bbDebugStop set to the caller.
            if (answer != 1 && answer != 2) return call.result;
        }
        if (key == "script") {
            bbRunScriptText(params[0], record, host, vars);
            return call.result;
        }
        const int32_t index = bbFindAction(key);
        if (index < 0) return call.result;
        const bool canRead = actionHooks().recordReadable(record.id);
        // A new record (-88) passes even if it cannot be read yet.
        if (!canRead && record.id != -88 && ActionCatalog[static_cast<size_t>(index)].needsRecord > 0) {
            bbLogScriptError("The action can not be executed without record");
            return call.result;
        }
        call.formIndex = frFormIndex(record.formId);
        if (needsFileConsent(key) && !bbAskConsent(kGateFileSystem, key)) return call.result;
        const ActionHandler* found = bbActionHandler(key);
        if (!found) return call.result;
        // Calling through the map's own entry would destroy the running function if the handler
        // replaced or unregistered its key.
        const ActionHandler handler = *found;  // the registry may change while it runs
        handler(call);
    } catch (const std::exception& e) {
        bbLogScriptError(e.what());
        // Drops whatever result the handler had set before it threw.
        call.result = "0";
    } catch (...) {
        bbLogScriptError("Unexpected error");
        call.result = "0";
    }
    return call.result;
}

// ---- conventions ------------------------------------------------------------

std::string bbExpanded(const ActionCall& call, int j) {
    return toExpandText(call.p[static_cast<size_t>(j)], call.record, call.vars);
}

std::string bbTrimmed(const ActionCall& call, int j) {
    // Trimming comes after expansion, so blanks brought in by a variable's value go too.
    return txtTrimBlanks(bbExpanded(call, j));
}

std::string bbModeWord(std::string_view text) {
    // A shorter text is returned whole: "ab" stays "ab", and an empty text stays empty.
    return std::string(text.substr(0, 3));
}

double bbNumber(std::string_view text) {
    return ccVal(text);
}

int32_t bbLong(std::string_view text) {
    return repSafeLong(ccVal(text));
}
