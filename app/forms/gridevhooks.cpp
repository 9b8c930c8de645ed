// The form runtime's registrations for the record grids' events.
#include "forms/gridevhooks.h"

#include "dialogs/rights.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/rights.h"
#include "forms/showrecord.h"
#include "records/recevents.h"
#include "sheets/gridhooks.h"
#include "sheets/sheethooks.h"

// Connects the record grids' events to the form runtime by filling the grid and sheet hook tables
// with small forwarding lambdas. RecordNow and formHooks() are read when a hook is called, not
// when it is installed, so a record or form hook replaced later is picked up without installing
// again.
void frInstallGridEventHooks() {
    GridEventHooks& h = gridEventHooks();
    h.setRecord = [](int32_t& recordId, int16_t keepGridRow, int16_t noShow, int16_t showHere) {
        return frSetRecord(recordId, keepGridRow, noShow, showHere);
    };
    h.onAdd = [](int16_t formIndex, const std::string& addType) { return frOnAdd(formIndex, addType); };
    h.hasRight = [](int32_t operation) { return suHasRight(operation); };
    h.onlyOneRecSelected = [] { formHooks().onlyOneRecSelected(0); };
    sheetHooks().currentRecord = [] { return RecordNow; };
    h.canEditElement = [](const RecordRec& record, int32_t formIndex, int16_t elementIndex) {
        return frCanEditEl(record, formIndex, elementIndex, -1);
    };
}
