// The user's own top-level menu of the main window ("My Menu"): its
// definition is a parameter string held for the run, with the keys
// mymenu_n (entries), mymenu_name (the menu's caption), mymenu_show (1
// shows it) and, for each entry i from 0, mymenu_name<i> (its caption) and
// mymenu_script<i> (the action line it runs).
#pragma once

#include <string>

// The menu's definition; empty at start (the menu then stays hidden). Only
// the database import's script rewriting writes it.
extern std::string MyMenuParSS;

// Builds the main window's user menu from MyMenuParSS: its caption, shown
// exactly when mymenu_show is 1; while shown, entries 0 .. mymenu_n - 1 are
// made (never removed), shown and captioned, and every further entry is
// hidden. A hidden menu leaves its entries as they were. Without the main
// window's menu (mainSurface()) nothing happens.
void ieBuildMyMenu();

// Entry index clicked: runs its action line (read now from MyMenuParSS) in
// a fresh variables frame for the current record, with the main window as
// host; the result is not used.
void ieMyMenuClick(int index);
