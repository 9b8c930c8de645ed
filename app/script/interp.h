// The interpreter: the global scope that lasts from one text to the next,
// the compiler that resolves a parsed text's names to slots, and the
// tree-walking evaluator with the language's error handling.
//
// A text is parsed and resolved whole before any of it runs: a syntax error
// leaves the scope untouched. A run-time error ends the text; what ran before
// stays done. Errors leave as ScriptError carrying the line (1-based) and
// column (0-based) of the statement or token and the text of that line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/ast.h"
#include "script/runtime.h"
#include "script/scripterror.h"
#include "script/variant.h"

namespace vbs {

class ScriptObject;

// Calls nested deeper than this raise error 28.
inline constexpr int kMaxCallDepth = 1000;
// The run clock is read once every this many statements.
inline constexpr uint32_t kClockEvery = 4096;

// The state of the Err object.
struct ErrState {
    int32_t number = 0;
    std::string description;
    std::string source;
    void clear() {
        number = 0;
        description.clear();
        source.clear();
    }
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Parses, resolves and runs a text in the global scope. Throws
    // ScriptError with line, column (and description) set; lineText receives
    // the text of the error's line.
    void run(std::string_view text, std::string* lineText = nullptr);

    // Forgets every global, constant, procedure and added object.
    void reset();

    // Adds a read-only global holding the object (replacing one of that
    // name). False while a text runs.
    bool addObject(const std::string& name, std::shared_ptr<ScriptObject> object);

    // The value of a global variable (names ignore case); false when none.
    bool globalValue(std::string_view name, Variant& out) const;

    bool running() const { return running_; }

    // Settings of the control layer.
    bool allowUI = true;
    bool useSafeSubset = false;
    int32_t timeoutMs = 10000;   // -1 (or 0): never ask

    // The Err object's state.
    ErrState err;

    // For the runtime library: counts milliseconds spent in message and input
    // boxes, which the time-out does not count.
    void addUiTime(int64_t ms) { uiMs_ += ms; }
    // Randomize / Rnd state.
    uint32_t rndState = 327680;
    double lastRnd = 0;

private:
    friend class Compiler;
    friend class Runner;

    struct Globals {
        std::unordered_map<std::string, int32_t> index;
        std::vector<std::string> names;
        std::vector<Variant> values;
        std::vector<uint8_t> readOnly;   // constants, added objects, Err
    } globals_;
    struct Procs {
        std::unordered_map<std::string, int32_t> index;
        std::vector<std::shared_ptr<Proc>> list;
    } procs_;
    bool running_ = false;
    int64_t uiMs_ = 0;

    void addErrObject();
};

}  // namespace vbs
