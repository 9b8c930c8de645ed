// The user's rights on the tool bars' buttons (see toolbarrights.h).
#include "mainwin/toolbarrights.h"

#include <array>
#include <utility>

#include "actions/actionline.h"

namespace {

// The action keys that run a command with a state of its own.
constexpr std::array<std::pair<const char*, AccessCmd>, 5> kCommandActions{{
    {"share", AccessCmd::ShareDatabase},
    {"import", AccessCmd::ImportDatabase},
    {"export", AccessCmd::ImportDatabase},
    {"nameroot", AccessCmd::RenameFolder},
    {"delroot", AccessCmd::DeleteFolder},
}};

}  // namespace

std::optional<AccessCmd> mwToolbarCommand(const std::string& actionLine) {
    std::string key;
    ActionParams params;
    if (!bbParseActionLine(actionLine, key, params)) return std::nullopt;
    for (const auto& [action, cmd] : kCommandActions)
        if (key == action) return cmd;
    return std::nullopt;
}

CmdState mwToolbarButtonState(const ToolbarButton& b) {
    const std::optional<AccessCmd> cmd = mwToolbarCommand(b.action);
    return cmd ? mwCommandStateNow(*cmd) : CmdState{};
}
