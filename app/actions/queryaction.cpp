// The work of "report" (see queryaction.h).
#include "queryaction.h"

#include <string>

#include "dispatcher.h"
#include "records/queries.h"

// Takes the query id from the parameter or the picker, runs it and stores the count as text; only
// a picked id must be positive.
void bbReportQueryAction(ActionCall& call, const QueryPicker& pickQuery) {
    int32_t queryId = 0;
    if (!call.p[0].empty()) {
        queryId = bbLong(call.p[0]);
    } else {
        queryId = pickQuery();
        if (queryId <= 0) return;
    }
    call.result = std::to_string(adRunQueryEx(queryId, call.record, call.vars, false));
}
