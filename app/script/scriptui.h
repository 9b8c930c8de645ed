// What the interpreter needs of its host beyond objects: the input box and
// the clock. Both are interfaces the program registers at start-up; tests
// register fakes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vbs {

// The input box of InputBox. Texts are stored bytes in the code page.
class ScriptUi {
public:
    virtual ~ScriptUi() = default;
    // Asks for a text; nullopt when the user cancels.
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
};

// Registers the input box (nullptr: none; InputBox then gives Empty as if
// cancelled). No ownership is taken.
void setScriptUi(ScriptUi* ui);
ScriptUi* scriptUi();

// The clock of Now, Date, Time, Timer and of the time-out.
class ScriptClock {
public:
    virtual ~ScriptClock() = default;
    // The local date and time as a date serial (days since 1899-12-30).
    virtual double now() = 0;
    // A steady count of milliseconds for measuring running time.
    virtual int64_t steadyMs() = 0;
};

// Registers the clock (nullptr: the system clock). No ownership is taken.
void setScriptClock(ScriptClock* clock);
ScriptClock& scriptClock();

}  // namespace vbs
