// The query and sort engine over the open database file and its cache.
#include "store_source.h"

#include <atomic>

#include "cache.h"
#include "column_cache.h"
#include "elements.h"
#include "format.h"
#include "state.h"
#include "text_values.h"
#include "trace.h"

namespace strovane {
namespace {

std::atomic<int> gCodePage{cp::kDefaultCodePage};

}  // namespace

bool StoreElementSource::readFolderContent(int32_t id, std::string& scratch,
                                           std::string_view& out) {
    uint32_t size = 0;
    if (flReadEl(id, size) != ReadStatus::ok) return false;
    scratch.assign(reinterpret_cast<const char*>(st().buf.data()), size);
    flScramble(reinterpret_cast<uint8_t*>(scratch.data()), scratch.size());
    out = scratch;
    return true;
}

bool StoreElementSource::readRecordContent(int32_t id, std::string&, std::string_view& out) {
    // The cached copy itself, not a copy of it in the element buffer: the
    // engine reads a few fields of every record, and copying whole records
    // cost as much as reading them.
    uint32_t size = 0;
    const uint8_t* content = flCacheView(id, size);
    if (size == 0) return false;
    out = std::string_view(reinterpret_cast<const char*>(content), size);
    return true;
}

void StoreElementSource::prefetchRecord(int32_t id) { flCachePrefetch(id); }

StoreElementSource::~StoreElementSource() { flCacheFitCap(); }

namespace {

// Used under the database lock, as the element cache is.
QueryColumns& keptColumns() {
    static QueryColumns* kept = new QueryColumns;
    return *kept;
}

}  // namespace

QueryColumns* StoreElementSource::columns() {
    QueryColumns& kept = keptColumns();
    kept.keepFor(flCacheChangeCount());
    return &kept;
}

void flDropQueryColumns() { keptColumns().clear(); }

void flSetEngineCodePage(int codePage) {
    gCodePage = cp::isSupported(codePage) ? codePage : cp::kDefaultCodePage;
}

EngineOptions flEngineOptions() {
    static const char separator = flProbeDecimalSeparator();
    EngineOptions options;
    options.codePage = gCodePage;
    options.decimalSeparator = separator;
    if (flTracing()) {
        options.trace = [](std::string_view line) {
            flTrace("%.*s", static_cast<int>(line.size()), line.data());
        };
    }
    return options;
}

}  // namespace strovane
