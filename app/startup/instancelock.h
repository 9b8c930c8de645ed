// The run's instance lock: a lock file in the user's runtime folder, held
// from start-up until the process ends, that tells a copy of the program
// whether another copy of the same user was already running when it
// started (the closing sequence then leaves the temporary folder alone).
#pragma once

#include <QString>

// Takes the lock file (once per run) and sets OtherCopyRunning when another
// live process holds it. A lock that cannot be made (no runtime folder)
// counts as no other copy. Returns OtherCopyRunning.
bool suTakeInstanceLock();
// The path of the lock file (in the user's runtime folder).
QString suInstanceLockPath();
// Gives the lock back (tests; otherwise the process end does).
void suReleaseInstanceLock();
