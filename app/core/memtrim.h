// Giving memory back to the system once a large job has ended.
//
// The C library keeps the memory a program frees for its next allocations:
// after a job that held a million records' worth of values, the process
// stays that large although nothing uses the memory any more. The end of
// such a job (an import or export, a find, a query, a print run, a sort of a
// large list) and the close of a database call coReleaseJobMemory: the
// caches the job filled (the store library's copies of what it read, the
// record cache) let go, then every free page of the heap goes back to the
// system. The next work fills the caches again as it reads.
#pragma once

#include <functional>

// What the layers above keep between jobs and let go at a job's end,
// registered at start-up (the store library's caches and the record
// cache); nothing by default.
struct MemTrimHooks {
    std::function<void()> releaseCaches;
};
MemTrimHooks& memTrimHooks();

// The end of a large job: releaseCaches, then coReleaseFreedMemory.
void coReleaseJobMemory();

// Returns the freed memory of the process's heaps to the system (the pages
// of free blocks; what is in use stays). Costs a walk over the heaps: a few
// milliseconds after a large job, nothing to call per record.
void coReleaseFreedMemory();

// The resident memory of the process in bytes (0 where it cannot be read).
long long coResidentBytes();
