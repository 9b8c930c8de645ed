// Giving freed memory back to the system (see memtrim.h).
#include "core/memtrim.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

void coReleaseFreedMemory() { ::malloc_trim(0); }

MemTrimHooks& memTrimHooks() {
    static MemTrimHooks h;
    return h;
}

void coReleaseJobMemory() {
    if (const auto& release = memTrimHooks().releaseCaches) release();
    coReleaseFreedMemory();
}

long long coResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}
