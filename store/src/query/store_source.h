// The query and sort engine's view of the open database: folder contents
// read directly from the file, record contents read through the element
// cache, both unscrambled. Also the engine's settings for the open database
// (code page, decimal separator, trace). Callers hold the database lock.
#pragma once

#include "element_source.h"
#include "engine_options.h"

namespace strovane {

class StoreElementSource final : public ElementSource {
public:
    StoreElementSource() = default;
    StoreElementSource(const StoreElementSource&) = delete;
    StoreElementSource& operator=(const StoreElementSource&) = delete;
    // The run is over: the copies its reads added to the element cache
    // beyond the cache's cap are let go (flCacheFitCap).
    ~StoreElementSource() override;
    bool readFolderContent(int32_t id, std::string& scratch, std::string_view& out) override;
    // A record the cache holds is its cached copy. Any other is read and
    // cached as flCacheView does, unless the pass it belongs to would not
    // fit within the cache's cap (its records at the size of its first
    // uncached one): then it is read into the element buffer without a copy,
    // and only the records the engine takes of it are kept (recordTaken,
    // within the cap). Copying every record of a pass the run lets go at
    // its end cost as much as reading it.
    bool readRecordContent(int32_t id, std::string& scratch, std::string_view& out) override;
    void passBegins(size_t records) override;
    void recordTaken(int32_t id, std::string_view content) override;
    // Starts moving a cached record's first bytes into the processor's caches.
    void prefetchRecord(int32_t id) override;
    // The process's columns of the open database's folders, kept while the
    // element cache's change count stays the same (at most
    // kQueryColumnBytes bytes; dropped by the first run after any change).
    QueryColumns* columns() override;

private:
    size_t passLeft_ = 0;      // reads the pass announced and has not made yet
    bool passDecided_ = true;  // whether the pass's reads are kept is settled
    bool keepReads_ = true;
    bool lastUnkept_ = false;  // the last read was not cached
};

// Sets the code page whose case table the engine compares texts with (an
// unsupported number selects 1252). Lasts for the process.
void flSetEngineCodePage(int codePage);
// Drops the columns the engine keeps between runs (their memory goes back).
void flDropQueryColumns();

// The engine's settings: the code page set last, the user's decimal
// separator (probed once), and the trace file when it is open.
EngineOptions flEngineOptions();

}  // namespace strovane
