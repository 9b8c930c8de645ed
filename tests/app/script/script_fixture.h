// Helpers of the script tests: run a text in a control and read a global's
// value as text and type name, or the error number.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "script/scriptcontrol.h"
#include "script/variant.h"

namespace scripttest {

// "value|TypeName" of the global `name` after running text in a new
// control, "err N" when the run failed, "none" when there is no such global.
inline std::string runAndRead(const std::string& text, const std::string& name = "x") {
    vbs::ScriptControl sc;
    if (!sc.ExecuteStatement(text)) return "err " + std::to_string(sc.Error().Number);
    vbs::Variant v;
    if (!sc.GlobalValue(name, v)) return "none";
    std::string s;
    if (v.isNull()) s = "Null";
    else if (v.isObject() || v.isArray()) s = "?";
    else s = vbs::toStr(v);
    return s + "|" + vbs::typeName(v);
}

}  // namespace scripttest
