// The pace of the program's own long work, set slower by the checks of its
// Cancel and Stop.
//
// On a busy computer the program's work goes slower against the clock than
// on a quiet one: more time passes between two progress calls, so timers
// come due, a batch limited by time holds fewer records, and the windows'
// events meet the work at other points (Cancel before the first commit,
// the panel's bar ahead of what is stored). A factor above 1 gives that
// order of events on a quiet computer: at each step point of long work (a
// progress call, a step of a LongWork, a commit of a bulk write, a pass of
// the windows' events) the calling thread sleeps factor - 1 times the time
// its work took since its previous step point, before the point's own work
// (the panel's events, the commit); before a pass of events at least a
// slice, times the same. The time the windows' events take at a progress call is not
// counted as work. A progress call that ends the work (100 or more) starts
// the count afresh, so the time between two jobs is never paid for.
//
// Only the test programs set it (see the acceptance harness); the program
// itself keeps factor 1, where a step point costs one comparison.
#pragma once

// Sets the factor (1 or less: full speed). Any thread.
void setWorkPace(double factor);
// The factor set (1: full speed).
double workPace();

// A step point of long work on the calling thread: sleeps for the work
// since the previous one (see above).
void workPaceStep();
// A step point where the work lets the windows' events run (a pass of the
// panel, of a printout, of Optimise; not a pass whose due time counts from
// before it, which would then be due again at once): as workPaceStep, and at least
// factor - 1 times kWorkPaceSliceMs since the previous point, as a busy
// computer takes the processor away for a slice or more between any two
// passes; timers of the windows are due at each pass then.
void workPaceTurn();
inline constexpr int kWorkPaceSliceMs = 10;
// Marks the end of what the point did that is not work (the events run at
// a progress call): the next point counts from here.
void workPaceResume();
// The work of the calling thread ended: the next point starts the count.
void workPaceRest();
