// The script layer's registrations into the action engine.
#include "scriptinstall.h"

#include "actionhooks.h"
#include "describe.h"
#include "scriptrun.h"

void bbInstallScripts() {
    ActionHooks& hooks = actionHooks();
    hooks.describeActionLine = [](const std::string& line, bool /*codeForm*/) {
        return bbDescribeActionLineText(line);
    };
    hooks.currentScriptLine = [] { return ScriptRunDepth > 0 ? DebugLines.currentLine : int32_t{0}; };
}
