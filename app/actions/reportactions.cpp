// The action "report" (see reportactions.h).
#include "reportactions.h"

#include <string>

#include "dialoghooks.h"
#include "dispatcher.h"
#include "records/queries.h"

namespace {

// "report": the query p0 (or one the user picks when p0 is empty) run for
// the context record; the number of records it found.
void reportAction(ActionCall& call) {
    int32_t queryId = 0;
    if (!call.p[0].empty()) {
        queryId = bbLong(call.p[0]);
    } else {
        queryId = actionDialogHooks().pickQuery();
        if (queryId <= 0) return;
    }
    call.result = std::to_string(adRunQueryEx(queryId, call.record, call.vars, false));
}

}  // namespace

void bbInstallReportActions() { bbRegisterAction("report", reportAction); }
