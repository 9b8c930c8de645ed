// The classes CreateObject may make. Scripts reach nothing outside the
// program (files, processes, the network, other programs): only the
// runtime's own "VBScript.RegExp" and "Scripting.Dictionary" and the
// classes registered here exist, and the host registers only safe ones.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vbs {

class ScriptObject;

// Registers a class under its program name ("VBScript.RegExp"; compared
// ignoring case). safe: allowed while the control's safe subset is on.
void registerScriptClass(const std::string& progId, std::function<std::shared_ptr<ScriptObject>()> make,
                         bool safe = true);

// A new object of a runtime class or a registered class, or nullptr (the script then gets error
// 429) when the name is unknown or the class is not safe and safeSubset is
// on.
std::shared_ptr<ScriptObject> createScriptObject(const std::string& progId, bool safeSubset);

}  // namespace vbs
