// The actions a form window serves: "showrec" opens the record window on a
// list of records, "tabnext", "tabprev" and "tabsel" switch the page of
// the host window's form (running the page's script on a form window).
#pragma once

// Registers the handlers with the action engine. The program calls it once
// at start-up (frInstallActionElementSteps).
//
//   "showrec" the record window, modal, on the ids the variable p0 holds,
//             the record whose id the variable p1 holds shown first, at the
//             size "W/H" (pixels) of the expanded p2; the form window that
//             ran the action (or the one the user works in) is current
//             again after. While it is open the action counts as not
//             running, so the record window can close itself by script.
//   "tabnext" the next page of the host's form (after the last the first),
//   "tabprev" the previous one (before the first the last).
//   "tabsel"  p0 "naN": page N (1..9) when the form has it, else a beep;
//             "na1" or empty "tabprev", "na2" "tabnext".
// A host that shows no form window only sets its page number.
void frInstallFormActions();
