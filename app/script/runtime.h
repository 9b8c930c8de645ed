// The runtime library: the built-in functions and constants scripts call
// (texts, conversions, maths, arrays, dates, MsgBox and InputBox).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "script/variant.h"

namespace vbs {

class Engine;

// The arguments of a built-in call, read-only.
struct Args {
    const Variant* const* p = nullptr;
    size_t n = 0;
    const Variant& operator[](size_t i) const { return *p[i]; }
    size_t size() const { return n; }
    // True when argument i was given (not beyond the call's arguments and
    // not left empty between commas): an optional parameter takes its
    // default otherwise.
    bool has(size_t i) const { return i < n && !p[i]->isMissing(); }
};

// What a call does when its first argument is Null, before the function
// runs: Pass gives Null, Raise is error 94 "Invalid use of Null", Own leaves
// it to the function (Null is an ordinary value there, or other arguments
// decide).
enum class NullArg : uint8_t { Own, Pass, Raise };

struct Builtin {
    std::string_view name;   // lower case
    int8_t minArgs;
    int8_t maxArgs;
    bool pure;               // no effect besides its value (may be reordered)
    Variant (*fn)(Engine& engine, Args args);
    NullArg null;
    bool optionalFirst = false;   // InStr: the first argument may be left out
};

inline constexpr size_t kMaxBuiltinArgs = 8;

// The index of a built-in function by lower-case name, or -1.
int builtinIndex(std::string_view lowerName);
const Builtin& builtinAt(int index);

// The value of a built-in constant (vbCrLf, vbString, ...) by lower-case
// name, or nullopt.
std::optional<Variant> builtinConstant(std::string_view lowerName);

}  // namespace vbs
