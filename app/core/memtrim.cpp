// Giving freed memory back to the system (see memtrim.h).
#include "core/memtrim.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

// Hands freed heap pages back to the system after large jobs. A job that ends inside a hold just
// sets a shared flag, and the last hold to close finds it and releases once.
void coReleaseFreedMemory() { ::malloc_trim(0); }

MemTrimHooks& memTrimHooks() {
    static MemTrimHooks h;
    return h;
}

namespace {

int gHolds = 0;
bool gPutOff = false;

void releaseNow() {
    // Caches go first: the trim can return just what is already free.
    if (const auto& release = memTrimHooks().releaseCaches) release();
    coReleaseFreedMemory();
}

}  // namespace

void coReleaseJobMemory() {
    if (gHolds > 0) {
        gPutOff = true;
        return;
    }
    releaseNow();
}

JobMemoryHold::JobMemoryHold() { ++gHolds; }

JobMemoryHold::~JobMemoryHold() {
    if (--gHolds > 0 || !gPutOff) return;
    gPutOff = false;
    releaseNow();
}

long long coResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    // The file counts pages: 2 resident pages of 4096 bytes give 8192.
    return read == 2 ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}
