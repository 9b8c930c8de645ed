// The script interpreter: runs the lines of a script in the context of one
// record, one host window and one variables frame. Conditions are rule
// sets, If-Ask-Yes lines ask the user, Go To lines jump to labels, For Each
// loops run their body once per item of five sources, and every action
// line goes through the action engine with the debugger's breakpoint flag.
// The state below is shared with the engine, the debugger window and the
// main window's timer tick (UI thread only).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"
#include "scriptlines.h"

class ActionHost;
class HostForm;

// -1 while any script runs (the timer tick stays idle).
extern int16_t ScriptRunning;
// Runs in progress (nested runs included).
extern int32_t ScriptRunDepth;
// -1 once a run has ended; cleared before each action line.
extern int16_t ScriptRunEnded;
// -1: the loop whose body ran an Exit Loop stops after this pass.
extern int16_t LoopExitRequest;

// What the debugger shows: the top-level script's lines, the offset of the
// running loop body within them and the current line (from 0).
struct DebugLinesState {
    ScriptLines lines;
    int32_t count = 0;
    int32_t offset = 0;
    int32_t currentLine = 0;
    bool changed = false;  // the debugger window clears it once it has read the lines
};
extern DebugLinesState DebugLines;

// The outside database "for_sql" reads (the connection "export_start"
// opens). A source that is not connected runs no pass.
class ScriptSqlConnection {
public:
    // One row: field names with their values (nullopt for Null), in order.
    using Row = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // The rows of a query, read one at a time.
    class Rows {
    public:
        virtual ~Rows() = default;
        // The next row into row; false at the end.
        virtual bool next(Row& row) = 0;
    };
    virtual ~ScriptSqlConnection() = default;
    virtual bool connected() const = 0;
    // Opens sql; null (with error set) when the query fails.
    virtual std::unique_ptr<Rows> open(const std::string& sql, std::string& error) = 0;
};

// What the interpreter needs from other layers.
struct ScriptHooks {
    // The outside-database connection. Default: none (not connected).
    std::function<ScriptSqlConnection*()> sqlConnection = [] { return static_cast<ScriptSqlConnection*>(nullptr); };
    // The splash window, the host under which "for_recs" registers its
    // records. Default: none.
    std::function<HostForm*()> splashHost = [] { return static_cast<HostForm*>(nullptr); };
};
ScriptHooks& scriptHooks();
void scriptHooksReset();

// Copies lines (count of them) into DebugLines with the body offset and
// sets the changed flag.
void bbSaveDebugState(const ScriptLines& lines, int32_t count, int32_t offset);

// Runs lines for record in vars; offset -1 for a script, the index of the
// body's first line in the enclosing lines for a loop body. The shared
// state is restored on every way out. Returns "" or the text of the
// failure that ended the run (a block without its closing line, a failing
// outside source), which a script run (offset -1) also logs with
// bbLogScriptError; nothing is thrown.
std::string bbRunScriptLines(const ScriptLines& lines, RecordRec& record, ActionHost* host, VarFrame& vars,
                             int32_t offset);

// Reads a stored script and runs it as a script (nothing for a text of
// fewer than three fields); a failure is logged with bbLogScriptError.
// While no script runs the current line is 0.
// This is the engine's "script" runner (registered by bbInstallScripts).
void bbRunScriptTextNow(const std::string& script, RecordRec& record, ActionHost* host, VarFrame& vars);

// Clears the run state (tests, closing a database).
void bbResetScriptState();
