// The interface of objects the script sees (host objects added to the
// control, the Err object, objects of the runtime library).
//
// Member names arrive as the script spelled them; implementations compare
// them ignoring case. The default member has the empty name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/variant.h"

namespace vbs {

enum class Invoke : uint8_t {
    Method,        // obj.Name args (as a statement or in an expression)
    PropertyGet,   // obj.Name or obj.Name(args) read in an expression
    PropertyLet,   // obj.Name(args) = value (value is the last argument)
    PropertySet,   // Set obj.Name(args) = object (object is the last argument)
};

// The outcome of a call into an object: number 0 is success; any other is a
// script error number (description "" takes the standard text).
struct InvokeResult {
    int32_t number = 0;
    std::string description;
    static InvokeResult ok() { return {}; }
};

class ScriptObject {
public:
    virtual ~ScriptObject() = default;

    // The name TypeName gives for the object.
    virtual std::string typeName() const = 0;

    // Calls a member. An argument the script left empty between commas
    // arrives as Variant::missing(): an optional parameter takes its default;
    // a required one raises 450 as soon as it is converted. A method or property read (Method / PropertyGet)
    // stores its value in result (left Empty for a Sub). Arguments are the
    // caller's values; a method may change them to give values back by
    // reference: the interpreter copies them back into the variables and
    // array elements that were passed (arguments in parentheses and other
    // expressions are copies). A member the object lacks returns 438.
    // Both Method and PropertyGet must be answered for a member the script
    // reads with "obj.Name" (the script cannot tell them apart).
    virtual InvokeResult invoke(std::string_view name, Invoke kind, std::span<Variant> args,
                                Variant& result) = 0;

    // The elements For Each walks over, in order. Default: error 451 (not a
    // collection).
    virtual InvokeResult enumerate(std::vector<Variant>& items) {
        (void)items;
        return {451, {}};
    }
};

}  // namespace vbs
