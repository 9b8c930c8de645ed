// Defaults of new objects of the head: a new head, a new query, the sample
// user button and the empty script action.
#pragma once

#include <cstdint>
#include <string>

#include "model.h"

// Fills head (and the head's tables) for a new database: no properties or
// password, panes 2500 twips, the program's default font, Recycle Bin -1,
// no forms, icons or pictures, one sample tool-bar button, one query made by
// neInitNewQuery for the form at FormsTable position 1, a fresh report model
// and no rule sets, timers, user functions, groups or users beyond those.
void neInitNewHead(DbHead& head);

// Fills query q of head for form formId: name text 12 line 3; folder = the
// form's default folder for new records (3 as fallback); includes
// subfolders; empty sort; id = head's next query id (which grows by one); a
// new rule set for the form; action "0"; actionss = the action line of
// "addrec"; the result table-sheet keys ("For Query " and the id).
void neInitNewQuery(DbHead& head, int16_t& q, int32_t formId);

// The sample user button (caption "Show Message", an action "show").
void neInitDefaultButton(ToolbarButton& button);

// The action line of the action "script" with empty parameters.
std::string neEmptyScriptAction();
