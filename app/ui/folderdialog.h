// The folder dialog: a file dialog that lists and takes folders only, for
// the settings that name a folder (the backup copies' folder). It runs
// through uiShowModal like the file dialogs (ui/dialogs.h), so that tests
// answer it with a responder (object name below).
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr char kFolderDialogObjectName[] = "kzmFolderDialog";

// The folder dialog: title and the folder it starts in (ignored when it is
// no folder; UTF-8). The chosen folder with a trailing "/", or nullopt when
// cancelled.
std::optional<std::string> uiFolderDialog(std::string_view title, std::string_view startFolder);
