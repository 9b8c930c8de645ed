// The actions the main window serves itself: "selall" selects every record
// of the main record grid (after showing the folder p0 names, when it names
// one) and "layout" shows or hides the folder list and the query-results
// pane or empties the results list, then ticks the View menu and arranges
// the window again; "topmost" keeps the main window on top (ac2), makes it
// normal (ac3) or toggles it (ac1, none); "print" prints what the window
// shows (PrintAuto) or, given the record set p1, opens the print window on
// it with the report p2 (p0 "nop": printed at once without the window;
// "prb": shown without its choice panel). The engine's beep is the
// desktop's.
#pragma once

// Registers the main window's action handlers ("selall", "layout",
// "topmost", "print") with the action engine, actionHooks().beep and the record sets
// read from the window's grids (mwInstallGridFocusHooks). The program calls it once at start-up.
void mwInstallMainActions();

// Selects every row of the main record grid (group rows included, as a
// Shift-click from the first to the last row does). Nothing before the
// main window exists.
void mwSelectAllRecords();
// Removes every row of the query-results list (ReportList); the pane stays
// as it is.
void mwClearResultsList();
