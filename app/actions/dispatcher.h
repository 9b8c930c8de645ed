// The action dispatcher: bbExecAction runs one action (a key, four
// parameter texts, a context record, a host window and a variables frame)
// and returns its result text. Every action of the program ends here:
// script lines, buttons, element events, stored queries, timers, user
// functions, page links and network requests.
//
// The dispatcher does the work common to all actions (debug log, nesting
// limit, trace of running actions, breakpoint stop, catalog and record
// checks, file-system consent) and then runs the handler registered for the
// key. Handlers live with the code that owns what they do; each library
// registers its handlers by key (bbRegisterAction), so the engine knows no
// window and every handler can be tested on its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

class ActionHost;

// p0..p3 of an action as stored in its action line.
using ActionParams = std::array<std::string, 4>;

// What a handler receives: the call's arguments (by reference, as the
// callers keep them) and the result it sets.
struct ActionCall {
    const std::string& key;     // the action key, as the caller wrote it
    ActionParams& p;            // p0..p3, raw (see the convention helpers)
    RecordRec& record;          // context record: id -1 or 0 none, -88 new
    ActionHost* host;           // the window that shows the record (may be null)
    VarFrame& vars;             // the caller's local variables
    int16_t breakpoint = 0;     // -1: the debugger stopped before the action
    int16_t scriptLine = 0;     // -1: runs as a line of a running script
    int32_t formIndex = -1;     // FormsTable position of the record's form; -1 none
    std::string result = "0";   // the action's result ("0" unless set)
};

// A branch of the dispatcher. A handler that throws std::exception ends
// the action: the message is reported (bbLogScriptError) and the result is
// "0"; the dispatcher's end steps run in every case.
using ActionHandler = std::function<void(ActionCall& call)>;

// ---- registry ---------------------------------------------------------------

// Registers (or replaces) the handler of key. Keys compare exactly
// (case-sensitively), as the dispatcher's branches do. Each key has one
// owner: a key registered a second time within one registration pass is
// noted (bbActionsRegisteredTwice) and the later handler kept.
void bbRegisterAction(const std::string& key, ActionHandler handler);
// Begins a registration pass (the program's start, suInstallProgram):
// forgets which keys were registered before, so that a start repeated in
// one process (tests) is not taken for a second owner.
void bbBeginActionRegistration();
// The keys registered more than once since the pass began, in the order of
// their second registration.
std::vector<std::string> bbActionsRegisteredTwice();
// Removes the handler of key (tests). Nothing when none is registered.
void bbUnregisterAction(const std::string& key);
// The handler of key, null when none is registered.
const ActionHandler* bbActionHandler(const std::string& key);
// Every registered key, sorted.
std::vector<std::string> bbRegisteredActionKeys();

// ---- dispatcher -------------------------------------------------------------

// Runs an action and returns its result ("0" unless the handler sets
// another; "" when refused by the nesting limit). breakpoint -1 stops in the
// debugger first; scriptLine -1 marks a line of a running script.
std::string bbExecAction(const std::string& key, ActionParams& params, RecordRec& record,
                         ActionHost* host, VarFrame& vars, int16_t breakpoint, int16_t scriptLine);

// The breakpoint stop: copies frame into DebugVarFrame, asks the debugger
// (actionHooks().debuggerAnswer) and sets the debugger flags from its
// answer (2, 3: step mode; 4: skip and step mode; 5: stop). Returns the
// answer.
int16_t bbDebugStop(const VarFrame& frame);

// Deepest nesting that still runs (depth on entry); a call made at a
// greater depth is refused.
inline constexpr int16_t kMaxActionDepth = 40;
// Slots of the trace stack.
inline constexpr int32_t kActionTraceSlots = 257;

// Dispatcher state, one copy for the program (the UI thread only).
extern int16_t ActionStackN;      // actions running now
extern int16_t ActionRunning;     // -1 while an action that is not a script line runs
extern int16_t DebugStepMode;     // -1: the interpreter stops before its next line
extern int16_t DebugStopFlag;     // -1: the script run ends
extern int16_t DebugSkipFlag;     // -1: the skipped line's result is not stored
extern VarFrame DebugVarFrame;    // the frame of the action the debugger stopped at

// The description of the innermost running action ("" when none runs).
std::string bbTraceTop();
// Number of trace slots in use.
int32_t bbTraceCount();
// Empties the trace stack (closing the database).
void bbTraceClear();

// ---- conventions shared by the handlers ---------------------------------------

// Parameter j (0..3) expanded for the call's record and frame (toExpandText).
std::string bbExpanded(const ActionCall& call, int j);
// Parameter j expanded, then leading and trailing blanks removed.
std::string bbTrimmed(const ActionCall& call, int j);
// The mode word of a text: its first three characters (compared
// case-sensitively by the caller).
std::string bbModeWord(std::string_view text);
// A text as a number (ccVal).
double bbNumber(std::string_view text);
// A text as a 32-bit integer: ccVal rounded half to even, 0 outside range.
int32_t bbLong(std::string_view text);
