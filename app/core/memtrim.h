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

// The end of a large job: releaseCaches, then coReleaseFreedMemory. Put off
// while a JobMemoryHold lives, to the end of the last one.
void coReleaseJobMemory();

// Work made of several large jobs in a row over the same records (a stored
// query: the selection, then the sort of its hits) keeps what the first
// read for the next: the job ends inside the hold give nothing back, the
// hold's end gives back once what they would have (however the work ended:
// done, cancelled, failed). Window thread only, as the jobs' ends are.
class JobMemoryHold {
public:
    JobMemoryHold();
    ~JobMemoryHold();
    JobMemoryHold(const JobMemoryHold&) = delete;
    JobMemoryHold& operator=(const JobMemoryHold&) = delete;
};

// Returns the freed memory of the process's heaps to the system (the pages
// of free blocks; what is in use stays). Costs a walk over the heaps: a few
// milliseconds after a large job, nothing to call per record.
void coReleaseFreedMemory();

// The resident memory of the process in bytes (0 where it cannot be read).
long long coResidentBytes();
