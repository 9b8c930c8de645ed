// The text and value element routines of the main window (see elroutines.h).
#include "mainwin/elroutines.h"

#include <string>

#include "forms/elinstall.h"
#include "forms/elroute.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/textentry.h"
#include "forms/valueels.h"
#include "mainwin/elforward.h"
#include "mainwin/statusline.h"
#include "views/drops.h"

// Connects the text and value element handlers to the main window's event forwarding, and the form
// layer's status output to the window's status line. The element hooks are installed first, then
// the two status hooks, then the routines, which the forwarding finds by name. Each routine only
// unpacks an ElementCall; the window and record come with the call, so nothing is remembered
// between events. A routine can answer its caller through the call's cancel pointer, as the two
// Escape routines do.
void mwInstallValueElementRoutines() {
    elInstallValueElements();
    formHooks().setStatusIcon = [](int n) { suSetStatusIcon(n); };
    formHooks().showStatusText = [](const std::string& text) { mwShowStatus(text); };
    auto& r = mwElementRoutines();
    // The key and the name given to the guard are written out separately here, so a renamed
    // routine must be changed in both places, and in the forwarding rows that name it.
    r["elTextChange"] = frGuardedRoutine("elTextChange", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elTextChange(h, rec, c.formIndex, c.index);
    });
    r["elTextDblClick"] = frGuardedRoutine("elTextDblClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elTextDblClick(h, rec, c.formIndex, c.index, false);
    });
    r["elTextGotFocus"] = frGuardedRoutine("elTextGotFocus", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elTextGotFocus(h, rec, c.formIndex, c.index);
    });
    r["elTextLostFocus"] = frGuardedRoutine("elTextLostFocus", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elTextLostFocus(h, rec, c.formIndex, c.index);
    });
    // Only the item index and the key are handed on; the form index that the change and focus
    // handlers of text fields receive is not part of this call.
    r["elTextKeyPress"] = frGuardedRoutine("elTextKeyPress", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elTextKeyPress(h, rec, c.index, c.key);
    });
    // Escape in the main window's form puts back the value the field had
    // when the edit began. In a record window Escape keeps its meaning: it
    // closes the window as OK does.
    r["elTextKeyDown"] = frGuardedRoutine("elTextKeyDown", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        // Returning here leaves the cancel flag untouched, so any other key, and Escape in a
        // record window, goes on to its usual handling.
        if (c.key != kKeyEscape || !frIsMainHost(&h)) return;
        // The restore is tried before the pointer is tested, so the field is put back even when
        // the caller gave no cancel flag. The key is marked as taken only when the handler reports
        // true.
        if (elTextEscape(h, rec, c.formIndex, c.index) && c.cancel) *c.cancel = true;
    });
    r["elMultiTextKeyDown"] =
        frGuardedRoutine("elMultiTextKeyDown", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
            // Multi-line text follows the same Escape rule as the single-line field, but through
            // its own restore routine.
            if (c.key != kKeyEscape || !frIsMainHost(&h)) return;
            if (elMultiTextEscape(h, rec, c.formIndex, c.index) && c.cancel) *c.cancel = true;
        });
    // This handler works on the control itself rather than on an array index, and needs no host,
    // so that parameter stays unnamed.
    r["elHeldRecordKey"] = frGuardedRoutine("elHeldRecordKey", [](HostForm&, RecordRec& rec, const ElementCall& c) {
        elHeldRecordKey(rec, c.control, c.key);
    });
    r["elMultiTextChange"] = frGuardedRoutine("elMultiTextChange", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elMultiTextChange(h, rec, c.index);
    });
    r["elMultiTextLostFocus"] =
        frGuardedRoutine("elMultiTextLostFocus", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
            elMultiTextLostFocus(h, rec, c.formIndex, c.index);
        });
    r["elRTFChange"] = frGuardedRoutine("elRTFChange", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elRTFChange(h, rec, c.index);
    });
    r["elRTFLostFocus"] = frGuardedRoutine("elRTFLostFocus", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elRTFLostFocus(h, rec, c.formIndex, c.index);
    });
    r["elComboClick"] = frGuardedRoutine("elComboClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elComboClick(h, rec, c.index);
    });
    r["elFlagClick"] = frGuardedRoutine("elFlagClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elFlagClick(h, rec, c.index);
    });
    r["elListChange"] = frGuardedRoutine("elListChange", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elListChange(h, rec, c.index);
    });
    // The key is passed on unfiltered; which keys count is left to the handler.
    r["elActionTextEnter"] = frGuardedRoutine("elActionTextEnter", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elActionTextEnter(h, rec, c.index, c.key);
    });
    r["elButtonClick"] = frGuardedRoutine("elButtonClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elButtonClick(h, rec, c.index);
    });
    // A drop on a label: the record's drop handling (it ignores a drop
    // without a current record).
    r["adHandleDrop"] = [](const ElementCall& c) {
        // A call without drop data does nothing, the same test mwFormAreaDrop makes for the
        // background. Both lead to adHandleDrop with the same remaining arguments, so a drop on a
        // label is treated like one beside it.
        if (c.data) adHandleDrop(c.data, 0, std::string());
    };
}
