// The main window's query result lists (see resultevents.h).
#include "mainwin/resultevents.h"

#include <string>

#include "core/vbnum.h"
#include "dialogs/recwindows.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "records/queries.h"
#include "views/viewstate.h"

// Opens the record window or reruns a query from clicks in the results area, both acting on the
// global RecordNow.
void mwResultListDblClick(MainForm& m) {
    if (RecordNow.id <= 0 || FormAreaHidden == 0) return;
    const int32_t id = RecordNow.id;
    std::string size;
    suEditRecords(&m, {id}, 1, id, size);
}

void mwRefreshRepButtClick(MainForm& m) {
    // A Tag that does not convert becomes 0, and adRunQuery is still called with it.
    const int32_t queryId = vbCLngChecked(ccVal(m.RefreshRepButt[0].Tag)).value_or(0);
    adRunQuery(queryId, RecordNow);
}
