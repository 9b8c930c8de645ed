// The timers and find dialog launchers and their two counters.
#pragma once

#include <cstdint>
#include <string>

// Position of the timer with this id in TimerList, -1 when none.
int16_t suTimerIndex(int32_t id);
// Forms whose hidden-from-lists word is 0.
int16_t suCountListedForms();
// The timers dialog shown modally, then the main window's status labels
// refreshed.
void suShowTimers();
// The find window (modeless) on a folder (one that is no folder: the main
// folder 3) with its path as caption, the search text unless "[skip]",
// the forms list (460/0 first, then the listed forms) with the first entry
// preselected unless exactly one form is listed, replacing only with
// operation right 47, 15 twips wider.
void suOpenFind(int32_t folderId, const std::string& searchText);
