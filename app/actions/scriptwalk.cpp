// The script walker's hook and its exchange text.
#include "actions/scriptwalk.h"

// Forwards each request to a replaceable walk routine; the default leaves target and
// ScriptWalkBuffer as they were, so callers may ask before a walker is registered, and an empty
// hook is skipped.
std::string ScriptWalkBuffer;

namespace {
ScriptWalkHooks defaultScriptWalkHooks() {
    ScriptWalkHooks h;
    h.walk = [](const std::string&, std::string&) {};
    return h;
}
}  // namespace

ScriptWalkHooks& scriptWalkHooks() {
    static ScriptWalkHooks hooks = defaultScriptWalkHooks();
    return hooks;
}

void scriptWalkHooksReset() { scriptWalkHooks() = defaultScriptWalkHooks(); }

void ieWalkScripts(const std::string& mode, std::string& target) {
    if (scriptWalkHooks().walk) scriptWalkHooks().walk(mode, target);
}
