// Record links and attachments: "links" edits the list of records the
// context record links to; "attach" attaches files from disk (one file, or
// the files of a folder that match a mask; refreshing older copies or
// parsing them instead), "attach_create" attaches a file made from a text,
// "attach_del" deletes attachments by a mask of names and "attach_save"
// writes them into a folder.
#pragma once

#include <cstdint>

// Most files one "attach" gathers from a folder; the rest are left out
// with a warning in the database log.
inline constexpr int32_t kMaxAttachFiles = 32764;

// Registers the handlers of "links" and the attachment actions.
void bbInstallAttachActions();
