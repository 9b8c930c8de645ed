// The query and sort engine over the open database file and its cache.
#include "store_source.h"

#include <algorithm>
#include <atomic>

#include "cache.h"
#include "column_cache.h"
#include "elements.h"
#include "format.h"
#include "layout.h"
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
    lastUnkept_ = false;
    const size_t left = passLeft_;
    if (passLeft_ > 0) --passLeft_;
    uint32_t size = 0;
    const uint8_t* content = flCacheFind(id, size);
    if (!content) {
        if (!passDecided_ && !st().clientMode) {
            // The pass's first read from the file: the rest of the pass is
            // kept when all of it fits at this record's size (its first
            // part's, as the layout gives it).
            passDecided_ = true;
            LayoutFields f;
            const uint64_t bytes = flGetLayout(id, f) ? std::max<uint32_t>(f.contentSize(), 1) : 1;
            keepReads_ = flCacheRoomFor(uint64_t(left) * bytes);
        }
        if (keepReads_ || st().clientMode) {
            content = flCacheView(id, size);
        } else {
            if (flReadEl(id, size, nullptr, nullptr, true) != ReadStatus::ok) size = 0;
            content = st().buf.data();
            lastUnkept_ = true;
        }
    }
    if (size == 0) return false;
    out = std::string_view(reinterpret_cast<const char*>(content), size);
    return true;
}

void StoreElementSource::passBegins(size_t records) {
    passLeft_ = records;
    passDecided_ = false;
    keepReads_ = true;
    lastUnkept_ = false;
}

void StoreElementSource::recordTaken(int32_t id, std::string_view content) {
    if (!lastUnkept_) return;
    lastUnkept_ = false;
    flCacheKeep(id, reinterpret_cast<const uint8_t*>(content.data()), static_cast<uint32_t>(content.size()));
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
