// The main window's status labels, record navigation and record bar: the
// three labels of the status bar (network mode, the logged-in user, the
// notification counter), first / previous / next / last record of the
// current folder or of the second results list, showing the current record
// again, the record bar's refresh label and the calculation-error sign's
// two buttons. The notification panel's labels live in the folder views
// (views/notify.h).
#pragma once

#include <cstdint>

class Grid;

// The status labels: hidden while nobody is logged in or no database is
// open, else shown with item 0 the network mode's line of text 2800 and
// item 1 the user's login name.
void mwUpdateStatusLabs();

// Record navigation on a results grid (group rows handled): index 0 first,
// 1 previous, 2 next, 3 last. A step past either end only beeps; a group
// header reached is expanded and passed, a footer passed; the record of the
// row reached is shown.
void mwNavGrid(Grid& grid, int32_t index);
// Record navigation in the current folder's list: nothing while the folder
// shows no records; a record not in the list counts as position 0; a step
// past either end only beeps.
void mwNavFolder(int32_t index);

// The calculation-error sign's buttons: 1 clears the errors and opens the
// folder and record again; 0 shows the failing record (when above 0) and
// the message kept in the sign's tag (information icon, no title).
void mwCalcErrorButton(int index);
