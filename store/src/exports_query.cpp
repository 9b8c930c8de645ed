// Exports of the record query and the record sort over the open database,
// or, in client mode, over the server's database by request.
#include <algorithm>

#include "guard.h"
#include "net/net.h"
#include "pair.h"
#include "query/query_engine.h"
#include "query/record_sort.h"
#include "query/store_source.h"
#include "state.h"
#include "strovane.h"
#include "trace.h"

using namespace strovane;

extern "C" {

STROVANE_API void ffSetCodePage(int32_t* codePage) {
    guarded("ffSetCodePage", [&] {
        if (codePage) flSetEngineCodePage(*codePage);
    });
}

STROVANE_API void ffQuery(const char* queryText, int32_t* ids, int32_t* count,
                          int32_t* distinctFieldId, const char* sortText, int32_t* order,
                          int32_t* capacity) {
    if (count) *count = 0;
    guarded("ffQuery", [&] {
        if (!queryText || !ids || !count || !order || !capacity || *capacity <= 0) return;
        DbHold hold;
        if (!hold.held) return;
        if (st().clientMode) {
            *count = flnRequestQuery(queryText, distinctFieldId ? *distinctFieldId : 0,
                                     sortText ? sortText : "", ids, order, *capacity);
            return;
        }
        if (!flIsOpen()) return;
        flTrace("ffQuery - loc");
        StoreElementSource source;
        QueryRunResult r = flRunQuery(source, queryText, distinctFieldId ? *distinctFieldId : 0,
                                      sortText ? sortText : "", ids, order, *capacity,
                                      flEngineOptions());
        *count = r.count;
    });
}

STROVANE_API void ffSortRecs(const char* sortText, int32_t* ids, int32_t* count,
                             int32_t* order) {
    guarded("ffSortRecs", [&] {
        if (!ids || !count || !order || *count <= 0) return;
        const int32_t n = *count;
        // The identity unless the sort below completes.
        for (int32_t i = 0; i < n; ++i) order[i] = i;
        if (!sortText) return;
        DbHold hold;
        if (!hold.held) return;
        if (st().clientMode) {
            // The identity stays when the server gives no usable order.
            flnRequestSort(sortText, ids, n, order);
            return;
        }
        if (!flIsOpen()) return;
        StoreElementSource source;
        flSortRecs(source, sortText, ids, n, order, flEngineOptions());
    });
}

STROVANE_API void ffStopRuns(int32_t* on) {
    // No lock: the run to stop holds it.
    guarded("ffStopRuns", [&] {
        if (on) flSetRunsStopped(*on != 0);
    });
}

}  // extern "C"
