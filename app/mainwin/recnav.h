// The record bar's navigation: while a folder shows its form without the
// record list, the bar carries "<", the counter "n/N" and ">", and
// Page Up / Page Down move to the previous and next record of the folder's
// (hidden) list, leaving the shown record as a move in the list does.
#pragma once

class MainForm;

// Makes the three controls on the record bar (hidden until the pane layout
// shows them) and registers them in mainSurface(). Called by mwAttachPanes
// after the surface is filled.
void mwAttachRecordNav(MainForm& m);

// Moves delta records along the record list (-1 the previous, 1 the next),
// through the list's own row change; beeps at either end. False when no
// move was made.
bool mwStepRecord(MainForm& m, int delta);
