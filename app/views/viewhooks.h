// What opening a folder and the caption need of routines built elsewhere in
// the folder views or above them: the folder panels, result mode, the
// special views of content types 1 (HTML page), 3 (calendar) and 4 (chart),
// and the network state the caption names. Each is replaceable; the
// defaults do nothing or answer "nothing there", so a folder opens (and is
// tested) without them. The pane arrangement, the status line and the
// Folder menu are reached through formHooks() and folderHooks().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/varframe.h"

struct FolderViewHooks {
    // Draws the folder information panel for RootNow. Default: nothing.
    std::function<void()> drawInfoPanel;
    // Switches result mode on or off (mode: which pane). Default: nothing.
    std::function<void(bool on, int16_t mode)> setResultMode;
    // The view builders by content type (1, 3, 4), each given the opening's
    // variables frame. A type without a builder builds no view.
    std::map<int16_t, std::function<void(VarFrame& vars)>> viewBuilders;
    // Network state for the caption: the number of connected clients, the
    // text the store delivered with its server-ready event, the address a
    // client connected to. Defaults: 0, "", "".
    std::function<int32_t()> netClientCount;
    std::function<std::string()> netServerReadyText;
    std::function<std::string()> netServerAddress;
};

// The hooks in use and their reset to the defaults.
FolderViewHooks& folderViewHooks();
void folderViewHooksReset();
