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

struct ActionCall;

// The work of the actions whose record menus the form runtime rebuilds
// after them (it registers the keys, app/forms/actattach.cpp); each sets
// the action's result.
// "links": p0 "add" (also blank), "del", "dea" (remove every link) or
// "get"; p1 names the variable with the ids. The result: the ids added or
// removed, every link for "dea" and "get".
void bbLinksAction(ActionCall& call);
// "attach": the number of files attached (also the result).
int32_t bbAttachAction(ActionCall& call);
// "attach_create": true when the file was made and attached.
bool bbAttachCreateAction(ActionCall& call);
// "attach_del": the number of attachments deleted (also the result); 0
// for a user whose access level is 1 or below.
int32_t bbAttachDeleteAction(ActionCall& call);

// Registers the handler of "attach_save", which changes no menu.
void bbInstallAttachActions();
