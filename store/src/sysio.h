// The system calls through which the library changes files (database,
// journal, copies, stored files written back): positioned and sequential
// writes, syncs. Each passes one process-wide fault plan that a test can
// set to make the n-th write or sync fail as a full or failing disk does
// (an error, or a short write and then the error), so that the code that
// checks every write and sync is exercised exactly as the program runs it.
// Without a plan each call is the system call itself.
#pragma once

#include <sys/types.h>

#include <cstddef>

struct iovec;

namespace strovane {

// A planned failure of the library's writes or syncs.
struct IoFault {
    enum class Kind { write, sync };
    Kind kind = Kind::write;
    // The n-th call of that kind after the plan is set fails (1 = the next).
    long nth = 0;
    // The error it fails with (ENOSPC, EDQUOT, EIO, ...).
    int error = 0;
    // A failing write first writes this many of its bytes and returns their
    // number (a short write); the next write then fails with the error.
    size_t shortBytes = 0;
    // The disk stays full: from the failing write on, every write that
    // would grow a file fails (writes inside a file's extent go through, as
    // on a full disk). Without it only the n-th call fails.
    bool full = false;
};

// Sets the plan (counting starts at 0); clearIoFault removes it.
void flSetIoFault(const IoFault& fault);
void flClearIoFault();
// Calls of each kind seen since the plan was set (also without a failure).
long flIoFaultWrites();
long flIoFaultSyncs();

// The calls. Same results and errno as the system calls they stand for.
ssize_t flSysPwrite(int fd, const void* buf, size_t n, off_t offset);
ssize_t flSysPwritev(int fd, const ::iovec* iov, int count, off_t offset);
ssize_t flSysWrite(int fd, const void* buf, size_t n);
// With real false the sync is only counted and planned (tests that switch
// real syncing off, see setRealSync): it fails as planned or does nothing.
// With dataOnly the file's data and what reading it back needs (its size,
// its blocks) are synced, not its times (fdatasync): a journal rewritten in
// place at the same size then costs one write to the disk, not a second
// one for the changed time of its file.
int flSysFsync(int fd, bool real = true, bool dataOnly = false);

}  // namespace strovane
