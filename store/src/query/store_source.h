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
    bool readRecordContent(int32_t id, std::string& scratch, std::string_view& out) override;
    // Starts moving a cached record's first bytes into the processor's caches.
    void prefetchRecord(int32_t id) override;
    // The process's columns of the open database's folders, kept while the
    // element cache's change count stays the same (at most
    // kQueryColumnBytes bytes; dropped by the first run after any change).
    QueryColumns* columns() override;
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
