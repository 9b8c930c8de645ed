// The script control: the object the program runs user scripts through. It
// keeps one global scope (variables, constants, procedures and added host
// objects) from one ExecuteStatement to the next until Reset, and reports
// the last error with its number, text, line and column.
//
//   vbs::ScriptControl sc;
//   sc.AddObject("DB", bridge);
//   if (!sc.ExecuteStatement("x = DB.GetValue(\"Name\")"))
//       show(sc.Error().Line, sc.Error().Description);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "script/variant.h"

namespace vbs {

class Engine;
class ScriptObject;

// The last error of the control (Number 0: none).
struct ScriptControlError {
    int32_t Number = 0;
    std::string Description;
    std::string Source;
    int Line = 0;      // 1-based line of the text that was executed
    int Column = 0;    // 0-based position in that line
    std::string Text;  // that line
    void Clear() { *this = ScriptControlError{}; }
};

class ScriptControl {
public:
    ScriptControl();
    ~ScriptControl();
    ScriptControl(const ScriptControl&) = delete;
    ScriptControl& operator=(const ScriptControl&) = delete;

    // Whether scripts may show MsgBox and InputBox (else error 70).
    bool AllowUI = true;
    // Whether CreateObject is limited to the classes marked safe.
    bool UseSafeSubset = false;
    // Milliseconds of running (time in message and input boxes not counted)
    // after which the user is asked whether to go on; -1: never.
    int32_t Timeout = 10000;

    // Adds a host object under name (ignoring case) as a read-only global.
    // False while a script runs.
    bool AddObject(const std::string& name, std::shared_ptr<ScriptObject> object);

    // Parses the whole text, then runs it in the global scope. True on
    // success; false with Error() filled on a syntax error (nothing ran) or
    // a run-time error (what ran before stays done).
    bool ExecuteStatement(std::string_view text);

    // Forgets all code, variables and added objects, and the error.
    void Reset();

    const ScriptControlError& Error() const { return error_; }

    // The value of a global variable of the scope (names ignore case);
    // false when there is none.
    bool GlobalValue(std::string_view name, Variant& out) const;

private:
    std::unique_ptr<Engine> engine_;
    ScriptControlError error_;
};

}  // namespace vbs
